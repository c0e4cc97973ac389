#include "admin/AdminScreens.h"

#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"

namespace admin {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
}

} // namespace admin
