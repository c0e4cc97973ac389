// An Edit or Delete of a record that another user has deleted meanwhile is
// reported as such, never as a success, and changes nothing; so is a save
// that names a record (its customer, a service, a project...) deleted
// meanwhile.
#include <functional>

#include <gtest/gtest.h>

#include "admin/DocumentNumbers.h"
#include "admin/Logins.h"
#include "admin/NumberingFormats.h"
#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/WorkingDay.h"
#include "customers/CustomerRecords.h"
#include "customers/SalesCalls.h"
#include "finance/Expenses.h"
#include "masters/CategoryTrees.h"
#include "masters/Employees.h"
#include "masters/Services.h"
#include "masters/SingleNameLists.h"
#include "platform/db/Db.h"
#include "sales/SalesRecords.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "time/Approval.h"
#include "time/Tasks.h"
#include "time/WorkPeriods.h"

namespace {

// The fixture adds nothing of its own. The tests use the inherited exec, count and messages
// helpers and the company data that CompanyFixture sets up.
class RecordGoneTest : public testsupport::CompanyFixture {};

TEST_F(RecordGoneTest, EveryEditAndDeleteOfAMissingRecordSaysItIsGone)
{
    // The same id is passed to every edit and delete. The shown code inserts no row with this id,
    // so each call targets a record that does not exist.
    constexpr int kMissing = 9999;
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // The document and customer are built once and captured by reference. This gives the edits a
    // filled entry, so a failure cannot come from an empty number or name.
    sales::DocumentEntry document;
    document.number = QStringLiteral("X-1");
    document.choice = sales::Invoice;
    customers::CustomerEntry customer;
    customer.name = QStringLiteral("Nobody");
    const Case cases[] = {
        {"expense edit", [] { finance::UpdateExpense(kMissing, {}); }},
        {"expense delete", [] { finance::DeleteExpense(kMissing); }},
        {"customer edit", [&] { customers::EditCustomer(kMissing, customer); }},
        {"customer delete", [] { customers::DeleteCustomer(kMissing); }},
        {"sales call edit", [] { customers::UpdateSalesCall(kMissing, {}); }},
        {"document edit",
         [&] {
             // The second argument names the document to edit, here by the missing id and the
             // invoice kind.
             sales::EditDocument(document, {kMissing, sales::Invoice});
         }},
        {"category edit",
         [] { masters::UpdateCategory(masters::ServiceCategories(), kMissing, QStringLiteral("Gone"), 0); }},
        {"category delete", [] { masters::DeleteCategory(masters::ExpenseCategories(), kMissing); }},
        {"employee edit", [] { masters::ChangeEmployee(kMissing, {}, 0, false); }},
        {"employee delete", [] { masters::DeleteEmployee(kMissing); }},
        {"name edit", [] { masters::RenameName(masters::DepartmentsList(), kMissing, QStringLiteral("Gone")); }},
        {"name delete", [] { masters::DeleteName(masters::SuppliersList(), kMissing); }},
        {"service edit",
         [] {
             masters::UpdateService({kMissing, QStringLiteral("Gone"), 1, 0});
         }},
        {"service delete", [] { masters::DeleteService(kMissing); }},
        {"task edit", [] { worktime::UpdateTask(kMissing, {}); }},
        {"task delete", [] { worktime::DeleteTask(kMissing); }},
        {"numbering delete", [] { admin::DeleteNumberingFormat(kMissing); }},
        {"numbering edit",
         [] {
             admin::ChangeNumberingFormat(kMissing, {QStringLiteral("Gone"), {}, 1, 4, {}});
         }},
        {"login edit by the administrator",
         [] {
             // The administrator's rights id is set so the edit is made on behalf of the
             // administrator. The callback accepts any string, so it cannot be what stops the
             // save.
             core::App().Login.CurrentRightsId = 1;
             admin::SaveUserLogin({1, QStringLiteral("Administrator"), kMissing, QStringLiteral("Ghost"),
                                   QStringLiteral("secret"), QStringLiteral("1"), 0},
                                  [](const QString&) { return true; });
         }},
        {"login edit of one's own",
         [] {
             // Setting the current rights id to the missing id makes the missing login the user's
             // own, which exercises the self-edit path.
             core::App().Login.CurrentRightsId = kMissing;
             admin::SaveUserLogin({1, QStringLiteral("Administrator"), kMissing, QStringLiteral("Ghost"),
                                   QStringLiteral("secret"), QStringLiteral("1"), 0},
                                  [](const QString&) { return true; });
         }},
        {"login delete",
         [] {
             core::App().Login.CurrentRightsId = 1;
             admin::DeleteUserLogin(kMissing);
         }},
    };
    // Each case must throw RecordGone. Returning normally, or throwing anything else, counts as a
    // failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.run(), platform::db::RecordGone);
    }
    // Nothing was written on the way: no half-done edit of a child table.
    EXPECT_EQ(count("rights"), 1);
    // The document edit must not leave an invoice row behind, since the fixture starts with none.
    EXPECT_EQ(count("invoices"), 0);
    EXPECT_EQ(count("contact_persons"), 0);
    // A missing record must reach the caller as an exception, never as a message box.
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(RecordGoneTest, ASaveNamingADeletedRecordWritesNothingAndSaysWhichIsGone)
{
    using core::NamedRecord;
    // No row inserted below uses this id, while every row that does exist uses id 1.
    constexpr int kGone = 9999;
    // One of each record a save names; each case names kGone in one place.
    exec("insert into customers(customer_id,customer_name,customer_file,customer_status) values(1,'Acme','F1',1)");
    exec("insert into service_category(srv_cat_id,srv_cat_name,srv_cat_parentid,srv_cat_status) values(1,'Care',0,1)");
    exec("insert into services(service_id,service_name,service_parentid,service_status) values(1,'Audit',1,1)");
    exec("insert into expense_category(exp_cat_id,exp_name,exp_parentid,exp_status) values(1,'Travel',0,1)");
    exec("insert into suppliers(supplier_id,supplier_name,status) values(1,'Paper Co',1)");
    exec("insert into projects(project_id,project_name) values(1,'Website')");
    exec("insert into tasks(task_id,project_id,task_name) values(1,1,'Design')");
    exec("insert into invoices(inv_id,inv_number,inv_customer_id,inv_employee_id,inv_type) values(1,'I-1',1,1,2)");
    exec("insert into expenses(exp_id,exp_category,exp_madeby,exp_supplier) values(1,1,1,1)");
    // The attendance row has status 2 and an in time of 09:30. The single time entry with id 1
    // runs from 09:00 to 09:30 and has status 1.
    exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,status) values(1,1,'2026-03-09',"
         "'09:30:00',2)");
    exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,status) values(1,1,'09:00:00',"
         "'09:30:00',1)");
    // Employee 1 is made the current user, since the saves below may record who made them.
    core::App().Login.CurrentEmpId = 1;

    // Each call builds a quotation dated 10 March 2026 with one line, so exactly one of customer
    // or service can be made the gone one.
    const auto document = [](int customer, int service) {
        sales::DocumentEntry entry;
        entry.number = QStringLiteral("Q-7");
        entry.customerId = customer;
        entry.employeeId = 1;
        entry.date = QDate(2026, 3, 10);
        entry.choice = sales::Quotation;
        entry.lines = {{service, 1, 100, true}};
        return entry;
    };
    // The sales call uses the existing service 1 and a from/to pair of 1 and 2, so only the
    // customer or the employee can be the gone record.
    const auto call = [](int customer, int employee) {
        customers::SalesCallEntry entry;
        entry.customerId = customer;
        entry.employeeId = employee;
        entry.serviceId = 1;
        entry.timeFrom = 1;
        entry.timeTo = 2;
        entry.date = QDate(2026, 3, 10);
        return entry;
    };
    const auto task = [](int project) {
        worktime::TaskEntry entry;
        entry.projectId = project;
        entry.typedName = QStringLiteral("Review");
        entry.starting = entry.closing = QDate(2026, 3, 10);
        return entry;
    };
    const auto expense = [](int category, int supplier) {
        finance::ExpenseEntry entry;
        entry.categoryId = category;
        entry.supplierId = supplier;
        entry.madeById = 1;
        entry.quantity = 1;
        entry.date = QDate(2026, 3, 10);
        return entry;
    };
    customers::CustomerEntry customer;
    customer.name = QStringLiteral("Bright Ltd");
    customer.fileNo = QStringLiteral("F2");
    // The first representative exists, so the save must check every representative and not just
    // the first one.
    customer.representatives = {1, kGone};
    masters::EmployeeEntry employee;
    employee.firstName = QStringLiteral("Nora");
    // The designation exists and only the department is gone, so the error must name the
    // department.
    employee.deptId = kGone;
    employee.desigId = 1;

    struct Case {
        const char* name;
        std::function<void()> save;
        NamedRecord gone;
    };
    const Case cases[] = {
        {"invoice's customer", [&] { sales::SaveDocument(document(kGone, 1), {}, admin::kNumberingByHand); },
         NamedRecord::Customer},
        {"invoice line's service", [&] { sales::SaveDocument(document(1, kGone), {}, admin::kNumberingByHand); },
         NamedRecord::Service},
        {"edited invoice's customer",
         [&] {
             sales::EditDocument(document(kGone, 1), {1, sales::Invoice});
         },
         NamedRecord::Customer},
        {"sales call's customer", [&] { customers::InsertSalesCall(call(kGone, 1)); }, NamedRecord::Customer},
        {"sales call's employee", [&] { customers::InsertSalesCall(call(1, kGone)); }, NamedRecord::Employee},
        {"task's project", [&] { worktime::InsertTask(task(kGone)); }, NamedRecord::Project},
        {"edited task's project", [&] { worktime::UpdateTask(1, task(kGone)); }, NamedRecord::Project},
        {"start of a task",
         [] {
             // The id is missing, but the project and task names are filled in. This shows the
             // check goes by id, and that CurrentTaskId at the end stays 0.
             worktime::StartTask(worktime::TaskChoice{kGone, "Website", "Gone"});
         },
         NamedRecord::Task},
        {"expense's supplier", [&] { finance::InsertExpense(expense(1, kGone)); }, NamedRecord::Supplier},
        {"expense's category", [&] { finance::InsertExpense(expense(kGone, 1)); }, NamedRecord::ExpenseCategory},
        {"edited expense's supplier", [&] { finance::UpdateExpense(1, expense(1, kGone)); }, NamedRecord::Supplier},
        {"service's category",
         [] {
             masters::InsertService({0, QStringLiteral("Tax"), 10, kGone});
         },
         NamedRecord::ServiceCategory},
        {"category's parent",
         [] { masters::InsertCategory(masters::ExpenseCategories(), QStringLiteral("Taxi"), kGone); },
         NamedRecord::ParentCategory},
        {"employee's department", [&] { masters::AddEmployee(employee, 5, false); }, NamedRecord::Department},
        {"customer's representative", [&] { customers::SaveCustomer(customer, admin::kNumberingByHand); },
         NamedRecord::Employee},
        {"decisions on time entries, one of them gone",
         [] {
             // Time entry 1 exists and comes before the missing one. Because time_entry is in the
             // snapshot, approving entry 1 before failing on the second id would be caught.
             worktime::SaveDecisions({1, kGone}, core::kEntryApproved, QStringLiteral("fine"));
         },
         NamedRecord::TimeEntry},
    };
    // Every table a save above writes.
    const char* const tables[] = {
        "invoices",      "inv_services", "inv_payments", "inv_amounts",      "customers",
        "customer_reps", "appointments", "tasks",        "project_log",      "project_employee",
        "expenses",      "services",     "employees",    "expense_category", "customer_business_fields",
        "time_entry",    "attendance"};
    // Every row of each listed table is dumped into one list. Comparing it with before after each
    // case catches rows written before the failing check, and also changed rows.
    const auto snapshot = [&] {
        QStringList rows;
        for (const char* table : tables)
            rows << testsupport::Rows(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        return rows;
    };
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.save();
            // Reaching this line means the save returned without throwing.
            ADD_FAILURE() << "stored";
        } catch (const platform::db::NamedRecordGone& gone) {
            // The description must name the kind of record that is gone. For example, the sales
            // call with employee kGone must report Employee, not Customer.
            EXPECT_EQ(gone.description(), core::RecordGoneMessage(c.gone));
        }
        EXPECT_EQ(snapshot(), before);
    }
    // No failed start may leave a current task set.
    EXPECT_EQ(core::App().CurrentTaskId, 0);
    EXPECT_TRUE(messages.boxes().empty());
}

} // namespace
