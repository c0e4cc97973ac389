// The expenses window driven as a user drives it: the entry with its
// category tree, the list with its totals, the search and the print.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/AppState.h"
#include "core/frm_Report.h"
#include "finance/frm_expenses.h"
#include "masters/QuickAdd.h"
#include "platform/ui/DatePicker.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/TreeView.h"
#include "support/Controls.h"
#include "support/CutText.h"
#include "support/Patience.h"
#include "support/ScreenFixture.h"

using finance::frm_expenses;
using platform::ui::ComboBox;
using testsupport::ClickNode;

namespace {

// The ids the list shows, top row first.
QList<int> ListedIds(const platform::ui::FlexGrid* grid)
{
    // Row 0 holds the column captions, so ids are read from row 1 down in column 1; an empty cell
    // reads as 0.
    QList<int> ids;
    for (int row = 1; row < grid->rows(); ++row)
        ids << grid->textMatrix(row, 1).toInt();
    return ids;
}

} // namespace

class ExpensesWindow : public testsupport::ScreenFixture<frm_expenses> {
protected:
    // Expense rows are positional: id, category, description, units, price, mode, date, made-by
    // employee, status, supplier, then the created and modified days. The amounts are 2 × 1,500,
    // 10 × 2.5, 1 × 40 and 1 × 10, and expense 4 is dated December 2025.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::App().FinanceStartMonth = 1;
        // Travel > Fuel > Diesel, and Office.
        exec("insert into expense_category values (1, 'Travel', 0, 1), (2, 'Fuel', 1, 1), (3, 'Diesel', 2, 1), "
             "(4, 'Office', 0, 1)");
        exec("insert into suppliers values (1, 'Shell', 1, '2026-01-01', '2026-01-01'), "
             "(2, 'Paper Co', 1, '2026-01-01', '2026-01-01')");
        exec("insert into employees (emp_id, emp_title, emp_firstname, emp_lastname, emp_dept, emp_desig, emp_order) "
             "values (2, 0, 'Ann', 'Lee', 1, 1, 1)");
        exec("insert into expenses values "
             "(1, 3, 'Fuel for van', 2, 1500, 1, '2026-03-01', 2, 3, 1, '2026-03-01', '2026-03-01'), "
             "(2, 4, 'Paper 50%', 10, 2.5, 2, '2026-02-15', 1, 1, 2, '2026-02-15', '2026-02-15'), "
             "(3, 1, 'Taxi', 1, 40, 1, '2026-01-05', 2, 2, 1, '2026-01-05', '2026-01-05'), "
             "(4, 2, 'Old fuel', 1, 10, 1, '2025-12-20', 2, 2, 1, '2025-12-20', '2025-12-20')");
    }

    // Node keys are "EC" followed by the category id, with EC0 for the root level; the entry
    // drop-down is expected to close as soon as a node is clicked.
    void chooseCategory(const QString& key)
    {
        window->cmd_Down->click();
        ASSERT_TRUE(window->trv_DropDown->isVisible());
        ClickNode(window->trv_DropDown, key);
        EXPECT_FALSE(window->trv_DropDown->isVisible());
    }

    // The search drop-down uses the same trv_DropDown as the entry one; this helper does not check
    // that the tree closes after the click.
    void chooseSearchCategory(const QString& key)
    {
        window->cmd_s_Down->click();
        ASSERT_TRUE(window->trv_DropDown->isVisible());
        ClickNode(window->trv_DropDown, key);
    }

    // A complete entry of Office paper: 3 units at 12.5 from Paper Co.
    void fillEntry(const QString& description)
    {
        // Every field Save needs is filled, so Save is enabled afterwards; 3 units × 12.5 give a
        // total of 37.5.
        chooseCategory("EC4");
        QTest::keyClicks(window->txt_Unit, "3");
        QTest::keyClicks(window->txt_UnitPrice, "12.5");
        window->txt_Description->setText(description);
        testsupport::Choose(window->cmb_Suppliers, "Paper Co");
        testsupport::Choose(window->cmb_Mode, "Cheque");
        testsupport::Choose(window->cmb_MadeBy, "Ann Lee");
        testsupport::Choose(window->cmb_Status, "Unpaid");
        window->dtp_ExpDate->setValue(QDate(2026, 3, 2));
    }
};

