#include "admin/DocumentNumbers.h"

#include <algorithm>
#include <cmath>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/ui/TrapErrors.h"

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

QString LikeLiteral(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// The counter a stored number carries between prefix and suffix: its leading
// whole number, 0 when it has none. A sign belongs to the text around the
// counter (a prefix "INV" also matches "INV-0012"), never to the counter.
double StoredCounter(const QString& stored, const NumberFormat& format)
{
    const qsizetype length = stored.size() - format.prefix.size() - format.suffix.size();
    const double counter = core::LeadingNumber(stored.mid(format.prefix.size(), std::max<qsizetype>(length, 0)));
    return counter > 0 ? std::floor(counter) : 0;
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
    Statement statement(core::DbConnection(), QStringLiteral("select ") + column + QStringLiteral(" as stored from ") +
                                                  table + QStringLiteral(" where ") + column +
                                                  QStringLiteral(" like :pattern escape '\\'"));
    statement
        .bind(QStringLiteral(":pattern"), LikeLiteral(format.prefix) + QLatin1Char('%') + LikeLiteral(format.suffix))
        .exec();
    bool found = false;
    double greatest = 0;
    while (statement.next()) {
        const double counter = StoredCounter(statement.value(0).toString(), format);
        greatest = found ? std::max(greatest, counter) : counter;
        found = true;
    }
    return FormatDocumentNumber(format.prefix, found ? greatest + 1 : format.start, format.size, format.suffix);
}

QString NextDocumentNumber(const QString& table, const QString& column, double numberingId)
{
    QString number;
    platform::ui::TrapErrors([&] { number = DrawDocumentNumber(table, column, numberingId); });
    return number;
}

} // namespace admin
