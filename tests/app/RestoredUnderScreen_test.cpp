// A screen that read its record before the company file was restored writes
// nothing to it afterwards and says why: neither over an earlier backup of
// the company, nor over a backup of another company made by Create New, whose
// records stand under the same keys. It holds whichever copy of the program
// restored the file. New records still save.
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTest>
#include <QTreeWidgetItem>

#include "admin/DocumentNumbers.h"
#include "admin/NewCompany.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/MDIForm1.h"
#include "core/MenuWindows.h"
#include "core/RestoreStamp.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Login.h"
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
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "sales/SalesRecords.h"
#include "sales/frm_invoice.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "time/Tasks.h"
#include "time/frm_Tasks.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::ui::FlexGrid;
using platform::ui::ListView;

const char* const kLiveFile = "VELLMARK_RESTORED_LIVE_FILE";
const char* const kBackupFile = "VELLMARK_RESTORED_BACKUP";

const QString kAcme = QStringLiteral("Acme Trading");
const QString kZenith = QStringLiteral("Zenith Ltd");

class RestoredUnderScreen : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        testsupport::AddCustomerMasters();
        core::AppState& app = core::App();
        app.FinanceStartMonth = 1;
        app.Login.CurrentDiscountLimit = 50;
        app.Login.CurrentEmpId = 2;
        exec("insert into service_category(srv_cat_id,srv_cat_name,srv_cat_parentid,srv_cat_status)"
             " values(1,'Care',0,1)");
        exec("insert into services(service_id,service_name,service_price,service_parentid,service_status)"
             " values(1,'Audit',50,1,1)");
        exec("insert into expense_category(exp_cat_id,exp_name,exp_parentid,exp_status) values(1,'Travel',0,1)");
        exec("insert into projects(project_id,project_name) values(1,'Website')");
        exec("insert into suppliers(supplier_id,supplier_name,status) values(1,'Shell',1)");
    }

    QString ownBackup() const { return programFolder() + QStringLiteral("/Acme.bk"); }
    QString secondBackup() const { return programFolder() + QStringLiteral("/Zenith.bk"); }

    // The restore window's work: the backup copied over the live company file.
    void restore(const QString& backup)
    {
        admin::clsHuffman().DecodeFile(backup, databasePath().chopped(3) + QStringLiteral("_bk.db"));
    }

    void backUp(const QString& database, const QString& backup)
    {
        messages.expectOk();
        admin::clsHuffman().EncodeFile(database, backup);
        ASSERT_EQ(messages.last().text, admin::kBackupSavedMessage);
        messages.clear();
    }

    // One record of each kind, each named `name`, saved as the screens save
    // them; and employee 2's day (arrived, a morning period closed) with a call.
    void addRecords(const QString& name, const QString& arrival)
    {
        customers::CustomerEntry customer;
        customer.name = name;
        customer.fileNo = name.left(1) + QStringLiteral("-1");
        customer.phone = QStringLiteral("555-100");
        customer.representatives = {2};
        customer.contacts = {{QStringLiteral("Ann"), 2, 0, QStringLiteral("0700"), {}, {}}};
        ASSERT_EQ(customers::SaveCustomer(customer, admin::kNumberingByHand).customerId, 1);

        sales::DocumentEntry invoice;
        invoice.number = name.left(1) + QStringLiteral("-7");
        invoice.customerId = 1;
        invoice.employeeId = 2;
        invoice.madeById = 2;
        invoice.modeId = 1;
        invoice.date = QDate(2026, 3, 10);
        invoice.notes = name;
        invoice.choice = sales::Invoice;
        invoice.lines = {{1, 2, 50, true}};
        invoice.fees = 100;
        invoice.paid = 40;
        invoice.status = sales::PartiallyPaid;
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
        ASSERT_EQ(finance::InsertExpense(expense), 1);

        worktime::TaskEntry task;
        task.projectId = 1;
        task.typedName = name;
        task.hours = 4;
        task.starting = task.closing = QDate(2026, 3, 10);
        ASSERT_EQ(worktime::InsertTask(task), worktime::TaskSaveResult::Saved);

        ASSERT_GT(masters::InsertName(masters::DepartmentsList(), name), 1);

        exec("insert or ignore into employees(emp_id,emp_firstname,emp_lastname) values(2,'Bea','Lind')");
        exec("update employees set emp_order=1 where emp_id=2");
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,status)"
             " values(1,2,'2026-03-10',:in,2)",
             {{":in", arrival}});
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,out_date,status)"
             " values(1,1,2,'2026-03-10','08:00:00','09:00:00','2026-03-10',1)");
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
        admin::NewCompanyRequest request;
        request.companyName = kZenith;
        request.fileName = QStringLiteral("zenith");
        ASSERT_TRUE(admin::CreateNewCompany(request, 0, [](int) {}).created);
        const QString second = admin::NewCompanyFolder(false) + QStringLiteral("zenith.db");
        messages.clear();

        ASSERT_NO_FATAL_FAILURE(addRecords(kAcme, QStringLiteral("09:00:00")));
        ASSERT_NO_FATAL_FAILURE(backUp(databasePath(), ownBackup()));
        core::OpenCompanyDatabase(second);
        ASSERT_NO_FATAL_FAILURE(addRecords(kZenith, QStringLiteral("08:30:00")));
        // The second company's employee 2 has a later period open under the key the first's next one takes.
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,status)"
             " values(2,1,2,'2026-03-10','09:00:00',1)");
        ASSERT_NO_FATAL_FAILURE(backUp(second, secondBackup()));
        core::OpenCompanyDatabase(databasePath());
    }

    // Every row the screens below write.
    QStringList snapshot()
    {
        QStringList rows;
        for (const char* table :
             {"customers", "contact_persons", "customer_reps", "customer_business_fields", "invoices", "inv_services",
              "inv_payments", "inv_amounts", "expenses", "tasks", "departments", "appointments", "attendance",
              "project_log", "project_employee", "restore_stamp"})
            rows << testsupport::Rows(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        return rows;
    }
};

void Retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

void ClickGridRow(FlexGrid* grid, int column, const QString& text)
{
    for (int row = 1; row < grid->rows(); ++row)
        if (grid->textMatrix(row, column) == text)
            return testsupport::ClickGridCell(grid, row, column);
    ADD_FAILURE() << "not listed: " << text.toStdString();
}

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
    auto* dialog = qobject_cast<customers::frm_appointments*>(modal);
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->txt_CustomerName, "walk in");
    QTest::keyClicks(dialog->txt_PhoneNo, "1");
    testsupport::Choose(dialog->cmb_ServiceCategory, "Care-Audit");
    dialog->cmd_Save->click();
}

// A quotation of one audit for the customer picked by `typed`.
void ComposeQuotation(sales::frm_invoice* window, const QString& typed)
{
    QTest::keyClicks(window->txt_CustomerName, typed);
    ASSERT_TRUE(window->grd_Customers->isVisible());
    testsupport::ClickGridCell(window->grd_Customers, 1, 2);
    testsupport::Choose(window->cmb_Employees, "Bea Lind");
    testsupport::Choose(window->cmb_PaymentModes, "Cash");
    testsupport::Choose(window->cmb_MadeBy, "Bea Lind");
    QTreeWidgetItem* audit = window->lsv_Services->item(QStringLiteral("S1"));
    ASSERT_TRUE(audit);
    audit->setCheckState(0, Qt::Checked);
}

// A screen with the first company's record opened and changed, and its
// button that writes the change.
struct OpenedScreen {
    std::unique_ptr<QWidget> window;
    QPushButton* write = nullptr;
};

struct ScreenCase {
    const char* name;
    std::function<OpenedScreen()> open;
};

