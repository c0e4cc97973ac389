// After another copy of the program restores the company file, nothing this
// copy read since its login is written to it: neither a record a screen
// shows, nor a pick, nor the login's own employee, nor the working day; not
// over an earlier backup of the company, nor over a backup of another company
// made by Create New, whose records stand under the same keys. Every write
// says once that the file was restored and to log in again; a new login
// writes normally. The copy that restores goes back to the login itself.
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "admin/DocumentNumbers.h"
#include "admin/FRM_RESTORE.h"
#include "admin/frm_CreateCompany.h"
#include "admin/frm_Numbering.h"
#include "admin/frm_Rights.h"
#include "admin/frm_Setup.h"
#include "admin/NewCompany.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/MDIForm1.h"
#include "core/MenuWindows.h"
#include "core/LoginGuard.h"
#include "core/ScreenSwitcher.h"
#include "core/Login.h"
#include "core/WorkingDay.h"
#include "core/RecordFiles.h"
#include "core/frm_Login.h"
#include "core/frm_Report.h"
#include "core/frm_Splash.h"
#include "customers/CustomerMasters.h"
#include "customers/CustomerRecords.h"
#include "customers/SalesCalls.h"
#include "customers/frm_Customer_File.h"
#include "customers/frm_appointments.h"
#include "customers/frm_apps.h"
#include "finance/Expenses.h"
#include "finance/frm_expenses.h"
#include "masters/SingleNameLists.h"
#include "masters/frm_Departments.h"
#include "masters/frm_employees.h"
#include "platform/ui/ComboBox.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FileLists.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "sales/SalesRecords.h"
#include "sales/frm_invoice.h"
#include "support/CheckWhileShown.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "support/OtherUser.h"
#include "time/Approval.h"
#include "time/Attendance.h"
#include "time/Tasks.h"
#include "time/WorkPeriods.h"
#include "time/frm_Attendance.h"
#include "time/frm_Entry.h"
#include "time/frm_Tasks.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::ui::FlexGrid;
using platform::ui::ListView;

// Name of the environment variable through which the parent test passes the live company file's
// path to the child process. AnotherCopyRestores reads it, and when it is empty that test skips,
// so in an ordinary run it does nothing.
const char* const kLiveFile = "VELLMARK_RESTORED_LIVE_FILE";
// Name of the environment variable that carries the backup's path to the child process; only
// AnotherCopyRestores reads it.
const char* const kBackupFile = "VELLMARK_RESTORED_BACKUP";

// The first company's name. addRecords gives it to every record, and its first letter with "-1" or
// "-7" forms the file and document numbers, so "A-7" is the invoice that OpenAcmeDocument looks
// for.
const QString kAcme = QStringLiteral("Acme Trading");
// Employee 2's login, in both companies.
const QString kLogin = QStringLiteral("bea");
// Stored with kLogin by addRecords in both companies, so logIn succeeds whichever company's file
// is in place.
const QString kPassword = QStringLiteral("bea-pass");
// The second company's name. After a restore, customer 1 must read this name, which is how the
// tests confirm that the other copy's restore reached the live file.
const QString kZenith = QStringLiteral("Zenith Ltd");

// Shared fixture: it builds two companies whose records sit under identical keys, backs both up,
// and swaps the live file by restoring in process or through a child process. It also snapshots
// every table a screen writes, so a test can compare the tables before and after a refused write.
class RestoredUnderScreen : public testsupport::CompanyFixture {
protected:
    // Runs before each test, on the fixture's live file, which becomes the first company.
    void SetUp() override
    {
        // The base fixture must run first, because every statement below writes to the database it
        // opens.
        CompanyFixture::SetUp();
        // Adds the customer master rows that the customer screens list.
        testsupport::AddCustomerMasters();
        core::AppState& app = core::App();
        // Application state is set before any login. CheckLogin later has to keep CurrentEmpId at
        // 2, and logIn asserts that it does.
        app.FinanceStartMonth = 1;
        app.Login.CurrentDiscountLimit = 50;
        app.Login.CurrentEmpId = 2;
        // Service category 1 and service 1 are the rows that invoice lines, sales calls and the
        // walk-in dialog refer to by key 1.
        exec("insert into service_category(srv_cat_id,srv_cat_name,srv_cat_parentid,srv_cat_status)"
             " values(1,'Care',0,1)");
        exec("insert into services(service_id,service_name,service_price,service_parentid,service_status)"
             " values(1,'Audit',50,1,1)");
        // Expense category 1, project 1 and supplier 1 are the keys that addRecords' expense and
        // task entries name.
        exec("insert into expense_category(exp_cat_id,exp_name,exp_parentid,exp_status) values(1,'Travel',0,1)");
        exec("insert into projects(project_id,project_name) values(1,'Website')");
        exec("insert into suppliers(supplier_id,supplier_name,status) values(1,'Shell',1)");
    }

    // What a fixture adds to the second company alone, before its backup.
    virtual void addToSecondCompany() {}

    // The first company's backup, written by makeBothBackups and restored in process at the start
    // of each case.
    QString ownBackup() const { return programFolder() + QStringLiteral("/Acme.bk"); }
    // The second company's backup. Another copy restores this one over the live file, so the live
    // file ends up holding different records under the same keys.
    QString secondBackup() const { return programFolder() + QStringLiteral("/Zenith.bk"); }

    // The restore window's work: the backup copied over the live company file.
    void restore(const QString& backup)
    {
        // The destination path is derived from the live path: chopped(3) drops the last three
        // characters, so for a path ending ".../acme.db" the target is ".../acme_bk.db".
        admin::clsHuffman().DecodeFile(backup, databasePath().chopped(3) + QStringLiteral("_bk.db"));
    }

    // Another copy of the program restores the backup over the company file,
    // as its restore window does.
    void restoreByAnotherCopy(const QString& backup)
    {
        // Runs the AnotherCopyRestores test in a separate process, passing the live file and the
        // backup through the two environment variables. That process opens the file on its own, as
        // a second copy of the program would.
        const testsupport::CopyRun copy =
            testsupport::RunCopy(QStringLiteral("RestoredUnderScreen.AnotherCopyRestores"),
                                 {{kLiveFile, databasePath()}, {kBackupFile, backup}});
        // On failure the child's output is printed, so that a broken restore in the other process
        // is visible here.
        ASSERT_TRUE(copy.passed()) << copy.output.toStdString();
    }

    // Employee 2 logs in, as the login window does.
    static void logIn()
    {
        // Must report LoggedIn. The credentials are stored in both companies, so this also works
        // after a restore has swapped the live file.
        ASSERT_EQ(core::CheckLogin(kLogin, kPassword), core::LoginResult::LoggedIn);
        // The login row was stored for employee 2 by AddLogin(2, 2, ...), so a successful login
        // leaves the current employee at 2.
        ASSERT_EQ(core::App().Login.CurrentEmpId, 2);
    }

    void backUp(const QString& database, const QString& backup)
    {
        // Backing up shows one OK box. Its text is checked to be the saved-backup message, and the
        // box list is then cleared so that later checks start empty.
        messages.expectOk();
        admin::clsHuffman().EncodeFile(database, backup);
        ASSERT_EQ(messages.last().text, admin::kBackupSavedMessage);
        messages.clear();
    }

