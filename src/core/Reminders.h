#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QString>

#include "core/DataRoutines.h"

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

// The calls of the day (grd_TodayAppointment); column 0 is the running number.
enum SalesCallColumn { CallNo = 0, CallFrom, CallTo, CallCustomer, CallPhone, CallService, SalesCallColumnCount };
inline const QString kSalesCallsHeader = QStringLiteral("No|From|To|Customer|Phone|Service/Product");
// The customer columns of both lists are 3000 twips wide: at 2000 most company names were cut.
inline const QString kSalesCallsWidths = QStringLiteral("300|600|600|3000|1200|3000");
struct SalesCallRow {
    QString from;
    QString to;
    QString customer;
    QString phone;
    QString service;
};
std::vector<SalesCallRow> ReadTodaySalesCalls(int empId, const QDate& today);

// The documents with an open balance (grd_InvoiceBalance); the id is hidden.
enum InvoiceBalanceColumn {
    BalanceNo = 0,
    BalanceId,
    BalanceCustomer,
    BalanceAmount,
    BalanceDate,
    BalanceNumber,
    InvoiceBalanceColumnCount
};
inline const QString kInvoiceBalancesHeader = QStringLiteral("No|Id|Customer|Balance|Date|Invoice #");
// The titles over a list that found documents.
inline const QString kInvoiceBalancesTitles = QStringLiteral("No|inv_id|Customer|Balance|Date|Invoice #");
inline const QString kInvoiceBalancesWidths = QStringLiteral("300|0|2000|1200|1500|1200");
struct InvoiceBalanceRow {
    int id = 0;
    QString customer;
    std::optional<double> balance;
    QString date; // "Mar 01, 2026"
    QString number;
};
std::vector<InvoiceBalanceRow> ReadInvoiceBalances();

// The unpaid expenses (grd_Expenses).
enum ExpenseDueColumn { ExpenseDueNo = 0, ExpenseDueCategory, ExpenseDueAmount, ExpenseDueDate, ExpenseDueColumnCount };
inline const QString kExpensesDueHeader = QStringLiteral("No|Category|Amount|Date");
inline const QString kExpensesDueWidths = QStringLiteral("300|2000|1200|1500");
struct ExpenseDueRow {
    QString category;
    std::optional<double> amount;
    QString date;
};
std::vector<ExpenseDueRow> ReadExpensesDue();

// The total under a money column: the sum of the amounts as the list shows
// them, each rounded to the cent; an amount with no value counts as 0.
double SumMoneyColumn(const std::vector<InvoiceBalanceRow>& rows);
double SumMoneyColumn(const std::vector<ExpenseDueRow>& rows);

// Stores whether the reminders open at start-up (setting 15: 1 or 0) and
// keeps the login's copy; a failed store throws and leaves the copy as it was.
void StoreShowAlertsAtStart(bool show);

// The selection formula of the sales-call print: the employee's calls of the day.
QString SalesCallsFormula(int empId, const QDate& today);
// The selection formula of the balance print: the listed documents, in list
// order ("{invoices.inv_id} in [4,9]").
QString InvoiceBalancesFormula(const std::vector<InvoiceBalanceRow>& rows);
// The selection formula of the expenses print.
QString ExpensesDueFormula();

} // namespace core
