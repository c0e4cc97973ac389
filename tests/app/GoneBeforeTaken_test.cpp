// A stale screen's edit of a record that another user deleted, after which a
// new record took its name, its File # or its time, is told that its record is
// gone, never that the name (number, time) is taken; nothing is written.
#include <functional>

#include <gtest/gtest.h>

#include "admin/DocumentNumbers.h"
#include "admin/Logins.h"
#include "core/AppState.h"
#include "customers/CustomerRecords.h"
#include "customers/SalesCalls.h"
#include "masters/SingleNameLists.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

namespace {

class GoneBeforeTakenTest : public testsupport::CompanyFixture {};

TEST_F(GoneBeforeTakenTest, AnEditOfADeletedRecordIsToldGoneBeforeItsTakenNameNumberOrTime)
{
    exec("insert into employees (emp_id, emp_firstname, emp_lastname) values (2, 'Bea', 'Lind'), "
         "(3, 'Cal', 'Moss')");
    exec("insert into service_category (srv_cat_id, srv_cat_name, srv_cat_parentid, srv_cat_status) values "
         "(1, 'Repair', 0, 1)");
    exec("insert into services (service_id, service_name, service_price, service_parentid) values "
         "(7, 'Hinge', 100, 1)");
    core::App().Login.CurrentRightsId = admin::kAdminRightsId;

    const auto customer = [](const char* name, const char* fileNo) {
        customers::CustomerEntry entry;
        entry.name = QString::fromLatin1(name);
        entry.fileNo = QString::fromLatin1(fileNo);
        return entry;
    };
    const auto call = [] {
        customers::SalesCallEntry entry;
        entry.customerId = 50;
        entry.employeeId = 2;
        entry.serviceId = 7;
        entry.timeFrom = 3;
        entry.timeTo = 4;
        entry.date = QDate(2026, 3, 10);
        return entry;
    };
    const auto login = [](int empId, int rightsId) {
        return admin::LoginEntry{empId,
                                 QStringLiteral("Someone"),
                                 rightsId,
                                 QStringLiteral("Nora"),
                                 QStringLiteral("secret"),
                                 QStringLiteral("1"),
                                 0};
    };
    const auto yes = [](const QString&) { return true; };

    struct Case {
        const char* name;
        // Stores the record the stale screen shows, and returns its key.
        std::function<int()> store;
        // Another user deletes it and stores a new record that takes its place.
        std::function<void(int)> replace;
        std::function<void(int)> staleEdit;
        const char* rows; // what every case must leave as the other user left it
    };
    const Case cases[] = {
        {"customer whose File # the next customer took",
         [&] { return customers::SaveCustomer(customer("Acme", ""), admin::kNumberingAutomatic).customerId; },
         [&](int id) {
             ASSERT_TRUE(customers::DeleteCustomer(id));
             customers::SaveCustomer(customer("Birch", ""), admin::kNumberingAutomatic);
         },
         [&](int id) { customers::EditCustomer(id, customer("Acme Group", "000001")); },
         "select group_concat(customer_name||'/'||customer_file) from customers"},
        {"department whose name was added again",
         [] { return masters::InsertName(masters::DepartmentsList(), QStringLiteral("Sales")); },
         [](int id) {
             ASSERT_TRUE(masters::DeleteName(masters::DepartmentsList(), id));
             masters::InsertName(masters::DepartmentsList(), QStringLiteral("Sales"));
         },
         [](int id) { masters::RenameName(masters::DepartmentsList(), id, QStringLiteral("Sales")); },
         "select group_concat(dept_id||'/'||dept_name) from departments"},
        {"sales call whose time was booked again",
         [&] {
             exec("insert into customers (customer_id, customer_name, customer_file) values (50, 'Dale Farm', 'F-50')");
             return customers::InsertSalesCall(call()).appId;
         },
         [&](int id) {
             exec("delete from appointments where app_id=:id", {{":id", id}});
             customers::InsertSalesCall(call());
         },
         [&](int id) { customers::UpdateSalesCall(id, call()); },
         "select group_concat(app_id||'/'||app_employee_id||'/'||app_time_from) from appointments"},
        {"login whose name another employee took",
         [&] {
             admin::SaveUserLogin(login(2, 0), yes);
             return scalar("select rights_id from rights where emp_id=2").toInt();
         },
         [&](int) {
             ASSERT_TRUE(admin::DeleteUserLogin(2));
             admin::SaveUserLogin(login(3, 0), yes);
         },
         [&](int id) { admin::SaveUserLogin(login(2, id), yes); },
         "select group_concat(emp_id||'/'||emp_login) from rights"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = c.store();
        ASSERT_GT(id, 0);
        c.replace(id);
        const QString before = scalar(QString::fromLatin1(c.rows)).toString();
        EXPECT_THROW(c.staleEdit(id), platform::db::RecordGone);
        EXPECT_EQ(scalar(QString::fromLatin1(c.rows)).toString(), before);
    }
    EXPECT_TRUE(messages.boxes().empty());
}

} // namespace
