#include "admin/clsHuffman.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QUuid>

#include "core/AppState.h"
#include "platform/db/Db.h"
#include "platform/ui/Messages.h"
#include "core/CompanyDatabase.h"
#include "core/KeysGiven.h"

namespace admin {

namespace {

const QString kEncodeFileSource = QStringLiteral("clsHuffman.EncodeFile()");
const QString kDecodeFileSource = QStringLiteral("clsHuffman.DecodeFile()");
const QString kCopyFileSource = QStringLiteral("clsHuffman.CopyFile()");
const QString kEncodeByteSource = QStringLiteral("clsHuffman.EncodeByte()");
const QString kDecodeByteSource = QStringLiteral("clsHuffman.DecodeByte()");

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

QByteArray ReadWholeFile(const QString& path, const QString& source)
{
    const QByteArray name = QFile::encodeName(path);
    FileDescriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throw FileError(errno, path, source);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        throw FileError(errno, path, source);
    if (status.st_size > std::numeric_limits<qint32>::max())
        throw HuffmanError(source, QStringLiteral("The file is too large (%1)").arg(path), kErrorOverflow);
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileError(errno, path, source);
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

// Writes every byte; the error number of a failure, or 0.
int WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        done += written;
    }
    return 0;
}

void SyncFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    FileDescriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get());
}

// Creates a new empty file named stem + ".<random>.tmp" (never an existing
// file) and returns its path.
QString CreateNewFile(const QString& stem, const QString& errorPath, const QString& source, int* descriptor)
{
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = QFile::encodeName(
            stem + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            throw FileError(errno, errorPath, source);
    }
    *descriptor = fd;
    return QFile::decodeName(temporary);
}

// Writes the bytes into a new file that this call creates itself, named
// stem + ".<random>.tmp"; returns its path.
QString WriteNewFile(const QString& stem, const QByteArray& bytes, const QString& errorPath, const QString& source)
{
    int fd = -1;
    const QString temporary = CreateNewFile(stem, errorPath, source, &fd);
    FileDescriptor file(fd);
    int error = WriteAll(file.get(), bytes);
    if (error == 0 && ::fsync(file.get()) != 0)
        error = errno;
    if (file.close() != 0 && error == 0)
        error = errno;
    if (error != 0) {
        QFile::remove(temporary);
        throw FileError(error, errorPath, source);
    }
    return temporary;
}

// Writes the bytes as the file at path: into a new file beside it first, then
// renamed over it, so that an existing file stays whole until the new one is.
void WriteFileReplacing(const QString& path, const QByteArray& bytes, const QString& source)
{
    const QByteArray temporary = QFile::encodeName(WriteNewFile(path, bytes, path, source));
    if (std::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        throw FileError(error, path, source);
    }
    SyncFolder(path);
}

// A file this code made for its own work, gone on every way out.
class WorkFile {
public:
    explicit WorkFile(QString path) : path_(std::move(path)) {}
    ~WorkFile() { QFile::remove(path_); }
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

// A connection of its own for one task, removed on every way out.
class OwnConnection {
public:
    OwnConnection(const QString& path, const QString& purpose, const platform::db::OpenCheck& check = {})
        : name_(purpose + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        platform::db::OpenDatabase(path, name_, check);
    }
    ~OwnConnection() { platform::db::CloseDatabase(name_); }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
    QSqlDatabase db() const { return platform::db::Connection(name_); }

private:
    QString name_;
};

// The company database as one consistent snapshot, even while other copies
// of the program save: copied through SQLite's online backup into a new file
// beside the backup (removed again), whose bytes are then read.
QByteArray SnapshotBytes(const QString& database, const QString& backup)
{
    int fd = -1;
    const WorkFile snapshot(CreateNewFile(backup, backup, kEncodeFileSource, &fd));
    ::close(fd);
    {
        const OwnConnection source(database, QStringLiteral("BackupSource-"));
        const OwnConnection copy(snapshot.path(), QStringLiteral("BackupSnapshot-"));
        platform::db::CopyDatabase(source.db(), copy.db());
    }
    return ReadWholeFile(snapshot.path(), kEncodeFileSource);
}

// A restored database must be a sound company database.
void RequireSoundCompanyDatabase(const QSqlDatabase& db)
{
    if (!core::IsCompanyDatabase(db))
        throw HuffmanError(kDecodeFileSource, kNotCompanyDatabase);
    bool sound = false;
    try {
        sound = platform::db::Scalar(db, QStringLiteral("PRAGMA integrity_check")).toString() == QStringLiteral("ok");
    } catch (const platform::db::DbError&) {
        // "database disk image is malformed" and the like.
    }
    if (!sound)
        throw HuffmanError(kDecodeFileSource, kDamagedDatabase);
}

// Copies the checked work file into the live company database through
// SQLite's online backup under the live file's write lock: the file stays the
// same file, a save of another copy finishes before the copy or waits for
// it, and every copy reads the restored data from then on. The work file
// first takes the live file's highest keys given: none is given again.
void CopyIntoCompanyDatabase(const QString& workFile)
{
    const OwnConnection restored(workFile, QStringLiteral("RestoreCheck-"), RequireSoundCompanyDatabase);
    // A backup made by an earlier version is brought up to date before anyone sees it.
    core::UpgradeCompanyDatabase(restored.db());
    const QString live = core::App().DatabasePath();
    const QSqlDatabase shared = platform::db::Connection();
    if (shared.isOpen() && QFileInfo(shared.databaseName()) == QFileInfo(live)) {
        core::KeepKeysGiven(restored.db(), shared);
        platform::db::CopyDatabase(restored.db(), shared);
        return;
    }
    const OwnConnection target(live, QStringLiteral("RestoreTarget-"));
    core::KeepKeysGiven(restored.db(), target.db());
    platform::db::CopyDatabase(restored.db(), target.db());
}

void ReportEncodeFailure(std::int32_t number, const QString& description)
{
    if (number == kErrorDiskNotReady) {
        platform::ui::exclaim(
            QStringLiteral("There is no discette in drive A:\r\nPlease insert a disk to backup your data\r\n") +
            description);
        return;
    }
    platform::ui::inform(QString::number(number) + QStringLiteral("\r\n") + description);
}

} // namespace

