#pragma once

#include <QList>
#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

// The program's main window: every working screen opens inside it, and the
// program runs while it is open. Its menus, toolbar and status bar lead to
// every screen; the Company menus switch between the companies.
namespace core {

class StatusPanel;
struct CompanyChoice;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // The load: caption, company menus, setting copies, status bar, shown
    // maximised; then the employee's working day and the reminders.
    void Load();
    // Builds the Open, Remove and Add submenus from the record files.
    void BuildCompanyMenus();
    // After the company file was restored (by this copy, or by another one
    // that this copy found out): the screens close and the login comes back,
    // with nothing written of the day read before it.
    void LogOffAfterRestore();

    QMdiArea* MdiClient = nullptr;
    QToolBar* tbr_Tools = nullptr;
    QStatusBar* sta_Bar = nullptr;
    StatusPanel* sta_Bar_Panel1 = nullptr;
    StatusPanel* sta_Bar_Panel2 = nullptr;
    StatusPanel* sta_Bar_Panel3 = nullptr;
    QTimer* Timer1 = nullptr;

    QMenu* mnu_sys_task = nullptr;
    QAction* mnusbar2 = nullptr;
    QAction* mnu_log_out = nullptr;
    QAction* mnu_SwitchToProject = nullptr;
    QMenu* mnu_Company = nullptr;
    QAction* mnu_CreateNewCompany = nullptr;
    QMenu* mnu_OpenCompany = nullptr;
    QMenu* mnu_RemoveCompany = nullptr;
    QMenu* mnu_AddCompany = nullptr;
    QList<QAction*> mnu_File;       // element 0 is "Sample Company"
    QList<QAction*> mnu_RemoveFile; // from element 0
    QList<QAction*> mnu_AddFile;    // from element 0
    QAction* mnu_exit = nullptr;

    QMenu* mnu_Master = nullptr;
    QAction* mnu_SbarEmployee = nullptr;
    QAction* mnu_CompanyData = nullptr;
    QAction* mnu_Service_Category = nullptr;
    QAction* mnu_services = nullptr;
    QAction* mnu_employees = nullptr;
    QAction* mnu_exp_cats = nullptr;
    QAction* mnu_Business_Fields = nullptr;
    QAction* mnu_Departments = nullptr;
    QAction* mnu_Designations = nullptr;
    QAction* mnu_Supplier = nullptr;
    QAction* mnu_AccessRights = nullptr;

    QMenu* mnu_Customers = nullptr;
    QAction* mnusbar1 = nullptr;
    QAction* mnu_Customer_File = nullptr;

    QMenu* mnu_Employee = nullptr;
    QAction* mnusbar4 = nullptr;
    QAction* mnu_Attendance = nullptr;
    QAction* mnu_ProjectTask = nullptr;
    QAction* mnu_Appointments = nullptr;
    QAction* mnu_AttendanceApproval = nullptr;

    QMenu* mnu_invoice = nullptr;
    QAction* mnu_invoices = nullptr;

    QMenu* mnu_expense = nullptr;
    QAction* mnu_expenses = nullptr;

    QMenu* mnu_BusinessPlan = nullptr;
    QAction* mnusbar8 = nullptr;
    QAction* mnu_Forcast = nullptr;
    QAction* mnu_ProfiLoss = nullptr;

    QMenu* mnu_tools = nullptr;
    QAction* mnusbar3 = nullptr;
    QAction* mnu_sep_tools = nullptr;
    QAction* mnu_Reminder = nullptr;
    QAction* mnu_backup = nullptr;
    QAction* mnu_restore = nullptr;
    QAction* mnu_refresh = nullptr;
    QAction* mnu_calc = nullptr;
    QAction* mnu_notepad = nullptr;

    QMenu* mnu_help = nullptr;
    QAction* mnuSbar10 = nullptr;
    QAction* mnu_help_Tarnwick = nullptr;
    QAction* mnu_about = nullptr;

    // The toolbar's buttons by position (1, 3, ..., 19).
    QAction* ToolbarButton(int position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void mnu_log_out_Click();
    void mnu_SwitchToProject_Click();
    void mnu_exit_Click();
    void mnu_CreateNewCompany_Click();
    void mnu_File_Click(QAction* item);
    void mnu_RemoveFile_Click(QAction* item);
    void mnu_AddFile_Click(QAction* item);
    void mnu_CompanyData_Click();
    void mnu_Service_Category_Click();
    void mnu_services_Click();
    void mnu_employees_Click();
    void mnu_exp_cats_Click();
    void mnu_Business_Fields_Click();
    void mnu_Departments_Click();
    void mnu_Designations_Click();
    void mnu_Supplier_Click();
    void mnu_AccessRights_Click();
    void mnu_Customer_File_Click();
    void mnu_Attendance_Click();
    void mnu_ProjectTask_Click();
    void mnu_Appointments_Click();
    void mnu_AttendanceApproval_Click();
    void mnu_invoices_Click();
    void mnu_expenses_Click();
    void mnu_Forcast_Click();
    void mnu_ProfiLoss_Click();
    void mnu_Reminder_Click();
    void mnu_backup_Click();
    void mnu_restore_Click();
    void mnu_refresh_Click();
    void mnu_calc_Click();
    void mnu_notepad_Click();
    void mnu_help_Tarnwick_Click();
    void mnu_about_Click();
    void Timer1_Timer();

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void layOutStatusBar();
    // Today's attendance, then the work period continued or a project chosen.
    void startWorkingDay();
    // Shows the projects and tasks screen for a choice (forced: it cannot be
    // closed before a task is started); false when there is no such screen.
    bool offerProjectChoice(bool forced);
    void forceProjectChoice();
    void withdrawProjectChoice(bool forced);
    // The close: true when the main window may close.
    bool QueryUnload();
    bool closeScreens();
    void fillCompanyMenu(QMenu* menu, QList<QAction*>& items, int first, const QList<CompanyChoice>& choices,
                         void (MDIForm1::*handler)(QAction*));

    QList<QAction*> toolbarButtons_;
    // The user chose another company under Company > Open: the close runs Main.
    bool CompanySwitchPending = false;
    // The close handed on to the automatic backup, which closes the main window again.
    bool backupShown_ = false;
    // The window closed for good (exit, log off or switch).
    bool closed_ = false;
    int chosenCompany_ = 0;
};

// The main window while it is open; nullptr otherwise.
MDIForm1* MainWindow();

} // namespace core
