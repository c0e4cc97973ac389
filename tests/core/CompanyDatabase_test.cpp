#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlRecord>

#include <sqlite3.h>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/DataRoutines.h"
#include "core/Reminders.h"
#include "core/PasswordHash.h"
#include "core/Scrambler.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/UnfinishedChange.h"

class CompanySchema : public testsupport::CompanyFixture {};

TEST_F(CompanySchema, EveryTableAndColumnThatTheProgramNamesExists)
{
    // table, then the columns the program reads and writes
    const std::vector<std::pair<QString, QStringList>> tables = {
        {"settings", {"setting_id", "setting_value"}},
        {"setup",
         {"setup_id", "setup_company", "setup_phone", "setup_fax", "setup_address", "setup_city", "setup_state",
          "setup_country", "setup_zip", "setup_email"}},
        {"numbering", {"numbering_id"}},
        {"rights",
         {"rights_id", "emp_id", "emp_login", "emp_password", "emp_rights", "emp_discount", "emp_status",
          "emp_date_created", "emp_date_modified"}},
        {"timings", {"timeid", "time_value"}},
        {"employees", {"emp_id", "emp_title", "emp_firstname", "emp_lastname", "emp_dept", "emp_desig", "emp_order"}},
        {"departments", {"dept_id", "dept_name"}},
        {"designations", {"desig_id", "desig_name"}},
        {"business_fields", {}},
        {"suppliers", {}},
        {"service_category", {}},
        {"services", {"service_id", "service_parentid"}},
        {"expense_category", {}},
        {"customers", {"customer_file"}},
        {"contact_persons", {"contact_department"}},
        {"customer_reps", {}},
        {"customer_business_fields", {"business_field_id"}},
        {"appointments", {}},
        {"invoices", {"inv_id", "inv_employee_id"}},
        {"inv_services", {"inv_service_id"}},
        {"inv_payments", {}},
        {"inv_amounts", {"inv_id"}},
        {"inv_totals", {"inv_id", "inv_gross", "inv_paid", "inv_open", "inv_net", "inv_balance"}},
        {"expenses", {"exp_supplier", "exp_category"}},
        {"forecast", {}},
        {"expense_forecast", {}},
        {"forecast_report", {}},
        {"forecast_screen", {}},
        {"p_l_report", {}},
        {"expense_forecast_report", {}},
        {"attendance", {"emp_id", "attendance_date", "no_arrival", "out_date"}},
        {"time_entry", {}},
        {"projects", {"project_id"}},
        {"tasks", {"task_name"}},
        {"project_employee", {}},
        {"project_log", {"emp_id", "log_date", "task_id", "out_date"}},
        {"attendance_status", {"attendance_status_id", "attendance_status_name", "status"}},
        {"payment_status", {"payment_status_id", "payment_status_name"}},
        {"payment_modes", {"payment_mode_id", "payment_mode_name"}},
        {"titles", {"titleid", "title"}},
        {"locations", {"location_id", "location_name", "country_id"}},
        {"currencies", {"currency_id", "currency_name", "currency_symbol"}},
        {"modules", {"module_id", "module_name", "parent_id"}},
        {"keys_given", {"table_name", "highest_key"}},
        {"restore_stamp", {"stamp_id", "stamp"}},
    };
    EXPECT_EQ(tables.size(), 45u);
    EXPECT_EQ(scalar("select count(*) from sqlite_master where type='table'").toInt(), 45);
    for (const auto& [table, columns] : tables) {
        SCOPED_TRACE(table.toStdString());
        const QSqlRecord record = core::DbConnection().record(table);
        EXPECT_FALSE(record.isEmpty());
        for (const QString& column : columns)
            EXPECT_GE(record.indexOf(column), 0) << column.toStdString();
    }
}

