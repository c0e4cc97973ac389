/*
 * Checks texts that a narrow column shortened with one ellipsis. IsCutInTheMiddle compares the
 * parts before and after the ellipsis with the whole text. ShowsBothApart uses it to find the
 * texts that stand for each of two names, then requires every cut that begins like one of the
 * names to stand for exactly one of them.
 */
#include "support/CutText.h"

#include <utility>

namespace testsupport {

::testing::AssertionResult IsCutInTheMiddle(const QString& shown, const QString& whole, int leastEnd)
{
    const QChar ellipsis(0x2026);
    const qsizetype cut = shown.indexOf(ellipsis);
    // cut is -1 when there is no ellipsis and 0 when the text starts with one; both fail, and so
    // does a text with more than one ellipsis.
    if (cut <= 0 || shown.count(ellipsis) != 1)
        return ::testing::AssertionFailure() << "\"" << shown.toStdString() << "\" is not cut once after its beginning";
    const QString beginning = shown.left(cut);
    const QString end = shown.mid(cut + 1);
    // For the whole text "Abcdefgh", "Abc…gh" splits into "Abc" and "gh": it passes with leastEnd
    // 1 and fails with leastEnd 3, since its end keeps only 2 characters.
    if (!whole.startsWith(beginning) || !whole.endsWith(end) || end.size() < leastEnd)
        return ::testing::AssertionFailure()
               << "\"" << shown.toStdString() << "\" is not the beginning and the end of \"" << whole.toStdString()
               << "\"";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsBothApart(const QStringList& texts, const QString& first, const QString& second,
                                          int leastEnd)
{
    const auto showing = [&](const QString& name) {
        QStringList shown;
        for (const QString& text : texts)
            if (text == name || IsCutInTheMiddle(text, name, leastEnd))
                shown << text;
        return shown;
    };
    const QStringList firstShown = showing(first);
    const QStringList secondShown = showing(second);
    for (const auto& [name, shown] : {std::pair(first, firstShown), std::pair(second, secondShown)})
        if (shown.isEmpty())
            return ::testing::AssertionFailure()
                   << "\"" << name.toStdString() << "\" is not shown in " << texts.join('|').toStdString();
    // Every cut that keeps the names' beginning tells which of the two it is.
    const QChar ellipsis(0x2026);
    for (const QString& text : texts) {
        // section gives the text before the first ellipsis; texts without one, or whose beginning
        // starts neither name, are skipped.
        const QString beginning = text.section(ellipsis, 0, 0);
        if (!text.contains(ellipsis) || beginning.isEmpty() ||
            !(first.startsWith(beginning) || second.startsWith(beginning)))
            continue;
        // Fails when a text stands for both names or for neither of them.
        if (firstShown.contains(text) == secondShown.contains(text))
            return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" does not tell \""
                                                 << first.toStdString() << "\" from \"" << second.toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
