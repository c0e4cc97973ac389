#pragma once

#include <gtest/gtest.h>

#include <QString>

namespace testsupport {

// Success when `shown` is `whole` cut once after its beginning: its
// beginning, "…", and its end, with at least `leastEnd` characters of the end
// kept (0: a column too narrow for any of it keeps the beginning alone).
::testing::AssertionResult IsCutInTheMiddle(const QString& shown, const QString& whole, int leastEnd = 1);

} // namespace testsupport
