#pragma once

// Makes the owner-drawn menus the ones the main window installs.
namespace menus {

void Register();

} // namespace menus