TEST_F(ExpensesWindow, OpensOnTheFinancialYearWithItsTotals)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Expenses");
    // With the clock on 10 March 2026 and the year starting in January, the range runs from 1
    // January 2026 to the clock's day.
    EXPECT_EQ(window->searchFrom(), QDate(2026, 1, 1));
    EXPECT_EQ(window->searchTo(), QDate(2026, 3, 10));
    // Newest first; the December expense lies before the range.
    EXPECT_EQ(ListedIds(window->grd_Expenses), (QList<int>{1, 2, 3}));
    const auto* grid = window->grd_Expenses;
    // Row 1 is expense 1: 2 units of Diesel at 1,500 make 3,000. Mode 1 shows as Cash, employee 2
    // as Ann Lee, supplier 1 as Shell and status 3 as Unpaid.
    EXPECT_EQ(grid->textMatrix(1, 7), "Mar 01, 2026");
    EXPECT_EQ(grid->textMatrix(1, 8), "Diesel");
    EXPECT_EQ(grid->textMatrix(1, 11), "1,500.00");
    EXPECT_EQ(grid->textMatrix(1, 12), "3,000.00");
    EXPECT_EQ(grid->textMatrix(1, 13), "Cash");
    EXPECT_EQ(grid->textMatrix(1, 14), "Ann Lee");
    EXPECT_EQ(grid->textMatrix(1, 15), "Shell");
    EXPECT_EQ(grid->textMatrix(1, 16), "Unpaid");
    EXPECT_EQ(grid->textMatrix(0, 14), "Mady By");
    // The totals cover only the three listed rows: 2 + 10 + 1 = 13 units, and 3,000 + 25 + 40 =
    // 3,065.
    EXPECT_EQ(window->txt_TotalQuantity->text(), "13.00");
    EXPECT_EQ(window->txt_TotalAmount->text(), "3,065.00");
    for (ComboBox* combo : {window->cmb_s_Mode, window->cmb_s_MadeBy, window->cmb_s_Status, window->cmb_s_Suppliers})
        EXPECT_EQ(combo->currentText(), "All");
    EXPECT_EQ(window->cmb_Status->count(), 5); // "Select" and the four statuses
    // A fresh window starts in ADD mode, with Save, Edit and Delete disabled until an entry is
    // complete or a row is opened.
    EXPECT_EQ(window->entryMode(), "ADD");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());

    // The totals stand under their columns.
    QCoreApplication::processEvents();
    // The total's left edge, measured from the grid's left, must equal the left of the amount cell
    // in column 12.
    const int gridLeft = window->grd_Expenses->mapTo(window.get(), QPoint(0, 0)).x();
    const int amountLeft = window->txt_TotalAmount->mapTo(window.get(), QPoint(0, 0)).x();
    EXPECT_EQ(amountLeft - gridLeft, window->grd_Expenses->cellRect(1, 12).left());
    // A wider date column moves them right (the names giving up what they can); scrolled sideways they move
    // back, each time at the timer's next tick.
    QSignalSpy ticks(window->Timer2, &QTimer::timeout);
    // Widening the date column by 6000 pushes column 12 to the right; the totals follow only at
    // Timer2's next timeout, which the spy waits for.
    window->grd_Expenses->setColWidth(7, window->grd_Expenses->colWidth(7) + 6000);
    ASSERT_TRUE(ticks.wait(testsupport::kPatienceMs));
    const int widenedLeft = window->txt_TotalAmount->mapTo(window.get(), QPoint(0, 0)).x();
    EXPECT_GT(widenedLeft, amountLeft);
    EXPECT_EQ(widenedLeft - gridLeft, window->grd_Expenses->cellRect(1, 12).left());
    // Scrolling so that column 9 is leftmost moves column 12 to the left, and the totals follow at
    // the next tick.
    window->grd_Expenses->setLeftCol(9);
    ASSERT_TRUE(ticks.wait(testsupport::kPatienceMs));
    const int scrolledLeft = window->txt_TotalAmount->mapTo(window.get(), QPoint(0, 0)).x();
    EXPECT_LT(scrolledLeft, widenedLeft);
    EXPECT_EQ(scrolledLeft - gridLeft, window->grd_Expenses->cellRect(1, 12).left());
    EXPECT_TRUE(messages.boxes().empty());
}

// Stored values the entry never writes still show as the list always showed
// them, and the amount under the list adds the totals as shown.
TEST_F(ExpensesWindow, TheListShowsOddStoredValuesAndAddsTheShownTotals)
{
    // These rows hold values the entry cannot write: a day that does not exist, a date with a
    // time, a NULL description, a numeric description and a negative unit count.
    exec("delete from expenses");
    exec("insert into expenses values "
         "(5, 4, 'No such day', 1, 0.005, 1, '2026-02-30', 2, 1, 1, '2026-02-01', '2026-02-01'), "
         "(6, 4, NULL, 1, 0.005, 1, '2026-02-01 10:30:00', 2, 1, 1, '2026-02-01', '2026-02-01'), "
         "(7, 4, 123, 2, 1234567.125, 1, '2026-01-31', 2, 1, 1, '2026-01-31', '2026-01-31'), "
         "(8, 4, 'Refund', -1, 2.5, 1, '2026-01-30', 2, 1, 1, '2026-01-30', '2026-01-30')");
    open();
    const auto* grid = window->grd_Expenses;
    ASSERT_EQ(ListedIds(grid), (QList<int>{5, 6, 7, 8}));
    struct Row {
        const char* date;
        const char* description;
        const char* price;
        const char* total;
    };
    // The impossible 30 February shows an empty date, and a price of 0.005 shows as 0.01. 2 ×
    // 1,234,567.125 = 2,469,134.25, with the price rounded to 1,234,567.13, and −1 × 2.5 = −2.50.
    const Row rows[] = {{"", "No such day", "0.01", "0.01"},
                        {"Feb 01, 2026", "", "0.01", "0.01"},
                        {"Jan 31, 2026", "123", "1,234,567.13", "2,469,134.25"},
                        {"Jan 30, 2026", "Refund", "2.50", "-2.50"}};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r + 1);
        EXPECT_EQ(grid->textMatrix(r + 1, 7), rows[r].date);
        EXPECT_EQ(grid->textMatrix(r + 1, 9), rows[r].description);
        EXPECT_EQ(grid->textMatrix(r + 1, 11), rows[r].price);
        EXPECT_EQ(grid->textMatrix(r + 1, 12), rows[r].total);
    }
    EXPECT_EQ(window->txt_TotalQuantity->text(), "3.00");
    // 0.01 + 0.01 + 2,469,134.25 - 2.50, where the unrounded totals make 2,469,131.76.
    EXPECT_EQ(window->txt_TotalAmount->text(), "2,469,131.77");

    // A row opens with its stored price and day.
    testsupport::ClickGridCell(window->grd_Expenses, 3, 9);
    EXPECT_EQ(window->entryMode(), "EDIT");
    // Opened for editing, the price keeps its three stored decimals, with separators, while the
    // list rounds it to cents.
    EXPECT_EQ(window->txt_UnitPrice->text(), "1,234,567.125");
    EXPECT_EQ(window->txt_Unit->text(), "2");
    EXPECT_EQ(window->dtp_ExpDate->value(), QDate(2026, 1, 31));
    EXPECT_EQ(window->txt_Description->text(), "123");
    EXPECT_TRUE(messages.boxes().empty());
}