TEST_F(CompanySchema, LookUpsSettingsAndSeedRows)
{
    EXPECT_EQ(count("settings"), 16);
    EXPECT_EQ(scalar("select setting_value from settings where setting_id=1").toString(), "0");
    EXPECT_EQ(scalar("select setting_value from settings where setting_id=6").toString(), "1000001");
    EXPECT_EQ(count("timings"), 17);
    EXPECT_EQ(scalar("select title from titles where titleid=0").toString(), "");
    EXPECT_EQ(scalar("select payment_status_name from payment_status where payment_status_id=4").toString(),
              "Advance Paid");
    EXPECT_EQ(scalar("select count(*) from attendance_status where attendance_status_name='Leave'").toInt(), 1);
    EXPECT_EQ(count("modules"), 32);
    EXPECT_GT(count("locations"), 0);
    EXPECT_GT(count("currencies"), 0);
    EXPECT_GT(count("payment_modes"), 0);
    EXPECT_EQ(scalar("select dept_name from departments where dept_id=1").toString(), "Administration");
    EXPECT_EQ(scalar("select desig_name from designations where desig_id=1").toString(), "Administrator");
    EXPECT_EQ(scalar("select emp_firstname from employees where emp_id=1").toString(), "Administrator");
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
}

TEST_F(CompanySchema, AdministratorRowHoldsTheHashOfTheDefaultPasswordAndEveryRight)
{
    platform::db::Statement row("select * from rights where rights_id=1");
    row.exec();
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value("emp_login").toString(), "Admin");
    EXPECT_EQ(row.value("emp_id").toInt(), 0);
    EXPECT_EQ(row.value("emp_discount").toDouble(), 100.0);
    const QString hash = row.value("emp_password").toString();
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_TRUE(core::VerifyPassword(hash, "1234"));
    EXPECT_FALSE(core::VerifyPassword(hash, "12345"));
    EXPECT_FALSE(core::VerifyPassword("1234", "1234")); // a stored text that is no hash never matches
    EXPECT_EQ(core::UnscrambleText(row.value("emp_rights").toString()), QString(32, '1'));
}

namespace {

// The totals' table, view, triggers and index as a database holds them.
QStringList TotalsObjects(const QSqlDatabase& db)
{
    platform::db::Statement objects(db, "select type, name, sql from sqlite_master"
                                        " where tbl_name in ('inv_totals', 'inv_totals_refresh')"
                                        " or name like 'tr\\_%totals%' escape '\\' order by type, name");
    objects.exec();
    QStringList texts;
    while (objects.next())
        texts << objects.value(0).toString() + ' ' + objects.value(1).toString() + ": " + objects.value(2).toString();
    return texts;
}

QStringList Balances(const QSqlDatabase& db)
{
    platform::db::Statement balances(db, core::InvoiceBalancesQuery().sql);
    balances.exec();
    QStringList rows;
    while (balances.next())
        rows << balances.value(0).toString() + '|' + balances.value(2).toString();
    return rows;
}

// A company file of an earlier version beside the program: today's schema,
// then the statements that take it back, marked with its version.
QString EarlierFile(const QString& folder, const QString& name, const QString& changes, int version,
                    const QString& partLeftOut = {})
{
    const QString path = folder + "/Database/" + name + ".db";
    testsupport::WriteEarlierCompanyFile(path, partLeftOut, changes, version);
    return path;
}

} // namespace

TEST(CompanySchemaText, CarriesTheProgramsVersion)
{
    EXPECT_TRUE(core::SchemaText().contains(QStringLiteral("PRAGMA user_version = %1;").arg(core::kSchemaVersion)));
}

