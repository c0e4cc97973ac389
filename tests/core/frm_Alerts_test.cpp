// The reminders window: what each list shows, the totals, the prints with
// their rights and report requests, and setting 15 stored at every close.
#include <functional>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/AppState.h"
#include "core/Reminders.h"
#include "core/frm_Alerts.h"
#include "core/frm_Report.h"
#include "platform/db/Db.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "support/CompanyRows.h"
#include "support/CutText.h"
#include "support/ScreenFixture.h"

namespace {

using core::App;
using core::frm_Alerts;
using core::frm_Report;
using platform::ui::FlexGrid;

// Reads one grid row column by column so a whole row can be compared at once; row 0 is the header
// row.
QStringList RowTexts(const FlexGrid* grid, int row)
{
    QStringList texts;
    for (int col = 0; col < grid->cols(); ++col)
        texts << grid->textMatrix(row, col);
    return texts;
}

// What the report window showed for a print.
struct OpenedReport {
    // Stays false when the print was refused, because no report window exists when the timer
    // fires.
    bool opened = false;
    QString caption;
    QString selection;
    QStringList formulas; // formula fields 2, 3, 4 as set
    QStringList texts;    // of every page
    // Page count of the rendered report; stays 0 when nothing was rendered.
    int pages = 0;
};

// The open balances as "id|balance|date|number" rows, from a query's text.
QStringList BalanceRows(const QSqlDatabase& db, const QString& sql)
{
    platform::db::Statement query(db, sql);
    query.exec();
    QStringList rows;
    // Column 1, the customer name, is skipped. The balance is written with 17 significant digits,
    // so two queries whose doubles differ only in their last bits do not compare equal.
    while (query.next())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(query.value(0).toString(), QString::number(query.value(2).toDouble(), 'g', 17),
                         query.value(3).toString(), query.value(4).toString());
    return rows;
}

// The balances summed from every line and payment at each reading, as the
// reminders did before the documents' totals were kept: what the kept totals
// must always give.
const QString kBalancesFromEveryRow = QStringLiteral(
    "select a.inv_id, customer_name, round_half_away((inv_amount - inv_amount * inv_discount / 100.0) - inv_paid, 2),"
    // The date as the list shows it: "Feb 15, 2026".
    " substr('JanFebMarAprMayJunJulAugSepOctNovDec',(cast(strftime('%m',inv_date) as integer)-1)*3+1,3)"
    "||' '||strftime('%d, %Y',inv_date), inv_number from invoices a,"
    " (select inv_id, sum(inv_qty * inv_price) as inv_amount from inv_services group by inv_id) b,"
    " (select inv_id, sum(inv_pay_amount) as inv_paid from inv_payments group by inv_id) c,"
    " customers d where a.inv_id = b.inv_id and a.inv_id = c.inv_id and a.inv_customer_id = d.customer_id"
    " and round_half_away((inv_amount - inv_amount * inv_discount / 100.0) - inv_paid, 2) > 0"
    " order by inv_date, customer_name, a.inv_id");

// Opens frm_Alerts over a seeded company. Employee 2 is the logged-in user, and the fixture holds
// four calls, five documents and four expenses whose sums the tests below trace.
class RemindersTest : public testsupport::ScreenFixture<frm_Alerts> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The templates the prints open.
        ASSERT_TRUE(installTemplates({"CRT_APPOINTMENTS.rpt", "CRT_BALANCES.rpt", "CRT_EXPENSES.rpt"}));

        App().SetupCompanyName = "Miller's Garage";
        // 1 makes the reminder check box start ticked.
        App().ShowAlertsAtStart = 1;
        App().Login.CurrentEmpId = 2;
        App().Login.CurrentRightsId = 2;
        // Forty '1's grant every position a print checks. Rights id 2 is not the administrator id,
        // so the string decides each print (see EachPrintTestsItsOwnRightPosition).
        App().Login.CurrentRights = QString(40, '1');