// The payment mode shows whole; a name too long for its column is cut with "…"
// where it is cut, so that no cut name passes for a whole one.
TEST_F(ExpensesWindow, ModesShowWholeAndACutNameEndsInAnEllipsis)
{
    // Mode 4 shows as Bank Transfer and status 2 as Partially Paid; the long supplier name belongs
    // to expense 2 and is the one expected to be cut.
    exec("update expenses set exp_mode=4 where exp_id=1");
    exec("update expenses set exp_status=2 where exp_id=2");
    exec("update suppliers set supplier_name='Paper Company Of The Northern Provinces' where supplier_id=2");
    open();
    const auto* grid = window->grd_Expenses;
    ASSERT_EQ(ListedIds(grid), (QList<int>{1, 2, 3}));
    // shownText is what the cell draws and textMatrix is the whole value, so IsCutInTheMiddle
    // compares the drawn name with the full one.
    EXPECT_EQ(grid->shownText(1, finance::ExpenseCol::Mode), "Bank Transfer");
    EXPECT_EQ(grid->shownText(2, finance::ExpenseCol::Status), "Partially Paid");
    const QString supplier = grid->shownText(2, finance::ExpenseCol::Supplier);
    EXPECT_TRUE(testsupport::IsCutInTheMiddle(supplier, grid->textMatrix(2, finance::ExpenseCol::Supplier)));
}

TEST_F(ExpensesWindow, TheCategoryDropDownIsAsWideAsItsLongestName)
{
    // A long name at the third level, under Fuel, which the drop-down has to widen to show.
    exec("insert into expense_category values (5, 'Vehicle Maintenance and Roadside Assistance Contracts', 2, 1)");
    open();
    // The first click opens the tree. After every node is expanded, two more clicks close and
    // reopen it, so the width is measured with the long name on show.
    window->cmd_Down->click();
    platform::ui::TreeView* tree = window->trv_DropDown;
    ASSERT_TRUE(tree->isVisible());
    tree->expandAll();
    window->cmd_Down->click();
    window->cmd_Down->click();
    ASSERT_TRUE(tree->isVisible());
    const QTreeWidgetItem* longest = tree->node("EC5");
    ASSERT_TRUE(longest);
    const QRect shown = tree->visualItemRect(longest);
    // The name's right edge is its row's left plus the text width and the icon width; it must fit
    // inside the viewport, with no horizontal scroll bar.
    const int textRight =
        shown.left() + tree->fontMetrics().horizontalAdvance(longest->text(0)) + tree->iconSize().width();
    EXPECT_LE(textRight, tree->viewport()->width()) << "the name runs past the drop-down's edge";
    EXPECT_FALSE(tree->horizontalScrollBar()->isVisible());
}

TEST_F(ExpensesWindow, ACategoryLoopEndsTheCollection)
{
    // CategoryIdList gathers a category and every category below it, so Travel gives itself, Fuel
    // and Diesel.
    EXPECT_EQ(finance::CategoryIdList(1), "1,2,3");
    // Travel moved under its own grandchild: the links run in a circle.
    exec("update expense_category set exp_parentid = 3 where exp_cat_id = 1");
    // With Travel's parent set to Diesel, the walk still visits each id once and gives the same
    // list.
    EXPECT_EQ(finance::CategoryIdList(1), "1,2,3");
    open(); // the tree leaves the circle out and the window still opens
    // Office keeps its node, while Travel, now on a loop with no path from the root, has none.
    EXPECT_TRUE(window->trv_DropDown->node("EC4"));
    EXPECT_FALSE(window->trv_DropDown->node("EC1"));
}

TEST(ExpensesRange, StartsOnTheFinancialYearsFirstDay)
{
    // The cases show the rule: the year starts in this calendar year's start month only when
    // today's month is later than it, and otherwise in the year before. So 15 April with April
    // gives 1 April 2005, and 15 May gives 1 April 2006.
    struct Case {
        QDate today;
        int startMonth;
        QDate from;
    } cases[] = {
        {{2006, 4, 15}, 4, {2005, 4, 1}},
        {{2006, 5, 15}, 4, {2006, 4, 1}},
        {{2006, 1, 20}, 1, {2005, 1, 1}},
        {{2006, 3, 1}, 12, {2005, 12, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + ", year from month " + std::to_string(c.startMonth));
        EXPECT_EQ(finance::DefaultFromDate(c.today, c.startMonth), c.from);
    }
}

TEST_F(ExpensesWindow, SaveStoresTheEntryAndKeepsTheCategoryForMore)
{
    open();
    // "ROOT LEVEL" counts as no category.
    chooseCategory("EC0");
    EXPECT_EQ(window->categoryTag(), "0");
    // The description's outer spaces are trimmed before it is stored, and its apostrophes are
    // stored as typed.
    fillEntry("  O'Brien's invoice ");
    EXPECT_EQ(window->txt_Total->text(), "37.5");
    EXPECT_TRUE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());

    // Save asks two boxes in order: the success notice, answered OK, then whether to add more for
    // the same category, answered Yes.
    messages.expectOk();
    messages.expectYes();
    window->cmd_Save->click();
    EXPECT_EQ(messages.texts(),
              (QStringList{"Stored Successfully", "Do you want to add more expenses for the same category?"}));
    // The stored row has category 4, 3 units at 12.5, mode 2 for Cheque, employee 2, status 3 for
    // Unpaid and supplier 2, with both the created and modified days set to the clock's day.
    EXPECT_EQ(scalar("select exp_details || '|' || exp_category || '|' || exp_quantity || '|' || exp_price || '|' || "
                     "exp_mode || '|' || exp_date || '|' || exp_madeby || '|' || exp_status || '|' || exp_supplier "
                     "|| '|' || exp_date_created || '|' || exp_date_modified from expenses where exp_id = 5")
                  .toString(),
              "O'Brien's invoice|4|3.0|12.5|2|2026-03-02|2|3|2|2026-03-10|2026-03-10");
    // More of the same: the amounts and the description are empty, the choices stay.
    EXPECT_EQ(ListedIds(window->grd_Expenses), (QList<int>{5, 1, 2, 3}));
    EXPECT_TRUE(window->txt_Unit->text().isEmpty());
    EXPECT_TRUE(window->txt_UnitPrice->text().isEmpty());
    EXPECT_TRUE(window->txt_Description->text().isEmpty());
    EXPECT_EQ(window->txt_Category->text(), "Office");
    EXPECT_EQ(window->cmb_Suppliers->currentText(), "Paper Co");
    EXPECT_EQ(window->cmb_Status->currentText(), "Unpaid");
    EXPECT_EQ(window->entryMode(), "ADD");
    EXPECT_FALSE(window->cmd_Save->isEnabled());

    // A second one answered No starts again from an empty entry.
    QTest::keyClicks(window->txt_Unit, "1");
    QTest::keyClicks(window->txt_UnitPrice, "4");
    // One unit at 4 is enough for Save, because the category and the choices stayed after the Yes
    // answer.
    EXPECT_TRUE(window->cmd_Save->isEnabled());
    messages.expectOk();
    // Answered No, the entry is cleared down to the category tag and the supplier choice, and the
    // number of stored expenses rises to 6.
    messages.expectNo();
    window->cmd_Save->click();
    EXPECT_EQ(count("expenses"), 6);
    EXPECT_TRUE(window->txt_Category->text().isEmpty());
    EXPECT_TRUE(window->categoryTag().isEmpty());
    EXPECT_EQ(window->cmb_Suppliers->currentText(), "Select");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
}

