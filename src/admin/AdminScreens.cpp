#include "admin/AdminScreens.h"

#include "admin/FRM_BACK_UP.h"
#include "admin/FRM_RESTORE.h"
#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"

namespace admin {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(31, [] { return new FRM_BACK_UP; });
    core::RegisterScreenWindow(32, [] { return new FRM_RESTORE; });
}

} // namespace admin
