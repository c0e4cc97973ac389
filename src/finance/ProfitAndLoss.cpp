#include "finance/ProfitAndLoss.h"

#include <stdexcept>
#include <utility>
#include <vector>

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

double SumOf(const QString& sql, std::initializer_list<platform::db::Param> params)
{
    return platform::db::Scalar(sql, params).toDouble(); // a Null sum reads 0
}

double SalesActual(const MonthSpan& span)
{
    return SumOf(QStringLiteral("select sum(b.inv_qty*b.inv_price) from invoices a "
                                "join inv_services b on a.inv_id=b.inv_id "
                                "where a.inv_date>=:lower and a.inv_date<=:upper and a.inv_type=2"),
                 {{QStringLiteral(":lower"), DateText(span.first)}, {QStringLiteral(":upper"), DateText(span.last)}});
}

double SalesForecast(const MonthSpan& span)
{
    return SumOf(QStringLiteral("select sum(a.forecast_quantity*b.service_price) from forecast a "
                                "join services b on a.service_id=b.service_id "
                                "where a.forecast_year*100+a.forecast_month between :first and :last"),
                 {{QStringLiteral(":first"), MonthKey(span.first)}, {QStringLiteral(":last"), MonthKey(span.last)}});
}

double ExpenseActual(const MonthSpan& span, int categoryId)
{
    return SumOf(QStringLiteral("select sum(exp_quantity*exp_price) from expenses where exp_category=:id "
                                "and exp_date>=:lower and exp_date<=:upper"),
                 {{QStringLiteral(":id"), categoryId},
                  {QStringLiteral(":lower"), DateText(span.first)},
                  {QStringLiteral(":upper"), DateText(span.last)}});
}

double ExpenseForecast(const MonthSpan& span, int categoryId)
{
    return SumOf(QStringLiteral("select sum(forecast_value) from expense_forecast where exp_cat_id=:id "
                                "and forecast_year*100+forecast_month between :first and :last"),
                 {{QStringLiteral(":id"), categoryId},
                  {QStringLiteral(":first"), MonthKey(span.first)},
                  {QStringLiteral(":last"), MonthKey(span.last)}});
}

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

// One year column: actual figures up to the current year, forecasts after.
void WriteSales(const MonthSpan& span, bool actual, int& counter, int column)
{
    if (actual)
        Lsub_WriteSalesActual(span, counter, column);
    else
        Lsub_WriteSalesForecast(span, counter, column);
}

void WriteCategory(const Category& category, const MonthSpan& span, bool actual, int& counter, int column)
{
    if (actual)
        Lsub_WriteExpenseActual(span, counter, column, category.id, category.name);
    else
        Lsub_WriteExpenseForecast(span, counter, column, category.id, category.name);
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
    WriteAmount(0, QStringLiteral("Sales"), SalesActual(span), counter, column);
}

void Lsub_WriteSalesForecast(const MonthSpan& span, int& counter, int column)
{
    WriteAmount(0, QStringLiteral("Sales"), SalesForecast(span), counter, column);
}

void Lsub_WriteExpenseActual(const MonthSpan& span, int& counter, int column, int categoryId,
                             const QString& categoryName)
{
    const double amount = ExpenseActual(span, categoryId);
    if (amount > 0)
        WriteAmount(categoryId, categoryName, amount, counter, column);
}

void Lsub_WriteExpenseForecast(const MonthSpan& span, int& counter, int column, int categoryId,
                               const QString& categoryName)
{
    const double amount = ExpenseForecast(span, categoryId);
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
        percentSql = QStringLiteral("update p_l_report set report_value6=case when report_value5 is null or "
                                    "report_value5<=0 then 0 else 100.0*coalesce(report_value4,0)/report_value5 end");
        break;
    case TwoYearLayout::B:
        columns = {{{yf, true}, {yt, false}, {yt + 1, false}}};
        percentCaption = QStringLiteral("'Growth %'");
        // The forecast of the year after the To year against the From year's actual figure.
        percentSql = QStringLiteral("update p_l_report set report_value6=case when report_value3 is null or "
                                    "report_value3<=0 then 0 else 100.0*coalesce(report_value5,0)/report_value3 end");
        break;
    default:
        columns = {{{yf, false}, {yt, false}, {yt + 1, false}}};
        percentCaption = QStringLiteral("'Growth %'");
        percentSql = QStringLiteral("update p_l_report set report_value6=case when report_value3 is null or "
                                    "report_value3<=0 then 0 else 100.0*coalesce(report_value5,0)/report_value3 end");
        break;
    }

    platform::db::Transaction transaction;
    platform::db::Execute(QStringLiteral("delete from p_l_report"));
    int counter = 0;

    SetPeriodValues(statement, period);
    statement.values[3] = QStringLiteral("2");
    statement.values[4] = QStringLiteral("''");
    statement.values[5] = QStringLiteral("''");
    for (int i = 0; i < 3; ++i)
        statement.values[6 + i] = YearCaption(columns[i].year, columns[i].actual);
    statement.values[9] = percentCaption;

    for (int i = 0; i < 3; ++i)
        WriteSales(YearColumnSpan(period, columns[i].year), columns[i].actual, counter, PlValue3 + i);
    if (layout != TwoYearLayout::C) {
        for (const Category& category : ExpenseCategories())
            for (int i = 0; i < 3; ++i)
                WriteCategory(category, YearColumnSpan(period, columns[i].year), columns[i].actual, counter,
                              PlValue3 + i);
    }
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
    platform::db::Execute(QStringLiteral("delete from p_l_report"));
    int counter = 0;

    SetPeriodValues(statement, period);
    statement.values[3] = QStringLiteral("1");
    for (int value = 4; value <= 9; ++value)
        statement.values[value] = QStringLiteral("''");

    const std::vector<Category> categories = ExpenseCategories();
    int column = 5 - span;
    for (int year = period.fromYear; year <= period.toYear + 1; ++year, ++column) {
        const bool actual = year <= currentYear;
        const MonthSpan months = YearColumnSpan(period, year);
        statement.values[column + 3] = YearCaption(year, actual);
        WriteSales(months, actual, counter, column);
        for (const Category& category : categories)
            WriteCategory(category, months, actual, counter, column);
    }
    transaction.commit();
    return statement;
}

QString ProfitLossMonthName(int month)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.standaloneMonthName(month, QLocale::LongFormat);
}

} // namespace finance
