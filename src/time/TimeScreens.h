#pragma once

// The attendance, projects and work-time windows, made known to the main window.
namespace worktime {

// Registers the screens of this subsystem with the screen switcher.
void RegisterScreens();

} // namespace worktime
