/*
 * Google Test cases drive the main MDI window through its menu bar, toolbar, status bar and
 * company menus, checking captions, shortcuts, rights refusals, screen opening, and the exit,
 * log-off and company-switch paths. MainWindowTest logs in as the administrator with thirty '1'
 * rights. It replaces screen factories with stubs that count loads and return named blank widgets,
 * counts reminder openings, then builds and loads a fresh MDIForm1. CompanyMenusTest adds three
 * company database copies and records and rebuilds the company menus before each test. Message
 * boxes are answered in advance through the fixture's messages object, and endProgramCalls,
 * shellOpened and testsupport::OpenScreenNumbers are read afterwards to see what the window did.
 */
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "core/MenuCaptions.h"
#include "core/MenuWindows.h"
#include "core/RecordFiles.h"
#include "core/Rights.h"
#include "core/ScreenSwitcher.h"
#include "core/StatusPanel.h"
#include "core/WorkingDay.h"
#include "core/frmAbout.h"
#include "core/frm_Login.h"
#include "core/frm_Report.h"
#include "core/frm_Splash.h"
#include "platform/sys/SingleInstance.h"
#include "support/ScreenFixture.h"

using namespace core;

namespace {

class MainWindowTest : public testsupport::CompanyFixture {
protected:
    // Factories must be registered before MDIForm1 is built and loaded, so that Load and every
    // later menu trigger reach the counting stubs; screen 31 is left out of the replacement.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The backup window takes part in the exit; its own tests run it with this window.
        for (const ScreenEntry& entry : ScreenTable())
            if (entry.number != 31)
                RegisterScreenWindow(entry.number, [this, number = entry.number] {
                    // Each creation adds one to loads for that number, so a test can tell a
                    // rebuilt window from a reused one; the refresh test expects 2 for screen 25.
                    ++loads[number];
                    auto* screen = new QWidget;
                    // The object name carries the screen number, so a created window can be told
                    // apart from the others.
                    screen->setObjectName(QStringLiteral("screen%1").arg(number));
                    return screen;
                });
        // The reminders item is only counted here, so tests read remindersShown instead of looking
        // for a window.
        RegisterMenuWindow(MenuWindow::Reminders, [this] { ++remindersShown; });
        // Here the reminders open only from their menu item and button; the
        // ones at start have their own tests.
        exec("update settings set setting_value='0' where setting_id=15");
        // The login is set before Load, which fills status panel 1 from it: Admin with no employee
        // shows as "Login Name : Admin ()".
        LoginState& login = App().Login;
        login.CurrentLogin = QStringLiteral("Admin");
        login.CurrentRightsId = 1;
        // Thirty '1' characters pass every rights position the tests check; individual tests
        // narrow them through loginAs.
        login.CurrentRights = QString(30, QLatin1Char('1'));
        // Tests that close or switch build their own new window and store it here, so the member
        // always names the current one.
        window = new MDIForm1;
        window->Load();
    }

    void TearDown() override
    {
        // Every screen number in the table is unregistered, including numbers that a test
        // registered again itself, so no factory that captured this fixture outlives it.
        for (const ScreenEntry& entry : ScreenTable())
            UnregisterScreenWindow(entry.number);
        UnregisterMenuWindow(MenuWindow::Reminders);
        // Setting an empty seam keeps a test's single-instance override from reaching the next
        // test.
        platform::sys::SetSingleInstanceSeam({});
        CompanyFixture::TearDown();
    }

    // Changes only the rights id and string; the login name and employee stay as SetUp or the test
    // left them.
    void loginAs(int rightsId, const QString& rights)
    {
        App().Login.CurrentRightsId = rightsId;
        App().Login.CurrentRights = rights;
    }

    // Builds one string per action from its stored caption, adding " [ticked]" when it is checked,
    // so a company list and its tick compare in a single assertion.
    static QStringList captions(const QList<QAction*>& items)
    {
        QStringList texts;
        for (QAction* item : items)
            texts << StoredCaption(item) + (item->isChecked() ? QStringLiteral(" [ticked]") : QString());
        return texts;
    }

    // QPointer clears itself if the window is deleted during a test, so later reads see null
    // rather than a dangling pointer.
    QPointer<MDIForm1> window;
    // Creation count per screen number, filled by the stub factories.
    std::map<int, int> loads;
    // Number of times the reminders menu window was asked for.
    int remindersShown = 0;
};