TEST_F(CompanySchema, AnEarlierCompanyFileGetsTheDocumentTotalsWhenOpened)
{
    const QStringList current = TotalsObjects(core::DbConnection());
    ASSERT_EQ(current.size(), 13); // table, index, view, its trigger, 3 triggers on each of the 3 tables

    // A company file of the first version: the schema without the totals,
    // holding documents written before them.
    const QString schema = core::SchemaText();
    const qsizetype from = schema.indexOf("-- document totals begin");
    const qsizetype to = schema.indexOf("-- document totals end");
    ASSERT_TRUE(from > 0 && to > from);
    const QString earlier = programFolder() + "/Database/earlier.db";
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        QSqlDatabase db = platform::db::OpenDatabase(earlier, "earlier");
        platform::db::ExecuteScript(db, schema.left(from) + schema.mid(to));
        EXPECT_TRUE(TotalsObjects(db).isEmpty());
        platform::db::ExecuteScript(
            db, "insert into customers (customer_id, customer_name) values (1, 'Baker'), (2, 'Adams');"
                "insert into invoices (inv_id, inv_number, inv_customer_id, inv_date, inv_discount) values"
                " (1, 'A1', 1, '2026-01-02', 0), (2, 'A2', 2, '2026-01-01', 10), (3, 'A3', 1, '2026-01-03', 0),"
                " (4, 'A4', 2, '2026-01-04', 0);"
                "insert into inv_services (inv_id, inv_qty, inv_price) values (1, 2, 50), (1, 1, 0.1),"
                " (2, 1, 100), (3, 3, 0.1), (4, 1, 10);"
                "insert into inv_payments (inv_id, inv_pay_amount) values (1, 40), (2, 89.99), (3, 0.3),"
                " (3, 0), (7, 5);");
        platform::db::Execute(db, "drop index ix_invoices_number_trimmed");
        platform::db::Execute(db, "PRAGMA user_version = 1");
    }
    platform::db::CloseDatabase("earlier");

    core::OpenCompanyDatabase(earlier);
    const QSqlDatabase db = core::DbConnection();
    EXPECT_EQ(TotalsObjects(db), current);
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
    // Filled once from the rows already there: document 3 is paid to the cent,
    // 4 has no payment, the payment of 7 has no document.
    EXPECT_EQ(Balances(db), QStringList({"2|0.01", "1|60.1"}));
    EXPECT_EQ(scalar("select count(*) from inv_totals").toInt(), 5);
    // A deal's documents are found through the trimmed numbers' index here too.
    EXPECT_EQ(scalar("select count(*) from sqlite_master where name='ix_invoices_number_trimmed'").toInt(), 1);

    // The triggers keep them from then on, and opening again changes nothing.
    exec("insert into inv_payments (inv_id, inv_pay_amount) values (4, 1)");
    core::OpenCompanyDatabase(earlier);
    EXPECT_EQ(Balances(core::DbConnection()), QStringList({"2|0.01", "1|60.1", "4|9"}));
    EXPECT_EQ(TotalsObjects(core::DbConnection()), current);
}

