#include "time/TimeScreens.h"

#include "core/ScreenSwitcher.h"
#include "time/frm_Tasks.h"

namespace worktime {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(19, [] { return new frm_Tasks; });
}

} // namespace worktime