// Each row gives the owning menu, the action or submenu object name, its stored caption with any
// tags, its shortcut text, and whether it should be enabled and visible.
TEST_F(MainWindowTest, MenuBarHoldsEveryCaptionShortcutAndStateInOrder)
{
    struct Item {
        const char* menu;
        const char* name;
        const char* caption;
        const char* key;
        bool enabled;
        bool visible;
    };
    // Sidebar rows keep these tag strings as their stored captions, and every one of them is
    // expected hidden.
    const char* systemBar =
        "{SIDEBAR:TEXT|CAPTION:SYSTEM TASK|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}";
    const char* mastersBar =
        "{SIDEBAR:TEXT|CAPTION:MASTERS|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}";
    const char* customersBar =
        "{SIDEBAR:TEXT|CAPTION:PATIENTS|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}";
    const char* employeeBar =
        "{SIDEBAR:TEXT|CAPTION:EMPLOYEE|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}";
    const char* planBar = "{SIDEBAR:TEXT|CAPTION:REPORT|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}";
    const char* toolsBar = "{SIDEBAR:TEXT|CAPTION:Tools|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}";
    const char* helpBar = "{SIDEBAR:TEXT|CAPTION:Help|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}";
    // The administrator of the sample company belongs to no employee: no project to switch to.
    const Item items[] = {
        {"mnu_sys_task", "mnusbar2", systemBar, "", true, false},
        {"mnu_sys_task", "mnu_log_out", "Log Off", "Ctrl+L", true, true},
        {"mnu_sys_task", "mnu_SwitchToProject", "Switch to Project", "Ctrl+W", false, true},
        {"mnu_sys_task", "mnu_Company", "Company", "", true, true},
        {"mnu_sys_task", "mnu_exit", "Exit", "Ctrl+Q", true, true},
        {"mnu_Company", "mnu_CreateNewCompany", "Create New", "", true, true},
        {"mnu_Company", "mnu_OpenCompany", "Open", "", true, true},
        {"mnu_Company", "mnu_RemoveCompany", "Remove", "", true, false},
        {"mnu_Company", "mnu_AddCompany", "Add", "", true, false},
        {"mnu_OpenCompany", "mnu_File", "Sample Company", "", true, true},
        {"mnu_Master", "mnu_SbarEmployee", mastersBar, "", true, false},
        {"mnu_Master", "mnu_CompanyData", "Company Data", "Ctrl+M", true, true},
        {"mnu_Master", "mnu_Service_Category", "Service/Product Category", "Ctrl+T", true, true},
        {"mnu_Master", "mnu_services", "Services/Products", "Ctrl+S", true, true},
        {"mnu_Master", "mnu_employees", "Employees", "Ctrl+E", true, true},
        {"mnu_Master", "mnu_exp_cats", "Expense Category", "Ctrl+O", true, true},
        {"mnu_Master", "mnu_Business_Fields", "Business Fields", "Ctrl+B", true, true},
        {"mnu_Master", "mnu_Departments", "Departments", "Ctrl+D", true, true},
        {"mnu_Master", "mnu_Designations", "Designations", "Ctrl+G", true, true},
        {"mnu_Master", "mnu_Supplier", "Suppliers", "Ctrl+P", true, true},
        {"mnu_Master", "mnu_AccessRights", "Access Rights", "Ctrl+H", true, true},
        {"mnu_Customers", "mnusbar1", customersBar, "", true, false},
        {"mnu_Customers", "mnu_Customer_File", "Customer File", "F2", true, true},
        {"mnu_Employee", "mnusbar4", employeeBar, "", true, false},
        {"mnu_Employee", "mnu_Attendance", "Attendance", "F3", true, true},
        {"mnu_Employee", "mnu_ProjectTask", "Project/Task", "F4", true, true},
        {"mnu_Employee", "mnu_Appointments", "Sales Calls", "F6", true, true},
        {"mnu_Employee", "mnu_AttendanceApproval", "Attendance Approval", "F7", true, true},
        {"mnu_invoice", "mnu_invoices", "Invoices", "F8", true, true},
        {"mnu_expense", "mnu_expenses", "Expenses", "F9", true, true},
        {"mnu_BusinessPlan", "mnusbar8", planBar, "", true, false},
        {"mnu_BusinessPlan", "mnu_Forcast", "Forecast", "F11", true, true},
        {"mnu_BusinessPlan", "mnu_ProfiLoss", "Profit && Loss", "F12", true, true},
        {"mnu_tools", "mnusbar3", toolsBar, "", true, false},
        {"mnu_tools", "mnu_sep_tools", "-", "", true, true},
        {"mnu_tools", "mnu_Reminder", "Reminder", "Ctrl+N", true, true},
        {"mnu_tools", "mnu_backup", "{IMG:9}Backup Database", "Ctrl+U", true, true},
        {"mnu_tools", "mnu_restore", "{IMG:13}Restore Database", "Ctrl+R", true, true},
        {"mnu_tools", "mnu_refresh", "Refresh", "F5", true, true},
        {"mnu_tools", "mnu_calc", "{IMG:10}Calculator", "", true, true},
        {"mnu_tools", "mnu_notepad", "{IMG:8}Notepad", "", true, true},
        {"mnu_help", "mnuSbar10", helpBar, "", true, false},
        {"mnu_help", "mnu_help_Tarnwick", "Help", "F1", true, true},
        {"mnu_help", "mnu_about", "{IMG:19}About", "Ctrl+A", true, true},
    };

    QStringList topLevel;
    // Top-level entries are compared by their menu's object name and stored caption, in menu-bar
    // order.
    for (QAction* menu : window->menuBar()->actions())
        topLevel << menu->menu()->objectName() + '=' + StoredCaption(menu);
    EXPECT_EQ(topLevel, (QStringList{"mnu_sys_task=System Task", "mnu_Master=Masters", "mnu_Customers=Customers",
                                     "mnu_Employee=Employee", "mnu_invoice=Invoices", "mnu_expense=Expenses",
                                     "mnu_BusinessPlan=Business Plan", "mnu_tools=Tools", "mnu_help=Help"}));

    std::map<QString, QStringList> expectedOrder;
    std::map<QString, QStringList> actualOrder;
    // Rows are grouped per menu in table order; the second loop uses this grouping as the expected
    // order.
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        expectedOrder[item.menu] << item.name;
        auto* menu = window->findChild<QMenu*>(item.menu);
        ASSERT_TRUE(menu);
        QAction* action = nullptr;
        // A submenu is matched by its menu's object name and a plain item by its own; if two
        // actions share a name, the last one is kept.
        for (QAction* candidate : menu->actions()) {
            const QString name = candidate->menu() ? candidate->menu()->objectName() : candidate->objectName();
            if (name == item.name)
                action = candidate;
        }
        ASSERT_TRUE(action);
        EXPECT_EQ(StoredCaption(action), item.caption);
        EXPECT_EQ(action->shortcut().toString(), item.key);
        EXPECT_EQ(action->isVisible(), item.visible);
        // Enabled is only asserted for visible rows, because the hidden sidebar rows carry true
        // without it ever being checked.
        if (item.visible) {
            EXPECT_EQ(action->isEnabled(), item.enabled);
        }
    }
    // Comparing each menu's full action list with the table order makes an extra or misplaced
    // action fail, even when every row was found.
    for (const auto& [menuName, names] : expectedOrder) {
        SCOPED_TRACE(menuName.toStdString());
        auto* menu = window->findChild<QMenu*>(menuName);
        for (QAction* action : menu->actions())
            actualOrder[menuName] << (action->menu() ? action->menu()->objectName() : action->objectName());
        EXPECT_EQ(actualOrder[menuName], names);
    }
    // Tags are kept for the menu painter and left out of what shows.
    EXPECT_EQ(window->mnu_backup->text(), "Backup Database");
    // The backup item, stored as "{IMG:9}Backup Database", must carry an icon, and the item whose
    // caption is "-" must be a separator.
    EXPECT_FALSE(window->mnu_backup->icon().isNull());
    EXPECT_TRUE(window->mnu_sep_tools->isSeparator());
}

