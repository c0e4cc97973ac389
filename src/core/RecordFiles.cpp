/*
 * Reads and writes numbered fixed-length records of History.inf and company.inf in the program
 * folder. Each public call looks up the file's path afresh and goes through ReadRecord or
 * WriteRecord, which place record r at byte (r - 1) times the record length. Texts pass through
 * EncodeText and DecodeText, and company records through EncodeCompanyRecord and
 * DecodeCompanyRecord. Numbers are stored as little-endian doubles. Bytes beyond the end of a file
 * read as the empty record, and a write past the end first fills the gap with empty records.
 */
#include "core/RecordFiles.h"

#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "core/InputRoutines.h"
#include "platform/sys/FileWrites.h"
#include "platform/sys/ProgramFolder.h"

namespace core {

namespace {

// These canonical spellings are used when no existing file matches them without regard to case.
const QString kHistoryFileName = QStringLiteral("History.inf");
const QString kCompanyFileName = QStringLiteral("company.inf");

// The three texts and the two-byte status add up to the company record: 255 + 255 + 255 + 2 = 767
// = kCompanyRecordLength.
constexpr int kNameWidth = 255;
constexpr int kFolderWidth = 255;
constexpr int kFileNameWidth = 255;
constexpr int kNumberWidth = 8;

// The file of that name in the program folder, found without regard to case.
QString FindFile(const QString& name)
{
    const QDir folder(platform::sys::ProgramFolder());
    // Hidden files are listed too, so a hidden History.inf or company.inf is still found.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    // With no match, the canonical name is returned, and opening it creates the file.
    return folder.filePath(name);
}

// A record that was never written, as it reads: blank texts and zero numbers.
QByteArray EmptyHistoryRecord(int record)
{
    // Record 4 holds a double, and zero bytes read as 0.0. Every other record is blank text, which
    // decodes to an empty string.
    if (record == kHistoryCompanyCount)
        return QByteArray(kHistoryRecordLength, '\0');
    return QByteArray(kHistoryRecordLength, ' ');
}

QByteArray EmptyCompanyRecord(int)
{
    // The empty company record is three blank-padded empty texts followed by status 0.
    return EncodeCompanyRecord(CompanyRecord{});
}

void CheckRecordNumber(int record)
{
    // Records count from 1, since 0 or a negative number would give a negative offset.
    if (record < 1)
        throw RecordFileError(QStringLiteral("Bad record number"));
}

void OpenRecordFile(QFile& file)
{
    // Opening a missing file creates it empty. Unbuffered: the writes go to its descriptor.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw RecordFileError(QStringLiteral("Could not open '%1': %2").arg(file.fileName(), file.errorString()));
}

// Record r as stored; the part beyond the end of the file comes from the empty record.
QByteArray ReadRecord(const QString& path, int length, int record, QByteArray (*empty)(int))
{
    CheckRecordNumber(record);
    QFile file(path);
    OpenRecordFile(file);
    // The result starts as the empty record, so a last record that was cut short is completed from
    // it. For example, with length 255, record 3 and a 600-byte file, the offset is 510, 90 bytes
    // are read and the last 165 bytes stay empty.
    QByteArray bytes = empty(record);
    const qint64 offset = qint64(record - 1) * length;
    if (offset < file.size()) {
        if (!file.seek(offset))
            throw RecordFileError(QStringLiteral("Could not read '%1': %2").arg(path, file.errorString()));
        const QByteArray stored = file.read(length);
        // The read can only come back empty on an error, because the offset lies inside the file.
        if (stored.isEmpty() && file.error() != QFile::NoError)
            throw RecordFileError(QStringLiteral("Could not read '%1': %2").arg(path, file.errorString()));
        bytes.replace(0, stored.size(), stored);
    }
    return bytes;
}

// Writes record r; records between the end of the file and r are written empty.
void WriteRecord(const QString& path, int length, int record, const QByteArray& bytes, QByteArray (*empty)(int))
{
    CheckRecordNumber(record);
    Q_ASSERT(bytes.size() == length);
    QFile file(path);
    OpenRecordFile(file);
    // Only whole records count here, so a cut last record is not included.
    const qint64 whole = file.size() / length;
    QByteArray data;
    qint64 offset = qint64(record - 1) * length;
    // With a 600-byte file, whole is 2. Writing record 5 starts at 510 and writes empty records 3
    // and 4 and then the new bytes, which overwrites the 90 cut bytes. Writing record 3 lands at
    // 510 directly.
    if (whole < record - 1) {
        // Fill the gap (and mend a cut last record) so every record reads as empty.
        offset = whole * length;
        for (qint64 r = whole + 1; r < record; ++r)
            data += empty(static_cast<int>(r));
    }
    data += bytes;
    if (!file.seek(offset))
        throw RecordFileError(QStringLiteral("Could not write '%1': %2").arg(path, file.errorString()));
    // A nonzero result of WriteAll is an error number, which qt_error_string turns into text.
    if (const int error = platform::sys::WriteAll(file.handle(), data))
        throw RecordFileError(QStringLiteral("Could not write '%1': %2").arg(path, qt_error_string(error)));
}

} // namespace

// The description is handed to std::runtime_error as UTF-8 through toStdString.
RecordFileError::RecordFileError(const QString& description) : std::runtime_error(description.toStdString()) {}

QString HistoryFilePath()
{
    return FindFile(kHistoryFileName);
}

QString CompanyFilePath()
{
    return FindFile(kCompanyFileName);
}

bool CompanyFileExists()
{
    // The path is found anew on each call, so a file created since the last call is seen.
    return QFile::exists(CompanyFilePath());
}

namespace {

// A text with a character outside Latin-1 is kept as UTF-8 behind this mark,
// which no Latin-1 text written by the program begins with.
const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

bool IsLatin1(const QString& text)
{
    // The check runs on UTF-16 units. Both halves of a surrogate pair are above 0xFF, so any
    // character beyond the Basic Multilingual Plane counts as outside Latin-1.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

QByteArray EncodeText(const QString& text, int width)
{
    QByteArray bytes;
    // Only the part that fits in the width decides the form. A character outside Latin-1 that lies
    // beyond the width is cut off anyway, so the text stays Latin-1.
    if (IsLatin1(text.left(width))) {
        bytes = text.left(width).toLatin1();
    } else {
        // Whole characters only: as many as fit in the width after the mark.
        bytes = kUtf8Mark;
        for (qsizetype i = 0; i < text.size();) {
            // A surrogate pair is taken as one character, so a character is never split across the
            // cut.
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QByteArray character = text.mid(i, length).toUtf8();
            // For example, with width 10 the mark takes 3 bytes and "€" takes 3 bytes each. Two of
            // them fit, in 9 bytes, a third would need 12, so the loop stops and one blank pads
            // the result.
            if (bytes.size() + character.size() > width)
                break;
            bytes += character;
            i += length;
        }
    }
    bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

QString DecodeText(const QByteArray& bytes)
{
    qsizetype first = 0;
    qsizetype last = bytes.size();
    // Blanks are trimmed at both ends, so leading or trailing blanks in a stored text do not come
    // back.
    while (first < last && bytes[first] == ' ')
        ++first;
    while (last > first && bytes[last - 1] == ' ')
        --last;
    const QByteArray kept = bytes.mid(first, last - first);
    // The mark is tested after trimming, which is how a UTF-8 text written by EncodeText is
    // recognised.
    if (kept.startsWith(kUtf8Mark))
        return QString::fromUtf8(kept.mid(kUtf8Mark.size()));
    return QString::fromLatin1(kept);
}

QByteArray EncodeCompanyRecord(const CompanyRecord& company)
{
    // The layout is: name at bytes 0 to 254, folder at 255 to 509, file name at 510 to 764, and
    // status at 765 to 766.
    QByteArray bytes = EncodeText(company.Name, kNameWidth);
    bytes += EncodeText(company.Folder, kFolderWidth);
    bytes += EncodeText(company.FileName, kFileNameWidth);
    const qint16 status = qToLittleEndian(company.Status);
    bytes.append(reinterpret_cast<const char*>(&status), sizeof status);
    return bytes;
}

CompanyRecord DecodeCompanyRecord(const QByteArray& bytes)
{
    CompanyRecord company;
    company.Name = DecodeText(bytes.mid(0, kNameWidth));
    company.Folder = DecodeText(bytes.mid(kNameWidth, kFolderWidth));
    company.FileName = DecodeText(bytes.mid(kNameWidth + kFolderWidth, kFileNameWidth));
    // The status is read at byte 765, so the input must be at least 767 bytes long. ReadRecord
    // always supplies that many.
    company.Status = qFromLittleEndian<qint16>(bytes.constData() + kNameWidth + kFolderWidth + kFileNameWidth);
    return company;
}

QString ReadHistoryText(int record)
{
    return DecodeText(ReadRecord(HistoryFilePath(), kHistoryRecordLength, record, EmptyHistoryRecord));
}

void WriteHistoryText(int record, const QString& text)
{
    WriteRecord(HistoryFilePath(), kHistoryRecordLength, record, EncodeText(text, kHistoryRecordLength),
                EmptyHistoryRecord);
}

double ReadHistoryNumber(int record)
{
    const QByteArray bytes = ReadRecord(HistoryFilePath(), kHistoryRecordLength, record, EmptyHistoryRecord);
    // The first 8 bytes are the little-endian bit pattern of the double. The zero bytes of an
    // empty record 4 give 0.0.
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteHistoryNumber(int record, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The bytes after the number carry no meaning; they are written as zeros.
    QByteArray bytes(kHistoryRecordLength, '\0');
    qToLittleEndian(bits, bytes.data());
    // This static_assert ensures the memcpy above copies exactly the 8 bytes that kNumberWidth
    // stands for.
    static_assert(sizeof(double) == kNumberWidth);
    WriteRecord(HistoryFilePath(), kHistoryRecordLength, record, bytes, EmptyHistoryRecord);
}

int ReadHistoryLeadingNumber(int record)
{
    const double number = LeadingNumber(ReadHistoryText(record));
    // The check also fails for NaN, because both comparisons are false for it. A text "3" yields
    // 3.
    if (!(number > -2147483648.0 && number < 2147483648.0))
        throw RecordFileError(QStringLiteral("Overflow"));
    // The conversion truncates toward zero, so 2.9 gives 2.
    return static_cast<int>(number);
}

CompanyRecord ReadCompanyRecord(int record)
{
    return DecodeCompanyRecord(ReadRecord(CompanyFilePath(), kCompanyRecordLength, record, EmptyCompanyRecord));
}

void WriteCompanyRecord(int record, const CompanyRecord& company)
{
    WriteRecord(CompanyFilePath(), kCompanyRecordLength, record, EncodeCompanyRecord(company), EmptyCompanyRecord);
}

int CompanyFileRecordCount()
{
    const QFileInfo info(CompanyFilePath());
    // The division drops a cut last record. For example, a 1600-byte file counts as 2 records.
    return info.exists() ? static_cast<int>(info.size() / kCompanyRecordLength) : 0;
}

} // namespace core
