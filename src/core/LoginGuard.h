#pragma once

#include <QString>

#include "platform/db/Db.h"
#include "platform/ui/LoginEnd.h"

// The login's guard. A copy's login holds the company file's restore stamp
// (RestoreStamp.h), and every write of the copy tests it inside its write
// transaction: once the file was restored, nothing the copy read before (a
// record, a pick, the login's own employee and rights, the working day) is
// written over an earlier backup of the company or over another company's
// backup, whose records may stand under the same keys. Reads, questions and
// the opening of every window test it too, so that nothing read before is
// shown as the restored file's and the user hears of the restore first; a file
// marked by a restore in place that has not ended is refused alike. The first
// refusal is told once and the copy returns to its login. The restore alone
// passes the guard (platform::db::UntestedStatements around its copy), since
// it writes the file whatever was restored or marked since the login.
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
