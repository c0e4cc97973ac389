// A print over a damaged page of the company file: one message naming the
// file and no report window; the file is let go before the message, so that
// another user saves while it is shown and right after.
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>

#include "core/AppState.h"
#include "core/frm_Report.h"
#include "finance/frm_ForeCast.h"
#include "finance/frm_ProfitAndLoss.h"
#include "platform/db/Db.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "sales/frm_invoice.h"
#include "support/CheckWhileShown.h"
#include "support/CompanyFixture.h"
#include "support/Controls.h"
#include "support/DamagedPage.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"

namespace {

// A screen ready to print and the click that prints, with the table whose
// last page is damaged in between.
struct DamagedPrint {
    const char* name;
    const char* damaged;
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<void(QWidget*)> print;
};

// Clicks only when the button is enabled. ASSERT_TRUE returns from this void function, so a
// disabled button fails the test instead of the click doing nothing unnoticed.
void PrintFrom(platform::ui::CommandButton* button)
{
    ASSERT_TRUE(button->isEnabled());
    button->click();
}

// Both invoice cases share this screen and differ only in the `ready` step. EXPECT rather than
// ASSERT lets a failed show still hand the window back, where the caller's ASSERT_TRUE(window) and
// later checks report it.
std::unique_ptr<QWidget> InvoicesOf(const std::function<void(sales::frm_invoice&)>& ready)
{
    auto window = std::make_unique<sales::frm_invoice>();
    EXPECT_TRUE(testsupport::ShowExposed(window.get()));
    ready(*window);
    return window;
}

// The same array feeds the parameterised test and the one-after-another test, which pairs each
// entry with the window at the same index. The invoices table is damaged under two of the cases,
// and inv_services and expenses under one each.
const DamagedPrint kPrints[] = {
    {"the invoice list", "invoices",
     [] {
         // The invoice list prints only after the screen type is set to Invoice.
         return InvoicesOf([](sales::frm_invoice& window) { testsupport::Choose(window.cmb_s_Scr_Type, "Invoice"); });
     },
     [](QWidget* window) { PrintFrom(static_cast<sales::frm_invoice*>(window)->cmd_Print); }},
    // The document's lines are read by its sub-report.
    {"an invoice with its lines", "inv_services",
     [] {
         return InvoicesOf([](sales::frm_invoice& window) {
             // Opens the document in the grid's first row below the titles. The EXPECT checks that
             // the screen reached Edit mode before any page is damaged, so a failure is not
             // mistaken for the damage.
             testsupport::ClickGridCell(window.grd_Invoice, 1, 7);
             EXPECT_EQ(window.entryMode(), "Edit");
         });
     },
     [](QWidget* window) { PrintFrom(static_cast<sales::frm_invoice*>(window)->cmd_View); }},
    {"profit and loss", "invoices",
     [] {
         // Declared as a QWidget pointer, so this lambda returns the same type as the other
         // entries' lambdas.
         std::unique_ptr<QWidget> window = std::make_unique<finance::frm_ProfitAndLoss>();
         EXPECT_TRUE(testsupport::ShowExposed(window.get()));
         return window;
     },
     [](QWidget* window) { PrintFrom(static_cast<finance::frm_ProfitAndLoss*>(window)->cmd_Print); }},
    {"the expense comparison", "expenses",
     [] {
         auto window = std::make_unique<finance::frm_ForeCast>();
         EXPECT_TRUE(testsupport::ShowExposed(window.get()));
         testsupport::Choose(window->cmb_Entries, "Expenses");
         // Only Expenses is chosen. The comparison choice must already read Actual Period Vs
         // Forecast, and the EXPECT catches a different default.
         EXPECT_EQ(window->cmb_Print->currentText(), "Actual Period Vs Forecast");
         return std::unique_ptr<QWidget>(std::move(window));
     },
     [](QWidget* window) { PrintFrom(static_cast<finance::frm_ForeCast*>(window)->cmd_Print); }},
};

// Invoices and expenses of February 2026, each of a few hundred bytes, on
// many pages of the file.
class DamagedPrints : public testsupport::CompanyFixture, public ::testing::WithParamInterface<DamagedPrint> {
protected:
    // Each of invoices and expenses gets 400 rows carrying a 300-character text, and inv_services
    // gets 400 rows. The tables therefore span many pages, and damaging a table's last page still
    // leaves its earlier pages readable.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        core::App().Login.CurrentRightsId = 1;
        core::App().FinanceStartMonth = 1;
        core::App().SetupCompanyName = "Vellmark Demo";
        // Customer 5 is the customer of every invoice inserted below.
        exec("insert into customers (customer_id, customer_name, customer_file) values (5, 'Acme Tools', 'F-1')");
        exec("insert into service_category values (1, 'Parts', 0, 1)");
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(1, 'Repair', 10, 1)");
        exec("insert into expense_category values (1, 'Fuel', 0, 1)");
        // A recursive CTE that yields n = 1 to 400. It is put in front of each insert below, so
        // one statement writes all 400 rows.
        const char* const rows = "with recursive k(n) as (select 1 union all select n+1 from k where n<400) ";
        // In SQLite's printf, '%.*c' with 300 repeats 'n' 300 times. Day 1 + n % 28 keeps dates
        // inside February: n = 27 gives 2026-02-28 and n = 28 gives 2026-02-01.
        exec(QString(rows) +
             "insert into invoices (inv_id, inv_number, inv_customer_id, inv_date, inv_discount, inv_notes, "
             "inv_status, inv_type) select n, printf('%06d', n), 5, printf('2026-02-%02d', 1 + n % 28), 0, "
             "printf('%.*c', 300, 'n'), 3, 2 from k");
        // Line n belongs to invoice n, with quantity 2 at price 50.
        exec(QString(rows) + "insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) "
                             "select n, n, 1, 2, 50 from k");
        exec(QString(rows) + "insert into expenses (exp_id, exp_category, exp_details, exp_quantity, exp_price, "
                             "exp_date, exp_status) select n, 1, printf('%.*c', 300, 'e'), 1, 30, "
                             "printf('2026-02-%02d', 1 + n % 28), 1 from k");
        // The shipped report templates must be installed before any print can reach its report.
        // The ASSERT stops SetUp if they are not.
        ASSERT_TRUE(installTemplates(ShippedTemplates()));
    }

