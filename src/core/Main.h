#pragma once

// The program's start: chooses the company, opens the shared connection and
// shows the first window. Runs again for a company switch.
namespace core {

// False when the program ends at once (nothing was shown).
bool Main();

} // namespace core
