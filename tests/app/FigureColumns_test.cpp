// Figures are never cut in their boxes and columns: an amount box or column
// holds -999,999,999.99, every figure a list shows (amounts, dates, phones,
// File #s) stands whole inside its column and inside the list's view, and
// figures stand right-aligned.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include "admin/NumberingFormats.h"
#include "admin/frm_Numbering.h"
#include "core/Reminders.h"
#include "core/AppState.h"
#include "core/FigureColumns.h"
#include "core/frm_Alerts.h"
#include "customers/CustomerSearch.h"
#include "customers/frm_Customer_File.h"
#include "finance/Expenses.h"
#include "finance/frm_expenses.h"
#include "masters/Services.h"
#include "masters/frm_Services.h"
#include "platform/db/Formats.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "sales/SalesRecords.h"
#include "sales/frm_invoice.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "time/Tasks.h"
#include "time/frm_Tasks.h"

namespace {

using platform::ui::FlexGrid;
using platform::ui::ListView;
using platform::ui::TwipsToPixels;

class FigureColumns : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Sets the finance start month before any window opens in the tests, which read it from
        // the shared app state.
        core::App().FinanceStartMonth = 1;
        testsupport::AddEmployee(2, "Bea", "Lind");
        // Customer 5 has a phone and a File #, and its name matches the "acme" typed into the
        // search boxes below, so the pick lists show this row.
        exec("insert into customers (customer_id, customer_name, customer_phone, customer_file, customer_date) values "
             "(5, 'Acme Tools', '555-0101', 'CF-00001/26', '2026-03-01')");
        exec("insert into service_category values (1, 'Repair', 0, 1)");
        // Service 2 costs 999,999,999.99, the largest figure, so the services list must find room
        // for it.
        exec("insert into services values (1, 'Engine overhaul', 12345678.0, 1, 1, '2026-01-02', '2026-01-02'),"
             "(2, 'Big job', 999999999.99, 1, 1, '2026-01-02', '2026-01-02')");
        // Invoice 1 belongs to customer 5 and is the only document when the first test searches,
        // so opening listed document 1 opens it.
        exec("insert into invoices values (1,'INV-1',5,2,'2026-03-01',0,'',2,4,2,2,'2026-03-01','2026-03-01')");
        exec("insert into inv_services values (1,1,1,12345.5,5000000.07)");
        // A payment of 3000 on invoice 1; the payment history shows it as "3,000.00", with
        // grouping and two decimals.
        exec("insert into inv_payments values (1,1,'2026-03-02',3000,4,2,'2026-03-02','2026-03-02')");
        exec("insert into expense_category values (1,'Office supplies',0,1)");
        exec("insert into expenses values (1,1,'x',1,12345678.90,1,'2026-03-05',2,3,0,'2026-03-05','2026-03-05')");
        exec("insert into numbering values (1,'Customer File','CF-',1,5,'/26','2026-01-01','2026-01-01')");
    }
};

// Every text below the titles of a grid's column, and `least`, fit the
// column; the column stands inside the grid's view when `inView`.
void ExpectWhole(const FlexGrid* grid, int col, const QString& least, bool inView)
{
    // Widths are measured in the grid's own font, and column widths in twips are converted to
    // pixels for the comparison.
    const QFontMetrics metrics(grid->font());
    const int width = TwipsToPixels(grid->colWidth(col));
    // `least` is checked even when no row shows it, so an amount column must hold the widest
    // amount before any such figure is entered; an empty `least` checks only the shown texts.
    QStringList texts{least};
    // Rows start at fixedRows(), so the title rows are skipped.
    for (int row = grid->fixedRows(); row < grid->rows(); ++row)
        texts << grid->textMatrix(row, col);
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Each text needs 4 pixels more than its advance: text 90 pixels wide needs a column of at
        // least 94.
        EXPECT_LE(metrics.horizontalAdvance(text) + 4, width);
    }
    // Columns of a list that scrolls sideways pass false, because they may lie beyond the view's
    // right edge.
    if (inView) {
        // Positions count from the grid's edge, its frame included.
        EXPECT_LE(TwipsToPixels(grid->colPos(col) + grid->colWidth(col)),
                  grid->viewport()->x() + grid->viewport()->width());
    }
}

