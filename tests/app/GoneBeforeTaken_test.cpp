// A stale screen's edit of a record that another user deleted, after which a
// new record took its name, its File # or its time, is told that its record is
// gone, never that the name (number, time) is taken; nothing is written.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QLineEdit>

#include "admin/DocumentNumbers.h"
#include "admin/Logins.h"
#include "core/AppState.h"
#include "customers/CustomerRecords.h"
#include "customers/SalesCalls.h"
#include "masters/SingleNameLists.h"
#include "masters/frm_Departments.h"
#include "masters/frm_Service_Category.h"
#include "masters/frm_Services.h"
#include "masters/frm_expense_category.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "support/OtherUser.h"

namespace {

// The fixture adds nothing; each test seeds its own rows.
class GoneBeforeTakenTest : public testsupport::CompanyFixture {};

TEST_F(GoneBeforeTakenTest, AnEditOfADeletedRecordIsToldGoneBeforeItsTakenNameNumberOrTime)
{
    exec("insert into employees (emp_id, emp_firstname, emp_lastname) values (2, 'Bea', 'Lind'), "
         "(3, 'Cal', 'Moss')");
    exec("insert into service_category (srv_cat_id, srv_cat_name, srv_cat_parentid, srv_cat_status) values "
         "(1, 'Repair', 0, 1)");
    exec("insert into services (service_id, service_name, service_price, service_parentid) values "
         "(7, 'Hinge', 100, 1)");
    // The current login gets admin rights before the screens' calls are made.
    core::App().Login.CurrentRightsId = admin::kAdminRightsId;

    // Builds a customer entry with only a name and a File #.
    const auto customer = [](const char* name, const char* fileNo) {
        customers::CustomerEntry entry;
        entry.name = QString::fromLatin1(name);
        entry.fileNo = QString::fromLatin1(fileNo);
        return entry;
    };
    // Every call built here has the same customer, employee, service, times and date, so a second
    // insert books the very time of the first.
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
    // Every login built here has the same login name, so saving one for employee 3 takes the name
    // that employee 2 had.
    const auto login = [](int empId, int rightsId) {
        return admin::LoginEntry{empId,
                                 QStringLiteral("Someone"),
                                 rightsId,
                                 QStringLiteral("Nora"),
                                 QStringLiteral("secret"),
                                 QStringLiteral("1"),
                                 0};
    };
    // Answers every question a save asks with yes, so no prompt stops the write.
    const auto yes = [](const QString&) { return true; };

    struct Case {
        const char* name;
        // Stores the record the stale screen shows, and returns its key.
        std::function<int()> store;
        // Another user deletes it and stores a new record that takes its place.
        std::function<void(int)> replace;
        // The edit the stale screen sends, still by the deleted record's key.
        std::function<void(int)> staleEdit;
        // group_concat turns the whole table into one string, so a single compare shows whether
        // any row changed.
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
             // Customer 50 must exist for the calls, which all name customer 50.
             exec("insert into customers (customer_id, customer_name, customer_file) values (50, 'Dale Farm', 'F-50')");
             return customers::InsertSalesCall(call()).appId;
         },
         [&](int id) {
             // The other user deletes the row directly, not through the screen's code.
             exec("delete from appointments where app_id=:id", {{":id", id}});
             customers::InsertSalesCall(call());
         },
         [&](int id) { customers::UpdateSalesCall(id, call()); },
         "select group_concat(app_id||'/'||app_employee_id||'/'||app_time_from) from appointments"},
        {"login whose name another employee took",
         [&] {
             admin::SaveUserLogin(login(2, 0), yes);
             // The key of a login is its rights_id row, looked up after the save.
             return scalar("select rights_id from rights where emp_id=2").toInt();
         },
         [&](int) {
             ASSERT_TRUE(admin::DeleteUserLogin(2));
             admin::SaveUserLogin(login(3, 0), yes);
         },
         [&](int id) { admin::SaveUserLogin(login(2, id), yes); },
         "select group_concat(emp_id||'/'||emp_login) from rights"},
    };
    // The cases share one database in order, so each one's rows query also sees what earlier cases
    // left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = c.store();
        ASSERT_GT(id, 0);
        c.replace(id);
        // The rows are read after the replace, so they hold what the other user left.
        const QString before = scalar(QString::fromLatin1(c.rows)).toString();
        // The stale edit must throw RecordGone, not a duplicate error, and the rows must stay as
        // they were.
        EXPECT_THROW(c.staleEdit(id), platform::db::RecordGone);
        EXPECT_EQ(scalar(QString::fromLatin1(c.rows)).toString(), before);
    }
    EXPECT_TRUE(messages.boxes().empty());
}

// A window shown with its record chosen by `choose`, and its Edit button.
struct Opened {
    std::unique_ptr<QWidget> window;
    // The window's Edit button, taken while the window still exists.
    QPushButton* edit = nullptr;
};
// Shows the window before `choose` runs, because choosing clicks laid-out controls; Window must
// have a cmd_Modify button.
template <class Window> Opened OpenWith(const std::function<void(Window*)>& choose)
{
    auto window = std::make_unique<Window>();
    EXPECT_TRUE(testsupport::ShowExposed(window.get()));
    choose(window.get());
    QPushButton* edit = window->cmd_Modify;
    return Opened{std::move(window), edit};
}

