#include "core/Reminders.h"

#include <QLocale>

#include "core/InputRoutines.h"
#include "platform/db/Formats.h"
#include "platform/ui/FlexGrid.h"

namespace core {

SqlQuery TodaySalesCallsQuery(int empId, const QDate& today)
{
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

namespace {

// A stored date as the program shows dates: "Mar 01, 2026".
QString ShownDateSql(const QString& column)
{
    return QStringLiteral("substr('JanFebMarAprMayJunJulAugSepOctNovDec',(cast(strftime('%m',%1) as integer)-1)*3+1,"
                          "3)||' '||strftime('%d, %Y',%1)")
        .arg(column);
}

} // namespace

SqlQuery InvoiceBalancesQuery()
{
    // inv_totals keeps each document's line and payment sums in the
    // transaction of every write, and marks the documents with lines and
    // payments whose balance is above 0 in whole cents (a document paid to
    // the cent is not listed for the rounding left over from its amounts), so
    // only the open ones are read.
    return SqlQuery(QStringLiteral("select a.inv_id, customer_name as Customer,"
                                   " round((inv_gross - inv_gross * inv_discount / 100.0) - inv_paid, 2) as Balance,"
                                   " %1 as \"Date\", inv_number as \"Invoice #\""
                                   " from inv_totals t, invoices a, customers d"
                                   " where t.inv_open = 1 and a.inv_id = t.inv_id and a.inv_customer_id = d.customer_id"
                                   " order by inv_date, customer_name, a.inv_id")
                        .arg(ShownDateSql(QStringLiteral("inv_date"))));
}

SqlQuery ExpensesDueQuery()
{
    return SqlQuery(QStringLiteral("select exp_name as Category, exp_quantity * exp_price as Amount,"
                                   " %1 as \"Date\" from expenses a, expense_category b"
                                   " where a.exp_category = b.exp_cat_id and (a.exp_status = 2 or a.exp_status = 3)"
                                   " order by exp_date")
                        .arg(ShownDateSql(QStringLiteral("exp_date"))));
}

void FormatMoneyColumn(platform::ui::FlexGrid* grid, int col)
{
    if (col >= grid->cols())
        return;
    for (int row = grid->fixedRows(); row < grid->rows(); ++row) {
        const QVariant value = grid->cellValue(row, col);
        if (!value.isNull() && !value.toString().isEmpty())
            grid->setTextMatrix(row, col, platform::db::FormatMoney(value.toDouble()));
    }
}

double SumMoneyColumn(const platform::ui::FlexGrid* grid, int col)
{
    double sum = 0;
    if (col >= grid->cols())
        return sum;
    for (int row = 1; row < grid->rows(); ++row) {
        sum += AmountValue(grid->textMatrix(row, col));
    }
    return sum;
}

QString SalesCallsFormula(int empId, const QDate& today)
{
    // Month abbreviations in English whatever the user's locale: the formula
    // language reads them so.
    const QString day = QLocale::c().toString(today, QStringLiteral("dd-MMM-yyyy"));
    return QStringLiteral("{appointments.app_employee_id}=") + QString::number(empId) +
           QStringLiteral(" and {appointments.app_date}>=#") + day + QStringLiteral(" 00:00:00#") +
           QStringLiteral(" and {appointments.app_date}<=#") + day + QStringLiteral(" 23:59:59#");
}

QString InvoiceBalancesFormula(const platform::ui::FlexGrid* grid)
{
    QString formula = QStringLiteral("{invoices.inv_id} in [");
    if (grid->cols() > 1)
        for (int row = 1; row < grid->rows(); ++row)
            formula += grid->textMatrix(row, 1) + QLatin1Char(',');
    if (formula.endsWith(QLatin1Char(',')))
        formula.chop(1);
    return formula + QLatin1Char(']');
}

QString ExpensesDueFormula()
{
    return QStringLiteral("{expenses.exp_status}=2 or {expenses.exp_status}=3");
}

} // namespace core