// The list counterpart: its rows start at 0, the header section gives the column's pixel width,
// and each text needs 8 pixels of slack; the in-view check for lists is in ExpectAmountColumn.
void ExpectWhole(const ListView* list, int col, const QString& least)
{
    const QFontMetrics metrics(list->font());
    QStringList texts{least};
    for (int row = 0; row < list->count(); ++row)
        texts << ListView::subItem(list->item(row), col);
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(text) + 8, list->header()->sectionSize(col));
    }
}

TEST_F(FigureColumns, FiguresStandWholeInEveryList)
{
    // The widest amount serves as `least` for every amount column below, so a column holds it
    // whatever rows are shown.
    const QString amount = core::kWidestAmount;
    // Each case opens one window and checks it; the loop below owns and deletes every window.
    const struct {
        const char* name;
        std::function<QWidget*()> open;            // the window, shown, its list filled
        std::function<void(QWidget*)> expectWhole; // the checks on its columns
    } cases[] = {
        {"services price", [] { return new masters::frm_Services; },
         [&](QWidget* w) {
             ExpectWhole(static_cast<masters::frm_Services*>(w)->grd_Services, masters::kSrvColPrice, amount, true);
         }},
        {"reminders", [] { return new core::frm_Alerts; },
         [&](QWidget* w) {
             auto* alerts = static_cast<core::frm_Alerts*>(w);
             ExpectWhole(alerts->grd_InvoiceBalance, core::BalanceAmount, amount, true);
             // An empty `least` only asks that the dates already shown fit.
             ExpectWhole(alerts->grd_InvoiceBalance, core::BalanceDate, QString(), true);
             ExpectWhole(alerts->grd_InvoiceBalance, core::BalanceNumber, QString(), true);
             ExpectWhole(alerts->grd_Expenses, core::ExpenseDueAmount, amount, true);
             ExpectWhole(alerts->grd_Expenses, core::ExpenseDueDate, QString(), true);
         }},
        {"sales document lines and payments",
         [] {
             auto* window = new sales::frm_invoice;
             // Searching fills the document list; OpenListedDocument takes a 1-based position in
             // it, and View Payment fills the payment history that is checked below.
             window->SearchInvoices();
             window->OpenListedDocument(1);
             window->cmd_ViewPayment->click();
             return window;
         },
         [&](QWidget* w) {
             auto* invoice = static_cast<sales::frm_invoice*>(w);
             ExpectWhole(invoice->lsv_Services, 1, QString());
             ExpectWhole(invoice->lsv_Services, 2, amount);
             FlexGrid* history = invoice->grd_PaymentHistory;
             // Row 1 is the first row under the titles, the one payment of invoice 1.
             EXPECT_EQ(history->textMatrix(1, sales::HistoryPaid), "3,000.00");
             ExpectWhole(history, sales::HistoryPaid, amount, true);
             ExpectWhole(history, sales::HistoryDate, QString(), true);
             ExpectWhole(history, sales::HistoryMode, QString(), true);
         }},
        {"customer file numbers", [] { return new customers::frm_Customer_File; },
         [&](QWidget* w) {
             auto* file = static_cast<customers::frm_Customer_File*>(w);
             // Typed into the search box, where the pick list drops down and stays while the box has the focus.
             file->txt_s_CustomerName->setFocus();
             QTest::keyClicks(file->txt_s_CustomerName, "acme");
             // The main customer list may scroll sideways, so its File # column is only checked
             // for width.
             ExpectWhole(file->grd_Customers, customers::CustomerCol::FileNo, QString(), false);
             // ASSERT returns from this lambda only, so the loop still goes on to the next case.
             ASSERT_TRUE(file->grd_s_Customers->isVisible());
             ExpectWhole(file->grd_s_Customers, customers::CustomerPickCol::FileNo, QString(), true);
         }},
        {"numbering names", [] { return new admin::frm_Numbering; },
         [&](QWidget* w) {
             FlexGrid* grid = static_cast<admin::frm_Numbering*>(w)->grd_Numbering;
             ExpectWhole(grid, core::Number(admin::NumberingColumn::Name), QString(), true);
             ExpectWhole(grid, core::Number(admin::NumberingColumn::Sample), QString(), true);
         }},
    };
    // The window must be shown and exposed before it is checked, because layout sets the column
    // widths; the unique_ptr deletes it at the end of each pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(c.open());
        ASSERT_TRUE(testsupport::ShowExposed(window.get()));
        c.expectWhole(window.get());
    }
    // A message box raised while any window opened or filled fails the test.
    EXPECT_TRUE(messages.boxes().empty());
}

