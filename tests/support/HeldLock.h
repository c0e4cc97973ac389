#pragma once

#include <QString>

struct sqlite3;

namespace testsupport {

// Another user of the company file holding a lock on it: a connection of its
// own in this process (SQLite's locks work between connections of one
// process as between processes), kept until released or destroyed.
class HeldLock {
public:
    enum class Kind {
        Reading,   // a read transaction: another user's commit waits for it
        Writing,   // a write transaction in progress: another writer waits for it
        Exclusive, // a commit in progress: even a reader waits for it
    };
    HeldLock(const QString& databasePath, Kind kind);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool holding() const { return holding_; }
    // Ends the transaction (a write commits its row) and lets the file go.
    void release();

private:
    sqlite3* db_ = nullptr;
    bool holding_ = false;
};

// How long the program's shared connection waits for another user's lock
// before a statement fails (the tests shorten the shipped wait).
void SetSharedConnectionWait(int ms);

} // namespace testsupport