        testsupport::AddEmployee(2, "Jane", "Smith");
        testsupport::AddEmployee(3, "Tom", "Jones");
        exec("insert into customers (customer_id, customer_name, customer_phone) values"
             " (1, 'Baker Ltd', '555-0101'), (2, 'Adams & Co', '555-0202'), (3, 'Carter', '555-0303')");
        exec("insert into service_category (srv_cat_id, srv_cat_name, srv_cat_parentid, srv_cat_status) values"
             " (11, 'Repairs', 0, 1), (12, 'Parts', 0, 1)");
        exec("insert into services (service_id, service_name, service_parentid) values"
             " (1, 'Oil change', 11), (2, 'Brake pads', 12)");
        // Slots of 30 minutes from 09:00: id 2 is 09:30, 4 10:30, 5 11:00, 6 11:30.
        exec("insert into appointments (app_id, app_customer_id, app_employee_id, app_service_id, app_time_from,"
             " app_time_to, app_date, app_status) values"
             " (1, 1, 2, 1, 5, 6, '2026-03-10', 1),"  // Jane, today
             " (2, 2, 2, 2, 2, 4, '2026-03-10', 4),"  // Jane, today, cancelled
             " (3, 3, 3, 1, 1, 2, '2026-03-10', 1),"  // Tom, today
             " (4, 3, 2, 1, 1, 2, '2026-03-09', 1)"); // Jane, yesterday

