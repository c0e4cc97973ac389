#pragma once

// The customer file and sales-call windows, made known to the main window.
namespace customers {

// Registers the customer screens with the screen switcher.
void RegisterScreens();

} // namespace customers