    // One record of each kind, each named `name`, saved as the screens save
    // them; and employee 2's day (arrived, a morning period closed) with a call.
    void addRecords(const QString& name, const QString& arrival)
    {
        // The customer takes key 1 in each fresh file. With kAcme its file number is "A-1"; with
        // kZenith it is "Z-1".
        customers::CustomerEntry customer;
        customer.name = name;
        customer.fileNo = name.left(1) + QStringLiteral("-1");
        customer.phone = QStringLiteral("555-100");
        customer.representatives = {2};
        customer.contacts = {{QStringLiteral("Ann"), 2, 0, QStringLiteral("0700"), {}, {}}};
        // Numbering by hand keeps the typed numbers. The saved customer must get id 1, which is
        // what gives both companies matching keys.
        ASSERT_EQ(customers::SaveCustomer(customer, admin::kNumberingByHand).customerId, 1);

        sales::DocumentEntry invoice;
        // "A-7" for the first company. OpenAcmeDocument finds this number in column 7 of the
        // search grid.
        invoice.number = name.left(1) + QStringLiteral("-7");
        invoice.customerId = 1;
        invoice.employeeId = 2;
        invoice.madeById = 2;
        invoice.modeId = 1;
        invoice.date = QDate(2026, 3, 10);
        invoice.notes = name;
        invoice.choice = sales::Invoice;
        invoice.lines = {{1, 2, 50, true}};
        // With fees of 100 and 40 paid, 60 is left, which is the amount that the "a payment" case
        // types later.
        invoice.fees = 100;
        invoice.paid = 40;
        invoice.status = sales::PartiallyPaid;
        // Must be document 1, the key that the receipt case converts from.
        ASSERT_EQ(sales::SaveDocument(invoice, {}, admin::kNumberingByHand).documentId, 1);

        finance::ExpenseEntry expense;
        expense.categoryId = 1;
        expense.details = name;
        expense.quantity = 1;
        expense.price = 12;
        expense.date = QDate(2026, 3, 10);
        expense.madeById = 2;
        expense.modeId = 1;
        expense.statusId = 3;
        expense.supplierId = 1;
        // Expense 1 is the only expense row, so OpenAcmeExpense can simply click grid row 1.
        ASSERT_EQ(finance::InsertExpense(expense), 1);

        worktime::TaskEntry task;
        task.projectId = 1;
        task.typedName = name;
        task.hours = 4;
        task.starting = task.closing = QDate(2026, 3, 10);
        // A task named after the company, which the task Edit case finds by its text in column 1.
        ASSERT_EQ(worktime::InsertTask(task), worktime::TaskSaveResult::Saved);

        // The department shares the company's name, and the master list cases select it by that
        // name. The assertion requires the returned value to be greater than 1.
        ASSERT_GT(masters::InsertName(masters::DepartmentsList(), name), 1);

        // "or ignore" keeps whatever employee 2 row the file already has. The update that follows
        // sets its order either way.
        exec("insert or ignore into employees(emp_id,emp_firstname,emp_lastname) values(2,'Bea','Lind')");
        exec("update employees set emp_order=1 where emp_id=2");
        // Gives employee 2 the test login in this company's file. Because addRecords runs once per
        // company, both files carry it.
        testsupport::AddLogin(2, 2, kLogin, kPassword, QString(), 50);
        // Attendance row 1 is employee 2's arrival for the day. It holds 09:00:00 in the first
        // company and 08:30:00 in the second, so dayRow() reading "08:30:00 open" shows that the
        // second company's row is untouched.
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,status)"
             " values(1,2,'2026-03-10',:in,2)",
             {{":in", arrival}});
        // Period 1 is closed (08:00 to 09:00). A login that continues the day therefore opens a
        // new period, and that period takes key 2.
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,out_date,status)"
             " values(1,1,2,'2026-03-10','08:00:00','09:00:00','2026-03-10',1)");
        // Sales call 1 uses slots 3 to 5 on the same date, which matches exactly what OpenedCall
        // hands to the dialog.
        ASSERT_EQ(customers::InsertSalesCall({.customerId = 1,
                                              .customerName = {},
                                              .customerPhone = {},
                                              .employeeId = 2,
                                              .serviceId = 1,
                                              .timeFrom = 3,
                                              .timeTo = 5,
                                              .date = QDate(2026, 3, 10)})
                      .appId,
                  1);
    }

    // This company's records, backed up; then a second company made by
    // Create New, whose records take the very same keys, backed up as well.
    void makeBothBackups()
    {
        // Creates the second company through the same routine as Create New, so its file starts
        // from that routine's result rather than a copy of the live file.
        admin::NewCompanyRequest request;
        request.companyName = kZenith;
        request.fileName = QStringLiteral("zenith");
        ASSERT_TRUE(admin::CreateNewCompany(request, 0, [](int) {}).created);
        // Path of the new company's file in the folder that the routine used, which the second
        // backup is taken from.
        const QString second = admin::NewCompanyFolder(false) + QStringLiteral("zenith.db");
        // Drops any boxes the creation showed, so that backUp's single OK is the only one present.
        messages.clear();

        // The order matters: first company records, its backup, then a switch to the second file
        // for its records and backup, and finally a switch back so the live file is the first
        // company again.
        ASSERT_NO_FATAL_FAILURE(addRecords(kAcme, QStringLiteral("09:00:00")));
        ASSERT_NO_FATAL_FAILURE(backUp(databasePath(), ownBackup()));
        core::OpenCompanyDatabase(second);
        ASSERT_NO_FATAL_FAILURE(addRecords(kZenith, QStringLiteral("08:30:00")));
        // The second company's employee 2 has a later period open under the key the first's next one takes.
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,status)"
             " values(2,1,2,'2026-03-10','09:00:00',1)");
        // Hook for subclasses to add rows that only the second company holds; it runs while the
        // second file is open.
        addToSecondCompany();
        ASSERT_NO_FATAL_FAILURE(backUp(second, secondBackup()));
        // Reopens the first company, so every test begins on the file that its login will read.
        core::OpenCompanyDatabase(databasePath());
    }

    // Every row the screens below write.
    QStringList snapshot()
    {
        // Rows of the sixteen tables that the screens below write, restore_stamp among them. Two
        // equal snapshots mean that not even a stamp was written.
        QStringList rows;
        for (const char* table :
             {"customers", "contact_persons", "customer_reps", "customer_business_fields", "invoices", "inv_services",
              "inv_payments", "inv_amounts", "expenses", "tasks", "departments", "appointments", "attendance",
              "project_log", "project_employee", "restore_stamp"})
            rows << testsupport::Rows(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        return rows;
    }
};

// Replaces the field's text through focus, select-all and real key clicks, so the screen receives
// the same edit events a typing user would produce, not a silent setText.
void Retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Scans from row 1 upward, skipping row 0, and clicks the first row whose cell in the given column
// matches. If nothing matches it records a non-fatal failure and clicks nothing.
void ClickGridRow(FlexGrid* grid, int column, const QString& text)
{
    for (int row = 1; row < grid->rows(); ++row)
        if (grid->textMatrix(row, column) == text)
            return testsupport::ClickGridCell(grid, row, column);
    ADD_FAILURE() << "not listed: " << text.toStdString();
}

// Builds the window with forwarded arguments and expects it to be exposed. The window is returned
// even if that check fails, so the caller still owns it and can destroy it.
template <class Window, class... Args> std::unique_ptr<Window> Shown(Args&&... args)
{
    auto window = std::make_unique<Window>(std::forward<Args>(args)...);
    EXPECT_TRUE(testsupport::ShowExposed(window.get()));
    return window;
}

// The first company's call opened in the sales-call dialog, as the planner
// hands it over.
std::unique_ptr<customers::frm_appointments> OpenedCall(customers::SalesCallHandOver& handOver)
{
    // These values match sales call 1 as stored in addRecords (employee 2, slots 3 to 5, the same
    // date), so the dialog opens that existing call.
    handOver.SelAppId = 1;
    handOver.SelAppEmployeeId = 2;
    handOver.SelAppTimeFrom = 3;
    handOver.SelAppTimeTo = 5;
    handOver.SelAppDate = QDate(2026, 3, 10);
    return Shown<customers::frm_appointments>(handOver);
}

// A new call typed into the dialog the drag opens: a customer of its own.
void EnterWalkIn(QWidget* modal)
{
    // Runs as the modal-opened callback. A failed cast aborts only this callback, and the caller's
    // "ran" flag records whether it was reached.
    auto* dialog = qobject_cast<customers::frm_appointments*>(modal);
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->txt_CustomerName, "walk in");
    QTest::keyClicks(dialog->txt_PhoneNo, "1");
    testsupport::Choose(dialog->cmb_ServiceCategory, "Care-Audit");
    // Save with a typed customer name and phone, meaning a customer that is not picked from the
    // list.
    dialog->cmd_Save->click();
}