TEST_F(MainWindowTest, AnEmployeesLoginMaySwitchProject)
{
    // ExitConfirmed is raised around the close, so the SetUp window closes without the exit
    // question; the only box that follows is kNoTaskToStart.
    App().ExitConfirmed = true;
    window->close();
    App().ExitConfirmed = false;
    App().Login.CurrentEmpId = 4;
    App().Login.CurrentEmpName = QStringLiteral("Nora Quill");
    // The company has no task yet: nothing to choose from, so no choice is forced.
    messages.expectOk();
    window = new MDIForm1;
    window->Load();
    // With an employee login, Load shows kNoTaskToStart once and leaves no choice pending, yet the
    // switch item is enabled.
    EXPECT_EQ(messages.texts(), QStringList{kNoTaskToStart});
    EXPECT_FALSE(App().ProjectChoicePending);
    EXPECT_TRUE(window->mnu_SwitchToProject->isEnabled());
    // The employee's name goes in brackets after the login name, and panel 2 gets its label with
    // an empty caption.
    EXPECT_EQ(window->sta_Bar_Panel1->text(), "Login Name : Admin (Nora Quill)");
    EXPECT_EQ(window->sta_Bar_Panel2->text(), "Current Project : ");
}

// The values are the sample company's settings, as Load copies them into AppState.
TEST_F(MainWindowTest, LoadReadsTheSettingCopies)
{
    EXPECT_EQ(App().OfficeStartTime, "09:00:00");
    EXPECT_EQ(App().OfficeEndTime, "17:00:00");
    EXPECT_EQ(App().FinanceStartMonth, 1);
    EXPECT_EQ(App().MaxAppEmployees, 5);
    EXPECT_EQ(App().WeekOffPattern, "1000001");
}

TEST_F(MainWindowTest, StatusBarPanelsAndTheirWidths)
{
    EXPECT_EQ(window->windowTitle(), "Vellmark Software");
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->sta_Bar_Panel1->text(), "Login Name : Admin ()");
    EXPECT_EQ(window->sta_Bar_Panel2->text(), "");
    EXPECT_EQ(window->sta_Bar_Panel3->text(), "Login : Tuesday March 10,2026 10:15:30");
    EXPECT_EQ(window->sta_Bar_Panel2->widthTwips(), 6000);
    EXPECT_EQ(window->sta_Bar_Panel3->widthTwips(), 5000);
    QApplication::processEvents();
    // Once the maximised window has laid out, panel 1 must equal StatusPanel1Width of the window's
    // width in twips, with 4000 as the previous width.
    EXPECT_EQ(window->sta_Bar_Panel1->widthTwips(), StatusPanel1Width(window->width() * kTwipsPerPixel, 4000));
    window->showNormal();
    window->resize(1024, 700);
    QApplication::processEvents();
    // A window 1024 pixels wide gives 4360, the same result as the 15360-twip case below.
    EXPECT_EQ(window->sta_Bar_Panel1->widthTwips(), 4360);

    struct Case {
        int window;
        int before;
        int after;
    };
    // The cases fit the window width minus 11000 when the window is wider than 11000 twips (15360
    // gives 4360, 11015 gives 15). Otherwise the previous width is kept (11000, 10000 and 9000 all
    // give 3000).
    for (const Case c : {Case{15360, 3000, 4360}, Case{20000, 3000, 9000}, Case{11015, 3000, 15},
                         Case{11000, 3000, 3000}, Case{10000, 3000, 3000}, Case{9000, 3000, 3000}}) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(StatusPanel1Width(c.window, c.before), c.after);
    }
}

