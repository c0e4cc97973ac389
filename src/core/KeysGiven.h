#pragma once

#include <QSqlDatabase>

// The highest key ever given in each table whose keys NextId draws (table
// keys_given, kept by triggers on every insert), so that no key is given twice
// in a company file: not after the newest row is deleted, and not after a
// restore of an earlier backup. A screen that still holds the key of a row
// that went then finds it gone and writes nothing over another row.
namespace core {

// The first schema version whose files keep the table.
inline constexpr int kKeysGivenSince = 4;

// The upgrade of a file made before the table: makes it and its triggers with
// the schema's own statements and records each table's highest key present,
// in one transaction (a savepoint of the upgrade's). Does nothing on a file
// that has the table.
void AddKeysGiven(const QSqlDatabase& db);

// Raises each recorded figure to its table's highest key present: after a
// bulk load made without the triggers.
void RecordKeysPresent(const QSqlDatabase& db);

// How far above the figures it could read a restore sets a table's keys when
// the live file's record of the keys it gave cannot be read (a damaged file):
// more keys than any company gives one table between a backup and a restore,
// and still far inside the keys' 32-bit range.
inline constexpr qint64 kKeysUnreadMargin = 10'000'000;

// The restore's part, run just before the checked and upgraded work file
// (restored) is copied over the live company file, while the caller holds the
// live file's write lock to the end of the copy (so no save comes between):
// records in restored, for each table, the larger of the live file's highest
// key given and its own (each the larger of the recorded figure and the
// column's maximum), so that no key given in the live file is given again
// after the restore. A damaged live file is read as far as it reads: where
// the figure it recorded for a table cannot be read as this program's (live
// is not open, the file being unreadable; it is empty, another program's
// database, or a company file of a version that keeps the figures but has
// none; its record does not read whole, or lacks the table), the table's
// keys go kKeysUnreadMargin above the larger of restored's figure and the
// live table's highest key, if that reads. A company file from before the
// figures were kept gives its tables' highest keys.
void KeepKeysGiven(const QSqlDatabase& restored, const QSqlDatabase& live);

} // namespace core
