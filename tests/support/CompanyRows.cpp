/*
 * Writes test rows and whole company files as the program writes them, through platform::db. The
 * row helpers and Rows use the shared connection. WriteEarlierCompanyFile uses a connection of its
 * own, so the shared one stays on the fixture's database. TotalsRoundedByTheDatabase produces
 * script text that is meant to be passed to WriteEarlierCompanyFile as its statements.
 */
#include "support/CompanyRows.h"

#include "core/CompanyDatabase.h"
#include "core/PasswordHash.h"
#include "core/Scrambler.h"
#include "platform/db/Db.h"
#include "platform/db/ReadTest.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

namespace testsupport {

void AddEmployee(int id, const QVariant& firstName, const QVariant& lastName)
{
    // The other columns are fixed (title 0, department 1, designation 1, order 0); the names are
    // QVariants, so a test can store a null name.
    platform::db::Execute(
        QStringLiteral("insert into employees (emp_id, emp_title, emp_firstname, emp_lastname, emp_dept, emp_desig, "
                       "emp_order) values (:id, 0, :first, :last, 1, 1, 0)"),
        {{QStringLiteral(":id"), id}, {QStringLiteral(":first"), firstName}, {QStringLiteral(":last"), lastName}});
}

void WriteEarlierCompanyFile(const QString& path, const QString& partLeftOut, const QString& statements, int version)
{
    {
        // Creates the file empty, cutting off any old content, and closes it again before SQLite
        // opens it; when it cannot be made, a DbError is thrown.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw platform::db::DbError(QStringLiteral("Could not make '%1'.").arg(path));
    }
    // A new connection name for each call, so the file's connection never clashes with the shared
    // one or with an earlier call's.
    const QString connection = QStringLiteral("Earlier-") + QUuid::createUuid().toString();
    {
        // The QSqlDatabase handle is kept inside this block so that it is destroyed before
        // CloseDatabase removes the connection; Qt warns about removing a connection that is still
        // in use.
        const QSqlDatabase db = platform::db::OpenDatabase(path, connection);
        QString schema = core::SchemaText();
        // With an empty part the whole schema is used; otherwise QString::remove takes out every
        // occurrence of that part's text.
        if (!partLeftOut.isEmpty())
            schema.remove(core::SchemaPart(partLeftOut));
        platform::db::ExecuteScript(db, schema);
        platform::db::ExecuteScript(db, statements);
        // The version mark is written last, after the schema and the statements.
        platform::db::Execute(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    }
    platform::db::CloseDatabase(connection);
}

QString TotalsRoundedByTheDatabase()
{
    // A lazy match with dots that also match line breaks: it takes the text from CREATE TRIGGER
    // tr_inv_totals_refresh up to the first END; that follows a word boundary, so the trigger's
    // whole body is taken and nothing after it.
    static const QRegularExpression refresh(QStringLiteral("CREATE TRIGGER tr_inv_totals_refresh .*?\\bEND;"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString trigger = refresh.match(core::SchemaPart(QStringLiteral("document totals"))).captured();
    if (trigger.isEmpty())
        throw platform::db::DbError(QStringLiteral("The schema has no refresh of the document totals."));
    // Drops today's trigger first, then recreates it with every round_half_away( call in its body
    // replaced by round(.
    return QStringLiteral("drop trigger tr_inv_totals_refresh;") +
           QString(trigger).replace(QStringLiteral("round_half_away("), QStringLiteral("round("));
}

void AddLogin(int rightsId, int empId, const QString& login, const QString& password, const QString& rights,
              double discount)
{
    platform::db::Execute(
        QStringLiteral("insert into rights (rights_id, emp_id, emp_login, emp_password, emp_rights, emp_discount, "
                       "emp_status) values (:id, :emp, :login, :password, :rights, :discount, 1)"),
        {{QStringLiteral(":id"), rightsId},
         {QStringLiteral(":emp"), empId},
         {QStringLiteral(":login"), login},
         {QStringLiteral(":password"), core::HashPassword(password)},
         {QStringLiteral(":rights"), core::ScrambleText(rights)},
         {QStringLiteral(":discount"), discount}});
}

void ClearSalesDocuments()
{
    // Deletes every row of each table, one table after another.
    for (const char* table : {"invoices", "inv_services", "inv_payments", "inv_amounts"})
        platform::db::Execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
}

// Each cell goes through QVariant::toString, so a null reads as an empty text; for example, rows
// (1, "a") and (2, "b") give "1 a | 2 b", and no rows give an empty text.
QString Rows(const QString& sql)
{
    QStringList lines;
    const platform::db::UntestedStatements untested;
    platform::db::Statement statement(sql);
    statement.exec();
    while (statement.next()) {
        QStringList cells;
        for (int i = 0; i < statement.columnCount(); ++i)
            cells << statement.value(i).toString();
        lines << cells.join(QLatin1Char(' '));
    }
    return lines.join(QStringLiteral(" | "));
}

} // namespace testsupport
