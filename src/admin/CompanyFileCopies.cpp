#include "admin/CompanyFileCopies.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

#include "admin/HuffmanCoder.h"
#include "core/CompanyDatabase.h"
#include "core/KeysGiven.h"
#include "core/RestoreStamp.h"
#include "platform/db/ReadTest.h"
#include "platform/db/SqliteFile.h"
#include "platform/sys/FileWrites.h"
#include "platform/sys/WorkFiles.h"
#include "platform/ui/LoginEnd.h"

namespace admin {

namespace {

HuffmanError FileError(int error, const QString& path, const QString& source)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return HuffmanError(source, QStringLiteral("Disk full (%1)").arg(path), kErrorDiskFull);
    case EACCES:
    case EPERM:
    case EROFS: return HuffmanError(source, QStringLiteral("Permission denied (%1)").arg(path), kErrorPermissionDenied);
    case ENOENT:
    case ENOTDIR: return HuffmanError(source, QStringLiteral("Path not found (%1)").arg(path), kErrorPathNotFound);
    case ENOMEDIUM: return HuffmanError(source, QStringLiteral("Disk not ready (%1)").arg(path), kErrorDiskNotReady);
    default:
        return HuffmanError(
            source,
            QStringLiteral("Path/File access error (%1: %2)").arg(path, QString::fromLocal8Bit(std::strerror(error))),
            kErrorFileAccess);
    }
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; the error of close() counts for a file just written.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

} // namespace

// Read through SQLite's own file: the file may be a company file that one of
// this process's connections holds locked, and a descriptor of our own, once
// closed, would let go of every such lock.
QByteArray ReadWholeFile(const QString& path, const QString& source)
{
    const platform::db::SqliteFile file(path);
    if (!file.isOpen())
        throw FileError(file.openError(), path, source);
    const qint64 size = file.size();
    if (size < 0)
        throw FileError(EIO, path, source);
    if (size > std::numeric_limits<qint32>::max())
        throw HuffmanError(source, QStringLiteral("The file is too large (%1)").arg(path), kErrorOverflow);
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (size > 0 && !file.read(bytes.data(), static_cast<int>(size), 0))
        throw FileError(EIO, path, source);
    return bytes;
}

namespace {

void SyncFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    FileDescriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        platform::sys::SyncFile(directory.get());
}

// A new work file under stem (see platform::sys::WorkFile), whose failure
// is told as the coder tells a file's.
std::unique_ptr<platform::sys::WorkFile> NewWorkFile(const QString& stem, const QString& source)
{
    try {
        return std::make_unique<platform::sys::WorkFile>(stem);
    } catch (const platform::sys::WorkFileError& error) {
        throw FileError(error.error(), stem, source);
    }
}

// Writes the bytes into the work file and makes them durable.
void WriteWorkFile(const platform::sys::WorkFile& file, const QByteArray& bytes, const QString& errorPath,
                   const QString& source)
{
    int error = platform::sys::WriteAll(file.descriptor(), bytes);
    if (error == 0)
        error = platform::sys::SyncFile(file.descriptor());
    if (error != 0)
        throw FileError(error, errorPath, source);
}

} // namespace

// Writes the bytes as the file at path: into a new file beside it first, then
// renamed over it, so that an existing file stays whole until the new one is.
void WriteFileReplacing(const QString& path, const QByteArray& bytes, const QString& source)
{
    const auto temporary = NewWorkFile(path, source);
    WriteWorkFile(*temporary, bytes, path, source);
    if (std::rename(QFile::encodeName(temporary->path()).constData(), QFile::encodeName(path).constData()) != 0)
        throw FileError(errno, path, source);
    temporary->keep();
    SyncFolder(path);
}

