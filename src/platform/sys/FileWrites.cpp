#include "platform/sys/FileWrites.h"

#include <cerrno>

#include <unistd.h>

namespace platform::sys {

namespace {

std::function<int(FileCall)>& Test()
{
    static std::function<int(FileCall)> test;
    return test;
}

int Tested(FileCall call)
{
    return Test() ? Test()(call) : 0;
}

} // namespace

int WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (const int failed = Tested(FileCall::Write))
            return failed;
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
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
    if (const int failed = Tested(FileCall::Sync))
        return failed;
    return ::fsync(fd) == 0 ? 0 : errno;
}

void SetFileCallTest(std::function<int(FileCall)> test)
{
    Test() = std::move(test);
}

} // namespace platform::sys