// A quotation of one audit for the customer picked by `typed`.
void ComposeQuotation(sales::frm_invoice* window, const QString& typed)
{
    QTest::keyClicks(window->txt_CustomerName, typed);
    // The customer grid only appears once the typed text matches. Row 1, column 2 is the first
    // match.
    ASSERT_TRUE(window->grd_Customers->isVisible());
    testsupport::ClickGridCell(window->grd_Customers, 1, 2);
    testsupport::Choose(window->cmb_Employees, "Bea Lind");
    testsupport::Choose(window->cmb_PaymentModes, "Cash");
    testsupport::Choose(window->cmb_MadeBy, "Bea Lind");
    // Service 1 appears in the list under the key "S1". Ticking it adds the audit line to the
    // quotation.
    QTreeWidgetItem* audit = window->lsv_Services->item(QStringLiteral("S1"));
    ASSERT_TRUE(audit);
    audit->setCheckState(0, Qt::Checked);
}

// A write of the copy, made ready before the restore (a record opened and
// changed, a pick made, a screen left open); what it returns makes the write.
struct WriteCase {
    // Label shown by SCOPED_TRACE, so a failure names the case.
    const char* name;
    // Called before the restore to set the screen up. The function it returns is called after the
    // restore and performs the write being tested.
    std::function<std::function<void()>()> prepare;
};

// The first company's record shown on an opened screen and changed; its button writes it.
template <class Window>
std::function<std::function<void()>()> Opened(const std::function<QPushButton*(Window*)>& openAndChange)
{
    // Opens the screen before the restore. The shared_ptr is captured in the returned step, so the
    // window stays alive until the test drops the step.
    return [openAndChange] {
        std::shared_ptr<Window> window = Shown<Window>();
        QPushButton* write = openAndChange(window.get());
        // The button must be enabled before the restore. A refusal afterwards then cannot be
        // blamed on a disabled button.
        EXPECT_TRUE(write && write->isEnabled());
        return [window, write] { write->click(); };
    };
}

// A routine's write with nothing of the screen: what it throws is shown as a handler shows it.
std::function<std::function<void()>()> Routine(std::function<void()> write)
{
    // Nothing is prepared. The step runs the routine inside TrapErrors, so a thrown refusal shows
    // up as a message box that the test can count.
    return [write] { return [write] { platform::ui::TrapErrors(write); }; };
}

sales::frm_invoice* OpenAcmeDocument(sales::frm_invoice* window)
{
    // Search lists the documents. The row whose column 7 reads "A-7" opens the first company's
    // invoice.
    window->cmd_Search->click();
    ClickGridRow(window->grd_Invoice, 7, kAcme.left(1) + QStringLiteral("-7"));
    return window;
}

customers::frm_Customer_File* OpenAcme(customers::frm_Customer_File* window)
{
    // Selects by the name in column 4 and expects customer 1, the key that both companies share.
    ClickGridRow(window->grd_Customers, 4, kAcme);
    EXPECT_EQ(window->CurrentCustomerId, 1);
    return window;
}

finance::frm_expenses* OpenAcmeExpense(finance::frm_expenses* window)
{
    // The first company holds a single expense, so row 1, column 9 opens it, and the description
    // proves it is the right one.
    testsupport::ClickGridCell(window->grd_Expenses, 1, 9);
    EXPECT_EQ(window->txt_Description->text(), kAcme);
    return window;
}

masters::frm_Departments* OpenAcmeDepartment(masters::frm_Departments* window)
{
    // The grid and field are private to the screen, so they are reached through findChild by
    // object name.
    ClickGridRow(window->findChild<FlexGrid*>(QStringLiteral("grd_Departments")), masters::kNameColName, kAcme);
    return window;
}

QLineEdit* DepartmentName(masters::frm_Departments* window)
{
    return window->findChild<QLineEdit*>(QStringLiteral("txt_DepartmentName"));
}

// A new customer typed afresh, employee 2 ticked as its representative.
void TypeNewCustomer(customers::frm_Customer_File* window)
{
    // Add clears the form first. The fields are then filled directly, and only the representative
    // tick goes through the list.
    window->cmd_Add->click();
    window->txt_CustomerName->setText(QStringLiteral("Brook Farm"));
    window->txt_FileNo->setText(QStringLiteral("B-1"));
    window->txt_Phone->setText(QStringLiteral("555-200"));
    const QList<QListWidgetItem*> bea =
        window->lst_CompanyRep->findItems(QStringLiteral("Bea Lind"), Qt::MatchStartsWith);
    // Exactly one list entry must start with the employee's name. If there are none, the tick is
    // skipped and the save goes ahead without it.
    EXPECT_EQ(bea.size(), 1);
    if (!bea.isEmpty())
        bea.first()->setCheckState(Qt::Checked);
    window->txt_ContactPerson->setText(QStringLiteral("Bo"));
    window->txt_ContactPersonMobile->setText(QStringLiteral("0711"));
}