TEST_F(ExpensesWindow, ATotalBeyondTheLargestFigureIsRefusedAndNeverShownInExponentForm)
{
    open();
    fillEntry(QString());
    window->txt_Unit->clear();
    window->txt_UnitPrice->clear();
    QTest::keyClicks(window->txt_Unit, "999999999.99");
    QTest::keyClicks(window->txt_UnitPrice, "1");
    // 999,999,999.99 × 1 sits exactly on the largest allowed figure and is still accepted.
    EXPECT_EQ(window->txt_Total->text(), "999999999.99");
    EXPECT_TRUE(window->cmd_Save->isEnabled());

    // One more digit of either would pass the largest figure: each is refused, in words naming the limit.
    const struct {
        const char* name;
        QLineEdit* box;
        const char* typed;
    } cases[] = {{"price", window->txt_UnitPrice, "0"},
                 {"units", window->txt_Unit, "9"},
                 {"pasted units", window->txt_Unit, "999999999999999"}};
    // Appending 0 to the price makes it 10 and the total 9,999,999,999.9, and appending 9 to the
    // units makes 999,999,999.999. The pasted fifteen nines overshoot outright. Each change is
    // undone with a box, leaving the box text and the total as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        messages.expectOk();
        const QString before = c.box->text();
        // The pasted case replaces the whole text through insert(), while the others type at the
        // end of the box.
        if (QString::fromLatin1(c.name).startsWith(QLatin1String("pasted"))) {
            c.box->selectAll();
            c.box->insert(QString::fromLatin1(c.typed));
        } else {
            c.box->end(false);
            QTest::keyClicks(c.box, c.typed);
        }
        EXPECT_EQ(messages.texts(), QStringList{"Units, Unit Price and Total may not exceed 999,999,999.99"});
        EXPECT_EQ(c.box->text(), before);
        EXPECT_EQ(window->txt_Total->text(), "999999999.99");
    }
    // Figures within the limit still multiply, and a tiny total reads as decimals.
    messages.clear();
    window->txt_Unit->setText("0.0000001");
    EXPECT_EQ(window->txt_Total->text(), "0.0000001");
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(ExpensesWindow, ARowOpensForEditAndDelete)
{
    open();
    // Clicking column 9 of a row opens that expense for editing; row 1 is expense 1, and every
    // entry field is filled from its stored row.
    testsupport::ClickGridCell(window->grd_Expenses, 1, 9);
    EXPECT_EQ(window->entryMode(), "EDIT");
    EXPECT_EQ(window->editExpenseId(), 1);
    EXPECT_EQ(window->txt_Category->text(), "Diesel");
    EXPECT_EQ(window->categoryTag(), "3");
    EXPECT_EQ(window->txt_Unit->text(), "2");
    EXPECT_EQ(window->txt_UnitPrice->text(), "1,500.00");
    // The total shows the bare product 3000, while the price box shows the price formatted to
    // cents.
    EXPECT_EQ(window->txt_Total->text(), "3000");
    EXPECT_EQ(window->cmb_Suppliers->currentText(), "Shell");
    EXPECT_EQ(window->cmb_Mode->currentText(), "Cash");
    EXPECT_EQ(window->cmb_MadeBy->currentText(), "Ann Lee");
    EXPECT_EQ(window->cmb_Status->currentText(), "Unpaid");
    EXPECT_EQ(window->dtp_ExpDate->value(), QDate(2026, 3, 1));
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_TRUE(window->cmd_Modify->isEnabled());
    EXPECT_TRUE(window->cmd_Delete->isEnabled());

    // A zero total disables Edit and Delete; a new unit count enables them again.
    window->txt_Unit->clear();
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    // 4 × 1,500 gives a total above zero again, so Edit is enabled once more.
    QTest::keyClicks(window->txt_Unit, "4");
    EXPECT_TRUE(window->cmd_Modify->isEnabled());
    testsupport::Choose(window->cmb_Status, "Paid");
    messages.expectOk();
    window->cmd_Modify->click();
    EXPECT_EQ(messages.texts(), QStringList{"Edited Successfully"});
    // The edit stores the new units and status 1 for Paid, keeps the created day and sets the
    // modified day to the clock's day.
    EXPECT_EQ(scalar("select exp_quantity || '|' || exp_price || '|' || exp_status || '|' || exp_date_created || '|' "
                     "|| exp_date_modified from expenses where exp_id = 1")
                  .toString(),
              "4.0|1500.0|1|2026-03-01|2026-03-10");
    // A successful edit returns the window to ADD mode and clears the opened id.
    EXPECT_EQ(window->entryMode(), "ADD");
    EXPECT_EQ(window->editExpenseId(), 0);

    // Delete answered No keeps the record, the fields and edit mode.
    testsupport::ClickGridCell(window->grd_Expenses, 2, 9);
    EXPECT_EQ(window->editExpenseId(), 2);
    messages.expectNo();
    window->cmd_Delete->click();
    // Answered No, Delete removes nothing, and four expenses remain.
    EXPECT_EQ(count("expenses"), 4);
    EXPECT_EQ(window->entryMode(), "EDIT");
    EXPECT_EQ(window->txt_Description->text(), "Paper 50%");
    messages.expectYes();
    messages.expectOk();
    window->cmd_Delete->click();
    // The first two texts are the earlier edit notice and the declined question, so mid(2) keeps
    // only this delete's question and notice.
    EXPECT_EQ(messages.texts().mid(2), (QStringList{"Are you sure to delete?", "Deleted Successfully"}));
    EXPECT_EQ(scalar("select count(*) from expenses where exp_id = 2").toInt(), 0);
    EXPECT_EQ(ListedIds(window->grd_Expenses), (QList<int>{1, 3}));
    EXPECT_EQ(window->entryMode(), "ADD");
}

