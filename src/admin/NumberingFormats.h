#pragma once

#include <vector>

#include <QString>
#include <QVariant>

// The document-number formats of the `numbering` table as the numbering
// formats window keeps them. Every function works on the shared connection
// and throws platform::db::DbError when a statement fails.
namespace admin {

// A format as typed: the texts are stored without surrounding blanks, start
// and size as whole numbers.
struct NumberingEntry {
    QString name;
    QString prefix;
    double start = 0;
    double size = 0;
    QString suffix;
};

// Whether a format other than exceptId already has the name, compared
// without surrounding blanks and without regard to letter case.
bool NumberingNameTaken(const QString& name, int exceptId = 0);

// A stored numbering format as the numbering lists show it (a null text reads as empty).
struct NumberingFormatRow {
    int id = 0;
    QString name;
    QString prefix;
    double start = 0;
    double size = 0;
    QString suffix;
};
// Every format, by name.
std::vector<NumberingFormatRow> ReadNumberingFormats();

// The numbering formats window's list of the formats: its grid columns (0
// numbers the rows) and their titles, widths and values.
enum class NumberingColumn { No, Id, Name, Prefix, Start, Size, Suffix, Sample };
inline const QString kNumberingListTitles = QStringLiteral("No|numbering_id|Name|Prefix|Start|Size|Suffix|Sample");
inline const QString kNumberingListEmptyTitles = QStringLiteral("No|Id|Name|Prefix|Start|Size|Suffix|Sample");
inline const QString kNumberingListWidths = QStringLiteral("400|0|800|800|800|800|800|1500");
// The formats' values from column Id on, row after row; Sample is the first
// number the format makes.
std::vector<QVariant> NumberingListValues(const std::vector<NumberingFormatRow>& rows);

// Adds a format under a new key and returns the key; 0, nothing stored, when
// another format has the name (tested inside the write). Throws when no key
// could be drawn, and nothing is stored.
int AddNumberingFormat(const NumberingEntry& entry);

// Rewrites format id; raises platform::db::RecordGone, nothing written, when
// it is gone; false, nothing written, when another format has the name. Both
// are tested inside the write, the gone test first.
bool ChangeNumberingFormat(int id, const NumberingEntry& entry);

// Whether settings 11 to 14 (customer files, invoices, quotations, receipts)
// number with the format.
bool NumberingFormatInUse(int id);

// Deletes a format unless it is in use (tested inside the delete's
// transaction): false, nothing deleted then.
bool DeleteNumberingFormat(int id);

} // namespace admin
