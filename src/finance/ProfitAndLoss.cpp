#include "finance/ProfitAndLoss.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QHash>
#include <QLocale>

#include "core/SearchText.h"
#include "platform/db/Db.h"

namespace finance {

namespace {

using platform::db::Statement;

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A month as one number (year x 100 + month), for spans across a year's end.
int MonthKey(const QDate& date)
{
    return date.year() * 100 + date.month();
}

QString ValueColumn(int column)
{
    if (column < PlValue1 || column > PlValue6)
        throw std::invalid_argument("There is no value column " + std::to_string(column) + ".");
    return QStringLiteral("report_value%1").arg(column);
}

// Puts an amount into a row: updates the row when it exists, else inserts
// it with the next number of the statement.
void WriteAmount(int reportId, const QString& description, double amount, int& counter, int column)
{
    const QString valueColumn = ValueColumn(column);
    Statement update(QStringLiteral("update p_l_report set %1=:amount where report_id=:id").arg(valueColumn));
    update.bind({{QStringLiteral(":amount"), amount}, {QStringLiteral(":id"), reportId}}).exec();
    if (update.numRowsAffected() > 0)
        return;
    ++counter;
    Statement insert(QStringLiteral("insert into p_l_report(sl_no,report_id,report_description,%1) "
                                    "values(:sl_no,:id,:description,:amount)")
                         .arg(valueColumn));
    insert
        .bind({{QStringLiteral(":sl_no"), counter},
               {QStringLiteral(":id"), reportId},
               {QStringLiteral(":description"), description},
               {QStringLiteral(":amount"), amount}})
        .exec();
}

// The amounts of one span, by item: the sales (one amount, item 0), or each
// expense category's expenses or forecast. The row writers ask for one
// category (`onlyItem`), the statements for all of them at once.
enum class AmountKind { SalesActual, SalesForecast, ExpenseActual, ExpenseForecast };

QHash<int, double> AmountsOf(AmountKind kind, const MonthSpan& span, std::optional<int> onlyItem = std::nullopt)
{
    auto only = [&](const QString& column) {
        return onlyItem ? QStringLiteral(" and %1=:item").arg(column) : QString();
    };
    QString sql;
    switch (kind) {
    case AmountKind::SalesActual:
        sql = QStringLiteral("select 0,sum(b.inv_qty*b.inv_price) from invoices a "
                             "join inv_services b on a.inv_id=b.inv_id "
                             "where a.inv_date>=:lower and a.inv_date<=:upper and a.inv_type=2");
        break;
    case AmountKind::SalesForecast:
        // The year test lets the index narrow the rows; the key test cuts the months.
        sql = QStringLiteral("select 0,sum(a.forecast_quantity*b.service_price) from forecast a "
                             "join services b on a.service_id=b.service_id "
                             "where a.forecast_year between :firstYear and :lastYear "
                             "and a.forecast_year*100+a.forecast_month between :first and :last");
        break;
    case AmountKind::ExpenseActual:
        sql = QStringLiteral("select exp_category,sum(exp_quantity*exp_price) from expenses "
                             "where exp_date>=:lower and exp_date<=:upper") +
              only(QStringLiteral("exp_category")) + QStringLiteral(" group by exp_category");
        break;
    case AmountKind::ExpenseForecast:
        sql = QStringLiteral("select exp_cat_id,sum(forecast_value) from expense_forecast "
                             "where forecast_year between :firstYear and :lastYear "
                             "and forecast_year*100+forecast_month between :first and :last") +
              only(QStringLiteral("exp_cat_id")) + QStringLiteral(" group by exp_cat_id");
        break;
    }
    Statement query(sql);
    if (kind == AmountKind::SalesActual || kind == AmountKind::ExpenseActual)
        query.bind({{QStringLiteral(":lower"), DateText(span.first)}, {QStringLiteral(":upper"), DateText(span.last)}});
    else
        query.bind({{QStringLiteral(":firstYear"), span.first.year()},
                    {QStringLiteral(":lastYear"), span.last.year()},
                    {QStringLiteral(":first"), MonthKey(span.first)},
                    {QStringLiteral(":last"), MonthKey(span.last)}});
    if (onlyItem)
        query.bind(QStringLiteral(":item"), *onlyItem);
    query.exec();
    QHash<int, double> amounts;
    while (query.next())
        amounts.insert(query.value(0).toInt(), query.value(1).toDouble()); // a Null sum reads 0
    return amounts;
}

double SalesAmount(AmountKind kind, const MonthSpan& span)
{
    return AmountsOf(kind, span).value(0);
}

double CategoryAmount(AmountKind kind, const MonthSpan& span, int categoryId)
{
    return AmountsOf(kind, span, categoryId).value(categoryId);
}

// A statement's rows as the row writers would leave them in p_l_report,
// built in memory and written at the end with one insert per row.
class StatementRows {
public:
    // As WriteAmount: the row of reportId gets the amount in column, or is
    // added with the next number of the statement.
    void put(int reportId, const QString& description, double amount, int column)
    {
        const int index = ValueIndex(column);
        auto found = rowOf_.constFind(reportId);
        if (found == rowOf_.constEnd()) {
            found = rowOf_.insert(reportId, int(rows_.size()));
            rows_.push_back({int(rows_.size()) + 1, reportId, description, {}});
        }
        rows_[size_t(*found)].values[size_t(index)] = amount;
    }

