#include "support/CutText.h"

namespace testsupport {

::testing::AssertionResult IsCutInTheMiddle(const QString& shown, const QString& whole, int leastEnd)
{
    const QChar ellipsis(0x2026);
    const qsizetype cut = shown.indexOf(ellipsis);
    if (cut <= 0 || shown.count(ellipsis) != 1)
        return ::testing::AssertionFailure() << "\"" << shown.toStdString() << "\" is not cut once after its beginning";
    const QString beginning = shown.left(cut);
    const QString end = shown.mid(cut + 1);
    if (!whole.startsWith(beginning) || !whole.endsWith(end) || end.size() < leastEnd)
        return ::testing::AssertionFailure()
               << "\"" << shown.toStdString() << "\" is not the beginning and the end of \"" << whole.toStdString()
               << "\"";
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
