#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

struct sqlite3;

// The stored forms of dates, times and money. Every window and report goes
// through these, so that what is written is always read back the same way.
namespace platform::db {

// Stored texts: dates "yyyy-MM-dd", date-times "yyyy-MM-dd HH:mm:ss",
// times "HH:mm:ss", planner slots "HH:mm".
QString DateText(const QDate& date);
QString DateTimeText(const QDateTime& dateTime);
QString TimeText(const QTime& time);
QString SlotText(const QTime& time);

// Bindable values: a Null QVariant for an invalid date or time.
QVariant DateValue(const QDate& date);
QVariant DateTimeValue(const QDateTime& dateTime);
QVariant TimeValue(const QTime& time);

// Reading stored values back; an invalid result for Null or a malformed text.
// A date-time text also reads as a date, and a date text as a date-time at
// midnight; times accept "HH:mm" as well as "HH:mm:ss".
QDate ParseDate(const QVariant& stored);
// The year, month and day of a text that begins "yyyy-MM-dd" (a stored date,
// or the date of a stored date-time), read digit by digit for lists of many
// rows; false for any other text. The day need not exist.
bool StoredDateDigits(std::string_view text, int& year, int& month, int& day);
QDateTime ParseDateTime(const QVariant& stored);
QTime ParseTime(const QVariant& stored);

// Every figure the program shows, prints or stores as a result is rounded
// one way: half away from zero, on its decimal value, the number read to 15
// significant digits (which takes off a binary product's last-bit noise:
// 53 x 333.335 is 17,666.755, so 17,666.76; 2.675 is 2.68). A figure of
// 10^15 or more is read whole.

// Numbers in the program's display patterns, so rounded:
// "###,###,##0.00" (money) and "###,###,###" (whole numbers, empty for 0).
enum class NumberPattern { Money, Whole };
QString FormatNumber(double value, NumberPattern pattern);
// The same text in UTF-8 (plain ASCII) written to out, which has room for
// kNumberTextRoom bytes; returns its length.
constexpr std::size_t kNumberTextRoom = 560;
std::size_t FormatNumberUtf8(double value, NumberPattern pattern, char* out);
inline QString FormatMoney(double value)
{
    return FormatNumber(value, NumberPattern::Money);
}
inline QString FormatWhole(double value)
{
    return FormatNumber(value, NumberPattern::Whole);
}

// Rounds half away from zero to the given number of decimals, as above.
double RoundHalfAway(double value, int decimals);

// The decimals a figure has, read as above, trailing zeros dropped (16.083: 3).
int FigureDecimals(double value);
// A figure with thousands separators and the given decimals, rounded as above.
QString FormatDecimals(double value, int decimals);
// A total as lists and prints write it: with the decimals its figures have,
// at least two, and thousands separators (120,824.00; 16.083). The total is
// the sum of its figures rounded to their decimals.
QString FormatTotal(double total);

// 100 x part / whole rounded half away from zero to the given decimals,
// worked in decimal from the two figures as they print (to the cent): 152,824.11
// against 78,876.96 is exactly 193.75, so 193.8 to one decimal. Nothing
// where the whole prints 0.00.
std::optional<double> PercentOf(double part, double whole, int decimals);

// The parts of a total shown to the cent so that they add up to the total
// as it is shown: each amount takes the cent below or above its exact value,
// the amounts nearest their upper cent taking the upper one (the earlier of
// equals first), as many as the total needs. Where every amount rounded half
// away from zero already adds up, each is just that. A document's printed line
// amounts are shared out of its printed fees this way.
std::vector<double> SharedAmounts(const std::vector<double>& amounts, double total);

// Registers the figure functions on an open connection, so that a figure
// worked in SQL is rounded by the one rounding above: round_half_away(x,
// decimals) as RoundHalfAway (Null for Null), which the stored document
// totals use too; percent_of(part, whole, decimals) as PercentOf (Null where
// it gives nothing); and the aggregate line_share(amount, key, wantedKey,
// total), the share of the line keyed wantedKey among the lines aggregated
// (ordered by key), as SharedAmounts gives it; a Null total stands for the
// lines' sum. Throws DbError when the connection is not an SQLite one.
void RegisterFigureFunctions(const QSqlDatabase& db);
// The same on a connection opened straight on SQLite; false when SQLite refuses.
bool RegisterFigureFunctions(sqlite3* connection);

// The SQL expression that shows a stored date as the lists show dates
// ("Feb 15, 2026"; Null for a Null or a text that is no date).
QString ShownDateSql(const QString& column);
// Registers shown_date(x) on an open connection: the same text as
// ShownDateSql gives, made without SQLite's date parsing for the stored form
// "yyyy-MM-dd" (a list of many rows spends most of its time there). Throws
// DbError when the connection is not an SQLite one.
void RegisterShownDate(const QSqlDatabase& db);

} // namespace platform::db