// Each kind of write that the screens and routines perform. The first test runs all of them, each
// on a freshly logged-in copy of the first company.
const WriteCase kWrites[] = {
    {"customer file: Edit", Opened<customers::frm_Customer_File>([](customers::frm_Customer_File* window) {
         // The edit is typed before the restore. Modify then tries to write it over whatever
         // customer 1 is in the restored file.
         Retype(OpenAcme(window)->txt_CustomerName, QStringLiteral("Acme Trading Group"));
         return window->cmd_Modify;
     })},
    {"customer file: a new customer with a representative ticked before",
     Opened<customers::frm_Customer_File>([](customers::frm_Customer_File* window) {
         TypeNewCustomer(window);
         return window->cmd_Save;
     })},
    {"customer file: Delete", Opened<customers::frm_Customer_File>(
                                  [](customers::frm_Customer_File* window) { return OpenAcme(window)->cmd_Delete; })},
    {"sales document: Edit", Opened<sales::frm_invoice>([](sales::frm_invoice* window) {
         // Only the notes change before Modify.
         OpenAcmeDocument(window)->txt_Notes->setPlainText(QStringLiteral("Acme Trading, second visit"));
         return window->cmd_Modify;
     })},
    {"sales document: a payment", Opened<sales::frm_invoice>([](sales::frm_invoice* window) {
         OpenAcmeDocument(window);
         // A payment against the opened invoice: 40 of 100 already paid, plus the 60 typed here.
         testsupport::Choose(window->cmb_Scr_Type, QStringLiteral("Payment Balance"));
         QTest::keyClicks(window->txt_CustomerPaid, QStringLiteral("60"));
         return window->cmd_Modify;
     })},
    {"sales document: a new one, its employee, maker and service line picked before, its customer after",
     [] {
         // Employee, payment mode, maker and service line are picked before the restore. The
         // customer is searched only afterwards, in the returned step.
         std::shared_ptr<sales::frm_invoice> window = Shown<sales::frm_invoice>();
         testsupport::Choose(window->cmb_Employees, "Bea Lind");
         testsupport::Choose(window->cmb_PaymentModes, "Cash");
         testsupport::Choose(window->cmb_MadeBy, "Bea Lind");
         QTreeWidgetItem* audit = window->lsv_Services->item(QStringLiteral("S1"));
         EXPECT_TRUE(audit);
         if (audit)
             audit->setCheckState(0, Qt::Checked);
         return [window] {
             // The search among the customers is the first to find the file restored.
             QTest::keyClicks(window->txt_CustomerName, QStringLiteral("zen"));
             if (window->grd_Customers->isVisible() && window->grd_Customers->rows() > 1)
                 testsupport::ClickGridCell(window->grd_Customers, 1, 2);
             window->cmd_Save->click();
         };
     }},
    {"sales document: a new one for a customer picked before",
     [] {
         std::shared_ptr<sales::frm_invoice> window = Shown<sales::frm_invoice>();
         // The whole quotation, customer included, is composed before the restore, so Save is the
         // first contact with the file after it.
         ComposeQuotation(window.get(), QStringLiteral("acm"));
         return [window] { window->cmd_Save->click(); };
     }},
    {"sales document: a convert (a receipt of an invoice)", Routine([] {
         sales::DocumentEntry receipt;
         receipt.number = QStringLiteral("R-1");
         receipt.customerId = 1;
         receipt.employeeId = 2;
         receipt.madeById = 2;
         receipt.modeId = 1;
         receipt.date = QDate(2026, 3, 11);
         receipt.choice = sales::Receipt;
         receipt.lines = {{1, 2, 50, true}};
         receipt.fees = 100;
         receipt.paid = 100;
         receipt.status = sales::Paid;
         // Converts invoice 1 into a receipt. The paid amount of 100 equals the fees, which is why
         // the status is Paid.
         sales::SaveDocument(receipt, {1, sales::Invoice}, admin::kNumberingByHand);
     })},
    {"expense: Edit", Opened<finance::frm_expenses>([](finance::frm_expenses* window) {
         Retype(OpenAcmeExpense(window)->txt_Description, QStringLiteral("Acme Trading taxi"));
         return window->cmd_Modify;
     })},
    {"expense: Delete",
     Opened<finance::frm_expenses>([](finance::frm_expenses* window) { return OpenAcmeExpense(window)->cmd_Delete; })},
    {"expense: a new one with Made by picked before", Opened<finance::frm_expenses>([](finance::frm_expenses* window) {
         // Down opens the category tree, and node "EC1" is picked from it. Every field and list is
         // then set so that Save would be accepted.
         window->cmd_Down->click();
         testsupport::ClickNode(window->trv_DropDown, QStringLiteral("EC1"));
         QTest::keyClicks(window->txt_Unit, "1");
         QTest::keyClicks(window->txt_UnitPrice, "9");
         window->txt_Description->setText(QStringLiteral("Parking"));
         testsupport::Choose(window->cmb_Suppliers, "Shell");
         testsupport::Choose(window->cmb_Mode, "Cash");
         testsupport::Choose(window->cmb_MadeBy, "Bea Lind");
         testsupport::Choose(window->cmb_Status, "Paid");
         return window->cmd_Save;
     })},
    {"task: Edit", Opened<worktime::frm_Tasks>([](worktime::frm_Tasks* window) {
         ListView* list = window->lvw_Tasks;
         // Clicks the item whose column 1 reads kAcme. The selected id must then be task 1.
         for (int i = 0; i < list->count(); ++i)
             if (ListView::subItem(list->item(i), 1) == kAcme)
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
         EXPECT_EQ(window->selectedTaskId(), 1);
         Retype(window->txt_Task, QStringLiteral("Acme Trading Review"));
         return window->cmd_Edit;
     })},
    {"task: a start", Routine([] {
         // Starts a task of project 1 with no screen involved.
         worktime::StartTask(worktime::TaskChoice{1, "Website", "Review"});
     })},
    {"master list: Edit", Opened<masters::frm_Departments>([](masters::frm_Departments* window) {
         Retype(DepartmentName(OpenAcmeDepartment(window)), QStringLiteral("Acme Sales"));
         return window->cmd_Modify;
     })},
    {"master list: Delete", Opened<masters::frm_Departments>([](masters::frm_Departments* window) {
         OpenAcmeDepartment(window);
         return window->cmd_Delete;
     })},
    {"master list: a new name, as a quick add saves it",
     Opened<masters::frm_Departments>([](masters::frm_Departments* window) {
         // A new name typed into the empty field, saved the way a quick add saves it.
         Retype(DepartmentName(window), QStringLiteral("Brook Sales"));
         return window->cmd_Save;
     })},
    {"sales call: a Follow Up of an opened call",
     [] {
         // The hand-over lives in a shared_ptr that the step captures, so it lasts as long as the
         // dialog built from it.
         auto handOver = std::make_shared<customers::SalesCallHandOver>();
         std::shared_ptr<customers::frm_appointments> dialog = OpenedCall(*handOver);
         EXPECT_EQ(dialog->txt_CustomerName->text(), kAcme);
         // Moving to the next day enables Follow Up, which the following line expects.
         dialog->dtp_Date->setValue(QDate(2026, 3, 11));
         EXPECT_TRUE(dialog->cmd_followup->isEnabled());
         return [handOver, dialog] { dialog->cmd_followup->click(); };
     }},
    {"sales call: a new one dragged onto a planner column",
     [] {
         std::shared_ptr<customers::frm_apps> planner = Shown<customers::frm_apps>();
         return [planner] {
             // The drag would open the call dialog. The callback must not run, because the restore
             // has to be reported first.
             bool ran = false;
             testsupport::WhenModalOpens(EnterWalkIn, &ran, planner.get());
             testsupport::DragGridCells(planner->grd_Apps, 8, 1, 9); // 12:30 to 13:30, employee 2
             EXPECT_FALSE(ran) << "the restore is told before the call's dialog opens";
         };
     }},
    {"attendance: a leave application of the login's employee", Routine([] {
         // A leave application for the current employee; the ApplyForTime call is shown as it
         // stands.
         worktime::ApplyForTime({core::App().Login.CurrentEmpId, QDate(2026, 3, 12), QDate(2026, 3, 12), QTime(9, 0),
                                 QTime(17, 0), 5, QStringLiteral("dentist")},
                                QStringLiteral("0000011"));
     })},
    {"attendance: a decision", Routine([] { worktime::SaveDecisions({1}, core::kEntryApproved, QString()); })},
    {"attendance: the arrival", Routine([] {
         // The next day's arrival for the current employee.
         worktime::StartDay({core::App().Login.CurrentEmpId, QDate(2026, 3, 11), "09:00:00", "09:00:00", false, 0, {}});
     })},
    {"the working day's close", Routine([] {
         // Points the close at attendance row 1, which in the restored file is the second
         // company's row.
         core::App().TodayAttendanceId = 1;
         core::CloseWorkingDay(QDateTime(QDate(2026, 3, 10), QTime(17, 0)));
     })},
};

// For each write: restore the first company in process, log in, prepare, let another copy restore
// the second company, then write. Exactly one message must appear, and the tables must be
// unchanged.
TEST_F(RestoredUnderScreen, EveryWriteAfterAnotherCopyRestoredIsRefusedWithOneMessage)
{
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    core::App().MaxAppEmployees = 5;
    for (const WriteCase& write : kWrites) {
        SCOPED_TRACE(write.name);
        // Every case starts from the first company, so the state left by a previous case does not
        // carry over.
        restore(ownBackup()); // the company as the login finds it
        ASSERT_NO_FATAL_FAILURE(logIn());
        std::function<void()> make = write.prepare();

        ASSERT_NO_FATAL_FAILURE(restoreByAnotherCopy(secondBackup()));
        // Confirms the other copy's restore reached the live file before the write is attempted.
        ASSERT_EQ(scalar("select customer_name from customers where customer_id=1").toString(), kZenith);
        // Taken after the restore, so the comparison below checks that the write added nothing to
        // the restored file.
        const QStringList restored = snapshot();
        messages.clear();
        // Clears leftover answers. Then one Yes is offered for any question the write might ask
        // and one OK for a message. Because only kFileRestored may appear, the Yes must go unused.
        messages.forgetAnswers();
        messages.expectYes(); // a question the write asks first
        messages.expectOk();
        make();
        // Told before any check or question of the write, and once.
        EXPECT_EQ(messages.texts(), QStringList{core::kFileRestored});
        // The restored rows, including restore_stamp, must be exactly as they were.
        EXPECT_EQ(snapshot(), restored);
        // Dropping the step destroys the window it holds before the next case logs in.
        make = {};
        messages.clear();
        // Clears the working day that the case may have loaded, so the next login starts without
        // one.
        core::ResetWorkingDay();
    }
}

