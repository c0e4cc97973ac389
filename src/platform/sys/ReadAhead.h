#pragma once

#include <thread>

#include <QString>

namespace platform::sys {

// Reads a file from its start to its end on a thread of its own while the
// caller reads it in another order (SQLite's check of every page goes tree by
// tree): a file not yet in memory comes in with a few large sequential reads
// instead of one small read for each page. The reading stops at the latest
// when the object goes (within one chunk); a file that cannot be read is
// simply not read ahead.
class ReadAhead {
public:
    explicit ReadAhead(const QString& path);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

private:
    std::jthread reader_;
};

} // namespace platform::sys