namespace {

// A connection of its own for one task, removed on every way out.
class OwnConnection {
public:
    OwnConnection(const QString& path, const QString& purpose, const platform::db::OpenCheck& check = {})
        : name_(purpose + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        platform::db::OpenDatabase(path, name_, check);
    }
    // Read-only on the file's bytes as they stand, the logs beside it untouched.
    struct AsItStands {};
    OwnConnection(const QString& path, const QString& purpose, AsItStands)
        : name_(purpose + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        platform::db::OpenDatabaseAsItStands(path, name_);
    }
    ~OwnConnection() { platform::db::CloseDatabase(name_); }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
    QSqlDatabase db() const { return platform::db::Connection(name_); }

private:
    QString name_;
};

enum class Soundness { Sound, NotCompanyDatabase, Damaged };

// Whether a database is one a restore takes: a company database that passes
// the integrity check.
Soundness CheckCompanyDatabase(const QSqlDatabase& db)
{
    if (!core::IsCompanyDatabase(db))
        return Soundness::NotCompanyDatabase;
    try {
        if (platform::db::Scalar(db, QStringLiteral("PRAGMA integrity_check")).toString() == QStringLiteral("ok"))
            return Soundness::Sound;
    } catch (const platform::db::DbError&) {
        // "database disk image is malformed" and the like.
    }
    return Soundness::Damaged;
}

} // namespace

// The company database as one consistent snapshot, even while other copies
// of the program save: copied through SQLite's online backup into a new file
// beside the backup (removed again), whose bytes are then read. The snapshot
// is checked as the restore will check it, so that a backup that cannot be
// restored never takes the place of an earlier one.
QByteArray SnapshotBytes(const QString& database, const QString& backup, const platform::db::BusyWait& wait)
{
    const auto snapshot = NewWorkFile(backup, kEncodeFileSource);
    {
        const OwnConnection copy(snapshot->path(), QStringLiteral("BackupSnapshot-"));
        // The program's own connection reads the company file when it is open
        // on it: a connection of its own would first wait, without the window
        // saying so, for another user's commit to end.
        const QSqlDatabase shared = platform::db::Connection();
        const QString shown = QDir::toNativeSeparators(database);
        const QString kept = QDir::toNativeSeparators(backup);
        try {
            if (shared.isOpen() && QFileInfo(shared.databaseName()) == QFileInfo(database)) {
                platform::db::CopyDatabase(shared, copy.db(), wait);
            } else {
                const OwnConnection source(database, QStringLiteral("BackupSource-"));
                platform::db::CopyDatabase(source.db(), copy.db(), wait);
            }
        } catch (const platform::db::DbError& error) {
            // The company file's own refusals say so already; a full disk or
            // a failing one beside the backup is told naming the files:
            // SQLite's words alone name none.
            if (platform::ui::CurrentErrorEndsLogin() || dynamic_cast<const platform::db::DatabaseBusy*>(&error) ||
                error.description().contains(shown))
                throw;
            throw platform::db::DbError(QStringLiteral("The company database '%1' could not be backed up into '%2': "
                                                       "%3. '%2' was left as it was.")
                                            .arg(shown, kept, error.description()),
                                        error.code());
        }
        switch (CheckCompanyDatabase(copy.db())) {
        case Soundness::Sound: break;
        case Soundness::NotCompanyDatabase:
            throw platform::db::DbError(
                QStringLiteral("'%1' is not a company database of this program. It was not backed up, and '%2' "
                               "was left as it was.")
                    .arg(shown, kept));
        case Soundness::Damaged:
            throw platform::db::DbError(
                QStringLiteral("The company database '%1' is damaged: it fails the integrity check. It was not "
                               "backed up, and '%2' was left as it was.")
                    .arg(shown, kept));
        }
    }
    return ReadWholeFile(snapshot->path(), kEncodeFileSource);
}