TEST_F(CompanySchema, AVersionTwoFileKeepsEveryTimeEntryAndGetsOneDayPerEmployee)
{
    // A company file of the second version: no marks of how a day was made, no
    // dates of the closes, no record of the keys given, and two arrivals of
    // one employee on one day.
    const QString earlier =
        EarlierFile(programFolder(), "second",
                    "drop index ux_attendance_emp_date;"
                    "create index ix_attendance_emp_date on attendance (emp_id, attendance_date);"
                    "alter table attendance drop column no_arrival; alter table attendance drop column out_date;"
                    "alter table project_log drop column out_date;"
                    // Nora arrived twice on the 9th, late at one computer and on time at the other.
                    "insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status) values"
                    " (1,5,'2026-03-09','09:20:00','17:00:00',2),(2,5,'2026-03-09','09:05:00','18:30:00',1),"
                    // Otto applied for the afternoon of the 9th (a row of the application), then arrived.
                    " (3,6,'2026-03-09','14:00:00','16:00:00',5),(4,6,'2026-03-09','09:00:00',null,2),"
                    // A day closed after midnight, and an application's day raised by a review.
                    " (5,5,'2026-03-10','22:00:00','01:30:00',1),(6,6,'2026-03-11','09:00:00','17:00:00',1),"
                    // Nora's second arrival of the 10th, the newest row.
                    " (7,5,'2026-03-10','23:00:00','00:30:00',1);"
                    "insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,status) values"
                    " (1,1,'09:00:00','09:20:00',3,1),(2,2,'12:00:00','13:00:00',4,2),(3,3,'14:00:00','16:00:00',5,1),"
                    " (4,6,'09:00:00','17:00:00',5,2);"
                    "insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status) values"
                    " (1,11,5,'2026-03-09','16:00:00','17:00:00',1),(2,11,5,'2026-03-09','22:00:00','01:00:00',1),"
                    " (3,11,5,'2026-03-10','08:00:00',null,1);",
                    2, "keys given");
    ASSERT_FALSE(earlier.isEmpty());

    core::OpenCompanyDatabase(earlier);
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
    // Each day is one row: the first arrival stays, with the earliest arrival,
    // the latest close and the covered status; an application's row gives way
    // to the arrival. Every time entry is kept, on the day that stays.
    EXPECT_EQ(testsupport::Rows("select attendance_id,emp_id,attendance_date,in_time,ifnull(out_time,'open'),status,"
                                "ifnull(no_arrival,0),ifnull(out_date,'-') from attendance order by attendance_id"),
              "1 5 2026-03-09 09:05:00 18:30:00 1 0 - | 4 6 2026-03-09 09:00:00 open 2 0 - | "
              "5 5 2026-03-10 22:00:00 01:30:00 1 0 2026-03-11 | 6 6 2026-03-11 09:00:00 17:00:00 1 1 -");
    EXPECT_EQ(testsupport::Rows("select time_entry_id,attendance_id from time_entry order by 1"),
              "1 1 | 2 1 | 3 4 | 4 6");
    EXPECT_EQ(testsupport::Rows("select project_log_id,ifnull(out_date,'open') from project_log order by 1"),
              "1 2026-03-09 | 2 2026-03-10 | 3 open");
    // The keys of the rows merged away stay given.
    EXPECT_EQ(core::NextId("attendance", "attendance_id"), 8);

    // From now on a second row of an employee's day is refused, and opening again changes nothing.
    EXPECT_THROW(exec("insert into attendance(attendance_id,emp_id,attendance_date) values(9,5,'2026-03-09')"),
                 platform::db::DbError);
    core::OpenCompanyDatabase(earlier);
    EXPECT_EQ(count("attendance"), 4);
    EXPECT_EQ(count("time_entry"), 4);
}

namespace {

// The keys' table and triggers as a database holds them.
QStringList KeysObjects(const QSqlDatabase& db)
{
    platform::db::Statement objects(db, "select type, name, sql from sqlite_master where name = 'keys_given'"
                                        " or name like 'tr\\_%\\_key\\_given' escape '\\' order by type, name");
    objects.exec();
    QStringList texts;
    while (objects.next())
        texts << objects.value(0).toString() + ' ' + objects.value(1).toString() + ": " + objects.value(2).toString();
    return texts;
}

} // namespace

TEST_F(CompanySchema, AVersionThreeFileGetsItsHighestKeysGivenFromTheKeysItHolds)
{
    const QStringList current = KeysObjects(core::DbConnection());
    ASSERT_EQ(current.size(), 28); // the table and a trigger on each of 27 tables

    // A company file of the third version: the schema without the keys'
    // table, holding rows whose newest were deleted before the upgrade, and
    // made before the index of the trimmed document numbers.
    const QString earlier = programFolder() + "/Database/third.db";
    testsupport::WriteEarlierCompanyFile(
        earlier, "keys given",
        "drop index ix_invoices_number_trimmed;"
        "insert into customers (customer_id, customer_name) values (3, 'Baker'), (41, 'Adams');"
        "insert into invoices (inv_id, inv_number) values (7, 'A1');"
        "insert into attendance (attendance_id, emp_id, attendance_date) values (2, 1, '2026-03-09');",
        3);

    core::OpenCompanyDatabase(earlier);
    const QSqlDatabase db = core::DbConnection();
    EXPECT_EQ(KeysObjects(db), current);
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
    // Seeded from the keys present, the seed rows included.
    EXPECT_EQ(testsupport::Rows("select table_name, highest_key from keys_given where highest_key > 0"
                                " order by table_name"),
              "attendance 2 | customers 41 | departments 1 | designations 1 | employees 1 | invoices 7");
    EXPECT_EQ(count("keys_given"), 27);
    EXPECT_EQ(scalar("select count(*) from sqlite_master where name='ix_invoices_number_trimmed'").toInt(), 1);

    // From now on a key whose row went is not given again, and opening again changes nothing.
    exec("delete from customers where customer_id = 41");
    exec("delete from attendance");
    EXPECT_EQ(core::NextId("customers", "customer_id"), 42);
    EXPECT_EQ(core::NextId("attendance", "attendance_id"), 3);
    core::OpenCompanyDatabase(earlier);
    EXPECT_EQ(core::NextId("customers", "customer_id"), 42);
    EXPECT_EQ(KeysObjects(core::DbConnection()), current);
}

