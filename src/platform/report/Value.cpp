/*
 * Builds, converts and prints report Value objects and reads stored date texts. Dates and
 * date-times are held as a single count of seconds, the Julian day times 86400 plus the seconds of
 * the day. The constructors, toDateTime and ParseStoredDateTime all encode or decode that same
 * figure. Text output uses PlainNumber for numbers and fixed date patterns, and toVariant reuses
 * plainText for date-times.
 */
#include "platform/report/Value.h"

#include <cmath>

#include <QLocale>

namespace platform::report {

namespace {
constexpr qint64 kSecondsPerDay = 86400;

// Reads count ASCII digits starting at from; on any other character it clears ok and returns 0. It
// never sets ok back to true, so several calls can share one flag that is checked once. Example:
// "07" gives 7.
int Digits(const QString& text, int from, int count, bool& ok)
{
    int result = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < '0' || c > '9') {
            ok = false;
            return 0;
        }
        result = result * 10 + (c.unicode() - '0');
    }
    return result;
}
} // namespace

Value Value::boolean(bool b)
{
    Value v;
    v.kind = Kind::Bool;
    v.number = b ? 1 : 0;
    return v;
}

Value Value::fromNumber(double n)
{
    Value v;
    v.kind = Kind::Number;
    v.number = n;
    return v;
}

Value Value::fromString(const QString& s)
{
    Value v;
    v.kind = Kind::String;
    v.text = s;
    return v;
}

Value Value::fromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return Value();
    Value v;
    v.kind = Kind::DateTime;
    // Milliseconds are dropped by integer division. Example: 13:30:15.750 adds 48615 seconds.
    v.stamp = dateTime.date().toJulianDay() * kSecondsPerDay + dateTime.time().msecsSinceStartOfDay() / 1000;
    return v;
}

Value Value::fromDate(const QDate& date)
{
    return fromDateTime(QDateTime(date, QTime(0, 0)));
}

Value Value::fromVariant(const QVariant& variant)
{
    // Null and invalid variants both become Null.
    if (variant.isNull() || !variant.isValid())
        return Value();
    switch (variant.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    // Booleans from the database become Numbers 0 or 1, not Bool; a Bool comes only from
    // boolean().
    case QMetaType::Bool: return fromNumber(variant.toDouble());
    case QMetaType::QDate: return fromDate(variant.toDate());
    case QMetaType::QDateTime: return fromDateTime(variant.toDateTime());
    default: return fromString(variant.toString());
    }
}

QDateTime Value::toDateTime() const
{
    if (kind != Kind::DateTime)
        return QDateTime();
    // Splits the stamp back into day and seconds of the day; any other kind gives an invalid
    // QDateTime.
    const qint64 day = stamp / kSecondsPerDay;
    const int seconds = static_cast<int>(stamp % kSecondsPerDay);
    return QDateTime(QDate::fromJulianDay(day), QTime(0, 0).addSecs(seconds));
}

QString PlainNumber(double n)
{
    // Example: 12.0 prints "12", while 0.1 + 0.2 takes the 15-digit path and prints "0.3". NaN,
    // infinities and magnitudes of 1e15 or more also take that path.
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15)
        return QString::number(static_cast<qint64>(n));
    return QLocale::c().toString(n, 'g', 15);
}

QString Value::plainText() const
{
    switch (kind) {
    case Kind::Null: return QString();
    case Kind::Bool: return number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Number: return PlainNumber(number);
    case Kind::String: return text;
    case Kind::DateTime: {
        const QDateTime dt = toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    }
    return QString();
}

QVariant Value::toVariant() const
{
    switch (kind) {
    case Kind::Null: return QVariant();
    // Booleans bind as integers 0 or 1, whole numbers under 1e15 as qlonglong, and date-times as
    // their plain text.
    case Kind::Bool: return QVariant(static_cast<qlonglong>(number));
    case Kind::Number:
        if (number == std::floor(number) && std::fabs(number) < 1e15)
            return QVariant(static_cast<qlonglong>(number));
        return QVariant(number);
    case Kind::String: return QVariant(text);
    case Kind::DateTime: return QVariant(plainText());
    }
    return QVariant();
}

bool ParseStoredDateTime(const QString& text, qint64& stamp)
{
    // "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss"; parsed by hand because it runs
    // once per row and comparison.
    if (text.size() != 10 && text.size() != 19)
        return false;
    // Positions 4 and 7 must hold the dashes. Digits then reads the year, month and day, and QDate
    // rejects a month of 13 or a day past the end of the month.
    if (text[4] != '-' || text[7] != '-')
        return false;
    bool ok = true;
    const int year = Digits(text, 0, 4, ok);
    const int month = Digits(text, 5, 2, ok);
    const int day = Digits(text, 8, 2, ok);
    if (!ok)
        return false;
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    int seconds = 0;
    if (text.size() == 19) {
        // A 'T' is accepted in place of the blank. Each field is range-checked here, since Digits
        // accepts any two digits.
        if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':')
            return false;
        const int h = Digits(text, 11, 2, ok);
        const int m = Digits(text, 14, 2, ok);
        const int s = Digits(text, 17, 2, ok);
        if (!ok || h > 23 || m > 59 || s > 59)
            return false;
        seconds = h * 3600 + m * 60 + s;
    }
    // stamp is written only on success, so the caller's variable is unchanged when false is
    // returned.
    stamp = date.toJulianDay() * kSecondsPerDay + seconds;
    return true;
}

} // namespace platform::report
