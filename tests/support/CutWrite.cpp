/*
 * Makes SQLite's writes into one chosen file fail, or end the process, by replacing the pwrite64
 * call of SQLite's default VFS with CutAtChosenWrite. All state sits in one static Cut: which file
 * is chosen (by device and inode, or by the start and end of its name), the write counter, the cut
 * flag, and SQLite's own pwrite. Writes into other files are passed to that saved pwrite, and the
 * destructor puts it back. A second CutWrite laid before the first is destroyed is reported as a
 * failure. Open file names are read from /proc/self/fd.
 */
#include "support/CutWrite.h"

#include <cstdlib>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);

struct Cut {
    dev_t device = 0;
    ino_t inode = 0;
    // When set, the file is chosen by its name instead of its inode, so a file that does not exist
    // yet when the cut is laid can still be chosen.
    std::optional<CutWrite::Named> named;
    CutWrite::At at;
    CutWrite::How how = CutWrite::How::Fail;
    int error = ENOSPC;
    int writes = 0;
    bool cut = false;
    Pwrite pwrite = nullptr;
};

// The name of the file open at fd, as the system gives it.
QString OpenName(int fd)
{
    // The name is the target of the descriptor's link in /proc, which has its links resolved.
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

bool Chosen(const Cut& cut, int fd)
{
    if (cut.named) {
        const QString name = OpenName(fd);
        return name.startsWith(cut.named->start) && name.endsWith(cut.named->end);
    }
    struct stat written {};
    // Without a name, the file is chosen when the descriptor's device and inode match those
    // recorded when the cut was laid.
    return ::fstat(fd, &written) == 0 && written.st_dev == cut.device && written.st_ino == cut.inode;
}

Cut& TheCut()
{
    static Cut cut;
    return cut;
}

ssize_t CutAtChosenWrite(int fd, const void* bytes, size_t count, off_t offset)
{
    Cut& cut = TheCut();
    // With an offset set, only writes at that offset count.
    const bool counted = Chosen(cut, fd) && (!cut.at.offset || *cut.at.offset == offset);
    // Once the cut has happened, every later counted write is cut as well. With write 3, the first
    // two chosen writes go through, and the third and all after it fail.
    if (counted && (cut.cut || ++cut.writes == cut.at.write)) {
        cut.cut = true;
        if (cut.how == CutWrite::How::Kill)
            ::_exit(CutWrite::kKilledExitCode);
        // Fails like a real pwrite, returning -1 with errno set (ENOSPC unless another error was
        // given).
        errno = cut.error;
        return -1;
    }
    return cut.pwrite(fd, bytes, count, offset);
}

sqlite3_vfs* Files()
{
    // A null name makes sqlite3_vfs_find return the default VFS.
    return sqlite3_vfs_find(nullptr);
}

// Lays the cut over SQLite's own writes.
void Lay(Cut& cut)
{
    sqlite3_vfs* files = Files();
    // SQLite's own pwrite is saved before the call is replaced, both to pass other writes through
    // and to restore it later.
    cut.pwrite = reinterpret_cast<Pwrite>(files->xGetSystemCall(files, "pwrite64"));
    EXPECT_NE(cut.pwrite, nullptr);
    EXPECT_EQ(files->xSetSystemCall(files, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&CutAtChosenWrite)),
              SQLITE_OK);
}

} // namespace

CutWrite::CutWrite(const QString& path, At at, How how, int error)
{
    Cut& cut = TheCut();
    EXPECT_EQ(cut.pwrite, nullptr) << "one cut at a time";
    struct stat file {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &file), 0) << path.toStdString();
    // The new Cut starts with no writes counted and cut false.
    cut = Cut{file.st_dev, file.st_ino, std::nullopt, at, how, error};
    Lay(cut);
}

CutWrite::CutWrite(const Named& named, At at, How how, int error)
{
    Cut& cut = TheCut();
    EXPECT_EQ(cut.pwrite, nullptr) << "one cut at a time";
    // The folder as the system names it (through no link), as an open file's name comes.
    const QFileInfo start(named.start);
    // The folder is resolved through any links because the names read from /proc come resolved;
    // the file's own name is kept, since the file may not exist yet.
    const QString folder = QFileInfo(start.absolutePath()).canonicalFilePath();
    EXPECT_FALSE(folder.isEmpty()) << named.start.toStdString();
    cut = Cut{0, 0, Named{QDir(folder).filePath(start.fileName()), named.end}, at, how, error};
    Lay(cut);
}

CutWrite::~CutWrite()
{
    sqlite3_vfs* files = Files();
    // Puts SQLite's pwrite back; the null pointer that follows marks that no cut is laid, which
    // lets the next CutWrite pass its check.
    files->xSetSystemCall(files, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(TheCut().pwrite));
    TheCut().pwrite = nullptr;
}

int CutWrite::writes() const
{
    return TheCut().writes;
}

bool CutWrite::cut() const
{
    return TheCut().cut;
}

} // namespace testsupport