// The toolbar holds 20 actions: buttons at the odd one-based positions 1 to 19, each followed by a
// separator at 2 to 20.
TEST_F(MainWindowTest, ToolbarButtonsRunTheirMenuItems)
{
    struct Case {
        int position;
        const char* toolTip;
        QAction* MDIForm1::*item;
    };
    const Case cases[] = {
        {1, "Customers", &MDIForm1::mnu_Customer_File},
        {3, "Attendance", &MDIForm1::mnu_Attendance},
        {5, "Project/Tasks", &MDIForm1::mnu_ProjectTask},
        {7, "Sales Calls", &MDIForm1::mnu_Appointments},
        {9, "Attendance Approval", &MDIForm1::mnu_AttendanceApproval},
        {11, "Inovoices", &MDIForm1::mnu_invoices},
        {13, "Expenses", &MDIForm1::mnu_expenses},
        {15, "Forecast", &MDIForm1::mnu_Forcast},
        {17, "Profit & Loss", &MDIForm1::mnu_ProfiLoss},
        {19, "Reminder", &MDIForm1::mnu_Reminder},
    };
    const QList<QAction*> positions = window->tbr_Tools->actions();
    ASSERT_EQ(positions.size(), 20);
    // index is zero-based, so 1, 3 … 19 are positions 2 … 20; the failure message prints the
    // one-based position.
    for (int index = 1; index < 20; index += 2)
        EXPECT_TRUE(positions.at(index)->isSeparator()) << index + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolTip);
        // ToolbarButton takes the one-based position, hence the comparison with
        // positions.at(position - 1).
        QAction* button = window->ToolbarButton(c.position);
        ASSERT_TRUE(button);
        EXPECT_EQ(positions.at(c.position - 1), button);
        EXPECT_EQ(button->toolTip(), c.toolTip);
        EXPECT_FALSE(button->icon().isNull());
        // The button and its menu item do the same.
        button->trigger();
        // The button runs first and the screen it made current is kept. The menu item must then
        // leave CurrentScreen unchanged with only that screen open, so the second trigger does not
        // add a window.
        const int byButton = App().CurrentScreen;
        const int reminders = remindersShown;
        (window->*c.item)->trigger();
        EXPECT_EQ(App().CurrentScreen, byButton);
        // Position 19 is the reminder button, which opens no screen; its button and its menu item
        // each add one, leaving remindersShown at 2 after the loop.
        if (c.position == 19) {
            EXPECT_EQ(remindersShown, reminders + 1);
        } else {
            EXPECT_EQ(testsupport::OpenScreenNumbers(), std::vector<int>{byButton});
        }
    }
    EXPECT_EQ(remindersShown, 2);
}

