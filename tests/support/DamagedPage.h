#pragma once

#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// Writes bytes over the last page of a table's rows in the company file open
// on the shared connection (its root's last child, or the root when the rows
// fit one page), as a torn write would leave it. The change counter moves on,
// as any writer moves it, so that the open connection reads the file afresh.
::testing::AssertionResult DamageLastPageOf(const QString& table);

} // namespace testsupport
