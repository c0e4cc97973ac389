#include "platform/sys/ReadAhead.h"

#include <vector>

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace platform::sys {

namespace {

// Large enough for few system calls, small enough to stop soon when asked.
constexpr size_t kChunk = 1 << 20;

void ReadThrough(const QByteArray& path, const std::stop_token& stop)
{
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    // The kernel's own read-ahead grows for a file read in order.
    ::posix_fadvise(file, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> buffer(kChunk);
    while (!stop.stop_requested() && ::read(file, buffer.data(), buffer.size()) > 0) {
    }
    ::close(file);
}

} // namespace

ReadAhead::ReadAhead(const QString& path)
    : reader_([file = QFile::encodeName(path)](const std::stop_token& stop) { ReadThrough(file, stop); })
{
}

} // namespace platform::sys
