#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace testsupport {

// Success when `shown` is `whole` cut once after its beginning: its
// beginning, "…", and its end, with at least `leastEnd` characters of the end
// kept (0: a column too narrow for any of it keeps the beginning alone).
::testing::AssertionResult IsCutInTheMiddle(const QString& shown, const QString& whole, int leastEnd = 1);

// Success when `texts` (as a print or a list shows them) show both names,
// each whole or cut in its middle keeping at least `leastEnd` characters of
// its end, and every text cut after their beginning shows one of them alone.
::testing::AssertionResult ShowsBothApart(const QStringList& texts, const QString& first, const QString& second,
                                          int leastEnd = 3);

} // namespace testsupport
