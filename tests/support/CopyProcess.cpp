#include "support/CopyProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kPatienceMs = 60000;

struct Killing {
    dev_t device = 0;
    ino_t inode = 0;
    int atWrite = 0;
    int writes = 0;
    ssize_t (*pwrite64)(int, const void*, size_t, off_t) = nullptr;
};
Killing killing;

ssize_t KilledAtChosenWrite(int fd, const void* bytes, size_t count, off_t offset)
{
    struct stat written {};
    if (::fstat(fd, &written) == 0 && written.st_dev == killing.device && written.st_ino == killing.inode &&
        ++killing.writes == killing.atWrite)
        ::_exit(kKilledExitCode);
    return killing.pwrite64(fd, bytes, count, offset);
}

} // namespace

std::unique_ptr<QProcess> StartCopy(const QString& test, const std::vector<std::pair<QString, QString>>& environment)
{
    auto copy = std::make_unique<QProcess>();
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        variables.insert(name, value);
    copy->setProcessEnvironment(variables);
    copy->setProcessChannelMode(QProcess::MergedChannels);
    copy->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    copy->waitForStarted();
    return copy;
}

::testing::AssertionResult CopyPassed(QProcess& copy)
{
    if (copy.state() != QProcess::NotRunning && !copy.waitForFinished(2 * kPatienceMs))
        return ::testing::AssertionFailure() << "the copy did not end";
    const QString output = QString::fromLocal8Bit(copy.readAll());
    if (copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0 ||
        !output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return ::testing::AssertionFailure() << "the copy failed: " << output.toStdString();
    return ::testing::AssertionSuccess();
}

bool WaitForFile(const QString& path, const QProcess* whileRunning)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path)) {
        if (waited.elapsed() > kPatienceMs || (whileRunning && whileRunning->state() == QProcess::NotRunning))
            return false;
        QThread::msleep(2);
    }
    return true;
}

void TouchFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
}

void EndAtWrite(const QString& path, int write)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        ADD_FAILURE() << "no file " << path.toStdString();
    killing.device = file.st_dev;
    killing.inode = file.st_ino;
    killing.atWrite = write;
    killing.writes = 0;
    // SQLite's own files write through the system call it keeps for them.
    sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
    if (!killing.pwrite64)
        killing.pwrite64 = reinterpret_cast<decltype(killing.pwrite64)>(files->xGetSystemCall(files, "pwrite64"));
    if (files->xSetSystemCall(files, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&KilledAtChosenWrite)) !=
        SQLITE_OK)
        ADD_FAILURE() << "SQLite's writes cannot be counted";
}

} // namespace testsupport
