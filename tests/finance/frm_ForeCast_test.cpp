// The forecast window driven as a user drives it: choosing the year and the
// entries, typing a year's forecast into the sheet, saving it and printing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Report.h"
#include "finance/frm_ForeCast.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "support/Controls.h"
#include "support/CutText.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using finance::frm_ForeCast;
using platform::ui::ComboBox;
using testsupport::ClickGridCell;

namespace {

QStringList RowTexts(const platform::ui::FlexGrid* grid, int row, int firstCol, int lastCol)
{
    QStringList texts;
    for (int col = firstCol; col <= lastCol; ++col)
        texts << grid->textMatrix(row, col);
    return texts;
}

} // namespace

class ForecastWindow : public testsupport::ScreenFixture<frm_ForeCast> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::App().FinanceStartMonth = 1;
        exec("insert into service_category values (1, 'Parts', 0, 1), (2, 'Labour', 0, 1)");
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(1, 'Filter', 25, 1), (2, 'Hour', 40, 2)");
        exec("insert into expense_category values (1, 'Travel', 0, 1), (2, 'Fuel', 1, 1)");
        // This year's forecast of filters, and last year's invoice of an hour.
        exec("insert into forecast values (1, 1, 2026, 2, 10)");
        exec("insert into invoices (inv_id, inv_number, inv_date, inv_type) values (1, 'N1', '2025-02-10', 2)");
        exec("insert into inv_services (inv_id, inv_service_id, inv_qty, inv_price) values (1, 2, 3, 45)");
    }

    platform::ui::FlexGrid* grid() const { return window->grd_ForeCast; }
    QLineEdit* box() const { return window->txt_Navigate; }

    // Types into the open cell and presses Enter.
    void enter(const QString& text)
    {
        ASSERT_TRUE(box()->isVisible());
        box()->selectAll();
        QTest::keyClicks(box(), text);
        QTest::keyClick(box(), Qt::Key_Return);
    }
};

TEST_F(ForecastWindow, OpensOnThisYearsSalesSheetWithForecastAboveLastYear)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Forecast");
    EXPECT_EQ(window->cmb_Year->count(), 11);
    EXPECT_EQ(window->cmb_Year->itemText(0), "2021");
    EXPECT_EQ(window->cmb_Year->currentText(), "2026");
    EXPECT_EQ(window->cmb_Entries->currentText(), "Sales");
    EXPECT_EQ(window->cmb_s_MonthFrom->currentText(), "January");
    EXPECT_EQ(window->cmb_s_MonthTo->currentText(), "December");
    EXPECT_EQ(window->cmb_Print->currentText(), "Actual Period Vs Forecast");
    EXPECT_EQ(window->lbl_Message->text(), "Enter the Service/Product Units for Forecast");
    EXPECT_TRUE(window->cmd_Save->isEnabled());

    const auto* sheet = grid();
    EXPECT_EQ(sheet->cols(), 17);
    EXPECT_EQ(sheet->rows(), 6);
    EXPECT_EQ(RowTexts(sheet, 0, 0, 4), (QStringList{"Services/Products", "", "Year", "Jan", "Feb"}));
    EXPECT_EQ(RowTexts(sheet, 0, 14, 16), (QStringList{"Dec", "Tot.Unit", "Tot.Value"}));
    EXPECT_EQ(sheet->colWidth(1), 0);
    // Items in category order: Labour Hour, then Parts Filter.
    EXPECT_EQ(RowTexts(sheet, 1, 0, 4), (QStringList{"Labour Hour", "2", "Forecast", "", ""}));
    EXPECT_EQ(RowTexts(sheet, 2, 0, 4), (QStringList{"Labour Hour", "2", "Last Year", "", "3"}));
    EXPECT_EQ(RowTexts(sheet, 2, 15, 16), (QStringList{"3", "135"}));
    EXPECT_EQ(RowTexts(sheet, 3, 2, 4), (QStringList{"Forecast", "", "10"}));
    EXPECT_EQ(RowTexts(sheet, 3, 15, 16), (QStringList{"10", "250"}));
    // The totals row counts the forecast's money per month; last year stays out.
    EXPECT_EQ(RowTexts(sheet, 5, 0, 0), QStringList{"Total Values"});
    EXPECT_EQ(RowTexts(sheet, 5, 3, 4), (QStringList{"", "250"}));
    EXPECT_EQ(RowTexts(sheet, 5, 15, 16), (QStringList{"10", "250"}));
    EXPECT_EQ(sheet->cellForeColor(3, 4), QColor(0, 0, 255));
    EXPECT_EQ(sheet->cellForeColor(3, 2), QColor(0, 0, 255));
    EXPECT_EQ(sheet->cellBackColor(4, 4), QColor(230, 230, 230));
    EXPECT_EQ(sheet->cellBackColor(4, 2), QColor(230, 230, 230));
    EXPECT_NE(sheet->cellBackColor(3, 4), QColor(230, 230, 230));
    EXPECT_TRUE(sheet->cellFontBold(3, 15));
    EXPECT_TRUE(sheet->cellFontBold(5, 4));
    EXPECT_FALSE(sheet->cellFontBold(3, 4));
}

TEST_F(ForecastWindow, NamesThatShareALongBeginningKeepTheEndThatTellsThemApart)
{
    exec("update services set service_parentid=1, service_name='Air Conditioner Audit Commercial Premises Annual "
         "Plan '||case service_id when 1 then 'North' else 'South' end");
    open();
    const auto* sheet = grid();
    QStringList shown;
    for (int row = 1; row < sheet->rows(); ++row)
        if (sheet->textMatrix(row, 2) == "Forecast") {
            const QString whole = sheet->textMatrix(row, 0);
            ASSERT_NE(sheet->shownText(row, 0), whole) << "the test needs names too long for their column";
            shown << sheet->shownText(row, 0);
            EXPECT_TRUE(shown.last().endsWith(whole.right(4))) << shown.last().toStdString();
        }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_NE(shown[0], shown[1]);
}

