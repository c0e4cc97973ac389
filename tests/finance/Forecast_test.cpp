// The forecast sheet without its window: the financial year's months, the
// figures of both rows and the totals, editing, the save and the print
// tables, over a small company.
#include <gtest/gtest.h>

#include <QDate>

#include "core/InputRoutines.h"
#include "finance/Forecast.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

using namespace finance;

namespace {

// Copies the twelve months into a vector so that EXPECT_EQ can compare them with a braced list and
// print both sides when they differ.
std::vector<double> Months(const std::array<double, 12>& months)
{
    return {months.begin(), months.end()};
}

// A figure of a work table as text, "Null" for none.
QString Figure(const QVariant& value)
{
    // QString::number drops a zero fraction, so a whole figure reads "64", not "64.0", which lets
    // the cases below write their expected figures as plain text.
    return value.isNull() ? QStringLiteral("Null") : QString::number(value.toDouble());
}

} // namespace

// Each case checks the calendar month shown in every slot, that slotOf undoes monthAt, and the
// first and last days of the year and of the year before it.
TEST(FinancialYearTest, MapsColumnsToCalendarMonthsAndPeriods)
{
    struct Case {
        const char* name;
        int year, start;
        std::vector<int> months; // slot 0..11
        // previousFirst and previousLast are the first and last days of year.previous(), which
        // runs the same months one year earlier.
        QDate first, last, previousFirst, previousLast;
    };
    const Case cases[] = {
        {"January start",
         2006,
         1,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         QDate(2006, 1, 1),
         QDate(2006, 12, 31),
         QDate(2005, 1, 1),
         QDate(2005, 12, 31)},
        {"April start crosses the year",
         2006,
         4,
         {4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3},
         QDate(2006, 4, 1),
         QDate(2007, 3, 31),
         QDate(2005, 4, 1),
         QDate(2006, 3, 31)},
        {"March start ends in a leap February",
         2023,
         3,
         {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2},
         QDate(2023, 3, 1),
         QDate(2024, 2, 29),
         QDate(2022, 3, 1),
         QDate(2023, 2, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FinancialYear year{c.year, c.start};
        std::vector<int> months;
        for (int slot = 0; slot < 12; ++slot) {
            months.push_back(year.monthAt(slot));
            EXPECT_EQ(year.slotOf(year.monthAt(slot)), slot);
        }
        EXPECT_EQ(months, c.months);
        EXPECT_EQ(year.firstDay(), c.first);
        EXPECT_EQ(year.lastDay(), c.last);
        EXPECT_EQ(year.previous().firstDay(), c.previousFirst);
        EXPECT_EQ(year.previous().lastDay(), c.previousLast);
        // A month before the start belongs to the next calendar year.
        EXPECT_EQ(year.yearOfMonth(c.months.back()), c.start == 1 ? c.year : c.year + 1);
        EXPECT_EQ(year.yearOfMonth(c.start), c.year);
    }
}

TEST(ForecastPeriodTest, RunsFromTheFromMonthToTheToMonthOfTheYear)
{
    struct Case {
        const char* name;
        int year, from, to;
        QDate first, last;
    };
    const Case cases[] = {
        {"April to March crosses the turn of the year", 2006, 4, 3, QDate(2005, 4, 1), QDate(2006, 3, 31)},
        {"February to November", 2006, 2, 11, QDate(2006, 2, 1), QDate(2006, 11, 30)},
        {"February of a leap year", 2024, 2, 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"January to December", 2026, 1, 12, QDate(2026, 1, 1), QDate(2026, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Of(year, from, to) ends in the to-month of the given year; when from is after to, the
        // period starts in the from-month of the year before, e.g. (2006, 4, 3) runs from
        // 2005-04-01 to 2006-03-31.
        const ForecastPeriod period = ForecastPeriod::Of(c.year, c.from, c.to);
        EXPECT_EQ(period.firstDay(), c.first);
        EXPECT_EQ(period.lastDay(), c.last);
        EXPECT_EQ(period.yearEarlier().firstDay(), c.first.addYears(-1));
        // The expected end is rebuilt as the last day of the same month one year earlier, so a
        // leap February such as 2024-02-29 is expected to map to 2023-02-28.
        EXPECT_EQ(period.yearEarlier().lastDay(), QDate(c.last.year() - 1, c.last.month(), 1).addMonths(1).addDays(-1));
    }
}

TEST(ForecastNumbersTest, ShowWholeNumbersAndReadBackWhatTheyShowOrWhatWasTyped)
{
    // SheetNumber rounds to a whole number, puts a comma before each group of three digits, and
    // shows nothing for a value that rounds to 0, as 0.4 does.
    EXPECT_EQ(SheetNumber(2468.4), "2,468");
    EXPECT_EQ(SheetNumber(2500), "2,500");
    EXPECT_EQ(SheetNumber(0), "");
    EXPECT_EQ(SheetNumber(0.4), "");
    EXPECT_EQ(SheetNumber(1234567), "1,234,567");
    // A total of the totals row reads its thousands, not the part before the first ",".
    EXPECT_EQ(core::AmountValue("23,456"), 23456);

    struct Case {
        const char* typed;
        double committed;
    };
    // CommittedValue reads the leading number and rounds halves up: "12.5" gives 13, "7x" gives 7
    // and "1.2.3" gives 1, a comma is read as a thousands separator, leading spaces are skipped,
    // and text with no number gives 0.
    const Case cases[] = {{"2500", 2500},  {"12.6", 13}, {"12.5", 13}, {"", 0},      {".", 0},
                          {"2,500", 2500}, {"abc", 0},   {"7x", 7},    {"1.2.3", 1}, {"  40", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CommittedValue(QString::fromUtf8(c.typed)), c.committed);
    }
}

class ForecastSheetTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The positional inserts tie these tests to the column order of each category and service
        // table.
        exec("insert into service_category values (1, 'Parts', 0, 1), (2, 'Labour', 0, 1)");
        // A service without a category is not on the sheet; a Null price counts 0.
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(1, 'Filter', 25, 1), (2, 'Oil', null, 1), (3, 'Hour', 40, 2), (4, 'Orphan', 5, 9)");
        // The third value of Fuel is 1, which makes it a child of Travel, so the sheet names it
        // "Travel Fuel"; Travel and Office carry 0 and appear as top-level categories.
        exec("insert into expense_category values (1, 'Travel', 0, 1), (2, 'Fuel', 1, 1), (3, 'Office', 0, 1)");
    }

    // Writes one forecast row by position: id, service, year, month and quantity.
    void forecast(int id, int service, int year, int month, double quantity)
    {
        exec("insert into forecast values (:id, :s, :y, :m, :q)",
             {{":id", id}, {":s", service}, {":y", year}, {":m", month}, {":q", quantity}});
    }
    // Writes an invoice header and a single line under the same id; the tests' own comments mark
    // type 1 as a quotation and type 3 as a receipt, and only type 2 is counted as a sale.
    void invoiceLine(int id, const QString& date, int type, int service, double quantity, double price)
    {
        exec("insert into invoices (inv_id, inv_number, inv_date, inv_type) values (:id, 'N', :d, :t)",
             {{":id", id}, {":d", date}, {":t", type}});
        exec("insert into inv_services (inv_id, inv_service_id, inv_qty, inv_price) values (:id, :s, :q, :p)",
             {{":id", id}, {":s", service}, {":q", quantity}, {":p", price}});
    }
    // The status is passed through unchanged; the expense test below shows that statuses 1 and 3
    // are both counted.
    void expense(int id, int category, const QString& date, double quantity, double price, int status)
    {
        exec("insert into expenses (exp_id, exp_category, exp_quantity, exp_price, exp_date, exp_status) "
             "values (:id, :c, :q, :p, :d, :s)",
             {{":id", id}, {":c", category}, {":q", quantity}, {":p", price}, {":d", date}, {":s", status}});
    }
    // Throws instead of returning, so a missing item fails the test rather than leaving a
    // reference to nothing.
    static const ForecastItem& Item(const ForecastSheet& sheet, const QString& name)
    {
        for (const ForecastItem& item : sheet.items)
            if (item.name == name)
                return item;
        throw std::runtime_error("no item " + name.toStdString());
    }
};

TEST_F(ForecastSheetTest, SalesSheetCountsUnitsAndCarriesTheirMoneyIntoTheTotalsRow)
{
    forecast(1, 1, 2026, 1, 10);
    forecast(2, 1, 2026, 2, 2); // two rows of one month add up
    forecast(3, 1, 2026, 2, 3);
    forecast(4, 2, 2026, 3, 4);  // Null price: units without money
    forecast(5, 99, 2026, 1, 7); // a deleted service counts nowhere
    forecast(6, 1, 2025, 1, 50); // another year
    invoiceLine(1, "2025-05-10", 2, 1, 3, 20);
    invoiceLine(2, "2025-05-11", 1, 1, 100, 20); // a quotation
    invoiceLine(3, "2025-12-31", 3, 3, 100, 20); // a receipt
    invoiceLine(4, "2025-12-31", 2, 3, 1, 45);

    // The last argument is compared with the sheet's year: here both are 2026, so the sheet is an
    // editable forecast; 2025 against 2026 further down gives a read-only "Actual" sheet.
    const ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Sales, 2026, 1, 2026);
    ASSERT_EQ(sheet.items.size(), 3u);
    // Orphan is left out and the items come sorted by their full name, category first.
    EXPECT_EQ(sheet.items[0].name, "Labour Hour");
    EXPECT_EQ(sheet.items[1].name, "Parts Filter");
    EXPECT_EQ(sheet.items[2].name, "Parts Oil");
    EXPECT_TRUE(sheet.editable);
    EXPECT_EQ(sheet.upperLabel(), "Forecast");
    EXPECT_EQ(sheet.columnCount(), 17);
    // The eight rows are the month row, two rows (forecast and last year) for each of the three
    // items, and the totals row.
    EXPECT_EQ(sheet.rowCount(), 8);

    const ForecastItem& filter = Item(sheet, "Parts Filter");
    EXPECT_EQ(Months(filter.upper), (std::vector<double>{10, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(filter.upperTotal, 15);
    // The filter forecasts 10 + 5 = 15 units, which at its current price of 25 make 375.
    EXPECT_EQ(filter.upperValue, 375);
    EXPECT_EQ(Months(filter.lastYear), (std::vector<double>{0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(filter.lastYearTotal, 3);
    // Only the type-2 invoice counts, 3 units at the invoiced price of 20, giving 60; the
    // quotation and the receipt stay out.
    EXPECT_EQ(filter.lastYearValue, 60);
    EXPECT_EQ(Item(sheet, "Parts Oil").upperValue, 0);
    EXPECT_EQ(Item(sheet, "Labour Hour").lastYear[11], 1);
    EXPECT_EQ(Item(sheet, "Labour Hour").lastYearValue, 45);

    // Money per month, units and money of the year; last year stays out.
    EXPECT_EQ(Months(sheet.monthTotals), (std::vector<double>{250, 125, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The grand total counts units from every item, 10 + 5 + 4 = 19, while the grand value holds
    // only money.
    EXPECT_EQ(sheet.grandTotal, 19);
    EXPECT_EQ(sheet.grandValue, 375);
}

TEST_F(ForecastSheetTest, AFinancialYearFromAprilReadsTheMonthsOfBothCalendarYears)
{
    forecast(1, 1, 2027, 3, 8); // March of the year's end: the last column
    forecast(2, 1, 2026, 3, 9); // March before the year: not on the sheet
    // The stored 2468.4 is read back as 2468, so the year's total is 2468 + 8 = 2476.
    forecast(3, 1, 2026, 4, 2468.4);
    // Last year runs from April 2025 to March 2026 and includes both of its boundary days,
    // 2025-04-01 and 2026-03-31.
    invoiceLine(1, "2025-04-01", 2, 1, 1, 10);
    invoiceLine(2, "2026-03-31", 2, 1, 2, 10);
    invoiceLine(3, "2025-03-31", 2, 1, 4, 10); // before last year's sheet

    const ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Sales, 2026, 4, 2026);
    const ForecastItem& filter = Item(sheet, "Parts Filter");
    EXPECT_EQ(Months(filter.upper), (std::vector<double>{2468, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}));
    EXPECT_EQ(Months(filter.lastYear), (std::vector<double>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(SheetNumber(filter.upperTotal), "2,476");
}

TEST_F(ForecastSheetTest, APastYearShowsWhatWasSoldAndCannotBeEdited)
{
    // In a past year the upper row shows the invoiced sale, not this forecast of 99.
    forecast(1, 1, 2025, 5, 99);
    invoiceLine(1, "2025-05-10", 2, 1, 3, 20);
    invoiceLine(2, "2025-05-11", 1, 1, 100, 20);

    const ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Sales, 2025, 1, 2026);
    EXPECT_FALSE(sheet.editable);
    EXPECT_EQ(sheet.upperLabel(), "Actual");
    EXPECT_EQ(Item(sheet, "Parts Filter").upper[4], 3);
    // The 3 units sold in May at the invoiced price of 20 give 60.
    EXPECT_EQ(sheet.monthTotals[4], 60);
    EXPECT_FALSE(sheet.isEditableCell(3, 7));
}

TEST_F(ForecastSheetTest, ExpenseSheetNamesEveryCategoryByItsParentAndCountsEveryStatus)
{
    // An expense forecast row holds money: id, category, year, month and value.
    exec("insert into expense_forecast values (1, 2, 2026, 6, 300), (2, 3, 2026, 6, 50)");
    expense(1, 2, "2025-06-01", 2, 100, 1);
    expense(2, 2, "2025-06-02", 1, 10, 3);

    const ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Expenses, 2026, 1, 2026);
    ASSERT_EQ(sheet.items.size(), 3u);
    // Top-level categories first, each preceded by a blank.
    EXPECT_EQ(sheet.items[0].name, " Office");
    EXPECT_EQ(sheet.items[1].name, " Travel");
    EXPECT_EQ(sheet.items[2].name, "Travel Fuel");
    EXPECT_EQ(sheet.columnCount(), 16);
    EXPECT_EQ(Item(sheet, "Travel Fuel").upper[5], 300);
    // Last June's two expenses, with statuses 1 and 3, are both counted as quantity times price: 2
    // × 100 + 1 × 10 = 210.
    EXPECT_EQ(Item(sheet, "Travel Fuel").lastYear[5], 210);
    // The June money of Fuel and Office adds up to 300 + 50 = 350, and on an expense sheet the
    // grand total is that same money.
    EXPECT_EQ(sheet.monthTotals[5], 350);
    EXPECT_EQ(sheet.grandTotal, 350);

    const ForecastSheet past = BuildForecastSheet(ForecastEntries::Expenses, 2025, 1, 2026);
    EXPECT_EQ(Item(past, "Travel Fuel").upper[5], 210);
}

TEST_F(ForecastSheetTest, WithoutItemsTheSheetHoldsOneEmptyRowThatCannotBeEdited)
{
    exec("delete from services");
    const ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Sales, 2026, 1, 2026);
    EXPECT_TRUE(sheet.items.empty());
    // With no items the sheet keeps the month row, one empty row and the totals row, and a save
    // writes no forecast rows.
    EXPECT_EQ(sheet.rowCount(), 3);
    EXPECT_FALSE(sheet.isEditableCell(1, 3));
    EXPECT_NO_THROW(SaveForecast(sheet));
    EXPECT_EQ(count("forecast"), 0);
}

TEST_F(ForecastSheetTest, EditingKeepsEveryTotalAsARebuildAfterTheSaveShowsIt)
{
    forecast(1, 1, 2026, 1, 10);
    ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Sales, 2026, 1, 2026);
    const int filter = 1; // "Parts Filter"
    ASSERT_EQ(sheet.items[filter].name, "Parts Filter");
    // upperRowOf maps an item index to its forecast row; the row after it is the item's last-year
    // row, which cannot be edited.
    EXPECT_TRUE(sheet.isEditableCell(ForecastSheet::upperRowOf(filter), 3));
    EXPECT_FALSE(sheet.isEditableCell(ForecastSheet::upperRowOf(filter) + 1, 3)); // last year
    EXPECT_FALSE(sheet.isEditableCell(ForecastSheet::upperRowOf(filter), kSheetTotalCol));
    EXPECT_FALSE(sheet.isEditableCell(sheet.totalsRow(), 3));
    // Each item takes two rows above the totals row, so totalsRow() - 2 is the forecast row of the
    // last item.
    EXPECT_TRUE(sheet.isEditableCell(sheet.totalsRow() - 2, 14)); // the last item's upper row

    // The preview follows typing without touching the sheet.
    const ForecastTotals preview = PreviewUpperMonth(sheet, filter, 0, 12.6);
    EXPECT_DOUBLE_EQ(preview.rowTotal, 12.6);
    EXPECT_DOUBLE_EQ(preview.monthTotal, 315);
    EXPECT_EQ(sheet.items[filter].upper[0], 10);

    SetUpperMonth(sheet, filter, 0, 13);
    SetUpperMonth(sheet, filter, 5, 2500);
    // Labour Hour is item 0 because items sort by name; 1 unit at its price of 40 is added to
    // June.
    SetUpperMonth(sheet, 0, 5, 1); // "Labour Hour" at 40
    SaveForecast(sheet);

    const ForecastSheet rebuilt = BuildForecastSheet(ForecastEntries::Sales, 2026, 1, 2026);
    for (size_t i = 0; i < sheet.items.size(); ++i) {
        SCOPED_TRACE(sheet.items[i].name.toStdString());
        EXPECT_EQ(Months(rebuilt.items[i].upper), Months(sheet.items[i].upper));
        EXPECT_DOUBLE_EQ(rebuilt.items[i].upperTotal, sheet.items[i].upperTotal);
        EXPECT_DOUBLE_EQ(rebuilt.items[i].upperValue, sheet.items[i].upperValue);
    }
    EXPECT_EQ(Months(rebuilt.monthTotals), Months(sheet.monthTotals));
    // June holds 2500 filter units at 25 plus 1 hour at 40, which is 62540.
    EXPECT_EQ(sheet.monthTotals[5], 2500 * 25 + 40);
    EXPECT_DOUBLE_EQ(rebuilt.grandTotal, sheet.grandTotal);
    EXPECT_DOUBLE_EQ(rebuilt.grandValue, sheet.grandValue);
}

TEST_F(ForecastSheetTest, TheFirstSaveInsertsTwelveRowsPerItemAndTheNextOnlyUpdates)
{
    // The new keys start one past the largest existing key, so 41 follows this 40.
    forecast(40, 3, 2020, 1, 1); // an older year: the keys go on from its key
    ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Sales, 2026, 4, 2026);
    SetUpperMonth(sheet, 1, 0, 5);  // April 2026
    SetUpperMonth(sheet, 1, 11, 6); // March 2027
    // The first save writes all twelve months of all three items, 36 rows with keys 41 to 76, and
    // stores a 0 in each month that was left empty.
    SaveForecast(sheet);

    EXPECT_EQ(count("forecast"), 1 + 3 * 12);
    EXPECT_EQ(scalar("select min(forecast_id) from forecast where forecast_year>2020").toInt(), 41);
    EXPECT_EQ(scalar("select max(forecast_id) from forecast").toInt(), 76);
    // With an April start, slots 0 to 8 are stored under 2026 and slots 9 to 11 under 2027.
    EXPECT_EQ(scalar("select count(*) from forecast where service_id=1 and forecast_year=2026 "
                     "and forecast_month between 4 and 12")
                  .toInt(),
              9);
    EXPECT_EQ(scalar("select count(*) from forecast where service_id=1 and forecast_year=2027 "
                     "and forecast_month between 1 and 3")
                  .toInt(),
              3);
    EXPECT_EQ(scalar("select forecast_quantity from forecast where service_id=1 and forecast_year=2026 "
                     "and forecast_month=4")
                  .toDouble(),
              5);
    EXPECT_EQ(scalar("select forecast_quantity from forecast where service_id=1 and forecast_year=2027 "
                     "and forecast_month=3")
                  .toDouble(),
              6);
    EXPECT_EQ(scalar("select count(*) from forecast where forecast_quantity=0").toInt(), 3 * 12 - 2);

    SetUpperMonth(sheet, 1, 0, 7);
    SaveForecast(sheet);
    EXPECT_EQ(count("forecast"), 1 + 3 * 12);
    EXPECT_EQ(scalar("select max(forecast_id) from forecast").toInt(), 76);
    // Rows are inserted item by item from slot 0, so April of item 1 got key 41 + 1 × 12 + 0 = 53,
    // and the second save changes it in place.
    EXPECT_EQ(scalar("select forecast_quantity from forecast where forecast_id=53").toDouble(), 7);
}

TEST_F(ForecastSheetTest, ASaveThatFailsHalfWayLeavesNothingOfIt)
{
    exec("insert into expense_forecast values (1, 1, 2026, 1, 70)");
    // The seventh month of any category cannot be written.
    exec("create trigger refuse_july before insert on expense_forecast when new.forecast_month=7 "
         "begin select raise(abort, 'disk full'); end");
    ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Expenses, 2026, 1, 2026);
    // Item 1 is " Travel", since " Office" sorts first; category 1 already has a January row, so
    // this change is an update.
    SetUpperMonth(sheet, 1, 0, 99); // " Travel", January: an update
    try {
        SaveForecast(sheet);
        FAIL() << "the save went through";
    } catch (const platform::db::DbError& error) {
        // The DbError carries the trigger's message.
        EXPECT_TRUE(error.description().contains("disk full")) << error.description().toStdString();
    }
    EXPECT_EQ(count("expense_forecast"), 1);
    // The update to 99 is gone as well as the inserts, so the whole save is undone together.
    EXPECT_EQ(scalar("select forecast_value from expense_forecast").toDouble(), 70);
}

TEST_F(ForecastSheetTest, ComparisonsGiveEveryItemItsRowWithNullWhereAPartHasNone)
{
    // Forecast of April 2025 to March 2026 (both calendar years) at the current price 25.
    forecast(1, 1, 2025, 4, 2);
    forecast(2, 1, 2026, 3, 3);
    forecast(3, 1, 2026, 4, 50); // after the period
    invoiceLine(1, "2025-04-01", 2, 1, 1, 20);
    invoiceLine(2, "2026-03-31", 2, 1, 2, 22);
    invoiceLine(3, "2026-03-31", 1, 1, 9, 22); // a quotation
    invoiceLine(4, "2024-06-15", 2, 3, 5, 30); // a year earlier

    struct Case {
        const char* name;
        ForecastPrint print;
        // service 1: actual qty, money, comparison qty, money; service 3: the comparison qty
        QString qty, money, compQty, compMoney, hourCompQty;
    };
    // The actual figures are 1 + 2 = 3 units and 1 × 20 + 2 × 22 = 64 in money; the forecast is 5
    // units at the current price of 25, which is 125; and last year's period from April 2024 to
    // March 2025 holds only the 5 hours sold in June 2024.
    const Case cases[] = {
        {"against the forecast", ForecastPrint::AgainstForecast, "3", "64", "5", "125", "Null"},
        {"against last year", ForecastPrint::AgainstLastYear, "3", "64", "Null", "Null", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FillForecastReport(ForecastEntries::Sales, c.print, ForecastPeriod::Of(2026, 4, 3)), 4);
        EXPECT_EQ(Figure(scalar("select inv_qty from forecast_report where service_id=1")), c.qty);
        EXPECT_EQ(Figure(scalar("select inv_price from forecast_report where service_id=1")), c.money);
        EXPECT_EQ(Figure(scalar("select forecast_qty from forecast_report where service_id=1")), c.compQty);
        EXPECT_EQ(Figure(scalar("select forecast_value from forecast_report where service_id=1")), c.compMoney);
        EXPECT_EQ(Figure(scalar("select forecast_qty from forecast_report where service_id=3")), c.hourCompQty);
        // Oil sold nothing in the period, so its actual quantity is Null rather than 0.
        EXPECT_TRUE(scalar("select inv_qty from forecast_report where service_id=2").isNull());
    }

    exec("insert into expense_forecast values (1, 2, 2026, 2, 300)");
    expense(1, 2, "2026-02-03", 2, 100, 3);
    EXPECT_EQ(
        FillForecastReport(ForecastEntries::Expenses, ForecastPrint::AgainstForecast, ForecastPeriod::Of(2026, 1, 12)),
        3);
    // The status-3 expense counts: 2 units at 100 give 200.
    EXPECT_EQ(scalar("select inv_qty from forecast_report where service_id=2").toDouble(), 2);
    EXPECT_EQ(scalar("select inv_price from forecast_report where service_id=2").toDouble(), 200);
    // An expense forecast holds money only, so its comparison quantity is 0 beside the value of
    // 300.
    EXPECT_EQ(scalar("select forecast_qty from forecast_report where service_id=2").toDouble(), 0);
    EXPECT_EQ(scalar("select forecast_value from forecast_report where service_id=2").toDouble(), 300);

    exec("delete from expense_category");
    EXPECT_EQ(
        FillForecastReport(ForecastEntries::Expenses, ForecastPrint::AgainstLastYear, ForecastPeriod::Of(2026, 1, 12)),
        0);
}

TEST_F(ForecastSheetTest, ComparisonValuesNameTheReportsAndTheirPeriod)
{
    const auto sales =
        ComparisonValues(ForecastEntries::Sales, ForecastPrint::AgainstForecast, "April", 2005, "March", 2006);
    // Every entry comes back as an SQL literal: text is quoted, the report kind is 1 against the
    // forecast and 2 against last year, and each end of the period is the month and year in
    // quotes.
    EXPECT_EQ(sales[0], "'Actual Sales Vs Forecast'");
    EXPECT_EQ(sales[1], "1");
    EXPECT_EQ(sales[4], "'April 2005'");
    EXPECT_EQ(sales[5], "'March 2006'");
    const auto expenses =
        ComparisonValues(ForecastEntries::Expenses, ForecastPrint::AgainstLastYear, "April", 2005, "March", 2006);
    EXPECT_EQ(expenses[0], "'Actual Expenses Vs Actual Expenses Last Year'");
    EXPECT_EQ(expenses[1], "2");
    EXPECT_EQ(expenses[2], "'Current Year Expenses'");
    EXPECT_EQ(expenses[3], "'Last Year Expenses'");
}

TEST_F(ForecastSheetTest, TheSheetPrintCopiesEveryRowAsTheScreenShowsIt)
{
    // The doubled quote stores the name Nut's; reading it back intact below shows that the screen
    // write handles a quote inside a name.
    exec("update services set service_name='Nut''s' where service_id=3");
    forecast(1, 1, 2026, 4, 10);
    invoiceLine(1, "2025-05-10", 2, 1, 3, 20.5);
    ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Sales, 2026, 4, 2026);
    WriteForecastScreen(ForecastScreenRows(sheet));

    // The screen table is filled in sheet order: row 1 holds the months, rows 2 and 3 Labour, rows
    // 4 and 5 the filter, rows 6 and 7 Oil, and row 8 the totals.
    EXPECT_EQ(count("forecast_screen"), 2 * 3 + 2);
    // Under an April start the month row holds calendar month numbers, 4 in the first column and 3
    // in the twelfth.
    EXPECT_EQ(scalar("select group_concat(m, ',') from (select month1 as m from forecast_screen where sl_no=1 "
                     "union all select month12 from forecast_screen where sl_no=1)")
                  .toString(),
              "4.0,3.0");
    EXPECT_EQ(scalar("select row_label||'|'||item_name||'|'||month1||'|'||total1||'|'||total2 from forecast_screen "
                     "where sl_no=4")
                  .toString(),
              "Forecast|Parts Filter|10.0|10.0|250.0");
    EXPECT_EQ(scalar("select row_label||'|'||month2||'|'||total2 from forecast_screen where sl_no=5").toString(),
              "Last Year|3.0|61.5");
    EXPECT_EQ(scalar("select item_name from forecast_screen where sl_no=2").toString(), "Labour Nut's");
    // In the totals row the month columns hold money, total1 holds units and total2 holds money.
    EXPECT_EQ(scalar("select row_label||'|'||item_name||'|'||month1||'|'||total1||'|'||total2 from forecast_screen "
                     "where sl_no=8")
                  .toString(),
              "|Total Values|250.0|10.0|250.0");

    // The expense sheet has one total column: its second stays 0.
    exec("insert into expense_forecast values (1, 3, 2026, 1, 5)");
    sheet = BuildForecastSheet(ForecastEntries::Expenses, 2026, 1, 2026);
    WriteForecastScreen(ForecastScreenRows(sheet));
    EXPECT_EQ(count("forecast_screen"), 2 * 3 + 2);
    EXPECT_EQ(scalar("select sum(total2) from forecast_screen").toDouble(), 0);
    // The expense totals row puts the year's money, 5, in total1.
    EXPECT_EQ(scalar("select total1 from forecast_screen where sl_no=8").toDouble(), 5);

    // With no items: the month row, one empty row and the totals row.
    exec("delete from expense_category");
    WriteForecastScreen(ForecastScreenRows(BuildForecastSheet(ForecastEntries::Expenses, 2026, 1, 2026)));
    EXPECT_EQ(count("forecast_screen"), 3);
}
