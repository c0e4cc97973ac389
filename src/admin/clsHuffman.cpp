/*
 * Carries the backup and restore windows' file work. EncodeFile snapshots the company database,
 * codes it with HuffmanEncode and writes the result over DestFile, while DecodeFile reads and
 * decodes a backup and hands it to RestoreIntoCompanyFile. Both go through EncodeByte and
 * DecodeByte, which check the byte count and pass a ProgressSchedule that turns percentages into
 * the Progress signal. The file steps get a BusyWait built from waitLimit_, whose pause raises
 * Waiting and runs a local event loop between tries. EncodeFile reports every outcome itself in
 * message boxes, whereas DecodeFile lets its errors reach the caller.
 */
#include "admin/clsHuffman.h"

#include <new>

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "core/AppState.h"
#include "platform/sys/WorkFiles.h"
#include "platform/ui/LoginEnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace admin {

namespace {

// Source labels handed to the file helpers and to HuffmanError, naming the operation that raised.
const QString kCopyFileSource = QStringLiteral("clsHuffman.CopyFile()");
const QString kEncodeByteSource = QStringLiteral("clsHuffman.EncodeByte()");
const QString kDecodeByteSource = QStringLiteral("clsHuffman.DecodeByte()");
// Each pause between tries on a busy company file lasts this long, so Waiting is raised about ten
// times a second while the window's events keep running.
constexpr std::chrono::milliseconds kPauseBetweenTries{100};

// Turns a failure number and text into one message box. The disk-not-ready number gets a warning
// asking for a disk, with the description under it. Any other number gets an information box with
// the number on the first line, so 5 and "Bad call" show as "5" above "Bad call".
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

// Needs a non-empty path naming an existing regular file, so a folder and a missing path both
// count as a missing source.
bool PathExists(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isFile();
}

clsHuffman::clsHuffman(QObject* parent) : QObject(parent) {}

// Builds the wait rule for a locked company file. The total limit comes from setWaitLimit. Each
// pause reports whole seconds waited (1500 ms gives 1), then runs a nested event loop that quits
// after kPauseBetweenTries, so the window repaints and takes input while other users finish.
platform::db::BusyWait clsHuffman::busyWait()
{
    platform::db::BusyWait wait;
    wait.limit = waitLimit_;
    wait.pause = [this](std::chrono::milliseconds waited) {
        emit Waiting(static_cast<qint32>(waited.count() / 1000));
        // The window handles its events while the other users finish.
        QEventLoop pause;
        QTimer::singleShot(kPauseBetweenTries, &pause, &QEventLoop::quit);
        pause.exec();
    };
    return wait;
}

// Each coding step gets a fresh schedule; its percentages are narrowed to qint16 and emitted as
// Progress on the calling thread.
ProgressSchedule clsHuffman::schedule()
{
    return ProgressSchedule([this](int percent) { emit Progress(static_cast<qint16>(percent)); });
}

void clsHuffman::CopyFile(const QString& SourceFile, const QString& DestFile)
{
    if (!PathExists(SourceFile))
        return;
    // The whole file is read into memory and then written to DestFile in one call.
    WriteFileReplacing(DestFile, ReadWholeFile(SourceFile, kCopyFileSource), kCopyFileSource);
}

void clsHuffman::EncodeFile(const QString& SourceFile, const QString& DestFile)
{
    try {
        // Leftover work files go before the source test, so even a refused backup clears them.
        platform::sys::RemoveLeftWorkFiles(DestFile);
        if (!PathExists(SourceFile))
            throw HuffmanError(kEncodeFileSource, kSourceMissing);
        // The snapshot is taken under the busy-wait rule, so the window keeps handling events
        // while other copies of the program hold the file.
        QByteArray buffer = SnapshotBytes(SourceFile, DestFile, busyWait());
        EncodeByte(buffer, static_cast<qint32>(buffer.size()));
        WriteFileReplacing(DestFile, buffer, kEncodeFileSource);
    } catch (const HuffmanError& error) {
        ReportEncodeFailure(error.number(), error.description());
        return;
    } catch (const std::bad_alloc&) {
        ReportEncodeFailure(kErrorOutOfMemory, QStringLiteral("Out of memory"));
        return;
    } catch (const platform::db::DbError&) {
        // A login that this failure ends is told once, by the caller's handler.
        if (platform::ui::CurrentErrorEndsLogin())
            throw;
        // The company file's own state (busy, damaged) is told in words alone.
        platform::ui::inform(platform::ui::CurrentErrorDescription());
        return;
    } catch (const std::exception& error) {
        ReportEncodeFailure(kHuffmanErrorNumber, QString::fromUtf8(error.what()));
        return;
    }
    // Reached only when no step threw, so the success message never follows a failure box.
    platform::ui::inform(kBackupSavedMessage);
}

void clsHuffman::DecodeFile(const QString& SourceFile, const QString& DestFile)
{
    // Read once, so ReadyForRestore and RestoreIntoCompanyFile name the same file.
    const QString live = companyFile();
    // The readiness check comes before the source test, so an unwritable company file is refused
    // even when the backup is missing.
    ReadyForRestore(live, DestFile);
    if (!PathExists(SourceFile))
        throw HuffmanError(kDecodeFileSource, kSourceMissing);
    QByteArray buffer = ReadWholeFile(SourceFile, kDecodeFileSource);
    // Decoding finishes before the company file is touched; a refused container throws here and
    // nothing is restored.
    DecodeByte(buffer, static_cast<qint32>(buffer.size()));
    RestoreIntoCompanyFile(buffer, DestFile, live, busyWait());
}

QString clsHuffman::companyFile() const
{
    return companyFile_.isEmpty() ? core::App().DatabasePath() : companyFile_;
}

void clsHuffman::EncodeByte(QByteArray& ByteArray, qint32 ByteLen)
{
    // A negative count or a count past the buffer is refused before any work; a count of 0 codes
    // an empty view.
    if (ByteLen < 0 || ByteLen > ByteArray.size())
        throw HuffmanError(kEncodeByteSource, QStringLiteral("The byte count is outside the buffer"), kErrorOutOfRange);
    ProgressSchedule progress = schedule();
    // Only the first ByteLen bytes are coded; any bytes after them are dropped when the result
    // replaces the buffer.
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
    // toLatin1 cannot keep characters outside Latin-1, so only single-byte text comes back as it
    // went in.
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
