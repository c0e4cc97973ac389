#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include "support/CutWrite.h"

// Another copy of the program for the tests of two copies on one file: a
// second process of the same test program, started by the test to run one
// of its tests, which the copy's environment tells it to do.
namespace testsupport {

// Starts a copy of this test program that runs the named test alone, with
// the environment's variables added; waits until it has started.
std::unique_ptr<QProcess> StartCopy(const QString& test, const std::vector<std::pair<QString, QString>>& environment);

// Whether the copy ended, its one test passed; its output when not.
::testing::AssertionResult CopyPassed(QProcess& copy);

// Waits until the file at path exists: true then; false after a minute, or
// once whileRunning, when given, has ended.
bool WaitForFile(const QString& path, const QProcess* whileRunning = nullptr);
// Makes an empty file at path: a signal between copies.
void TouchFile(const QString& path);

// The copy's part: from now on, SQLite's writes into the file at path are
// counted, and the process ends at once with kKilledExitCode, as if killed,
// in place of the write-th (counted from 1): a CutWrite kept until it ends.
void EndAtWrite(const QString& path, int write);

} // namespace testsupport
