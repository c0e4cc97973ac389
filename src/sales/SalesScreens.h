#pragma once

// The sales-document windows, made known to the main window.
namespace sales {

// Registers the sales screens with the screen switcher.
void RegisterScreens();

} // namespace sales
