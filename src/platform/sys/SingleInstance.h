#pragma once

#include <functional>

#include <QString>

// Only one copy of the program runs at a time. The first copy holds a lock
// file in the temporary folder, named after its program folder, for its
// whole run; a lock left by a copy that died is taken over.
namespace platform::sys {

// True when this process is (now) the only running copy. Asking again in the
// copy that holds the lock answers true.
bool AcquireSingleInstance();
// Gives the lock up (the end of the run; tests).
void ReleaseSingleInstance();

// The lock file's path for the current program folder.
QString SingleInstanceLockPath();

// Replaces the test (tests); an empty function restores the lock file.
void SetSingleInstanceSeam(std::function<bool()> acquire);

} // namespace platform::sys