// The largest figures a user types, as the screens show money.
const QStringList kLargest{platform::db::FormatMoney(-999999999.99), platform::db::FormatMoney(999999999.99)};

// A box shows `text` whole: the text, with the cursor's pixel, fits the room
// the box's frame, its text margins and its inner margins leave.
void ExpectWholeIn(const QLineEdit* box, const QString& text)
{
    SCOPED_TRACE(box->objectName().toStdString() + " showing " + text.toStdString());
    // The option is built the way the line edit builds its own, frame width included, so the style
    // reports the same contents rect that the box paints into.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = box->textMargins();
    // The room is the contents width less the text margins and 2 pixels on each side: contents 100
    // pixels wide with no margins leave 96, so the text may be at most 95, one pixel being kept
    // for the cursor.
    const int room = contents.width() - margins.left() - margins.right() - 2 * 2;
    EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(text) + 1, room);
}

// A figure box: right-aligned, its own text and the largest figures whole;
// a box that takes fewer characters than those, as many digits as it takes.
void ExpectFigureBox(QLineEdit* box)
{
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_TRUE(box->alignment() & Qt::AlignRight);
    ExpectWholeIn(box, box->text());
    // The box's own text is kept so it can be put back after the test figures.
    const QString shown = box->text();
    // Blocking signals keeps the window's change handlers from reacting to the test figures.
    const QSignalBlocker quiet(box);
    QStringList figures = kLargest;
    // Only a box with a small length limit gets the all-nines figure: with maxLength 12,
    // "999999999999" is added. A box with no limit set reports Qt's default of 32767 and skips it.
    if (box->maxLength() <= 20)
        figures << QString(box->maxLength(), QLatin1Char('9'));
    for (const QString& figure : figures) {
        box->setText(figure);
        // A figure longer than maxLength is cut short by setText, so only figures within the limit
        // must come back unchanged; the cut text must still fit.
        if (figure.size() <= box->maxLength()) {
            EXPECT_EQ(box->text(), figure);
        }
        ExpectWholeIn(box, box->text());
    }
    box->setText(shown);
}

// A total under a list's column: its figure whole and right-aligned.
void ExpectTotal(const QLineEdit* total)
{
    // A total must show a figure, so an empty box cannot pass the width check by default.
    EXPECT_TRUE(total->alignment() & Qt::AlignRight);
    EXPECT_FALSE(total->text().isEmpty()) << total->objectName().toStdString();
    ExpectWholeIn(total, total->text());
}

void ExpectAmountColumn(const FlexGrid* grid, int col)
{
    SCOPED_TRACE(grid->objectName().toStdString() + " column " + std::to_string(col));
    EXPECT_TRUE(grid->colAlignment(col) & Qt::AlignRight);
    // The shown rows are checked with each figure; inView is false because the grids here may
    // scroll sideways.
    for (const QString& figure : kLargest)
        ExpectWhole(grid, col, figure, false);
}

void ExpectAmountColumn(const ListView* list, int col)
{
    SCOPED_TRACE(list->objectName().toStdString() + " column " + std::to_string(col));
    EXPECT_TRUE(list->columnAlignment(col) & Qt::AlignRight);
    for (const QString& figure : kLargest)
        ExpectWhole(list, col, figure);
    // The column stands inside the list's view.
    EXPECT_LE(list->header()->sectionPosition(col) + list->header()->sectionSize(col), list->viewport()->width());
}

