#include <gtest/gtest.h>

#include <QSqlRecord>

#include "core/AppState.h"
#include "core/PasswordHash.h"
#include "core/Scrambler.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

class CompanySchema : public testsupport::CompanyFixture {};

TEST_F(CompanySchema, EveryTableAndColumnThatTheProgramNamesExists)
{
    // table, then the columns the program reads and writes
    const std::vector<std::pair<QString, QStringList>> tables = {
        {"settings", {"setting_id", "setting_value"}},
        {"setup", {"setup_id", "setup_company", "setup_phone", "setup_fax", "setup_address", "setup_city",
                   "setup_state", "setup_country", "setup_zip", "setup_email"}},
        {"numbering", {"numbering_id"}},
        {"rights", {"rights_id", "emp_id", "emp_login", "emp_password", "emp_rights", "emp_discount", "emp_status",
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
        {"expenses", {"exp_supplier", "exp_category"}},
        {"forecast", {}},
        {"expense_forecast", {}},
        {"forecast_report", {}},
        {"forecast_screen", {}},
        {"p_l_report", {}},
        {"expense_forecast_report", {}},
        {"attendance", {"emp_id", "attendance_date"}},
        {"time_entry", {}},
        {"projects", {"project_id"}},
        {"tasks", {"task_name"}},
        {"project_employee", {}},
        {"project_log", {"emp_id", "log_date", "task_id"}},
        {"attendance_status", {"attendance_status_id", "attendance_status_name", "status"}},
        {"payment_status", {"payment_status_id", "payment_status_name"}},
        {"payment_modes", {"payment_mode_id", "payment_mode_name"}},
        {"titles", {"titleid", "title"}},
        {"locations", {"location_id", "location_name", "country_id"}},
        {"currencies", {"currency_id", "currency_name", "currency_symbol"}},
        {"modules", {"module_id", "module_name", "parent_id"}},
    };
    EXPECT_EQ(tables.size(), 42u);
    EXPECT_EQ(scalar("select count(*) from sqlite_master where type='table'").toInt(), 42);
    for (const auto& [table, columns] : tables) {
        const QSqlRecord record = core::DbConnection().record(table);
        EXPECT_FALSE(record.isEmpty()) << table.toStdString();
        for (const QString& column : columns)
            EXPECT_GE(record.indexOf(column), 0) << table.toStdString() << "." << column.toStdString();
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
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), 1);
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
