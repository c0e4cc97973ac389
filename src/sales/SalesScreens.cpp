#include "sales/SalesScreens.h"

#include "core/ScreenSwitcher.h"
#include "sales/frm_invoice.h"

namespace sales {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(23, [] { return new frm_invoice; });
}

} // namespace sales