TEST_F(ForecastWindow, APastYearShowsActualsAndCannotBeEditedOrSaved)
{
    core::App().FinanceStartMonth = 4;
    open();
    EXPECT_EQ(window->cmb_s_MonthFrom->currentText(), "April");
    EXPECT_EQ(window->cmb_s_MonthTo->currentText(), "March");
    EXPECT_EQ(RowTexts(grid(), 0, 3, 4), (QStringList{"Apr", "May"}));
    EXPECT_EQ(grid()->textMatrix(0, 14), "Mar");

    testsupport::Choose(window->cmb_Year, "2024");
    EXPECT_EQ(grid()->textMatrix(1, 2), "Actual");
    // February 2025 belongs to the financial year from April 2024.
    EXPECT_EQ(grid()->textMatrix(1, 13), "3");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(grid()->isEnabled());

    testsupport::Choose(window->cmb_Entries, "Expenses");
    EXPECT_EQ(grid()->cols(), 16);
    EXPECT_EQ(RowTexts(grid(), 0, 0, 0), QStringList{"Expense Category"});
    EXPECT_EQ(grid()->textMatrix(0, 15), "Tot.Value");
    EXPECT_EQ(grid()->textMatrix(1, 0), " Travel");
    EXPECT_EQ(grid()->textMatrix(3, 0), "Travel Fuel");
    EXPECT_EQ(window->lbl_Message->text(), "Enter Expenses Value for Forecast");
}

TEST_F(ForecastWindow, EnterWritesTheCellMovesOnAndKeepsTheTotals)
{
    open();
    ClickGridCell(grid(), 1, 3); // Labour Hour, January
    ASSERT_TRUE(box()->isVisible());
    QTest::keyClicks(box(), "2500");
    // The totals follow the typing before anything is committed, formatted
    // as every other total all the while.
    EXPECT_EQ(grid()->textMatrix(1, 15), "2,500");
    EXPECT_EQ(grid()->textMatrix(1, 16), "100,000");
    EXPECT_EQ(grid()->textMatrix(5, 3), "100,000");
    EXPECT_EQ(grid()->textMatrix(5, 15), "2,510");
    QTest::keyClick(box(), Qt::Key_Return);

    EXPECT_EQ(grid()->textMatrix(1, 3), "2,500");
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_EQ(grid()->col(), 4);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(grid()->textMatrix(1, 15), "2,500");
    EXPECT_EQ(grid()->textMatrix(1, 16), "100,000");
    EXPECT_EQ(grid()->textMatrix(5, 3), "100,000");
    EXPECT_EQ(grid()->textMatrix(5, 15), "2,510");
    EXPECT_EQ(grid()->textMatrix(5, 16), "100,250");

    // Eleven more Enters walk to December, then on to the next item's January.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(grid()->col(), 14);
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(grid()->row(), 3);
    EXPECT_EQ(grid()->col(), 3);
    // The last month of the last item keeps the box where it is.
    ClickGridCell(grid(), 3, 14);
    enter("7");
    EXPECT_EQ(grid()->row(), 3);
    EXPECT_EQ(grid()->col(), 14);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(grid()->textMatrix(3, 14), "7");

    // Leaving the cell commits it and formats the row's total.
    QTest::keyClicks(box(), "1234");
    ClickGridCell(grid(), 4, 5);
    EXPECT_EQ(grid()->textMatrix(3, 14), "1,234");
    EXPECT_EQ(grid()->textMatrix(3, 15), "1,244");
    EXPECT_FALSE(box()->isVisible());
}

// A typed month stays typed however the focus leaves its box, and is saved;
// only Esc drops it, and the cell and the totals then read as before.
TEST_F(ForecastWindow, ATypedMonthIsKeptHoweverTheBoxIsLeft)
{
    open();
    QApplication::setActiveWindow(window.get());
    struct Case {
        const char* leaving;
        std::function<void()> leave;
        int row, col; // where the box stands afterwards, or -1 when it is closed
    };
    const auto clickBesideTheCells = [this] {
        const QWidget* view = grid()->viewport();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(view->width() / 2, view->height() - 4));
    };
    const Case cases[] = {
        {"Tab", [this] { QTest::keyClick(box(), Qt::Key_Tab); }, 1, 4},
        {"Enter", [this] { QTest::keyClick(box(), Qt::Key_Return); }, 1, 5},
        {"a click beside the cells", clickBesideTheCells, -1, -1},
        {"a click on a list",
         [this] {
             QTest::mouseClick(window->cmb_Print, Qt::LeftButton);
             window->cmb_Print->hidePopup();
         },
         -1, -1},
    };
    int col = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaving);
        ClickGridCell(grid(), 1, col); // Labour Hour
        ASSERT_TRUE(box()->hasFocus());
        QTest::keyClicks(box(), "1200");
        c.leave();
        EXPECT_EQ(grid()->textMatrix(1, col), "1,200");
        EXPECT_EQ(box()->isVisible(), c.row >= 0);
        if (c.row >= 0) {
            EXPECT_EQ(grid()->row(), c.row);
            EXPECT_EQ(grid()->col(), c.col);
            EXPECT_TRUE(box()->hasFocus());
        }
        EXPECT_EQ(grid()->textMatrix(1, 15), QString::number(1200 * (col - 2)).insert(1, QLatin1Char(',')));
        if (box()->isVisible())
            QTest::keyClick(box(), Qt::Key_Escape); // the cell opened next keeps its empty text
        ++col;
    }
    ASSERT_FALSE(box()->isVisible());

    // Esc drops what is typed: the cell, the row's and the sheet's totals
    // read as before, and the sheet keeps the keyboard.
    ClickGridCell(grid(), 3, 4); // Parts Filter, February: 10
    QTest::keyClicks(box(), "55");
    EXPECT_EQ(grid()->textMatrix(3, 15), "55");
    QTest::keyClick(box(), Qt::Key_Escape);
    EXPECT_FALSE(box()->isVisible());
    EXPECT_TRUE(grid()->hasFocus());
    EXPECT_EQ(grid()->textMatrix(3, 4), "10");
    EXPECT_EQ(grid()->textMatrix(3, 15), "10");
    EXPECT_EQ(grid()->textMatrix(5, 4), "48,250");
    EXPECT_EQ(grid()->textMatrix(5, 15), "4,810");

    // Shift+Tab goes back a month, from January to the item above's December.
    ClickGridCell(grid(), 3, 3);
    QTest::keyClick(box(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_EQ(grid()->col(), 14);
    QTest::keyClick(box(), Qt::Key_Backtab);
    EXPECT_EQ(grid()->col(), 13);
    QTest::keyClick(box(), Qt::Key_Escape);

    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.texts(), QStringList{"Stored Successfully"});
    for (int month = 1; month <= 4; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(scalar("select forecast_quantity from forecast where service_id=2 and forecast_year=2026 "
                         "and forecast_month=:m",
                         {{":m", month}})
                      .toDouble(),
                  1200);
    }
    EXPECT_EQ(scalar("select forecast_quantity from forecast where service_id=1 and forecast_month=2").toDouble(), 10);
}

