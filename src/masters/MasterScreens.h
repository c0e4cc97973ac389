#pragma once

// The master-data windows, made known to the main window.
namespace masters {

// Registers the master-data screens with the screen switcher.
void RegisterScreens();

} // namespace masters
