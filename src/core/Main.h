#pragma once

// The program's start: refuses a second copy, chooses the company from the
// record files, opens the shared connection on it and shows the splash. It
// runs again, from the top, when the user opens another company.
namespace core {

// False when nothing was shown (a second copy, or a failure that was reported).
bool Main();

} // namespace core