    void write() const
    {
        Statement insert(QStringLiteral("insert into p_l_report(sl_no,report_id,report_description,report_value1,"
                                        "report_value2,report_value3,report_value4,report_value5,report_value6) "
                                        "values(?,?,?,?,?,?,?,?,?)"));
        for (const Row& row : rows_) {
            insert.bindAt(0, row.slNo).bindAt(1, row.reportId).bindAt(2, row.description);
            for (size_t i = 0; i < row.values.size(); ++i)
                insert.bindAt(3 + int(i), row.values[i] ? QVariant(*row.values[i]) : QVariant());
            insert.exec();
        }
    }

private:
    static int ValueIndex(int column)
    {
        ValueColumn(column); // throws for a column that does not exist
        return column - PlValue1;
    }

    struct Row {
        int slNo = 0;
        int reportId = 0;
        QString description;
        std::array<std::optional<double>, 6> values;
    };
    std::vector<Row> rows_;
    QHash<int, int> rowOf_;
};

struct Category {
    int id = 0;
    QString name;
};

// Every expense category, at every level and whatever its status.
std::vector<Category> ExpenseCategories()
{
    std::vector<Category> categories;
    Statement query(QStringLiteral("select exp_cat_id,exp_name from expense_category order by exp_cat_id"));
    query.exec();
    while (query.next())
        categories.push_back({query.value(0).toInt(), query.value(1).toString()});
    return categories;
}

QString Quoted(const QString& text)
{
    return QLatin1Char('\'') + core::FormulaText(text) + QLatin1Char('\'');
}

QString YearCaption(int year, bool actual)
{
    return Quoted(QString::number(year) + (actual ? QStringLiteral(" Actual") : QStringLiteral(" Forecast")));
}

void SetPeriodValues(ProfitLossStatement& statement, const ProfitLossPeriod& period)
{
    statement.values[1] = Quoted(ProfitLossMonthName(period.fromMonth) + '-' + QString::number(period.fromYear));
    statement.values[2] = Quoted(ProfitLossMonthName(period.toMonth) + '-' + QString::number(period.toYear));
}

// One year column's amounts: actual figures up to the current year, forecasts after.
struct ColumnAmounts {
    double sales = 0;
    QHash<int, double> categories;
};

ColumnAmounts ReadColumn(const MonthSpan& span, bool actual, bool withCategories)
{
    ColumnAmounts amounts;
    amounts.sales = SalesAmount(actual ? AmountKind::SalesActual : AmountKind::SalesForecast, span);
    if (withCategories)
        amounts.categories = AmountsOf(actual ? AmountKind::ExpenseActual : AmountKind::ExpenseForecast, span);
    return amounts;
}

// What the category's row writer does with its amount: a row only for an amount above 0.
void PutCategory(StatementRows& rows, const Category& category, const ColumnAmounts& amounts, int column)
{
    const double amount = amounts.categories.value(category.id);
    if (amount > 0)
        rows.put(category.id, category.name, amount, column);
}

// Empties the connection's own p_l_report, which the statement then fills.
void StartStatementTable()
{
    platform::db::UsePrivateTable(platform::db::Connection(), QStringLiteral("p_l_report"));
    platform::db::Execute(QStringLiteral("delete from p_l_report"));
}

} // namespace

ProfitLossPeriod DefaultProfitLossPeriod(int financeStartMonth, int currentYear)
{
    const int start = (financeStartMonth >= 1 && financeStartMonth <= 12) ? financeStartMonth : 1;
    ProfitLossPeriod period;
    period.fromMonth = start;
    period.toMonth = start == 1 ? 12 : start - 1;
    period.fromYear = currentYear - 1;
    period.toYear = currentYear;
    return period;
}

bool ProfitLossPrintEnabled(const ProfitLossPeriod& period)
{
    if (period.toYear != period.fromYear)
        return period.toYear > period.fromYear;
    return period.toMonth >= period.fromMonth;
}

MonthSpan YearColumnSpan(const ProfitLossPeriod& period, int year)
{
    const QDate first(year, period.fromMonth, 1);
    const int lastYear = period.fromMonth > period.toMonth ? year + 1 : year;
    const QDate lastMonth(lastYear, period.toMonth, 1);
    return {first, lastMonth.addMonths(1).addDays(-1)};
}

void Lsub_WriteSalesActual(const MonthSpan& span, int& counter, int column)
{
    WriteAmount(0, QStringLiteral("Sales"), SalesAmount(AmountKind::SalesActual, span), counter, column);
}

void Lsub_WriteSalesForecast(const MonthSpan& span, int& counter, int column)
{
    WriteAmount(0, QStringLiteral("Sales"), SalesAmount(AmountKind::SalesForecast, span), counter, column);
}

void Lsub_WriteExpenseActual(const MonthSpan& span, int& counter, int column, int categoryId,
                             const QString& categoryName)
{
    const double amount = CategoryAmount(AmountKind::ExpenseActual, span, categoryId);
    if (amount > 0)
        WriteAmount(categoryId, categoryName, amount, counter, column);
}

void Lsub_WriteExpenseForecast(const MonthSpan& span, int& counter, int column, int categoryId,
                               const QString& categoryName)
{
    const double amount = CategoryAmount(AmountKind::ExpenseForecast, span, categoryId);
    if (amount > 0)
        WriteAmount(categoryId, categoryName, amount, counter, column);
}

QString RefusalText(StatementRefusal refusal)
{
    switch (refusal) {
    case StatementRefusal::InvalidYear: return QStringLiteral("Invalid year selected");
    case StatementRefusal::TooManyYears: return QStringLiteral("Maximum Five years Profit & Loss only can print");
    case StatementRefusal::None: break;
    }
    return QString();
}

TwoYearLayout ChooseTwoYearLayout(int fromYear, int toYear, int currentYear)
{
    if (fromYear <= currentYear)
        return toYear <= currentYear ? TwoYearLayout::A : TwoYearLayout::B;
    return toYear > currentYear ? TwoYearLayout::C : TwoYearLayout::Invalid;
}

namespace {

// The percent column of the two-year statement: one value column against
// another, each as the page prints it (to the cent), worked in decimal to the
// two decimals it prints with, so that the percent printed agrees with the
// figures beside it; 0 where the base prints 0.00 or less.
QString PercentSql(int column, int baseColumn)
{
    const QString figure = QStringLiteral("round_half_away(coalesce(report_value%1,0),2)");
    return QStringLiteral("update p_l_report set report_value6=case when %2<=0 then 0 else percent_of(%1,%2,2) end")
        .arg(figure.arg(column), figure.arg(baseColumn));
}

} // namespace

ProfitLossStatement Lsub_PrintTwoYears(const ProfitLossPeriod& period, int currentYear)
{
    ProfitLossStatement statement;
    const TwoYearLayout layout = ChooseTwoYearLayout(period.fromYear, period.toYear, currentYear);
    if (layout == TwoYearLayout::Invalid) {
        statement.refusal = StatementRefusal::InvalidYear;
        return statement;
    }

    const int yf = period.fromYear;
    const int yt = period.toYear;
    // The three year columns 3, 4 and 5: their year and whether actual.
    struct YearColumn {
        int year;
        bool actual;
    };
    std::array<YearColumn, 3> columns;
    QString percentCaption;
    QString percentSql;
    switch (layout) {
    case TwoYearLayout::A:
        columns = {{{yf, true}, {yt, true}, {yt, false}}};
        percentCaption = QStringLiteral("'Achieve %'");
        // The To year's actual figure against its forecast.
        percentSql = PercentSql(4, 5);
        break;
    case TwoYearLayout::B:
        columns = {{{yf, true}, {yt, false}, {yt + 1, false}}};
        percentCaption = QStringLiteral("'Growth %'");
        // The forecast of the year after the To year against the From year's actual figure.
        percentSql = PercentSql(5, 3);
        break;
    default:
        columns = {{{yf, false}, {yt, false}, {yt + 1, false}}};
        percentCaption = QStringLiteral("'Growth %'");
        percentSql = PercentSql(5, 3);
        break;
    }

    platform::db::Transaction transaction;
    StartStatementTable();

    SetPeriodValues(statement, period);
    statement.values[3] = QStringLiteral("2");
    statement.values[4] = QStringLiteral("''");
    statement.values[5] = QStringLiteral("''");
    for (int i = 0; i < 3; ++i)
        statement.values[6 + i] = YearCaption(columns[i].year, columns[i].actual);
    statement.values[9] = percentCaption;

    // Layout C has the Sales row alone. The category rows follow the
    // categories' order, each with its three columns from left to right.
    const bool withCategories = layout != TwoYearLayout::C;
    std::array<ColumnAmounts, 3> amounts;
    for (int i = 0; i < 3; ++i)
        amounts[size_t(i)] =
            ReadColumn(YearColumnSpan(period, columns[size_t(i)].year), columns[size_t(i)].actual, withCategories);
    StatementRows rows;
    for (int i = 0; i < 3; ++i)
        rows.put(0, QStringLiteral("Sales"), amounts[size_t(i)].sales, PlValue3 + i);
    if (withCategories) {
        for (const Category& category : ExpenseCategories())
            for (int i = 0; i < 3; ++i)
                PutCategory(rows, category, amounts[size_t(i)], PlValue3 + i);
    }
    rows.write();
    platform::db::Execute(percentSql);
    transaction.commit();
    return statement;
}

ProfitLossStatement Lsub_PrintFiveYears(const ProfitLossPeriod& period, int currentYear)
{
    ProfitLossStatement statement;
    const int span = period.toYear - period.fromYear;
    if (span >= 5) {
        statement.refusal = StatementRefusal::TooManyYears;
        return statement;
    }
    if (span < 0) { // no column would be left for the From year
        statement.refusal = StatementRefusal::InvalidYear;
        return statement;
    }

    platform::db::Transaction transaction;
    StartStatementTable();

    SetPeriodValues(statement, period);
    statement.values[3] = QStringLiteral("1");
    for (int value = 4; value <= 9; ++value)
        statement.values[value] = QStringLiteral("''");

    // Year by year: a category joins the rows in the year of its first amount above 0.
    const std::vector<Category> categories = ExpenseCategories();
    StatementRows rows;
    int column = 5 - span;
    for (int year = period.fromYear; year <= period.toYear + 1; ++year, ++column) {
        const bool actual = year <= currentYear;
        statement.values[column + 3] = YearCaption(year, actual);
        const ColumnAmounts amounts = ReadColumn(YearColumnSpan(period, year), actual, true);
        rows.put(0, QStringLiteral("Sales"), amounts.sales, column);
        for (const Category& category : categories)
            PutCategory(rows, category, amounts, column);
    }
    rows.write();
    transaction.commit();
    return statement;
}

QString ProfitLossMonthName(int month)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.standaloneMonthName(month, QLocale::LongFormat);
}

} // namespace finance
