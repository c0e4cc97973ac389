// A screen that read its record before the company file was restored writes
// nothing to it afterwards and says why: neither over an earlier backup of
// the company, nor over a backup of another company made by Create New, whose
// records stand under the same keys. It holds whichever copy of the program
// restored the file. New records still save.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "admin/DocumentNumbers.h"
#include "admin/NewCompany.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/RestoreStamp.h"
#include "customers/CustomerMasters.h"
#include "customers/CustomerRecords.h"
#include "customers/frm_Customer_File.h"
#include "finance/Expenses.h"
#include "finance/frm_expenses.h"
#include "masters/SingleNameLists.h"
#include "masters/frm_Departments.h"
#include "platform/ui/CommandButton.h"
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

    // One record of each kind, each named `name`, saved as the screens save them.
    static void addRecords(const QString& name)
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

        ASSERT_NO_FATAL_FAILURE(addRecords(kAcme));
        ASSERT_NO_FATAL_FAILURE(backUp(databasePath(), ownBackup()));
        core::OpenCompanyDatabase(second);
        ASSERT_NO_FATAL_FAILURE(addRecords(kZenith));
        ASSERT_NO_FATAL_FAILURE(backUp(second, secondBackup()));
        core::OpenCompanyDatabase(databasePath());
    }

    // Every row the screens below write.
    QStringList snapshot()
    {
        QStringList rows;
        for (const char* table :
             {"customers", "contact_persons", "customer_reps", "customer_business_fields", "invoices", "inv_services",
              "inv_payments", "inv_amounts", "expenses", "tasks", "departments", "restore_stamp"})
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

template <class Window> std::unique_ptr<Window> Shown()
{
    auto window = std::make_unique<Window>();
    EXPECT_TRUE(testsupport::ShowExposed(window.get()));
    return window;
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

    // Beside the second company's records, under keys of their own.
    EXPECT_EQ(testsupport::Rows("select customer_id, customer_name from customers order by 1"),
              "1 Zenith Ltd | 2 Brook Farm");
    EXPECT_EQ(scalar("select count(*) from departments where dept_name in ('Zenith Ltd','Brook Sales')").toInt(), 2);
}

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