namespace {

// A restored database must be a sound company database.
void RequireSoundCompanyDatabase(const QSqlDatabase& db)
{
    switch (CheckCompanyDatabase(db)) {
    case Soundness::Sound: return;
    case Soundness::NotCompanyDatabase: throw HuffmanError(kDecodeFileSource, kNotCompanyDatabase);
    case Soundness::Damaged: throw HuffmanError(kDecodeFileSource, kDamagedDatabase);
    }
}

// The restore's wait: at each try, once the live file's write lock is held,
// the work file takes the live file's highest keys given, so that none is
// given again; the lock stays until the copy has ended, so no save comes
// between.
platform::db::BusyWait KeepingKeys(platform::db::BusyWait wait, const QSqlDatabase& restored, const QSqlDatabase& live)
{
    wait.whileLocked = [restored, live] { core::KeepKeysGiven(restored, live); };
    return wait;
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether the file bears the mark of a restore that did not end; read
// through SQLite's own file, so that no lock of this process on it is lost.
bool BearsRestoreMark(const QString& live)
{
    const platform::db::SqliteFile file(live);
    return file.isOpen() &&
           file.first(int(platform::db::kRestoreUnfinishedMark.size())) == platform::db::kRestoreUnfinishedMark;
}

} // namespace

// A restore that failed before it wrote into the company file: SQLite's
// words, or the work file's, name no company file. A file an earlier restore
// left marked is still refused, and the user hears so, with what to do.
platform::db::DbError NothingRestored(const QString& live, const QString& fault)
{
    if (BearsRestoreMark(live))
        return platform::db::DbError(RestoreStillNotEndedMessage(live, fault));
    return platform::db::DbError(
        QStringLiteral("The backup could not be restored into the company file '%1': %2. Nothing was changed.")
            .arg(Shown(live), fault));
}

namespace {

// Whether SQLite refused the live file for damage: anything it says but
// another user's lock, a file it cannot open (gone), a full disk, memory, or
// a file or folder that truly is read-only.
bool RefusedForDamage(const platform::db::DbError& error, const QString& live)
{
    switch (error.code() & 0xff) {
    case SQLITE_OK: return false; // not SQLite's own refusal
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_NOMEM: return false;
    case SQLITE_READONLY: return platform::db::CanWriteFile(live);
    default: return true;
    }
}

// A company file marked read-only, or in a folder that takes no journal (nor
// the restore's work file), is not written.
void RequireWritable(const QString& live)
{
    if (!QFileInfo::exists(live))
        return; // the copy says what is wrong
    if (!platform::db::CanWriteFile(live))
        throw platform::db::DbError(RestoreReadOnlyMessage(live));
}

quint32 ChangeCounter(const QByteArray& header)
{
    quint32 counter = 0;
    for (int at = 24; at < 28 && at < header.size(); ++at)
        counter = (counter << 8) | static_cast<quint8>(header[at]);
    return counter;
}

void SetChangeCounter(QByteArray& bytes, quint32 counter)
{
    // The change counter and the "version valid for" number beside the page count.
    for (const int at : {24, 92})
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((counter >> (8 * (3 - i))) & 0xff);
}

// The page size a database file's header gives (bytes 16 and 17; 1 stands for 65536).
qsizetype PageSize(const QByteArray& bytes)
{
    if (bytes.size() < 18)
        return bytes.size();
    const int size = (static_cast<quint8>(bytes[16]) << 8) | static_cast<quint8>(bytes[17]);
    return size == 1 ? 65536 : size;
}

// The file SQLite opened for a connection, with its own locks: taking them
// through it keeps this process's other connections' locks on the file (a
// descriptor of our own, once closed, would drop them all).
class SqliteFileLock {
public:
    explicit SqliteFileLock(const QString& path) : opened_(path, platform::db::SqliteFile::Access::ReadWrite)
    {
        if (!opened_.isOpen())
            throw opened_.openFailure();
        file_ = opened_.file();
    }
    ~SqliteFileLock() { file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE); }
    SqliteFileLock(const SqliteFileLock&) = delete;
    SqliteFileLock& operator=(const SqliteFileLock&) = delete;

    // Takes the exclusive lock, as a commit does, without waiting; SQLite's code.
    int lockExclusive()
    {
        int code = SQLITE_OK;
        for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE})
            if (code == SQLITE_OK)
                code = file_->pMethods->xLock(file_, level);
        if (code != SQLITE_OK)
            file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
        return code;
    }
    sqlite3_file* file() const { return file_; }
    // The file's first 100 bytes, its header; a short file reads as zeros.
    QByteArray header() const { return opened_.first(100); }

