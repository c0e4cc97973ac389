/*
 * Turns a report value into printed text for a named format. FormatValue handles null and the
 * plain format first, then three groups: number formats read through AsNumber, time-of-day
 * formats, and date formats read through AsDateTime. A value that cannot be read the way its
 * format needs is printed as its plain text instead of failing. The one error raised here is for
 * the words format when no routine is installed. All printing uses the C locale, so digits and
 * month names do not follow the system's settings.
 */
#include "platform/report/ValueFormats.h"

#include <cmath>

#include <QLocale>

#include "platform/db/Formats.h"
#include "platform/report/ReportError.h"

namespace platform::report {

namespace {

// A function-local static, built on first use, so an install at start-up finds it ready whatever
// the order of static initialisation.
AmountInWordsFormatter& WordsFormatter()
{
    static AmountInWordsFormatter formatter;
    return formatter;
}

// A date value, or a stored date text read as one.
QDateTime AsDateTime(const Value& value)
{
    if (value.kind == Value::Kind::DateTime)
        return value.toDateTime();
    if (value.kind == Value::Kind::String) {
        qint64 stamp = 0;
        // The parsed stamp is wrapped in a DateTime value so that it converts exactly as a stored
        // DateTime value would.
        if (ParseStoredDateTime(value.text, stamp)) {
            Value date;
            date.kind = Value::Kind::DateTime;
            date.stamp = stamp;
            return date.toDateTime();
        }
    }
    // An invalid QDateTime tells callers the value is no date; they then print its plain text.
    return QDateTime();
}

// A number value, or a text that holds one.
bool AsNumber(const Value& value, double& number)
{
    // A Bool is read from its number field, as a Number is.
    if (value.kind == Value::Kind::Number || value.kind == Value::Kind::Bool) {
        number = value.number;
        return true;
    }
    if (value.kind == Value::Kind::String) {
        bool ok = false;
        // Surrounding spaces are allowed, so "12.5 " reads as 12.5, while "abc" fails and the
        // caller falls back to plain text.
        number = value.text.trimmed().toDouble(&ok);
        return ok;
    }
    return false;
}

} // namespace

bool IsKnownFormat(const QString& format)
{
    // The empty name counts as known: it is the plain format.
    static const QStringList formats = {"",         "money", "whole", "number", "total", "date", "dmy",
                                        "datetime", "time",  "hm",    "hms",    "words", "month"};
    return formats.contains(format);
}

void SetAmountInWordsFormatter(AmountInWordsFormatter formatter)
{
    WordsFormatter() = std::move(formatter);
}

QString SecondsAsHms(double seconds)
{
    // Negatives print as zero and fractions are dropped: 3725.9 becomes 3725, 62 minutes, so
    // "01:02:05"; 90000 gives "25:00:00".
    const qint64 whole = static_cast<qint64>(std::floor(std::max(0.0, seconds)));
    const qint64 minutes = whole / 60;
    return QStringLiteral("%1:%2:%3")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString FormatValue(const Value& value, const QString& format, int decimals)
{
    if (value.isNull())
        return QString();
    if (format.isEmpty())
        return value.plainText();
    const QLocale c = QLocale::c();
    double number = 0;
    if (format == QLatin1String("money") || format == QLatin1String("whole") || format == QLatin1String("number") ||
        format == QLatin1String("total") || format == QLatin1String("hms") || format == QLatin1String("words") ||
        format == QLatin1String("month")) {
        // A value that is not numeric is printed as it stands rather than as zero.
        if (!AsNumber(value, number))
            return value.plainText();
        if (format == QLatin1String("money"))
            return db::FormatMoney(number);
        if (format == QLatin1String("whole"))
            return db::FormatWhole(number);
        if (format == QLatin1String("total"))
            return db::FormatTotal(number);
        // With decimals set, the value is rounded by db::RoundHalfAway first and then printed with
        // exactly that many digits.
        if (format == QLatin1String("number"))
            return decimals < 0 ? PlainNumber(number) : c.toString(db::RoundHalfAway(number, decimals), 'f', decimals);
        if (format == QLatin1String("hms"))
            return SecondsAsHms(number);
        if (format == QLatin1String("month")) {
            // Truncated toward zero, so 3.9 gives month 3; anything outside 1 to 12 prints
            // nothing.
            const int month = static_cast<int>(number);
            return month >= 1 && month <= 12 ? c.monthName(month, QLocale::ShortFormat) : QString();
        }
        // An empty std::function tests false, which is the state after an empty routine was
        // installed or before any was.
        if (!WordsFormatter())
            throw ReportError(QStringLiteral("The report prints an amount in words, but no words are available."));
        return WordsFormatter()(number);
    }
    if (format == QLatin1String("time") || format == QLatin1String("hm")) {
        // Stored times of day are texts "HH:mm:ss" (planner slots "HH:mm").
        QTime time;
        if (value.kind == Value::Kind::String) {
            // The full form is tried first; "09:30" fails it and is read by the short form as
            // 09:30:00.
            time = QTime::fromString(value.text, QStringLiteral("HH:mm:ss"));
            if (!time.isValid())
                time = QTime::fromString(value.text, QStringLiteral("HH:mm"));
        }
        if (!time.isValid())
            time = AsDateTime(value).time();
        if (!time.isValid())
            return value.plainText();
        return time.toString(format == QLatin1String("hm") ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    }
    // Only date, dmy and datetime remain; any other name also ends at the full date-and-time form
    // below.
    const QDateTime dateTime = AsDateTime(value);
    if (!dateTime.isValid())
        return value.plainText();
    if (format == QLatin1String("date"))
        return c.toString(dateTime.date(), QStringLiteral("MMM dd, yyyy"));
    if (format == QLatin1String("dmy"))
        return c.toString(dateTime.date(), QStringLiteral("dd-MMM-yyyy"));
    return c.toString(dateTime, QStringLiteral("MMM dd, yyyy HH:mm:ss"));
}

} // namespace platform::report
