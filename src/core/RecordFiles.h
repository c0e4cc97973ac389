#pragma once

#include <stdexcept>

#include <QByteArray>
#include <QString>

// The two files of fixed-length records beside the program. History.inf
// (255-byte records) remembers the last login, whether the administrator's
// login was saved, the current company and how many companies were made;
// company.inf (767-byte records) holds one CompanyRecord per company made.
// Texts are one Latin-1 byte per character, padded with blanks; numbers are
// little-endian. Each call opens the file, reads or writes whole records and
// closes it again; a missing file is created empty, and a record beyond the
// end reads as blank text and 0.
namespace core {

inline constexpr int kHistoryRecordLength = 255;
inline constexpr int kCompanyRecordLength = 767;

// The records of History.inf.
inline constexpr int kHistoryLastLogin = 1;      // text: the last login name
inline constexpr int kHistoryAdminSaved = 2;     // text: "1" once the administrator's row was saved
inline constexpr int kHistoryCurrentCompany = 3; // text: 0 the sample company, k record k of company.inf
inline constexpr int kHistoryCompanyCount = 4;   // double: records in company.inf, removed ones included

// A company of company.inf. Status 1 listed, 2 removed.
struct CompanyRecord {
    QString Name;     // blanks trimmed when read
    QString Folder;   // the database file's folder, ending with "/"
    QString FileName; // the database file's name without ".db"
    qint16 Status = 0;

    bool operator==(const CompanyRecord&) const = default;
};

// A record file that could not be read or written; the text says why.
class RecordFileError : public std::runtime_error {
public:
    explicit RecordFileError(const QString& description);
};

// The files' paths in the program folder. An existing file is found whatever
// the case of its name; otherwise the canonical spelling is returned.
QString HistoryFilePath();
QString CompanyFilePath();
bool CompanyFileExists();

// History.inf. Texts come back with leading and trailing blanks trimmed.
QString ReadHistoryText(int record);
void WriteHistoryText(int record, const QString& text);
// A number kept in the first 8 bytes of a record (record 4).
double ReadHistoryNumber(int record);
void WriteHistoryNumber(int record, double value);
// The leading number of a text record (records 2 and 3); 0 when it begins with no number.
int ReadHistoryLeadingNumber(int record);

// company.inf; record k is company k.
CompanyRecord ReadCompanyRecord(int record);
void WriteCompanyRecord(int record, const CompanyRecord& company);
// The number of whole records the file holds (0 when it is missing).
int CompanyFileRecordCount();

// The byte forms of the records (exposed for the tests of the layout).
// A text is kept in Latin-1, one byte per character, blank-padded to the
// width; a text with any character outside Latin-1 is kept as UTF-8 behind a
// byte-order mark instead, so that it reads back exactly as written.
QByteArray EncodeText(const QString& text, int width);
QString DecodeText(const QByteArray& bytes);
QByteArray EncodeCompanyRecord(const CompanyRecord& company);
CompanyRecord DecodeCompanyRecord(const QByteArray& bytes);

} // namespace core