// Statements made straight on the connection, outside any transaction:
// writes and reads alike are refused, and a refused read lets go of the file.
TEST_F(RestoredUnderScreen, AWriteOutsideATransactionIsTestedToo)
{
    // This test bypasses the screens and tries each statement directly on the connection.
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    // Without a login nothing is tested: tools and the restore itself write freely.
    exec("update setup set setup_company='Before'");
    // The login comes after the free write above. From here on, any statement run once the file
    // has been restored must be refused.
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(restoreByAnotherCopy(secondBackup()));
    const QStringList restored = snapshot();
    // Read after the restore, so this is the restored file's value, which the refused update must
    // leave as it is.
    const QString company = scalar("select setup_company from setup").toString();

    struct Case {
        const char* name;
        std::function<void()> write;
    };
    // An update, an insert through a row reader, a single-value read, a read of a full list, and a
    // read that finds no rows. Each one has to throw.
    const Case cases[] = {
        {"a statement", [] { platform::db::Execute(QStringLiteral("update setup set setup_company='Stale'")); }},
        {"a row reader",
         [] {
             platform::db::RowReader insert(
                 core::DbConnection(), QStringLiteral("insert into departments(dept_id,dept_name) values(90,'Stale')"));
             insert.next();
         }},
        {"a read of one figure",
         [] { platform::db::Scalar(QStringLiteral("select customer_name from customers where customer_id=1")); }},
        {"a read of a whole list",
         [] {
             platform::db::RowReader list(core::DbConnection(), QStringLiteral("select * from customers"));
             while (list.next()) {
             }
         }},
        {"a read of an empty list",
         [] {
             platform::db::Statement none(QStringLiteral("select * from customers where customer_id=0"));
             none.exec();
             none.next();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that returns normally counts as a failure. The thrown refusal has to carry the
        // file-restored text.
        try {
            c.write();
            ADD_FAILURE() << "written";
        } catch (const core::FileRestored& refused) {
            EXPECT_EQ(refused.description(), core::kFileRestored);
        }
        // After a refusal no transaction may remain open on this connection.
        EXPECT_FALSE(platform::db::InTransaction(core::DbConnection()));
        // Another connection must be able to write immediately, which shows that the refused
        // statement did not keep a hold on the file.
        EXPECT_TRUE(testsupport::WriteWithoutWaiting(databasePath(), "update settings set setting_value=setting_value"))
            << "the file is let go";
    }
    // The refused update changed nothing, and neither did any of the other cases.
    EXPECT_EQ(scalar("select setup_company from setup").toString(), company);
    EXPECT_EQ(snapshot(), restored);
    EXPECT_EQ(scalar("select customer_name from customers where customer_id=1").toString(), kZenith)
        << "the test's own checks read the file as it is";
}

TEST_F(RestoredUnderScreen, AfterLoggingInAgainTheCopyWritesNormally)
{
    // Two screens are opened before the restore. Their state was read under the old login.
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    ASSERT_NO_FATAL_FAILURE(logIn());
    auto customerFile = Shown<customers::frm_Customer_File>();
    auto departments = Shown<masters::frm_Departments>();
    ASSERT_NO_FATAL_FAILURE(restoreByAnotherCopy(secondBackup()));

    // Typed afresh after the restore, still before a new login: refused.
    messages.expectOk();
    // The new customer is typed after the restore, but without a new login it is still refused,
    // and only customer 1 remains.
    TypeNewCustomer(customerFile.get());
    customerFile->cmd_Save->click();
    EXPECT_EQ(messages.texts(), QStringList{core::kFileRestored});
    messages.clear();
    EXPECT_EQ(count("customers"), 1);

    ASSERT_NO_FATAL_FAILURE(logIn());
    // Reassigning the pointers destroys the windows from before the restore. The new ones read the
    // restored file.
    customerFile = Shown<customers::frm_Customer_File>();
    departments = Shown<masters::frm_Departments>();
    TypeNewCustomer(customerFile.get());
    messages.expectOk();
    customerFile->cmd_Save->click();
    // After the new login the save goes through as usual.
    EXPECT_EQ(messages.texts(), QStringList{"Stored Successfully"});
    Retype(DepartmentName(departments.get()), QStringLiteral("Brook Sales"));
    messages.expectOk();
    departments->cmd_Save->click();
    // The department save may show other messages, but the restore message must not be among them.
    EXPECT_FALSE(messages.texts().contains(core::kFileRestored));

    // Beside the second company's records, under keys of their own, with the restored file's employee 2.
    EXPECT_EQ(testsupport::Rows("select customer_id, customer_name from customers order by 1"),
              "1 Zenith Ltd | 2 Brook Farm");
    // The representative tick is saved against employee 2 of the restored file.
    EXPECT_EQ(testsupport::Rows("select emp_id from customer_reps where customer_id=2"), "2");
    // The restored file's department and the newly saved one both exist.
    EXPECT_EQ(scalar("select count(*) from departments where dept_name in ('Zenith Ltd','Brook Sales')").toInt(), 2);
}

// Employee 2's working day kept by the main window since the login, which
// continued the morning's period; then another copy restores the second
// company's backup, where employee 2 has a day and periods of its own under
// the same keys. The day's close and a task start write nothing to those rows;
// Log Off, Exit and the company switch ask nothing: each says once that the
// file was restored, and the copy returns to its login.
class MainWindowOnTheDay : public RestoredUnderScreen {
protected:
    // Tests of the main window. Every screen except the backup screen opens an empty placeholder
    // widget, and Reminders does nothing.
    void SetUp() override
    {
        RestoredUnderScreen::SetUp();
        // The backup screen (31) stays out: an exit goes straight to its close.
        for (const core::ScreenEntry& entry : core::ScreenTable())
            if (entry.number != 31)
                core::RegisterScreenWindow(entry.number, [] { return new QWidget; });
        core::RegisterMenuWindow(core::MenuWindow::Reminders, [] {});
        // A setting changed before any login; the value is written as it stands.
        exec("update settings set setting_value='0' where setting_id=15");
    }

    void TearDown() override
    {
        // Removes the registrations made in SetUp, so later tests start without them.
        for (const core::ScreenEntry& entry : core::ScreenTable())
            core::UnregisterScreenWindow(entry.number);
        core::UnregisterMenuWindow(core::MenuWindow::Reminders);
        RestoredUnderScreen::TearDown();
    }

    // Employee 2 logs in and the main window loads, continuing the morning's project.
    QPointer<core::MDIForm1> logInToTheDay()
    {
        // ASSERT macros can only return from void functions. The lambda therefore holds the fatal
        // check, and callers look at HasFailure() afterwards.
        [this] { ASSERT_NO_FATAL_FAILURE(makeBothBackups()); }();
        logIn();
        // The Yes answers the question asked during Load, which continues the morning's period.
        messages.expectYes();
        QPointer<core::MDIForm1> window = new core::MDIForm1;
        window->Load();
        // The day is attendance row 1. The continued period took key 2, the same key under which
        // the second company holds its own open period.
        EXPECT_EQ(core::App().TodayAttendanceId, 1);
        EXPECT_EQ(core::App().CurrentProjectLogId, 2);
        // Drops the boxes from loading, so a test's later check sees only the messages caused by
        // its own step.
        messages.clear();
        return window;
    }

    // True when any frm_Login top-level window is visible, meaning the copy has returned to its
    // login.
    static bool loginShown()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<core::frm_Login*>(widget) && widget->isVisible())
                return true;
        return false;
    }

    // Returns "in out" for attendance row 1, or "in open" while it has no out_time. The second
    // company's untouched row reads "08:30:00 open"; closed at 17:00 it reads "08:30:00 17:00:00".
    QString dayRow()
    {
        return scalar("select in_time||' '||ifnull(out_time,'open') from attendance where attendance_id=1").toString();
    }
};

// The four ways a step can end the day's work, which run as separate instances of the test below.
enum class DayEnd { LogOff, Exit, CompanySwitch, TaskStart };

// Carries the day-end choice as a test parameter.
class RestoredUnderWorkingDay : public MainWindowOnTheDay, public ::testing::WithParamInterface<DayEnd> {};

