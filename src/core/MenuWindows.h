#pragma once

#include <functional>

// Windows that the main window's menus open directly rather than through the
// screen switcher. Their own subsystems register how to show them.
namespace core {

enum class MenuWindow {
    Reminders,     // frm_Alerts, modal
    CreateCompany, // frm_CreateCompany, modal
    ArrivalEntry,  // frm_Entry, modal: makes today's attendance row and sets TodayAttendanceId and TodayInTime
};

void RegisterMenuWindow(MenuWindow window, std::function<void()> show);
void UnregisterMenuWindow(MenuWindow window);
// Shows the window; false when none is registered.
bool ShowMenuWindow(MenuWindow window);

} // namespace core
