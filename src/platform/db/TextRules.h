#pragma once

#include <string_view>

#include <QSqlDatabase>

// How the company database compares texts without regard to case: every
// letter, not only A to Z ("JÜRGEN" is "Jürgen", "CAFÉ" is "Café"). One rule,
// registered on every connection, serves logins, duplicate tests, sorting and
// searches alike:
// - the collation NOCASE (the columns' own collation and every "collate
//   nocase") compares the texts' letters case-folded;
// - like(pattern, text[, escape]), the function behind LIKE, matches "%" (any
//   run) and "_" (one character) the same way.
namespace platform::db {

// Registers the collation and the like function on an open connection;
// throws DbError when the connection is not an SQLite one.
void RegisterTextRules(const QSqlDatabase& db);

// The two rules on UTF-8 texts, as the database applies them.
int CompareFolded(std::string_view left, std::string_view right);
bool LikeFolded(std::string_view pattern, std::string_view text, char32_t escape = 0);

} // namespace platform::db
