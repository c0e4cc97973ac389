#pragma once

#include <QString>

class QDate;

// Typed search text on its way into a bound LIKE parameter or a report
// selection formula, where it must match only itself.
namespace core {

// "%" + the text with "\", "%" and "_" escaped by "\" + "%": the pattern of
// `like :p escape '\'` that finds the text anywhere.
QString LikeContains(const QString& text);

// The text for the inside of a quoted formula text: every quote doubled.
QString FormulaText(const QString& text);

// A date as a report formula reads it ("05-Mar-2026"), with English month
// names whatever the desktop's language.
QString FormulaDate(const QDate& date);

} // namespace core