        // Traced balances: document 1 is 1500 - 250 = 1250; document 2 is 400 - 50 (12.5 %) - 50 =
        // 300; document 3 has no payment row and drops out of the join; document 4 is 0.3 - 0.3,
        // which rounds to 0; document 5 is 90 - 100 = -10. Only 1 and 2 stay open, 1550 in all.
        exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount,"
             " inv_type, inv_status) values"
             " (1, 'INV-001', 1, 2, '2026-03-01', 0, 2, 2),"    // 1,500.00 less 250.00 paid
             " (2, 'INV-002', 2, 3, '2026-02-15', 12.5, 3, 2)," // 400.00 less 12.5 % less 50.00 paid
             " (3, 'INV-003', 3, 2, '2026-02-01', 0, 2, 3),"    // no payment row
             " (4, 'INV-004', 3, 2, '2026-02-02', 0, 2, 1),"    // paid to the cent
             " (5, 'INV-005', 1, 2, '2026-02-03', 10, 2, 4)");  // paid more than due
        exec("insert into inv_services (inv_id, inv_qty, inv_price) values"
             " (1, 1, 1500), (2, 4, 100), (3, 1, 80), (4, 3, 0.1), (5, 1, 100)");
        exec("insert into inv_payments (inv_id, inv_pay_amount) values"
             " (1, 200), (1, 50), (2, 50), (4, 0.3), (5, 100)");

        exec("insert into expense_category (exp_cat_id, exp_name, exp_parentid, exp_status) values"
             " (21, 'Rent', 0, 1), (22, 'Fuel', 0, 1)");
        // Only statuses 2 and 3 are listed: the diesel at 10 x 1.5 = 15 and the rent at 1200, 1215
        // in all. The petrol (status 1) and the deposit (status 4) stay out.
        exec("insert into expenses (exp_id, exp_category, exp_details, exp_quantity, exp_price, exp_mode, exp_date,"
             " exp_madeby, exp_status) values"
             " (1, 21, 'March rent', 1, 1200, 2, '2026-03-05', 2, 3),"
             " (2, 22, 'Diesel', 10, 1.5, 1, '2026-03-01', 3, 2),"
             " (3, 22, 'Petrol', 5, 2, 1, '2026-03-02', 3, 1),"
             " (4, 21, 'Deposit', 1, 500, 1, '2026-03-03', 2, 4)");
    }

    // Clicks a print button and records the report window it opens; the
    // window is closed as the user would, which ends the modal wait.
    OpenedReport clickPrint(QPushButton* button)
    {
        OpenedReport seen;
        // The timer fires once the click has opened the report window and its modal wait runs the
        // event loop. seen is captured by reference and filled there.
        QTimer::singleShot(0, [&] {
            frm_Report* report = frm_Report::Instance();
            if (!report)
                return;
            seen.opened = true;
            seen.caption = report->windowTitle();
            if (platform::report::Report* opened = report->report()) {
                seen.selection = opened->selectionFormula();
                // Reads formula fields 2 to 4 but never past the template's count, so a template
                // with two such fields gives a list of two.
                for (int position = 2; position <= 4 && position <= opened->formulaCount(); ++position)
                    seen.formulas << opened->formulaText(position);
            }
            if (const auto& rendered = report->CRT_VIEWER->report()) {
                seen.pages = rendered->pageCount();
                for (int page = 0; page < rendered->pageCount(); ++page)
                    seen.texts << rendered->pageTexts(page);
                // The rendered report is also written as a PDF so that a test can check the output
                // is not empty.
                platform::report::WriteReportPdf(*rendered, programFolder() + "/print.pdf");
            }
            // Closing ends the modal wait, which lets the click below return.
            report->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return seen;
    }
};

TEST_F(RemindersTest, ListsShowTheUsersCallsOpenBalancesAndUnpaidExpensesWithTotals)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Reminders");
    EXPECT_TRUE(window->chk_ShowReminder->isChecked());

    // Jane's calls of today, cancelled ones too, by their first slot.
    const FlexGrid* calls = window->grd_TodayAppointment;
    // Header plus the two calls of employee 2 for today. The call of employee 3 and the call of
    // the day before stay out. Slots 2 to 4 read 09:30 to 10:30 and sort before slots 5 to 6,
    // 11:00 to 11:30.
    ASSERT_EQ(calls->rows(), 3);
    EXPECT_EQ(RowTexts(calls, 0), QStringList({"No", "From", "To", "Customer", "Phone", "Service/Product"}));
    EXPECT_EQ(RowTexts(calls, 1), QStringList({"1", "09:30", "10:30", "Adams & Co", "555-0202", "Parts - Brake pads"}));
    EXPECT_EQ(RowTexts(calls, 2),
              QStringList({"2", "11:00", "11:30", "Baker Ltd", "555-0101", "Repairs - Oil change"}));

    // Documents with lines and payments whose balance is open, oldest first;
    // the id stands in the hidden column.
    const FlexGrid* balances = window->grd_InvoiceBalance;
    // Document 2 comes first because the list is ordered by document date. Balances carry
    // thousands separators and two decimals.
    ASSERT_EQ(balances->rows(), 3);
    EXPECT_EQ(RowTexts(balances, 0), QStringList({"No", "inv_id", "Customer", "Balance", "Date", "Invoice #"}));
    EXPECT_EQ(RowTexts(balances, 1), QStringList({"1", "2", "Adams & Co", "300.00", "Feb 15, 2026", "INV-002"}));
    EXPECT_EQ(RowTexts(balances, 2), QStringList({"2", "1", "Baker Ltd", "1,250.00", "Mar 01, 2026", "INV-001"}));
    // Width 0 keeps the id column out of sight while its text stays in the grid.
    EXPECT_EQ(balances->colWidth(1), 0);
    EXPECT_EQ(balances->colAlignment(3), Qt::AlignRight | Qt::AlignVCenter);
    // The total is the sum of the listed balances, 300 + 1250, and the field is read-only.
    EXPECT_EQ(window->txt_InvoiceBalance->text(), "1,550.00");
    EXPECT_TRUE(window->txt_InvoiceBalance->isReadOnly());

    const FlexGrid* expenses = window->grd_Expenses;
    ASSERT_EQ(expenses->rows(), 3);
    EXPECT_EQ(RowTexts(expenses, 0), QStringList({"No", "Category", "Amount", "Date"}));
    // Rows follow expense date, so the fuel line (10 x 1.5) comes before the rent.
    EXPECT_EQ(RowTexts(expenses, 1), QStringList({"1", "Fuel", "15.00", "Mar 01, 2026"}));
    EXPECT_EQ(RowTexts(expenses, 2), QStringList({"2", "Rent", "1,200.00", "Mar 05, 2026"}));
    EXPECT_EQ(expenses->colAlignment(2), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(window->txt_ExpenseBalance->text(), "1,215.00");
    // A normal load raises no message box.
    EXPECT_TRUE(messages.boxes().empty());
}

// Every column of every list stands within its grid: times, phones and
// amounts whole, a name too long for the room left cut with "…".
TEST_F(RemindersTest, EveryColumnStandsWithinItsGrid)
{
    // Long texts are written before the window opens so that the grid sizes its columns with them
    // in place.
    exec("update customers set customer_name='Baker And Sons Heating Engineers Limited',"
         " customer_phone='+44 20 7946 0958 ext 12' where customer_id=1");
    exec("update services set service_name='Oil change with filter and full inspection' where service_id=1");
    open();
    for (const FlexGrid* grid : {window->grd_TodayAppointment, window->grd_InvoiceBalance, window->grd_Expenses}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        const int lastCol = grid->cols() - 1;
        // colPos and colWidth are in twips. The right edge of the last column is converted to
        // pixels to compare it with the viewport width.
        const int right = platform::ui::TwipsToPixels(grid->colPos(lastCol) + grid->colWidth(lastCol));
        EXPECT_LE(right, grid->viewport()->width());
    }
    const FlexGrid* calls = window->grd_TodayAppointment;
    // The stored cell text stays whole; only the shown text is cut.
    ASSERT_EQ(calls->textMatrix(2, core::CallCustomer), "Baker And Sons Heating Engineers Limited");
    for (const int col : {core::CallFrom, core::CallTo, core::CallPhone})
        EXPECT_EQ(calls->shownText(2, col), calls->textMatrix(2, col)) << col;
    for (const int col : {core::CallCustomer, core::CallService}) {
        SCOPED_TRACE(col);
        const QString shown = calls->shownText(2, col);
        EXPECT_TRUE(testsupport::IsCutInTheMiddle(shown, calls->textMatrix(2, col)));
        // Each cut column still keeps at least 1000 twips, so cutting never squeezes it to
        // nothing.
        EXPECT_GE(calls->colWidth(col), 1000);
    }
}

TEST_F(RemindersTest, OpenBalancesFollowEveryWriteToDocumentsLinesAndPayments)
{
    // Each step writes as a save, a delete or a hand-made SQL would; the kept
    // totals must then list what summing every row lists.
    const std::vector<std::pair<const char*, QString>> steps = {
        {"as seeded", ""},
        {"a payment settles a document to the cent",
         "insert into inv_payments (inv_id, inv_pay_amount) values (1, 1250)"},
        {"the payment is deleted", "delete from inv_payments where inv_pay_amount = 1250"},
        {"a full discount closes a document", "update invoices set inv_discount = 100 where inv_id = 2"},
        {"the discount is lowered again", "update invoices set inv_discount = 5 where inv_id = 2"},
        {"a line added to a paid document opens it",
         "insert into inv_services (inv_id, inv_qty, inv_price) values (4, 1, 0.01)"},
        {"a line's price is raised", "update inv_services set inv_price = 150 where inv_id = 5"},
        {"a line's quantity becomes Null", "update inv_services set inv_qty = null where inv_id = 5"},
        {"a payment moves to a document without one", "update inv_payments set inv_id = 3 where inv_pay_amount = 200"},
        {"a line moves to another document", "update inv_services set inv_id = 1 where inv_id = 3"},
        {"a document's lines are deleted", "delete from inv_services where inv_id = 4"},
        {"a document is deleted, its rows stay", "delete from invoices where inv_id = 2"},
        {"the document comes back", "insert into invoices (inv_id, inv_number, inv_customer_id, inv_date, inv_discount)"
                                    " values (2, 'INV-002', 2, '2026-02-15', 0)"},
        {"a document's customer is deleted", "delete from customers where customer_id = 1"},
        {"a document whose rows came first", "insert into inv_services (inv_id, inv_qty, inv_price) values (9, 2, 10);"
                                             "insert into inv_payments (inv_id, inv_pay_amount) values (9, 5);"
                                             "insert into invoices (inv_id, inv_number, inv_customer_id, inv_date,"
                                             " inv_discount) values (9, 'INV-009', 3, '2026-01-01', 0)"},
        {"a payment with no amount", "insert into inv_payments (inv_id, inv_pay_amount) values (9, null)"},
        {"every payment is deleted", "delete from inv_payments"},
    };
    const QSqlDatabase db = core::DbConnection();
    // Steps run in order and build on one another, so the expected list is recomputed from every
    // row after each step.
    for (const auto& [name, sql] : steps) {
        SCOPED_TRACE(name);
        // A step may hold several statements split on ';'. SkipEmptyParts turns the empty first
        // step into no statement at all.
        for (const QString& statement : sql.split(';', Qt::SkipEmptyParts))
            exec(statement);
        // For example, after the 1250 payment document 1 is 1500 - 1500 = 0 and leaves the list.
        // With a Null quantity the line sum is Null, so document 5 cannot compare above 0. Once
        // every payment is deleted, the payment join is empty and so is the list.
        const QStringList expected = BalanceRows(db, kBalancesFromEveryRow);
        EXPECT_EQ(BalanceRows(db, core::InvoiceBalancesQuery().sql), expected);
        // Only documents that still have lines or payments keep a totals row.
        EXPECT_EQ(scalar("select count(*) from inv_totals where inv_id not in"
                         " (select inv_id from inv_services union select inv_id from inv_payments)")
                      .toInt(),
                  0);
    }
}

TEST_F(RemindersTest, EmptyListsShowTheirHeaderOverOneNumberedRowAndZeroTotals)
{
    App().Login.CurrentEmpId = 0; // a login without an employee has no calls
    // With no payments the payment join keeps no document. With every expense at status 1, no
    // expense is listed.
    exec("delete from inv_payments");
    exec("update expenses set exp_status = 1");
    // 0 makes the check box start unticked.
    App().ShowAlertsAtStart = 0;
    open();
    EXPECT_FALSE(window->chk_ShowReminder->isChecked());
    EXPECT_EQ(RowTexts(window->grd_TodayAppointment, 0),
              QStringList({"No", "From", "To", "Customer", "Phone", "Service/Product"}));
    // An empty list keeps one numbered blank row, so each grid has two rows.
    EXPECT_EQ(RowTexts(window->grd_TodayAppointment, 1), QStringList({"1", "", "", "", "", ""}));
    // The hidden column's heading reads Id here but inv_id when rows are loaded; the tests pin
    // both.
    EXPECT_EQ(RowTexts(window->grd_InvoiceBalance, 0),
              QStringList({"No", "Id", "Customer", "Balance", "Date", "Invoice #"}));
    EXPECT_EQ(window->grd_InvoiceBalance->rows(), 2);
    EXPECT_EQ(window->grd_Expenses->rows(), 2);
    EXPECT_EQ(window->txt_InvoiceBalance->text(), "0.00");
    EXPECT_EQ(window->txt_ExpenseBalance->text(), "0.00");
    // With nothing listed, the formula's set is empty.
    EXPECT_EQ(core::InvoiceBalancesFormula(core::ReadInvoiceBalances()), "{invoices.inv_id} in []");
}

TEST_F(RemindersTest, AFailingListIsReportedAndTheOthersAreStillFilled)
{
    // Dropping the kept totals table makes only the balance query fail.
    exec("drop table inv_totals");
    messages.expectOk();
    open();
    // Exactly one box, naming the table and titled with the program title. The other two lists
    // still load, and the balance total falls back to 0.00.
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("inv_totals")) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().title, App().AppTitle);
    EXPECT_EQ(window->grd_TodayAppointment->rows(), 3);
    EXPECT_EQ(window->grd_Expenses->rows(), 3);
    EXPECT_EQ(window->txt_InvoiceBalance->text(), "0.00");
}

