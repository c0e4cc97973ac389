#pragma once

#include <QSqlDatabase>

// The restore stamp (table restore_stamp): a figure that every restore of the
// company file writes anew, whichever copy of the program restores it. The
// login's guard (LoginGuard.h) holds it at the login and tests it after.
namespace core {

// The file's stamp: one row read.
qint64 ReadRestoreStamp(const QSqlDatabase& db);

// The restore's part, run on the checked and upgraded work file just before
// it is copied over the live company file: gives it a new random stamp, so
// that the live file carries one it never carried before.
void StampRestoredFile(const QSqlDatabase& restored);

// The upgrade of a file made before the stamp: adds its table with the
// schema's own statements. Does nothing on a file that has it.
void AddRestoreStamp(const QSqlDatabase& db);

} // namespace core
