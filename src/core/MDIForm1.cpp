/*
 * The main window of a logged-in session. Its constructor builds the menu bar, toolbar and three
 * status panels and registers the window as the one open main window. Menu commands reach screens
 * through OpenFromMenu's rights pre-test. Load runs after the login: it fills captions and company
 * menus, shows the window maximised, then starts the working day and may force a project choice,
 * which Timer1 watches until it is made. Closing runs closeEvent, then QueryUnload (which asks,
 * closes screens and may hand on to the backup window), then ends the working day and the login
 * stamp and either shows the login, switches company through Main, or ends the program. The
 * AppState flags LoggingOff, ExitConfirmed, MustChooseProject and ProjectChoicePending, with
 * CompanySwitchPending, chosenCompany_, backupShown_ and closed_, carry each step's decision to
 * the next.
 */
#include "core/MDIForm1.h"

#include <optional>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "core/Numbers.h"
#include "core/AppState.h"
#include "core/CompanyMenus.h"
#include "core/Main.h"
#include "core/MenuCaptions.h"
#include "core/MenuInstaller.h"
#include "core/MenuWindows.h"
#include "core/LoginGuard.h"
#include "core/Rights.h"
#include "core/ScreenControls.h"
#include "core/ScreenSwitcher.h"
#include "core/SmallImages.h"
#include "core/StatusPanel.h"
#include "core/TextBoxKeys.h"
#include "core/WorkingDay.h"
#include "core/frmAbout.h"
#include "core/frm_Report.h"
#include "core/frm_Login.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace core {

namespace {

// The one main window open. It is held as a QPointer, so it reads null once the window is deleted
// (WA_DeleteOnClose). The constructor sets it and closeEvent clears it.
QPointer<MDIForm1>& OpenMainWindow()
{
    static QPointer<MDIForm1> window;
    return window;
}

// The client area: light grey with the program's picture in its middle.
class MdiBackground : public QMdiArea {
public:
    // The picture is read once here; every paint reuses it.
    explicit MdiBackground(QWidget* parent) : QMdiArea(parent), picture_(BackgroundPicture())
    {
        setBackground(QColor(192, 192, 192));
    }

protected:
    // The base class paints the grey background and sub-windows first, then the picture goes on
    // top, centred. In a viewport of 800x600 a 200x100 picture is drawn with its corner at
    // (300,250).
    void paintEvent(QPaintEvent* event) override
    {
        QMdiArea::paintEvent(event);
        QPainter painter(viewport());
        const QRect area = viewport()->rect();
        painter.drawPixmap(area.center() - QPoint(picture_.width() / 2, picture_.height() / 2), picture_);
    }

private:
    QPixmap picture_;
};

// Status panel widths in twips. Panel 1's width is only the start: layOutStatusBar recomputes it
// from the window's width on every resize.
constexpr int kPanel1InitialTwips = 4000;
constexpr int kPanel2Twips = 6000;
constexpr int kPanel3Twips = 5000;
constexpr int kProjectsAndTasksScreen = Number(Screen::ProjectsAndTasks);
constexpr int kBackupScreen = Number(Screen::Backup);
constexpr int kSettingShowAlertsAtStart = Number(Setting::ShowAlertsAtStart);

// A menu command: the rights pre-test when it has one, then the screen.
void OpenFromMenu(int preTest, int screen)
{
    // A pre-test of 0 means none, so the screen opens straight away. A pre-test that fails stops
    // before the screen opens.
    platform::ui::TrapErrors([&] {
        if (preTest > 0 && !PreTestRight(preTest))
            return;
        // OpenScreen is told the screen shown now as well as the one asked for.
        OpenScreen(App().CurrentScreen, screen);
    });
}

// The caption goes through SetStoredCaption rather than setText, so StoredCaption can read it back
// later, as mnu_File_Click does for its messages.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {})
{
    auto* action = new QAction(menu);
    action->setObjectName(QLatin1String(name));
    SetStoredCaption(action, caption);
    action->setShortcut(key);
    menu->addAction(action);
    return action;
}

// The menu is only made here; the caller still adds it to the bar or to a parent menu.
QMenu* AddMenu(QWidget* parent, const char* name, const QString& caption)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    SetStoredCaption(menu->menuAction(), caption);
    return menu;
}

// A company item's tick marks the open company; a click never changes it.
void SetTicked(QAction* item, bool ticked)
{
    // The tick is kept in a property apart from the checked state, because a click on a checkable
    // action toggles checked by itself.
    item->setProperty("ticked", ticked);
    item->setChecked(ticked);
}

bool IsTicked(QAction* item)
{
    // Reading the tick also puts the checked state back, undoing the toggle of the click that led
    // here.
    const bool ticked = item->property("ticked").toBool();
    item->setChecked(ticked);
    return ticked;
}

QString HelpFile()
{
    // The help file lies one folder above DbFolder; cleanPath resolves the "..", so "/srv/data/db"
    // gives "/srv/data/Hesper.chm".
    return QDir::cleanPath(App().DbFolder + QStringLiteral("/../Hesper.chm"));
}

} // namespace

