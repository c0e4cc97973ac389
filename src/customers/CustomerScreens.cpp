#include "customers/CustomerScreens.h"

#include "core/ScreenSwitcher.h"
#include "customers/frm_Customer_File.h"

namespace customers {

void RegisterScreens()
{
    core::RegisterScreenWindow(16, [] { return new frm_Customer_File; });
}

} // namespace customers
