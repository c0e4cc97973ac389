// The profit-and-loss statement: its default period, the row writers into
// p_l_report and the two statements with their layouts and captions.
#include <gtest/gtest.h>

#include <optional>

#include "finance/ProfitAndLoss.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

using namespace finance;

// Each case checks all four fields of the default period for a financial year starting in the
// given month, with 2026 as the current year, and checks that the default can always be printed.
// For example, an April start gives April 2025 to March 2026.
TEST(ProfitLossPeriodTest, DefaultPeriodFollowsTheFinancialYear)
{
    struct Case {
        const char* name;
        int startMonth;
        ProfitLossPeriod expected;
    } cases[] = {
        {"January", 1, {1, 2025, 12, 2026}},
        {"February", 2, {2, 2025, 1, 2026}},
        {"April", 4, {4, 2025, 3, 2026}},
        {"December", 12, {12, 2025, 11, 2026}},
    };
    // SCOPED_TRACE puts the case's name on any failure inside the loop, so a failing start month
    // can be picked out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfitLossPeriod period = DefaultProfitLossPeriod(c.startMonth, 2026);
        EXPECT_EQ(period.fromMonth, c.expected.fromMonth);
        EXPECT_EQ(period.fromYear, c.expected.fromYear);
        EXPECT_EQ(period.toMonth, c.expected.toMonth);
        EXPECT_EQ(period.toYear, c.expected.toYear);
        EXPECT_TRUE(ProfitLossPrintEnabled(period));
    }
}

// The cases compare the year first and the month only within the same year. So December 2025 to
// January 2026 is offered even though month 1 is below month 12.
TEST(ProfitLossPeriodTest, PrintIsOfferedWhenToDoesNotLieBeforeFrom)
{
    struct Case {
        const char* name;
        ProfitLossPeriod period;
        bool enabled;
    } cases[] = {
        {"same month", {5, 2026, 5, 2026}, true},
        {"To month before From month, same year", {5, 2026, 4, 2026}, false},
        {"To year before From year", {1, 2026, 12, 2025}, false},
        {"To year after From year, earlier month", {12, 2025, 1, 2026}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfitLossPrintEnabled(c.period), c.enabled);
    }
}

// YearColumnSpan returns the first and last day of the year column for the given year. For a
// period starting in April, the 2025 column runs to 31 March 2026. The last day follows the
// month's length, so February 2024 ends on the 29th.
TEST(ProfitLossPeriodTest, AYearColumnRunsIntoTheNextYearWhenFromLiesAfterTo)
{
    const MonthSpan calendar = YearColumnSpan({1, 2025, 12, 2026}, 2025);
    EXPECT_EQ(calendar.first, QDate(2025, 1, 1));
    EXPECT_EQ(calendar.last, QDate(2025, 12, 31));
    const MonthSpan fiscal = YearColumnSpan({4, 2025, 3, 2026}, 2025);
    EXPECT_EQ(fiscal.first, QDate(2025, 4, 1));
    EXPECT_EQ(fiscal.last, QDate(2026, 3, 31));
    const MonthSpan february = YearColumnSpan({2, 2024, 2, 2024}, 2024);
    EXPECT_EQ(february.last, QDate(2024, 2, 29));
}

// The arguments are the from year, the to year and the current year. These cases give A when both
// years are at or before 2026, B when they straddle it, C when both lie after it, and Invalid when
// from is after to.
TEST(ProfitLossPeriodTest, LayoutsByTheYearsAgainstTheCurrentYear)
{
    EXPECT_EQ(ChooseTwoYearLayout(2026, 2026, 2026), TwoYearLayout::A);
    EXPECT_EQ(ChooseTwoYearLayout(2024, 2025, 2026), TwoYearLayout::A);
    EXPECT_EQ(ChooseTwoYearLayout(2025, 2027, 2026), TwoYearLayout::B);
    EXPECT_EQ(ChooseTwoYearLayout(2027, 2028, 2026), TwoYearLayout::C);
    EXPECT_EQ(ChooseTwoYearLayout(2027, 2026, 2026), TwoYearLayout::Invalid);
}

