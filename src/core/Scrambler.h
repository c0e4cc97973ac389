#pragma once

#include <optional>

#include <QString>

// The reversible scrambling of the stored rights strings: every scrambled
// text carries its own key, so it reads back without any secret. It keeps the
// values from being read at a glance; it is not encryption.
namespace core {

// The scrambled form of a text of character codes 0..255. On a failure the
// usual error box is shown and the result is empty.
QString ScrambleText(const QString& text);
// The plain text of a scrambled text; empty for an empty or blank text. On a
// text that is not a scrambled text the error box is shown and the result is empty.
QString UnscrambleText(const QString& text);

// The same without the error box: nothing when the text cannot be handled.
std::optional<QString> TryScrambleText(const QString& text, int key);
std::optional<QString> TryUnscrambleText(const QString& text);

// The key the clock gives now (0..99).
int ScrambleKeyFromClock();

} // namespace core