TEST_P(RestoredUnderWorkingDay, TheDayReadBeforeTheRestoreWritesNothingAndSaysSo)
{
    QPointer<core::MDIForm1> window = logInToTheDay();
    // Picks up failures inside logInToTheDay, whose fatal checks cannot stop this test on their
    // own.
    ASSERT_FALSE(HasFailure());
    std::unique_ptr<worktime::frm_Tasks> tasks;
    if (GetParam() == DayEnd::TaskStart) {
        // The project choice offered before the restore, its task ticked.
        core::App().ProjectChoicePending = true;
        tasks = Shown<worktime::frm_Tasks>();
        ListView* list = tasks->lvw_Tasks;
        ASSERT_EQ(list->count(), 1);
        list->item(0)->setCheckState(0, Qt::Checked);
    }

    ASSERT_NO_FATAL_FAILURE(restoreByAnotherCopy(secondBackup()));
    const QStringList restored = snapshot();
    messages.clear();
    messages.expectOk();
    switch (GetParam()) {
    case DayEnd::LogOff: window->mnu_log_out->trigger(); break;
    case DayEnd::Exit: window->mnu_exit->trigger(); break;
    case DayEnd::CompanySwitch: {
        // The second company's own file, chosen under Company > Open.
        platform::sys::SetSingleInstanceSeam([] { return true; });
        const QFileInfo live(databasePath());
        // Record 1 is the second company's file; record 2 is the live file, with its folder plus
        // "/" and its base name (".../acme.db" gives "acme").
        core::WriteCompanyRecord(1, {kZenith, admin::NewCompanyFolder(false), QStringLiteral("zenith"), 1});
        core::WriteCompanyRecord(2, {kAcme, live.absolutePath() + QStringLiteral("/"), live.completeBaseName(), 1});
        core::WriteHistoryNumber(core::kHistoryCompanyCount, 2);
        // Company 2, the live file, is marked as current, and the menus are rebuilt from these
        // records.
        core::WriteHistoryText(core::kHistoryCurrentCompany, QStringLiteral("2"));
        window->BuildCompanyMenus();
        // Triggers the company menu entry at index 1. Afterwards the current company must still be
        // "2".
        window->mnu_File.at(1)->trigger();
        EXPECT_EQ(core::ReadHistoryText(core::kHistoryCurrentCompany), "2") << "the switch did not go through";
        break;
    }
    case DayEnd::TaskStart:
        tasks->cmd_Start->click();
        // Clears the flag so that the next instance starts without a pending choice.
        core::App().ProjectChoicePending = false;
        break;
    }
    // Each way of ending shows just the one message, with no question and no other box.
    EXPECT_EQ(messages.texts(), QStringList{core::kFileRestored});
    EXPECT_TRUE(loginShown());
    // The main window is gone or hidden. QPointer turns null if the window was deleted.
    EXPECT_FALSE(window && window->isVisible());
    // The program is not ended; the copy goes back to its login instead.
    EXPECT_EQ(endProgramCalls, 0);
    // The stamp is cleared, so the next login reads the restored file's stamp again.
    EXPECT_FALSE(core::App().LoginStamp.has_value()) << "the next login reads the file's stamp again";
    EXPECT_EQ(snapshot(), restored);
    // The second company's day row is still open at 08:30. Neither a close nor a task start wrote
    // to it.
    EXPECT_EQ(dayRow(), "08:30:00 open");
    // Deleting through QPointer is a no-op if the window has already been destroyed.
    delete window;
}

// Creates one test for each way of ending the day.
INSTANTIATE_TEST_SUITE_P(LogOffExitSwitchAndTaskStart, RestoredUnderWorkingDay,
                         ::testing::Values(DayEnd::LogOff, DayEnd::Exit, DayEnd::CompanySwitch, DayEnd::TaskStart));

// The copy that restores: its restore window puts the second company's
// backup in place, and the copy closes its screens and goes back to the
// login, writing nothing of the day it read before and asking nothing.
TEST_F(MainWindowOnTheDay, TheCopyThatRestoredGoesBackToTheLogin)
{
    // The real restore window is registered in place of the placeholder.
    core::RegisterScreenWindow(core::Number(core::Screen::Restore), [] { return new admin::FRM_RESTORE; });
    QPointer<core::MDIForm1> window = logInToTheDay();
    ASSERT_FALSE(HasFailure());
    // Copies the second backup into the data folder, so the restore window's file list shows
    // "zenith.bk".
    ASSERT_TRUE(QFile::copy(secondBackup(), core::App().DbFolder + QStringLiteral("/zenith.bk")));
    // A screen open before the restore, which has to close afterwards.
    QPointer<QWidget> customers = core::ShowScreenWindow(core::Number(core::Screen::CustomerFile));
    ASSERT_TRUE(customers);
    QPointer<admin::FRM_RESTORE> restoreWindow =
        qobject_cast<admin::FRM_RESTORE*>(core::ShowScreenWindow(core::Number(core::Screen::Restore)));
    ASSERT_TRUE(restoreWindow);
    const QList<QListWidgetItem*> found =
        restoreWindow->File1->findItems(QStringLiteral("zenith.bk"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    restoreWindow->File1->setCurrentItem(found.first());

    restoreWindow->CMD_RESTORE->click();
    // Processes pending deleteLater calls, so that windows closed during the restore are destroyed
    // before the checks run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The copy that restored asks nothing and reports nothing. On failure, the texts of any boxes
    // are printed.
    EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(scalar("select customer_name from customers where customer_id=1").toString(), kZenith);
    // The day read before the restore was not written over the second company's row.
    EXPECT_EQ(dayRow(), "08:30:00 open") << "nothing of the day read before is written";
    EXPECT_TRUE(loginShown());
    EXPECT_FALSE(customers && customers->isVisible());
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_EQ(endProgramCalls, 0);
    // No login stamp remains, so the next login starts afresh.
    EXPECT_FALSE(core::App().LoginStamp.has_value());

    // Logged in again, the copy works on the restored file.
    ASSERT_NO_FATAL_FAILURE(logIn());
    // After logging in again, a direct statement is accepted, and the day row now shows the 17:00
    // close.
    EXPECT_NO_THROW(
        platform::db::Execute(QStringLiteral("update attendance set out_time='17:00:00' where attendance_id=1")));
    EXPECT_EQ(dayRow(), "08:30:00 17:00:00");
    delete window;
}

// The first time the copy finds the company file restored since its login,
// whatever finds it (the arrival's Start, a record opened from a list read
// before, a print, a screen opened afterwards, a write, Create New), it says so
// once and goes back to its login: no window is left that holds the user,
// nothing read before is shown as a record of the restored file, nothing of the
// day is written, no company is made from the restored file.
class RestoreFoundOnce : public MainWindowOnTheDay {
protected:
    // Registers real screens and dialogs instead of placeholders, and installs the shipped
    // templates that the print case needs.
    void SetUp() override
    {
        MainWindowOnTheDay::SetUp();
        // Without templates the print case would fail for a reason that has nothing to do with the
        // restore.
        ASSERT_TRUE(installTemplates(ShippedTemplates()));
        core::RegisterScreenWindow(core::Number(core::Screen::SalesDocuments), [] { return new sales::frm_invoice; });
        core::RegisterScreenWindow(core::Number(core::Screen::CustomerFile),
                                   [] { return new customers::frm_Customer_File; });
        core::RegisterScreenWindow(core::Number(core::Screen::Attendance), [] { return new worktime::frm_Attendance; });
        core::RegisterMenuWindow(core::MenuWindow::ArrivalEntry, worktime::ShowArrivalEntry);
        core::RegisterMenuWindow(core::MenuWindow::CreateCompany, admin::ShowCreateCompanyDialog);
        // Set before any screen opens in the cases below.
        core::App().MaxAppEmployees = 5;
    }

    void TearDown() override
    {
        // Unregistered in the reverse order of SetUp, before the base class tears down its own
        // registrations.
        core::UnregisterMenuWindow(core::MenuWindow::CreateCompany);
        core::UnregisterMenuWindow(core::MenuWindow::ArrivalEntry);
        MainWindowOnTheDay::TearDown();
    }

    // Another copy restores the second company's backup now; the user's next
    // step is told at most the one message.
    void restoreNow()
    {
        // Lets another copy restore the second company, records the snapshot in restored_, and
        // sets up one OK for the single allowed message.
        ASSERT_NO_FATAL_FAILURE(restoreByAnotherCopy(secondBackup()));
        restored_ = snapshot();
        messages.clear();
        // Leftover Yes answers are cleared, so any question asked after the restore would go
        // unanswered and show up in the check.
        messages.forgetAnswers();
        messages.expectOk();
    }

    // The day loaded as the login finds it (the morning's project continued),
    // what open() opens and chooses, and then the restore; what open() returns
    // is the user's next step.
    std::function<std::function<void()>(core::MDIForm1*)>
    onTheLoadedDay(std::function<std::function<void()>(core::MDIForm1*)> open)
    {
        // Load runs with its Yes, and its boxes are cleared. open() then prepares the screen, and
        // only after that does the restore take place.
        return [this, open](core::MDIForm1* window) {
            messages.expectYes();
            window->Load();
            messages.clear();
            std::function<void()> step = open(window);
            restoreNow();
            return step;
        };
    }

    static sales::frm_invoice* SalesScreen()
    {
        // Opens the sales documents screen through the same path as the menu.
        auto* screen =
            qobject_cast<sales::frm_invoice*>(core::ShowScreenWindow(core::Number(core::Screen::SalesDocuments)));
        EXPECT_TRUE(screen);
        return screen;
    }

    // What the sales entry shows of a document.
    static QStringList entryShown(const sales::frm_invoice* screen)
    {
        // Eight fields of the entry. Comparing them before and after a step shows whether any row
        // data reached the screen.
        return {screen->txt_CustomerName->text(),  screen->cmb_Employees->currentText(),
                screen->cmb_MadeBy->currentText(), screen->cmb_PaymentModes->currentText(),
                screen->txt_InvNo->text(),         screen->txt_Notes->toPlainText(),
                screen->txt_Discount->text(),      screen->txt_Fees->text()};
    }

    // Deletes every login window, visible or not, so that loginShown() in the next case cannot be
    // satisfied by a leftover window.
    static void closeLogins()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<core::frm_Login*>(widget))
                delete widget;
    }

    // Snapshot taken by restoreNow, compared after the step.
    QStringList restored_;
};

