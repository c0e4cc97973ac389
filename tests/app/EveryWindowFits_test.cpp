// Every window fits the main window of a 1366 x 768 screen: each screen and
// the quick-add windows lie within its working area, below the menus and the
// toolbar and above the status bar, and no dialog is larger.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QStyle>
#include <QScrollBar>

#include "admin/AdminScreens.h"
#include "admin/frm_CreateCompany.h"
#include "admin/frm_Numbering.h"
#include "core/AppState.h"
#include "time/Attendance.h"
#include "time/Approval.h"
#include "masters/Services.h"
#include "masters/Employees.h"
#include "customers/CustomerSearch.h"
#include "time/Tasks.h"
#include "support/CompanyRows.h"
#include "sales/SalesList.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ListView.h"
#include "platform/ui/FlexGrid.h"
#include "finance/Expenses.h"
#include "core/MDIForm1.h"
#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"
#include "core/frmAbout.h"
#include "core/frm_Alerts.h"
#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "core/frm_Upgrade.h"
#include "customers/CustomerScreens.h"
#include "customers/SalesCalls.h"
#include "customers/frm_appointments.h"
#include "finance/FinanceScreens.h"
#include "masters/MasterScreens.h"
#include "sales/SalesScreens.h"
#include "support/CompanyFixture.h"
#include "support/Controls.h"
#include "support/ScreenFixture.h"
#include "time/TimeScreens.h"
#include "time/frm_Entry.h"
#include "time/frm_Projects.h"

namespace {

// The main window maximised on a 1366 x 768 screen, under a title bar and
// above a task bar as a desktop puts them; and on a 1280 x 720 screen.
constexpr QRect kMaximisedOnSmallScreen(0, 0, 1366, 768 - 30 - 40);
// Heights are 768 - 30 - 40 = 698 for the 1366-wide screen and 720 - 30 - 40 = 650 for the
// 1280-wide one.
constexpr QRect kMaximisedOnSmallerScreen(0, 0, 1280, 720 - 30 - 40);

// Formats a rectangle for failure messages, for example "(0, 0) 1366 x 698".
QString Described(const QRect& rect)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

class EveryWindowFits : public testsupport::CompanyFixture {
protected:
    // Registers every module's screens and sets the login and office hours before the main window
    // is created. They are therefore in place when Load and the screens run.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        admin::RegisterScreens();
        masters::RegisterScreens();
        customers::RegisterScreens();
        finance::RegisterScreens();
        sales::RegisterScreens();
        worktime::RegisterScreens();
        // The reminders menu window is registered with an action that does nothing.
        core::RegisterMenuWindow(core::MenuWindow::Reminders, [] {});
        exec("update settings set setting_value='0' where setting_id=15"); // no reminders at the start
        core::App().FinanceStartMonth = 1;
        core::LoginState& login = core::App().Login;
        login.CurrentLogin = QStringLiteral("Admin");
        login.CurrentRightsId = 1;
        login.CurrentRights = QString(40, QLatin1Char('1'));
        login.CurrentDiscountLimit = 100;
        core::App().OfficeStartTime = QStringLiteral("09:00:00");
        core::App().OfficeEndTime = QStringLiteral("17:00:00");
        window = new core::MDIForm1;
        window->Load();
        // The main window is shown normal and then given the maximised rectangle by hand, so its
        // size does not depend on the display the tests run on.
        window->showNormal();
        window->setGeometry(kMaximisedOnSmallScreen);
        // Lets the new geometry and the layouts settle before any test measures them.
        QApplication::processEvents();
    }

    // Every registered screen is closed and unregistered, whether or not a test opened it.
    // QPointer's data() is null if the main window is already gone, and deleting null does
    // nothing.
    void TearDown() override
    {
        testsupport::CloseReportWindow();
        for (const core::ScreenEntry& entry : core::ScreenTable()) {
            core::CloseScreenWindow(entry.number);
            core::UnregisterScreenWindow(entry.number);
        }
        core::UnregisterMenuWindow(core::MenuWindow::Reminders);
        delete window.data();
        CompanyFixture::TearDown();
    }

    // The room the screens open in, in the area's own coordinates.
    QRect room() const { return window->MdiClient->viewport()->rect(); }