// The sheet's columns keep their widths whatever is typed into them, every
// column stands inside the view, and the largest figures show whole in every
// month and total: 999,999,999 typed, and the money of one unit of a service of
// 999,999,999.99, which shows as 1,000,000,000.
TEST_F(ForecastWindow, TheSheetsColumnsKeepTheirWidthsAndShowTheLargestFiguresWhole)
{
    exec("delete from forecast");
    exec("update services set service_price=999999999.99 where service_id=1"); // Parts Filter
    open();
    const struct {
        const char* entries;
        const char* typed;
        const char* month;     // the month's cell of the last item's upper row
        const char* total;     // that row's total and the month's total
        const char* lastTotal; // the last total column of the row and of the totals row
    } cases[] = {{"Sales", "1", "1", "1,000,000,000", "1,000,000,000"},
                 {"Expenses", "999999999", "999,999,999", "999,999,999", "999,999,999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        testsupport::Choose(window->cmb_Entries, c.entries);
        std::vector<int> widths;
        for (int col = 0; col < grid()->cols(); ++col)
            widths.push_back(grid()->colWidth(col));
        const int row = grid()->rows() - 3;
        const int totals = grid()->rows() - 1;
        const int last = grid()->cols() - 1;
        ClickGridCell(grid(), row, 3);
        enter(c.typed);
        QTest::keyClick(box(), Qt::Key_Escape);
        EXPECT_EQ(grid()->textMatrix(row, 3), c.month);
        EXPECT_EQ(grid()->textMatrix(totals, 3), c.total);
        EXPECT_EQ(grid()->textMatrix(row, last), c.lastTotal);
        EXPECT_EQ(grid()->textMatrix(totals, last), c.lastTotal);
        const int viewRight = grid()->viewport()->x() + grid()->viewport()->width();
        for (int col = 0; col < grid()->cols(); ++col) {
            SCOPED_TRACE(col);
            EXPECT_EQ(grid()->colWidth(col), widths[size_t(col)]);
            EXPECT_LE(platform::ui::TwipsToPixels(grid()->colPos(col) + grid()->colWidth(col)), viewRight);
            if (col >= 3) {
                for (const int at : {row, totals})
                    EXPECT_EQ(grid()->shownText(at, col), grid()->textMatrix(at, col));
            }
        }
    }
}

// In the main window of a 1366 x 768 screen the window fits its working area:
// the sheet scrolls sideways under its names and labels, which stay in view,
// and every figure column, scrolled into view, stands whole with its figures.
TEST_F(ForecastWindow, InASmallMainWindowTheSheetScrollsSidewaysUnderItsNames)
{
    exec("update services set service_price=999999999.99 where service_id=1");
    testsupport::ScreenArea area(QSize(1366, 627)); // a maximised main window's working area there
    core::RegisterScreenWindow(27, [] { return new frm_ForeCast; });
    ASSERT_TRUE(testsupport::ShowExposed(area.get()));
    auto* screen = qobject_cast<frm_ForeCast*>(core::ShowScreenWindow(27));
    ASSERT_TRUE(screen);
    const QWidget* frame = screen->parentWidget();
    EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry()))
        << frame->width() << " x " << frame->height() << " in " << area->viewport()->width() << " x "
        << area->viewport()->height();
    for (const char* entries : {"Sales", "Expenses"}) {
        SCOPED_TRACE(entries);
        testsupport::Choose(screen->cmb_Entries, entries);
        platform::ui::FlexGrid* sheet = screen->grd_ForeCast;
        const int totals = sheet->rows() - 1;
        const int last = sheet->cols() - 1;
        const QRect name = sheet->cellRect(1, 0);
        const QRect label = sheet->cellRect(1, 2);
        ASSERT_FALSE(name.isEmpty());
        EXPECT_TRUE(sheet->cellRect(1, last).isEmpty()) << "the whole sheet stands in view: nothing to scroll";
        const QRect view(sheet->viewport()->mapTo(sheet, QPoint(0, 0)), sheet->viewport()->size());
        for (int col = 3; col <= last; ++col) {
            SCOPED_TRACE(col);
            sheet->showCell(1, col);
            const QRect cell = sheet->cellRect(1, col);
            EXPECT_TRUE(view.contains(cell)) << "the column is cut";
            EXPECT_GE(cell.left(), label.right()) << "the column runs under the labels";
            EXPECT_EQ(sheet->colWidth(col), sheet->colWidth(3));
            EXPECT_EQ(sheet->cellRect(1, 0), name);
            EXPECT_EQ(sheet->cellRect(1, 2), label);
            EXPECT_EQ(sheet->shownText(totals, col), sheet->textMatrix(totals, col));
        }
    }
    core::CloseScreenWindow(27);
    core::UnregisterScreenWindow(27);
}

// Figures read from the invoices and expenses may pass the largest figure a
// user types; the sheet shows them whole all the same, its figure columns
// widened beyond the view: two expense months of 999,999,999, and a sales
// month of 999,999,999 units at 25.
TEST_F(ForecastWindow, LargerFiguresReadFromTheCompanyShowWholeInTheirCells)
{
    exec("insert into expenses values (1, 1, 'a', 999999999, 1, 1, '2025-01-10', 2, 3, 1, '2025-01-10', "
         "'2025-01-10'), (2, 1, 'b', 999999999, 1, 1, '2025-02-10', 2, 3, 1, '2025-02-10', '2025-02-10')");
    exec("insert into invoices (inv_id, inv_number, inv_date, inv_type) values (2, 'N2', '2025-03-10', 2)");
    exec("insert into inv_services (inv_id, inv_service_id, inv_qty, inv_price) values (2, 1, 999999999, 25)");
    open();
    testsupport::Choose(window->cmb_Year, "2025"); // a past year: the upper rows hold the actual figures
    const struct {
        const char* entries;
        int row, col;
        const char* shown;
    } cases[] = {
        {"Expenses", 1, 15, "1,999,999,998"}, // Travel's year
        {"Expenses", 5, 15, "1,999,999,998"}, // the sheet's year
        {"Sales", 3, 5, "999,999,999"},       // Parts Filter's March, in units
        {"Sales", 3, 16, "24,999,999,975"},   // its money
        {"Sales", 5, 5, "24,999,999,975"},    // March's money
        {"Sales", 5, 16, "25,000,000,110"},   // the sheet's money, last February's hours too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " " << c.row << "," << c.col);
        if (window->cmb_Entries->currentText() != c.entries)
            testsupport::Choose(window->cmb_Entries, c.entries);
        EXPECT_EQ(grid()->textMatrix(c.row, c.col), c.shown);
        EXPECT_EQ(grid()->shownText(c.row, c.col), c.shown);
    }
}

