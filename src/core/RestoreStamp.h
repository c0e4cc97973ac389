#pragma once

#include <QSqlDatabase>
#include <QString>

#include "platform/db/Db.h"
#include "platform/ui/LoginEnd.h"

// The restore stamp (table restore_stamp): a figure that every restore of the
// company file writes anew, whichever copy of the program restores it. A
// copy's login reads it, and every write of the copy tests it inside its write
// transaction: once the file was restored, nothing the copy read before (a
// record, a pick, the login's own employee and rights, the working day) is
// written over an earlier backup of the company or over another company's
// backup, whose records may stand under the same keys. Reads and questions
// test it too, so that nothing read before is shown as the restored file's
// and the user hears of the restore first; the first refusal is told once
// and the copy returns to its login.
namespace core {

inline const QString kFileRestored =
    QStringLiteral("The company file was restored from a backup after you logged in. Nothing was changed: "
                   "log in again.");

// A read, write or question of a copy whose login came before the company
// file was restored; it ends the login.
class FileRestored : public platform::db::DbError, public platform::ui::EndsLogin {
public:
    FileRestored() : DbError(kFileRestored) {}
};

// A read, write or question of a copy whose login came before the company
// file was marked by a restore written in place that has not ended (this
// copy's own, cut short, say): what the login read is as gone as after a
// restore, and the mark's refusal, naming the file, is the one message.
class FileBeingRestored : public platform::db::RestoreUnfinished, public platform::ui::EndsLogin {
public:
    explicit FileBeingRestored(const platform::db::RestoreUnfinished& refused) : RestoreUnfinished(refused) {}
};

// The file's stamp: one row read.
qint64 ReadRestoreStamp(const QSqlDatabase& db);

// The restore's part, run on the checked and upgraded work file just before
// it is copied over the live company file: gives it a new random stamp, so
// that the live file carries one it never carried before.
void StampRestoredFile(const QSqlDatabase& restored);

// The upgrade of a file made before the stamp: adds its table with the
// schema's own statements. Does nothing on a file that has it.
void AddRestoreStamp(const QSqlDatabase& db);

// The login's part: keeps stamp, read before the login read anything else,
// and from then on tests every write, read and question on the shared
// connection against the file's stamp (FileRestored when they differ).
void HoldLoginStamp(qint64 stamp);
// The end of a login (log off, exit, company switch, a new login): no write,
// read or question is tested until the next login holds its stamp.
void ReleaseLoginStamp();
// FileRestored when the company file was restored since the login,
// FileBeingRestored while it bears the mark of a restore that has not ended;
// nothing while no login holds a stamp.
void RequireLoginCurrent();
// The opening of a window that works on the company file: a file restored
// since the login, or marked by a restore that has not ended, is told in place
// of the window. A file that cannot be read for another cause (busy, damaged)
// is left to the window's own reads, which tell it.
void RequireLoginCurrentToOpen();

} // namespace core