    // QRect::contains(QRect) holds only when the whole frame is inside. A frame at (0, 0) 1370 x
    // 600 fails in a 1366-wide room. A null frame fails through the ASSERT.
    void expectWithinRoom(const QWidget* frame)
    {
        ASSERT_TRUE(frame);
        EXPECT_TRUE(room().contains(frame->geometry())) << "the window " << Described(frame->geometry()).toStdString()
                                                        << " in the room " << Described(room()).toStdString();
    }

    // QPointer, so it reads as null if the main window is destroyed by anything other than
    // TearDown.
    QPointer<core::MDIForm1> window;
};

TEST_F(EveryWindowFits, EveryScreenLiesWithinTheMainWindowsWorkingArea)
{
    ASSERT_TRUE(window->isVisible());
    // Of the 698 pixels of height, at least 60 must go to the bars, leaving the MDI client at most
    // 638.
    ASSERT_LE(window->MdiClient->height(), kMaximisedOnSmallScreen.height() - 60)
        << "the menus, the toolbar and the status bar take their room";
    for (const core::ScreenEntry& entry : core::ScreenTable()) {
        SCOPED_TRACE(entry.window.toStdString());
        QWidget* screen = core::ShowScreenWindow(entry.number);
        ASSERT_TRUE(screen);
        QApplication::processEvents();
        // A screen shown in the MDI area has a QMdiSubWindow as its parent. qobject_cast yields
        // null otherwise, and expectWithinRoom's ASSERT then fails.
        expectWithinRoom(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
        messages.expectYes(); // a screen that asks before it closes is let go
        core::CloseScreenWindow(entry.number);
        // Drops this screen's messages, so an answer or box does not carry into the next screen.
        messages.clear();
    }
}

// A screen fits the main window at every size it takes: opened on a smaller
// screen, and when the main window is made smaller while it is open (its
// marked list giving way) and larger again (back to its size as first shown).
TEST_F(EveryWindowFits, EveryOpenScreenFitsTheMainWindowAtEverySizeItTakes)
{
    // openedIn is the main window's size when the screen opens. thenIn lists the sizes it is given
    // afterwards, in order.
    const struct {
        const char* name;
        QRect openedIn;
        std::vector<QRect> thenIn;
    } cases[] = {
        {"opened at 1280 x 720", kMaximisedOnSmallerScreen, {}},
        {"made 1280 x 720 while open", kMaximisedOnSmallScreen, {kMaximisedOnSmallerScreen}},
        {"made smaller and larger again",
         kMaximisedOnSmallScreen,
         {kMaximisedOnSmallerScreen, kMaximisedOnSmallScreen}},
    };
    for (const auto& sizeCase : cases) {
        SCOPED_TRACE(sizeCase.name);
        for (const core::ScreenEntry& entry : core::ScreenTable()) {
            SCOPED_TRACE(entry.window.toStdString());
            // Reset for every screen, because the previous screen's pass left the main window at
            // the case's last size.
            window->setGeometry(sizeCase.openedIn);
            QApplication::processEvents();
            QWidget* screen = core::ShowScreenWindow(entry.number);
            ASSERT_TRUE(screen);
            QApplication::processEvents();
            auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
            ASSERT_TRUE(frame);
            // Taken before any resize, for the comparison once the main window is back at its
            // opening size.
            const QSize firstShown = frame->size();
            for (const QRect& then : sizeCase.thenIn) {
                window->setGeometry(then);
                QApplication::processEvents();
            }
            expectWithinRoom(frame);
            // Only the third case ends at the size it opened in (698, then 650, then 698 high), so
            // only there must the frame grow back. The second case ends smaller and only has to
            // fit.
            if (!sizeCase.thenIn.empty() && sizeCase.thenIn.back() == sizeCase.openedIn) {
                EXPECT_TRUE(frame->width() >= firstShown.width() && frame->height() >= firstShown.height())
                    << "the screen takes back the room it gave up: " << frame->width() << " x " << frame->height()
                    << ", first shown " << firstShown.width() << " x " << firstShown.height();
            }
            messages.expectYes(); // a screen that asks before it closes is let go
            core::CloseScreenWindow(entry.number);
            messages.clear();
        }
    }
}

TEST_F(EveryWindowFits, TheQuickAddWindowLiesWithinTheWorkingArea)
{
    {
        SCOPED_TRACE("frm_Projects");
        // Returns the projects quick-add window, which is shown in the MDI area like the screens.
        worktime::frm_Projects* projects = worktime::ShowProjectsQuickAdd();
        ASSERT_TRUE(projects);
        QApplication::processEvents();
        expectWithinRoom(qobject_cast<QMdiSubWindow*>(projects->parentWidget()));
        worktime::CloseProjectsQuickAdd();
    }
}

TEST_F(EveryWindowFits, NoDialogIsLargerThanTheWorkingArea)
{
    // frm_appointments is built from this hand-over. It lives outside the table so the lambda can
    // capture it by reference.
    customers::SalesCallHandOver handOver;
    handOver.SelAppDate = QDate(2026, 3, 10);
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } dialogs[] = {
        {"frm_Splash", [] { return new core::frm_Splash; }},
        {"frm_Upgrade", [] { return new core::frm_Upgrade(QStringLiteral("company.db")); }},
        {"frm_Login", [] { return new core::frm_Login; }},
        {"frmAbout", [] { return new core::frmAbout; }},
        {"frm_Alerts", [] { return new core::frm_Alerts; }},
        {"frm_Numbering", [] { return new admin::frm_Numbering; }},
        {"frm_CreateCompany", [] { return new admin::frm_CreateCompany; }},
        {"frm_appointments", [&handOver] { return new customers::frm_appointments(handOver); }},
        {"frm_Entry", [] { return new worktime::frm_Entry; }},
    };
    for (const auto& dialogCase : dialogs) {
        SCOPED_TRACE(dialogCase.name);
        // Each dialog is deleted at the end of its own iteration.
        std::unique_ptr<QWidget> dialog(dialogCase.make());
        ASSERT_TRUE(testsupport::ShowExposed(dialog.get()));
        // frameGeometry includes the dialog's frame and title bar, so the whole dialog is measured
        // and not just its contents.
        const QSize size = dialog->frameGeometry().size();
        // Measured against the room of the main window at the 1366 x 698 size set in SetUp.
        EXPECT_LE(size.width(), room().width()) << size.width() << " x " << size.height();
        EXPECT_LE(size.height(), room().height()) << size.width() << " x " << size.height();
    }
}