private:
    platform::db::SqliteFile opened_;
    sqlite3_file* file_ = nullptr;
};

// The change counters a file restored in place gets: the mark's, then the
// restored file's, each one that no connection read from the file before, so
// that every connection drops the pages it keeps, first at the mark (which it
// then meets: nothing of it is read or written until the restore ends) and
// again at the restored file. A header of SQLite's own gives the last counter
// read: the next ones are new. A header lost (zeroed, garbled, marked by a
// restore cut short) no longer says how far the counter went: figures drawn
// from the whole range are new but for a chance of one in four thousand million.
struct NewChangeCounters {
    quint32 mark = 0;
    quint32 restored = 0;
};
NewChangeCounters NewChangeCounter(const QByteArray& liveHeader, const QByteArray& restored)
{
    const quint32 stood = ChangeCounter(liveHeader);
    const quint32 backup = ChangeCounter(restored);
    if (liveHeader.startsWith(QByteArray("SQLite format 3", 16)))
        return {stood + 1, std::max(stood + 1, backup) + 1};
    const auto draw = [&](quint32 taken) {
        quint32 drawn = 0;
        do {
            drawn = QRandomGenerator::global()->generate();
        } while (drawn == stood || drawn == taken || drawn == backup || drawn == backup + 1);
        return drawn;
    };
    const quint32 mark = draw(stood);
    return {mark, draw(mark)};
}

// The first bytes the mark writes: SQLite's own sixteen replaced, so that
// SQLite (and so this program) refuses the file until its true first page is
// back, and the change counter moved to the mark's own.
QByteArray MarkedHeader(QByteArray header, quint32 counter)
{
    constexpr qsizetype kThroughCounter = 28;
    header = header.leftJustified(kThroughCounter, '\0', true);
    header.replace(0, platform::db::kRestoreUnfinishedMark.size(), platform::db::kRestoreUnfinishedMark);
    for (int i = 0; i < 4; ++i)
        header[24 + i] = static_cast<char>((counter >> (8 * (3 - i))) & 0xff);
    return header;
}

// The logs a damaged file left beside it: its rollback journal, and the
// write-ahead log and its index that another tool may have left (this program
// keeps no company file in that mode). They stay beside the file until the
// restored file is in place, moved aside under work names only while the
// restore writes in place: a log played over the restored pages, or found
// beside a file that a cut run half wrote, would damage it.
const QString kLogs[] = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// The logs moved aside; on the way out they go back beside the file unless
// the restored file took its place (then they are removed).
class LogsAside {
public:
    explicit LogsAside(const QString& live) : live_(live)
    {
        try {
            for (const QString& log : kLogs) {
                const QByteArray name = QFile::encodeName(live + log);
                struct stat found {};
                if (::lstat(name.constData(), &found) != 0)
                    continue;
                auto aside = NewWorkFile(live + log, kDecodeFileSource);
                if (std::rename(name.constData(), QFile::encodeName(aside->path()).constData()) != 0)
                    throw FileError(errno, live + log, kDecodeFileSource);
                moved_.emplace_back(log, std::move(aside));
            }
        } catch (...) {
            putBack();
            throw;
        }
    }
    ~LogsAside()
    {
        // Removed, each work file takes its log with it.
        if (!gone_)
            putBack();
    }
    LogsAside(const LogsAside&) = delete;
    LogsAside& operator=(const LogsAside&) = delete;
    // The restored file is in place: the logs of the file it replaced go.
    void remove() { gone_ = true; }

private:
    void putBack()
    {
        for (auto& [log, aside] : moved_)
            if (std::rename(QFile::encodeName(aside->path()).constData(), QFile::encodeName(live_ + log).constData()) ==
                0)
                aside->keep();
    }

    QString live_;
    std::vector<std::pair<QString, std::unique_ptr<platform::sys::WorkFile>>> moved_;
    bool gone_ = false;
};

// Removes the logs that a restore cut short left aside under work names.
void RemoveLogsLeftAside(const QString& live)
{
    for (const QString& log : kLogs)
        platform::sys::RemoveLeftWorkFiles(live + log);
}

