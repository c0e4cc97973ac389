#pragma once

#include <QString>

// Document numbers of customer files and sales documents: a prefix, a
// counter and a suffix, drawn from the formats of the `numbering` table.
namespace admin {

// The numbering choice of settings 11 to 14: below 0 numbers are typed by
// hand, 0 numbers automatically, above 0 names a `numbering_id`.
inline constexpr double kNumberingByHand = -1;
inline constexpr double kNumberingAutomatic = 0;

// Prefix, counter and suffix joined: prefix and suffix without surrounding
// blanks, the counter zero-padded to size digits (size rounded; a longer
// counter keeps all its digits) or plain decimal when size is 0 or less.
// FormatDocumentNumber("INV-", 42, 4, "/A") gives "INV-0042/A".
QString FormatDocumentNumber(const QString& prefix, double number, double size, const QString& suffix);

// The next number of a table column for a numbering choice: the empty text
// for numbers typed by hand (nothing is read); otherwise one more than the
// greatest counter stored in the column between the format's prefix and
// suffix (letter case ignored), or the format's start when no value matches.
// Automatic numbering, and a format whose row is gone, number without prefix
// and suffix in six digits from 1. table and column are fixed names from the
// program's code. Runs on the shared connection, so a save that draws its
// number inside its own transaction sees its own rows.
//
// Throws platform::db::DbError; use it inside a save, so that a failure
// rolls the save back rather than storing an empty number.
QString DrawDocumentNumber(const QString& table, const QString& column, double numberingId);

} // namespace admin