using platform::ui::FlexGrid;
using platform::ui::ListView;
using platform::ui::PixelsToTwips;
using platform::ui::TwipsToPixels;

// A list of a screen as the test reads it: grid or list view alike.
struct ListLook {
    // Column count. Every other member takes column indices below this value.
    std::function<int()> cols;
    // Width in pixels. A FlexGrid stores twips and is converted, and a hidden ListView column
    // reads as 0.
    std::function<int(int)> width; // pixels
    std::function<void(int, int)> setWidth;
    std::function<int()> rows;
    // The cell's full text. shown is the text as drawn, and a cut appears as a difference between
    // the two.
    std::function<QString(int, int)> whole;
    std::function<QString(int, int)> shown;
    // The pixels the columns may take beside the vertical scroll bar.
    std::function<int()> room;

    // Checks every row from 0 up, so a cut title counts as a cut too.
    bool anyCut(int col) const
    {
        for (int row = 0; row < rows(); ++row)
            if (shown(row, col) != whole(row, col))
                return true;
        return false;
    }
    // Sums the widths of all columns. Hidden list-view columns add nothing.
    int together() const
    {
        int pixels = 0;
        for (int col = 0; col < cols(); ++col)
            pixels += width(col);
        return pixels;
    }
};

// The style's scroll bar width plus the frame on both sides. A 16-pixel bar with a 1-pixel frame
// gives 18.
int ScrollBarRoom(const QAbstractScrollArea* list)
{
    return list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar()) +
           2 * list->frameWidth();
}

// Widths go through twips both ways, so setting a width and reading it back can differ by
// rounding.
ListLook LookOf(FlexGrid* grid)
{
    return {[grid] { return grid->cols(); },
            [grid](int col) { return TwipsToPixels(grid->colWidth(col)); },
            [grid](int col, int pixels) { grid->setColWidth(col, PixelsToTwips(pixels)); },
            [grid] { return grid->rows(); },
            [grid](int row, int col) { return grid->textMatrix(row, col); },
            [grid](int row, int col) { return grid->shownText(row, col); },
            [grid] { return grid->width() - ScrollBarRoom(grid); }};
}

