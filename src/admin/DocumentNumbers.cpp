#include "admin/DocumentNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"

namespace admin {

using platform::db::DbError;
using platform::db::Statement;

namespace {

// No stored format can ask for more digits than a counter can hold; a
// damaged size must not make a giant text.
constexpr int kMaxPadding = 32;

QString WholeText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', 0);
}

QString PlainText(double value)
{
    if (value == std::trunc(value))
        return WholeText(value);
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        text = QString::number(value, 'f', 15);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// A format as the generator uses it; the defaults number without prefix and
// suffix in six digits from 1 (automatic numbering, or a format that is gone).
struct NumberFormat {
    QString prefix;
    double start = 1;
    double size = 6;
    QString suffix;
};

double StoredNumber(const QVariant& value, double fallback)
{
    if (value.isNull())
        return fallback;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw DbError(QStringLiteral("Type mismatch"));
    return number;
}

QVariant IdValue(double id)
{
    if (id == std::trunc(id) && std::fabs(id) < 1e15)
        return QVariant(qint64(id));
    return QVariant(id);
}

NumberFormat ReadFormat(double numberingId)
{
    NumberFormat format;
    if (numberingId <= 0)
        return format;
    Statement statement(core::DbConnection(),
                        QStringLiteral("select numbering_prefix,numbering_start,numbering_size,numbering_suffix "
                                       "from numbering where numbering_id=:id"));
    statement.bind(QStringLiteral(":id"), IdValue(numberingId)).exec();
    if (!statement.next())
        return format;
    format.prefix = statement.value(QStringLiteral("numbering_prefix")).toString().trimmed();
    format.start = StoredNumber(statement.value(QStringLiteral("numbering_start")), format.start);
    format.size = StoredNumber(statement.value(QStringLiteral("numbering_size")), format.size);
    format.suffix = statement.value(QStringLiteral("numbering_suffix")).toString().trimmed();
    return format;
}

// The counter a stored number carries between prefix and suffix: the whole
// number its middle part starts with, 0 when it starts with no digit. A
// sign, blank or anything else belongs to the text around the counter (a
// prefix "INV" also matches "INV-0012", which carries no counter of it).
struct Counter {
    double value = 0;
    bool wholeMiddle = false; // the middle is digits only
};

Counter StoredCounter(const QString& stored, const NumberFormat& format)
{
    const qsizetype length = stored.size() - format.prefix.size() - format.suffix.size();
    const QStringView middle = QStringView(stored).mid(format.prefix.size(), std::max<qsizetype>(length, 0));
    Counter counter;
    qsizetype digits = 0;
    while (digits < middle.size() && middle[digits] >= QLatin1Char('0') && middle[digits] <= QLatin1Char('9')) {
        counter.value = counter.value * 10 + (middle[digits].unicode() - '0');
        ++digits;
    }
    counter.wholeMiddle = digits > 0 && digits == middle.size();
    return counter;
}

bool Matches(const QString& stored, const NumberFormat& format)
{
    return stored.size() >= format.prefix.size() + format.suffix.size() &&
           stored.startsWith(format.prefix, Qt::CaseInsensitive) && stored.endsWith(format.suffix, Qt::CaseInsensitive);
}

// The first text after every text that starts with prefix, letter case
// ignored; empty when no such bound is easily told (letters beyond A to Z).
QString AfterPrefix(const QString& prefix)
{
    if (prefix.isEmpty())
        return QString();
    QString bound = prefix.toLower();
    for (const QChar c : bound)
        if (c.unicode() >= 0x7f)
            return QString();
    bound.back() = QChar(bound.back().unicode() + 1);
    return bound;
}

} // namespace

QString FormatDocumentNumber(const QString& prefix, double number, double size, const QString& suffix)
{
    QString counter;
    if (size > 0) {
        const int width = int(std::min<double>(platform::db::RoundHalfAway(size, 0), kMaxPadding));
        const double whole = platform::db::RoundHalfAway(number, 0);
        counter = WholeText(std::fabs(whole)).rightJustified(width, QLatin1Char('0'));
        if (whole < 0)
            counter.prepend(QLatin1Char('-'));
    } else {
        counter = PlainText(number);
    }
    return prefix.trimmed() + counter + suffix.trimmed();
}

QString DrawDocumentNumber(const QString& table, const QString& column, double numberingId)
{
    if (numberingId < 0)
        return QString();
    const NumberFormat format = ReadFormat(numberingId);
    // The greatest counter by number, not the greatest text: INV-10000 comes
    // after INV-9999, and a number typed by hand cannot stall the counter.
    //
    // The stored numbers are walked by an index on their length and text,
    // longest first and each length from its greatest text down. A length
    // is left at its first number whose middle is all digits: every number
    // of that length below it carries a counter no greater. And when the
    // greatest counter found cannot be reached by a shorter number, the walk
    // ends: a company's numbers are drawn from a handful of rows.
    const qsizetype around = format.prefix.size() + format.suffix.size();
    const QString after = AfterPrefix(format.prefix);
    const QString lengths = QStringLiteral("select length(%1) from %2 where length(%1)<:below order by length(%1) "
                                           "desc limit 1")
                                .arg(column, table);
    QString numbers = QStringLiteral("select %1 from %2 where length(%1)=:length").arg(column, table);
    if (!format.prefix.isEmpty())
        numbers += QStringLiteral(" and %1>=:prefix").arg(column);
    if (!after.isEmpty())
        numbers += QStringLiteral(" and %1<:after").arg(column);
    numbers += QStringLiteral(" order by %1 desc").arg(column);

    bool found = false;
    double greatest = 0;
    qint64 below = std::numeric_limits<qint64>::max();
    for (;;) {
        Statement longest(core::DbConnection(), lengths);
        longest.bind(QStringLiteral(":below"), below).exec();
        if (!longest.next())
            break;
        const qint64 length = longest.value(0).toLongLong();
        below = length;
        const qint64 middle = length - around;
        if (middle < 0)
            break;
        if (found && (middle == 0 || greatest >= std::pow(10.0, double(middle)) - 1))
            break;
        Statement rows(core::DbConnection(), numbers);
        rows.bind(QStringLiteral(":length"), length);
        if (!format.prefix.isEmpty())
            rows.bind(QStringLiteral(":prefix"), format.prefix);
        if (!after.isEmpty())
            rows.bind(QStringLiteral(":after"), after);
        rows.exec();
        while (rows.next()) {
            const QString stored = rows.value(0).toString();
            if (!Matches(stored, format))
                continue;
            const Counter counter = StoredCounter(stored, format);
            greatest = found ? std::max(greatest, counter.value) : counter.value;
            found = true;
            if (counter.wholeMiddle)
                break;
        }
    }
    // Numbers are compared trimmed and without regard to case when a save
    // tests them, and files from before numbers were trimmed may hold
    // " 000005" or "INV-0005/A ", which the walk above reads as no counter.
    // The draw passes over such a number, looked up through the column's
    // trimmed index, rather than give one that every save would refuse.
    const QString taken =
        QStringLiteral("select 1 from %2 where trim(%1)=:number collate nocase limit 1").arg(column, table);
    double next = found ? greatest + 1 : format.start;
    for (;;) {
        const QString number = FormatDocumentNumber(format.prefix, next, format.size, format.suffix);
        if (!platform::db::Scalar(core::DbConnection(), taken, {{QStringLiteral(":number"), number}}).isValid())
            return number;
        if (next + 1 == next)
            throw DbError(QStringLiteral("No free document number follows %1.").arg(number));
        next += 1;
    }
}

} // namespace admin
