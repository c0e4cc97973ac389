#include "finance/Expenses.h"

#include <QLocale>
#include <QStringList>

#include "core/InputRoutines.h"
#include "core/SearchText.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace finance {

using platform::db::DateValue;

int InsertExpense(const ExpenseEntry& e)
{
    // The key is drawn and used in one write transaction: another user's
    // expense cannot take it meanwhile.
    platform::db::Transaction transaction;
    const int id = core::NextId(QStringLiteral("expenses"), QStringLiteral("exp_id"));
    const QVariant today = DateValue(platform::sys::Today());
    platform::db::Execute(
        "insert into expenses(exp_id,exp_category,exp_details,exp_quantity,exp_price,exp_mode,exp_date,exp_madeby,"
        "exp_status,exp_supplier,exp_date_created,exp_date_modified) values (:id,:category,:details,:quantity,:price,"
        ":mode,:date,:madeby,:status,:supplier,:created,:modified)",
        {{":id", id},
         {":category", e.categoryId},
         {":details", e.details.trimmed()},
         {":quantity", e.quantity},
         {":price", e.price},
         {":mode", e.modeId},
         {":date", DateValue(e.date)},
         {":madeby", e.madeById},
         {":status", e.statusId},
         {":supplier", e.supplierId},
         {":created", today},
         {":modified", today}});
    transaction.commit();
    return id;
}

void UpdateExpense(int id, const ExpenseEntry& e)
{
    platform::db::RequireChanged(platform::db::Execute(
        "update expenses set exp_category=:category,exp_details=:details,exp_quantity=:quantity,exp_price=:price,"
        "exp_mode=:mode,exp_date=:date,exp_madeby=:madeby,exp_status=:status,exp_supplier=:supplier,"
        "exp_date_modified=:modified where exp_id=:id",
        {{":category", e.categoryId},
         {":details", e.details.trimmed()},
         {":quantity", e.quantity},
         {":price", e.price},
         {":mode", e.modeId},
         {":date", DateValue(e.date)},
         {":madeby", e.madeById},
         {":status", e.statusId},
         {":supplier", e.supplierId},
         {":modified", DateValue(platform::sys::Today())},
         {":id", id}}));
}

void DeleteExpense(int id)
{
    platform::db::RequireChanged(platform::db::Execute("delete from expenses where exp_id=:id", {{":id", id}}));
}

double ReadAmount(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return core::LeadingNumber(plain);
}

std::vector<masters::CategoryRow> ReadExpenseCategoryRows()
{
    std::vector<masters::CategoryRow> rows;
    platform::db::Statement statement(
        QStringLiteral("select exp_cat_id,exp_parentid,exp_name from expense_category order by exp_parentid,exp_name"));
    statement.exec();
    while (statement.next())
        rows.push_back({statement.value("exp_cat_id").toInt(), statement.value("exp_name").toString(),
                        statement.value("exp_parentid").toInt()});
    return rows;
}

QString TotalText(const QString& units, const QString& unitPrice)
{
    return QString::number(core::LeadingNumber(units) * ReadAmount(unitPrice), 'g', 15);
}

QDate DefaultFromDate(const QDate& today, int financeStartMonth)
{
    const int month = financeStartMonth >= 1 && financeStartMonth <= 12 ? financeStartMonth : 1;
    const int year = month < today.month() ? today.year() : today.year() - 1;
    return QDate(year, month, 1);
}

QString CategoryIdList(int categoryId)
{
    QString ids;
    core::CollectDescendantIds(QStringLiteral("expense_category"), QStringLiteral("exp_cat_id"),
                               QStringLiteral("exp_parentid"), categoryId, ids);
    if (ids.endsWith(QLatin1Char(',')))
        ids.chop(1);
    return ids;
}

core::SqlQuery ExpenseListQuery(const ExpenseSearch& s)
{
    QString sql = QStringLiteral(
        "select exp_id,exp_category,exp_mode,exp_madeby,a.exp_status,exp_supplier,exp_date as \"Date\","
        "exp_name as Category,exp_details as Description,exp_quantity as Quantity,exp_price as Price,"
        "exp_quantity*exp_price as Total,payment_mode_name as Mode,emp_firstname||' '||emp_lastname as \"Mady By\","
        "supplier_name as Supplier,payment_status_name as Status"
        " from expenses a,expense_category b,payment_modes c,employees d,payment_status e,suppliers f"
        " where a.exp_category=b.exp_cat_id and a.exp_mode=c.payment_mode_id and a.exp_madeby=d.emp_id"
        " and a.exp_status=e.payment_status_id and a.exp_supplier=f.supplier_id");
    std::vector<platform::db::Param> params;
    if (s.categoryId > 0) {
        QStringList holders;
        const QStringList ids = CategoryIdList(s.categoryId).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < ids.size(); ++i) {
            holders << QStringLiteral(":cat%1").arg(i);
            params.emplace_back(holders.last(), ids[i].toInt());
        }
        sql += QStringLiteral(" and exp_category in (%1)").arg(holders.join(QLatin1Char(',')));
    }
    const QString text = s.text.trimmed();
    if (!text.isEmpty()) {
        sql += QStringLiteral(" and (exp_details like :text escape '\\' or supplier_name like :text escape '\\')");
        params.emplace_back(QStringLiteral(":text"), core::LikeContains(text));
    }
    const std::pair<int, const char*> codes[] = {{s.modeId, " and exp_mode=:mode"},
                                                 {s.statusId, " and a.exp_status=:status"},
                                                 {s.madeById, " and exp_madeby=:madeby"},
                                                 {s.supplierId, " and exp_supplier=:supplier"}};
    const char* names[] = {":mode", ":status", ":madeby", ":supplier"};
    for (int i = 0; i < 4; ++i) {
        if (codes[i].first > 0) {
            sql += QLatin1String(codes[i].second);
            params.emplace_back(QLatin1String(names[i]), codes[i].first);
        }
    }
    sql += QStringLiteral(" and exp_date>=:from and exp_date<=:to order by exp_date desc");
    params.emplace_back(QStringLiteral(":from"), DateValue(s.from));
    params.emplace_back(QStringLiteral(":to"), DateValue(s.to));
    return core::SqlQuery(sql, std::move(params));
}

QString ExpensesSelectionFormula(const ExpenseSearch& s)
{
    QString formula = QStringLiteral("{expenses.exp_date}>=#%1# and {expenses.exp_date}<=#%2#")
                          .arg(core::FormulaDate(s.from), core::FormulaDate(s.to));
    if (s.categoryId > 0)
        formula += QStringLiteral(" and {expenses.exp_category} in [%1]").arg(CategoryIdList(s.categoryId));
    if (s.modeId > 0)
        formula += QStringLiteral(" and {expenses.exp_mode}=%1").arg(s.modeId);
    if (s.statusId > 0)
        formula += QStringLiteral(" and {expenses.exp_status}=%1").arg(s.statusId);
    if (s.madeById > 0)
        formula += QStringLiteral(" and {expenses.exp_madeby}=%1").arg(s.madeById);
    if (s.supplierId > 0)
        formula += QStringLiteral(" and {expenses.exp_supplier}=%1").arg(s.supplierId);
    return formula;
}

QString ReportDateValue(const QDate& date)
{
    return QLatin1Char('\'') + QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy")) + QLatin1Char('\'');
}

} // namespace finance
