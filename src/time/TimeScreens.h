#pragma once

// The attendance, projects and work-time windows, made known to the main window.
namespace worktime {

// Registers the windows of this subsystem with the screen switcher and the
// main window.
void RegisterScreens();

} // namespace worktime
