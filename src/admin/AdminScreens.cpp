#include "admin/AdminScreens.h"

#include "admin/frm_Setup.h"
#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"

namespace admin {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(5, [] { return new frm_Setup; });
}

} // namespace admin
