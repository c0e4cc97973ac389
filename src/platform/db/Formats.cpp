#include "platform/db/Formats.h"

#include <cmath>

namespace platform::db {

namespace {
const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kTime = QStringLiteral("HH:mm:ss");
const QString kSlot = QStringLiteral("HH:mm");
} // namespace

QString DateText(const QDate& date) { return date.isValid() ? date.toString(kDate) : QString(); }

QString DateTimeText(const QDateTime& dateTime)
{
    return dateTime.isValid() ? dateTime.toString(kDateTime) : QString();
}

QString TimeText(const QTime& time) { return time.isValid() ? time.toString(kTime) : QString(); }

QString SlotText(const QTime& time) { return time.isValid() ? time.toString(kSlot) : QString(); }

QVariant DateValue(const QDate& date) { return date.isValid() ? QVariant(DateText(date)) : QVariant(); }

QVariant DateTimeValue(const QDateTime& dateTime)
{
    return dateTime.isValid() ? QVariant(DateTimeText(dateTime)) : QVariant();
}

QVariant TimeValue(const QTime& time) { return time.isValid() ? QVariant(TimeText(time)) : QVariant(); }

QDate ParseDate(const QVariant& stored)
{
    if (stored.isNull())
        return QDate();
    const QString text = stored.toString().trimmed();
    return QDate::fromString(text.left(10), kDate);
}

QDateTime ParseDateTime(const QVariant& stored)
{
    if (stored.isNull())
        return QDateTime();
    const QString text = stored.toString().trimmed();
    if (text.size() == 10) {
        const QDate date = QDate::fromString(text, kDate);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    QDateTime dateTime = QDateTime::fromString(text.left(19), kDateTime);
    if (!dateTime.isValid())
        dateTime = QDateTime::fromString(text.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    return dateTime;
}

QTime ParseTime(const QVariant& stored)
{
    if (stored.isNull())
        return QTime();
    QString text = stored.toString().trimmed();
    // A date-time text: take its time.
    if (text.size() >= 19 && text[10] == ' ')
        text = text.mid(11, 8);
    QTime time = QTime::fromString(text, kTime);
    if (!time.isValid())
        time = QTime::fromString(text, kSlot);
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("H:mm"));
    return time;
}

double RoundHalfAway(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The small nudge keeps values such as 2.675 (stored as 2.67499...) rounding up.
    const double scaled = value * scale;
    const double nudged = scaled + (scaled >= 0 ? 1e-9 : -1e-9) * std::max(1.0, std::fabs(scaled));
    return std::round(nudged) / scale;
}

QString FormatNumber(double value, NumberPattern pattern)
{
    const int decimals = pattern == NumberPattern::Money ? 2 : 0;
    const double rounded = RoundHalfAway(value, decimals);
    const bool negative = rounded < 0;
    const double magnitude = std::fabs(rounded);
    const long long whole = static_cast<long long>(std::floor(magnitude + 1e-9));
    QString digits = whole == 0 && pattern == NumberPattern::Whole ? QString() : QString::number(whole);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    if (decimals > 0) {
        const long long cents = std::llround((magnitude - static_cast<double>(whole)) * 100.0);
        grouped += '.' + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    }
    if (grouped.isEmpty())
        return grouped;
    return negative ? '-' + grouped : grouped;
}

} // namespace platform::db
