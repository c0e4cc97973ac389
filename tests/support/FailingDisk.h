#pragma once

#include <QString>

namespace testsupport {

// A disk that keeps failing: from a chosen call on, every write and every
// sync that SQLite makes into one file fails with an I/O error, writing
// nothing, until the disk goes (the fault mended). The file is reached
// through every connection opened while the disk stands (SQLite's default
// files are wrapped); reads go through. One at a time.
class FailingDisk {
public:
    enum class Call { Write, Sync };
    // From the number-th call of that kind into the file (counted from 1) on.
    FailingDisk(const QString& path, Call call, int number);
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // Whether the chosen call came.
    bool failing() const;
};

} // namespace testsupport
