#include "sales/SalesScreens.h"

#include "core/Numbers.h"
#include "core/ScreenSwitcher.h"
#include "sales/frm_invoice.h"

namespace sales {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(core::Number(core::Screen::SalesDocuments), [] { return new frm_invoice; });
}

} // namespace sales