TEST_F(RestoreFoundOnce, IsToldOnceAndTheCopyReturnsToItsLogin)
{
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    // Each case prepares the main window from the login onward and returns the step that is taken
    // after the restore.
    struct Case {
        const char* name;
        // From the login on, before the restore; returns the step after it.
        std::function<std::function<void()>(core::MDIForm1*)> prepare;
    };
    const Case cases[] = {
        {"the arrival's Start at the day's first login",
         [this](core::MDIForm1* window) -> std::function<void()> {
             // Removing row 1 means the day has no arrival yet, so Load opens the arrival entry.
             exec("delete from attendance where attendance_id=1");
             setNow(QDateTime(QDate(2026, 3, 10), QTime(8, 50))); // on time: Start needs nothing more
             return [this, window] {
                 bool ran = false;
                 // The restore happens while the arrival entry is open. Start is the first action
                 // after it, and the entry has to close by itself.
                 testsupport::WhenModalOpens(
                     [this](QWidget* modal) {
                         auto* entry = qobject_cast<worktime::frm_Entry*>(modal);
                         ASSERT_TRUE(entry);
                         restoreNow();
                         entry->cmd_Start->click();
                         if (entry->isVisible()) {
                             ADD_FAILURE() << "the arrival entry still holds the user";
                             // Closes a stuck entry, so that Load returns and the case can report
                             // its failure.
                             entry->done(QDialog::Accepted);
                         }
                     },
                     &ran);
                 window->Load();
                 // The arrival entry must actually have opened during Load.
                 EXPECT_TRUE(ran);
             };
         }},
        {"a document opened from a list read before", onTheLoadedDay([this](core::MDIForm1*) -> std::function<void()> {
             QPointer<sales::frm_invoice> screen = SalesScreen();
             // The document list is read before the restore. The click after the restore picks a
             // row from that earlier list.
             screen->cmd_Search->click();
             return [this, screen] {
                 const QStringList before = entryShown(screen);
                 // The message comes before the entry shows anything of the row.
                 testsupport::CheckWhileShown meanwhile(messages, [&] {
                     ASSERT_TRUE(screen);
                     EXPECT_EQ(entryShown(screen), before);
                 });
                 ClickGridRow(screen->grd_Invoice, 7, kAcme.left(1) + QStringLiteral("-7"));
             };
         })},
        {"a print of a document opened before", onTheLoadedDay([](core::MDIForm1*) -> std::function<void()> {
             QPointer<sales::frm_invoice> screen = SalesScreen();
             // The first company's document is opened before the restore; View, which prints, is
             // the step after it.
             OpenAcmeDocument(screen);
             EXPECT_EQ(screen->txt_CustomerName->text(), kAcme);
             return [screen] { screen->cmd_View->click(); };
         })},
        {"a screen opened after the restore", onTheLoadedDay([](core::MDIForm1* window) -> std::function<void()> {
             // A screen opened only after the restore still has to report it.
             return [window] { window->mnu_Attendance->trigger(); };
         })},
        {"Create New after the restore, the current company's lists kept",
         onTheLoadedDay([this](core::MDIForm1* window) -> std::function<void()> {
             return [this, window] {
                 // The folder's files and the company record count are taken beforehand, so the
                 // step can show that nothing was created.
                 const QString folder = admin::NewCompanyFolder(false);
                 const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
                 const int companies = core::CompanyFileRecordCount();
                 // The dialog never opens: the guard at its opening tells the restore.
                 bool ran = false;
                 // The watch is tied to this object, so it ends when the case ends.
                 QObject watching; // the watch ends with the case
                 testsupport::WhenModalOpens(
                     [](QWidget* modal) {
                         // Any dialog that does open is rejected, so that the test cannot hang.
                         // "ran" staying false shows that none opened.
                         if (auto* dialog = qobject_cast<QDialog*>(modal))
                             dialog->done(QDialog::Rejected);
                     },
                     &ran, &watching);
                 window->mnu_CreateNewCompany->trigger();
                 EXPECT_FALSE(ran) << "the dialog opened";
                 EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), files) << "nothing is built";
                 EXPECT_EQ(core::CompanyFileRecordCount(), companies);
             };
         })},
        {"Create New opened before the restore, its Save",
         [this](core::MDIForm1* window) -> std::function<void()> {
             // Loads the day directly. Here the dialog opens first and the restore happens inside
             // it.
             messages.expectYes();
             window->Load();
             messages.clear();
             return [this, window] {
                 const QString folder = admin::NewCompanyFolder(false);
                 const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
                 const int companies = core::CompanyFileRecordCount();
                 bool ran = false;
                 testsupport::WhenModalOpens(
                     [this](QWidget* modal) {
                         auto* dialog = qobject_cast<admin::frm_CreateCompany*>(modal);
                         ASSERT_TRUE(dialog);
                         // The restore happens while the dialog is open. The fields are then
                         // filled and every table unticked, so that Save is the first action taken
                         // after the restore.
                         restoreNow();
                         QTest::keyClicks(dialog->txt_CustomerName, "Brook Farm");
                         QTest::keyClicks(dialog->txt_FileName, "brook");
                         for (int index = 0; index < dialog->lvw_Tables->count(); ++index)
                             dialog->lvw_Tables->item(index)->setCheckState(0, Qt::Unchecked);
                         dialog->cmd_Save->click();
                         // Save must close the dialog rather than leave the user in it.
                         EXPECT_FALSE(dialog->isVisible()) << "the dialog still holds the user";
                     },
                     &ran);
                 window->mnu_CreateNewCompany->trigger();
                 EXPECT_TRUE(ran);
                 // No company file is built and no company record is added.
                 EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), files) << "nothing is built";
                 EXPECT_EQ(core::CompanyFileRecordCount(), companies);
             };
         }},
        {"a record's Edit", onTheLoadedDay([](core::MDIForm1*) -> std::function<void()> {
             QPointer<customers::frm_Customer_File> screen = qobject_cast<customers::frm_Customer_File*>(
                 core::ShowScreenWindow(core::Number(core::Screen::CustomerFile)));
             // The edit is typed before the restore; Modify is the step after it.
             Retype(OpenAcme(screen)->txt_CustomerName, QStringLiteral("Acme Trading Group"));
             return [screen] { screen->cmd_Modify->click(); };
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the first company and a fresh login.
        restore(ownBackup());
        ASSERT_NO_FATAL_FAILURE(logIn());
        core::App().Login.CurrentRightsId = 1; // every screen allowed
        // A new main window, not yet loaded. Each case's prepare decides how and when Load runs.
        QPointer<core::MDIForm1> window = new core::MDIForm1;
        std::function<void()> step = c.prepare(window);
        ASSERT_TRUE(step);
        step();

        // Whatever found the restore, the user sees only this one message.
        EXPECT_EQ(messages.texts(), QStringList{core::kFileRestored});
        EXPECT_TRUE(loginShown());
        EXPECT_FALSE(window && window->isVisible());
        // No modal dialog is left holding the user.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The report window, if one exists, is not visible.
        EXPECT_FALSE(core::frm_Report::Instance() && core::frm_Report::Instance()->isVisible());
        EXPECT_FALSE(core::App().LoginStamp.has_value());
        EXPECT_EQ(endProgramCalls, 0);
        // The restored tables are exactly as the other copy left them.
        EXPECT_EQ(snapshot(), restored_);
        // The second company's day row is still open at 08:30.
        EXPECT_EQ(dayRow(), "08:30:00 open");

        // Dropping the step first releases the screens it captured, and only then is the window
        // deleted.
        step = {};
        delete window;
        // Login windows from this case are removed, and deferred deletes are processed, before the
        // next case starts.
        closeLogins();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        messages.clear();
        messages.forgetAnswers();
        core::ResetWorkingDay();
        // Restores the fixed clock that the arrival case changed.
        setNow(FixedNow());
    }
}

// The restored file holds what the login's file did not: another employee
// and his login. A check or question of an action after the restore never
// answers from it: the restore is told first, and alone.
class RestoredFileOfOthers : public RestoredUnderScreen {
protected:
    // Runs while the second company is open, so employee 9 and the "zed" login exist only in the
    // second company's file.
    void addToSecondCompany() override
    {
        testsupport::AddEmployee(9, "Zed", "Zenith");
        testsupport::AddLogin(9, 9, "zed", "zed-pass", QString(), 0);
    }
};

// findText returns -1 when the text is missing. The assertion stops this helper before that index
// is set.
void Pick(QComboBox* list, const QString& text)
{
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
}

// Each action is prepared with what the first company's file showed. After the restore its checks
// would meet the second company's rows, such as employee 9 or the "zed" login, but the restore
// message has to come first and be the only message.
TEST_F(RestoredFileOfOthers, TheRestoreIsToldBeforeAnyCheckOrQuestion)
{
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    core::App().MaxAppEmployees = 5;
    // Clicks the checkbox of the row keyed "E" plus the id, for example "E2" for employee 2.
    const auto rightsFor = [](admin::frm_Rights* window, int empId) {
        QTreeWidget* list = window->lvw_Employees;
        QTreeWidgetItem* row = window->lvw_Employees->item(QStringLiteral("E%1").arg(empId));
        EXPECT_TRUE(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, testsupport::CheckBoxCentre(list, row));
    };
    struct Case {
        const char* name;
        // Made ready before the restore; returns the step after it.
        std::function<std::function<void()>()> prepare;
    };
    const Case cases[] = {
        {"employees: Add of a name the restored file holds",
         [] {
             std::shared_ptr<masters::frm_employees> window = Shown<masters::frm_employees>();
             // The name typed here belongs to employee 9, a row that exists only in the restored
             // file.
             QTest::keyClicks(window->txt_FirstName, "Zed");
             QTest::keyClicks(window->txt_LastName, "Zenith");
             Pick(window->cmb_Department, "Administration");
             Pick(window->cmb_Designation, "Administrator");
             Pick(window->cmb_Order, "Hide");
             EXPECT_TRUE(window->cmd_Save->isEnabled());
             return [window] { window->cmd_Save->click(); };
         }},
        {"access rights: Save of a login name the restored file gives another employee",
         [rightsFor] {
             std::shared_ptr<admin::frm_Rights> window = Shown<admin::frm_Rights>();
             rightsFor(window.get(), 2);
             window->cmb_LoginId->clearEditText();
             // The login name typed here is one the restored file gives to employee 9.
             QTest::keyClicks(window->cmb_LoginId->lineEdit(), "zed");
             QTest::keyClicks(window->txt_Password, "pw");
             QTest::keyClicks(window->txt_ReType, "pw");
             EXPECT_TRUE(window->cmd_Edit->isEnabled());
             return [window] { window->cmd_Edit->click(); };
         }},
        {"access rights: Delete",
         [rightsFor] {
             std::shared_ptr<admin::frm_Rights> window = Shown<admin::frm_Rights>();
             rightsFor(window.get(), 2);
             return [window] { window->cmd_Delete->click(); };
         }},
        {"numbering: Delete",
         [this] {
             // Numbering row 1 is inserted in the live file before the window opens and lists it.
             exec("insert into numbering(numbering_id,numbering_name,numbering_prefix,numbering_start,numbering_size,"
                  "numbering_suffix) values(1,'Quotes','Q',1,3,'')");
             std::shared_ptr<admin::frm_Numbering> window = Shown<admin::frm_Numbering>();
             ClickGridRow(window->grd_Numbering, 2, QStringLiteral("Quotes"));
             EXPECT_TRUE(window->cmd_Delete->isEnabled());
             return [window] { window->cmd_Delete->click(); };
         }},
        {"company data: another length of the planner's slots",
         [] {
             std::shared_ptr<admin::frm_Setup> window = Shown<admin::frm_Setup>();
             // Picking the other slot length is itself the step; there is no button.
             return [window] { testsupport::Choose(window->cmb_AppointmentInterval, "15"); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restore(ownBackup());
        ASSERT_NO_FATAL_FAILURE(logIn());
        // The rights are set directly, whatever the screen itself allows.
        core::App().Login.CurrentRightsId = 1; // the administrator's rights, whatever the screen allows
        std::function<void()> step = c.prepare();

        ASSERT_NO_FATAL_FAILURE(restoreByAnotherCopy(secondBackup()));
        const QStringList restored = snapshot();
        // Employees and logins are read after the restore. The step must leave both lists exactly
        // as they were.
        const QString people = testsupport::Rows("select emp_id, emp_firstname from employees order by 1");
        const QString logins = testsupport::Rows("select rights_id, emp_id, emp_login from rights order by 1");
        messages.clear();
        messages.forgetAnswers();
        messages.expectOk();
        step();
        EXPECT_EQ(messages.texts(), QStringList{core::kFileRestored});
        EXPECT_EQ(snapshot(), restored);
        EXPECT_EQ(testsupport::Rows("select emp_id, emp_firstname from employees order by 1"), people);
        EXPECT_EQ(testsupport::Rows("select rights_id, emp_id, emp_login from rights order by 1"), logins);
        // Dropping the step destroys the window before the next case restores and logs in again.
        step = {};
        messages.clear();
        messages.forgetAnswers();
    }
}

// Another copy of the program: restores the backup over the company file, as
// its restore window does. Run by restoreByAnotherCopy.
TEST_F(RestoredUnderScreen, AnotherCopyRestores)
{
    // Runs only in the child process that restoreByAnotherCopy starts. Without the variable the
    // test skips.
    const QString live = qEnvironmentVariable(kLiveFile);
    if (live.isEmpty())
        GTEST_SKIP() << "run by the other tests as the other copy";
    const QFileInfo file(live);
    // Folder and file name are set from the live path: ".../acme.db" gives DbFileName "/acme".
    core::App().DbFolder = file.absolutePath();
    core::App().DbFileName = QStringLiteral("/") + file.completeBaseName();
    // The child opens the live file itself and then writes the backup to the path ending "_bk.db",
    // as restore() does in process.
    core::OpenCompanyDatabase(live);
    admin::clsHuffman().DecodeFile(qEnvironmentVariable(kBackupFile), live.chopped(3) + QStringLiteral("_bk.db"));
    // The restore in the other copy must finish without showing any message box.
    EXPECT_TRUE(messages.boxes().empty());
}

} // namespace
