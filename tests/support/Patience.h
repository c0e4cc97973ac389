#pragma once

class QProcess;
class QString;

namespace testsupport {

// How long a test waits for a step of the program (a timer's tick, a window
// that stands, a copy that ends) before it fails: far beyond what any load
// makes of it, so that only a step that never comes fails the test.
inline constexpr int kPatienceMs = 60000;

// The signals two copies of a test program give each other: a file that
// appears. WaitForFile waits for it (false when it does not come within the
// patience, or the copy that should make it ended first).
bool WaitForFile(const QString& path, const QProcess* whileRunning = nullptr);
void Touch(const QString& path);

} // namespace testsupport