// A file of the third version keeps totals without the net and the balance,
// its balance worked in one rounding: a document of 12,349,523.50 at 5 % paid to the
// balance that the screen showed (7,732,047.33) stood at -0.01, and one a
// cent short of it was not open. Opening the file makes the totals again
// from the schema and fills them from the documents.
TEST_F(CompanySchema, AVersionThreeFileGetsEachDocumentsNetAndBalanceWhenOpened)
{
    const QStringList current = TotalsObjects(core::DbConnection());
    const QString earlier = EarlierFile(
        programFolder(), "third",
        "drop trigger tr_inv_totals_refresh; drop view inv_totals_refresh; drop table inv_totals;"
        "create table inv_totals (inv_id integer primary key, inv_gross real, inv_paid real,"
        " inv_open integer);"
        "create index ix_inv_totals_open on inv_totals (inv_id) where inv_open = 1;"
        "create view inv_totals_refresh as select inv_id from inv_totals;"
        "create trigger tr_inv_totals_refresh instead of insert on inv_totals_refresh begin"
        " delete from inv_totals where inv_id = new.inv_id;"
        " insert into inv_totals (inv_id, inv_gross, inv_paid, inv_open)"
        " select new.inv_id, gross, paid, coalesce(round((gross - gross * (select inv_discount from invoices"
        " where inv_id = new.inv_id) / 100.0) - paid, 2) > 0, 0)"
        " from (select (select sum(inv_qty * inv_price) from inv_services where inv_id = new.inv_id) as gross,"
        " (select sum(inv_pay_amount) from inv_payments where inv_id = new.inv_id) as paid)"
        " where gross is not null or paid is not null; end;"
        "insert into customers (customer_id, customer_name) values (1, 'Baker');"
        "insert into invoices (inv_id, inv_number, inv_customer_id, inv_date, inv_discount) values"
        " (1, 'A1', 1, '2026-01-02', 5), (2, 'A2', 1, '2026-01-03', 5), (3, 'A3', 1, '2026-01-04', 0);"
        "insert into inv_services (inv_id, inv_qty, inv_price) values (1, 1, 10000000), (1, 2, 1000000),"
        " (1, 1, 349523.5), (2, 1, 10000000), (2, 2, 1000000), (2, 1, 349523.5), (3, 1, 100);"
        "insert into inv_payments (inv_id, inv_pay_amount) values (1, 4000000), (1, 7732047.33),"
        " (2, 4000000), (2, 7732047.32), (3, 40);",
        3);
    ASSERT_FALSE(earlier.isEmpty());

    core::OpenCompanyDatabase(earlier);
    const QSqlDatabase db = core::DbConnection();
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
    EXPECT_EQ(TotalsObjects(db), current);
    EXPECT_EQ(testsupport::Rows("select inv_id, inv_net, inv_balance, inv_open from inv_totals order by inv_id"),
              "1 11732047.33 0 0 | 2 11732047.33 0.01 1 | 3 100 60 1");
    EXPECT_EQ(Balances(db), QStringList({"2|0.01", "3|60"}));
    // The triggers keep them from then on, and opening again changes nothing.
    exec("insert into inv_payments (inv_id, inv_pay_amount) values (2, 0.01)");
    core::OpenCompanyDatabase(earlier);
    EXPECT_EQ(Balances(core::DbConnection()), QStringList({"3|60"}));
    EXPECT_EQ(TotalsObjects(core::DbConnection()), current);
}