// A month that would take itself, its row's total or value, its month's total
// or the sheet's totals beyond the largest figure is refused, typed or
// pasted, in words naming the limit: the box takes back what was typed and
// the totals stay. A month that brings a figure stored larger down is taken.
TEST_F(ForecastWindow, AMonthTakingAFigureOrATotalBeyondTheLargestIsRefused)
{
    exec("delete from forecast");
    exec("update services set service_price=999999999.99 where service_id=2"); // Labour Hour
    exec("insert into expense_forecast values (1, 1, 2026, 1, 999999000)");    // Travel's January
    open();
    const QString refused = "Forecast months and their totals may not exceed 999,999,999.99";
    const struct {
        const char* name;
        const char* entries;
        int row, col;
        const char* text;
        bool pasted;
        const char* kept; // the box's text afterwards
        bool taken;       // committed with Enter
    } cases[] = {
        {"a month pasted", "Expenses", 3, 12, "9999999999", true, "", false},
        {"a row's total typed", "Expenses", 1, 4, "1000", false, "100", false},
        {"a month's total typed", "Expenses", 3, 3, "1000", false, "100", false},
        {"the sheet's total pasted", "Expenses", 3, 4, "1000", true, "", false},
        {"within every total", "Expenses", 3, 4, "999", false, "999", true},
        {"a unit's money typed", "Sales", 1, 3, "2", false, "", false},
        {"one unit's money", "Sales", 1, 3, "1", false, "1", true},
        {"a month's money pasted", "Sales", 3, 3, "1", true, "", false},
        {"the sheet's money typed", "Sales", 3, 4, "1", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (window->cmb_Entries->currentText() != c.entries)
            testsupport::Choose(window->cmb_Entries, c.entries);
        const QStringList totalsBefore = RowTexts(grid(), grid()->rows() - 1, 3, grid()->cols() - 1);
        ClickGridCell(grid(), c.row, c.col);
        ASSERT_TRUE(box()->isVisible());
        box()->selectAll();
        messages.clear();
        if (!c.taken)
            messages.expectOk();
        if (c.pasted)
            box()->insert(c.text);
        else
            QTest::keyClicks(box(), c.text);
        EXPECT_EQ(messages.texts(), c.taken ? QStringList() : QStringList{refused});
        EXPECT_EQ(box()->text(), c.kept);
        QTest::keyClick(box(), c.taken ? Qt::Key_Return : Qt::Key_Escape);
        if (c.taken)
            QTest::keyClick(box(), Qt::Key_Escape);
        else
            EXPECT_EQ(RowTexts(grid(), grid()->rows() - 1, 3, grid()->cols() - 1), totalsBefore);
    }
    EXPECT_EQ(grid()->textMatrix(1, 3), "1");
    EXPECT_EQ(grid()->textMatrix(5, 3), "1,000,000,000");
    EXPECT_EQ(grid()->textMatrix(1, 16), "1,000,000,000");

    // A year stored larger by an older build takes a month that brings it down, never one that raises it.
    exec("update expense_forecast set forecast_value=1999999998 where exp_cat_id=1");
    testsupport::Choose(window->cmb_Entries, "Expenses");
    ClickGridCell(grid(), 1, 3);
    box()->selectAll();
    QTest::keyClicks(box(), "5");
    EXPECT_EQ(box()->text(), "5");
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(grid()->textMatrix(1, 15), "5");
    messages.clear();
    messages.expectOk();
    box()->selectAll();
    box()->insert("999999995");
    EXPECT_EQ(messages.texts(), QStringList{refused});
    EXPECT_EQ(box()->text(), "");
}

TEST_F(ForecastWindow, OnlyTheMonthsOfTheUpperRowsOpen)
{
    open();
    struct Case {
        const char* name;
        int row, col;
        bool opens;
    };
    const Case cases[] = {
        {"an upper month", 1, 7, true},     {"the last item's upper row", 3, 14, true},
        {"a last-year month", 2, 7, false}, {"a total column", 3, 15, false},
        {"the totals row", 5, 7, false},    {"the value column", 1, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickGridCell(grid(), c.row, c.col);
        EXPECT_EQ(box()->isVisible(), c.opens);
        if (box()->isVisible())
            QTest::keyClick(box(), Qt::Key_Return);
        ClickGridCell(grid(), 2, 3); // a lower row closes nothing open
    }
    // Moving onto a month with the keyboard opens it too.
    ClickGridCell(grid(), 2, 5);
    QTest::keyClick(grid(), Qt::Key_Up);
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_TRUE(box()->isVisible());
}

TEST_F(ForecastWindow, CommittedTextsFollowTheSheetsRules)
{
    open();
    struct Case {
        const char* typed;
        const char* shown;
        double saved;
    };
    // Letters, "-" and "," never reach the box; what is left is rounded.
    const Case cases[] = {{"12.6", "13", 13}, {"1a-,5", "15", 15}, {"0", "", 0}, {"", "", 0}, {".", "", 0}};
    int col = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClickGridCell(grid(), 1, col);
        enter(QString::fromUtf8(c.typed));
        EXPECT_EQ(grid()->textMatrix(1, col), c.shown);
        ++col;
    }
    // A cell emptied with backspace counts 0.
    ClickGridCell(grid(), 3, 4);
    EXPECT_EQ(box()->text(), "10");
    QTest::keyClick(box(), Qt::Key_End);
    QTest::keyClick(box(), Qt::Key_Backspace);
    QTest::keyClick(box(), Qt::Key_Backspace);
    EXPECT_EQ(grid()->textMatrix(3, 15), ""); // a total of 0 shows empty, as on the built sheet
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(grid()->textMatrix(3, 4), "");

    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.texts(), QStringList{"Stored Successfully"});
    col = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(scalar("select forecast_quantity from forecast where service_id=2 and forecast_year=2026 "
                         "and forecast_month=:m",
                         {{":m", col}})
                      .toDouble(),
                  c.saved);
        ++col;
    }
    EXPECT_EQ(scalar("select forecast_quantity from forecast where service_id=1 and forecast_month=2").toDouble(), 0);
}

