/*
 * Builds and runs the three queries behind the reminders window and turns each result row into a
 * plain struct. It also totals the money columns the way the lists show them. Each Read function
 * runs its query through ReadRows and reads the columns by position, so each select list must keep
 * its order in step with its struct. The file also stores the start-up setting and builds the
 * print selection formulas that match the lists.
 */
#include "core/Reminders.h"

#include <memory>

#include <QLocale>

#include "core/AppState.h"
#include "platform/db/Db.h"

#include "platform/db/Formats.h"

namespace core {

SqlQuery TodaySalesCallsQuery(int empId, const QDate& today)
{
    // The employee and the day are bound by name, and the day is passed in the DateText form that
    // app_date is compared with.
    return SqlQuery(
        QStringLiteral("select c.time_value as \"From\", d.time_value as \"To\", customer_name as Customer,"
                       " customer_phone as Phone, srv_cat_name || ' - ' || service_name as \"Service/Product\""
                       " from appointments a, customers b, timings c, timings d, services e, service_category f"
                       " where a.app_customer_id = b.customer_id and a.app_time_from = c.timeid"
                       " and a.app_time_to = d.timeid and a.app_service_id = e.service_id"
                       " and e.service_parentid = f.srv_cat_id"
                       " and app_employee_id = :emp_id and app_date = :today order by app_time_from"),
        {{QStringLiteral(":emp_id"), empId}, {QStringLiteral(":today"), platform::db::DateText(today)}});
}

SqlQuery InvoiceBalancesQuery()
{
    // inv_totals keeps each document's balance (its net rounded to the cent
    // less its payments, the figure the sales screen shows) in the
    // transaction of every write, and marks the documents with lines and
    // payments whose balance is above 0, so only the open ones are read.
    return SqlQuery(QStringLiteral("select a.inv_id, customer_name as Customer,"
                                   " t.inv_balance as Balance,"
                                   " shown_date(inv_date) as \"Date\", inv_number as \"Invoice #\""
                                   " from inv_totals t, invoices a, customers d"
                                   " where t.inv_open = 1 and a.inv_id = t.inv_id and a.inv_customer_id = d.customer_id"
                                   " order by inv_date, customer_name, a.inv_id"));
}

SqlQuery ExpensesDueQuery()
{
    // The amount is computed in the query as quantity times price. Statuses 2 and 3 are the same
    // two that ExpensesDueFormula selects for the print.
    return SqlQuery(QStringLiteral("select exp_name as Category, exp_quantity * exp_price as Amount,"
                                   " shown_date(exp_date) as \"Date\" from expenses a, expense_category b"
                                   " where a.exp_category = b.exp_cat_id and (a.exp_status = 2 or a.exp_status = 3)"
                                   " order by exp_date"));
}

namespace {

std::optional<double> Amount(const QVariant& value)
{
    if (value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toDouble();
}

// The pointer to a member lets one template total the balance or the amount column of either row
// type.
template <class Row> double SumShown(const std::vector<Row>& rows, std::optional<double> Row::*amount)
{
    double sum = 0;
    for (const Row& row : rows)
        if (const std::optional<double>& value = row.*amount)
            sum += platform::db::RoundHalfAway(*value, 2);
    return sum;
}

} // namespace

std::vector<SalesCallRow> ReadTodaySalesCalls(int empId, const QDate& today)
{
    auto reader = ReadRows(TodaySalesCallsQuery(empId, today));
    std::vector<SalesCallRow> rows;
    while (reader->next())
        rows.push_back({reader->value(0).toString(), reader->value(1).toString(), reader->value(2).toString(),
                        reader->value(3).toString(), reader->value(4).toString()});
    return rows;
}

std::vector<InvoiceBalanceRow> ReadInvoiceBalances()
{
    auto reader = ReadRows(InvoiceBalancesQuery());
    std::vector<InvoiceBalanceRow> rows;
    while (reader->next())
        rows.push_back({reader->value(0).toInt(), reader->value(1).toString(), Amount(reader->value(2)),
                        reader->value(3).toString(), reader->value(4).toString()});
    return rows;
}

std::vector<ExpenseDueRow> ReadExpensesDue()
{
    auto reader = ReadRows(ExpensesDueQuery());
    std::vector<ExpenseDueRow> rows;
    while (reader->next())
        rows.push_back({reader->value(0).toString(), Amount(reader->value(1)), reader->value(2).toString()});
    return rows;
}

double SumMoneyColumn(const std::vector<InvoiceBalanceRow>& rows)
{
    return SumShown(rows, &InvoiceBalanceRow::balance);
}

double SumMoneyColumn(const std::vector<ExpenseDueRow>& rows)
{
    return SumShown(rows, &ExpenseDueRow::amount);
}

void StoreShowAlertsAtStart(bool show)
{
    // The setting is stored as the text "1" or "0".
    const int value = show ? 1 : 0;
    platform::db::Execute(DbConnection(),
                          QStringLiteral("update settings set setting_value = :value where setting_id = :id"),
                          {{QStringLiteral(":value"), QString::number(value)},
                           {QStringLiteral(":id"), Number(Setting::ShowAlertsAtStart)}});
    // The login's copy changes only after Execute returns, so a throwing Execute leaves the copy
    // as it was.
    App().ShowAlertsAtStart = value;
}

QString SalesCallsFormula(int empId, const QDate& today)
{
    // Month abbreviations in English whatever the user's locale: the formula
    // language reads them so.
    const QString day = QLocale::c().toString(today, QStringLiteral("dd-MMM-yyyy"));
    // The range runs from 00:00:00 to 23:59:59 of the same day, so it covers the whole day with
    // both ends included.
    return QStringLiteral("{appointments.app_employee_id}=") + QString::number(empId) +
           QStringLiteral(" and {appointments.app_date}>=#") + day + QStringLiteral(" 00:00:00#") +
           QStringLiteral(" and {appointments.app_date}<=#") + day + QStringLiteral(" 23:59:59#");
}

QString InvoiceBalancesFormula(const std::vector<InvoiceBalanceRow>& rows)
{
    QStringList ids;
    ids.reserve(qsizetype(rows.size()));
    // The ids keep list order. An empty list gives "{invoices.inv_id} in []".
    for (const InvoiceBalanceRow& row : rows)
        ids << QString::number(row.id);
    return QStringLiteral("{invoices.inv_id} in [") + ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString ExpensesDueFormula()
{
    // These statuses must stay the same as the ones in ExpensesDueQuery, or the print and the list
    // will differ.
    return QStringLiteral("{expenses.exp_status}=2 or {expenses.exp_status}=3");
}

} // namespace core
