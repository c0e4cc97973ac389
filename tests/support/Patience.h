#pragma once

namespace testsupport {

// How long a test waits for a step of the program (a timer's tick, a window
// that stands, a copy that ends) before it fails: far beyond what any load
// makes of it, so that only a step that never comes fails the test.
inline constexpr int kPatienceMs = 60000;

} // namespace testsupport