const ScreenCase kScreens[] = {
    {"customer file",
     [] {
         auto window = Shown<customers::frm_Customer_File>();
         ClickGridRow(window->grd_Customers, 4, kAcme);
         EXPECT_EQ(window->CurrentCustomerId, 1);
         Retype(window->txt_CustomerName, QStringLiteral("Acme Trading Group"));
         QPushButton* write = window->cmd_Modify;
         return OpenedScreen{std::move(window), write};
     }},
    {"sales document edit",
     [] {
         auto window = Shown<sales::frm_invoice>();
         window->cmd_Search->click();
         ClickGridRow(window->grd_Invoice, 7, kAcme.left(1) + QStringLiteral("-7"));
         window->txt_Notes->setPlainText(QStringLiteral("Acme Trading, second visit"));
         QPushButton* write = window->cmd_Modify;
         return OpenedScreen{std::move(window), write};
     }},
    {"sales document payment",
     [] {
         auto window = Shown<sales::frm_invoice>();
         window->cmd_Search->click();
         ClickGridRow(window->grd_Invoice, 7, kAcme.left(1) + QStringLiteral("-7"));
         testsupport::Choose(window->cmb_Scr_Type, QStringLiteral("Payment Balance"));
         QTest::keyClicks(window->txt_CustomerPaid, QStringLiteral("60"));
         QPushButton* write = window->cmd_Modify;
         return OpenedScreen{std::move(window), write};
     }},
    {"expense",
     [] {
         auto window = Shown<finance::frm_expenses>();
         testsupport::ClickGridCell(window->grd_Expenses, 1, 9);
         EXPECT_EQ(window->txt_Description->text(), kAcme);
         Retype(window->txt_Description, QStringLiteral("Acme Trading taxi"));
         QPushButton* write = window->cmd_Modify;
         return OpenedScreen{std::move(window), write};
     }},
    {"task",
     [] {
         auto window = Shown<worktime::frm_Tasks>();
         ListView* list = window->lvw_Tasks;
         for (int i = 0; i < list->count(); ++i)
             if (ListView::subItem(list->item(i), 1) == kAcme)
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
         EXPECT_EQ(window->selectedTaskId(), 1);
         Retype(window->txt_Task, QStringLiteral("Acme Trading Review"));
         QPushButton* write = window->cmd_Edit;
         return OpenedScreen{std::move(window), write};
     }},
    {"master list",
     [] {
         auto window = Shown<masters::frm_Departments>();
         ClickGridRow(window->findChild<FlexGrid*>(QStringLiteral("grd_Departments")), masters::kNameColName, kAcme);
         Retype(window->findChild<QLineEdit*>(QStringLiteral("txt_DepartmentName")), QStringLiteral("Acme Sales"));
         QPushButton* write = window->cmd_Modify;
         return OpenedScreen{std::move(window), write};
     }},
};

TEST_F(RestoredUnderScreen, AStaleSaveWritesNothingAndSaysTheFileWasRestored)
{
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    struct Restore {
        const char* name;
        QString backup;
        QString restoredName; // what the restored file holds under the screen's key
    };
    const Restore restores[] = {{"an earlier backup of this company", ownBackup(), kAcme},
                                {"a backup of the second company", secondBackup(), kZenith}};
    for (const Restore& way : restores) {
        for (const ScreenCase& screen : kScreens) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(screen.name);
            restore(ownBackup()); // the company as the screen finds it
            OpenedScreen opened = screen.open();
            ASSERT_TRUE(opened.write && opened.write->isEnabled());

            restore(way.backup);
            EXPECT_EQ(scalar("select customer_name from customers where customer_id=1").toString(), way.restoredName);
            const QStringList restored = snapshot();
            messages.expectOk();
            opened.write->click();
            EXPECT_EQ(messages.texts(), QStringList{core::kFileRestored});
            messages.clear();
            EXPECT_EQ(snapshot(), restored);
        }
    }
}

TEST_F(RestoredUnderScreen, NewRecordsStillSaveOnAScreenOpenedBeforeTheRestore)
{
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    auto customerFile = Shown<customers::frm_Customer_File>();
    auto departments = Shown<masters::frm_Departments>();
    auto invoices = Shown<sales::frm_invoice>();
    restore(secondBackup());

    customerFile->cmd_Add->click();
    customerFile->txt_CustomerName->setText(QStringLiteral("Brook Farm"));
    customerFile->txt_FileNo->setText(QStringLiteral("B-1"));
    customerFile->txt_Phone->setText(QStringLiteral("555-200"));
    customerFile->lst_CompanyRep->item(0)->setCheckState(Qt::Checked);
    customerFile->txt_ContactPerson->setText(QStringLiteral("Bo"));
    customerFile->txt_ContactPersonMobile->setText(QStringLiteral("0711"));
    messages.expectOk();
    customerFile->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "Stored Successfully");

    auto* name = departments->findChild<QLineEdit*>(QStringLiteral("txt_DepartmentName"));
    Retype(name, QStringLiteral("Brook Sales"));
    messages.expectOk();
    departments->cmd_Save->click();
    EXPECT_NE(messages.last().text, core::kFileRestored);

    // A document whose customer is picked after the restore, on a screen opened before it.
    ComposeQuotation(invoices.get(), QStringLiteral("zen"));
    messages.expectOk();
    invoices->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "Stored Successfully");
    EXPECT_EQ(scalar("select inv_customer_id from invoices where inv_id=2").toInt(), 1);

    // A call dragged onto a planner read after the restore.
    core::App().MaxAppEmployees = 5;
    auto planner = Shown<customers::frm_apps>();
    bool ran = false;
    testsupport::WhenModalOpens(EnterWalkIn, &ran);
    messages.clear();
    testsupport::DragGridCells(planner->grd_Apps, 8, 1, 9);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(scalar("select count(*) from appointments a join customers b on a.app_customer_id=b.customer_id"
                     " where b.customer_name='Walk In' and a.app_employee_id=2")
                  .toInt(),
              1);

    // Beside the second company's records, under keys of their own.
    EXPECT_EQ(testsupport::Rows("select customer_id, customer_name from customers where customer_id<=2 order by 1"),
              "1 Zenith Ltd | 2 Brook Farm");
    EXPECT_EQ(scalar("select count(*) from departments where dept_name in ('Zenith Ltd','Brook Sales')").toInt(), 2);
}