TEST_F(ForecastWindow, SavingNextYearStoresEveryMonthAndReturnsToThisYear)
{
    core::App().FinanceStartMonth = 4;
    open();
    testsupport::Choose(window->cmb_Year, "2027");
    EXPECT_EQ(grid()->textMatrix(1, 2), "Forecast");
    ClickGridCell(grid(), 1, 3); // April 2027
    enter("5");
    // The last column is March 2028, saved while its cell is still open.
    ClickGridCell(grid(), 1, 14);
    QTest::keyClicks(box(), "8");

    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.texts(), QStringList{"Stored Successfully"});
    EXPECT_EQ(count("forecast"), 1 + 2 * 12);
    EXPECT_EQ(scalar("select min(forecast_id) from forecast where forecast_year>=2027").toInt(), 2);
    EXPECT_EQ(scalar("select max(forecast_id) from forecast").toInt(), 25);
    EXPECT_EQ(scalar("select forecast_quantity from forecast where service_id=2 and forecast_year=2027 "
                     "and forecast_month=4")
                  .toDouble(),
              5);
    EXPECT_EQ(scalar("select forecast_quantity from forecast where service_id=2 and forecast_year=2028 "
                     "and forecast_month=3")
                  .toDouble(),
              8);
    EXPECT_EQ(scalar("select count(*) from forecast where forecast_year=2028 and forecast_month>3").toInt(), 0);
    EXPECT_EQ(window->cmb_Year->currentText(), "2026");
    EXPECT_EQ(grid()->textMatrix(1, 3), "");

    // Saving the year again only updates its rows.
    testsupport::Choose(window->cmb_Year, "2027");
    EXPECT_EQ(grid()->textMatrix(1, 3), "5");
    ClickGridCell(grid(), 1, 3);
    enter("6");
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(count("forecast"), 1 + 2 * 12);
    EXPECT_EQ(scalar("select forecast_quantity from forecast where forecast_id=2").toDouble(), 6);
}

TEST_F(ForecastWindow, AFailedSaveLeavesNothingAndKeepsWhatWasTyped)
{
    exec("create trigger refuse_june before insert on forecast when new.forecast_month=6 "
         "begin select raise(abort, 'disk full'); end");
    open();
    ClickGridCell(grid(), 1, 3);
    enter("9");
    messages.expectOk();
    window->cmd_Save->click();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("disk full"));
    EXPECT_EQ(count("forecast"), 1);
    EXPECT_EQ(grid()->textMatrix(1, 3), "9");
    EXPECT_EQ(window->sheet().items[0].upper[0], 9);
}

// A sheet built before another user deleted one of its services or
// categories (held uncommitted until the save asks for the lock) saves
// nothing and says which record is gone; the sheet keeps what was typed.
TEST_F(ForecastWindow, ASaveNamingADeletedItemWritesNothingAndSaysWhichIsGone)
{
    struct Case {
        const char* entries;
        const char* otherUser;
        core::NamedRecord gone;
    };
    const Case cases[] = {
        {"Sales", "delete from services where service_id=1", core::NamedRecord::Service},
        {"Expenses", "delete from expense_category where exp_cat_id=2", core::NamedRecord::ExpenseCategory},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        testsupport::Choose(window->cmb_Entries, c.entries);
        ClickGridCell(grid(), 1, 3);
        enter("7");
        const int forecasts = count("forecast") + count("expense_forecast");

        testsupport::OtherUser other(databasePath(), QString::fromUtf8(c.otherUser));
        ASSERT_TRUE(other.holding());
        messages.expectOk();
        window->cmd_Save->click();
        EXPECT_TRUE(other.toldToCommit());
        ASSERT_TRUE(other.finish());
        EXPECT_EQ(messages.last().text, core::RecordGoneMessage(c.gone));
        EXPECT_EQ(count("forecast") + count("expense_forecast"), forecasts);
        EXPECT_EQ(grid()->textMatrix(1, 3), "7");
    }
}

TEST_F(ForecastWindow, AnotherYearDropsTheOpenEdit)
{
    open();
    ClickGridCell(grid(), 1, 3);
    QTest::keyClicks(box(), "44");
    testsupport::Choose(window->cmb_Year, "2027");
    EXPECT_FALSE(box()->isVisible());
    testsupport::Choose(window->cmb_Year, "2026");
    EXPECT_EQ(grid()->textMatrix(1, 3), "");
    EXPECT_EQ(grid()->textMatrix(5, 15), "10");
}

TEST_F(ForecastWindow, AFailedBuildLeavesNothingToSaveOrPrint)
{
    open();
    testsupport::Choose(window->cmb_Year, "2024"); // a past year's actual figures
    ASSERT_EQ(grid()->textMatrix(2, 2), "Last Year");
    // The forecast of the years from this one on can no longer be read.
    exec("alter table forecast rename to forecast_gone");
    messages.expectOk();
    testsupport::Choose(window->cmb_Year, "2027");
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_FALSE(grid()->isVisible());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Print->isEnabled());
    EXPECT_TRUE(window->sheet().items.empty());
    window->cmd_Save->click();
    window->cmd_Print->click();
    EXPECT_EQ(messages.pending(), 0);
    EXPECT_EQ(count("forecast_gone"), 1);
    EXPECT_EQ(core::frm_Report::Instance(), nullptr);

    // A later build that completes offers both again.
    exec("alter table forecast_gone rename to forecast");
    testsupport::Choose(window->cmb_Year, "2026");
    EXPECT_TRUE(grid()->isVisible());
    EXPECT_TRUE(window->cmd_Save->isEnabled());
    EXPECT_TRUE(window->cmd_Print->isEnabled());
}