MDIForm1* MainWindow()
{
    return OpenMainWindow();
}

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    // Once a close is accepted the window is deleted, and the QPointer from OpenMainWindow then
    // reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ProgramIcon());
    MdiClient = new MdiBackground(this);
    MdiClient->setObjectName(QStringLiteral("MdiClient"));
    MdiClient->setWindowIcon(windowIcon());
    setCentralWidget(MdiClient);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // With an interval of 1 ms the timer checks on every pass of the event loop while a project
    // choice is pending. It runs only between offerProjectChoice and the end of the choice.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &MDIForm1::Timer1_Timer);
    buildMenus();
    buildToolbar();
    buildStatusBar();
    // The window is registered only after its menus, toolbar and status bar exist.
    OpenMainWindow() = this;
    SetScreenArea(MdiClient);
    // The filter is installed on the whole application, so a ShortcutOverride of any widget inside
    // a screen reaches eventFilter.
    QApplication::instance()->installEventFilter(this);
}

MDIForm1::~MDIForm1() = default;

void MDIForm1::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));

    mnu_sys_task = AddMenu(bar, "mnu_sys_task", "System Task");
    mnusbar2 =
        AddItem(mnu_sys_task, "mnusbar2",
                "{SIDEBAR:TEXT|CAPTION:SYSTEM TASK|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}");
    mnu_log_out = AddItem(mnu_sys_task, "mnu_log_out", "Log Off", QKeySequence(Qt::CTRL | Qt::Key_L));
    mnu_SwitchToProject =
        AddItem(mnu_sys_task, "mnu_SwitchToProject", "Switch to Project", QKeySequence(Qt::CTRL | Qt::Key_W));
    mnu_Company = AddMenu(mnu_sys_task, "mnu_Company", "Company");
    mnu_sys_task->addMenu(mnu_Company);
    mnu_exit = AddItem(mnu_sys_task, "mnu_exit", "Exit", QKeySequence(Qt::CTRL | Qt::Key_Q));

    mnu_CreateNewCompany = AddItem(mnu_Company, "mnu_CreateNewCompany", "Create New");
    mnu_OpenCompany = AddMenu(mnu_Company, "mnu_OpenCompany", "Open");
    mnu_RemoveCompany = AddMenu(mnu_Company, "mnu_RemoveCompany", "Remove");
    mnu_AddCompany = AddMenu(mnu_Company, "mnu_AddCompany", "Add");
    mnu_Company->addMenu(mnu_OpenCompany);
    mnu_Company->addMenu(mnu_RemoveCompany);
    mnu_Company->addMenu(mnu_AddCompany);
    // Remove and Add stay hidden until fillCompanyMenu finds choices for them.
    mnu_RemoveCompany->menuAction()->setVisible(false);
    mnu_AddCompany->menuAction()->setVisible(false);
    // The sample company is item 0 of mnu_File, with record 0. fillCompanyMenu keeps this first
    // item and rebuilds only the ones after it.
    auto* sample = AddItem(mnu_OpenCompany, "mnu_File", QString());
    sample->setCheckable(true);
    SetTicked(sample, false);
    sample->setProperty("Index", 0);
    sample->setData(0);
    mnu_File << sample;
    connect(sample, &QAction::triggered, this, [this, sample] { mnu_File_Click(sample); });

    mnu_Master = AddMenu(bar, "mnu_Master", "Masters");
    mnu_SbarEmployee =
        AddItem(mnu_Master, "mnu_SbarEmployee",
                "{SIDEBAR:TEXT|CAPTION:MASTERS|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}");
    mnu_CompanyData = AddItem(mnu_Master, "mnu_CompanyData", "Company Data", QKeySequence(Qt::CTRL | Qt::Key_M));
    mnu_Service_Category =
        AddItem(mnu_Master, "mnu_Service_Category", "Service/Product Category", QKeySequence(Qt::CTRL | Qt::Key_T));
    mnu_services = AddItem(mnu_Master, "mnu_services", "Services/Products", QKeySequence(Qt::CTRL | Qt::Key_S));
    mnu_employees = AddItem(mnu_Master, "mnu_employees", "Employees", QKeySequence(Qt::CTRL | Qt::Key_E));
    mnu_exp_cats = AddItem(mnu_Master, "mnu_exp_cats", "Expense Category", QKeySequence(Qt::CTRL | Qt::Key_O));
    mnu_Business_Fields =
        AddItem(mnu_Master, "mnu_Business_Fields", "Business Fields", QKeySequence(Qt::CTRL | Qt::Key_B));
    mnu_Departments = AddItem(mnu_Master, "mnu_Departments", "Departments", QKeySequence(Qt::CTRL | Qt::Key_D));
    mnu_Designations = AddItem(mnu_Master, "mnu_Designations", "Designations", QKeySequence(Qt::CTRL | Qt::Key_G));
    mnu_Supplier = AddItem(mnu_Master, "mnu_Supplier", "Suppliers", QKeySequence(Qt::CTRL | Qt::Key_P));
    mnu_AccessRights = AddItem(mnu_Master, "mnu_AccessRights", "Access Rights", QKeySequence(Qt::CTRL | Qt::Key_H));

    mnu_Customers = AddMenu(bar, "mnu_Customers", "Customers");
    mnusbar1 = AddItem(mnu_Customers, "mnusbar1",
                       "{SIDEBAR:TEXT|CAPTION:PATIENTS|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}");
    mnu_Customer_File = AddItem(mnu_Customers, "mnu_Customer_File", "Customer File", QKeySequence(Qt::Key_F2));

    mnu_Employee = AddMenu(bar, "mnu_Employee", "Employee");
    mnusbar4 = AddItem(mnu_Employee, "mnusbar4",
                       "{SIDEBAR:TEXT|CAPTION:EMPLOYEE|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}");
    mnu_Attendance = AddItem(mnu_Employee, "mnu_Attendance", "Attendance", QKeySequence(Qt::Key_F3));
    mnu_ProjectTask = AddItem(mnu_Employee, "mnu_ProjectTask", "Project/Task", QKeySequence(Qt::Key_F4));
    mnu_Appointments = AddItem(mnu_Employee, "mnu_Appointments", "Sales Calls", QKeySequence(Qt::Key_F6));
    mnu_AttendanceApproval =
        AddItem(mnu_Employee, "mnu_AttendanceApproval", "Attendance Approval", QKeySequence(Qt::Key_F7));

    mnu_invoice = AddMenu(bar, "mnu_invoice", "Invoices");
    mnu_invoices = AddItem(mnu_invoice, "mnu_invoices", "Invoices", QKeySequence(Qt::Key_F8));

    mnu_expense = AddMenu(bar, "mnu_expense", "Expenses");
    mnu_expenses = AddItem(mnu_expense, "mnu_expenses", "Expenses", QKeySequence(Qt::Key_F9));

    mnu_BusinessPlan = AddMenu(bar, "mnu_BusinessPlan", "Business Plan");
    mnusbar8 = AddItem(mnu_BusinessPlan, "mnusbar8",
                       "{SIDEBAR:TEXT|CAPTION:REPORT|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}");
    mnu_Forcast = AddItem(mnu_BusinessPlan, "mnu_Forcast", "Forecast", QKeySequence(Qt::Key_F11));
    // "&&" shows one literal ampersand in a menu caption.
    mnu_ProfiLoss = AddItem(mnu_BusinessPlan, "mnu_ProfiLoss", "Profit && Loss", QKeySequence(Qt::Key_F12));

    mnu_tools = AddMenu(bar, "mnu_tools", "Tools");
    mnusbar3 = AddItem(mnu_tools, "mnusbar3",
                       "{SIDEBAR:TEXT|CAPTION:Tools|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}");
    mnu_sep_tools = AddItem(mnu_tools, "mnu_sep_tools", "-");
    mnu_Reminder = AddItem(mnu_tools, "mnu_Reminder", "Reminder", QKeySequence(Qt::CTRL | Qt::Key_N));
    mnu_backup = AddItem(mnu_tools, "mnu_backup", "{IMG:9}Backup Database", QKeySequence(Qt::CTRL | Qt::Key_U));
    mnu_restore = AddItem(mnu_tools, "mnu_restore", "{IMG:13}Restore Database", QKeySequence(Qt::CTRL | Qt::Key_R));
    mnu_refresh = AddItem(mnu_tools, "mnu_refresh", "Refresh", QKeySequence(Qt::Key_F5));
    mnu_calc = AddItem(mnu_tools, "mnu_calc", "{IMG:10}Calculator");
    mnu_notepad = AddItem(mnu_tools, "mnu_notepad", "{IMG:8}Notepad");

    mnu_help = AddMenu(bar, "mnu_help", "Help");
    mnuSbar10 = AddItem(mnu_help, "mnuSbar10",
                        "{SIDEBAR:TEXT|CAPTION:Help|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}");
    mnu_help_Tarnwick = AddItem(mnu_help, "mnu_help_Tarnwick", "Help", QKeySequence(Qt::Key_F1));
    mnu_about = AddItem(mnu_help, "mnu_about", "{IMG:19}About", QKeySequence(Qt::CTRL | Qt::Key_A));

    // The menus appear on the bar in this order, whatever order they were made in above.
    for (QMenu* menu : {mnu_sys_task, mnu_Master, mnu_Customers, mnu_Employee, mnu_invoice, mnu_expense,
                        mnu_BusinessPlan, mnu_tools, mnu_help})
        bar->addMenu(menu);

    connect(mnu_log_out, &QAction::triggered, this, &MDIForm1::mnu_log_out_Click);
    connect(mnu_SwitchToProject, &QAction::triggered, this, &MDIForm1::mnu_SwitchToProject_Click);
    connect(mnu_exit, &QAction::triggered, this, &MDIForm1::mnu_exit_Click);
    connect(mnu_CreateNewCompany, &QAction::triggered, this, &MDIForm1::mnu_CreateNewCompany_Click);
    connect(mnu_CompanyData, &QAction::triggered, this, &MDIForm1::mnu_CompanyData_Click);
    connect(mnu_Service_Category, &QAction::triggered, this, &MDIForm1::mnu_Service_Category_Click);
    connect(mnu_services, &QAction::triggered, this, &MDIForm1::mnu_services_Click);
    connect(mnu_employees, &QAction::triggered, this, &MDIForm1::mnu_employees_Click);
    connect(mnu_exp_cats, &QAction::triggered, this, &MDIForm1::mnu_exp_cats_Click);
    connect(mnu_Business_Fields, &QAction::triggered, this, &MDIForm1::mnu_Business_Fields_Click);
    connect(mnu_Departments, &QAction::triggered, this, &MDIForm1::mnu_Departments_Click);
    connect(mnu_Designations, &QAction::triggered, this, &MDIForm1::mnu_Designations_Click);
    connect(mnu_Supplier, &QAction::triggered, this, &MDIForm1::mnu_Supplier_Click);
    connect(mnu_AccessRights, &QAction::triggered, this, &MDIForm1::mnu_AccessRights_Click);
    connect(mnu_Customer_File, &QAction::triggered, this, &MDIForm1::mnu_Customer_File_Click);
    connect(mnu_Attendance, &QAction::triggered, this, &MDIForm1::mnu_Attendance_Click);
    connect(mnu_ProjectTask, &QAction::triggered, this, &MDIForm1::mnu_ProjectTask_Click);
    connect(mnu_Appointments, &QAction::triggered, this, &MDIForm1::mnu_Appointments_Click);
    connect(mnu_AttendanceApproval, &QAction::triggered, this, &MDIForm1::mnu_AttendanceApproval_Click);
    connect(mnu_invoices, &QAction::triggered, this, &MDIForm1::mnu_invoices_Click);
    connect(mnu_expenses, &QAction::triggered, this, &MDIForm1::mnu_expenses_Click);
    connect(mnu_Forcast, &QAction::triggered, this, &MDIForm1::mnu_Forcast_Click);
    connect(mnu_ProfiLoss, &QAction::triggered, this, &MDIForm1::mnu_ProfiLoss_Click);
    connect(mnu_Reminder, &QAction::triggered, this, &MDIForm1::mnu_Reminder_Click);
    connect(mnu_backup, &QAction::triggered, this, &MDIForm1::mnu_backup_Click);
    connect(mnu_restore, &QAction::triggered, this, &MDIForm1::mnu_restore_Click);
    connect(mnu_refresh, &QAction::triggered, this, &MDIForm1::mnu_refresh_Click);
    connect(mnu_calc, &QAction::triggered, this, &MDIForm1::mnu_calc_Click);
    connect(mnu_notepad, &QAction::triggered, this, &MDIForm1::mnu_notepad_Click);
    connect(mnu_help_Tarnwick, &QAction::triggered, this, &MDIForm1::mnu_help_Tarnwick_Click);
    connect(mnu_about, &QAction::triggered, this, &MDIForm1::mnu_about_Click);
}