// The windows' own duplicate tests run inside the write, after the test that
// the record is still there: a stale Edit on a window is told its record is
// gone, never that its name is taken.
TEST_F(GoneBeforeTakenTest, AStaleEditOnAWindowIsToldGoneBeforeItsTakenName)
{
    exec("insert into departments (dept_id, dept_name) values (7, 'Sales')");
    exec("insert into service_category (srv_cat_id, srv_cat_name, srv_cat_parentid, srv_cat_status) values "
         "(1, 'Repair', 0, 1), (7, 'Fitting', 0, 1)");
    exec("insert into services (service_id, service_name, service_price, service_parentid) values "
         "(7, 'Hinge', 100, 1)");
    exec("insert into expense_category (exp_cat_id, exp_name, exp_parentid, exp_status) values (7, 'Travel', 0, 1)");

    // Opens the expense category window with node "EC7" clicked; this is shared by both expense
    // category cases.
    const auto chooseTravel = [] {
        return OpenWith<masters::frm_expense_category>([](masters::frm_expense_category* window) {
            testsupport::ClickNode(window->trv_Exp_Category, QStringLiteral("EC7"));
            EXPECT_EQ(window->txt_Exp_Name->text(), "Travel");
        });
    };
    struct Case {
        const char* name;
        std::function<Opened()> open;
        // Another user deletes the record and adds its name again.
        const char* replace;
        // Read before and after the Edit click to show that nothing was written.
        const char* rows;
    };
    const Case cases[] = {
        {"department",
         [] {
             return OpenWith<masters::frm_Departments>([](masters::frm_Departments* window) {
                 // The grid is looked up by its object name.
                 auto* grid = window->findChild<platform::ui::FlexGrid*>(QStringLiteral("grd_Departments"));
                 // Rows start at 1, past the title row; the row that shows Sales is clicked.
                 for (int row = 1; row < grid->rows(); ++row)
                     if (grid->textMatrix(row, masters::kNameColName) == "Sales")
                         testsupport::ClickGridCell(grid, row, masters::kNameColName);
                 EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txt_DepartmentName"))->text(), "Sales");
             });
         },
         "delete from departments where dept_id=7; insert into departments (dept_id, dept_name) values (8, 'Sales')",
         "select group_concat(dept_id||'/'||dept_name) from departments"},
        {"service",
         [] {
             return OpenWith<masters::frm_Services>([](masters::frm_Services* window) {
                 testsupport::ClickGridCell(window->grd_Services, 1, masters::kSrvColName);
                 EXPECT_EQ(window->txt_Name->text(), "Hinge");
             });
         },
         "delete from services where service_id=7; insert into services (service_id, service_name, service_price, "
         "service_parentid) values (8, 'Hinge', 90, 1)",
         "select group_concat(service_id||'/'||service_name||'/'||service_price) from services"},
        {"service category",
         [] {
             return OpenWith<masters::frm_Service_Category>([](masters::frm_Service_Category* window) {
                 testsupport::ClickNode(window->trv_Category, QStringLiteral("EC7"));
                 EXPECT_EQ(window->txt_Name->text(), "Fitting");
             });
         },
         "delete from service_category where srv_cat_id=7; insert into service_category (srv_cat_id, srv_cat_name, "
         "srv_cat_parentid, srv_cat_status) values (8, 'Fitting', 0, 1)",
         "select group_concat(srv_cat_id||'/'||srv_cat_name||'/'||srv_cat_parentid) from service_category"},
        // The name under another parent: the window would ask whether to add it beside that one.
        {"expense category under another parent", chooseTravel,
         "delete from expense_category where exp_cat_id=7; insert into expense_category (exp_cat_id, exp_name, "
         "exp_parentid, exp_status) values (8, 'Costs', 0, 1), (9, 'Travel', 8, 1)",
         "select group_concat(exp_cat_id||'/'||exp_name||'/'||exp_parentid) from expense_category"},
        {"expense category under the same parent",
         [&] {
             // Clears the rows that the previous case's replace left, so this case starts with
             // Travel alone, under parent 0.
             exec("delete from expense_category");
             exec("insert into expense_category (exp_cat_id, exp_name, exp_parentid, exp_status) values "
                  "(7, 'Travel', 0, 1)");
             return chooseTravel();
         },
         "delete from expense_category where exp_cat_id=7; insert into expense_category (exp_cat_id, exp_name, "
         "exp_parentid, exp_status) values (8, 'Travel', 0, 1)",
         "select group_concat(exp_cat_id||'/'||exp_name||'/'||exp_parentid) from expense_category"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened opened = c.open();
        // An enabled Edit button shows that the record was chosen.
        ASSERT_TRUE(opened.edit->isEnabled());
        // The other user's delete and insert run through a separate write on the same database
        // file.
        ASSERT_TRUE(testsupport::WriteWithoutWaiting(databasePath(), QString::fromUtf8(c.replace)));
        const QString before = scalar(QString::fromLatin1(c.rows)).toString();
        // Earlier messages are cleared, so only the boxes raised by this Edit click are compared.
        messages.clear();
        messages.expectOk();
        opened.edit->click();
        // Exactly one message is raised, the record-gone text, with no duplicate-name prompt.
        EXPECT_EQ(messages.texts(), QStringList{platform::db::kRecordGone});
        EXPECT_EQ(scalar(QString::fromLatin1(c.rows)).toString(), before);
    }
}

} // namespace