// A hidden column reports width 0, which expectCutOnlyWithoutRoom uses to skip it.
ListLook LookOf(ListView* list)
{
    return {[list] { return list->columnCount(); },
            [list](int col) { return list->isColumnHidden(col) ? 0 : list->columnWidth(col); },
            [list](int col, int pixels) { list->setColumnWidth(col, pixels); },
            [list] { return list->count(); },
            [list](int row, int col) { return ListView::subItem(list->item(row), col); },
            [list](int row, int col) { return list->shownText(list->item(row), col); },
            [list] { return list->width() - ScrollBarRoom(list); }};
}

// screen is the number given to ShowScreenWindow and CloseScreenWindow. nameCols are the column
// indices holding names.
struct ScreenCase {
    const char* name;
    int screen;
    std::function<ListLook(QWidget*)> list;
    std::vector<int> nameCols;
};

// Finds the list among all descendants of the screen by object name. A missing list is reported
// under that name.
template <class List> std::function<ListLook(QWidget*)> Named(const char* objectName)
{
    return [objectName](QWidget* screen) {
        List* list = screen->findChild<List*>(QString::fromLatin1(objectName));
        EXPECT_TRUE(list) << objectName;
        return LookOf(list);
    };
}

// Each entry names a screen, the list to measure in it and which of its columns hold names. Two
// entries give their screen by plain number.
const ScreenCase kScreens[] = {
    {"access rights", core::Number(core::Screen::AccessRights), Named<ListView>("lvw_Employees"), {0, 1}},
    {"expenses",
     25,
     Named<FlexGrid>("grd_Expenses"),
     {finance::ExpenseCol::Category, finance::ExpenseCol::Description, finance::ExpenseCol::MadeBy,
      finance::ExpenseCol::Supplier}},
    {"projects and tasks",
     core::Number(core::Screen::ProjectsAndTasks),
     Named<ListView>("lvw_Tasks"),
     {worktime::kColProject, worktime::kColTask}},
    {"sales documents",
     core::Number(core::Screen::SalesDocuments),
     Named<FlexGrid>("grd_Invoice"),
     {sales::ColEmployee, sales::ColCustomer, sales::ColMadeBy}},
    {"customers",
     16,
     Named<FlexGrid>("grd_Customers"),
     {customers::CustomerCol::Name, customers::CustomerCol::Email, customers::CustomerCol::Address,
      customers::CustomerCol::City, customers::CustomerCol::State, customers::CustomerCol::Country,
      customers::CustomerCol::Website}},
    {"services",
     core::Number(core::Screen::Services),
     Named<FlexGrid>("grd_Services"),
     {masters::kSrvColCategory, masters::kSrvColName}},
    {"employees",
     core::Number(core::Screen::Employees),
     Named<FlexGrid>("grd_Employee"),
     {masters::kEmpColFirstName, masters::kEmpColLastName, masters::kEmpColDepartment, masters::kEmpColDesignation}},
    {"attendance",
     core::Number(core::Screen::Attendance),
     Named<ListView>("lvw_Attendance"),
     {worktime::kColEmployee, worktime::kColApproval}},
    {"attendance approval",
     core::Number(core::Screen::AttendanceApproval),
     Named<ListView>("lsv_Entry"),
     {worktime::kEntryEmployee, worktime::kEntryReason}},
};

// The lists of names take the room the main window has: a screen holding
// one widens with the main window, and a name is cut only when the list has
// no room left for it (no grey beside its columns, no other name column
// wider than its names want); on a 1280 x 720 screen the last column still
// stands whole beside the scroll bar.
class NamesTakeTheRoom : public EveryWindowFits {
protected:
    // Names are added after the main window exists, so every screen opened later lists them.
    void SetUp() override
    {
        EveryWindowFits::SetUp();
        addNames();
    }