void MDIForm1::buildToolbar()
{
    tbr_Tools = new QToolBar(this);
    tbr_Tools->setObjectName(QStringLiteral("tbr_Tools"));
    tbr_Tools->setMovable(false);
    tbr_Tools->setFloatable(false);
    tbr_Tools->setIconSize(QSize(16, 16));
    // Disabling the toggle keeps the bar's context menu from hiding the toolbar.
    tbr_Tools->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, tbr_Tools);
    struct Button {
        QString toolTip;
        int image;
        void (MDIForm1::*click)();
    };
    const Button buttons[] = {
        {"Customers", 1, &MDIForm1::mnu_Customer_File_Click},
        {"Attendance", 2, &MDIForm1::mnu_Attendance_Click},
        {"Project/Tasks", 3, &MDIForm1::mnu_ProjectTask_Click},
        {"Sales Calls", 4, &MDIForm1::mnu_Appointments_Click},
        {"Attendance Approval", 5, &MDIForm1::mnu_AttendanceApproval_Click},
        {"Inovoices", 6, &MDIForm1::mnu_invoices_Click},
        {"Expenses", 7, &MDIForm1::mnu_expenses_Click},
        {"Forecast", 11, &MDIForm1::mnu_Forcast_Click},
        {"Profit & Loss", 12, &MDIForm1::mnu_ProfiLoss_Click},
        {"Reminder", 14, &MDIForm1::mnu_Reminder_Click},
    };
    // Buttons take odd positions and the separator after each takes the next even one. The first
    // button is 1 with its separator 2, and the tenth button is 19 with separator 20.
    int position = 1;
    for (const Button& button : buttons) {
        QAction* action = tbr_Tools->addAction(QIcon(SmallImages().picture(button.image)), button.toolTip);
        action->setObjectName(QStringLiteral("tbr_Tools_Button%1").arg(position));
        action->setProperty("position", position);
        action->setToolTip(button.toolTip);
        connect(action, &QAction::triggered, this, button.click);
        toolbarButtons_ << action;
        QAction* separator = tbr_Tools->addSeparator();
        separator->setProperty("position", position + 1);
        position += 2;
    }
}

