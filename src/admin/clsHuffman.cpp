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
#include <QSqlQuery>

#include "core/AppState.h"
#include "platform/db/Db.h"
#include "platform/db/TextRules.h"
#include "platform/ui/Messages.h"
#include "core/CompanyDatabase.h"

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

// Writes the bytes into a new file that this call creates itself, named
// stem + ".<random>.tmp" (never an existing file); returns its path.
QString WriteNewFile(const QString& stem, const QByteArray& bytes, const QString& errorPath, const QString& source)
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
    FileDescriptor file(fd);
    int error = WriteAll(file.get(), bytes);
    if (error == 0 && ::fsync(file.get()) != 0)
        error = errno;
    if (file.close() != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        throw FileError(error, errorPath, source);
    }
    return QFile::decodeName(temporary);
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

// A decoded backup replaces the live database only when it opens as a sound
// company database.
bool IsCompanyDatabase(const QString& path)
{
    const QString connectionName = QStringLiteral("RestoreCheck");
    bool sound = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            // The file's indexes are ordered by the program's own text rules.
            platform::db::RegisterTextRules(db);
            QSqlQuery check(db);
            sound = check.exec(QStringLiteral("PRAGMA quick_check")) && check.next() &&
                    check.value(0).toString() == QStringLiteral("ok");
            check.finish();
            QSqlQuery tables(db);
            sound = sound &&
                    tables.exec(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name "
                                               "in ('settings', 'setup', 'rights')")) &&
                    tables.next() && tables.value(0).toInt() == 3;
            tables.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    return sound;
}

// Puts the decoded work file (one the restore created) in the place of the
// company database: renamed over it with the shared connection closed, which
// is opened again after. The work file is gone on every way out.
void ReplaceCompanyDatabase(const QString& workFile, const QByteArray& bytes)
{
    if (!IsCompanyDatabase(workFile)) {
        QFile::remove(workFile);
        throw HuffmanError(kDecodeFileSource, kNotCompanyDatabase);
    }
    const QString live = core::App().DatabasePath();
    const bool wasOpen = platform::db::IsOpen();
    platform::db::CloseDatabase();
    const auto reopen = [&] {
        if (wasOpen)
            core::OpenCompanyDatabase(live);
    };
    if (std::rename(QFile::encodeName(workFile).constData(), QFile::encodeName(live).constData()) == 0) {
        SyncFolder(live);
    } else if (errno == EXDEV) {
        // The work file is on another file system: write the bytes beside the database instead.
        try {
            WriteFileReplacing(live, bytes, kDecodeFileSource);
        } catch (...) {
            reopen();
            throw;
        }
        QFile::remove(workFile);
    } else {
        const HuffmanError error = FileError(errno, live, kDecodeFileSource);
        QFile::remove(workFile);
        reopen();
        throw error;
    }
    reopen();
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
        QByteArray buffer = ReadWholeFile(SourceFile, kEncodeFileSource);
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
    const QString workFile = WriteNewFile(DestFile, buffer, DestFile, kDecodeFileSource);
    ReplaceCompanyDatabase(workFile, buffer);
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