// A file of the sixth version kept its document totals by the database's own
// round(), which decides some halves of a cent the other way than the screen
// and the prints: lines of 4,936.36 at 12.5 % make 4,319.315 (a hair below it
// in binary), stored as 4,319.31 where they show 4,319.32. Opening the file
// makes the totals again with the one rounding, from the documents, which
// stay as they were; the totals keep their columns.
TEST_F(CompanySchema, AVersionSixFileGetsItsDocumentTotalsRoundedByTheOneRounding)
{
    const QStringList current = TotalsObjects(core::DbConnection());
    const QString documents =
        "insert into customers (customer_id, customer_name) values (1, 'Baker');"
        "insert into invoices (inv_id, inv_number, inv_customer_id, inv_date, inv_discount) values"
        " (1, 'A1', 1, '2026-01-02', 12.5), (2, 'A2', 1, '2026-01-03', 0), (3, 'A3', 1, '2026-01-04', 0);"
        "insert into inv_services (inv_services_id, inv_id, inv_qty, inv_price) values (1, 1, 40, 84.213),"
        " (2, 1, 5, 16.263), (3, 1, 15, 73.717), (4, 1, 13, 29.29), (5, 2, 53, 333.335), (6, 3, 1, 100);"
        "insert into inv_payments (inv_id, inv_pay_amount) values (1, 4000), (2, 17666.76), (3, 40);";
    const QString earlier =
        EarlierFile(programFolder(), "sixth", testsupport::TotalsRoundedByTheDatabase() + documents, 6);
    ASSERT_FALSE(earlier.isEmpty());
    {
        const QSqlDatabase before = platform::db::OpenDatabase(earlier, "before");
        EXPECT_EQ(platform::db::Scalar(before, "select inv_net from inv_totals where inv_id = 1").toDouble(), 4319.31);
    }
    platform::db::CloseDatabase("before");

    core::OpenCompanyDatabase(earlier);
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
    EXPECT_EQ(TotalsObjects(core::DbConnection()), current);
    EXPECT_EQ(testsupport::Rows("select inv_id, inv_net, inv_balance, inv_open from inv_totals order by inv_id"),
              "1 4319.32 319.32 1 | 2 17666.76 0 0 | 3 100 60 1");
    EXPECT_EQ(testsupport::Rows("select inv_services_id, inv_qty, inv_price from inv_services"),
              "1 40 84.213 | 2 5 16.263 | 3 15 73.717 | 4 13 29.29 | 5 53 333.335 | 6 1 100");
    // The triggers keep them so from then on.
    exec("update inv_services set inv_qty = 3, inv_price = 333.335 where inv_id = 3");
    EXPECT_EQ(testsupport::Rows("select inv_net, inv_balance from inv_totals where inv_id = 3"), "1000.01 960.01");
}

// A file of the fifth version has no restore stamp: opening it adds the
// stamp of a file never restored, once.
TEST_F(CompanySchema, AVersionFiveFileGetsTheRestoreStampWhenOpened)
{
    const QString earlier = programFolder() + "/Database/fifth.db";
    testsupport::WriteEarlierCompanyFile(earlier, "restore stamp", "", 5);

    core::OpenCompanyDatabase(earlier);
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
    EXPECT_EQ(testsupport::Rows("select stamp_id, stamp from restore_stamp"), "1 0");
    exec("update restore_stamp set stamp = 77");
    core::OpenCompanyDatabase(earlier);
    EXPECT_EQ(testsupport::Rows("select stamp_id, stamp from restore_stamp"), "1 77");
}

