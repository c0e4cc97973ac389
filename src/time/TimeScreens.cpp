#include "time/TimeScreens.h"

#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"
#include "time/frm_Attendance.h"
#include "time/frm_Entry.h"
#include "time/frm_Tasks.h"

namespace worktime {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(18, [] { return new frm_Attendance; });
    core::RegisterScreenWindow(19, [] { return new frm_Tasks; });
    core::RegisterMenuWindow(core::MenuWindow::ArrivalEntry, ShowArrivalEntry);
}

} // namespace worktime
