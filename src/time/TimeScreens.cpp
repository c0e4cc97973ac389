/*
 * Hands the screen switcher one factory lambda per screen number for the attendance, attendance
 * approval and projects-and-tasks windows, each building a new window when called.
 */
#include "time/TimeScreens.h"

#include "core/MenuWindows.h"
#include "core/Numbers.h"
#include "core/ScreenSwitcher.h"
#include "time/frm_Attendance.h"
#include "time/frm_AttendanceApproval.h"
#include "time/frm_Entry.h"
#include "time/frm_Tasks.h"

namespace worktime {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(core::Number(core::Screen::Attendance), [] { return new frm_Attendance; });
    core::RegisterScreenWindow(core::Number(core::Screen::AttendanceApproval),
                               [] { return new frm_AttendanceApproval; });
    core::RegisterScreenWindow(core::Number(core::Screen::ProjectsAndTasks), [] { return new frm_Tasks; });
    // Unlike the three screens, the arrival entry is registered as a menu window bound to the
    // ShowArrivalEntry function rather than to a window factory.
    core::RegisterMenuWindow(core::MenuWindow::ArrivalEntry, ShowArrivalEntry);
}

} // namespace worktime