    // Names of every length, some sharing a long beginning, in every list.
    void addNames()
    {
        // The first two last names differ only at their ends, so a column that cuts them shows
        // both alike.
        const QStringList lastNames{"Haddad Al Mansouri Bin Rashid Ibrahim", "Haddad Al Mansouri Bin Rashid Hassan",
                                    "Chen", "Wilson Fernandes Kowalski"};
        // Employees 2 to 5 take the four last names in order.
        for (int id = 2; id <= 5; ++id)
            testsupport::AddEmployee(id, "Ahmed", lastNames[id - 2]);
        exec("insert into customers (customer_id, customer_name) values "
             "(1, 'Global Camera Trading Company Model 100 Limited'), (2, 'Global Camera Trading Company Model 200 "
             "Limited'), (3, 'Atlas Co'), (4, 'Horizon Telecommunications Partners International 6484')");
        for (int id = 1; id <= 4; ++id) {
            // For id = 1 this gives invoice '000001' for customer 1 by employee 2, dated
            // 2026-03-01 and made by employee 5.
            exec(QStringLiteral("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, "
                                "inv_date, inv_discount, inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
                                "(%1, '00000%1', %1, %2, '2026-03-0%1', 0, 3, 1, %3, 2)")
                     .arg(id)
                     .arg(id + 1)
                     .arg(6 - id));
            exec(QStringLiteral("insert into inv_services values (%1, %1, 1, 1, 100)").arg(id));
        }
        for (int id = 2; id <= 5; ++id) {
            // Attendance rows share their ids with employees 2 to 5. Only row 3 gets the long
            // reason below.
            exec(QStringLiteral("insert into attendance (attendance_id, emp_id, attendance_date, in_time, out_time, "
                                "status) values (%1, %1, '2026-03-0%1', '09:00:00', '17:00:00', 2)")
                     .arg(id));
            exec(QStringLiteral("insert into time_entry (time_entry_id, attendance_id, time_from, time_to, "
                                "timing_status, reason, status) values (%1, %1, '16:00:00', '17:00:00', 4, '%2', 1)")
                     .arg(id)
                     .arg(id == 3 ? "A visit to the new offices of a customer by the harbour with the engineers"
                                  : "Bus"));
        }
        exec("insert into service_category values (1, 'Cameras And Photographic Equipment', 0, 1)");
        exec("insert into services values "
             "(1, 'Global Camera Digital Zoom Lens Kit Model 100 With Case', 45.5, 1, 1, '2026-01-02', '2026-01-02'),"
             "(2, 'Global Camera Digital Zoom Lens Kit Model 200 With Case', 55.5, 1, 1, '2026-01-02', '2026-01-02'),"
             "(3, 'Tripod', 5, 1, 1, '2026-01-02', '2026-01-02')");
        exec("insert into expense_category (exp_cat_id, exp_name, exp_parentid, exp_status) values "
             "(1, 'Premises Maintenance And Stationery Supplies', 0, 1), (2, 'Travel', 0, 1)");
        exec("insert into suppliers (supplier_id, supplier_name) values "
             "(1, 'Evergreen Keystone Office Supplies Trading 142'), (2, 'Evergreen Keystone Office Supplies "
             "Trading 143'), (3, 'Sun Co')");
        // Categories alternate 2, 1, 2, 1 and suppliers run 2, 3, 1, 2 for ids 1 to 4, while
        // makers are employees 2 to 5.
        for (int id = 1; id <= 4; ++id)
            exec(QStringLiteral("insert into expenses (exp_id, exp_category, exp_details, exp_quantity, exp_price, "
                                "exp_mode, exp_date, exp_madeby, exp_status, exp_supplier) values "
                                "(%1, %2, '%3', 2, 10, 1, '2026-03-0%1', %4, 1, %5)")
                     .arg(id)
                     .arg(id % 2 + 1)
                     .arg(id == 1 ? "Replacement parts for the meeting room and the store" : "Paid in cash")
                     .arg(id + 1)
                     .arg(id % 3 + 1));
        exec("insert into projects (project_id, project_name) values "
             "(1, 'Bright Switchboard Upgrade For The Harbour Offices 9'), (2, 'Bright Switchboard Upgrade For The "
             "Harbour Offices 19'), (3, 'Maple Website')");
        // Tasks 1 to 4 fall in projects 2, 3, 1, 2, and only task 2 has the long name.
        for (int id = 1; id <= 4; ++id)
            exec(QStringLiteral("insert into tasks (task_id, project_id, task_name, total_hours, cost_hour, "
                                "starting_date, closing_date) values (%1, %2, '%3', 10, 20, '2026-02-0%1', "
                                "'2026-03-0%1')")
                     .arg(id)
                     .arg(id % 3 + 1)
                     .arg(id == 2 ? "Calibration Of Every Meter In The Building Stage 2" : "Audit"));
        // Gives employees 2 to 5 rights rows 12 to 15 with logins login2 to login5, so the access
        // rights list shows their names.
        exec("insert into rights (rights_id, emp_id, emp_login) select emp_id + 10, emp_id, 'login' || emp_id "
             "from employees where emp_id between 2 and 5");
    }