namespace {

// The values are optional so that a NULL report column can be told apart from a stored 0.
struct PlRow {
    int slNo;
    int reportId;
    QString description;
    std::array<std::optional<double>, 6> values;
};

// Reads the whole work table in sl_no order. Query columns 3 to 8 land in values[0] to values[5].
std::vector<PlRow> PlRows()
{
    std::vector<PlRow> rows;
    platform::db::Statement query(QStringLiteral("select sl_no,report_id,report_description,report_value1,"
                                                 "report_value2,report_value3,report_value4,report_value5,"
                                                 "report_value6 from p_l_report order by sl_no"));
    query.exec();
    while (query.next()) {
        // The values start out empty and are only filled where the column is not NULL.
        PlRow row{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(), {}};
        for (int i = 0; i < 6; ++i)
            if (!query.value(3 + i).isNull())
                row.values[i] = query.value(3 + i).toDouble();
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// A company with two years of sales, expenses and forecasts. The clock says 2026.
class ProfitLossTest : public testsupport::CompanyFixture {
protected:
    // The data gives 2025 sales of 2×100 + 1×50 = 250, 2026 sales of 3×100 = 300 and 2024 sales of
    // 7×100 = 700.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(1, 'Repair', 100, 1), (2, 'Visit', 50, 1)");
        // Invoices (type 2) on the first and last day of 2025 and in 2026;
        // a quotation and a receipt that must not count.
        exec("insert into invoices (inv_id, inv_number, inv_date, inv_type) values "
             "(1, 'A', '2025-01-01', 2), (2, 'B', '2025-12-31', 2), (3, 'C', '2026-02-10', 2), "
             "(4, 'C', '2026-02-10', 3), (5, 'D', '2025-06-01', 1), (6, 'E', '2024-12-31', 2)");
        exec("insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) values "
             "(1, 1, 1, 2, 100), (2, 2, 2, 1, 50), (3, 3, 1, 3, 100), (4, 4, 1, 3, 100), (5, 5, 1, 9, 100), "
             "(6, 6, 1, 7, 100)");
        // Travel > Fuel, and Office; Rent has nothing.
        exec("insert into expense_category values (1, 'Travel', 0, 1), (2, 'Fuel', 1, 1), (3, 'Office', 0, 1), "
             "(4, 'Rent', 0, 1)");
        // Fuel is 2×30 = 60 in March 2025, Travel 20 in May 2025 and Office 40 in January 2026.
        // Rent's −5 must never produce a row.
        exec("insert into expenses (exp_id, exp_category, exp_quantity, exp_price, exp_date, exp_status) values "
             "(1, 2, 2, 30, '2025-03-01', 1), (2, 1, 1, 20, '2025-05-01', 3), (3, 3, 1, 40, '2026-01-15', 2), "
             "(4, 4, 1, -5, '2025-02-01', 1)");
        // Forecasts of 2026 and 2027 (units for services, money for categories).
        exec("insert into forecast (forecast_id, service_id, forecast_year, forecast_month, forecast_quantity) "
             "values (1, 1, 2026, 1, 4), (2, 2, 2026, 12, 2), (3, 1, 2027, 6, 1)");
        // The 2026 sales forecast works out to 4×100 + 2×50 = 500, and the 2027 one to 1×100 =
        // 100.
        exec("insert into expense_forecast (forecast_id, exp_cat_id, forecast_year, forecast_month, "
             "forecast_value) values (1, 3, 2026, 3, 80), (2, 2, 2027, 1, 15)");
    }
};

// The writers' third argument is the report column, so column 1 lands in values[0]. The expense
// writers also take a category id and name.
TEST_F(ProfitLossTest, WritersInsertOnceThenUpdateAndSkipAmountsNotAboveZero)
{
    // The writes run inside a transaction that is committed before PlRows reads them back.
    platform::db::Transaction transaction;
    // The counter grows only when a writer inserts a new row. Writing to a row that already exists
    // updates it in place.
    int counter = 0;
    const MonthSpan y2025{QDate(2025, 1, 1), QDate(2025, 12, 31)};
    const MonthSpan y2024{QDate(2024, 1, 1), QDate(2024, 12, 31)};
    const MonthSpan empty{QDate(2020, 1, 1), QDate(2020, 12, 31)};

    Lsub_WriteSalesActual(empty, counter, 1);                // the Sales row, even with 0
    Lsub_WriteSalesActual(y2025, counter, 2);                // both bounds, invoices only: 200 + 50
    Lsub_WriteExpenseActual(y2025, counter, 2, 4, "Rent");   // negative: nothing
    Lsub_WriteExpenseActual(y2024, counter, 1, 2, "Fuel");   // none in 2024: nothing
    Lsub_WriteExpenseActual(y2025, counter, 2, 2, "Fuel");   // exactly Fuel
    Lsub_WriteExpenseActual(y2025, counter, 3, 1, "Travel"); // Travel alone, not its child
    // Fuel's 2026–2027 forecast of 15 goes into column 4 of the Fuel row already written, which
    // adds no row.
    Lsub_WriteExpenseForecast({QDate(2026, 1, 1), QDate(2027, 12, 31)}, counter, 4, 2, "Fuel");
    Lsub_WriteSalesForecast({QDate(2026, 1, 1), QDate(2026, 12, 31)}, counter, 5); // 4*100 + 2*50
    transaction.commit();

    // Three rows: Sales, Fuel and Travel, in the order they were first written. Rent and the empty
    // Fuel of 2024 add nothing.
    EXPECT_EQ(counter, 3);
    const std::vector<PlRow> rows = PlRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].slNo, 1);
    EXPECT_EQ(rows[0].description, "Sales");
    EXPECT_EQ(rows[0].values[0], 0.0);
    EXPECT_EQ(rows[0].values[1], 250.0);
    EXPECT_EQ(rows[0].values[4], 500.0);
    EXPECT_FALSE(rows[0].values[2].has_value());
    EXPECT_EQ(rows[1].reportId, 2);
    EXPECT_FALSE(rows[1].values[0].has_value());
    EXPECT_EQ(rows[1].values[1], 60.0);
    EXPECT_EQ(rows[1].values[3], 15.0);
    EXPECT_EQ(rows[2].reportId, 1);
    EXPECT_EQ(rows[2].values[2], 20.0);
}