TEST_F(MainWindowTest, ItemsTestRightsThemselvesOrThroughTheSwitcher)
{
    QString thirty(30, QLatin1Char('1'));
    // Copies the thirty '1' rights and puts right at the one-based position, e.g. with(30, '0')
    // changes only the last character.
    const auto with = [&](int position, QChar right) {
        QString rights = thirty;
        rights[position - 1] = right;
        return rights;
    };
    struct Case {
        const char* name;
        QString rights;
        int rightsId;
        QAction* MDIForm1::*item;
        QString box;
        int current;
    };
    // Each case gives the expected box text, or empty for none, and the CurrentScreen afterwards,
    // where 0 means nothing opened. Rights id 1 passes the 20-character string for Invoices and
    // Approval, yet a '0' at position 5 still refuses Company Data.
    const Case cases[] = {
        {"0 at 30: Reminder", with(30, '0'), 2, &MDIForm1::mnu_Reminder, kNotAuthorisedModule, 0},
        {"0 at 18: Attendance has no pre-test", with(18, '0'), 2, &MDIForm1::mnu_Attendance, kNotAuthorisedScreen, 0},
        {"2 at 16: the pre-test needs 1", with(16, '2'), 2, &MDIForm1::mnu_Customer_File, kNotAuthorisedModule, 0},
        {"2 at 13: the switcher refuses only 0", with(13, '2'), 2, &MDIForm1::mnu_Supplier, "", 13},
        {"20 characters: Invoices", thirty.left(20), 2, &MDIForm1::mnu_invoices, kNotAuthorisedModule, 0},
        {"20 characters: Approval", thirty.left(20), 2, &MDIForm1::mnu_AttendanceApproval, kNotAuthorisedScreen, 0},
        {"1 at 21: Approval", thirty, 2, &MDIForm1::mnu_AttendanceApproval, "", 221},
        {"0 at 21: Approval", with(21, '0'), 2, &MDIForm1::mnu_AttendanceApproval, kNotAuthorisedScreen, 0},
        {"administrator: Invoices", thirty.left(20), 1, &MDIForm1::mnu_invoices, "", 23},
        {"administrator: Approval", thirty.left(20), 1, &MDIForm1::mnu_AttendanceApproval, "", 221},
        {"0 at 5: Company Data", with(5, '0'), 1, &MDIForm1::mnu_CompanyData, kNotAuthorisedModule, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loginAs(c.rightsId, c.rights);
        messages.clear();
        // An answer is queued only when a box is expected, so any other box has no answer waiting
        // for it.
        if (!c.box.isEmpty())
            messages.expectOk();
        (window->*c.item)->trigger();
        EXPECT_EQ(messages.texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(App().CurrentScreen, c.current);
        // Each case closes what it opened and resets CurrentScreen, so the next case starts with
        // no screen.
        CloseScreenWindow(App().CurrentScreen);
        App().CurrentScreen = 0;
    }
    // The refused Reminder case never reached the reminders window.
    EXPECT_EQ(remindersShown, 0);
}

TEST_F(MainWindowTest, RefreshReopensTheCurrentScreen)
{
    // With no screen open, refresh opens nothing. With Expenses (25) open, it builds a new window,
    // so loads reaches 2 and the pointer changes while 25 stays current.
    window->mnu_refresh->trigger();
    EXPECT_TRUE(testsupport::OpenScreenNumbers().empty());
    window->mnu_expenses->trigger();
    QWidget* first = ScreenWindow(25);
    window->mnu_refresh->trigger();
    EXPECT_EQ(loads[25], 2);
    EXPECT_NE(ScreenWindow(25), first);
    EXPECT_EQ(App().CurrentScreen, 25);
}

TEST_F(MainWindowTest, ExitAsksClosesTheScreensAndEndsTheProgram)
{
    window->mnu_Customer_File->trigger();
    // The first answer is No: the window stays and screen 16 is still open, which shows the
    // question comes before any screen closes.
    messages.expectNo();
    window->mnu_exit->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to exit?"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(testsupport::OpenScreenNumbers(), std::vector<int>{16}) << "the question comes before any close";
    EXPECT_EQ(endProgramCalls, 0);

    // Yes hides the window, ends the program once and leaves MainWindow() null.
    messages.expectYes();
    window->mnu_exit->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(MainWindowTest, NoToExitOrLogOffLeavesTheScreenAndItsTypedText)
{
    // Screen 16 becomes a line edit, so the typed text shows whether the screen was rebuilt or
    // closed.
    RegisterScreenWindow(16, [] { return new QLineEdit; });
    window->mnu_Customer_File->trigger();
    QPointer<QLineEdit> field = qobject_cast<QLineEdit*>(ScreenWindow(16));
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "half typed");
    const struct {
        const char* name;
        QAction* item;
    } closes[] = {{"Exit", window->mnu_exit}, {"Log Off", window->mnu_log_out}};
    // Exit and Log Off ask the same question; No must leave the field, its text, both windows and
    // LoggingOff as they were.
    for (const auto& close : closes) {
        SCOPED_TRACE(close.name);
        messages.clear();
        messages.expectNo();
        close.item->trigger();
        EXPECT_EQ(messages.texts(), QStringList{"Do you want to exit?"});
        ASSERT_TRUE(field) << "the screen was closed";
        EXPECT_EQ(ScreenWindow(16), field.data());
        EXPECT_EQ(field->text(), "half typed");
        EXPECT_TRUE(field->isVisible());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(App().LoggingOff);
    }
    EXPECT_EQ(endProgramCalls, 0);
}

TEST_F(MainWindowTest, AScreenThatRefusesStopsTheCloseAfterTheQuestion)
{
    // Whether the close is accepted follows refuse by reference, so the test can let the screen
    // close at the end.
    struct Stubborn : QWidget {
        explicit Stubborn(bool& refuse) : refuse_(refuse) {}
        void closeEvent(QCloseEvent* event) override { event->setAccepted(!refuse_); }
        bool& refuse_;
    };
    bool refuse = true;
    RegisterScreenWindow(19, [&refuse] { return new Stubborn(refuse); });
    window->mnu_ProjectTask->trigger();
    messages.expectYes();
    window->mnu_exit->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to exit?"});
    // A screen that refuses after the Yes answer leaves ExitConfirmed false and the main window
    // shown.
    EXPECT_FALSE(App().ExitConfirmed);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(ScreenWindow(19));
    // Released so the screen can close when the fixture tears down.
    refuse = false;
}

TEST_F(MainWindowTest, SwitchToProjectWaitsForTheChoice)
{
    App().Login.CurrentEmpId = 4;
    window->mnu_SwitchToProject->setEnabled(true);
    App().CurrentTaskCaption = QStringLiteral("Harbour - Survey");
    // The switch opens screen 19 without making it current and starts Timer1, which keeps running
    // while ProjectChoicePending holds.
    window->mnu_SwitchToProject->trigger();
    EXPECT_TRUE(App().ProjectChoicePending);
    EXPECT_FALSE(App().MustChooseProject);
    EXPECT_TRUE(ScreenWindow(19));
    EXPECT_EQ(App().CurrentScreen, 0);
    EXPECT_TRUE(window->Timer1->isActive());
    // After a short wait the timer is still active, because the choice is still pending.
    QTest::qWait(10);
    EXPECT_TRUE(window->Timer1->isActive());
    // The projects and tasks screen ends the choice.
    App().ProjectChoicePending = false;
    // QTRY_VERIFY keeps processing events until the timer stops; panel 2 then shows
    // CurrentTaskCaption.
    QTRY_VERIFY(!window->Timer1->isActive());
    EXPECT_EQ(window->sta_Bar_Panel2->text(), "Current Project : Harbour - Survey");
}

TEST_F(MainWindowTest, MenuKeysReachTheMainWindowWhileAScreenIsOpen)
{
    App().Login.CurrentEmpId = 4;
    window->mnu_SwitchToProject->setEnabled(true);
    // The main window must be active for its menu shortcuts to fire from keys sent to a child
    // screen.
    QApplication::setActiveWindow(window);
    window->mnu_Customer_File->trigger();
    QWidget* screen = ScreenWindow(16);
    ASSERT_TRUE(screen);
    screen->setFocus();
    // The screen's frame must not claim Ctrl+W for itself.
    QTest::keyClick(screen, Qt::Key_W, Qt::ControlModifier);
    // Ctrl+W sent from screen 16 runs Switch to Project and opens 19 beside it.
    EXPECT_TRUE(App().ProjectChoicePending);
    EXPECT_EQ(testsupport::OpenScreenNumbers(), (std::vector<int>{16, 19}));
    App().ProjectChoicePending = false;
    CloseScreenWindow(19);
    // F9 sent from screen 16 runs Expenses, after which only 25 is open.
    QTest::keyClick(ScreenWindow(16), Qt::Key_F9);
    EXPECT_EQ(testsupport::OpenScreenNumbers(), std::vector<int>{25});
    // The frame still closes with Ctrl+F4.
    QTest::keyClick(ScreenWindow(25), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::OpenScreenNumbers().empty());

    // A text field in a screen does not take the menus' keys for its own
    // editing (Ctrl+E, Ctrl+U), but the standard editing keys act on it.
    RegisterScreenWindow(16, [] { return new QLineEdit(QStringLiteral("some text")); });
    window->mnu_Customer_File->trigger();
    auto* field = qobject_cast<QLineEdit*>(ScreenWindow(16));
    ASSERT_TRUE(field);
    field->setFocus();
    QSignalSpy about(window->mnu_about, &QAction::triggered);
    QSignalSpy employees(window->mnu_employees, &QAction::triggered);
    // Inside the field, Ctrl+A selects all instead of running About; Ctrl+X then cuts and Ctrl+Z
    // undoes it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(about.count(), 0);
    EXPECT_EQ(field->selectedText(), "some text");
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "some text");
    // Ctrl+E, unlike the editing keys, still reaches the Employees item and opens screen 8 in
    // place of 16.
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(employees.count(), 1);
    EXPECT_EQ(testsupport::OpenScreenNumbers(), std::vector<int>{8});
    // Outside a text box Ctrl+A is the About item's.
    window->MdiClient->setFocus();
    QTest::keyClick(window->MdiClient, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(about.count(), 1);
    // About opens its own window and shows no message box; that window is closed here so it does
    // not outlive the test.
    EXPECT_TRUE(messages.boxes().empty());
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<frmAbout*>(widget))
            widget->close();
}

TEST_F(MainWindowTest, TheReportWindowOpensBelowTheMenusAndToolbar)
{
    // The window must be shown and exposed, so that the global coordinates used below are real.
    ASSERT_TRUE(testsupport::ShowExposed(window));
    ASSERT_TRUE(installTemplates({"CRT_SERVICES.rpt"}));
    App().Report.ReportType = 2; // the list of services
    frm_Report* report = frm_Report::ShowReport(false);
    ASSERT_TRUE(report);
    const int clientTop = window->MdiClient->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_GT(clientTop, window->tbr_Tools->mapToGlobal(QPoint(0, 0)).y());
    // The report's frame must start at or below the MDI client's top, which itself lies below the
    // toolbar.
    EXPECT_GE(report->frameGeometry().top(), clientTop);
    EXPECT_GT(report->height(), 0);
    EXPECT_FALSE(report->isMaximized());
    testsupport::CloseReportWindow();
}

TEST_F(MainWindowTest, HelpOpensTheFileBesideTheDatabaseFolderWhenItExists)
{
    // The help file is looked for in programFolder(), the folder that holds Database. The first
    // trigger, before the file exists, opens nothing.
    App().DbFolder = programFolder() + QStringLiteral("/Database");
    window->mnu_help_Tarnwick->trigger();
    EXPECT_TRUE(shellOpened.isEmpty());
    QFile help(programFolder() + QStringLiteral("/Hesper.chm"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    window->mnu_help_Tarnwick->trigger();
    // A listed company's folder ends with "/": the same file.
    App().DbFolder = programFolder() + QStringLiteral("/Database/");
    window->mnu_help_Tarnwick->trigger();
    // Both later triggers, with and without the trailing slash, open the same cleaned path, so
    // shellOpened holds it twice and no box appears.
    EXPECT_EQ(shellOpened, QStringList(2, QDir::cleanPath(programFolder() + QStringLiteral("/Hesper.chm"))));
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(MainWindowTest, LogOffClosesTheWindowWithoutEndingTheProgram)
{
    window->mnu_Customer_File->trigger();
    messages.expectYes();
    // Yes hides the window without ending the program, clears LoggingOff and MustChooseProject,
    // and leaves exactly one visible login window.
    window->mnu_log_out->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to exit?"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(endProgramCalls, 0);
    EXPECT_FALSE(App().LoggingOff);
    EXPECT_FALSE(App().MustChooseProject);
    int logins = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<frm_Login*>(widget) && widget->isVisible())
            ++logins;
    EXPECT_EQ(logins, 1);
}

// The three companies: Acme listed, Bolt removed with its file present, Cord listed and open.
class CompanyMenusTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // Copies of the fixture database become acme, bolt and cord. Records 1 and 3 get status 1
        // and record 2 gets status 2, the count is set to 3 and company 3 is made current, then
        // the menus are rebuilt from these records.
        MainWindowTest::SetUp();
        folder = programFolder() + QStringLiteral("/companies/");
        QDir().mkpath(folder);
        for (const char* file : {"acme", "bolt", "cord"})
            ASSERT_TRUE(QFile::copy(databasePath(), folder + file + QStringLiteral(".db")));
        WriteCompanyRecord(1, {QStringLiteral("Acme"), folder, QStringLiteral("acme"), 1});
        WriteCompanyRecord(2, {QStringLiteral("Bolt & Nut"), folder, QStringLiteral("bolt"), 2});
        WriteCompanyRecord(3, {QStringLiteral("Cord"), folder, QStringLiteral("cord"), 1});
        WriteHistoryNumber(kHistoryCompanyCount, 3);
        WriteHistoryText(kHistoryCurrentCompany, QStringLiteral("3"));
        window->BuildCompanyMenus();
    }

    // Index 0 is the sample company, followed by the listed companies in record order.
    QAction* openItem(int index) const { return window->mnu_File.at(index); }

    QString folder;
};

TEST_F(CompanyMenusTest, OpenRemoveAndAddFollowTheRecordFiles)
{
    // Status-1 companies fill Open and Remove, and the status-2 company fills Add; the open
    // company is ticked, and its item carries its record number 3 as data.
    EXPECT_EQ(captions(window->mnu_File), (QStringList{"Sample Company", "Acme", "Cord [ticked]"}));
    EXPECT_EQ(captions(window->mnu_RemoveFile), (QStringList{"Acme", "Cord [ticked]"}));
    EXPECT_EQ(captions(window->mnu_AddFile), QStringList{"Bolt & Nut"});
    EXPECT_TRUE(window->mnu_RemoveCompany->menuAction()->isVisible());
    EXPECT_TRUE(window->mnu_AddCompany->menuAction()->isVisible());
    // A company's name is a literal caption: its "&" shows as it stands.
    EXPECT_EQ(window->mnu_AddFile.first()->text(), "Bolt && Nut");
    EXPECT_EQ(window->mnu_File.at(2)->data().toInt(), 3);

    // Once bolt.db is gone, the status-2 record has nothing to offer, and the Add submenu hides.
    QFile::remove(folder + QStringLiteral("bolt.db"));
    window->BuildCompanyMenus();
    EXPECT_TRUE(window->mnu_AddFile.isEmpty());
    EXPECT_FALSE(window->mnu_AddCompany->menuAction()->isVisible());

    // Without company.inf only the sample company is offered, ticked when it is open.
    QFile::remove(CompanyFilePath());
    // History text "0" marks the sample company as open, hence its tick.
    WriteHistoryText(kHistoryCurrentCompany, QStringLiteral("0"));
    window->BuildCompanyMenus();
    EXPECT_EQ(captions(window->mnu_File), QStringList{"Sample Company [ticked]"});
    EXPECT_FALSE(window->mnu_RemoveCompany->menuAction()->isVisible());
    EXPECT_FALSE(window->mnu_AddCompany->menuAction()->isVisible());
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(CompanyMenusTest, TheOpenCompanyIsNeitherReopenedNorRemoved)
{
    // Opening or removing the company that is already open each give one OK box and change
    // nothing: the tick stays and record 3 keeps status 1.
    messages.expectOk(2);
    openItem(2)->trigger();
    window->mnu_RemoveFile.at(1)->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{"Cord already opened", "Cord is opened"}));
    EXPECT_TRUE(openItem(2)->isChecked()) << "a click does not take the tick away";
    EXPECT_EQ(ReadCompanyRecord(3).Status, 1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CompanyMenusTest, RemovingAndAddingBackRewriteTheStatus)
{
    messages.expectOk();
    // Removing Acme rewrites its record to status 2 and moves it to Add ahead of Bolt; adding it
    // back sets status 1 and restores the first lists.
    window->mnu_RemoveFile.first()->trigger();
    EXPECT_EQ(messages.texts(),
              QStringList{"Removed successfully. If you want remove the company permenantly, delete the file " +
                          folder + "acme.db"});
    EXPECT_EQ(ReadCompanyRecord(1), (CompanyRecord{"Acme", folder, "acme", 2}));
    EXPECT_EQ(captions(window->mnu_File), (QStringList{"Sample Company", "Cord [ticked]"}));
    EXPECT_EQ(captions(window->mnu_RemoveFile), QStringList{"Cord [ticked]"});
    EXPECT_EQ(captions(window->mnu_AddFile), (QStringList{"Acme", "Bolt & Nut"}));

    messages.clear();
    messages.expectOk();
    window->mnu_AddFile.first()->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Added successfully"});
    EXPECT_EQ(ReadCompanyRecord(1).Status, 1);
    EXPECT_EQ(captions(window->mnu_File), (QStringList{"Sample Company", "Acme", "Cord [ticked]"}));
    EXPECT_EQ(captions(window->mnu_AddFile), QStringList{"Bolt & Nut"});
}

TEST_F(CompanyMenusTest, ASwitchThatIsDeclinedWritesNothingAndLeavesNoSwitchPending)
{
    // No to the switch question writes nothing, so company 3 stays current, and a later Exit
    // answered Yes ends the program instead of switching.
    messages.expectNo();
    openItem(1)->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to exit?"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadHistoryText(kHistoryCurrentCompany), "3");
    // A later Exit ends the program rather than switching.
    messages.expectYes();
    window->mnu_exit->trigger();
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(ReadHistoryText(kHistoryCurrentCompany), "3");
}

TEST_F(CompanyMenusTest, ASwitchToACompanyThatCannotBeOpenedKeepsTheOpenOneForTheNextStart)
{
    platform::sys::SetSingleInstanceSeam([] { return true; });
    // With acme.db deleted, Yes is followed by an OK box, the program ends once, and the history
    // still names company 3.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("acme.db")));
    messages.expectYes();
    messages.expectOk();
    openItem(1)->trigger();
    ASSERT_EQ(messages.boxes().size(), 2u);
    EXPECT_EQ(messages.texts().first(), "Do you want to exit?");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(ReadHistoryText(kHistoryCurrentCompany), "3");
}

TEST_F(CompanyMenusTest, ASwitchWritesTheChosenRecordAndRunsMainAgain)
{
    platform::sys::SetSingleInstanceSeam([] { return true; });
    struct Case {
        int item;
        QString record;
        QString title;
    };
    // For Acme (item 1) and the sample company (item 0), Yes writes the item's record number as
    // current and sets the title with or without the company name. One splash is shown instead of
    // ending the program.
    for (const Case& c : {Case{1, "1", "Vellmark Software - Acme"}, Case{0, "0", "Vellmark Software"}}) {
        SCOPED_TRACE(c.item);
        WriteHistoryText(kHistoryCurrentCompany, QStringLiteral("3"));
        window->BuildCompanyMenus();
        messages.clear();
        messages.expectYes();
        openItem(c.item)->trigger();
        EXPECT_EQ(messages.texts(), QStringList{"Do you want to exit?"});
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(ReadHistoryText(kHistoryCurrentCompany), c.record);
        EXPECT_EQ(App().AppTitle, c.title);
        int splashes = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<frm_Splash*>(widget) && widget->isVisible())
                ++splashes;
        EXPECT_EQ(splashes, 1);
        EXPECT_EQ(endProgramCalls, 0);
        EXPECT_FALSE(App().ExitConfirmed);
        // The splash is deleted and a new window is built and loaded, so the next case has a live
        // window.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<frm_Splash*>(widget))
                delete widget;
        App().AppTitle = kProgramName;
        window = new MDIForm1;
        window->Load();
    }
}

