/*
 * Builds, edits and saves a twelve-month forecast sheet, either for services (sales) or for
 * expense categories, and fills the tables its prints read. BuildForecastSheet loads the items,
 * then places the upper figures (stored forecasts for the current or a later year, actual figures
 * for an earlier one) and last year's actual figures into month slots of the financial year,
 * summing row, month and grand totals. PreviewUpperMonth and SetUpperMonth move those totals by
 * the difference of one edited cell instead of adding everything up again, and SaveForecast writes
 * every upper cell back. ForecastReportQuery, FillForecastReport, ForecastScreenRows and
 * WriteForecastScreen fill the per-connection print tables.
 */
#include "finance/Forecast.h"

#include <cmath>

#include <QHash>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/SearchText.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"

namespace finance {

using platform::db::DateText;
using platform::db::Statement;

namespace {

QDate LastDayOfMonth(int year, int month)
{
    const QDate first(year, month, 1);
    // Taking one day off the first of the next month covers every month length and leap year:
    // February 2024 ends on the 29th.
    return first.addMonths(1).addDays(-1);
}

// The year-and-month key of the forecast tables: 200604 for April 2006.
int MonthKey(int year, int month)
{
    return year * 100 + month;
}

double Number(const QVariant& value)
{
    // A Null sum, such as a group with nothing to add, reads as 0.
    return value.isNull() ? 0.0 : value.toDouble();
}

std::vector<ForecastFigure> ReadFigures(Statement& statement)
{
    std::vector<ForecastFigure> figures;
    statement.exec();
    while (statement.next()) {
        ForecastFigure figure;
        // Every figure query selects id, month, value and amount in this order.
        figure.id = statement.value(0).toInt();
        figure.month = statement.value(1).toInt();
        figure.value = Number(statement.value(2));
        figure.amount = Number(statement.value(3));
        figures.push_back(figure);
    }
    return figures;
}

// The forecast rows of the months from one year-and-month to another.
std::vector<ForecastFigure> ForecastFigures(ForecastEntries entries, int firstYear, int firstMonth, int lastYear,
                                            int lastMonth)
{
    // The year test alone lets the index narrow the rows; the key test cuts the months.
    Statement statement(entries == ForecastEntries::Sales
                            ? QStringLiteral("select a.service_id,a.forecast_month,sum(a.forecast_quantity),"
                                             "sum(a.forecast_quantity*coalesce(b.service_price,0)) "
                                             "from forecast a join services b on a.service_id=b.service_id "
                                             "where a.forecast_year between :y1 and :y2 "
                                             "and a.forecast_year*100+a.forecast_month between :k1 and :k2 "
                                             "group by a.service_id,a.forecast_month")
                            : QStringLiteral("select exp_cat_id,forecast_month,sum(forecast_value),0 "
                                             "from expense_forecast "
                                             "where forecast_year between :y1 and :y2 "
                                             "and forecast_year*100+forecast_month between :k1 and :k2 "
                                             "group by exp_cat_id,forecast_month"));
    // Worked: a year starting April 2025 binds y1 2025, y2 2026, k1 202504 and k2 202603, so March
    // 2025 and April 2026 fall outside. Sales amounts use each service's current price, or 0
    // without one; expense amounts are always 0.
    statement.bind({{":y1", firstYear},
                    {":y2", lastYear},
                    {":k1", MonthKey(firstYear, firstMonth)},
                    {":k2", MonthKey(lastYear, lastMonth)}});
    return ReadFigures(statement);
}

// What was sold (invoices only) or spent (whatever the status) from one day to another.
std::vector<ForecastFigure> ActualFigures(ForecastEntries entries, const QDate& first, const QDate& last)
{
    // Months are grouped by their number alone, with the year dropped; the only callers pass one
    // financial year, so each month number stands for one month. Sales count only invoices with
    // inv_type 2, while expenses count every row.
    Statement statement(entries == ForecastEntries::Sales
                            ? QStringLiteral("select a.inv_service_id,cast(strftime('%m',b.inv_date) as integer) as m,"
                                             "sum(a.inv_qty),sum(a.inv_qty*a.inv_price) "
                                             "from invoices b join inv_services a on a.inv_id=b.inv_id "
                                             "where b.inv_date>=:first and b.inv_date<:after and b.inv_type=2 "
                                             "group by a.inv_service_id,m")
                            : QStringLiteral("select exp_category,cast(strftime('%m',exp_date) as integer) as m,"
                                             "sum(exp_quantity*exp_price),0 from expenses "
                                             "where exp_date>=:first and exp_date<:after "
                                             "group by exp_category,m"));
    // Before the day after the last: a stored time of day cannot drop the last day.
    statement.bind({{":first", DateText(first)}, {":after", DateText(last.addDays(1))}});
    return ReadFigures(statement);
}

// Places figures into the upper or the lower rows.
template <typename Place>
void PlaceFigures(ForecastSheet& sheet, const std::vector<ForecastFigure>& figures, Place place)
{
    QHash<int, int> itemOfId;
    itemOfId.reserve(int(sheet.items.size()));
    // Walking backwards, an id listed twice maps to its first item, because each later insert
    // overwrites the one before.
    for (int i = int(sheet.items.size()) - 1; i >= 0; --i)
        itemOfId.insert(sheet.items[size_t(i)].id, i); // the first item of an id wins
    for (const ForecastFigure& figure : figures) {
        const auto found = itemOfId.constFind(figure.id);
        // A figure for an item not on the sheet, or with a month outside 1..12, is dropped.
        if (found == itemOfId.constEnd() || figure.month < 1 || figure.month > 12)
            continue;
        // slotOf turns the calendar month into the sheet's month slot for this financial year.
        place(sheet.items[size_t(*found)], sheet.financialYear.slotOf(figure.month), figure);
    }
}

} // namespace

QDate FinancialYear::lastDay() const
{
    return LastDayOfMonth(endYear(), endMonth());
}

QDate ForecastPeriod::lastDay() const
{
    return LastDayOfMonth(toYear, toMonth);
}

ForecastPeriod ForecastPeriod::Of(int year, int fromMonth, int toMonth)
{
    // The year given is the to month's year; a from month after the to month falls a year earlier:
    // Of(2026, 10, 3) runs from October 2025 to March 2026.
    return {fromMonth, fromMonth > toMonth ? year - 1 : year, toMonth, year};
}

int ForecastSheet::itemOfRow(int row) const
{
    // Row 0 is the month header; item i owns the odd row 2i + 1 for its upper figures and the even
    // row after it for last year's. Row 5 gives item 2; row 4, row 0 and rows past 2n - 1 give -1.
    if (row < 1 || row % 2 == 0 || row > 2 * int(items.size()) - 1)
        return -1;
    return (row - 1) / 2;
}

bool ForecastSheet::isEditableCell(int row, int col) const
{
    return editable && col >= kSheetFirstMonthCol && col <= kSheetLastMonthCol && itemOfRow(row) >= 0;
}

QString ForecastSheet::upperLabel() const
{
    return editable ? QStringLiteral("Forecast") : QStringLiteral("Actual");
}

QString SheetNumber(double value)
{
    return platform::db::FormatWhole(value);
}

double ShownSum(const std::array<double, 12>& months)
{
    double sum = 0;
    for (const double month : months)
        sum += platform::db::RoundHalfAway(month, 0);
    return sum;
}

double CommittedValue(const QString& typed)
{
    // Rounded half away from zero, so a committed value is always a whole figure.
    return platform::db::RoundHalfAway(core::AmountValue(typed), 0);
}

std::vector<ForecastItem> LoadForecastItems(ForecastEntries entries)
{
    // Sales items are the services with an id above 0 that join a category, named "category
    // service". Expense categories left join their parent, so top-level ones stay, with an empty
    // parent part before the space; their price is 0.
    Statement statement(
        entries == ForecastEntries::Sales
            ? QStringLiteral("select a.service_id,coalesce(b.srv_cat_name,'')||' '||coalesce(a.service_name,''),"
                             "coalesce(a.service_price,0) from services a,service_category b "
                             "where a.service_parentid=b.srv_cat_id and a.service_id>0 "
                             "order by b.srv_cat_name,a.service_name")
            : QStringLiteral("select a.exp_cat_id,coalesce(b.exp_name,'')||' '||coalesce(a.exp_name,''),0 "
                             "from expense_category a left join expense_category b on a.exp_parentid=b.exp_cat_id "
                             "order by b.exp_name,a.exp_name"));
    statement.exec();
    std::vector<ForecastItem> items;
    while (statement.next()) {
        ForecastItem item;
        item.id = statement.value(0).toInt();
        item.name = statement.value(1).toString();
        item.price = Number(statement.value(2));
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<ForecastFigure> LoadUpperFigures(ForecastEntries entries, const FinancialYear& year, bool editable)
{
    // A sheet that cannot be edited is for a past year: its upper rows show what happened, not
    // stored forecasts.
    if (!editable)
        return LoadActualFigures(entries, year);
    return ForecastFigures(entries, year.year, year.startMonth, year.endYear(), year.endMonth());
}

std::vector<ForecastFigure> LoadActualFigures(ForecastEntries entries, const FinancialYear& year)
{
    return ActualFigures(entries, year.firstDay(), year.lastDay());
}

void PlaceUpperFigures(ForecastSheet& sheet, const std::vector<ForecastFigure>& figures)
{
    const bool sales = sheet.sales();
    PlaceFigures(sheet, figures, [&](ForecastItem& item, int slot, const ForecastFigure& figure) {
        // The cell holds the whole number it shows, and the totals add the
        // cells as shown, as they do while the sheet is edited.
        const double shown = platform::db::RoundHalfAway(figure.value, 0);
        item.upper[size_t(slot)] = shown;
        item.upperTotal += shown;
        sheet.grandTotal += shown;
        if (sales) {
            // Sales rows also carry money: for sales the month and grand value totals count money,
            // while for expenses the month totals count the rounded figures.
            item.upperValue += figure.amount;
            sheet.monthTotals[size_t(slot)] += figure.amount;
            sheet.grandValue += figure.amount;
        } else {
            sheet.monthTotals[size_t(slot)] += shown;
        }
    });
}

void PlaceLastYearFigures(ForecastSheet& sheet, const std::vector<ForecastFigure>& figures)
{
    // Last year's figures fill only the item rows; the sheet's month and grand totals count the
    // upper rows alone.
    PlaceFigures(sheet, figures, [](ForecastItem& item, int slot, const ForecastFigure& figure) {
        const double shown = platform::db::RoundHalfAway(figure.value, 0);
        item.lastYear[size_t(slot)] = shown;
        item.lastYearTotal += shown;
        item.lastYearValue += figure.amount;
    });
}

ForecastSheet BuildForecastSheet(ForecastEntries entries, int year, int startMonth, int currentYear)
{
    ForecastSheet sheet;
    sheet.entries = entries;
    sheet.financialYear = {year, startMonth};
    // Only the current year and later years are editable.
    sheet.editable = year >= currentYear;
    sheet.items = LoadForecastItems(entries);
    // The items must be loaded first: PlaceFigures finds each figure's row among them.
    PlaceUpperFigures(sheet, LoadUpperFigures(entries, sheet.financialYear, sheet.editable));
    PlaceLastYearFigures(sheet, LoadActualFigures(entries, sheet.financialYear.previous()));
    return sheet;
}

ForecastTotals PreviewUpperMonth(const ForecastSheet& sheet, int item, int slot, double value)
{
    // at() throws std::out_of_range for an item or slot off the sheet.
    const ForecastItem& row = sheet.items.at(size_t(item));
    // Only the difference is applied. Worked: a cell of 10 set to 15 at a price of 20 adds 5 to
    // the row and grand totals, and for sales 100 to the row value, the month total and the grand
    // value.
    const double change = value - row.upper.at(size_t(slot));
    ForecastTotals totals;
    totals.rowTotal = row.upperTotal + change;
    totals.grandTotal = sheet.grandTotal + change;
    if (sheet.sales()) {
        // The sales totals row counts money: the units at the service's current price.
        const double money = change * row.price;
        totals.rowValue = row.upperValue + money;
        totals.monthTotal = sheet.monthTotals[size_t(slot)] + money;
        totals.grandValue = sheet.grandValue + money;
        std::array<double, 12> months = sheet.monthTotals;
        months[size_t(slot)] = totals.monthTotal;
        // The shown value is the sum of the rounded month totals with the changed month in place.
        totals.shownValue = ShownSum(months);
    } else {
        totals.monthTotal = sheet.monthTotals[size_t(slot)] + change;
    }
    return totals;
}

ForecastTotals SetUpperMonth(ForecastSheet& sheet, int item, int slot, double value)
{
    // The preview reads the old cell value, so it has to run before the cell is overwritten.
    const ForecastTotals totals = PreviewUpperMonth(sheet, item, slot, value);
    ForecastItem& row = sheet.items.at(size_t(item));
    row.upper[size_t(slot)] = value;
    row.upperTotal = totals.rowTotal;
    row.upperValue = totals.rowValue;
    sheet.monthTotals[size_t(slot)] = totals.monthTotal;
    sheet.grandTotal = totals.grandTotal;
    sheet.grandValue = totals.grandValue;
    return totals;
}

bool UpperMonthWithinLargest(const ForecastSheet& sheet, int item, int slot, double value)
{
    const double was = sheet.items.at(size_t(item)).upper.at(size_t(slot));
    // Previewing the current value gives the current totals through the same arithmetic as the
    // change, so the two are compared like for like.
    const ForecastTotals before = PreviewUpperMonth(sheet, item, slot, was);
    const ForecastTotals after = PreviewUpperMonth(sheet, item, slot, value);
    const auto grows = [](double from, double to) {
        // A change is refused only when a figure ends beyond the largest figure and grows in size,
        // so a total already beyond it may still be lowered: going from 1,200,000,000 to
        // 1,100,000,000 passes.
        return std::abs(to) > core::kLargestFigure && std::abs(to) > std::abs(from);
    };
    return !(grows(was, value) || grows(before.rowTotal, after.rowTotal) || grows(before.rowValue, after.rowValue) ||
             grows(before.monthTotal, after.monthTotal) || grows(before.grandTotal, after.grandTotal) ||
             grows(before.grandValue, after.grandValue));
}

void SaveForecast(const ForecastSheet& sheet)
{
    const bool sales = sheet.sales();
    const QString table = sales ? QStringLiteral("forecast") : QStringLiteral("expense_forecast");
    const QString idColumn = sales ? QStringLiteral("service_id") : QStringLiteral("exp_cat_id");
    const QString valueColumn = sales ? QStringLiteral("forecast_quantity") : QStringLiteral("forecast_value");

    platform::db::Transaction transaction;
    // Drawn inside the transaction: no other writer can take the same keys.
    int key = core::NextId(table, QStringLiteral("forecast_id"));
    Statement update(QStringLiteral("update ") + table + QStringLiteral(" set ") + valueColumn +
                     QStringLiteral("=:value where ") + idColumn +
                     QStringLiteral("=:id and forecast_year=:year and forecast_month=:month"));
    Statement insert(QStringLiteral("insert into ") + table + QStringLiteral("(forecast_id,") + idColumn +
                     QStringLiteral(",forecast_year,forecast_month,") + valueColumn +
                     QStringLiteral(") values(:key,:id,:year,:month,:value)"));
    const FinancialYear& year = sheet.financialYear;
    // The sheet was built earlier: a service or category another user has
    // deleted since then is named, and the save writes nothing.
    const core::NamedRecord kind = sales ? core::NamedRecord::Service : core::NamedRecord::ExpenseCategory;
    // Every item is checked before any write; the first missing one throws, so the commit is not
    // reached.
    for (const ForecastItem& item : sheet.items)
        core::RequireNamedRecord(kind, item.id);
    for (const ForecastItem& item : sheet.items) {
        for (int slot = 0; slot < 12; ++slot) {
            // monthAt gives the calendar month of a slot and yearOfMonth its calendar year, so a
            // year starting in April writes January to March into the next calendar year.
            const int month = year.monthAt(slot);
            const int calendarYear = year.yearOfMonth(month);
            const double value = item.upper[size_t(slot)];
            // All twelve cells of every item are written, zeros too; an existing row is updated in
            // place.
            update.bind({{":value", value}, {":id", item.id}, {":year", calendarYear}, {":month", month}}).exec();
            if (update.numRowsAffected() > 0)
                continue;
            // No row matched, so a row is inserted with the next key.
            insert
                .bind({{":key", key}, {":id", item.id}, {":year", calendarYear}, {":month", month}, {":value", value}})
                .exec();
            ++key;
        }
    }
    transaction.commit();
}

core::SqlQuery ForecastReportQuery(ForecastEntries entries, ForecastPrint print, const ForecastPeriod& period)
{
    const bool sales = entries == ForecastEntries::Sales;
    // %1 and %2 receive parameter names, so one text serves both the current period and the period
    // a year earlier.
    const QString actual =
        sales ? QStringLiteral("select a.inv_service_id as item_id,sum(a.inv_qty) as qty_sum,"
                               "sum(a.inv_qty*a.inv_price) as value_sum from inv_services a,invoices b "
                               "where a.inv_id=b.inv_id and b.inv_date>=%1 and b.inv_date<%2 and b.inv_type=2 "
                               "group by a.inv_service_id")
              : QStringLiteral("select exp_category as item_id,sum(exp_quantity) as qty_sum,"
                               "sum(exp_quantity*exp_price) as value_sum from expenses "
                               "where exp_date>=%1 and exp_date<%2 group by exp_category");
    const QString forecast =
        sales ? QStringLiteral("select a.service_id as item_id,sum(a.forecast_quantity) as qty_sum,"
                               "sum(a.forecast_quantity*coalesce(b.service_price,0)) as value_sum "
                               "from forecast a,services b where a.service_id=b.service_id "
                               "and a.forecast_year between :y1 and :y2 "
                               "and a.forecast_year*100+a.forecast_month between :k1 and :k2 "
                               "group by a.service_id")
              : QStringLiteral("select exp_cat_id as item_id,0 as qty_sum,sum(forecast_value) as value_sum "
                               "from expense_forecast where forecast_year between :y1 and :y2 "
                               "and forecast_year*100+forecast_month between :k1 and :k2 group by exp_cat_id");
    // The comparison is the stored forecast for the same period, or else the actual figures of the
    // period a year earlier.
    const QString comparison = print == ForecastPrint::AgainstForecast
                                   ? forecast
                                   : actual.arg(QStringLiteral(":earlierFirst"), QStringLiteral(":earlierAfter"));
    const QString items = sales ? QStringLiteral("services a") : QStringLiteral("expense_category a");
    const QString itemId = sales ? QStringLiteral("a.service_id") : QStringLiteral("a.exp_cat_id");

    // Left outer joins keep every item: one with no sales, spending or forecast gets nulls from b
    // or c. The columns are the item id, the current quantity and value, and the comparison
    // quantity and value.
    core::SqlQuery query(QStringLiteral("select ") + itemId +
                             QStringLiteral(",b.qty_sum,b.value_sum,c.qty_sum,c.value_sum from (") + items +
                             QStringLiteral(" left outer join (") +
                             actual.arg(QStringLiteral(":first"), QStringLiteral(":after")) +
                             QStringLiteral(") b on ") + itemId + QStringLiteral("=b.item_id) left outer join (") +
                             comparison + QStringLiteral(") c on ") + itemId + QStringLiteral("=c.item_id"),
                         {{":first", DateText(period.firstDay())}, {":after", DateText(period.lastDay().addDays(1))}});
    if (print == ForecastPrint::AgainstForecast) {
        query.params.insert(query.params.end(), {{":y1", period.fromYear},
                                                 {":y2", period.toYear},
                                                 {":k1", MonthKey(period.fromYear, period.fromMonth)},
                                                 {":k2", MonthKey(period.toYear, period.toMonth)}});
    } else {
        // The earlier period's bounds come from yearEarlier, with the same half-open range.
        const ForecastPeriod earlier = period.yearEarlier();
        query.params.insert(query.params.end(), {{":earlierFirst", DateText(earlier.firstDay())},
                                                 {":earlierAfter", DateText(earlier.lastDay().addDays(1))}});
    }
    return query;
}

int FillForecastReport(ForecastEntries entries, ForecastPrint print, const ForecastPeriod& period)
{
    const core::SqlQuery rows = ForecastReportQuery(entries, print, period);
    // The print's rows are this copy's own: another user printing meanwhile fills his own table.
    platform::db::UsePrivateTable(platform::db::Connection(), QStringLiteral("forecast_report"));
    // Emptied before the fill, so the table holds this print's rows only.
    platform::db::Execute(QStringLiteral("delete from forecast_report"));
    Statement fill(QStringLiteral("insert into forecast_report(service_id,inv_qty,inv_price,forecast_qty,"
                                  "forecast_value) ") +
                   rows.sql);
    for (const platform::db::Param& param : rows.params)
        fill.bind(param.first, param.second);
    fill.exec();
    // The number of rows inserted, one for each item.
    return fill.numRowsAffected();
}

std::array<QString, 6> ComparisonValues(ForecastEntries entries, ForecastPrint print, const QString& fromMonthName,
                                        int fromYear, const QString& toMonthName, int toYear)
{
    const bool sales = entries == ForecastEntries::Sales;
    const bool againstForecast = print == ForecastPrint::AgainstForecast;
    std::array<QString, 6> values;
    // Only the first four values are set here; the last two stay empty until they are filled
    // below.
    if (sales && againstForecast)
        values = {"'Actual Sales Vs Forecast'", "1", "'Current Period Sales'", "'Current Period Forecast'"};
    else if (sales)
        values = {"'Actual Sales Vs Actual Sales Last Year'", "2", "'Current Year Sales'", "'Last Year Sales'"};
    else if (againstForecast)
        values = {"'Actual Expenses Vs Forecast'", "2", "'Current Period Expenses'", "'Current Period Forecast'"};
    else
        values = {"'Actual Expenses Vs Actual Expenses Last Year'", "2", "'Current Year Expenses'",
                  "'Last Year Expenses'"};
    auto quoted = [](const QString& month, int year) {
        // The month name and year go through FormulaText before they are quoted, e.g. 'April
        // 2025'.
        return QLatin1Char('\'') + core::FormulaText(month + QLatin1Char(' ') + QString::number(year)) +
               QLatin1Char('\'');
    };
    values[4] = quoted(fromMonthName, fromYear);
    values[5] = quoted(toMonthName, toYear);
    return values;
}

std::vector<ForecastScreenRow> ForecastScreenRows(const ForecastSheet& sheet)
{
    const bool sales = sheet.sales();
    // A cell is printed as the number its text reads: whole figures and
    // totals as shown, the money of a sales item as its plain sum.
    auto whole = [](double value) { return platform::db::RoundHalfAway(value, 0); };
    std::vector<ForecastScreenRow> rows;
    rows.reserve(size_t(sheet.rowCount()));

    // Each row is made in its place.
    ForecastScreenRow& months = rows.emplace_back();
    // Row 1 holds the calendar month of each slot.
    months.number = 1;
    for (int slot = 0; slot < 12; ++slot)
        months.months[size_t(slot)] = sheet.financialYear.monthAt(slot);

    const QString upperLabel = sheet.upperLabel();
    const QString lowerLabel = QStringLiteral("Last Year");
    int number = 2;
    // Each item gives two rows numbered in turn from 2: its upper figures, then last year's.
    for (const ForecastItem& item : sheet.items) {
        ForecastScreenRow& upper = rows.emplace_back();
        upper.number = number++;
        upper.label = upperLabel;
        upper.name = item.name;
        upper.months = item.upper;
        upper.total1 = whole(item.upperTotal);
        // The second total is money for sales only and stays 0 for expenses.
        upper.total2 = sales ? item.upperValue : 0;

        ForecastScreenRow& lower = rows.emplace_back();
        lower.number = number++;
        lower.label = lowerLabel;
        lower.name = item.name;
        lower.months = item.lastYear;
        lower.total1 = whole(item.lastYearTotal);
        lower.total2 = sales ? item.lastYearValue : 0;
    }
    // A sheet without items still gets one blank numbered row before the totals.
    if (sheet.items.empty())
        rows.emplace_back().number = number++;
    ForecastScreenRow& totals = rows.emplace_back();
    totals.number = number;
    totals.name = QStringLiteral("Total Values");
    for (int slot = 0; slot < 12; ++slot)
        totals.months[size_t(slot)] = whole(sheet.monthTotals[size_t(slot)]);
    totals.total1 = whole(sheet.grandTotal);
    // The sum of the rounded money month totals, as the totals row shows them.
    totals.total2 = sales ? ShownSum(sheet.monthTotals) : 0;
    return rows;
}

void WriteForecastScreen(const std::vector<ForecastScreenRow>& rows)
{
    // The delete and every insert share one transaction.
    platform::db::Transaction transaction;
    platform::db::UsePrivateTable(platform::db::Connection(), QStringLiteral("forecast_screen"));
    platform::db::Execute(QStringLiteral("delete from forecast_screen"));
    // One statement prepared once and run for every row, straight on SQLite.
    platform::db::RowReader insert(
        platform::db::Connection(),
        QStringLiteral("insert into forecast_screen values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const ForecastScreenRow& row : rows) {
        // Reset before rebinding; the seventeen values are the number, label, name, the twelve
        // months and the two totals.
        insert.reset();
        // An empty label or name is stored as an empty text, not as Null.
        insert.bindAt(0, row.number).bindAt(1, row.label.isNull() ? QString("") : row.label);
        insert.bindAt(2, row.name.isNull() ? QString("") : row.name);
        for (int slot = 0; slot < 12; ++slot)
            insert.bindAt(3 + slot, row.months[size_t(slot)]);
        // next() runs the insert for this row.
        insert.bindAt(15, row.total1).bindAt(16, row.total2).next();
    }
    transaction.commit();
}

std::array<QString, 3> SheetPrintValues(ForecastEntries entries)
{
    if (entries == ForecastEntries::Sales)
        return {"'Sales Forecast'", "'Services/Products'", "1"};
    return {"'Expenses Forecast'", "'Expenses Category'", "2"};
}

} // namespace finance
