#pragma once

#include <cerrno>
#include <optional>

#include <QString>

namespace testsupport {

// The exit code of a copy ended at a chosen write, as if killed.
inline constexpr int kKilledExitCode = 86;

// A write into one file cut short, as a full disk, a failing disk or a kill
// cuts it. SQLite's writes into the file (through its own pwrite64 system
// call, which every connection of this process uses) are counted, and from
// the chosen one on they fail with an error number, writing nothing, until
// the cut goes (the fault mended); or the process ends at the chosen one at
// once, as when killed, with kKilledExitCode. Writes into other files go
// through. One cut at a time.
class CutWrite {
public:
    enum class How { Fail, Kill };
    struct At {
        int write = 1;                // the write counted, from 1
        std::optional<qint64> offset; // when set, only writes at this offset into the file count
    };
    static constexpr int kKilledExitCode = testsupport::kKilledExitCode;

    CutWrite(const QString& path, At at, How how, int error = ENOSPC);
    ~CutWrite();
    CutWrite(const CutWrite&) = delete;
    CutWrite& operator=(const CutWrite&) = delete;

    // The writes counted so far; whether the chosen one came.
    int writes() const;
    bool cut() const;
};

} // namespace testsupport
