#pragma once

#include <QDate>
#include <QString>

#include "core/DataRoutines.h"
#include "masters/CategoryTrees.h"

// The company's expenses: one row of `expenses` per expense, entered on the
// expenses window, and the list, search and print over them. Every value goes
// into the statements as a bound parameter.
namespace finance {

// One expense as the entry holds it. The amount is never stored: it is
// quantity x price wherever it is shown.
struct ExpenseEntry {
    int categoryId = 0;
    QString details; // stored trimmed
    double quantity = 0;
    double price = 0;
    int modeId = 0;
    QDate date;
    int madeById = 0;
    int statusId = 0;
    int supplierId = 0;
};

inline const QString kExpenseGone = QStringLiteral("This expense no longer exists: another user may have deleted it.");

// Writes a new expense with the next key (dates created and modified today);
// returns the key. Throws when no key could be drawn; nothing is stored.
int InsertExpense(const ExpenseEntry& entry);

// Every expense category whatever its status, by parent and then by name: the
// rows of the category pickers, which hang each under its parent.
std::vector<masters::CategoryRow> ReadExpenseCategoryRows();
// Rewrites an expense; its date created stays, its date modified is today.
// Both raise platform::db::RecordGone when the expense no longer exists.
void UpdateExpense(int id, const ExpenseEntry& entry);
void DeleteExpense(int id);

// The number a typed amount begins with, after every "," is removed
// ("1,500.00" reads 1500).
double ReadAmount(const QString& text);
// The entry's total: units x unit price as plain decimal text (7.5, 3000).
QString TotalText(const QString& units, const QString& unitPrice);

// The first day of the list's default range: day 1 of the financial year's
// start month, this year when that month lies before today's month,
// otherwise a year back.
QDate DefaultFromDate(const QDate& today, int financeStartMonth);

// A chosen category followed by every category below it, depth first:
// "3,5,9,8". A loop among the parent links is not followed twice.
QString CategoryIdList(int categoryId);

// What the list shows and the print selects. The text is the list's only:
// it matches the description or the supplier's name.
struct ExpenseSearch {
    QDate from;
    QDate to;
    int categoryId = 0; // 0: every category ("ROOT LEVEL" or none chosen)
    QString text;
    int modeId = 0; // 0: "All"
    int statusId = 0;
    int madeById = 0;
    int supplierId = 0;
};

// The list's query, newest first, with the titles of the list's columns.
core::SqlQuery ExpenseListQuery(const ExpenseSearch& search);
inline const QString kExpenseListHeader = QStringLiteral(
    "No|ExpId|CategoryId|ModeId|MadeById|StatusId|SupplierId|Date|Category|Description|Quantity|Price|Total|Mode|"
    "Madyby|Supplier|Status");
inline const QString kExpenseListWidths =
    QStringLiteral("500|0|0|0|0|0|0|1500|1500|1500|1000|1500|1500|1000|1500|1500|1000");

// The print's selection formula (the search text takes no part).
QString ExpensesSelectionFormula(const ExpenseSearch& search);
// A date as the report's captions show it, quoted as a formula text: 'Mar 10, 2026'.
QString ReportDateValue(const QDate& date);

} // namespace finance
