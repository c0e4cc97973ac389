#include "platform/db/ReadAhead.h"

#include <vector>

#include "platform/db/SqliteFile.h"

namespace platform::db {

namespace {

// Large enough for few system calls, small enough to stop soon when asked.
constexpr int kChunk = 1 << 20;

void ReadThrough(const SqliteFile& file, const std::stop_token& stop)
{
    const qint64 size = file.size();
    std::vector<char> buffer(kChunk);
    for (qint64 at = 0; at < size && !stop.stop_requested(); at += kChunk)
        if (!file.read(buffer.data(), kChunk, at))
            break;
}

} // namespace

ReadAhead::ReadAhead(const QString& path) : file_(std::make_unique<SqliteFile>(path))
{
    if (file_->isOpen())
        reader_ = std::jthread([file = file_.get()](const std::stop_token& stop) { ReadThrough(*file, stop); });
}

ReadAhead::~ReadAhead()
{
    // The reader ends before the file closes, on this thread.
    if (reader_.joinable()) {
        reader_.request_stop();
        reader_.join();
    }
}

} // namespace platform::db
