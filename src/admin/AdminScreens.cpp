#include "admin/AdminScreens.h"

#include "admin/frm_Rights.h"
#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"

namespace admin {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(14, [] { return new frm_Rights; });
}

} // namespace admin
