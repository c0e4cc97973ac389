#pragma once

#include <functional>

#include <QString>

// Reads tested as writes are (SetWriteTest): a connection's read test runs
// on its reads while its file may have changed, so that a read can be refused
// before its rows are shown.
namespace platform::db {

// The test that every read on the named connection outside a write
// transaction runs once its statement has begun (its first row read, under
// the same read lock), whenever the file changed since the test last passed:
// another user's save or restore, or the connection's own write. When it
// throws, the statement lets go of the file and the error goes on to the
// caller; every later read runs it again until it passes or is removed. An
// empty test removes it.
void SetReadTest(const QString& connectionName, std::function<void()> test);

// While one lives, no statement of this program runs a read or write test:
// a test's own reads, and checks that look at the file whatever was restored.
class UntestedStatements {
public:
    UntestedStatements();
    ~UntestedStatements();
    UntestedStatements(const UntestedStatements&) = delete;
    UntestedStatements& operator=(const UntestedStatements&) = delete;
};

} // namespace platform::db