// An opened expense shows its figures as stored, every decimal kept, and an
// Edit that changes no figure writes each back bit for bit; a price is typed
// to the cent, as the list shows it.
TEST_F(ExpensesWindow, AnEditThatChangesNoFigureLeavesTheStoredFiguresBitForBit)
{
    // Figures an older build stored: a price typed to a tenth of a cent; a
    // third of a unit and a price carrying the noise of a sum, which no one
    // typed, shown as far as their boxes hold them and kept as stored all the same.
    exec("update expenses set exp_quantity=2.5, exp_price=33.335 where exp_id=1");
    // 1.0/3 and 0.1+0.2 are worked out by the database, so the stored doubles carry binary tails
    // that no typed entry would.
    exec("update expenses set exp_quantity=1.0/3, exp_price=0.1+0.2 where exp_id=3");
    open();
    // bit_cast turns each stored double into its 64-bit pattern, so the comparisons below fail on
    // any change, however small.
    const auto stored = [&](int id, const char* column) {
        return std::bit_cast<quint64>(
            scalar(QStringLiteral("select %1 from expenses where exp_id=:id").arg(column), {{":id", id}}).toDouble());
    };
    const struct {
        const char* name;
        int row;
        int id;
        const char* units;
        const char* price;
        const char* listed;
    } cases[] = {
        {"a price of 33.335", 1, 1, "2.5", "33.335", "33.34"},
        {"a third of a unit at a sum's noise", 3, 3, "0.3333333333333", "0.30", "0.30"},
    };
    // For each case the row is opened, only the description is changed and Edit is pressed; the
    // units and price read back must match the bit patterns taken before opening.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 units = stored(c.id, "exp_quantity");
        const quint64 price = stored(c.id, "exp_price");
        testsupport::ClickGridCell(window->grd_Expenses, c.row, 9);
        ASSERT_EQ(window->editExpenseId(), c.id);
        EXPECT_EQ(window->grd_Expenses->textMatrix(c.row, 11), c.listed);
        // A third of a unit shows as 0.3333333333333 and 0.1 + 0.2 as 0.30, yet saving leaves the
        // stored values untouched.
        EXPECT_EQ(window->txt_Unit->text(), c.units);
        EXPECT_EQ(window->txt_UnitPrice->text(), c.price);
        window->txt_Description->selectAll();
        QTest::keyClicks(window->txt_Description, "Changed");
        messages.clear();
        messages.expectOk();
        window->cmd_Modify->click();
        EXPECT_EQ(messages.texts(), QStringList{"Edited Successfully"});
        EXPECT_EQ(scalar("select exp_details from expenses where exp_id=:id", {{":id", c.id}}).toString(), "Changed");
        EXPECT_EQ(stored(c.id, "exp_quantity"), units);
        EXPECT_EQ(stored(c.id, "exp_price"), price);
    }

    // A price typed afresh takes no third decimal, typed or pasted.
    testsupport::ClickGridCell(window->grd_Expenses, 1, 9);
    window->txt_UnitPrice->selectAll();
    // Typing accepts no digit after the second decimal, so typing 33.335 leaves 33.33; the paste
    // of 12.125 is refused whole, leaving 33.33 as it was.
    QTest::keyClicks(window->txt_UnitPrice, "33.335");
    EXPECT_EQ(window->txt_UnitPrice->text(), "33.33");
    window->txt_UnitPrice->selectAll();
    window->txt_UnitPrice->insert("12.125");
    EXPECT_EQ(window->txt_UnitPrice->text(), "33.33");
    messages.clear();
    messages.expectOk();
    window->cmd_Modify->click();
    // Saved, the price typed afresh is stored as 33.33.
    EXPECT_EQ(scalar("select exp_price from expenses where exp_id=1").toDouble(), 33.33);
}

TEST_F(ExpensesWindow, AnExpenseDeletedByAnotherUserIsSaidToBeGone)
{
    open();
    // Each pass opens the top row, deletes it behind the window's back, then tries Edit or Delete;
    // Delete asks its question first, so it needs a Yes before the notice.
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "Edit" : "Delete");
        testsupport::ClickGridCell(window->grd_Expenses, 1, 9);
        const int id = window->editExpenseId();
        ASSERT_GT(id, 0);
        exec("delete from expenses where exp_id = :id", {{":id", id}}); // another user
        const int left = count("expenses");
        if (!edit)
            messages.expectYes();
        messages.expectOk();
        (edit ? window->cmd_Modify : window->cmd_Delete)->click();
        // The last box must carry the kExpenseGone text, no success notice may appear, no other
        // row may be deleted, and the list is read again without that id.
        EXPECT_EQ(messages.last().text, finance::kExpenseGone);
        EXPECT_FALSE(messages.texts().contains("Edited Successfully"));
        EXPECT_FALSE(messages.texts().contains("Deleted Successfully"));
        EXPECT_EQ(count("expenses"), left);
        EXPECT_EQ(window->entryMode(), "ADD");
        EXPECT_EQ(window->editExpenseId(), 0);
        EXPECT_FALSE(ListedIds(window->grd_Expenses).contains(id));
    }
}

