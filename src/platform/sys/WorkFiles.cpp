#include "platform/sys/WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>

namespace platform::sys {

namespace {

// Locks the first byte of the open file without waiting; 0, or the error number.
int LockFirstByte(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

bool SameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the name still leads to the open file.
bool StillNamed(int fd, const QByteArray& name)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0 && SameFile(open, named);
}

// The files that connections of this process have open: opening and closing
// one here would drop that connection's locks.
std::vector<struct stat> OpenByConnections()
{
    std::vector<struct stat> open;
    for (const QString& connection : QSqlDatabase::connectionNames()) {
        struct stat found {};
        const QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen() && ::stat(QFile::encodeName(db.databaseName()).constData(), &found) == 0)
            open.push_back(found);
    }
    return open;
}

} // namespace

WorkFileError::WorkFileError(const QString& folder, int error)
    : std::runtime_error(QStringLiteral("Could not create a file in '%1': %2")
                             .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(error)))
                             .toStdString()),
      error_(error)
{
}

WorkFile::WorkFile(const QString& stem)
{
    for (int attempt = 0; fd_ < 0; ++attempt) {
        if (attempt > 100)
            throw WorkFileError(QFileInfo(stem).absolutePath(), EEXIST);
        const QByteArray name = QFile::encodeName(
            stem + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            throw WorkFileError(QFileInfo(stem).absolutePath(), errno);
        // Another run's clean-up may have taken the file in the moment
        // between its making and its lock: then it is that run's to
        // remove. A file system without such locks leaves the file unlocked,
        // and a clean-up then leaves it alone.
        const int locked = LockFirstByte(fd, F_WRLCK);
        if (locked != EAGAIN && locked != EACCES && StillNamed(fd, name)) {
            fd_ = fd;
            path_ = QFile::decodeName(name);
        } else {
            ::close(fd);
        }
    }
}

WorkFile::~WorkFile()
{
    if (!kept_)
        ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

void RemoveLeftWorkFiles(const QString& stem)
{
    const QFileInfo info(stem);
    RemoveLeftWorkFiles(info.absolutePath(), QRegularExpression::escape(info.fileName()));
}

void RemoveLeftWorkFiles(const QString& folder, const QString& stemPattern)
{
    const std::vector<struct stat> open = OpenByConnections();
    const auto spared = [&](const struct stat& file) {
        return std::any_of(open.begin(), open.end(),
                           [&](const struct stat& company) { return SameFile(company, file); });
    };
    const QDir dir(folder);
    const QRegularExpression workFile(QStringLiteral("^(?:%1)\\.[0-9a-f]{8}\\.tmp(-journal)?$").arg(stemPattern));
    const QString journal = QStringLiteral("-journal");
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = workFile.match(entry);
        if (!match.hasMatch())
            continue;
        const bool isJournal = match.hasCaptured(1);
        const QByteArray name = QFile::encodeName(dir.filePath(isJournal ? entry.chopped(journal.size()) : entry));
        struct stat named {};
        if (::lstat(name.constData(), &named) != 0) {
            // A journal whose work file is gone: its run ended, or was killed
            // (a run removes its work file only after its last transaction).
            if (isJournal && errno == ENOENT)
                ::unlink(QFile::encodeName(dir.filePath(entry)).constData());
            continue;
        }
        // A journal goes with its work file, which takes it when its turn comes.
        if (isJournal || !S_ISREG(named.st_mode) || spared(named))
            continue;
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        const auto close = qScopeGuard([fd] { ::close(fd); });
        if (LockFirstByte(fd, F_RDLCK) != 0 || !StillNamed(fd, name))
            continue;
        // Only the work name goes: a file that took another name as well (a company
        // that a cut run made, perhaps another installation's, in use) lives on under it.
        ::unlink((name + journal.toLatin1()).constData());
        ::unlink(name.constData());
    }
}

} // namespace platform::sys
