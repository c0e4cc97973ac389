#pragma once

// The company administration's windows, made known to the main window.
namespace admin {

// Registers the screens (company data, access rights, backup, restore) with
// the screen switcher and the new-company dialog with the Company menu.
void RegisterScreens();

} // namespace admin