bool PathExists(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

clsHuffman::clsHuffman(QObject* parent) : QObject(parent) {}

ProgressSchedule clsHuffman::schedule()
{
    return ProgressSchedule([this](int percent) { emit Progress(static_cast<qint16>(percent)); });
}

void clsHuffman::CopyFile(const QString& SourceFile, const QString& DestFile)
{
    if (!PathExists(SourceFile))
        return;
    WriteFileReplacing(DestFile, ReadWholeFile(SourceFile, kCopyFileSource), kCopyFileSource);
}

void clsHuffman::EncodeFile(const QString& SourceFile, const QString& DestFile)
{
    try {
        if (!PathExists(SourceFile))
            throw HuffmanError(kEncodeFileSource, kSourceMissing);
        QByteArray buffer = SnapshotBytes(SourceFile, DestFile);
        EncodeByte(buffer, static_cast<qint32>(buffer.size()));
        WriteFileReplacing(DestFile, buffer, kEncodeFileSource);
    } catch (const HuffmanError& error) {
        ReportEncodeFailure(error.number(), error.description());
        return;
    } catch (const std::bad_alloc&) {
        ReportEncodeFailure(kErrorOutOfMemory, QStringLiteral("Out of memory"));
        return;
    } catch (const std::exception& error) {
        ReportEncodeFailure(kHuffmanErrorNumber, QString::fromUtf8(error.what()));
        return;
    }
    platform::ui::inform(kBackupSavedMessage);
}

void clsHuffman::DecodeFile(const QString& SourceFile, const QString& DestFile)
{
    if (!PathExists(SourceFile))
        throw HuffmanError(kDecodeFileSource, kSourceMissing);
    QByteArray buffer = ReadWholeFile(SourceFile, kDecodeFileSource);
    DecodeByte(buffer, static_cast<qint32>(buffer.size()));
    // The work file is one this call creates: a file already at DestFile
    // (another company's database, say) is never replaced or deleted.
    const WorkFile workFile(WriteNewFile(DestFile, buffer, DestFile, kDecodeFileSource));
    CopyIntoCompanyDatabase(workFile.path());
}

void clsHuffman::EncodeByte(QByteArray& ByteArray, qint32 ByteLen)
{
    if (ByteLen < 0 || ByteLen > ByteArray.size())
        throw HuffmanError(kEncodeByteSource, QStringLiteral("The byte count is outside the buffer"), kErrorOutOfRange);
    ProgressSchedule progress = schedule();
    ByteArray = HuffmanEncode(QByteArrayView(ByteArray).first(ByteLen), progress);
}

void clsHuffman::DecodeByte(QByteArray& ByteArray, qint32 ByteLen)
{
    if (ByteLen < 0 || ByteLen > ByteArray.size())
        throw HuffmanError(kDecodeByteSource, QStringLiteral("The byte count is outside the buffer"), kErrorOutOfRange);
    ProgressSchedule progress = schedule();
    ByteArray = HuffmanDecode(QByteArrayView(ByteArray).first(ByteLen), progress);
}

QString clsHuffman::EncodeString(const QString& Text)
{
    QByteArray bytes = Text.toLatin1();
    EncodeByte(bytes, static_cast<qint32>(bytes.size()));
    return QString::fromLatin1(bytes);
}

QString clsHuffman::DecodeString(const QString& Text)
{
    QByteArray bytes = Text.toLatin1();
    DecodeByte(bytes, static_cast<qint32>(bytes.size()));
    return QString::fromLatin1(bytes);
}

} // namespace admin
