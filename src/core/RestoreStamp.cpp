/*
 * Reads, renews and adds the restore stamp kept in row 1 of table restore_stamp. StampRestoredFile
 * draws a random nonzero figure that differs from the file's current one and writes it with
 * insert-or-replace. AddRestoreStamp builds the table from the schema part only when the file
 * lacks it.
 */
#include "core/RestoreStamp.h"

#include <QRandomGenerator>

#include "core/CompanyDatabase.h"
#include "platform/db/Db.h"

namespace core {

namespace {
const QString kRestoreStamp = QStringLiteral("restore_stamp");
} // namespace

qint64 ReadRestoreStamp(const QSqlDatabase& db)
{
    return platform::db::Scalar(db, QStringLiteral("select stamp from restore_stamp where stamp_id=1")).toLongLong();
}

void StampRestoredFile(const QSqlDatabase& restored)
{
    // Random, not counted: an older backup could carry any count again.
    qint64 stamp = 0;
    // The shift right by one keeps the drawn qint64 non-negative; a zero or a repeat of the
    // current stamp is drawn again.
    while (stamp == 0 || stamp == ReadRestoreStamp(restored))
        stamp = static_cast<qint64>(QRandomGenerator::system()->generate64() >> 1);
    platform::db::Execute(restored,
                          QStringLiteral("insert or replace into restore_stamp(stamp_id,stamp) values(1,:stamp)"),
                          {{QStringLiteral(":stamp"), stamp}});
}

void AddRestoreStamp(const QSqlDatabase& db)
{
    if (HasTable(db, kRestoreStamp))
        return;
    platform::db::ExecuteScript(db, SchemaPart(QStringLiteral("restore stamp")));
}

} // namespace core
