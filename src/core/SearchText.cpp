/*
 * Turns typed text into text that matches only itself: an escaped LIKE pattern, quote-doubled
 * formula text, and a date with C-locale month names.
 */
#include "core/SearchText.h"

#include <QDate>
#include <QLocale>

namespace core {

QString LikeContains(const QString& text)
{
    QString escaped = text;
    // The backslash is doubled first, so the escapes added next for % and _ are not escaped a
    // second time.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString FormulaText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return quoted;
}

QString FormulaDate(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

} // namespace core
