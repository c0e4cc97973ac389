#pragma once

// Opens the main window once a login has gone through.
namespace core {

// Shows the main window, modeless, maximised, captioned AppTitle.
void ShowMainWindow();

} // namespace core
