#pragma once

#include <QString>

// Typed search text on its way into a bound LIKE parameter or a report
// selection formula, where it must match only itself.
namespace core {

// "%" + the text with "\", "%" and "_" escaped by "\" + "%": the pattern of
// `like :p escape '\'` that finds the text anywhere.
QString LikeContains(const QString& text);

// The text for the inside of a quoted formula text: every quote doubled.
QString FormulaText(const QString& text);

} // namespace core