// Only buttons are searched, so an even position (a separator) or one past 19 gives nullptr.
QAction* MDIForm1::ToolbarButton(int position) const
{
    for (QAction* action : toolbarButtons_)
        if (action->property("position").toInt() == position)
            return action;
    return nullptr;
}

void MDIForm1::buildStatusBar()
{
    sta_Bar = new QStatusBar(this);
    sta_Bar->setObjectName(QStringLiteral("sta_Bar"));
    sta_Bar->setSizeGripEnabled(false);
    setStatusBar(sta_Bar);
    sta_Bar_Panel1 = new StatusPanel(sta_Bar);
    sta_Bar_Panel1->setObjectName(QStringLiteral("sta_Bar_Panel1"));
    sta_Bar_Panel1->setWidthTwips(kPanel1InitialTwips);
    sta_Bar_Panel2 = new StatusPanel(sta_Bar);
    sta_Bar_Panel2->setObjectName(QStringLiteral("sta_Bar_Panel2"));
    sta_Bar_Panel2->setWidthTwips(kPanel2Twips);
    sta_Bar_Panel3 = new StatusPanel(sta_Bar);
    sta_Bar_Panel3->setObjectName(QStringLiteral("sta_Bar_Panel3"));
    sta_Bar_Panel3->setWidthTwips(kPanel3Twips);
    sta_Bar->addWidget(sta_Bar_Panel1);
    sta_Bar->addWidget(sta_Bar_Panel2);
    sta_Bar->addWidget(sta_Bar_Panel3);
}

