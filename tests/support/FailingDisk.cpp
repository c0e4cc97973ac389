/*
 * Lays a VFS named failing-disk over SQLite's default one, so each file opened while a FailingDisk
 * stands is a WrappedFile whose writes, truncations and syncs go through Passes before SQLite's
 * own file, while every other method goes straight through. One static Disk holds the state the
 * wrapper's functions and the FailingDisk members share. Stand fills it and makes the wrapper the
 * default VFS, failAt and mend reset the count and fault, and the destructor makes SQLite's own
 * VFS the default again.
 */
#include "support/FailingDisk.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace testsupport {

namespace {

using Call = FailingDisk::Call;
using Event = FailingDisk::Event;

// Stand replaces it whole, keeping only real, which Wrapper sets on its first call.
struct Disk {
    bool standing = false;
    QString path;             // canonical; empty: every file
    std::optional<Call> only; // the one kind of call counted; none: every kind
    bool syncsMade = true;
    std::function<void(const Event&)> watch;
    std::optional<FailingDisk::Fault> fault;
    // at is the counted call that meets the fault and error its error number; calls counts from 0
    // since the last mend, and reached is set once the at-th call came.
    int at = 0;
    int error = EIO;
    int calls = 0;
    bool reached = false;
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
    const char* name; // SQLite keeps it until the file is closed; none for a temporary file
    // Fixed at open; Chosen also needs the disk standing, so once it goes every call into these
    // files passes through.
    bool chosen;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<WrappedFile*>(file)->real;
}

QString Name(sqlite3_file* file)
{
    const char* name = reinterpret_cast<WrappedFile*>(file)->name;
    return name ? QString::fromUtf8(name) : QString();
}

bool Chosen(sqlite3_file* file)
{
    return TheDisk().standing && reinterpret_cast<WrappedFile*>(file)->chosen;
}

// The error number a call fails with, or 0; a kill ends the process here.
// A disk counting one kind of call fails the others (truncations aside)
// once its chosen call came, as a disk that keeps failing would.
int Passes(Call call, bool chosen, const Event& event)
{
    Disk& disk = TheDisk();
    if (!disk.standing || !chosen)
        return 0;
    // The watcher sees every call into a chosen file, even with no fault set and even kinds that
    // are not counted.
    if (disk.watch)
        disk.watch(event);
    const bool counted = !disk.only || *disk.only == call;
    if (counted)
        ++disk.calls;
    if (!disk.fault)
        return 0;
    // Example: only Write, at 3, FailOn: writes 1 and 2 pass, write 3 sets reached and fails, and
    // after it every write and sync fails while truncations pass; with Fail only write 3 fails.
    if (counted && disk.calls == disk.at) {
        disk.reached = true;
        // _exit ends the process without running destructors or atexit handlers, leaving the files
        // as a kill would.
        if (*disk.fault == FailingDisk::Fault::Kill)
            ::_exit(kKilledExitCode);
        return disk.error;
    }
    const bool failingOn = *disk.fault == FailingDisk::Fault::FailOn && disk.reached;
    return failingOn && (counted || call != Call::Truncate) ? disk.error : 0;
}

// A write or truncation failed as SQLite's own files fail on that error number.
int Failed(int error, int ioError)
{
    // Failed(ENOSPC, SQLITE_IOERR_WRITE) gives SQLITE_FULL; Failed(EIO, SQLITE_IOERR_WRITE) gives
    // SQLITE_IOERR_WRITE.
    return error == ENOSPC ? SQLITE_FULL : ioError;
}

// An event's kinds begin with the calls, in their order.
int Passes(sqlite3_file* file, const Event& event)
{
    return Passes(Call(event.kind), Chosen(file), event);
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
    if (const int error = Passes(
            file, {Event::Write, Name(file), offset, QByteArray(static_cast<const char*>(bytes), std::min(count, 16))}))
        return Failed(error, SQLITE_IOERR_WRITE);
    return Real(file)->pMethods->xWrite(Real(file), bytes, count, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int error = Passes(file, {Event::Truncate, Name(file), size, {}}))
        return Failed(error, SQLITE_IOERR_TRUNCATE);
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags)
{
    // A failed sync is SQLITE_IOERR_FSYNC whatever the error number, ENOSPC included.
    if (Passes(file, {Event::Sync, Name(file), 0, {}}))
        return SQLITE_IOERR_FSYNC;
    // With syncsMade off a chosen file's sync is counted and watched above, then reported done
    // without reaching the file.
    if (!TheDisk().syncsMade && Chosen(file))
        return SQLITE_OK;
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
    // Stays null unless SQLite's own open leaves methods on its file, so a failed open leaves the
    // wrapper without methods too.
    wrapped->base.pMethods = nullptr;
    // SQLite's own file sits right after the WrappedFile, in the block of szOsFile bytes Wrapper
    // asks for.
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    wrapped->name = name;
    // With no path every file is chosen, temporary ones included; with a path only the main
    // database file of that canonical path, never its journal or WAL.
    wrapped->chosen =
        TheDisk().path.isEmpty() || (name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) != 0 &&
                                     QFileInfo(QString::fromUtf8(name)).canonicalFilePath() == TheDisk().path);
    const int opened = real->xOpen(real, name, wrapped->real, flags, outFlags);
    if (wrapped->real->pMethods)
        wrapped->base.pMethods = &Methods();
    return opened;
}

