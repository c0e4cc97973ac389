#include "core/CompanyDatabase.h"

#include <QFile>
#include <QUuid>

#include "core/PasswordHash.h"
#include "core/Scrambler.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace core {

using platform::db::DbError;

int ModuleCount(const QString& connectionName)
{
    return platform::db::Scalar(platform::db::Connection(connectionName),
                                QStringLiteral("select count(*) from modules"))
        .toInt();
}

namespace {

// Makes the tables and the administrator's row. The connection's handle goes
// out of scope here, so the caller can remove the connection cleanly.
void FillSampleCompany(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = platform::db::OpenDatabase(path, connectionName);
    platform::db::ExecuteScript(db, SchemaText());

    const QString defaultPassword =
        platform::db::Scalar(db, QStringLiteral("select setting_value from settings where setting_id=16")).toString();
    const QString rights = QString(ModuleCount(connectionName), QLatin1Char('1'));
    const QString scrambledRights = ScrambleText(rights);
    if (scrambledRights.isEmpty())
        throw DbError(QStringLiteral("The rights string could not be stored."));
    const QString today = platform::db::DateText(platform::sys::Today());
    platform::db::Execute(
        db,
        QStringLiteral("insert into rights (rights_id, emp_id, emp_login, emp_password, emp_rights, "
                       "emp_discount, emp_status, emp_date_created, emp_date_modified) "
                       "values (1, 0, 'Admin', :password, :rights, 100, 1, :today, :today)"),
        {{":password", HashPassword(defaultPassword)}, {":rights", scrambledRights}, {":today", today}});
}

} // namespace

void CreateSampleCompanyDatabase(const QString& path)
{
    if (QFile::exists(path))
        throw DbError(QStringLiteral("File already exists: %1").arg(path));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("Could not create '%1'.").arg(path));
    }
    const QString connectionName = QStringLiteral("CreateCompany-") + QUuid::createUuid().toString();
    try {
        FillSampleCompany(path, connectionName);
        platform::db::CloseDatabase(connectionName);
    } catch (...) {
        platform::db::CloseDatabase(connectionName);
        QFile::remove(path);
        throw;
    }
}

} // namespace core
