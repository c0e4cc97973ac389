#pragma once

#include <initializer_list>
#include <utility>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct sqlite3;

namespace testsupport {

// Another user of the company file in the middle of a save, for the tests of
// two users at once: a second copy of the test program writes the given
// statements inside a write transaction and holds it open, uncommitted. It is
// told to commit the first time this copy's connection is refused the lock,
// so this copy's write runs after the other user's commit, every time, while
// whatever this copy tested before its write could not see the other user's
// rows. No timing is involved: the lock fixes the order.
class OtherUser {
public:
    // Starts the other copy on the company file and waits until it holds its rows.
    OtherUser(const QString& databasePath, const QString& statements);
    ~OtherUser();
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    bool holding() const { return holding_; }
    // Whether this copy's connection was refused the lock (and so told it to commit).
    bool toldToCommit() const { return toldToCommit_; }
    // Tells it to commit (if not yet told) and waits for its end; its output when it failed.
    ::testing::AssertionResult finish();

private:
    static int RefusedTheLock(void* self, int tries);
    void letGo();

    QTemporaryDir folder_;
    QString held_;
    QString go_;
    QProcess copy_;
    bool holding_ = false;
    bool toldToCommit_ = false;
    sqlite3* handle_ = nullptr;
};

// Another user's save made at once: the statements run in a write
// transaction on a connection of their own that never waits for a lock, so
// they fail while this copy holds any lock on the file (a read it left open).
::testing::AssertionResult WriteWithoutWaiting(const QString& databasePath, const QString& statements);

// Another copy of the program for one test: a second process of this test
// program runs the named test alone, with the variables added to its
// environment, and is waited for (a copy that does not end in time is ended).
struct CopyRun {
    int exitCode = -1;
    QString output;
    // Whether the test ran and passed.
    bool passed() const { return exitCode == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test")); }
};
CopyRun RunCopy(const QString& test, std::initializer_list<std::pair<const char*, QString>> environment);

// The other copy's side, run by every test program's main before the tests:
// when this process was started as another user, it does its part and
// returns true with the exit code to end with; otherwise false.
bool RunAsOtherUser(int& exitCode);

} // namespace testsupport
