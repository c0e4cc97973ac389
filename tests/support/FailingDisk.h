#pragma once

#include <cerrno>
#include <functional>

#include <QByteArray>
#include <QString>

#include "support/CutWrite.h"

namespace testsupport {

// The tests' one file layer over SQLite's files: it alone sees SQLite's syncs and truncations. CutWrite cuts
// the pwrite64 system call under every writer; the program's own writes pass its seam platform::sys::FileWrites.
//
// A disk that fails: SQLite's calls into its files are counted, and at a
// chosen call the disk fails once, fails from there on until it is mended,
// or ends the process as a kill would. The files are reached through every
// connection opened while the disk stands (SQLite's default files are
// wrapped); reads go through. One at a time.
class FailingDisk {
public:
    enum class Call { Write, Truncate, Sync };
    // At the chosen call: it fails; it and every call after it fail (a disk
    // that stays full or failing); the process ends, with kKilledExitCode.
    enum class Fault { Fail, FailOn, Kill };
    // A write, truncation, sync or removal of a file, as the disk meets it.
    struct Event {
        enum Kind { Write, Truncate, Sync, Remove } kind;
        QString file;     // empty for a temporary file
        qint64 at = 0;    // a write's offset, a truncation's length
        QByteArray start; // a write's first 16 bytes
    };
    // Every file SQLite opens: its writes, truncations and syncs counted in
    // one series, with the calls of other layers passed through pass().
    struct EveryFile {
        // Counted and not made: nothing of a test outlives the machine, and a sweep of every call stays quick.
        bool syncsMade = true;
        // Told of each event before it is made.
        std::function<void(const Event&)> watch;
    };

    // One file: from the number-th call of that kind into it (counted from 1)
    // on, every write and sync into it fails with an I/O error, writing
    // nothing, until the disk goes (the fault mended).
    FailingDisk(const QString& path, Call call, int number);
    // Every file, failing nothing until failAt.
    explicit FailingDisk(EveryFile every);
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // Counting afresh: the at-th call from now meets the fault. ENOSPC fails
    // a write or a truncation as a full disk, any other error as an I/O error.
    void failAt(int at, Fault fault, int error = EIO);
    // Counting afresh, failing nothing.
    void mend();
    // A call of another layer (the program's own writes) into the file,
    // watched and counted in the same series: the error number it fails
    // with, or 0.
    int pass(Call call, const QString& file);

    // The calls counted since the count began.
    int calls() const;
    // Whether the chosen call came.
    bool failing() const;
};

} // namespace testsupport