    // A name of `list` is cut only when the list has no room left for it:
    // the window took the room it has (`tookRoom`), no grey stands beside
    // the columns and no other name column is wider than its names want.
    static void expectCutOnlyWithoutRoom(const ListLook& list, const std::vector<int>& nameCols,
                                         const std::function<void()>& tookRoom)
    {
        // Only a column with a cut name triggers the checks. Then the window must have taken its
        // room, and the columns must fill the list to within a pixel. Finally, narrowing any other
        // visible name column by 8 pixels must cut one of its names; otherwise that column kept
        // room the cut one could have used. Each width is restored after it is tried.
        for (const int col : nameCols) {
            SCOPED_TRACE(col);
            if (!list.anyCut(col))
                continue;
            tookRoom();
            EXPECT_GE(list.together(), list.room() - 1) << "no room is left beside the columns";
            // No other name column has room to give: a few pixels less cut one of its names.
            for (const int other : nameCols) {
                if (other == col || list.width(other) == 0)
                    continue;
                SCOPED_TRACE(other);
                const int width = list.width(other);
                list.setWidth(other, width - 8);
                EXPECT_TRUE(list.anyCut(other)) << "a column of names wider than its names want: " << width;
                list.setWidth(other, width);
            }
        }
    }

    // The main window is sized first, so the screen opens into that room rather than being resized
    // afterwards.
    QWidget* open(const ScreenCase& screenCase, const QRect& mainWindow)
    {
        window->setGeometry(mainWindow);
        QApplication::processEvents();
        QWidget* screen = core::ShowScreenWindow(screenCase.screen);
        QApplication::processEvents();
        return screen;
    }
};

TEST_F(NamesTakeTheRoom, ANameIsCutOnlyWhenItsListHasNoRoomLeftForIt)
{
    for (const ScreenCase& screenCase : kScreens) {
        SCOPED_TRACE(screenCase.name);
        QWidget* screen = open(screenCase, kMaximisedOnSmallScreen);
        ASSERT_TRUE(screen);
        const ListLook list = screenCase.list(screen);
        // At least three rows are needed, so the added names are there to be cut.
        ASSERT_GE(list.rows(), 3) << "the case needs its names listed";
        expectCutOnlyWithoutRoom(list, screenCase.nameCols, [&] {
            // A frame within 2 pixels of the room's width counts as taking all of it.
            EXPECT_GE(screen->parentWidget()->width(), room().width() - 2)
                << "the screen takes the main window's width before it cuts a name";
        });
        core::CloseScreenWindow(screenCase.screen);
    }
}

