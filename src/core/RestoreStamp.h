#pragma once

#include <functional>
#include <optional>

#include <QSqlDatabase>
#include <QString>

#include "platform/db/Db.h"

// The restore stamp (table restore_stamp): a figure that every restore of the
// company file writes anew, whichever copy of the program restores it. A
// screen keeps the stamp it read before the record it shows; its Edit or
// Delete finds it changed after a restore and writes nothing, so neither an
// earlier backup of the company nor another company's backup, whose records
// may stand under the same keys, is overwritten by what the screen read
// before. New records still save.
namespace core {

inline const QString kFileRestored =
    QStringLiteral("The company file was restored from a backup after this record was opened. Nothing was "
                   "changed: open the record again.");

// The working day kept since the login (its attendance row, its open work
// period), when the company file was restored since.
inline const QString kDayRestored =
    QStringLiteral("The company file was restored from a backup after you logged in. Nothing was written for your "
                   "working day: log in again.");

// A save of a record read before the company file was restored.
class FileRestored : public platform::db::DbError {
public:
    explicit FileRestored(const QString& message = kFileRestored) : DbError(message) {}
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

// The stamp of the shared connection's file as a screen read it. The screen
// reads it before it reads the record it opens (or the list whose rows it
// takes the record's values from), and runs the record's Edit or Delete
// through write().
class OpenedStamp {
public:
    // refusal: what FileRestored says when the stamp differs.
    explicit OpenedStamp(const QString& refusal = kFileRestored) : refusal_(refusal) {}
    void read();
    bool isRead() const { return stamp_.has_value(); }
    // Runs change; each write transaction that change begins on the shared
    // connection first reads the stamp again and, when it differs from the
    // one read (or none was read), raises FileRestored with nothing written.
    // A screen whose rows were read before the restore passes reopen, which
    // reads them again before the error goes on to be shown.
    void write(const std::function<void()>& change, const std::function<void()>& reopen = {}) const;

private:
    QString refusal_;
    std::optional<qint64> stamp_;
};

} // namespace core
