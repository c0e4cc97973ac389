#pragma once

#include <QSqlDatabase>

// The highest key ever given in each table whose keys NextId draws (table
// keys_given, kept by triggers on every insert), so that no key is given twice
// in a company file: not after the newest row is deleted, and not after a
// restore of an earlier backup. A screen that still holds the key of a row
// that went then finds it gone and writes nothing over another row.
namespace core {

// The upgrade of a file made before the table: makes it and its triggers with
// the schema's own statements and records each table's highest key present,
// in one transaction. Does nothing on a file that has the table.
void AddKeysGiven(const QSqlDatabase& db);

// Raises each recorded figure to its table's highest key present: after a
// bulk load made without the triggers.
void RecordKeysPresent(const QSqlDatabase& db);

// The restore's part, run just before the checked and upgraded work file
// (restored) is copied over the live company file: records in restored, for
// each table, the larger of the live file's highest key given and its own
// (each the larger of the recorded figure and the column's maximum), so that
// no key given in the live file is given again after the restore. The live
// file's figures are read under its write lock, after a save under way has
// ended (within the connection's busy timeout), so that only the moment
// between this call and the copy's own lock is left for another save to slip
// in.
void KeepKeysGiven(const QSqlDatabase& restored, const QSqlDatabase& live);

} // namespace core