TEST_F(CompanyMenusTest, ASwitchGoesThroughAForcedProjectChoice)
{
    platform::sys::SetSingleInstanceSeam([] { return true; });
    // The projects and tasks screen as it refuses to close while a choice is forced.
    struct Choosing : QWidget {
        void closeEvent(QCloseEvent* event) override
        {
            event->setAccepted(!App().MustChooseProject);
            if (event->isAccepted())
                App().ProjectChoicePending = false;
        }
    };
    RegisterScreenWindow(19, [] { return new Choosing; });
    App().Login.CurrentEmpId = 4;
    window->mnu_SwitchToProject->setEnabled(true);
    window->mnu_SwitchToProject->trigger();
    // The forced choice is set once screen 19 is open; the switch must still go through, write
    // record 1, clear both flags and not end the program.
    App().MustChooseProject = true;
    ASSERT_TRUE(ScreenWindow(19));
    messages.expectYes();
    openItem(1)->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to exit?"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ReadHistoryText(kHistoryCurrentCompany), "1");
    EXPECT_FALSE(App().MustChooseProject);
    EXPECT_FALSE(App().ProjectChoicePending);
    EXPECT_EQ(endProgramCalls, 0);
    // The splash left by the switch is deleted and the title reset, so neither reaches later
    // tests.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<frm_Splash*>(widget))
            delete widget;
    App().AppTitle = kProgramName;
}

} // namespace