TEST_F(ForecastWindow, TotalsAddTheCellsAsShownAndEveryFigureFitsItsColumn)
{
    exec("update forecast set forecast_quantity=2468.4"); // Parts Filter, February: shows 2,468
    exec("insert into expense_forecast values (1, 1, 2026, 6, 2.4), (2, 2, 2026, 6, 2.4)");
    open();
    EXPECT_EQ(grid()->textMatrix(3, 4), "2,468");
    EXPECT_EQ(grid()->textMatrix(3, 15), "2,468");
    // Ten more in March: the totals add the whole numbers the cells show.
    ClickGridCell(grid(), 3, 5);
    QTest::keyClicks(box(), "10");
    EXPECT_EQ(grid()->textMatrix(3, 15), "2,478");
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(grid()->textMatrix(3, 15), "2,478");
    EXPECT_EQ(grid()->textMatrix(5, 15), "2,478");
    // A month's money in the millions, and an item's value, shown as totals are and never cut.
    ClickGridCell(grid(), 1, 3);
    QTest::keyClicks(box(), "53381");
    ClickGridCell(grid(), 2, 3); // leaving the cell commits it
    EXPECT_EQ(grid()->textMatrix(5, 3), "2,135,240");
    EXPECT_EQ(grid()->textMatrix(1, 16), "2,135,240");
    EXPECT_EQ(grid()->textMatrix(3, 16), "61,960");
    QFont bold = grid()->font();
    bold.setBold(true);
    for (const int col : {3, 15, 16}) {
        SCOPED_TRACE(col);
        EXPECT_LE(QFontMetrics(bold).horizontalAdvance(grid()->textMatrix(5, col)) + 4,
                  platform::ui::TwipsToPixels(grid()->colWidth(col)));
    }

    // The expense sheet's month total adds the two cells of 2 each.
    testsupport::Choose(window->cmb_Entries, "Expenses");
    EXPECT_EQ(grid()->textMatrix(1, 8), "2");
    EXPECT_EQ(grid()->textMatrix(3, 8), "2");
    EXPECT_EQ(grid()->textMatrix(grid()->rows() - 1, 8), "4");
}

class ForecastPrints : public ForecastWindow {
protected:
    void SetUp() override
    {
        ForecastWindow::SetUp();
        core::App().SetupCompanyName = "Smith's Garage";
        ASSERT_TRUE(installTemplates({"CRT_FORECAST.rpt", "CRT_EXPENSE_FORECAST.rpt", "CRT_FORECAST_SCREEN.rpt"}));
    }

    // The first page of the report shown, after writing the report as a PDF.
    QStringList shownTexts(const QString& pdfName)
    {
        core::frm_Report* report = core::frm_Report::Instance();
        if (!report || !report->report() || !report->CRT_VIEWER->report())
            return {};
        const auto& rendered = report->CRT_VIEWER->report();
        const QString pdf = QDir(programFolder()).filePath(pdfName);
        platform::report::WriteReportPdf(*rendered, pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        return rendered->pageTexts(0);
    }

    static void ExpectTexts(const QStringList& texts, std::initializer_list<const char*> expected)
    {
        for (const char* text : expected)
            EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << "\n" << texts.join('|').toStdString();
    }
};

TEST_F(ForecastPrints, ComparisonsFillTheWorkTableAndShowTheirReport)
{
    core::App().FinanceStartMonth = 4;
    exec("insert into forecast values (2, 1, 2025, 4, 4)"); // April 2025, in the period
    exec("update invoices set inv_date='2025-11-10' where inv_id=1");
    exec("insert into invoices (inv_id, inv_number, inv_date, inv_type) values (2, 'N2', '2024-06-01', 2)");
    exec("insert into inv_services (inv_id, inv_service_id, inv_qty, inv_price) values (2, 1, 7, 20)");
    open();
    window->cmd_Print->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(core::App().Report.ReportType, 32);
    ASSERT_TRUE(core::frm_Report::Instance());
    EXPECT_EQ(core::frm_Report::Instance()->windowTitle(), "SALES FORECAST");
    // Every service has its row; April 2025 to March 2026 takes both years' forecast.
    EXPECT_EQ(count("forecast_report"), 2);
    EXPECT_EQ(scalar("select forecast_qty from forecast_report where service_id=1").toDouble(), 14);
    EXPECT_EQ(scalar("select inv_price from forecast_report where service_id=2").toDouble(), 135);
    ExpectTexts(shownTexts("sales-forecast.pdf"),
                {"Smith's Garage", "SALES FORECAST", "Actual Sales Vs Forecast", "From April 2025 to March 2026",
                 "Current Period Sales", "Current Period Forecast", "Labour Hour", "Parts Filter", "135.00", "350.00",
                 "14", "3", "Items listed: 2"});

    testsupport::Choose(window->cmb_Print, "Actual Period Vs Actual Last Year");
    window->cmd_Print->click();
    EXPECT_EQ(scalar("select forecast_qty from forecast_report where service_id=1").toDouble(), 7);
    ExpectTexts(shownTexts("sales-last-year.pdf"),
                {"Actual Sales Vs Actual Sales Last Year", "Current Year Sales", "Last Year Sales", "140.00"});

    exec("insert into expense_forecast values (1, 2, 2025, 5, 300)");
    exec("insert into expenses (exp_id, exp_category, exp_quantity, exp_price, exp_date, exp_status) "
         "values (1, 2, 2, 100, '2025-05-03', 3)");
    testsupport::Choose(window->cmb_Entries, "Expenses");
    testsupport::Choose(window->cmb_Print, "Actual Period Vs Forecast");
    testsupport::Choose(window->cmb_s_MonthFrom, "May");
    testsupport::Choose(window->cmb_s_MonthTo, "May");
    window->cmd_Print->click();
    EXPECT_EQ(core::App().Report.ReportType, 33);
    EXPECT_EQ(core::frm_Report::Instance()->windowTitle(), "EXPENSE FORECAST");
    EXPECT_EQ(scalar("select forecast_qty from forecast_report where service_id=2").toDouble(), 0);
    // May of 2026 alone: last year's May is not in it.
    EXPECT_TRUE(scalar("select inv_price from forecast_report where service_id=2").isNull());
    ExpectTexts(shownTexts("expense-forecast.pdf"),
                {"EXPENSE FORECAST", "Actual Expenses Vs Forecast", "From May 2026 to May 2026", "Travel Fuel",
                 "Current Period Expenses"});

    // Without items there is nothing to print.
    testsupport::CloseReportWindow();
    exec("delete from expense_category");
    messages.expectOk();
    window->cmd_Print->click();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().text, "Record not found");
    EXPECT_EQ(messages.last().title, "Hesper");
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::None);
    EXPECT_EQ(core::frm_Report::Instance(), nullptr);
}

