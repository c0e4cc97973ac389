// Every test that guards a write (a delete guard, a duplicate name) runs
// inside the write's own transaction: another user's save that lands between
// the window's test and the write is seen, and the write refuses with the
// guard's own message. (The customer delete and the sales call's slots meet
// another user in their windows' tests.)
//
// The race runs as two processes on one company file (testsupport::OtherUser):
// the other user holds its rows uncommitted while this copy runs the
// window's test, and commits when this copy's write asks for the lock. So the
// write's own test runs after the other user's commit, every time, and a
// test made before the transaction began would have missed it.
#include <functional>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "admin/NumberingFormats.h"
#include "customers/CustomerRecords.h"
#include "masters/CategoryTrees.h"
#include "masters/Employees.h"
#include "masters/Services.h"
#include "masters/SingleNameLists.h"
#include "masters/frm_Suppliers.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"
#include "time/Projects.h"
#include "time/Tasks.h"

namespace {

class GuardsInsideWrites : public testsupport::CompanyFixture {};

// ---- The guards run inside the delete -------------------------------------

// Each delete refuses while a link exists that the window's test did not see
// (added here after it, as another user would): nothing is deleted.
TEST_F(GuardsInsideWrites, EveryDeleteTestsItsGuardInsideItsTransaction)
{
    testsupport::AddEmployee(2, "Ann", "Lee");
    struct Case {
        const char* name;
        const char* record; // the record's row, then the link another user adds
        const char* link;
        std::function<bool()> deleteRefused;
        const char* stillThere; // counts the record
    };
    const auto nameList = [](const masters::SingleNameList& list) {
        return [&list] { return !masters::DeleteName(list, 7); };
    };
    const Case cases[] = {
        {"customer with an invoice",
         "insert into customers(customer_id,customer_name,customer_status) values(1,'Acme',1)",
         "insert into invoices(inv_id,inv_number,inv_customer_id,inv_type) values(1,'I-1',1,2)",
         [] { return !customers::DeleteCustomer(1); }, "select count(*) from customers where customer_id=1"},
        {"employee with attendance", "select 1",
         "insert into attendance(attendance_id,emp_id,attendance_date) values(1,2,'2026-03-10')",
         [] { return masters::DeleteEmployee(2) == masters::EmployeeLink::Attendance; },
         "select count(*) from employees where emp_id=2"},
        {"business field of a customer",
         "insert into business_fields(business_field_id,business_field_name) values(7,'Retail')",
         "insert into customer_business_fields(customer_business_fields_id,customer_id,business_field_id) "
         "values(1,1,7)",
         nameList(masters::BusinessFieldsList()), "select count(*) from business_fields where business_field_id=7"},
        {"department of an employee", "insert into departments(dept_id,dept_name) values(7,'Sales')",
         "update employees set emp_dept=7 where emp_id=2", nameList(masters::DepartmentsList()),
         "select count(*) from departments where dept_id=7"},
        {"designation of a contact", "insert into designations(desig_id,desig_name) values(7,'Buyer')",
         "insert into contact_persons(contact_id,customer_id,contact_name,contact_designation) values(1,1,'X',7)",
         nameList(masters::DesignationsList()), "select count(*) from designations where desig_id=7"},
        {"supplier of an expense", "insert into suppliers(supplier_id,supplier_name) values(7,'Paper Co')",
         "insert into expenses(exp_id,exp_supplier) values(1,7)", nameList(masters::SuppliersList()),
         "select count(*) from suppliers where supplier_id=7"},
        {"project with a task", "insert into projects(project_id,project_name) values(7,'Website')",
         "insert into tasks(task_id,project_id,task_name) values(1,7,'Design')", nameList(worktime::ProjectsList()),
         "select count(*) from projects where project_id=7"},
        {"category with a sub-category",
         "insert into expense_category(exp_cat_id,exp_name,exp_parentid,exp_status) values(1,'Travel',0,1)",
         "insert into expense_category(exp_cat_id,exp_name,exp_parentid,exp_status) values(2,'Taxi',1,1)",
         [] {
             return masters::DeleteCategory(masters::ExpenseCategories(), 1) ==
                    masters::CategoryDelete::HasSubCategories;
         },
         "select count(*) from expense_category where exp_cat_id=1"},
        {"category with a service",
         "insert into service_category(srv_cat_id,srv_cat_name,srv_cat_parentid,srv_cat_status) values(1,'Care',0,1)",
         "insert into services(service_id,service_name,service_parentid) values(1,'Audit',1)",
         [] { return masters::DeleteCategory(masters::ServiceCategories(), 1) == masters::CategoryDelete::HasUsers; },
         "select count(*) from service_category where srv_cat_id=1"},
        {"service on a document line", "select 1",
         "insert into inv_services(inv_services_id,inv_id,inv_service_id,inv_qty,inv_price) values(1,1,1,1,10)",
         [] { return !masters::DeleteService(1); }, "select count(*) from services where service_id=1"},
        {"task started by an employee", "select 1",
         "insert into project_employee(project_employee_id,task_id,emp_id) values(1,1,2)",
         [] { return !worktime::DeleteTask(1); }, "select count(*) from tasks where task_id=1"},
        {"numbering format in use",
         "insert into numbering(numbering_id,numbering_name,numbering_prefix,numbering_start,numbering_size) "
         "values(3,'Invoices','INV-',1,5)",
         "update settings set setting_value='3' where setting_id=12", [] { return !admin::DeleteNumberingFormat(3); },
         "select count(*) from numbering where numbering_id=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QString::fromUtf8(c.record));
        exec(QString::fromUtf8(c.link));
        EXPECT_TRUE(c.deleteRefused());
        EXPECT_EQ(scalar(QString::fromUtf8(c.stillThere)).toInt(), 1);
    }
}

// ---- The races --------------------------------------------------------------

// Two users add the same supplier at once, through the window.
class SupplierWindow : public testsupport::ScreenFixture<masters::frm_Suppliers> {};

TEST_F(SupplierWindow, TwoUsersAddingOneSupplierStoreItOnce)
{
    open();
    testsupport::OtherUser adding(databasePath(),
                                  "insert into suppliers(supplier_id,supplier_name,status) values(1,'Acme Paper',1)");
    ASSERT_TRUE(adding.holding());
    auto* name = window->findChild<QLineEdit*>(QStringLiteral("txt_Name"));
    ASSERT_TRUE(name);
    QTest::keyClicks(name, "acme paper");
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.texts(), QStringList{masters::SuppliersList().duplicateMessage});
    EXPECT_TRUE(adding.toldToCommit());
    ASSERT_TRUE(adding.finish());
    EXPECT_EQ(testsupport::Rows("select supplier_id,supplier_name from suppliers"), "1 Acme Paper");
}

} // namespace