// Puts the checked work file's bytes in the place of a company file that
// SQLite cannot take for writing (a garbled header, a torn page, an unknown
// write version), which the online backup cannot write into either. No copy
// of the program can save into such a file; the bytes still go in under
// SQLite's own exclusive lock on it. The logs beside it belong to the
// damaged contents and are set aside first (played back over the new ones,
// they would damage them; see LogsAside), and the file's change counter moves
// on, so that every connection drops the pages it read before and reads the
// new contents afresh.
void ReplaceUnreadableFile(const QString& live, QByteArray bytes, const platform::db::BusyWait& wait)
{
    SqliteFileLock lock(live);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int code = lock.lockExclusive();
        if (code == SQLITE_OK)
            break;
        const std::chrono::milliseconds sofar(waited.elapsed());
        if ((code & 0xff) != SQLITE_BUSY)
            throw platform::db::DbError(QString::fromUtf8(sqlite3_errstr(code)), code);
        if (sofar >= wait.limit)
            throw platform::db::DatabaseBusy(QString::fromUtf8(sqlite3_errstr(code)));
        if (wait.pause)
            wait.pause(sofar);
        else
            QThread::msleep(static_cast<unsigned long>(wait.eachTry.count()));
    }
    sqlite3_file* file = lock.file();
    // Under the lock no other connection plays the logs; aside, no later one
    // plays them over the pages written below, even if this run is cut short.
    LogsAside logs(live);
    const QByteArray liveHeader = lock.header();
    const NewChangeCounters counters = NewChangeCounter(liveHeader, bytes);
    SetChangeCounter(bytes, counters.restored);
    // Whatever the damage was (a torn page under a sound first page too), the
    // file is marked unreadable before any page is written, and its true
    // first page goes last, once the rest is on disk: a run cut short at any
    // moment leaves a file that nothing opens (never a mix of pages), and a
    // restore run again completes it. The mark's change counter makes every
    // other connection drop its pages and meet the mark, so that none reads
    // them or commits its own first page over the mark. The rest goes in
    // pieces no larger than SQLite's own pages, as SQLite writes its files.
    const qsizetype firstPage = std::min(PageSize(bytes), bytes.size());
    constexpr qsizetype kPiece = 65536;
    const QByteArray marked = MarkedHeader(liveHeader, counters.mark);
    int code = file->pMethods->xWrite(file, marked.constData(), int(marked.size()), 0);
    if (code == SQLITE_OK)
        code = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    for (qsizetype at = firstPage; code == SQLITE_OK && at < bytes.size(); at += kPiece)
        code = file->pMethods->xWrite(file, bytes.constData() + at, int(std::min(kPiece, bytes.size() - at)), at);
    if (code == SQLITE_OK)
        code = file->pMethods->xTruncate(file, bytes.size());
    if (code == SQLITE_OK)
        code = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    if (code == SQLITE_OK)
        code = file->pMethods->xWrite(file, bytes.constData(), int(firstPage), 0);
    if (code == SQLITE_OK) {
        code = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
        // The true first page may not have reached the disk: the mark goes
        // back, so that the file stands as the message says (its restore did
        // not end) rather than restored under the copy that was told it failed.
        if (code != SQLITE_OK && file->pMethods->xWrite(file, marked.constData(), int(marked.size()), 0) == SQLITE_OK)
            file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    }
    if (code != SQLITE_OK) {
        // What is told is what the file holds now, read back: the mark, or
        // (the disk failing on) the restored file's true first page.
        const QString fault = QString::fromUtf8(sqlite3_errstr(code));
        const QByteArray now = lock.header();
        if (now == bytes.left(now.size())) {
            logs.remove();
            throw RestoredDespiteFault(live, fault);
        }
        // The mark itself never reached the file: it stands as it was.
        if (now == liveHeader)
            throw NothingRestored(live, fault);
        // The mark stands: the logs of the file it replaced are of no use to
        // any restore, and beside it they would be played over it.
        logs.remove();
        throw platform::db::DbError(RestoreDidNotEndMessage(live, fault), code);
    }
    logs.remove();
    SyncFolder(live);
}

