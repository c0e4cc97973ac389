#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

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

// Numbers in the program's display patterns, rounded half away from zero:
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

// Rounds half away from zero to the given number of decimals.
double RoundHalfAway(double value, int decimals);

// The database's own round(value, decimals), worked by the SQLite library
// itself. Its formatter decides a half on a value a little below the half
// that it stands for (11732047.325, 1.005), where the shortest decimal text
// of a value may round the other way. Figures that stored triggers round in
// SQL are rounded here by this, so the screen and the stored figure never
// differ by a cent.
double SqlRound(double value, int decimals);

// The parts of a total shown to the cent so that they add up to the total
// as it is shown: each amount takes the cent below or above its exact value,
// the amounts nearest their upper cent taking the upper one (the earlier of
// equals first), as many as the total needs. Where every amount rounded half
// away from zero already adds up, each is just that. A document's printed line
// amounts are shared out of its printed fees this way.
std::vector<double> SharedAmounts(const std::vector<double>& amounts, double total);

// Registers the figure functions of the prints on an open connection, so
// that a figure worked in SQL from printed figures is worked from them as
// they print: round_half_away(x, decimals) as RoundHalfAway (Null for Null),
// and the aggregate line_share(amount, key, wantedKey, total), the share of
// the line keyed wantedKey among the lines aggregated (ordered by key), as
// SharedAmounts gives it; a Null total stands for the lines' sum. Throws
// DbError when the connection is not an SQLite one.
void RegisterFigureFunctions(const QSqlDatabase& db);

// The SQL expression that shows a stored date as the lists show dates
// ("Feb 15, 2026"; Null for a Null or a text that is no date).
QString ShownDateSql(const QString& column);
// Registers shown_date(x) on an open connection: the same text as
// ShownDateSql gives, made without SQLite's date parsing for the stored form
// "yyyy-MM-dd" (a list of many rows spends most of its time there). Throws
// DbError when the connection is not an SQLite one.
void RegisterShownDate(const QSqlDatabase& db);

} // namespace platform::db