TEST_F(RestoredUnderScreen, ANewRecordMadeFromWhatWasReadBeforeTheRestoreIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    core::App().MaxAppEmployees = 5;
    struct Case {
        const char* name;
        // What is done before the restore; returns what makes the new record after it.
        std::function<std::function<void()>()> prepare;
    };
    const Case cases[] = {
        {"a Follow Up of an opened call",
         [] {
             auto handOver = std::make_shared<customers::SalesCallHandOver>();
             std::shared_ptr<customers::frm_appointments> dialog = OpenedCall(*handOver);
             EXPECT_EQ(dialog->txt_CustomerName->text(), kAcme);
             dialog->dtp_Date->setValue(QDate(2026, 3, 11));
             EXPECT_TRUE(dialog->cmd_followup->isEnabled());
             return [handOver, dialog] { dialog->cmd_followup->click(); };
         }},
        {"a new document for a picked customer",
         [] {
             std::shared_ptr<sales::frm_invoice> window = Shown<sales::frm_invoice>();
             ComposeQuotation(window.get(), QStringLiteral("acm"));
             EXPECT_TRUE(window->cmd_Save->isEnabled());
             return [window] { window->cmd_Save->click(); };
         }},
        {"a call dragged onto a planner column",
         [] {
             std::shared_ptr<customers::frm_apps> planner = Shown<customers::frm_apps>();
             return [planner] {
                 bool ran = false;
                 testsupport::WhenModalOpens(EnterWalkIn, &ran);
                 testsupport::DragGridCells(planner->grd_Apps, 8, 1, 9); // 12:30 to 13:30, employee 2
                 EXPECT_TRUE(ran);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restore(ownBackup());
        const std::function<void()> make = c.prepare();
        restore(secondBackup());
        const QStringList restored = snapshot();
        messages.clear();
        messages.expectOk();
        make();
        EXPECT_EQ(messages.texts(), QStringList{core::kFileRestored});
        EXPECT_EQ(snapshot(), restored);
    }
}

// Employee 2's working day kept by the main window since the login, which
// continued the morning's period; then the second company's backup, where
// employee 2 has a day and periods of its own under the same keys, is
// restored. The day's close and a task start write nothing to those rows and
// say why; Log Off and Exit still end.
enum class DayEnd { LogOff, Exit, TaskStart };

class RestoredUnderWorkingDay : public RestoredUnderScreen, public ::testing::WithParamInterface<DayEnd> {
protected:
    void SetUp() override
    {
        RestoredUnderScreen::SetUp();
        // The backup screen (31) stays out: an exit goes straight to its close.
        for (const core::ScreenEntry& entry : core::ScreenTable())
            if (entry.number != 31)
                core::RegisterScreenWindow(entry.number, [] { return new QWidget; });
        core::RegisterMenuWindow(core::MenuWindow::Reminders, [] {});
        exec("update settings set setting_value='0' where setting_id=15");
        core::LoginState& login = core::App().Login;
        login.CurrentLogin = QStringLiteral("bea");
        login.CurrentEmpName = QStringLiteral("Bea Lind");
    }

    void TearDown() override
    {
        for (const core::ScreenEntry& entry : core::ScreenTable())
            core::UnregisterScreenWindow(entry.number);
        core::UnregisterMenuWindow(core::MenuWindow::Reminders);
        RestoredUnderScreen::TearDown();
    }

    static bool loginShown()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<core::frm_Login*>(widget) && widget->isVisible())
                return true;
        return false;
    }
};

TEST_P(RestoredUnderWorkingDay, TheDayReadBeforeTheRestoreWritesNothingAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    messages.expectYes(); // continue the morning's project
    QPointer<core::MDIForm1> window = new core::MDIForm1;
    window->Load();
    ASSERT_EQ(core::App().TodayAttendanceId, 1);
    ASSERT_EQ(core::App().CurrentProjectLogId, 2);
    std::unique_ptr<worktime::frm_Tasks> tasks;

    restore(secondBackup());
    const QStringList restored = snapshot();
    messages.clear();
    switch (GetParam()) {
    case DayEnd::LogOff:
        messages.expectYes();
        messages.expectOk();
        window->mnu_log_out->trigger();
        EXPECT_EQ(messages.texts(), (QStringList{"Do you want to exit?", core::kDayRestored}));
        EXPECT_TRUE(loginShown());
        break;
    case DayEnd::Exit:
        messages.expectYes();
        messages.expectOk();
        window->mnu_exit->trigger();
        EXPECT_EQ(messages.texts(), (QStringList{"Do you want to exit?", core::kDayRestored}));
        EXPECT_EQ(endProgramCalls, 1);
        break;
    case DayEnd::TaskStart: {
        // A tasks screen opened after the restore: its list is the restored file's.
        core::App().ProjectChoicePending = true;
        tasks = Shown<worktime::frm_Tasks>();
        ListView* list = tasks->lvw_Tasks;
        ASSERT_EQ(list->count(), 1);
        list->item(0)->setCheckState(0, Qt::Checked);
        messages.expectOk();
        tasks->cmd_Start->click();
        EXPECT_EQ(messages.texts(), QStringList{core::kDayRestored});
        EXPECT_EQ(core::App().CurrentProjectLogId, 2);
        core::App().ProjectChoicePending = false;
        break;
    }
    }
    EXPECT_EQ(snapshot(), restored);
    EXPECT_EQ(scalar("select in_time||' '||ifnull(out_time,'open') from attendance where attendance_id=1").toString(),
              "08:30:00 open");
    delete window;
}

INSTANTIATE_TEST_SUITE_P(LogOffExitAndTaskStart, RestoredUnderWorkingDay,
                         ::testing::Values(DayEnd::LogOff, DayEnd::Exit, DayEnd::TaskStart));

// Another copy of the program: restores the backup over the company file, as
// its restore window does. Run by ARestoreByAnotherCopyIsNoticed.
TEST_F(RestoredUnderScreen, AnotherCopyRestores)
{
    const QString live = qEnvironmentVariable(kLiveFile);
    if (live.isEmpty())
        GTEST_SKIP() << "run by ARestoreByAnotherCopyIsNoticed as the other copy";
    const QFileInfo file(live);
    core::App().DbFolder = file.absolutePath();
    core::App().DbFileName = QStringLiteral("/") + file.completeBaseName();
    core::OpenCompanyDatabase(live);
    admin::clsHuffman().DecodeFile(qEnvironmentVariable(kBackupFile), live.chopped(3) + QStringLiteral("_bk.db"));
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(RestoredUnderScreen, ARestoreByAnotherCopyIsNoticed)
{
    if (!qEnvironmentVariable(kLiveFile).isEmpty())
        GTEST_SKIP() << "a copy does not start copies";
    ASSERT_NO_FATAL_FAILURE(makeBothBackups());
    OpenedScreen opened = kScreens[0].open();

    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kLiveFile, databasePath());
    environment.insert(kBackupFile, secondBackup());
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=RestoredUnderScreen.AnotherCopyRestores")});
    ASSERT_TRUE(copy.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(copy.readAll());
    ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    ASSERT_EQ(scalar("select customer_name from customers where customer_id=1").toString(), kZenith);

    const QStringList restored = snapshot();
    messages.expectOk();
    opened.write->click();
    EXPECT_EQ(messages.texts(), QStringList{core::kFileRestored});
    EXPECT_EQ(snapshot(), restored);
}

} // namespace
