#pragma once

// The expenses, forecast and profit-and-loss windows, made known to the main window.
namespace finance {

// Registers the finance screens with the screen switcher.
void RegisterScreens();

} // namespace finance