// Without the units columns the comparisons give their room to the names:
// names as long as the large sample company's print whole, so that four
// "Marketing ..." categories can be told apart.
TEST_F(ForecastPrints, ComparisonsWithoutUnitsPrintEveryNameWhole)
{
    exec("insert into expense_category values (10, 'Marketing', 0, 1), (11, 'Marketing Electricity', 10, 1), "
         "(12, 'Marketing Stationery', 10, 1), (13, 'Marketing Telephone', 10, 1), (14, 'Marketing Insurance', 10, 1), "
         "(15, 'Utilities', 0, 1), (16, 'Utilities Electricity', 15, 1)");
    exec("insert into service_category values (3, 'Air Conditioner Installation', 0, 1)");
    exec("insert into services (service_id, service_name, service_price, service_parentid) values "
         "(3, 'Evergreen Air Conditioner Model 1500', 25, 3)");
    open();
    struct Case {
        const char* entries;
        const char* print;
        finance::ForecastEntries items;
    };
    const Case cases[] = {
        {"Expenses", "Actual Period Vs Forecast", finance::ForecastEntries::Expenses},
        {"Expenses", "Actual Period Vs Actual Last Year", finance::ForecastEntries::Expenses},
        {"Sales", "Actual Period Vs Actual Last Year", finance::ForecastEntries::Sales},
    };
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entries) + ", " + c.print);
        testsupport::Choose(window->cmb_Entries, c.entries);
        testsupport::Choose(window->cmb_Print, c.print);
        window->cmd_Print->click();
        const QStringList texts = shownTexts(QStringLiteral("comparison-%1.pdf").arg(++printed));
        for (const finance::ForecastItem& item : finance::LoadForecastItems(c.items))
            EXPECT_TRUE(texts.contains(item.name.trimmed()) || texts.contains(item.name))
                << item.name.toStdString() << "\n"
                << texts.join('|').toStdString();
        testsupport::CloseReportWindow();
    }
}

// With the units columns the names have less room: names that share a long
// beginning print cut in their middle, each keeping the end that tells it apart.
TEST_F(ForecastPrints, ComparisonsWithUnitsCutNamesThatShareABeginningInTheirMiddle)
{
    exec("insert into service_category values (3, 'Air Conditioning', 0, 1)");
    exec("insert into services (service_id, service_name, service_price, service_parentid) values "
         "(3, 'Air Conditioning-Split Unit Installation Model 100', 25, 3),"
         "(4, 'Air Conditioning-Split Unit Installation Model 200', 25, 3)");
    open();
    testsupport::Choose(window->cmb_Entries, "Sales");
    testsupport::Choose(window->cmb_Print, "Actual Period Vs Forecast");
    window->cmd_Print->click();
    const QStringList texts = shownTexts("names-cut.pdf");
    ExpectTexts(texts, {"Units"});
    QStringList shownNames;
    for (const char* end : {"Model 100", "Model 200"}) {
        SCOPED_TRACE(end);
        const QString whole = QStringLiteral("Air Conditioning Air Conditioning-Split Unit Installation ") + end;
        const auto shown = std::find_if(texts.begin(), texts.end(), [&](const QString& text) {
            return text == whole || testsupport::IsCutInTheMiddle(text, whole, 3);
        });
        ASSERT_NE(shown, texts.end()) << texts.join('|').toStdString();
        EXPECT_NE(*shown, whole) << "the case needs names too long for their column";
        shownNames << *shown;
    }
    EXPECT_NE(shownNames[0], shownNames[1]);
}

// Figures an older build stored to a fraction of a cent (a price of 333.335):
// 53 x 333.335 is 17,666.755 and prints 17,666.76; the Difference is the
// printed actual less the printed forecast, on its row and in the total row alike.
TEST_F(ForecastPrints, ADifferenceIsWorkedFromTheFiguresAsTheyPrint)
{
    exec("update services set service_price=333.335 where service_id=1");
    exec("delete from forecast");
    exec("insert into forecast values (2, 1, 2026, 1, 53)");
    exec("insert into expenses (exp_id, exp_category, exp_quantity, exp_price, exp_date, exp_status) "
         "values (1, 2, 53, 333.335, '2026-01-05', 3)");
    open();
    struct Case {
        const char* entries;
        const char* difference;
        int times; // on the row and in the total, and so the actual figure where it is the same text
    };
    const Case cases[] = {{"Sales", "-17,666.76", 2}, {"Expenses", "17,666.76", 4}};
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        testsupport::Choose(window->cmb_Entries, c.entries);
        testsupport::Choose(window->cmb_Print, "Actual Period Vs Forecast");
        testsupport::Choose(window->cmb_s_MonthFrom, "January");
        testsupport::Choose(window->cmb_s_MonthTo, "January");
        window->cmd_Print->click();
        const QStringList texts = shownTexts(QStringLiteral("difference-%1.pdf").arg(++printed));
        EXPECT_EQ(texts.count(QString::fromUtf8(c.difference)), c.times) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.filter("17,666.75").isEmpty()) << texts.join('|').toStdString();
        testsupport::CloseReportWindow();
    }
}