// A company file that cannot be written is refused at open, left as it is;
// "read-only" is said only of a file that truly is, never of a header that
// SQLite cannot write (an unknown write version).
TEST_F(CompanySchema, AFileThatCannotBeWrittenIsRefusedSayingWhyAndOnlyATrulyReadOnlyOneIsCalledSo)
{
    const QString path = programFolder() + "/Database/other.db";
    QFile::copy(databasePath(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sound = file.readAll();
    file.close();
    const QFileDevice::Permissions writable = QFile::permissions(path);
    QByteArray unknownVersion = sound;
    unknownVersion[18] = 7;
    const struct {
        const char* name;
        QByteArray bytes;
        QFileDevice::Permissions permissions;
        const char* said;
        const char* notSaid;
    } cases[] = {
        {"an unknown write version", unknownVersion, writable, "is damaged", "read-only"},
        // Without a write permission (which root would pass over).
        {"a file marked read-only", sound, QFileDevice::ReadOwner | QFileDevice::ReadGroup, "read-only", "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::setPermissions(path, writable));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        ASSERT_TRUE(QFile::setPermissions(path, c.permissions));
        try {
            core::OpenCompanyDatabase(path);
            ADD_FAILURE() << "opened";
        } catch (const platform::db::DbError& error) {
            EXPECT_TRUE(error.description().contains(path)) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(c.said)) << error.description().toStdString();
            EXPECT_FALSE(error.description().contains(c.notSaid)) << error.description().toStdString();
        }
        ASSERT_TRUE(QFile::setPermissions(path, writable));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
        file.close();
    }
}

// A file left marked by a restore that did not end is refused saying so, the
// file named once: not the refusal's own words, which name it again.
TEST_F(CompanySchema, AFileLeftMarkedByARestoreIsRefusedSayingItsRestoreDidNotEnd)
{
    const QString path = programFolder() + "/Database/other.db";
    ASSERT_TRUE(QFile::copy(databasePath(), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(platform::db::kRestoreUnfinishedMark), platform::db::kRestoreUnfinishedMark.size());
    file.close();
    try {
        core::OpenCompanyDatabase(path);
        ADD_FAILURE() << "opened";
    } catch (const platform::db::DbError& error) {
        const QString said = error.description();
        EXPECT_EQ(said.toStdString(),
                  core::DamagedCompanyFile(path, "its restore did not end").description().toStdString());
        EXPECT_EQ(said.count(QDir::toNativeSeparators(path)), 1) << said.toStdString();
    }
}

// A file refused at its open has nothing written to it, nor to the
// write-ahead log that another SQLite tool left beside it: the log is read as
// SQLite finds it, never played into the file by the refused connection's close.
TEST_F(CompanySchema, AFileRefusedAtItsOpenAndTheLogBesideItStayByteForByte)
{
    const QString path = programFolder() + "/Database/other.db";
    const QString log = path + "-wal";
    const auto readFile = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto writeAt = [](const QString& name, qint64 at, const QByteArray& bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(at));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const qint64 pageSize = scalar("PRAGMA page_size").toLongLong();
    const qint64 customersPage =
        (scalar("select rootpage from sqlite_master where name = 'customers'").toInt() - 1) * pageSize;
    const struct {
        const char* name;
        // Makes the file at path, before its log is written.
        std::function<void()> make;
        // Damages the file once its log stands beside it.
        std::function<void()> damage;
        const char* said;
    } cases[] = {
        {"its schema page torn", [&] { QFile::copy(databasePath(), path); },
         // The first page's tree header, past the file's header: the log holds no copy of that page.
         [&] { writeAt(path, 100, QByteArray(8, '\x7f')); }, "is damaged"},
        {"a table's page torn", [&] { QFile::copy(databasePath(), path); },
         [&] { writeAt(path, customersPage, QByteArray(int(pageSize), '\x7f')); }, "is damaged"},
        {"another program's database",
         [&] {
             sqlite3* db = nullptr;
             sqlite3_open(path.toUtf8().constData(), &db);
             sqlite3_exec(db,
                          "create table settings (setting_id, setting_value); insert into settings values (1, 'one')",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         [] {}, "is not a company database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : {path, log, path + "-shm"})
            QFile::remove(name);
        c.make();
        // A log with one commit in it, left by a tool that closed without playing it in.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        ASSERT_EQ(sqlite3_exec(db, "update settings set setting_value = setting_value || 'x' where setting_id = 1",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        c.damage();
        const QByteArray file = readFile(path);
        const QByteArray logged = readFile(log);
        ASSERT_FALSE(logged.isEmpty());
        core::App().CheckedCompanyFiles.clear();
        try {
            core::OpenCompanyDatabase(path);
            ADD_FAILURE() << "opened";
        } catch (const platform::db::DbError& error) {
            EXPECT_TRUE(error.description().contains(QDir::toNativeSeparators(path)))
                << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(c.said)) << error.description().toStdString();
        }
        EXPECT_EQ(readFile(path), file);
        EXPECT_EQ(readFile(log), logged);
    }
}

// SQLite undoes the unfinished change that a rollback journal beside a file
// holds at its first read, before the open can refuse the file: the refusal
// says so, and the file is what the undone change left (the journal gone). A
// journal that holds nothing SQLite can read is removed, the file untouched.
TEST_F(CompanySchema, AFileRefusedWithAJournalBesideItIsToldWhatSqliteDidWithTheJournal)
{
    const QString path = programFolder() + "/Database/other.db";
    const QString scratch = programFolder() + "/Database/scratch.db";
    const QString journal = path + "-journal";
    const qint64 pageSize = scalar("PRAGMA page_size").toLongLong();
    const qint64 customersPage =
        (scalar("select rootpage from sqlite_master where name = 'customers'").toInt() - 1) * pageSize;
    const auto readFile = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto writeFile = [](const QString& name, const QByteArray& bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const auto exec = [](const QString& file, const char* sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    };
    const auto tearCustomers = [&](QByteArray& bytes) {
        bytes.replace(customersPage, pageSize, QByteArray(int(pageSize), '\x7f'));
    };
    const struct {
        const char* name;
        std::function<void()> make; // the file at scratch, whole
        std::function<void(QByteArray&)> damage;
        bool sqlitesJournal; // a journal of SQLite's own, or bytes it cannot read
        const char* said;
    } cases[] = {
        {"a damaged company file, an unfinished change beside it", [&] { QFile::copy(databasePath(), scratch); },
         tearCustomers, true, "is damaged"},
        {"another program's database, an unfinished change beside it",
         [&] {
             exec(scratch, "create table settings (setting_id, setting_value); insert into settings values (1, 'a')");
         },
         [](QByteArray&) {}, true, "is not a company database"},
        {"a damaged company file, an unreadable journal beside it", [&] { QFile::copy(databasePath(), scratch); },
         tearCustomers, false, "is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : {path, journal, scratch, scratch + "-journal"})
            QFile::remove(name);
        c.make();
        testsupport::UnfinishedChange cut;
        if (c.sqlitesJournal) {
            cut = testsupport::CutShortChange(scratch, "update settings set setting_value = 'changed'");
            ASSERT_FALSE(cut.journal.isEmpty());
        }
        QByteArray before = readFile(scratch);
        QByteArray unfinished = c.sqlitesJournal ? cut.file : before;
        const QByteArray logged = c.sqlitesJournal ? cut.journal : QByteArray("a journal that no run of SQLite wrote");
        if (c.sqlitesJournal) {
            ASSERT_NE(unfinished, before) << "the change did not reach the file";
        }
        c.damage(before);
        c.damage(unfinished);
        writeFile(path, unfinished);
        writeFile(journal, logged);
        core::App().CheckedCompanyFiles.clear();
        QString said;
        try {
            core::OpenCompanyDatabase(path);
            ADD_FAILURE() << "opened";
        } catch (const platform::db::DbError& error) {
            said = error.description();
        }
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(path))) << said.toStdString();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_FALSE(said.contains("nothing was written to it")) << said.toStdString();
        EXPECT_FALSE(said.contains("left as it is")) << said.toStdString();
        EXPECT_TRUE(said.contains("nothing else was written to it")) << said.toStdString();
        EXPECT_FALSE(QFile::exists(journal));
        if (c.sqlitesJournal) {
            EXPECT_TRUE(said.contains("An unfinished change found beside it in '" + QDir::toNativeSeparators(journal) +
                                      "' was undone in it"))
                << said.toStdString();
            EXPECT_TRUE(readFile(path) == before) << "the file is not the one before the change";
        } else {
            EXPECT_TRUE(said.contains("The journal '" + QDir::toNativeSeparators(journal) +
                                      "' found beside it held "
                                      "no change that could be read and was removed"))
                << said.toStdString();
            EXPECT_TRUE(readFile(path) == unfinished) << "the file was written";
        }
    }
}