// Whether SQLite takes a company file that may be written for read-only: it
// does so when the header gives a write version it does not know, which is
// damage like any other. The header is read through SQLite's own file, so
// that no lock of this process on it is lost, and without waiting for
// another user's lock.
bool TakenReadOnlyByDamage(const QString& live)
{
    constexpr int kWriteVersion = 18;
    constexpr quint8 kLatestWriteVersion = 2;
    return platform::db::CanWriteFile(live) &&
           quint8(SqliteFileLock(live).header()[kWriteVersion]) > kLatestWriteVersion;
}

// Copies through SQLite's online backup into the connection on the live
// file, its keys read under the copy's write lock.
void CopyOnline(const QSqlDatabase& restored, const QSqlDatabase& target, const platform::db::BusyWait& wait)
{
    platform::db::CopyDatabase(restored, target, KeepingKeys(wait, restored, target));
}

// Copies the checked work file into the live company database through
// SQLite's online backup under the live file's write lock: the file stays the
// same file, a save of another copy finishes before the copy or waits for
// it, and every copy reads the restored data from then on. The live file's
// highest keys given are read under the same lock, which the copy keeps to
// its end: none is given again. A company file that SQLite refuses for
// damage, or that has a write-ahead log beside it, has its bytes replaced
// whole instead, its keys kept as far as they read.
void CopyOverCompanyFile(const QSqlDatabase& restored, const QString& workFile, const QString& live,
                         const platform::db::BusyWait& wait)
{
    const bool sharedOnLive =
        platform::db::IsOpen() && QFileInfo(platform::db::Connection().databaseName()) == QFileInfo(live);
    if (!QFileInfo::exists(live + QStringLiteral("-wal"))) {
        try {
            // A file SQLite would take read-only is not opened for the copy:
            // its first read would play a journal beside it, which stays
            // until the restored file is in place.
            if (!TakenReadOnlyByDamage(live)) {
                if (sharedOnLive) {
                    CopyOnline(restored, platform::db::Connection(), wait);
                } else {
                    const OwnConnection target(live, QStringLiteral("RestoreTarget-"));
                    CopyOnline(restored, target.db(), wait);
                }
                return;
            }
        } catch (const platform::db::DatabaseBusy&) {
            throw;
        } catch (const platform::db::DbError& error) {
            if (!RefusedForDamage(error, live))
                throw;
        }
    }
    // The shared connection lets go of the file (a log it took to holds it)
    // and starts afresh on it afterwards, restored or not.
    struct SharedAgain {
        bool on;
        const QString& live;
        ~SharedAgain()
        {
            if (!on)
                return;
            try {
                platform::db::OpenDatabase(live);
            } catch (const platform::db::DbError&) {
                // Still refused (its restore did not end, say): the connection
                // stays on it all the same, so that every read and save of
                // this copy is refused naming the file, never told of a
                // closed connection, and the restore can run again.
                try {
                    platform::db::OpenRefusedDatabase(live);
                } catch (const platform::db::DbError&) {
                    // Gone or not to be opened at all: its reads say so.
                }
            }
        }
    } sharedAgain{sharedOnLive, live};
    if (sharedOnLive)
        platform::db::CloseDatabase();
    // Nobody can save into a file SQLite refuses: its keys are read as far
    // as they read, without its lock, and without playing or removing a log
    // beside it (until the restored file is in place, the file and its logs
    // stand as they were).
    {
        std::optional<OwnConnection> reading;
        try {
            reading.emplace(live, QStringLiteral("RestoreDamaged-"), OwnConnection::AsItStands{});
        } catch (const platform::db::DatabaseBusy&) {
            throw;
        } catch (const platform::db::DbError&) {
            // Not even opened: nothing of its keys reads.
        }
        core::KeepKeysGiven(restored, reading ? reading->db() : QSqlDatabase());
    }
    ReplaceUnreadableFile(live, ReadWholeFile(workFile, kDecodeFileSource), wait);
}

