/*
 * Wraps write and fsync so that a test hook, kept in a static function, can fail either call with
 * an error number before the system sees it.
 */
#include "platform/sys/FileWrites.h"

#include <cerrno>

#include <unistd.h>

namespace platform::sys {

namespace {

std::function<int(FileCall, int)>& Test()
{
    static std::function<int(FileCall, int)> test;
    return test;
}

int Tested(FileCall call, int fd)
{
    return Test() ? Test()(call, fd) : 0;
}

} // namespace

int WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // The hook runs before every chunk, so a test can fail a write partway through.
        if (const int failed = Tested(FileCall::Write, fd))
            return failed;
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A write cut by a signal is retried; a short write loops on for the rest.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        done += written;
    }
    return 0;
}

int SyncFile(int fd)
{
    if (const int failed = Tested(FileCall::Sync, fd))
        return failed;
    return ::fsync(fd) == 0 ? 0 : errno;
}

void SetFileCallTest(std::function<int(FileCall, int)> test)
{
    Test() = std::move(test);
}

} // namespace platform::sys