// A percent exactly at a half of its last printed decimal rounds away from
// zero: 152,824.11 against 78,876.96 is 193.75 %, 144.67 against 100.64 is
// 143.75 % (worked in binary, both a hair below).
TEST_F(ForecastPrints, APercentAtAHalfRoundsAwayFromZero)
{
    exec("delete from forecast");
    exec("delete from invoices");
    exec("delete from inv_services");
    exec("insert into invoices (inv_id, inv_number, inv_date, inv_type) values "
         "(1, 'N1', '2026-02-10', 2), (2, 'N2', '2025-02-10', 2)");
    exec("insert into inv_services (inv_id, inv_service_id, inv_qty, inv_price) values "
         "(1, 1, 1, 152824.11), (2, 1, 1, 78876.96)");
    exec("insert into expense_forecast values (1, 2, 2026, 2, 100.64)");
    exec("insert into expenses (exp_id, exp_category, exp_quantity, exp_price, exp_date, exp_status) values "
         "(1, 2, 1, 144.67, '2026-02-03', 3)");
    open();
    struct Case {
        const char* entries;
        const char* print;
        const char* percent;
        const char* below; // the percent worked in binary
    };
    const Case cases[] = {
        {"Sales", "Actual Period Vs Actual Last Year", "193.8", "193.7"},
        {"Expenses", "Actual Period Vs Forecast", "143.8", "143.7"},
    };
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        testsupport::Choose(window->cmb_Entries, c.entries);
        testsupport::Choose(window->cmb_Print, c.print);
        testsupport::Choose(window->cmb_s_MonthFrom, "February");
        testsupport::Choose(window->cmb_s_MonthTo, "February");
        window->cmd_Print->click();
        const QStringList texts = shownTexts(QStringLiteral("percent-%1.pdf").arg(++printed));
        EXPECT_TRUE(texts.contains(c.percent)) << texts.join('|').toStdString();
        EXPECT_FALSE(texts.contains(c.below)) << texts.join('|').toStdString();
        testsupport::CloseReportWindow();
    }
}

// The sales sheet's totals row holds money per month, shown and printed as
// whole numbers: a price of 10.50 and one unit in each of January and
// February show 11 and 11, and the row's value total is their sum, 22, on the
// screen, while a month is typed, and in the sheet print.
TEST_F(ForecastPrints, TheSheetsTotalsRowIsTheSumOfItsFiguresOnScreenAndPrint)
{
    exec("update services set service_price=10.5 where service_id=1");
    exec("delete from forecast");
    exec("insert into forecast values (1, 1, 2026, 1, 1), (2, 1, 2026, 2, 1)");
    open();
    const int totals = grid()->rows() - 1;
    const auto totalsRow = [&] {
        return QStringList{grid()->textMatrix(totals, 3), grid()->textMatrix(totals, 4), grid()->textMatrix(totals, 5),
                           grid()->textMatrix(totals, 15), grid()->textMatrix(totals, 16)};
    };
    EXPECT_EQ(totalsRow(), (QStringList{"11", "11", "", "2", "22"}));
    // A unit of Parts Filter typed into March: its month and the total follow as the cells show.
    ClickGridCell(grid(), 3, 5);
    QTest::keyClicks(box(), "1");
    EXPECT_EQ(totalsRow(), (QStringList{"11", "11", "11", "3", "33"}));
    QTest::keyClick(box(), Qt::Key_Escape);
    EXPECT_EQ(totalsRow(), (QStringList{"11", "11", "", "2", "22"}));

    testsupport::Choose(window->cmb_Print, "Forecast");
    window->cmd_Print->click();
    EXPECT_EQ(scalar("select month1||','||month2||','||total1||','||total2 from forecast_screen "
                     "where item_name='Total Values'")
                  .toString(),
              "11.0,11.0,2.0,22.0");
    const QStringList texts = shownTexts("sheet-totals.pdf");
    const qsizetype at = texts.indexOf("Total Values");
    ASSERT_GE(at, 0) << texts.join('|').toStdString();
    QStringList row = texts.mid(at + 1);
    row.removeAll(QString());
    EXPECT_EQ(row.mid(0, 4), (QStringList{"11", "11", "2", "22"})) << texts.join('|').toStdString();
}

TEST_F(ForecastPrints, TheSheetPrintCopiesWhatTheScreenShows)
{
    open();
    testsupport::Choose(window->cmb_s_MonthFrom, "March");
    testsupport::Choose(window->cmb_Print, "Forecast");
    EXPECT_EQ(window->cmb_s_MonthFrom->currentText(), "January");
    EXPECT_EQ(window->cmb_s_MonthTo->currentText(), "December");
    EXPECT_FALSE(window->cmb_s_MonthFrom->isEnabled());
    testsupport::Choose(window->cmb_Print, "Actual Period Vs Forecast");
    EXPECT_TRUE(window->cmb_s_MonthTo->isEnabled());
    EXPECT_EQ(window->cmb_s_MonthFrom->currentText(), "January");
    testsupport::Choose(window->cmb_Print, "Forecast");

    // A committed figure prints before it is saved; one still open does not.
    ClickGridCell(grid(), 1, 3);
    enter("1234");
    QTest::keyClicks(box(), "99");
    window->cmd_Print->click();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(core::App().Report.ReportType, 34);
    EXPECT_EQ(count("forecast_screen"), 2 * 2 + 2);
    EXPECT_EQ(
        scalar("select month1||','||month2||','||total1||','||total2 from forecast_screen where sl_no=2").toString(),
        "1234.0,0.0,1234.0,49360.0");
    EXPECT_EQ(count("forecast"), 1);
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    EXPECT_EQ(report->windowTitle(), "FORECAST");
    EXPECT_EQ(report->columnMode(), 1);
    EXPECT_EQ(report->report()->objectProperty("Field33", "Left") +
                  report->report()->objectProperty("Field33", "Width"),
              15300);
    ExpectTexts(shownTexts("sheet-a4.pdf"),
                {"Smith's Garage", "Sales Forecast", "Services/Products", "Year", "Jan", "Dec", "Tot.Unit", "Tot.Value",
                 "Labour Hour", "Forecast", "Last Year", "1,234", "49,360", "Total Values", "49,610", "1,244"});

    // The expense sheet on A3: thirteen columns.
    testsupport::CloseReportWindow();
    exec("insert into expense_forecast values (1, 2, 2026, 1, 2468.4)");
    testsupport::Choose(window->cmb_Entries, "Expenses");
    window->cmd_Print->click();
    report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    EXPECT_EQ(report->columnMode(), 2);
    report->cmb_PaperSize->setCurrentText("A3");
    report->cmd_Refresh_Click();
    EXPECT_EQ(report->report()->paperSize(), 8);
    EXPECT_EQ(report->report()->objectProperty("Field32", "Width"), 1446);
    const QStringList texts = shownTexts("sheet-a3.pdf");
    ExpectTexts(texts, {"Expenses Forecast", "Expenses Category", "Tot.Value", "Travel Fuel", "2,468"});
    EXPECT_FALSE(texts.contains("Tot.Unit"));
}