// Copies the checked work file over the live company database (see
// CopyOverCompanyFile). Every failure of the company file is told naming it;
// nothing was changed then.
void CopyIntoCompanyDatabase(const QString& workFile, const QString& live, const platform::db::BusyWait& wait)
{
    try {
        // The backup's own refusals (damaged, not a company database) say so as they are.
        const OwnConnection restored(workFile, QStringLiteral("RestoreCheck-"), RequireSoundCompanyDatabase);
        // A backup made by an earlier version is brought up to date before anyone sees it.
        core::UpgradeCompanyDatabase(restored.db());
        // Screens that read their records before the restore must not write them back over it.
        core::StampRestoredFile(restored.db());
        // The work file is checked and up to date: what follows copies it,
        // whatever the live file holds (restored or marked since the login).
        const platform::db::UntestedStatements untested;
        CopyOverCompanyFile(restored.db(), workFile, live, wait);
    } catch (const platform::db::DatabaseBusy&) {
        throw RestoreGaveUp(live);
    } catch (const platform::db::DbError& error) {
        if ((error.code() & 0xff) == SQLITE_READONLY && !platform::db::CanWriteFile(live))
            throw platform::db::DbError(RestoreReadOnlyMessage(live));
        if (platform::ui::CurrentErrorEndsLogin() || error.description().contains(Shown(live)))
            throw;
        throw NothingRestored(live, error.description());
    }
}

} // namespace

void ReadyForRestore(const QString& live, const QString& workStem)
{
    // Refused before anything is made beside the company file.
    RequireWritable(live);
    platform::sys::RemoveLeftWorkFiles(workStem);
    RemoveLogsLeftAside(live);
}

void RestoreIntoCompanyFile(const QByteArray& decoded, const QString& workStem, const QString& live,
                            const platform::db::BusyWait& wait)
{
    // The work file is one this call creates: a file already at workStem
    // (another company's database, say) is never replaced or deleted.
    std::unique_ptr<platform::sys::WorkFile> workFile;
    try {
        workFile = NewWorkFile(workStem, kDecodeFileSource);
        WriteWorkFile(*workFile, decoded, workStem, kDecodeFileSource);
    } catch (const HuffmanError& error) {
        // A full disk or a folder refused beside the company file.
        throw NothingRestored(live, error.description());
    }
    CopyIntoCompanyDatabase(workFile->path(), live, wait);
}

QString RestoreReadOnlyMessage(const QString& companyFile)
{
    return QStringLiteral("The company file '%1' is read-only (or its folder is): the backup was not restored into it. "
                          "Nothing was changed.")
        .arg(Shown(companyFile));
}

QString RestoreDidNotEndMessage(const QString& companyFile, const QString& fault)
{
    return QStringLiteral("The restore of the company file '%1' did not end: %2. Nothing can be read from the file or "
                          "saved to it until it is restored: mend the fault and restore the backup again.")
        .arg(Shown(companyFile), fault);
}

QString RestoreStillNotEndedMessage(const QString& companyFile, const QString& fault)
{
    return QStringLiteral("The backup could not be restored into the company file '%1': %2. The file still cannot be "
                          "opened, as its earlier restore did not end: make room on the disk (or mend the fault) and "
                          "restore the backup again.")
        .arg(Shown(companyFile), fault);
}

RestoredDespiteFault::RestoredDespiteFault(const QString& companyFile, const QString& fault)
    : platform::db::DbError(QStringLiteral("The backup was restored into the company file '%1', but the disk "
                                           "failed as the restore ended: %2. The file reads as restored; it may "
                                           "not stay so on the disk. Mend the fault and restore the backup again.")
                                .arg(Shown(companyFile), fault))
{
}

RestoreGaveUp::RestoreGaveUp(const QString& companyFile)
    : platform::db::DbError(QStringLiteral("The restore gave up: other users kept the company file '%1' busy with "
                                           "their work all the while it waited. Nothing was changed: try again in "
                                           "a moment.")
                                .arg(Shown(companyFile)))
{
}

} // namespace admin