// SQLite's default files with the wrapper laid over: made once, kept for
// the files opened through it, which outlive the disk.
sqlite3_vfs* Wrapper()
{
    // Built on the first call only: a copy of SQLite's default VFS whose file blocks grow by a
    // WrappedFile.
    static sqlite3_vfs wrapper = [] {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        TheDisk().real = real;
        sqlite3_vfs made = *real;
        made.szOsFile = int(sizeof(WrappedFile)) + real->szOsFile;
        made.zName = "failing-disk";
        made.xOpen = Open;
        // Removals are never failed; they are only told to a watcher of every file while the disk
        // stands.
        made.xDelete = [](sqlite3_vfs*, const char* name, int syncFolder) {
            Disk& disk = TheDisk();
            if (disk.standing && disk.watch && disk.path.isEmpty())
                disk.watch({Event::Remove, QString::fromUtf8(name), 0, {}});
            return disk.real->xDelete(disk.real, name, syncFolder);
        };
        made.pNext = nullptr;
        return made;
    }();
    return &wrapper;
}

void Stand(const QString& path, std::optional<Call> only, FailingDisk::EveryFile every)
{
    // Called first because its first call fills disk.real, which the reset below keeps.
    sqlite3_vfs* wrapper = Wrapper();
    Disk& disk = TheDisk();
    EXPECT_FALSE(disk.standing) << "one failing disk at a time";
    sqlite3_vfs* real = disk.real;
    disk = Disk{};
    disk.real = real;
    disk.path = path;
    disk.only = only;
    disk.syncsMade = every.syncsMade;
    disk.watch = std::move(every.watch);
    disk.standing = true;
    // As the default, every connection opened from now on without naming a VFS gets the wrapper;
    // files already open keep their VFS.
    EXPECT_EQ(sqlite3_vfs_register(wrapper, 1), SQLITE_OK);
}

} // namespace

FailingDisk::FailingDisk(const QString& path, Call call, int number)
{
    // The canonical path is empty for a file that does not exist, so the file must exist before
    // the disk stands.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    EXPECT_FALSE(canonical.isEmpty()) << path.toStdString();
    Stand(canonical, call, {});
    failAt(number, Fault::FailOn);
}

FailingDisk::FailingDisk(EveryFile every)
{
    Stand({}, std::nullopt, std::move(every));
}

FailingDisk::~FailingDisk()
{
    Disk& disk = TheDisk();
    // mend drops the fault first, so nothing fails before SQLite's own VFS is the default again.
    mend();
    disk.standing = false;
    disk.watch = {};
    // The files opened meanwhile keep the wrapper, which now lets every call through.
    sqlite3_vfs_register(disk.real, 1);
}

void FailingDisk::failAt(int at, Fault fault, int error)
{
    // mend first, so at counts from here: failAt(2, Fault::Kill) ends the process at the second
    // counted call after it.
    mend();
    Disk& disk = TheDisk();
    disk.fault = fault;
    disk.at = at;
    disk.error = error;
}

void FailingDisk::mend()
{
    Disk& disk = TheDisk();
    disk.calls = 0;
    disk.reached = false;
    disk.fault.reset();
}

int FailingDisk::pass(Call call, const QString& file)
{
    // chosen is forced true, so the call counts whatever file the disk watches; it carries offset
    // 0 and no bytes.
    return Passes(call, true, {Event::Kind(call), file, 0, {}});
}

int FailingDisk::calls() const
{
    return TheDisk().calls;
}

bool FailingDisk::failing() const
{
    return TheDisk().reached;
}

} // namespace testsupport
