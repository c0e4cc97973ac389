// Every test that guards a write (a delete guard, a duplicate name, a slot
// clash) runs inside the write's own transaction: another user's save that
// lands between the window's test and the write is seen, and the write
// refuses with the guard's own message.
//
// The races run as two processes on one company file. The other user is a
// second copy of this test program (HoldWrite below): it writes its rows
// inside a write transaction and holds it open. This copy then runs the
// window's test (which cannot see the other user's rows yet) and the write;
// the first time the write is refused the lock, the other copy is told to
// commit. So the write's own test runs after the other user's commit, every
// time, and a test made before the transaction began would have missed it.
#include <functional>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include "admin/NumberingFormats.h"
#include "customers/CustomerRecords.h"
#include "customers/SalesCalls.h"
#include "masters/CategoryTrees.h"
#include "masters/Employees.h"
#include "masters/Services.h"
#include "masters/SingleNameLists.h"
#include "masters/frm_Suppliers.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/ScreenFixture.h"
#include "time/Projects.h"
#include "time/Tasks.h"

namespace {

const char* const kSharedFile = "VELLMARK_SHARED_COMPANY";
const char* const kHeldSql = "VELLMARK_HELD_SQL";
const char* const kHeldFile = "VELLMARK_HELD_FILE";
const char* const kGoFile = "VELLMARK_GO_FILE";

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

// ---- The other user -------------------------------------------------------

// Another copy of the program in the middle of a save: it has written its
// rows inside a write transaction and commits when told to.
TEST_F(GuardsInsideWrites, HoldWrite)
{
    const QString shared = qEnvironmentVariable(kSharedFile);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by the race tests as the other user";
    platform::db::OpenDatabase(shared);
    platform::db::Transaction transaction;
    for (const QString& statement : qEnvironmentVariable(kHeldSql).split(';', Qt::SkipEmptyParts))
        platform::db::Execute(statement);
    QFile held(qEnvironmentVariable(kHeldFile));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.close();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(qEnvironmentVariable(kGoFile))) {
        ASSERT_LT(waited.elapsed(), 60000) << "never told to commit";
        QThread::msleep(2);
    }
    transaction.commit();
}

// Starts the other user on the fixture's company with its statements, waits
// until it holds them uncommitted, and tells it to commit the first time this
// copy's connection is refused the lock. finish() waits for its end.
class OtherUser {
public:
    OtherUser(const QString& databasePath, const QString& statements)
        : folder_(QDir::tempPath() + QStringLiteral("/vellmark-race-XXXXXX"))
    {
        held_ = folder_.filePath(QStringLiteral("held"));
        go_ = folder_.filePath(QStringLiteral("go"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kSharedFile, databasePath);
        environment.insert(kHeldSql, statements);
        environment.insert(kHeldFile, held_);
        environment.insert(kGoFile, go_);
        copy_.setProcessEnvironment(environment);
        copy_.setProcessChannelMode(QProcess::MergedChannels);
        copy_.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=GuardsInsideWrites.HoldWrite")});
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(held_) && waited.elapsed() < 60000 && copy_.state() != QProcess::NotRunning)
            QThread::msleep(2);
        holding_ = QFile::exists(held_);
        handle_ = *static_cast<sqlite3* const*>(platform::db::Connection().driver()->handle().data());
        sqlite3_busy_handler(handle_, &OtherUser::RefusedTheLock, this);
    }

    ~OtherUser()
    {
        sqlite3_busy_timeout(handle_, 5000); // the connection's own wait again
        letGo();
        copy_.waitForFinished(60000);
    }

    bool holding() const { return holding_; }
    bool toldToCommit() const { return toldToCommit_; }

    // Waits for the other user's end; its output when it failed.
    ::testing::AssertionResult finish()
    {
        letGo();
        if (!copy_.waitForFinished(60000))
            return ::testing::AssertionFailure() << "the other user did not finish";
        const QString output = QString::fromLocal8Bit(copy_.readAll());
        if (copy_.exitCode() != 0 || !output.contains(QStringLiteral("[  PASSED  ] 1 test")))
            return ::testing::AssertionFailure() << output.toStdString();
        return ::testing::AssertionSuccess();
    }

private:
    static int RefusedTheLock(void* self, int tries)
    {
        auto* user = static_cast<OtherUser*>(self);
        if (tries == 0) {
            user->toldToCommit_ = true;
            user->letGo();
        }
        QThread::msleep(2);
        return tries < 30000 ? 1 : 0;
    }

    void letGo()
    {
        QFile go(go_);
        if (!go.exists() && go.open(QIODevice::WriteOnly))
            go.close();
    }

    QTemporaryDir folder_;
    QString held_;
    QString go_;
    QProcess copy_;
    bool holding_ = false;
    bool toldToCommit_ = false;
    sqlite3* handle_ = nullptr;
};

// ---- The races --------------------------------------------------------------

// A customer is deleted while another user invoices it.
TEST_F(GuardsInsideWrites, ACustomerBeingInvoicedIsNotDeleted)
{
    exec("insert into customers(customer_id,customer_name,customer_status) values(1,'Acme',1)");
    OtherUser invoicing(databasePath(),
                        "insert into invoices(inv_id,inv_number,inv_customer_id,inv_type) values(1,'I-1',1,2)");
    ASSERT_TRUE(invoicing.holding());
    EXPECT_FALSE(customers::CustomerHasInvoices(1)); // what the window asked before "Are you sure to delete?"
    EXPECT_FALSE(customers::DeleteCustomer(1));
    EXPECT_TRUE(invoicing.toldToCommit());
    ASSERT_TRUE(invoicing.finish());
    EXPECT_EQ(count("customers"), 1);
    EXPECT_EQ(scalar("select inv_customer_id from invoices").toInt(), 1);
}

// Two users book one employee into the same slots.
TEST_F(GuardsInsideWrites, AnEmployeeIsNotBookedTwiceInOneSlot)
{
    exec("insert into customers(customer_id,customer_name,customer_status) values(1,'Acme',1),(2,'Bright',1)");
    OtherUser booking(databasePath(), "insert into appointments(app_id,app_customer_id,app_employee_id,app_time_from,"
                                      "app_time_to,app_date,app_status) values(1,1,1,2,4,'2026-03-10',1)");
    ASSERT_TRUE(booking.holding());
    customers::SalesCallEntry call;
    call.customerId = 2;
    call.employeeId = 1;
    call.timeFrom = 3;
    call.timeTo = 5;
    call.date = QDate(2026, 3, 10);
    EXPECT_FALSE(customers::EmployeeHasClash(1, call.date, 3, 5, 0)); // the dialog's test before the store
    EXPECT_TRUE(customers::InsertSalesCall(call).employeeClash);
    EXPECT_TRUE(booking.toldToCommit());
    ASSERT_TRUE(booking.finish());
    EXPECT_EQ(testsupport::Rows("select app_id,app_customer_id from appointments"), "1 1");
}

// Two users add the same supplier at once, through the window.
class SupplierWindow : public testsupport::ScreenFixture<masters::frm_Suppliers> {};

TEST_F(SupplierWindow, TwoUsersAddingOneSupplierStoreItOnce)
{
    open();
    OtherUser adding(databasePath(),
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
