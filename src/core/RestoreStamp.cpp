#include "core/RestoreStamp.h"

#include <QRandomGenerator>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"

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
    try {
        platform::db::ExecuteScript(db, SchemaPart(QStringLiteral("restore stamp")));
    } catch (const platform::db::DbError&) {
        // Another copy of the program may have upgraded the file meanwhile.
        if (!HasTable(db, kRestoreStamp))
            throw;
    }
}

void HoldLoginStamp(qint64 stamp)
{
    App().LoginStamp = stamp;
    platform::db::SetWriteTest(QString::fromLatin1(platform::db::kDbConnectionName), RequireLoginCurrent);
}

void RequireLoginCurrent()
{
    const std::optional<qint64> held = App().LoginStamp;
    if (held && ReadRestoreStamp(DbConnection()) != *held)
        throw FileRestored();
}

void ReleaseLoginStamp()
{
    App().LoginStamp.reset();
    platform::db::SetWriteTest(QString::fromLatin1(platform::db::kDbConnectionName), {});
}

} // namespace core
