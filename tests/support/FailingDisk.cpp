#include "support/FailingDisk.h"

#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {

struct Disk {
    QString path; // canonical
    FailingDisk::Call call = FailingDisk::Call::Write;
    int number = 1;
    int writes = 0;
    int syncs = 0;
    bool failing = false;
    bool standing = false;
    sqlite3_vfs* real = nullptr;
};

Disk& TheDisk()
{
    static Disk disk;
    return disk;
}

// A file of the wrapper: SQLite's own file follows it in the same block.
struct WrappedFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool chosen;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<WrappedFile*>(file)->real;
}

// Whether this call into the file fails: the chosen one and every write or sync after it.
bool Fails(sqlite3_file* file, FailingDisk::Call call)
{
    Disk& disk = TheDisk();
    if (!disk.standing || !reinterpret_cast<WrappedFile*>(file)->chosen)
        return false;
    const int counted = call == FailingDisk::Call::Write ? ++disk.writes : ++disk.syncs;
    if (call == disk.call && counted == disk.number)
        disk.failing = true;
    return disk.failing;
}

int Close(sqlite3_file* file)
{
    sqlite3_file* real = Real(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* file, void* bytes, int count, sqlite3_int64 offset)
{
    return Real(file)->pMethods->xRead(Real(file), bytes, count, offset);
}
int Write(sqlite3_file* file, const void* bytes, int count, sqlite3_int64 offset)
{
    if (Fails(file, FailingDisk::Call::Write))
        return SQLITE_IOERR_WRITE;
    return Real(file)->pMethods->xWrite(Real(file), bytes, count, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags)
{
    if (Fails(file, FailingDisk::Call::Sync))
        return SQLITE_IOERR_FSYNC;
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* reserved)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), reserved);
}
int FileControl(sqlite3_file* file, int operation, void* argument)
{
    return Real(file)->pMethods->xFileControl(Real(file), operation, argument);
}
int SectorSize(sqlite3_file* file)
{
    return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped)
{
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, mapped);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file)
{
    Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page)
{
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, page);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

const sqlite3_io_methods& Methods()
{
    static const sqlite3_io_methods methods = {3,
                                               Close,
                                               Read,
                                               Write,
                                               Truncate,
                                               Sync,
                                               FileSize,
                                               Lock,
                                               Unlock,
                                               CheckReservedLock,
                                               FileControl,
                                               SectorSize,
                                               DeviceCharacteristics,
                                               ShmMap,
                                               ShmLock,
                                               ShmBarrier,
                                               ShmUnmap,
                                               Fetch,
                                               Unfetch};
    return methods;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    sqlite3_vfs* real = TheDisk().real;
    auto* wrapped = reinterpret_cast<WrappedFile*>(file);
    wrapped->base.pMethods = nullptr;
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    wrapped->chosen = name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) != 0 &&
                      QFileInfo(QString::fromUtf8(name)).canonicalFilePath() == TheDisk().path;
    const int opened = real->xOpen(real, name, wrapped->real, flags, outFlags);
    if (wrapped->real->pMethods)
        wrapped->base.pMethods = &Methods();
    return opened;
}

// SQLite's default files with the wrapper laid over: made once, kept for
// the files opened through it, which outlive the disk.
sqlite3_vfs* Wrapper()
{
    static sqlite3_vfs wrapper = [] {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        TheDisk().real = real;
        sqlite3_vfs made = *real;
        made.szOsFile = int(sizeof(WrappedFile)) + real->szOsFile;
        made.zName = "failing-disk";
        made.xOpen = Open;
        made.pNext = nullptr;
        return made;
    }();
    return &wrapper;
}

} // namespace

FailingDisk::FailingDisk(const QString& path, Call call, int number)
{
    sqlite3_vfs* wrapper = Wrapper();
    Disk& disk = TheDisk();
    EXPECT_FALSE(disk.standing) << "one failing disk at a time";
    sqlite3_vfs* real = disk.real;
    disk = Disk{QFileInfo(path).canonicalFilePath(), call, number, 0, 0, false, true, real};
    EXPECT_FALSE(disk.path.isEmpty()) << path.toStdString();
    EXPECT_EQ(sqlite3_vfs_register(wrapper, 1), SQLITE_OK);
}

FailingDisk::~FailingDisk()
{
    Disk& disk = TheDisk();
    disk.standing = false;
    disk.failing = false;
    // The files opened meanwhile keep the wrapper, which now lets every call through.
    sqlite3_vfs_register(disk.real, 1);
}

bool FailingDisk::failing() const
{
    return TheDisk().failing;
}

} // namespace testsupport