TEST_F(ExpensesWindow, ARowWhoseStatusIsNotOfferedLeavesEditDisabled)
{
    // Status 0 has a row of its own but is not offered in the list of statuses.
    exec("update expenses set exp_status = 0 where exp_id = 2");
    open();
    testsupport::ClickGridCell(window->grd_Expenses, 2, 9);
    EXPECT_EQ(window->entryMode(), "EDIT");
    EXPECT_EQ(window->editExpenseId(), 2);
    EXPECT_LE(window->cmb_Status->currentIndex(), 0); // "Select" or nothing
    EXPECT_EQ(window->cmb_Suppliers->currentText(), "Paper Co");
    // With no offered status chosen the entry counts as incomplete, so neither Edit nor Delete is
    // enabled even though the row is open.
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());
}

TEST_F(ExpensesWindow, SearchNarrowsTheListByEveryField)
{
    open();
    struct Case {
        const char* category; // a node key, or "" for none
        const char* text;
        const char* mode;
        QList<int> ids;
    } cases[] = {
        {"EC1", "", "All", {1, 3}},    // a category with every level below it
        {"EC0", "", "All", {1, 2, 3}}, // "ROOT LEVEL": no category condition
        {"", "shell", "All", {1, 3}},  // the supplier's name
        {"", "50%", "All", {2}},       // typed wildcards match themselves
        {"", "VAN", "Cash", {1}},      // the description, with a mode
        {"", "o'b", "All", {}},        // a quote is just a character
    };
    // Each case starts from an empty category box, and the drop-down is opened only when the case
    // names a key.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.text);
        window->txt_s_Category->clear();
        if (*c.category)
            chooseSearchCategory(c.category);
        window->txt_s_SearchString->setText(c.text);
        testsupport::Choose(window->cmb_s_Mode, c.mode);
        messages.clear();
        // An empty result shows a box, so its OK answer is queued before the click.
        if (c.ids.isEmpty())
            messages.expectOk();
        window->cmd_Search->click();
        if (c.ids.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList{"No search data found"});
            // After an empty search the grid keeps a single row, numbered 1, under its header, and
            // both totals read 0.00.
            EXPECT_EQ(window->grd_Expenses->rows(), 2);
            EXPECT_EQ(window->grd_Expenses->textMatrix(1, 0), "1");
            EXPECT_EQ(window->grd_Expenses->textMatrix(0, 14), "Madyby");
            EXPECT_EQ(window->txt_TotalAmount->text(), "0.00");
            EXPECT_EQ(window->txt_TotalQuantity->text(), "0.00");
        } else {
            EXPECT_EQ(ListedIds(window->grd_Expenses), c.ids);
            EXPECT_TRUE(messages.boxes().empty());
        }
    }

    // A letter typed into the category box drops the chosen category.
    window->txt_s_SearchString->clear();
    testsupport::Choose(window->cmb_s_Mode, "All");
    chooseSearchCategory("EC4");
    EXPECT_EQ(window->searchCategoryTag(), "4");
    QTest::keyClicks(window->txt_s_Category, "x");
    EXPECT_TRUE(window->searchCategoryTag().isEmpty());
    window->cmd_Search->click();
    // With the tag gone the search has no category condition, so all three rows in the range are
    // listed.
    EXPECT_EQ(ListedIds(window->grd_Expenses), (QList<int>{1, 2, 3}));

    // Status, employee and supplier; a reset puts the four lists back on "All".
    testsupport::Choose(window->cmb_s_Status, "Partially Paid");
    testsupport::Choose(window->cmb_s_MadeBy, "Ann Lee");
    testsupport::Choose(window->cmb_s_Suppliers, "Shell");
    window->cmd_Search->click();
    // Within the range, only expense 3 has status 2, employee 2 and supplier 1.
    EXPECT_EQ(ListedIds(window->grd_Expenses), QList<int>{3});
    window->txt_s_SearchString->setText("taxi");
    // cmd_Add resets the four search lists to All and lists the whole range again, but leaves the
    // search text as typed.
    window->cmd_Add->click();
    EXPECT_EQ(ListedIds(window->grd_Expenses), (QList<int>{1, 2, 3}));
    EXPECT_EQ(window->cmb_s_Status->currentText(), "All");
    EXPECT_EQ(window->cmb_s_Suppliers->currentText(), "All");
    EXPECT_EQ(window->txt_s_SearchString->text(), "taxi");
}

TEST_F(ExpensesWindow, TheDateRangeBoundsTheListAndMustBeInOrder)
{
    open();
    // From equal to To: that one day.
    testsupport::Choose(window->cmb_s_MonthFrom, QLocale().monthName(2));
    testsupport::Choose(window->cmb_s_DayFrom, "15");
    testsupport::Choose(window->cmb_s_MonthTo, QLocale().monthName(2));
    testsupport::Choose(window->cmb_s_DayTo, "15");
    window->cmd_Search->click();
    EXPECT_EQ(ListedIds(window->grd_Expenses), QList<int>{2});

    // From after To: the box, the focus on the From day, the list unchanged and no report.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    testsupport::Choose(window->cmb_s_DayFrom, "16");
    // Both Search and Print must refuse the reversed range, so two OK answers are queued.
    messages.expectOk(2);
    window->cmd_Search->click();
    window->cmd_Print->click();
    EXPECT_EQ(messages.texts(), (QStringList{"From date should be earlier than the To date",
                                             "From date should be earlier than the To date"}));
    EXPECT_TRUE(window->cmb_s_DayFrom->hasFocus());
    EXPECT_EQ(ListedIds(window->grd_Expenses), QList<int>{2});
    EXPECT_EQ(core::frm_Report::Instance(), nullptr);

    // A month with fewer days refills the day list.
    testsupport::Choose(window->cmb_s_MonthTo, QLocale().monthName(4));
    // April has 30 days, so the To day list is rebuilt with 30 entries.
    EXPECT_EQ(window->cmb_s_DayTo->count(), 30);
}