TEST_F(ProfitLossTest, TwoYearLayoutACompareTheToYearsActualWithItsForecast)
{
    // With current year 2026, the 2025 to 2026 period chooses layout A. values[1] onward are
    // quoted texts handed to the report.
    const ProfitLossStatement statement = Lsub_PrintTwoYears({1, 2025, 12, 2026}, 2026);
    ASSERT_EQ(statement.refusal, StatementRefusal::None);
    EXPECT_EQ(statement.values[1], "'January-2025'");
    EXPECT_EQ(statement.values[2], "'December-2026'");
    EXPECT_EQ(statement.values[3], "2");
    EXPECT_EQ(statement.values[4], "''");
    EXPECT_EQ(statement.values[5], "''");
    EXPECT_EQ(statement.values[6], "'2025 Actual'");
    EXPECT_EQ(statement.values[7], "'2026 Actual'");
    EXPECT_EQ(statement.values[8], "'2026 Forecast'");
    EXPECT_EQ(statement.values[9], "'Achieve %'");

    const std::vector<PlRow> rows = PlRows();
    // Sales, then the categories in their query's order: Travel, Fuel, Office.
    ASSERT_EQ(rows.size(), 4u);
    // Achieve % is the actual over the forecast: 300 / 500 × 100 = 60.
    EXPECT_EQ(rows[0].values[2], 250.0);
    EXPECT_EQ(rows[0].values[3], 300.0);
    EXPECT_EQ(rows[0].values[4], 500.0);
    EXPECT_DOUBLE_EQ(*rows[0].values[5], 60.0);
    EXPECT_EQ(rows[1].reportId, 1);
    EXPECT_EQ(rows[2].reportId, 2);
    // With no forecast for Fuel, the forecast column stays NULL and the percent is written as 0
    // rather than divided by zero.
    EXPECT_FALSE(rows[2].values[4].has_value()); // no forecast for Fuel in 2026
    EXPECT_EQ(rows[2].values[5], 0.0);
    EXPECT_EQ(rows[3].reportId, 3);
    EXPECT_EQ(rows[3].values[3], 40.0);
    EXPECT_EQ(rows[3].values[4], 80.0);
    // Office: 40 / 80 × 100 = 50.
    EXPECT_DOUBLE_EQ(*rows[3].values[5], 50.0);
}

TEST_F(ProfitLossTest, TwoYearLayoutsBAndCAndTheRefusal)
{
    // Current year 2025 with period 2025 to 2026 gives layout B. That layout is one actual year
    // followed by two forecast years.
    ProfitLossStatement b = Lsub_PrintTwoYears({1, 2025, 12, 2026}, 2025);
    ASSERT_EQ(b.refusal, StatementRefusal::None);
    EXPECT_EQ(b.values[7], "'2026 Forecast'");
    EXPECT_EQ(b.values[8], "'2027 Forecast'");
    EXPECT_EQ(b.values[9], "'Growth %'");
    std::vector<PlRow> rows = PlRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].values[2], 250.0);        // 2025 actual
    EXPECT_EQ(rows[0].values[3], 500.0);        // 2026 forecast
    EXPECT_EQ(rows[0].values[4], 100.0);        // 2027 forecast
    EXPECT_DOUBLE_EQ(*rows[0].values[5], 40.0); // 100 of 250

    // Both years after the current one give layout C, which holds forecast columns only.
    ProfitLossStatement c = Lsub_PrintTwoYears({1, 2026, 12, 2027}, 2025);
    ASSERT_EQ(c.refusal, StatementRefusal::None);
    EXPECT_EQ(c.values[6], "'2026 Forecast'");
    rows = PlRows();
    ASSERT_EQ(rows.size(), 1u); // the Sales row alone
    EXPECT_EQ(rows[0].values[2], 500.0);
    EXPECT_EQ(rows[0].values[3], 100.0);
    EXPECT_EQ(rows[0].values[4], 0.0);         // no forecast for 2028
    EXPECT_DOUBLE_EQ(*rows[0].values[5], 0.0); // nothing forecast for 2028

    // From after to is refused with InvalidYear. The work table is left as the previous statement
    // filled it.
    const ProfitLossStatement refused = Lsub_PrintTwoYears({1, 2027, 12, 2026}, 2026);
    EXPECT_EQ(refused.refusal, StatementRefusal::InvalidYear);
    EXPECT_EQ(RefusalText(refused.refusal), "Invalid year selected");
    EXPECT_EQ(PlRows().size(), 1u); // the table keeps the last statement
}