void MDIForm1::layOutStatusBar()
{
    // The window's pixel width is converted to twips, and the current panel width is passed along
    // so StatusPanel1Width can take it into account.
    sta_Bar_Panel1->setWidthTwips(StatusPanel1Width(width() * kTwipsPerPixel, sta_Bar_Panel1->widthTwips()));
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The menus' keys come before a text field's own use of the same keys
    // (Ctrl+E, Ctrl+U edit text there): a field inside a screen that claimed
    // them would keep Ctrl+E from opening the employees. Only the standard
    // editing keys (select all, copy, cut, paste, undo) stay the text box's.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Only widgets of this window are considered. A text box keeps the key only when it is one
        // of the standard editing keys.
        if (widget && widget->window() == this && !(IsTextBox(widget) && IsEditingKey(*keyEvent))) {
            const QKeySequence key(keyEvent->keyCombination());
            // Only enabled actions under the menu bar count. A disabled command's key is left to
            // the widget.
            for (const QAction* action : menuBar()->findChildren<QAction*>())
                if (action->isEnabled() && action->shortcut() == key) {
                    // The override is refused (ignored) and the event goes no further, so the
                    // widget cannot claim the key and the shortcut fires the menu action.
                    event->ignore();
                    return true;
                }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The layout runs after the base resize, so width() is already the new width.
    platform::ui::TrapErrors([this] { layOutStatusBar(); });
}

void MDIForm1::Load()
{
    AppState& app = App();
    // The day of an earlier login of this run is never closed by this one,
    // also when a step below fails.
    ResetWorkingDay();
    // prepared records whether this first block went through. Only then do the working day and the
    // reminders follow below.
    const bool prepared = platform::ui::TrapErrors([this, &app] {
        setWindowTitle(app.AppTitle);
        // The sample item's caption is set before BuildCompanyMenus, which keeps this first item
        // as it is.
        SetStoredCaption(mnu_File.first(), QStringLiteral("Sample Company"));
        BuildCompanyMenus();
        // A task is chosen and worked on by an employee: a login without one has no project to switch to.
        mnu_SwitchToProject->setEnabled(app.Login.CurrentEmpId > 0);
        ReadSettingCopies();
        const LoginState& login = app.Login;
        // The employee name comes from the login's query. For a login with no employee row the
        // name is empty, which gives "Login Name : admin ()".
        sta_Bar_Panel1->setText(QStringLiteral("Login Name : ") + login.CurrentLogin + QStringLiteral(" (") +
                                login.CurrentEmpName + QStringLiteral(")"));
        // Dates are Gregorian whatever the system's calendar: QDate formats
        // and reads in the Gregorian calendar unless told otherwise.
        sta_Bar_Panel3->setText(
            QStringLiteral("Login : ") +
            QLocale(QLocale::English).toString(platform::sys::Now(), QStringLiteral("dddd MMMM dd,yyyy HH:mm:ss")));
        // The menus are installed last, after every caption above has been stored.
        InstallMenus(this, SmallImages());
    });
    // Shown also after a failed step, so that the program is never left without its window.
    if (QScreen* display = screen())
        setGeometry(display->availableGeometry()); // maximised also where no window manager does it
    // The geometry set just before gives the full available area even where showMaximized alone
    // does not.
    showMaximized();
    // The working day and the reminders run only after a load that went through.
    if (!prepared)
        return;
    platform::ui::TrapErrors([this, &app] {
        // Only a login tied to an employee has a working day and a current project.
        if (app.Login.CurrentEmpId > 0) {
            startWorkingDay();
            sta_Bar_Panel2->setText(QStringLiteral("Current Project : ") + app.CurrentTaskCaption);
        }
        // Only the setting value 1 opens the reminders; any other value, 0 included, skips them.
        app.ShowAlertsAtStart = ReadWholeSetting(kSettingShowAlertsAtStart);
        if (app.ShowAlertsAtStart == 1)
            ShowMenuWindow(MenuWindow::Reminders);
    });
}

void MDIForm1::startWorkingDay()
{
    AppState& app = App();
    const int empId = app.Login.CurrentEmpId;
    // An attendance row already made today is taken as it stands, keeping its id and arrival time.
    if (const std::optional<AttendanceDay> today = FindTodaysAttendance(empId)) {
        app.TodayAttendanceId = today->attendanceId;
        app.TodayInTime = today->inTime;
    } else {
        // The arrival entry makes today's row (or fills in the arrival of one
        // made by an application) and sets the day's values.
        ShowMenuWindow(MenuWindow::ArrivalEntry);
    }
    // An employee with no work period at all is made to choose a project.
    const std::optional<WorkPeriod> latest = LatestWorkPeriod(empId);
    if (!latest) {
        forceProjectChoice();
        return;
    }
    // Only a latest period of status 1 is offered for continuing. Any other status leaves the day
    // without a question.
    if (latest->status != 1)
        return;
    // "Yes" continues the period read above; "No" forces a new choice.
    if (platform::ui::question(QStringLiteral("Do you want to continue your project '") + latest->caption +
                               QStringLiteral("'?")))
        // The period was read before the question; the load goes on after a failure.
        platform::ui::TrapErrors([&] { ContinueWorkPeriod(*latest); });
    else
        forceProjectChoice();
}

void MDIForm1::forceProjectChoice()
{
    // A choice with no task to start would hold every screen and the exit
    // until someone entered a project and a task (a new company has none).
    if (!AnyTaskToStart()) {
        // The message replaces the forced choice, and the load goes on without one.
        platform::ui::inform(kNoTaskToStart);
        return;
    }
    offerProjectChoice(true);
}

bool MDIForm1::offerProjectChoice(bool forced)
{
    // Without a projects and tasks window there is nothing to choose in,
    // and a pending choice would lock every screen.
    if (!ScreenWindowRegistered(kProjectsAndTasksScreen))
        return false;
    AppState& app = App();
    // The flags are set and the timer started before the window is shown, so Timer1_Timer sees the
    // choice as pending from the first tick.
    app.ProjectChoicePending = true;
    if (forced)
        app.MustChooseProject = true;
    Timer1->start();
    bool shown = false;
    try {
        shown = ShowScreenWindow(kProjectsAndTasksScreen) != nullptr;
    } catch (...) {
        shown = false;
        // A failure while showing withdraws the choice before the error goes on. Otherwise a
        // pending choice would be left with no window to make it in.
        withdrawProjectChoice(forced);
        throw;
    }
    // A window that did not show gets the same withdrawal as one that failed.
    if (!shown)
        withdrawProjectChoice(forced);
    return shown;
}

// MustChooseProject is cleared only by the withdrawal of a forced choice; an optional choice never
// set it.
void MDIForm1::withdrawProjectChoice(bool forced)
{
    AppState& app = App();
    app.ProjectChoicePending = false;
    if (forced)
        app.MustChooseProject = false;
    Timer1->stop();
}

// ---- Company menus ----

void MDIForm1::fillCompanyMenu(QMenu* menu, QList<QAction*>& items, int first, const QList<CompanyChoice>& choices,
                               void (MDIForm1::*handler)(QAction*))
{
    // Everything past the first `first` items is deleted. For Open that keeps the sample item; for
    // Remove and Add it empties the list.
    while (items.size() > first)
        delete items.takeLast();
    // Each menu's items share one object name, told apart by their Index property.
    const QString name = menu == mnu_OpenCompany     ? QStringLiteral("mnu_File")
                         : menu == mnu_RemoveCompany ? QStringLiteral("mnu_RemoveFile")
                                                     : QStringLiteral("mnu_AddFile");
    for (const CompanyChoice& choice : choices) {
        auto* item = new QAction(menu);
        item->setObjectName(name);
        SetLiteralCaption(item, choice.caption);
        // Items of the Add menu are never checkable. Their SetTicked still records the tick in the
        // property.
        item->setCheckable(menu != mnu_AddCompany);
        SetTicked(item, choice.ticked);
        // Index is the item's place in its list, so in Open the first company after the sample
        // gets 1.
        item->setProperty("Index", static_cast<int>(items.size()));
        // The company record travels in the item's data, and the click handlers read it with
        // toInt.
        item->setData(choice.record);
        menu->addAction(item);
        connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
        items << item;
    }
    // Open is always shown because it holds the sample item. Remove and Add show only when they
    // have choices.
    if (menu != mnu_OpenCompany)
        menu->menuAction()->setVisible(!choices.isEmpty());
}

void MDIForm1::BuildCompanyMenus()
{
    platform::ui::TrapErrors([this] {
        // The model is read before any menu changes, so a read that throws leaves the menus as
        // they were.
        const CompanyMenuModel model = ReadCompanyMenus();
        SetTicked(mnu_File.first(), model.sampleTicked);
        fillCompanyMenu(mnu_OpenCompany, mnu_File, 1, model.open, &MDIForm1::mnu_File_Click);
        fillCompanyMenu(mnu_RemoveCompany, mnu_RemoveFile, 0, model.remove, &MDIForm1::mnu_RemoveFile_Click);
        fillCompanyMenu(mnu_AddCompany, mnu_AddFile, 0, model.add, &MDIForm1::mnu_AddFile_Click);
    });
}

void MDIForm1::mnu_File_Click(QAction* item)
{
    platform::ui::TrapErrors([&] {
        // IsTicked also undoes the checked toggle of this click. A ticked item is the company open
        // now.
        const bool opened = IsTicked(item);
        if (opened) {
            platform::ui::inform(StoredCaption(item) + QStringLiteral(" already opened"));
            return;
        }
        // The chosen record and the pending switch are kept for closeEvent, which writes the
        // current company and calls Main once the window has closed.
        chosenCompany_ = item->data().toInt();
        CompanySwitchPending = true;
        close();
    });
}

void MDIForm1::mnu_RemoveFile_Click(QAction* item)
{
    platform::ui::TrapErrors([&] {
        if (IsTicked(item)) {
            platform::ui::inform(StoredCaption(item) + QStringLiteral(" is opened"));
            return;
        }
        // Status 2 marks the company removed and 1 (in mnu_AddFile_Click) added. The open company
        // cannot be removed.
        const CompanyRecord entry = SetCompanyStatus(item->data().toInt(), 2);
        platform::ui::inform(
            QStringLiteral("Removed successfully. If you want remove the company permenantly, delete the file ") +
            CompanyDatabaseFile(entry));
        // The menus are rebuilt from the stored statuses so that they show the change.
        BuildCompanyMenus();
    });
}

void MDIForm1::mnu_AddFile_Click(QAction* item)
{
    platform::ui::TrapErrors([&] {
        SetCompanyStatus(item->data().toInt(), 1);
        BuildCompanyMenus();
        platform::ui::inform(QStringLiteral("Added successfully"));
    });
}

void MDIForm1::mnu_CreateNewCompany_Click()
{
    platform::ui::TrapErrors([this] {
        // The menus are rebuilt only when the creation window reports success.
        if (ShowMenuWindow(MenuWindow::CreateCompany))
            BuildCompanyMenus();
    });
}

// ---- System Task ----

void MDIForm1::mnu_log_out_Click()
{
    platform::ui::TrapErrors([this] {
        AppState& app = App();
        // close() runs closeEvent synchronously, which reads the flag to know this is a log off.
        // The flag is cleared again here in case the close was refused.
        app.LoggingOff = true;
        close();
        app.LoggingOff = false;
    });
}

void MDIForm1::LogOffAfterRestore()
{
    AppState& app = App();
    // The login ends here: its screens close without asking or reading
    // anything of it again.
    ReleaseLoginStamp();
    // The day's rows stand in the file no more; its close would be refused.
    ResetWorkingDay();
    // A report shown holds what was read before the restore.
    if (frm_Report* report = frm_Report::Instance())
        report->close();
    // Neither the exit question nor the automatic backup: the user chose the restore.
    app.ExitConfirmed = true;
    // With ExitConfirmed set, QueryUnload skips the question and the backup. It is reset right
    // after, so a later exit asks again.
    mnu_log_out_Click();
    app.ExitConfirmed = false;
}

void MDIForm1::mnu_SwitchToProject_Click()
{
    platform::ui::TrapErrors([this] { offerProjectChoice(false); });
}

void MDIForm1::mnu_exit_Click()
{
    platform::ui::TrapErrors([this] { close(); });
}

void MDIForm1::Timer1_Timer()
{
    // On every tick it waits while the choice is pending; once it is no longer pending, the timer
    // stops and the panel shows the task chosen.
    platform::ui::TrapErrors([this] {
        AppState& app = App();
        if (app.ProjectChoicePending)
            return;
        app.MustChooseProject = false;
        Timer1->stop();
        sta_Bar_Panel2->setText(QStringLiteral("Current Project : ") + app.CurrentTaskCaption);
    });
}

bool MDIForm1::closeScreens()
{
    // Screens close one by one and the loop stops at the first that refuses. The screens before it
    // stay closed.
    for (QMdiSubWindow* screen : MdiClient->subWindowList())
        if (!screen->close())
            return false;
    return true;
}

bool MDIForm1::QueryUnload()
{
    AppState& app = App();
    // The question comes before anything is closed: "No" leaves every open
    // screen as it stands, with what was typed in it.
    if (!app.ExitConfirmed && !platform::ui::question(QStringLiteral("Do you want to exit?")))
        return false;
    // A pending project choice never holds a user who leaves: the day closes
    // without a task. A screen that refuses keeps the choice as it was.
    const bool mustChoose = std::exchange(app.MustChooseProject, false);
    // MustChooseProject was cleared so the screens can close. If one refuses, the flag returns
    // only while the choice is still pending. If the choice was withdrawn meanwhile, it stays
    // false.
    if (!closeScreens()) {
        app.MustChooseProject = mustChoose && app.ProjectChoicePending;
        return false;
    }
    if (!app.ExitConfirmed) {
        // An exit or a company switch first writes the automatic backup: the
        // backup window closes the main window again once it is done.
        if (!app.LoggingOff && ScreenWindowRegistered(kBackupScreen)) {
            // Set before the backup shows: when the backup window closes the main window again,
            // QueryUnload passes through without the question or a second backup.
            app.ExitConfirmed = true;
            if (QWidget* backup = ShowScreenWindow(kBackupScreen)) {
                backupShown_ = true;
                // Closed before it closed the main window (Escape): the switch did
                // not go through, and a forced project choice holds again.
                connect(backup, &QObject::destroyed, this, [this, mustChoose] {
                    // The destroyed handler runs whether the backup closed the main window or was
                    // dismissed. Only in the second case is closed_ still false, and only then is
                    // a forced choice offered again.
                    CompanySwitchPending = false;
                    if (mustChoose && !closed_)
                        platform::ui::TrapErrors([this] { offerProjectChoice(true); });
                });
                // The main window stays open for now; the backup window closes it when it is done.
                return false;
            }
        }
    }
    return true;
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    bool closes = false;
    // The flag is reset so that only this call's QueryUnload can report a backup window shown.
    backupShown_ = false;
    // A QueryUnload that throws leaves closes false, so the window stays open.
    platform::ui::TrapErrors([&] { closes = QueryUnload(); });
    if (!closes) {
        // A switch that does not go through leaves none pending; one handed
        // on to the backup window is still under way.
        if (!backupShown_)
            CompanySwitchPending = false;
        event->ignore();
        return;
    }
    AppState& app = App();
    // A day that cannot be written (the file restored since the login, say)
    // is reported once; the log off or switch goes on.
    platform::ui::TrapErrors([] { CloseWorkingDay(platform::sys::Now()); });
    // The login ends here: the next one reads the file's stamp again.
    ReleaseLoginStamp();
    // handedOn becomes true only when a login window or a new company's main window follows.
    // Without one the program ends below.
    bool handedOn = false;
    platform::ui::TrapErrors([&] {
        if (app.LoggingOff) {
            app.LoggingOff = false;
            app.MustChooseProject = false;
            ShowLoginWindow();
            handedOn = true;
        } else if (CompanySwitchPending) {
            app.ExitConfirmed = false;
            CompanySwitchPending = false;
            // The current company is kept so it can be written back if the chosen one cannot be
            // opened.
            const int openCompany = ReadHistoryLeadingNumber(kHistoryCurrentCompany);
            WriteCurrentCompany(chosenCompany_);
            // Main starts the chosen company's session; its result says whether a new window took
            // over.
            handedOn = Main();
            // A company that could not be opened is not kept as the one to
            // open at the next start, which would fail the same way.
            if (!handedOn)
                WriteCurrentCompany(openCompany);
        }
    });
    // The teardown follows in this order: the timer stops, the screen area is let go, the main
    // window's pointer is cleared and closed_ is set. The backup's destroyed handler reads closed_
    // to know this window has closed.
    Timer1->stop();
    SetScreenArea(nullptr);
    OpenMainWindow() = nullptr;
    closed_ = true;
    event->accept();
    // After a plain exit, or a log off or switch that failed, nothing goes on.
    if (!handedOn)
        platform::sys::EndProgram();
}

// ---- Screens ----

void MDIForm1::mnu_CompanyData_Click()
{
    // The first figure is the rights pre-test (0 for none) and the second is the screen. Most
    // commands use the same figure for both.
    OpenFromMenu(5, 5);
}
void MDIForm1::mnu_Service_Category_Click()
{
    OpenFromMenu(0, 6);
}
void MDIForm1::mnu_services_Click()
{
    OpenFromMenu(7, 7);
}
void MDIForm1::mnu_employees_Click()
{
    OpenFromMenu(8, 8);
}
void MDIForm1::mnu_exp_cats_Click()
{
    OpenFromMenu(9, 9);
}
void MDIForm1::mnu_Business_Fields_Click()
{
    OpenFromMenu(10, 10);
}
void MDIForm1::mnu_Departments_Click()
{
    OpenFromMenu(11, 11);
}
void MDIForm1::mnu_Designations_Click()
{
    OpenFromMenu(12, 12);
}
void MDIForm1::mnu_Supplier_Click()
{
    OpenFromMenu(0, 13);
}
void MDIForm1::mnu_AccessRights_Click()
{
    OpenFromMenu(0, 14);
}
void MDIForm1::mnu_Customer_File_Click()
{
    OpenFromMenu(16, 16);
}
void MDIForm1::mnu_Attendance_Click()
{
    OpenFromMenu(0, 18);
}
void MDIForm1::mnu_ProjectTask_Click()
{
    OpenFromMenu(0, 19);
}
void MDIForm1::mnu_Appointments_Click()
{
    OpenFromMenu(20, 20);
}
void MDIForm1::mnu_AttendanceApproval_Click()
{
    OpenFromMenu(0, 221);
}
void MDIForm1::mnu_invoices_Click()
{
    OpenFromMenu(23, 23);
}
void MDIForm1::mnu_expenses_Click()
{
    OpenFromMenu(25, 25);
}
void MDIForm1::mnu_Forcast_Click()
{
    OpenFromMenu(0, 27);
}
void MDIForm1::mnu_ProfiLoss_Click()
{
    OpenFromMenu(0, 28);
}
void MDIForm1::mnu_backup_Click()
{
    OpenFromMenu(0, 31);
}
void MDIForm1::mnu_restore_Click()
{
    OpenFromMenu(0, 32);
}

void MDIForm1::mnu_Reminder_Click()
{
    platform::ui::TrapErrors([] {
        // The reminders open as a menu window, not through OpenScreen, after their own pre-test,
        // so the current screen stays as it is.
        if (PreTestRight(30))
            ShowMenuWindow(MenuWindow::Reminders);
    });
}

void MDIForm1::mnu_refresh_Click()
{
    // Refresh reopens the current screen with itself as both the screen shown and the one asked
    // for.
    platform::ui::TrapErrors([] { OpenScreen(App().CurrentScreen, App().CurrentScreen); });
}

// ---- Tools and Help ----

void MDIForm1::mnu_calc_Click()
{
    // The desktop's calculator, whichever is installed; none is no error.
    platform::sys::StartFirstProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                      QStringLiteral("galculator"), QStringLiteral("mate-calc"),
                                      QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")});
}

void MDIForm1::mnu_notepad_Click()
{
    // The list is tried the same way as the calculator's; finding none of the editors is no error.
    platform::sys::StartFirstProgram({QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),
                                      QStringLiteral("kwrite"), QStringLiteral("kate"), QStringLiteral("mousepad"),
                                      QStringLiteral("pluma"), QStringLiteral("xed"), QStringLiteral("leafpad")});
}

void MDIForm1::mnu_help_Tarnwick_Click()
{
    platform::ui::TrapErrors([] {
        const QString helpFile = HelpFile();
        // A help file that is missing is passed over without a message.
        if (QFileInfo::exists(helpFile))
            platform::sys::ShellOpen(helpFile);
    });
}

void MDIForm1::mnu_about_Click()
{
    platform::ui::TrapErrors([] { ShowAboutBox(); });
}

} // namespace core
