#pragma once

#include <QDate>
#include <QString>

#include "core/DataRoutines.h"

namespace platform::ui {
class FlexGrid;
}

// What the reminders window lists and prints: the user's sales calls of the
// day, the sales documents with an open balance and the unpaid expenses.
namespace core {

inline const QString kNotAuthorisedReport = QStringLiteral("Your not authorised to open the report");

// The rights positions of the three prints.
inline constexpr int kRightPrintSalesCalls = 20;
inline constexpr int kRightPrintInvoiceBalances = 23;
inline constexpr int kRightPrintExpenses = 25;

// The lists' queries: the employee's calls of the day, ordered by their
// first slot; the documents whose discounted amount exceeds their payments;
// the expenses partially paid or unpaid. Money columns come as numbers.
SqlQuery TodaySalesCallsQuery(int empId, const QDate& today);
SqlQuery InvoiceBalancesQuery();
SqlQuery ExpensesDueQuery();

// Writes the numbers of a column as money texts ("1,250.00"); a cell with no
// value stays empty.
void FormatMoneyColumn(platform::ui::FlexGrid* grid, int col);
// The sum of a column's money texts over rows 1 to the last ("1,250.00"
// counts as 1250, an empty cell as 0).
double SumMoneyColumn(const platform::ui::FlexGrid* grid, int col);

// The selection formula of the sales-call print: the employee's calls of the day.
QString SalesCallsFormula(int empId, const QDate& today);
// The selection formula of the balance print: the documents whose ids stand
// in hidden column 1 of the grid, in list order ("{invoices.inv_id} in [4,9]").
QString InvoiceBalancesFormula(const platform::ui::FlexGrid* grid);
// The selection formula of the expenses print.
QString ExpensesDueFormula();

} // namespace core