    void TearDown() override
    {
        // Closes any report window a failed case left open before the company file is torn down.
        testsupport::CloseReportWindow();
        CompanyFixture::TearDown();
    }

    // Another user's save, which fails while this copy holds any lock on the file.
    ::testing::AssertionResult otherUserSaves(const char* department)
    {
        // Formats the department into an insert and runs it on the same file path. A failed write
        // comes back as the assertion result, so callers can EXPECT it.
        return testsupport::WriteWithoutWaiting(
            databasePath(), QStringLiteral("insert into departments (dept_name) values ('%1')").arg(department));
    }
};

TEST_P(DamagedPrints, SayOnceNamingTheFileLeaveNoWindowAndLetTheFileGo)
{
    const DamagedPrint& print = GetParam();
    std::unique_ptr<QWidget> window = print.open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(messages.boxes().empty()) << messages.texts().join('\n').toStdString();
    // Counted before the damage. The departments table stays undamaged, so the later count must
    // read exactly one more row: the one saved while the message was shown.
    const int departments = count("departments");
    // Damaged only after the window is open, so opening reads healthy pages and only the print
    // meets the damaged one.
    ASSERT_TRUE(testsupport::DamageLastPageOf(print.damaged));

    {
        // Runs while the message box is up. By then the failed print must have ended its
        // transaction, and the other user's write must get through.
        testsupport::CheckWhileShown meanwhile(messages, [&] {
            EXPECT_FALSE(platform::db::InTransaction());
            EXPECT_TRUE(otherUserSaves("While shown"));
        });
        // Answers the coming message with OK, so the box closes and the print call returns.
        messages.expectOk();
        print.print(window.get());
    }
    // None, or a second message, fails here. The joined texts show everything that was said.
    ASSERT_EQ(messages.boxes().size(), 1u) << messages.texts().join('\n').toStdString();
    const QString told = messages.last().text;
    // The path is put through toNativeSeparators so it matches the form the message uses, for
    // example backslashes on Windows.
    EXPECT_TRUE(told.contains("The company file '" + QDir::toNativeSeparators(databasePath()) + "' could not be read"))
        << told.toStdString();
    EXPECT_TRUE(told.contains("malformed")) << told.toStdString();
    // A null instance means the failed print left no report window behind.
    EXPECT_EQ(core::frm_Report::Instance(), nullptr) << "an empty report window was left open";
    // The next read ends as reads do, leaving the file to the other users.
    EXPECT_FALSE(platform::db::InTransaction());
    // Proves both that the save made during the message landed and that a plain read of the file
    // still works after the failure.
    EXPECT_EQ(count("departments"), 1 + departments);
    EXPECT_TRUE(otherUserSaves("Right after"));
}

// One copy tries every print in turn on the same damaged file: a failed
// print leaves nothing that spoils the next one's reads, writes or words.
TEST_F(DamagedPrints, OneAfterAnotherEachSaysItsOwnNamingTheFile)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    // Every window is opened before any table is damaged, so each opening reads only healthy
    // pages.
    for (const DamagedPrint& print : kPrints)
        windows.push_back(print.open());
    ASSERT_TRUE(messages.boxes().empty()) << messages.texts().join('\n').toStdString();
    for (const char* table : {"invoices", "inv_services", "expenses"})
        ASSERT_TRUE(testsupport::DamageLastPageOf(table));
    // windows[i] was opened by kPrints[i].open, which kPrints[i].print casts back to its own type.
    for (size_t i = 0; i < std::size(kPrints); ++i) {
        SCOPED_TRACE(kPrints[i].name);
        // Cleared each time, so the size check counts only this print's box and last() is this
        // print's message.
        messages.clear();
        messages.expectOk();
        kPrints[i].print(windows[i].get());
        ASSERT_EQ(messages.boxes().size(), 1u) << messages.texts().join('\n').toStdString();
        EXPECT_TRUE(messages.last().text.contains(QDir::toNativeSeparators(databasePath())))
            << messages.last().text.toStdString();
        // The message must end with SQLite's own text for a malformed file, after the file's path.
        EXPECT_TRUE(messages.last().text.endsWith("database disk image is malformed."))
            << messages.last().text.toStdString();
        EXPECT_EQ(core::frm_Report::Instance(), nullptr);
        // A read of an undamaged table between prints. Its result is ignored: the point is that it
        // runs and leaves no transaction open.
        count("departments");
        EXPECT_FALSE(platform::db::InTransaction());
        EXPECT_TRUE(otherUserSaves(kPrints[i].name));
    }
}

// Parameter names drop their spaces, so "the invoice list" becomes "theinvoicelist". Names must
// stay unique once the spaces are gone.
INSTANTIATE_TEST_SUITE_P(Prints, DamagedPrints, ::testing::ValuesIn(kPrints),
                         [](const ::testing::TestParamInfo<DamagedPrint>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(' ');
                             return name.toStdString();
                         });

} // namespace
