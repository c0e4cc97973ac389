#pragma once

#include <array>

#include <QDate>
#include <QString>

// The profit-and-loss statement: the period chosen on its screen, the work
// table `p_l_report` that the statement is written into (one row for sales,
// one row per expense category, six value columns) and the two statements
// that fill it for the report window. Every value is a bound parameter.
namespace finance {

// A period as the screen's four lists give it: months 1..12, four-digit years.
struct ProfitLossPeriod {
    int fromMonth = 1;
    int fromYear = 0;
    int toMonth = 12;
    int toYear = 0;
};

// The default period: from the first month of the financial year last year
// to the month before it this year (January last year to December this year
// when the financial year starts in January).
ProfitLossPeriod DefaultProfitLossPeriod(int financeStartMonth, int currentYear);

// Print is offered when the To month does not lie before the From month.
bool ProfitLossPrintEnabled(const ProfitLossPeriod& period);

// The months that the column of one year covers: from the first day of the
// From month to the last day of the To month. When the From month lies after
// the To month (a financial year that does not start in January) the span
// runs into the next year, so that the column holds twelve months.
struct MonthSpan {
    QDate first;
    QDate last;
};
MonthSpan YearColumnSpan(const ProfitLossPeriod& period, int year);

// The value columns of `p_l_report`, 1 to 6.
enum ProfitLossColumn { PlValue1 = 1, PlValue2, PlValue3, PlValue4, PlValue5, PlValue6 };

// The row writers. Each puts one amount into one value column of one row:
// it updates the row when the statement has written it already, and
// otherwise inserts it with the counter raised by one as its sl_no. The
// Sales row is written whatever its amount; a category row only for an
// amount above 0. Amounts: invoices of type 2 only, quantity x unit price of
// their lines; expenses booked on exactly that category; forecasts of the
// calendar months within the span. They throw on a failed statement.
void Lsub_WriteSalesActual(const MonthSpan& span, int& counter, int column);
void Lsub_WriteSalesForecast(const MonthSpan& span, int& counter, int column);
void Lsub_WriteExpenseActual(const MonthSpan& span, int& counter, int column, int categoryId,
                             const QString& categoryName);
void Lsub_WriteExpenseForecast(const MonthSpan& span, int& counter, int column, int categoryId,
                               const QString& categoryName);

// Why a statement was not built; the texts are the boxes the screen shows.
enum class StatementRefusal { None, InvalidYear, TooManyYears };
QString RefusalText(StatementRefusal refusal);

// A built statement: the report request's values 1 to 9 (index 0 unused).
struct ProfitLossStatement {
    StatementRefusal refusal = StatementRefusal::None;
    std::array<QString, 10> values;
};

// Which of the two-year layouts the years give against the current year.
enum class TwoYearLayout { A, B, C, Invalid };
TwoYearLayout ChooseTwoYearLayout(int fromYear, int toYear, int currentYear);

// The two statements. Each empties the connection's own `p_l_report` (see
// platform::db::UsePrivateTable) and writes the whole
// statement in one transaction: on a failure nothing of it stays and the
// table keeps what it held. A refused statement writes nothing.
ProfitLossStatement Lsub_PrintTwoYears(const ProfitLossPeriod& period, int currentYear);
ProfitLossStatement Lsub_PrintFiveYears(const ProfitLossPeriod& period, int currentYear);

// The program's month name (1..12) as the period lists show it.
QString ProfitLossMonthName(int month);

} // namespace finance