// A figure column of a list of names is as wide as its widest figure or its
// title, no wider: the room it does not need goes to the names beside it.
TEST_F(NamesTakeTheRoom, AFigureColumnIsAsWideAsItsWidestFigureOrTitle)
{
    const struct {
        const char* name;
        int screen;
        const char* grid;
        std::vector<int> figureCols;
    } cases[] = {
        {"sales documents",
         core::Number(core::Screen::SalesDocuments),
         "grd_Invoice",
         {sales::ColNumber, sales::ColDate, sales::ColAmount, sales::ColDiscount, sales::ColNetAmount, sales::ColPaid,
          sales::ColBalance}},
        {"customers",
         16,
         "grd_Customers",
         {customers::CustomerCol::FileNo, customers::CustomerCol::Grade, customers::CustomerCol::Phone,
          customers::CustomerCol::Fax, customers::CustomerCol::Zip}},
    };
    // Payments, so that the sales list shows paid amounts and balances.
    exec("insert into inv_payments (inv_id, inv_pay_amount) values (1, 10), (2, 12345.5)");
    exec("update customers set customer_file = 'CF-' || customer_id, customer_grade = 'A', "
         "customer_phone = '+44 20 7333 333' || customer_id, customer_zip = '9425' || customer_id");
    for (const auto& screenCase : cases) {
        SCOPED_TRACE(screenCase.name);
        // open reads only the name and screen number, so the list and name columns are left empty.
        QWidget* screen = open({screenCase.name, screenCase.screen, {}, {}}, kMaximisedOnSmallScreen);
        ASSERT_TRUE(screen);
        auto* grid = screen->findChild<FlexGrid*>(QString::fromLatin1(screenCase.grid));
        ASSERT_TRUE(grid);
        ASSERT_GE(grid->rows(), 4) << "the case needs its rows listed";
        // Measured in the grid's own font, the same font its cells are drawn in.
        const QFontMetrics metrics(grid->font());
        for (const int col : screenCase.figureCols) {
            SCOPED_TRACE(grid->textMatrix(0, col).toStdString());
            int widest = 0;
            // Row 0 is included, so the title counts as one of the texts the column must fit.
            for (int row = 0; row < grid->rows(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(grid->textMatrix(row, col)));
            // A cell's margins, its line and a pixel to spare; a pixel more where twips round.
            const int width = TwipsToPixels(grid->colWidth(col));
            // A widest text of 60 pixels requires a column width between 64 and 68.
            EXPECT_GE(width, widest + 4) << "a figure or title cut";
            EXPECT_LE(width, widest + 8) << "room kept beyond the widest figure or title";
        }
        core::CloseScreenWindow(screenCase.screen);
    }
}

// The reminders window opens over the main window: its lists widen with it
// as far as that room lets, before a name is cut.
TEST_F(NamesTakeTheRoom, TheRemindersListsTakeTheRoomBeforeANameIsCut)
{
    // Three appointments of employee 1 on the same day, matching CurrentEmpId below.
    exec("insert into appointments (app_id, app_customer_id, app_employee_id, app_service_id, app_time_from,"
         " app_time_to, app_date, app_status) values (1, 1, 1, 1, 1, 2, '2026-03-10', 1),"
         " (2, 2, 1, 2, 2, 3, '2026-03-10', 1), (3, 3, 1, 3, 3, 4, '2026-03-10', 1)");
    exec("update expenses set exp_status = 2");
    // One payment of 10 for each of the four invoices.
    exec("insert into inv_payments (inv_id, inv_pay_amount) values (1, 10), (2, 10), (3, 10), (4, 10)");
    core::App().Login.CurrentEmpId = 1;
    // Parented to the main window, whose room the checks below measure it against.
    std::unique_ptr<core::frm_Alerts> alerts(new core::frm_Alerts(window));
    ASSERT_TRUE(testsupport::ShowExposed(alerts.get()));
    const struct {
        FlexGrid* grid;
        std::vector<int> nameCols;
    } lists[] = {{alerts->grd_TodayAppointment, {core::CallCustomer, core::CallService}},
                 {alerts->grd_InvoiceBalance, {core::BalanceCustomer}},
                 {alerts->grd_Expenses, {core::ExpenseDueCategory}}};
    for (const auto& listCase : lists) {
        SCOPED_TRACE(listCase.grid->objectName().toStdString());
        const ListLook list = LookOf(listCase.grid);
        // At least four rows are needed, so the listed names are there to be cut.
        ASSERT_GE(list.rows(), 4) << "the case needs its names listed";
        EXPECT_LE(list.together(), list.room()) << "the columns stand within the list beside its scroll bar";
        expectCutOnlyWithoutRoom(list, listCase.nameCols, [&] {
            // The window's whole frame may fall up to 20 pixels short of the room's width.
            EXPECT_GE(alerts->frameGeometry().width(), room().width() - 20)
                << "the window takes the main window's width before it cuts a name";
        });
    }
}

TEST_F(NamesTakeTheRoom, OnASmallerScreenTheLastColumnStandsWholeBesideTheScrollBar)
{
    for (const ScreenCase& screenCase : kScreens) {
        SCOPED_TRACE(screenCase.name);
        QWidget* screen = open(screenCase, kMaximisedOnSmallerScreen);
        ASSERT_TRUE(screen);
        const ListLook list = screenCase.list(screen);
        // Checked on the 1280 x 650 main window. The columns together must not pass the list's
        // width less its scroll bar and frame.
        EXPECT_LE(list.together(), list.room()) << "the columns stand within the list beside its scroll bar";
        core::CloseScreenWindow(screenCase.screen);
    }
}

} // namespace