TEST_F(ExpensesWindow, PrintHandsTheSelectionWithoutTheTextToTheReport)
{
    ASSERT_TRUE(installTemplates({"CRT_EXPENSES.rpt"}));
    // The company name holds an apostrophe, which must reach the printed page as it is.
    core::App().SetupCompanyName = "O'Neil Traders";
    open();
    chooseSearchCategory("EC1");
    testsupport::Choose(window->cmb_s_MadeBy, "Ann Lee");
    window->txt_s_SearchString->setText("taxi"); // takes no part in the print

    window->cmd_Print->click();
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    EXPECT_EQ(report->windowTitle(), "EXPENSES");
    // The formula carries the default range, the ids of Travel and every category under it, and
    // employee 2; the search text has no part in it.
    EXPECT_EQ(report->report()->selectionFormula(),
              "{expenses.exp_date}>=#01-Jan-2026# and {expenses.exp_date}<=#10-Mar-2026# and "
              "{expenses.exp_category} in [1,2,3] and {expenses.exp_madeby}=2");
    EXPECT_EQ(core::App().Report.ReportType, 31);
    const auto& rendered = report->CRT_VIEWER->report();
    const QStringList texts = rendered->pageTexts(0);
    // Expenses 1 and 3 pass the filter, so the print lists two rows totalling 3,000 + 40 =
    // 3,040.00.
    for (const char* text : {"O'Neil Traders", "EXPENSES", "From Jan 01, 2026 to Mar 10, 2026", "Fuel for van", "Taxi",
                             "Diesel", "1,500.00", "3,040.00", "Expenses listed: 2"})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_FALSE(texts.contains("Paper 50%"));
    EXPECT_FALSE(texts.contains("Old fuel"));
    const QString pdf = QDir(programFolder()).filePath("expenses.pdf");
    platform::report::WriteReportPdf(*rendered, pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // The reminders' print of the unpaid expenses uses the same template without a period.
    testsupport::CloseReportWindow();
    // Shown straight through ShowReport with a status formula and no dates, the print lists
    // expenses 1, 3 and 4, whose statuses are 3 or 2. That gives 3,000 + 40 + 10 = 3,050.00, with
    // no From line.
    core::App().Report.ReportType = 31;
    core::App().Report.ReportSelectionFormula = "{expenses.exp_status}=2 or {expenses.exp_status}=3";
    report = core::frm_Report::ShowReport();
    ASSERT_TRUE(report && report->report());
    const QStringList unpaid = report->CRT_VIEWER->report()->pageTexts(0);
    for (const char* text : {"Fuel for van", "Taxi", "Old fuel", "3,050.00", "Expenses listed: 3"})
        EXPECT_TRUE(unpaid.contains(text)) << text;
    EXPECT_FALSE(unpaid.contains("Paper 50%"));
    EXPECT_FALSE(unpaid.filter("From ").size());
    EXPECT_TRUE(messages.boxes().empty());
}

// Categories, suppliers and employees whose names share a long beginning: the
// printed list shows both of each pair, each keeping the end that tells it apart.
TEST_F(ExpensesWindow, ThePrintedListTellsApartNamesThatShareALongBeginning)
{
    ASSERT_TRUE(installTemplates({"CRT_EXPENSES.rpt"}));
    // Categories 3 and 4 end in North and South, and suppliers 1 and 2 in Dubai and Sharjah.
    // Expenses 1 and 2 move to suppliers 1 and 2 and to employees 2 and 3, so each pair of names
    // reaches the printed page.
    exec("update expense_category set exp_name = 'Office Supplies and Stationery for Branch ' || "
         "case exp_cat_id when 3 then 'North' else 'South' end where exp_cat_id in (3, 4)");
    exec("update suppliers set supplier_name = 'Gulf Petroleum Products Trading Establishment ' || "
         "case supplier_id when 1 then 'Dubai' else 'Sharjah' end");
    exec("insert into employees (emp_id, emp_title, emp_firstname, emp_lastname, emp_dept, emp_desig, emp_order) "
         "values (3, 0, 'Abdullah', 'Mohammed Al Mansouri Hassan', 1, 1, 2)");
    exec("update employees set emp_firstname = 'Abdullah', emp_lastname = 'Mohammed Al Mansouri Ibrahim' "
         "where emp_id = 2");
    exec("update expenses set exp_supplier = exp_id, exp_madeby = exp_id + 1 where exp_id in (1, 2)");
    open();

    window->cmd_Print->click();
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    const QStringList texts = report->CRT_VIEWER->report()->pageTexts(0);
    const struct {
        const char* first;
        const char* second;
    } pairs[] = {
        {"Office Supplies and Stationery for Branch North", "Office Supplies and Stationery for Branch South"},
        {"Gulf Petroleum Products Trading Establishment Dubai",
         "Gulf Petroleum Products Trading Establishment Sharjah"},
        {"Abdullah Mohammed Al Mansouri Ibrahim", "Abdullah Mohammed Al Mansouri Hassan"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.first);
        EXPECT_TRUE(testsupport::ShowsBothApart(texts, pair.first, pair.second));
    }
}

// Prices an older build stored to a fraction of a cent: the printed list adds
// the amounts it prints, to the total the screen shows; its quantity total is
// written as the screen writes it.
TEST_F(ExpensesWindow, ThePrintedListAddsUpToTheTotalTheScreenShows)
{
    ASSERT_TRUE(installTemplates({"CRT_EXPENSES.rpt"}));
    exec("delete from expenses");
    // 0.005 prints as 0.01 twice and 3 × 33.335 = 100.005 prints as 100.01, so the printed amounts
    // add to 100.03. The 120,819 samples at price 0 bring the units to 1 + 1 + 3 + 120,819 =
    // 120,824.
    exec("insert into expenses values "
         "(5, 4, 'Ink', 1, 0.005, 1, '2026-02-01', 2, 1, 1, '2026-02-01', '2026-02-01'), "
         "(6, 4, 'Paper', 1, 0.005, 1, '2026-02-02', 2, 1, 1, '2026-02-02', '2026-02-02'), "
         "(7, 4, 'Toner', 3, 33.335, 1, '2026-02-03', 2, 1, 1, '2026-02-03', '2026-02-03'), "
         "(8, 4, 'Samples', 120819, 0, 1, '2026-02-04', 2, 1, 1, '2026-02-04', '2026-02-04')");
    open();
    ASSERT_EQ(window->txt_TotalAmount->text(), "100.03"); // 0.01 + 0.01 + 100.01
    ASSERT_EQ(window->txt_TotalQuantity->text(), "120,824.00");

    window->cmd_Print->click();
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    const QStringList texts = report->CRT_VIEWER->report()->pageTexts(0);
    for (const char* text : {"0.01", "100.01", "100.03", "120,824.00", "Expenses listed: 4"})
        EXPECT_TRUE(texts.contains(text)) << text << "\n" << texts.join('|').toStdString();
}

// The quantity total shows the decimals its quantities have, at least two,
// with separators, on the screen and in the print alike.
TEST_F(ExpensesWindow, TheQuantityTotalShowsTheDecimalsOfItsQuantities)
{
    ASSERT_TRUE(installTemplates({"CRT_EXPENSES.rpt"}));
    struct Case {
        const char* name;
        std::vector<double> quantities;
        const char* total;
    };
    // 16.083 keeps the three decimals of 0.333, and whole units still show two. 0.1 + 0.2 + 0.7
    // reads 1.00 with no binary tail, and 1,234.567 + 1,000 gives 2,234.567 with separators.
    const Case cases[] = {
        {"thousandths", {1, 2.5, 0.333, 12.25}, "16.083"},
        {"whole units", {120819, 5}, "120,824.00"},
        {"tenths that add up to a whole", {0.1, 0.2, 0.7}, "1.00"},
        {"thousandths in thousands", {1234.567, 1000}, "2,234.567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from expenses");
        int id = 5;
        // Each quantity becomes its own row at price 2, with ids counting up from 5.
        for (const double quantity : c.quantities)
            exec("insert into expenses values (:id, 4, 'Ink', :quantity, 2, 1, '2026-02-01', 2, 1, 1, "
                 "'2026-02-01', '2026-02-01')",
                 {{":id", id++}, {":quantity", quantity}});
        // The window is opened after the case's rows are inserted, so its totals are read from
        // them.
        open();
        EXPECT_EQ(window->txt_TotalQuantity->text(), c.total);
        window->cmd_Print->click();
        core::frm_Report* report = core::frm_Report::Instance();
        ASSERT_TRUE(report && report->report());
        const QStringList texts = report->CRT_VIEWER->report()->pageTexts(0);
        EXPECT_TRUE(texts.contains(c.total)) << texts.join('|').toStdString();
        testsupport::CloseReportWindow();
    }
}

TEST_F(ExpensesWindow, QuickAddButtonsFollowTheRightsAndTheOpenWindow)
{
    core::AppState& app = core::App();
    app.Login.CurrentRightsId = 2;
    app.Login.CurrentRights = QString(30, QLatin1Char('1'));
    app.Login.CurrentRights[8] = QLatin1Char('0');  // the expense-category screen
    app.Login.CurrentRights[12] = QLatin1Char('0'); // the suppliers screen
    open();

    // Without the category right, the category button shows no box and opens no quick-add window,
    // and MasterScreenOpen stays false.
    window->cmd_AddCategory->click();
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_FALSE(app.MasterScreenOpen);
    messages.expectOk();
    window->cmd_AddDesignation->click();
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorised to add suppliers"});

    app.MasterScreenOpen = true; // another screen's quick-add window
    messages.expectOk(2);
    window->cmd_AddCategory->click();
    window->cmd_AddDesignation->click();
    // mid(1) skips the earlier rights box, leaving the two "already opened" notices.
    EXPECT_EQ(messages.texts().mid(1),
              (QStringList{"A master screen already opened", "A master screen already opened"}));

    // Once the quick-add window has closed the lists are read again.
    app.MasterScreenOpen = false;
    app.Login.CurrentRights[12] = QLatin1Char('1');
    testsupport::Choose(window->cmb_Suppliers, "Shell");
    exec("insert into suppliers values (3, 'Atlas', 1, '2026-03-10', '2026-03-10')");
    exec("insert into expense_category values (5, 'Rent', 0, 2)");
    // Timer1 is started and its handler called directly; the handler is expected to stop the timer
    // and reload the supplier list and the category tree.
    window->quickAdd->Timer1->start();
    window->quickAdd->Timer1_Timer();
    EXPECT_FALSE(window->quickAdd->Timer1->isActive());
    // Reloading puts the supplier choice back on Select and lists Atlas first after it, and the
    // new category shows although its last column holds 2.
    EXPECT_EQ(window->cmb_Suppliers->currentText(), "Select");
    EXPECT_EQ(window->cmb_Suppliers->itemText(1), "Atlas");
    EXPECT_TRUE(window->trv_DropDown->node("EC5")); // every category, whatever its status
}