TEST_F(ProfitLossTest, FiveYearsRightAlignsItsColumnsAndRefusesFiveYearSpans)
{
    // The five-year statement fills its captions from the right. A one-year period leaves
    // values[4] to values[7] empty and puts the actual and the following forecast in values[8] and
    // values[9].
    ProfitLossStatement same = Lsub_PrintFiveYears({1, 2026, 12, 2026}, 2026);
    ASSERT_EQ(same.refusal, StatementRefusal::None);
    EXPECT_EQ(same.values[3], "1");
    for (int value = 4; value <= 7; ++value)
        EXPECT_EQ(same.values[value], "''") << value;
    EXPECT_EQ(same.values[8], "'2026 Actual'");
    EXPECT_EQ(same.values[9], "'2027 Forecast'");

    // For 2022 to 2026 with current year 2025, the captions run 2022 to 2025 actual, then 2026 and
    // 2027 forecast. Each value column i carries the caption at values[i + 2].
    ProfitLossStatement four = Lsub_PrintFiveYears({1, 2022, 12, 2026}, 2025);
    ASSERT_EQ(four.refusal, StatementRefusal::None);
    EXPECT_EQ(four.values[4], "'2022 Actual'");
    EXPECT_EQ(four.values[7], "'2025 Actual'");
    EXPECT_EQ(four.values[8], "'2026 Forecast'");
    EXPECT_EQ(four.values[9], "'2027 Forecast'");
    const std::vector<PlRow> rows = PlRows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].values[2], 700.0); // 2024 actual
    EXPECT_EQ(rows[0].values[3], 250.0); // 2025 actual
    EXPECT_EQ(rows[0].values[4], 500.0); // 2026 forecast
    EXPECT_EQ(rows[0].values[5], 100.0); // 2027 forecast
    // Fuel first has an amount in 2025, Travel too, Office only by the 2026 forecast.
    EXPECT_EQ(rows.back().reportId, 3);
    EXPECT_FALSE(rows.back().values[3].has_value());
    EXPECT_EQ(rows.back().values[4], 80.0);

    // 2021 to 2026 spans six years and is refused with TooManyYears. The table keeps the rows of
    // the statement before it.
    const ProfitLossStatement five = Lsub_PrintFiveYears({1, 2021, 12, 2026}, 2026);
    EXPECT_EQ(five.refusal, StatementRefusal::TooManyYears);
    EXPECT_EQ(RefusalText(five.refusal), "Maximum Five years Profit & Loss only can print");
    EXPECT_EQ(PlRows().size(), rows.size()); // unchanged
}

TEST_F(ProfitLossTest, AFinancialYearFromAprilTakesTwelveMonthsAcrossTheYearsEnd)
{
    // April 2025 to March 2026 holds the invoice of 31 Dec 2025 and that of February 2026.
    const ProfitLossStatement statement = Lsub_PrintFiveYears(DefaultProfitLossPeriod(4, 2026), 2026);
    ASSERT_EQ(statement.refusal, StatementRefusal::None);
    EXPECT_EQ(statement.values[1], "'April-2025'");
    EXPECT_EQ(statement.values[2], "'March-2026'");
    const std::vector<PlRow> rows = PlRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].values[3], 350.0);
}

TEST_F(ProfitLossTest, AFailingStatementLeavesTheTableAsItWas)
{
    // This first statement fills the table whose row count must survive the failure that follows.
    ASSERT_EQ(Lsub_PrintTwoYears({1, 2025, 12, 2026}, 2026).refusal, StatementRefusal::None);
    const size_t before = PlRows().size();
    // Renaming the category table makes the statement's expense query fail after it has started.
    // The DbError must leave no partial rows behind.
    exec("alter table expense_category rename to expense_category_gone");
    EXPECT_THROW(Lsub_PrintTwoYears({1, 2025, 12, 2026}, 2026), platform::db::DbError);
    // The table is renamed back before PlRows reads the work table again.
    exec("alter table expense_category_gone rename to expense_category");
    EXPECT_EQ(PlRows().size(), before);
}
