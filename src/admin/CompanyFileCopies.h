#pragma once

#include <QByteArray>
#include <QString>

#include "platform/db/Db.h"

// The backup's and the restore's work on files: a file's bytes read and
// written whole, the checked snapshot of a company file that a backup codes,
// and the restore of a checked copy into a company file (online, or in place
// under the restore's mark when SQLite refuses the file), with the messages
// that say what the file holds after a restore failed.
namespace admin {

// The sources that the errors of the backup's and the restore's file work carry.
inline const QString kEncodeFileSource = QStringLiteral("clsHuffman.EncodeFile()");
inline const QString kDecodeFileSource = QStringLiteral("clsHuffman.DecodeFile()");

// The restore's refusals of what a backup holds.
inline const QString kNotCompanyDatabase = QStringLiteral("The backup does not hold a company database");
inline const QString kDamagedDatabase =
    QStringLiteral("The database in the backup is damaged: it fails the integrity check");

// The whole file at path, read through SQLite's own file so that no lock of
// this process on it is lost; a failure is a HuffmanError naming path.
QByteArray ReadWholeFile(const QString& path, const QString& source);
// Writes the bytes as the file at path: into a new file beside it first, then
// renamed over it, so that an existing file stays whole until the new one is.
void WriteFileReplacing(const QString& path, const QByteArray& bytes, const QString& source);
// The company database as one consistent snapshot, checked as a restore
// checks it, made in a work file beside the backup (see the definition).
QByteArray SnapshotBytes(const QString& database, const QString& backup, const platform::db::BusyWait& wait);

// Before a restore into the company file live: a file that cannot be written
// (or whose folder cannot) is refused, naming it; the work files under
// workStem and the logs set aside that an interrupted restore left go.
void ReadyForRestore(const QString& live, const QString& workStem);
// Writes the decoded backup into a new work file under workStem and copies it,
// checked, into the company file live (see clsHuffman::DecodeFile).
void RestoreIntoCompanyFile(const QByteArray& decoded, const QString& workStem, const QString& live,
                            const platform::db::BusyWait& wait);

// The restore waited for other users' saves through its whole wait and gave
// up: nothing was changed. Its description names the company file.
class RestoreGaveUp : public platform::db::DbError {
public:
    explicit RestoreGaveUp(const QString& companyFile);
};
// A restore written in place whose last writes failed (a failing disk)
// after the file's true first page was written, so that the file reads as
// restored: the restore stands, told with the fault.
class RestoredDespiteFault : public platform::db::DbError {
public:
    RestoredDespiteFault(const QString& companyFile, const QString& fault);
};
// A restore that failed before it wrote into the company file (fault): the
// file stands as it was. Its description names the file, and says so when an
// earlier restore left the file marked (RestoreStillNotEndedMessage).
platform::db::DbError NothingRestored(const QString& companyFile, const QString& fault);
// The restore window's status after the restore gave up.
inline const QString kRestoreGaveUpStatus = QStringLiteral("Gave up waiting for other users: nothing was changed.");
// The restore's refusal of a company file that cannot be written.
QString RestoreReadOnlyMessage(const QString& companyFile);
// A restore written in place that failed partway (a full disk, say: the
// fault): the file stays refused until a restore ends.
QString RestoreDidNotEndMessage(const QString& companyFile, const QString& fault);
// A restore that failed before it wrote anything (a full disk, say: the fault)
// over a file that an earlier restore left unfinished: the file still cannot
// be opened.
QString RestoreStillNotEndedMessage(const QString& companyFile, const QString& fault);

} // namespace admin
