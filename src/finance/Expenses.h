#pragma once

#include <array>
#include <vector>

#include <QDate>
#include <QString>
#include <QVariant>

#include "core/DataRoutines.h"
#include "core/ListColumns.h"
#include "masters/CategoryTrees.h"
#include "platform/ui/GridModel.h"

namespace platform::ui {
class FlexGrid;
}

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
// returns the key. Throws when no key could be drawn, and
// platform::db::NamedRecordGone when its category, supplier or employee is
// gone; nothing is stored.
int InsertExpense(const ExpenseEntry& entry);

// Every expense category whatever its status, by parent and then by name: the
// rows of the category pickers, which hang each under its parent.
std::vector<masters::CategoryRow> ReadExpenseCategoryRows();
// Rewrites an expense; its date created stays, its date modified is today.
// Both raise platform::db::RecordGone when the expense no longer exists; the
// update raises NamedRecordGone as the insert does.
void UpdateExpense(int id, const ExpenseEntry& entry);
void DeleteExpense(int id);

// The entry's total: units x unit price as plain decimal text (7.5, 3000),
// never in exponent form.
QString TotalText(const QString& units, const QString& unitPrice);
// True while the units, the unit price and their product each stay within
// the largest figure (999,999,999.99 either way).
bool FiguresWithinLargest(const QString& units, const QString& unitPrice);
// Said when a typed figure would take one of them beyond it.
inline const QString kFigureLimitMessage = QStringLiteral("Units, Unit Price and Total may not exceed 999,999,999.99");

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

// The columns of the list (grd_Expenses); 0 is the running number and the
// hidden keys come first.
namespace ExpenseCol {
enum Column : int {
    No = 0,
    Id,
    CategoryId,
    ModeId,
    MadeById,
    StatusId,
    SupplierId,
    Date,
    Category,
    Description,
    Quantity,
    Price,
    Total,
    Mode,
    MadeBy,
    Supplier,
    Status,
    Count
};
} // namespace ExpenseCol

// What the list selects for each column, with its titles and width, in the
// order of ExpenseCol.
inline constexpr std::array<core::ListColumn, ExpenseCol::Count> kExpenseListColumns{{
    {"", "No", nullptr, 500},
    {"exp_id", "exp_id", "ExpId", 0},
    {"exp_category", "exp_category", "CategoryId", 0},
    {"exp_mode", "exp_mode", "ModeId", 0},
    {"exp_madeby", "exp_madeby", "MadeById", 0},
    {"a.exp_status", "exp_status", "StatusId", 0},
    {"exp_supplier", "exp_supplier", "SupplierId", 0},
    {"exp_date", "Date", nullptr, 1500},
    {"exp_name", "Category", nullptr, 1500},
    {"exp_details", "Description", nullptr, 1500},
    {"exp_quantity", "Quantity", nullptr, 1000},
    {"exp_price", "Price", nullptr, 1500},
    {"exp_quantity*exp_price", "Total", nullptr, 1500},
    // 1000 twips cut "Bank Transfer".
    {"payment_mode_name", "Mode", nullptr, 1300},
    {"emp_firstname||' '||emp_lastname", "Mady By", "Madyby", 1500},
    {"supplier_name", "Supplier", nullptr, 1500},
    // 1000 twips cut "Partially Paid".
    {"payment_status_name", "Status", nullptr, 1300},
}};

// One listed expense, as the entry opens it.
struct ExpenseListRow {
    int id = 0;
    int categoryId = 0;
    int modeId = 0;
    int madeById = 0;
    int statusId = 0;
    int supplierId = 0;
    QDate date;
    QString category;
    QString description;
    double quantity = 0;
    double price = 0;
    QString mode;
    QString madeBy;
    QString supplier;
    QString status;
};

// The list's query, newest first, its columns in the order of ExpenseCol.
core::SqlQuery ExpenseListQuery(const ExpenseSearch& search);

// What a listed row keeps beside its cells: the stored date and price, which
// the cells show formatted.
struct ListedExpense {
    int id = 0;
    QDate date;
    double price = 0;
};

// The totals under the list: the units (rounded to the most decimals of the
// quantities), and the sum of the shown (rounded) totals.
struct ExpenseListTotals {
    double units = 0;
    double amount = 0;
};

// The list read straight into a grid's cells: the titles, then each row after
// its running number as the list shows it (the date as "Mar 01, 2026", price
// and total as money "1,500.00"), with what the entry needs beside it (grid
// row r is rows[r - 1]) and the totals. Throws platform::db::DbError.
struct ExpenseList {
    platform::ui::GridModel cells;
    std::vector<ListedExpense> rows;
    ExpenseListTotals totals;
};
ExpenseList ReadExpenseList(const ExpenseSearch& search);

// The expense a row of the list shows, from its cells and what it keeps.
ExpenseListRow ListedExpenseAt(const platform::ui::FlexGrid& grid, int row, const ListedExpense& kept);

// The print's selection formula (the search text takes no part).
QString ExpensesSelectionFormula(const ExpenseSearch& search);
// A date as the report's captions show it, quoted as a formula text: 'Mar 10, 2026'.
QString ReportDateValue(const QDate& date);

} // namespace finance