TEST_F(FigureColumns, TheLargestFiguresStandWholeInEveryBoxAndColumn)
{
    core::AppState& app = core::App();
    app.OfficeStartTime = "09:00:00";
    app.OfficeEndTime = "17:00:00";
    // A customer of a long phone and File #; a document of the largest fees, partly
    // paid, and one overpaid by nearly the largest figure.
    exec("insert into customers (customer_id, customer_name, customer_phone, customer_fax, customer_file, "
         "customer_date) values (6, 'Acme Harbour Supplies', '+44 (0)20 7333 3333 ext. 1234', "
         "'+44 (0)20 7333 3334 ext. 1235', 'CF-000000001/26', '2026-03-01')");
    exec("insert into invoices values (2,'INV-000000002/26',6,2,'2026-03-01',0,'',2,4,2,2,'2026-03-01','2026-03-01'),"
         "(3,'INV-000000003/26',6,2,'2026-03-01',0,'',4,4,2,2,'2026-03-01','2026-03-01')");
    // Invoice 2 carries the largest fee; invoice 3 carries a fee of 0.01.
    exec("insert into inv_services values (2,2,2,1,999999999.99),(3,3,2,1,0.01)");
    // Invoice 3 is overpaid: 0.01 − 999,999,999.99 = −999,999,999.98, the balance that must appear
    // in the list below.
    exec("insert into inv_payments values (2,2,'2026-03-02',11732047.33,4,2,'2026-03-02','2026-03-02'),"
         "(3,3,'2026-03-02',999999999.99,4,2,'2026-03-02','2026-03-02')");
    exec("insert into suppliers values (1, 'Shell', 1, '2026-01-01', '2026-01-01')");
    // The two expenses put the largest figure in a different amount field each.
    exec("insert into expenses values (2,1,'y',999999999.99,1,1,'2026-03-06',2,3,1,'2026-03-06','2026-03-06'),"
         "(3,1,'z',1,999999999.99,1,'2026-03-07',2,3,1,'2026-03-07','2026-03-07')");
    exec("insert into projects(project_id,project_name) values(1,'Harbour Works')");
    // The task carries the largest hours and the largest hourly cost, for the task boxes, totals
    // and columns.
    exec("insert into tasks(task_id,project_id,task_name,total_hours,cost_hour,starting_date,closing_date) values"
         "(1,1,'Survey',999999999,999999999.99,'2026-03-01','2026-03-31')");

    const struct {
        const char* name;
        std::function<QWidget*()> open;            // the window, filled with the largest figures
        std::function<void(QWidget*)> expectWhole; // the checks on its boxes and columns
    } cases[] = {
        {"sales document",
         [] {
             auto* window = new sales::frm_invoice;
             // Choosing the Invoice type keeps the search to invoices, which include documents 2
             // and 3.
             testsupport::Choose(window->cmb_s_Scr_Type, "Invoice");
             window->SearchInvoices();
             const auto& listed = window->listedDocuments();
             // Document 2 is found by key, not by its place in the list, and its 0-based offset is
             // turned into the 1-based position that OpenListedDocument takes.
             const auto at = std::find_if(listed.begin(), listed.end(), [](const auto& row) { return row.id == 2; });
             window->OpenListedDocument(int(at - listed.begin()) + 1);
             window->cmd_ViewPayment->click();
             return window;
         },
         [](QWidget* w) {
             auto* invoice = static_cast<sales::frm_invoice*>(w);
             EXPECT_EQ(invoice->txt_Fees->text(), "999,999,999.99");
             EXPECT_EQ(invoice->txt_Paid->text(), "11,732,047.33");
             for (QLineEdit* box : {invoice->txt_Fees, invoice->txt_NetFee, invoice->txt_Paid, invoice->txt_Balance,
                                    invoice->txt_Inv_Balance, invoice->txt_CustomerPaid, invoice->txt_Paid_Balance})
                 ExpectFigureBox(box);
             for (QLineEdit* total :
                  {invoice->txt_Tot_Fee, invoice->txt_Tot_NetFee, invoice->txt_Tot_Paid, invoice->txt_Tot_Balance})
                 ExpectTotal(total);
             // The list's amount columns are as wide as the figures they show, the largest among them.
             FlexGrid* list = invoice->grd_Invoice;
             // No `least` is given: these columns must fit the figures they show, and the rows
             // include the largest ones.
             for (int col : {sales::ColAmount, sales::ColNetAmount, sales::ColPaid, sales::ColBalance}) {
                 EXPECT_TRUE(list->colAlignment(col) & Qt::AlignRight);
                 ExpectWhole(list, col, QString(), false);
             }
             // Looks for an exact text in one column among the rows under the titles.
             const auto shows = [list](int col, const QString& figure) {
                 for (int row = list->fixedRows(); row < list->rows(); ++row)
                     if (list->textMatrix(row, col) == figure)
                         return true;
                 return false;
             };
             EXPECT_TRUE(shows(sales::ColAmount, "999,999,999.99"));
             // This is invoice 3's balance from the payment inserted above, so the negative
             // extreme reaches the list.
             EXPECT_TRUE(shows(sales::ColBalance, "-999,999,999.98"));
             ExpectWhole(invoice->grd_Invoice, sales::ColNumber, QString(), false);
             ExpectAmountColumn(invoice->lsv_Services, 2);
             ExpectAmountColumn(invoice->grd_PaymentHistory, sales::HistoryPaid);
             // The customer pick list: the phone and the File # whole, the name may be cut.
             invoice->cmd_Add->click();
             QTest::keyClicks(invoice->txt_CustomerName, "acme");
             ASSERT_TRUE(invoice->grd_Customers->isVisible());
             ExpectWhole(invoice->grd_Customers, sales::PickPhone, QString(), true);
             ExpectWhole(invoice->grd_Customers, sales::PickFile, QString(), true);
         }},
        {"expenses",
         [] {
             auto* window = new finance::frm_expenses;
             // The window is shown before the click, because the click lands on the laid-out grid;
             // the loop shows it again, and the check stays true.
             EXPECT_TRUE(testsupport::ShowExposed(window));
             testsupport::ClickGridCell(window->grd_Expenses, 1, finance::ExpenseCol::Description);
             return window;
         },
         [](QWidget* w) {
             auto* expenses = static_cast<finance::frm_expenses*>(w);
             // The total box shows the figure without grouping separators.
             EXPECT_EQ(expenses->txt_Total->text(), "999999999.99");
             for (QLineEdit* box : {expenses->txt_Unit, expenses->txt_UnitPrice, expenses->txt_Total})
                 ExpectFigureBox(box);
             for (QLineEdit* total : {expenses->txt_TotalQuantity, expenses->txt_TotalAmount})
                 ExpectTotal(total);
             for (int col : {finance::ExpenseCol::Quantity, finance::ExpenseCol::Price, finance::ExpenseCol::Total})
                 ExpectAmountColumn(expenses->grd_Expenses, col);
         }},
        {"projects and tasks",
         [] {
             auto* window = new worktime::frm_Tasks;
             // Clicking the first task loads it into the boxes that are checked below.
             emit window->lvw_Tasks->itemClick(window->lvw_Tasks->item(0));
             return window;
         },
         [](QWidget* w) {
             auto* tasks = static_cast<worktime::frm_Tasks*>(w);
             EXPECT_EQ(tasks->txt_CostHour->text(), "999999999.99");
             for (QLineEdit* box : {tasks->txt_EstimateHours, tasks->txt_CostHour})
                 ExpectFigureBox(box);
             for (QLineEdit* total : {tasks->txt_TotalHours, tasks->txt_TotalDays})
                 ExpectTotal(total);
             for (int col : {worktime::kColHours, worktime::kColCost, worktime::kColDays})
                 ExpectAmountColumn(tasks->lvw_Tasks, col);
         }},
        {"services", [] { return new masters::frm_Services; },
         [](QWidget* w) { ExpectFigureBox(static_cast<masters::frm_Services*>(w)->txt_Price); }},
        {"reminders", [] { return new core::frm_Alerts; },
         [](QWidget* w) {
             auto* alerts = static_cast<core::frm_Alerts*>(w);
             for (QLineEdit* box : {alerts->txt_InvoiceBalance, alerts->txt_ExpenseBalance})
                 ExpectFigureBox(box);
         }},
        {"customer file phones and File #s", [] { return new customers::frm_Customer_File; },
         [](QWidget* w) {
             auto* file = static_cast<customers::frm_Customer_File*>(w);
             file->txt_s_CustomerName->setFocus();
             QTest::keyClicks(file->txt_s_CustomerName, "acme");
             for (int col : {customers::CustomerCol::Phone, customers::CustomerCol::Fax})
                 ExpectWhole(file->grd_Customers, col, QString(), false);
             ASSERT_TRUE(file->grd_s_Customers->isVisible());
             ExpectWhole(file->grd_s_Customers, customers::CustomerPickCol::Phone, QString(), true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(c.open());
        ASSERT_TRUE(testsupport::ShowExposed(window.get()));
        c.expectWhole(window.get());
    }
    // On failure, the texts of any message boxes are printed.
    EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join(" | ").toStdString();
}

} // namespace