TEST_F(RemindersTest, EachPrintTestsItsOwnRightPosition)
{
    struct Case {
        const char* name;
        QString rights;
        int rightsId;
        bool calls, balances, expenses;
    };
    // Position 25 (index 24) is the only '1'.
    QString onlyExpenses(30, '0');
    onlyExpenses[24] = '1';
    // Every position holds '2' except 20 and 23, which hold '1'. The expense print at 25 is
    // refused, so a right must be '1', not just any nonzero digit.
    QString callsAndBalances(30, '2');
    callsAndBalances[19] = '1';
    callsAndBalances[22] = '1';
    // A string shorter than 20 grants nothing, letters grant nothing, and rights id 1 opens every
    // print even though its string stops at 19.
    const Case cases[] = {
        {"1 at 25 only", onlyExpenses, 2, false, false, true},
        {"1 at 20 and 23, 2 at 25", callsAndBalances, 2, true, true, false},
        {"string too short", QString(19, '1'), 2, false, false, false},
        {"letters", QString(30, 'x'), 2, false, false, false},
        {"administrator beyond the string", QString(19, '1'), 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App().Login.CurrentRights = c.rights;
        App().Login.CurrentRightsId = c.rightsId;
        open();
        // The calls print checks position 20, the balance print 23 and the expense print 25.
        const std::pair<QPushButton*, bool> prints[] = {{window->cmb_TodayApointment, c.calls},
                                                        {window->cmd_PrintInvoiceBalance, c.balances},
                                                        {window->cmd_PrintExpenseBalance, c.expenses}};
        for (const auto& [button, allowed] : prints) {
            SCOPED_TRACE(button->objectName().toStdString());
            // Each click starts with an empty message log, so the count below belongs to that
            // click alone.
            messages.clear();
            if (!allowed)
                messages.expectOk();
            const OpenedReport report = clickPrint(button);
            EXPECT_EQ(report.opened, allowed);
            if (allowed) {
                EXPECT_TRUE(messages.boxes().empty());
            } else {
                ASSERT_EQ(messages.boxes().size(), 1u);
                EXPECT_EQ(messages.last().text, "Your not authorised to open the report");
                EXPECT_EQ(messages.last().title, App().AppTitle);
                EXPECT_EQ(messages.last().icon, platform::ui::Icon::Information);
            }
        }
        // Closed so that the next case opens a fresh window under its own rights.
        window->close();
    }
}

TEST_F(RemindersTest, SalesCallPrintShowsTheUsersCallsOfToday)
{
    open();
    const OpenedReport report = clickPrint(window->cmb_TodayApointment);
    ASSERT_TRUE(report.opened);
    EXPECT_EQ(report.caption, "SALES CALLS");
    // The selection covers employee 2 from the first to the last second of today.
    EXPECT_EQ(report.selection, "{appointments.app_employee_id}=2 and {appointments.app_date}>=#10-Mar-2026 00:00:00#"
                                " and {appointments.app_date}<=#10-Mar-2026 23:59:59#");
    // The calls template has two formula fields after the first, and this print sets both to empty
    // text.
    EXPECT_EQ(report.formulas, QStringList({"''", "''"}));
    EXPECT_TRUE(report.texts.contains("Miller's Garage"));
    EXPECT_TRUE(report.texts.contains("Mar 10, 2026"));
    EXPECT_TRUE(report.texts.contains("Adams & Co"));
    EXPECT_TRUE(report.texts.contains("Repairs - Oil change"));
    // The cancelled call is printed too, with its status text.
    EXPECT_TRUE(report.texts.contains("Cancel"));
    EXPECT_FALSE(report.texts.contains("Carter")); // Tom's call and Jane's call of yesterday
    // Two calls: the cancelled one and the kept one.
    EXPECT_TRUE(report.texts.contains("Total calls: 2"));
    EXPECT_EQ(report.pages, 1);
    EXPECT_TRUE(QFileInfo(programFolder() + "/print.pdf").size() > 0);
    // The request is used up; only the kind stays.
    EXPECT_EQ(App().Report.ReportType, 19);
    EXPECT_TRUE(App().Report.ReportSelectionFormula.isEmpty());
    // Printing leaves the reminders window open.
    EXPECT_TRUE(window->isVisible());
}

TEST_F(RemindersTest, BalancePrintShowsTheListedDocumentsUnderItsTitle)
{
    open();
    // A document paid after the window was filled is still printed: the
    // print takes the documents listed at load.
    exec("insert into inv_payments (inv_id, inv_pay_amount) values (2, 300)");
    const OpenedReport report = clickPrint(window->cmd_PrintInvoiceBalance);
    ASSERT_TRUE(report.opened);
    EXPECT_EQ(report.caption, "Invoice Balances");
    // Ids come in list order, document 2 before 1, and the payment just made does not drop
    // document 2.
    EXPECT_EQ(report.selection, "{invoices.inv_id} in [2,1]");
    // Formula 2 carries the title; formulas 3 and 4 are left empty.
    EXPECT_EQ(report.formulas, QStringList({"'Invoice Balances'", "''", "''"}));
    EXPECT_TRUE(report.texts.contains("Invoice Balances"));
    EXPECT_TRUE(report.texts.contains("INV-001"));
    EXPECT_TRUE(report.texts.contains("INV-002"));
    // Document 3 was never listed, since it has no payment row.
    EXPECT_FALSE(report.texts.contains("INV-003"));
    EXPECT_TRUE(report.texts.contains("1,250.00"));
    EXPECT_TRUE(report.texts.contains("Documents: 2"));
}

TEST_F(RemindersTest, ExpensePrintShowsThePartlyPaidAndUnpaidExpenses)
{
    open();
    const OpenedReport report = clickPrint(window->cmd_PrintExpenseBalance);
    ASSERT_TRUE(report.opened);
    EXPECT_EQ(report.caption, "EXPENSES");
    // This print selects by status rather than by listed ids.
    EXPECT_EQ(report.selection, "{expenses.exp_status}=2 or {expenses.exp_status}=3");
    EXPECT_TRUE(report.texts.contains("March rent"));
    EXPECT_TRUE(report.texts.contains("Diesel"));
    EXPECT_FALSE(report.texts.contains("Petrol"));
    EXPECT_FALSE(report.texts.contains("Deposit"));
    EXPECT_TRUE(report.texts.contains("Unpaid"));
    EXPECT_TRUE(report.texts.contains("Partially Paid"));
    // The printed total matches the window's 15 + 1200.
    EXPECT_TRUE(report.texts.contains("1,215.00"));
}

TEST_F(RemindersTest, EveryCloseStoresTheCheckBoxInSetting15)
{
    struct Case {
        const char* name;
        bool checked;
        std::function<void(frm_Alerts&)> close;
    };
    const Case cases[] = {
        {"close box, unticked", false, [](frm_Alerts& w) { w.close(); }},
        {"Escape, ticked", true, [](frm_Alerts& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Escape, unticked", false, [](frm_Alerts& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box, ticked", true, [](frm_Alerts& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag starts opposite to the box, so the window opens in the other state and the
        // setChecked below is a real change.
        App().ShowAlertsAtStart = c.checked ? 0 : 1;
        // Setting 15 is preset to 7, a value no close writes, so the read below proves that this
        // close stored it.
        exec("update settings set setting_value = '7' where setting_id = 15");
        open();
        window->chk_ShowReminder->setChecked(c.checked);
        // Closing by the close box and by Escape must both store the setting.
        c.close(*window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(scalar("select setting_value from settings where setting_id = 15").toString(), c.checked ? "1" : "0");
        // The in-memory copy follows the stored value.
        EXPECT_EQ(App().ShowAlertsAtStart, c.checked ? 1 : 0);
    }
}

TEST_F(RemindersTest, AFailedStoreIsReportedKeepsTheCopyAndStillCloses)
{
    open();
    // Dropping settings after the window opened makes only the store at close fail.
    exec("drop table settings");
    window->chk_ShowReminder->setChecked(false);
    messages.expectOk();
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("settings")) << messages.last().text.toStdString();
    // The copy keeps 1, its value at open, since the store failed.
    EXPECT_EQ(App().ShowAlertsAtStart, 1);
}

TEST_F(RemindersTest, TheGridsTipIsTheCellUnderThePointer)
{
    open();
    FlexGrid* grid = window->grd_TodayAppointment;
    // Row 2, column 3 is the customer of the second call.
    const QRect cell = grid->cellRect(2, 3);
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseMove(grid->viewport(), cell.center());
    EXPECT_EQ(grid->toolTip(), "Baker Ltd");
    QTest::mouseMove(grid->viewport(), grid->cellRect(0, 1).center());
    // A header cell gives its heading as the tip.
    EXPECT_EQ(grid->toolTip(), "From");
}

// The three templates also serve the planner, the document list and the
// expenses screen: their formulas and values must load and select.
TEST_F(RemindersTest, TheTemplatesTakeTheFormulasOfEveryLauncher)
{
    struct Case {
        const char* file;
        QString selection;
        QStringList values; // formula fields 2, 3, ...
        QString expected;   // a text the selected rows print
        QString excluded;   // a text they must not
    };
    // The first case spans two days for employee 2 and must leave out employee 3. The second picks
    // service 2 for customer 2, the cancelled call. The balance case narrows to document 3 (status
    // 3), so document 4 (status 1) stays out. The expense case keeps the status 1 fuel line of its
    // two days and leaves out the status 2 one.
    const Case cases[] = {
        {"CRT_APPOINTMENTS",
         "{appointments.app_employee_id}=2 and {appointments.app_date}>=#9-Mar-2026 00:00:00#"
         " and {appointments.app_date}<=#10-Mar-2026 23:59:59#",
         {"'Mar 09, 2026'", "'Mar 10, 2026'"},
         "From Mar 09, 2026 to Mar 10, 2026",
         "Tom Jones"},
        {"CRT_APPOINTMENTS",
         "{services.service_id}=2 and {appointments.app_customer_id}=2",
         {},
         "Adams & Co",
         "Baker Ltd"},
        {"CRT_BALANCES",
         "{invoices.inv_type}=2 and {invoices.inv_date}>=#1-Feb-2026# and {invoices.inv_date}<=#10-Mar-2026#"
         " and ({customers.customer_name} like '*cart*' or {customers.customer_phone} like '*cart*'"
         " or {customers.customer_file} like '*cart*') and {invoices.inv_employee_id}=2"
         " and {invoices.inv_status}=3",
         {"'Invoice Balances'", "'Feb 01, 2026'", "'Mar 10, 2026'"},
         "INV-003",
         "INV-004"},
        {"CRT_EXPENSES",
         "{expenses.exp_date}>=#01-Mar-2026# and {expenses.exp_date}<=#02-Mar-2026#"
         " and {expenses.exp_category} in [22] and {expenses.exp_mode}=1 and {expenses.exp_status}=1"
         " and {expenses.exp_madeby}=3 and {expenses.exp_supplier}=0",
         {"'Mar 01, 2026'", "'Mar 02, 2026'"},
         "Petrol",
         "Diesel"},
    };
    // Every expense gets supplier 0 so that the expense case's supplier clause can match.
    exec("update expenses set exp_supplier = 0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto report = platform::report::Report::Open(programFolder() + "/Reports/" + c.file + ".rpt");
        // Formula 1 takes the company name; its quote is doubled inside the single-quoted formula
        // text.
        report->setFormula(1, "'Miller''s Garage'");
        // Values fill formula fields from 2 upward, in order.
        for (int i = 0; i < c.values.size(); ++i)
            report->setFormula(i + 2, c.values[i]);
        report->setSelectionFormula(c.selection);
        // Rendering reads the test rows through the program's own connection.
        const auto rendered = report->render(core::DbConnection());
        // Only the texts of page 0 are searched.
        const QStringList texts = rendered->pageTexts(0);
        EXPECT_TRUE(texts.contains(c.expected)) << texts.join(" | ").toStdString();
        EXPECT_FALSE(texts.contains(c.excluded)) << texts.join(" | ").toStdString();
    }
}

TEST(RemindersFormulas, TheBalanceFormulaTakesTheHiddenIdsInListOrder)
{
    // Only the ids are set, and they alone appear in the formula, in list order.
    std::vector<core::InvoiceBalanceRow> listed(3);
    listed[0].id = 12;
    listed[1].id = 15;
    listed[2].id = 20;
    EXPECT_EQ(core::InvoiceBalancesFormula(listed), "{invoices.inv_id} in [12,15,20]");
    // Employee 0 is still written, and the day is padded to two digits, 05.
    EXPECT_EQ(core::SalesCallsFormula(0, QDate(2026, 1, 5)),
              "{appointments.app_employee_id}=0 and {appointments.app_date}>=#05-Jan-2026 00:00:00#"
              " and {appointments.app_date}<=#05-Jan-2026 23:59:59#");
}

} // namespace
