#include "finance/Expenses.h"

#include <QLocale>
#include <QStringList>

#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/SearchText.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace finance {

using platform::db::DateValue;

namespace {

// A date as the list shows it, "MMM dd, yyyy" with English month names; empty
// for a date that could not be read.
QString ShownDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy"));
}

// The entry's values, as the insert and the update both bind them.
void BindEntry(platform::db::Statement& statement, const ExpenseEntry& e)
{
    statement.bind({{":category", e.categoryId},
                    {":details", e.details.trimmed()},
                    {":quantity", e.quantity},
                    {":price", e.price},
                    {":mode", e.modeId},
                    {":date", DateValue(e.date)},
                    {":madeby", e.madeById},
                    {":status", e.statusId},
                    {":supplier", e.supplierId}});
}

// The category, supplier and employee the expense names must still be there
// (inside the save's transaction): another user may have deleted one.
void RequireNamedRecords(const ExpenseEntry& e)
{
    core::RequireNamedRecord(core::NamedRecord::ExpenseCategory, e.categoryId);
    core::RequireNamedRecord(core::NamedRecord::Supplier, e.supplierId);
    core::RequireNamedRecord(core::NamedRecord::Employee, e.madeById);
}

} // namespace

int InsertExpense(const ExpenseEntry& e)
{
    // The key is drawn and used in one write transaction: another user's
    // expense cannot take it meanwhile.
    platform::db::Transaction transaction;
    RequireNamedRecords(e);
    const int id = core::NextId(QStringLiteral("expenses"), QStringLiteral("exp_id"));
    const QVariant today = DateValue(platform::sys::Today());
    platform::db::Statement insert(QStringLiteral(
        "insert into expenses(exp_id,exp_category,exp_details,exp_quantity,exp_price,exp_mode,exp_date,exp_madeby,"
        "exp_status,exp_supplier,exp_date_created,exp_date_modified) values (:id,:category,:details,:quantity,:price,"
        ":mode,:date,:madeby,:status,:supplier,:created,:modified)"));
    BindEntry(insert, e);
    insert.bind({{":id", id}, {":created", today}, {":modified", today}}).exec();
    transaction.commit();
    return id;
}

void UpdateExpense(int id, const ExpenseEntry& e)
{
    platform::db::Transaction transaction;
    platform::db::Statement update(QStringLiteral(
        "update expenses set exp_category=:category,exp_details=:details,exp_quantity=:quantity,exp_price=:price,"
        "exp_mode=:mode,exp_date=:date,exp_madeby=:madeby,exp_status=:status,exp_supplier=:supplier,"
        "exp_date_modified=:modified where exp_id=:id"));
    BindEntry(update, e);
    update.bind({{":modified", DateValue(platform::sys::Today())}, {":id", id}}).exec();
    platform::db::RequireChanged(update.numRowsAffected());
    RequireNamedRecords(e);
    transaction.commit();
}

void DeleteExpense(int id)
{
    platform::db::RequireChanged(platform::db::Execute("delete from expenses where exp_id=:id", {{":id", id}}));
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
    return QString::number(core::LeadingNumber(units) * core::AmountValue(unitPrice), 'g', 15);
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
    QString sql =
        QStringLiteral("select ") + core::SelectColumns(kExpenseListColumns) +
        QStringLiteral(" from expenses a,expense_category b,payment_modes c,employees d,payment_status e,suppliers f"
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

std::vector<ExpenseListRow> ReadExpenseList(const ExpenseSearch& search)
{
    const core::SqlQuery query = ExpenseListQuery(search);
    platform::db::RowReader reader(platform::db::Connection(), query.sql);
    for (const auto& [name, value] : query.params)
        reader.bind(name, value);
    std::vector<ExpenseListRow> rows;
    // The reader's columns are the list's, shifted by the running number.
    const auto at = [&reader](ExpenseCol::Column col) { return reader.value(col - 1); };
    while (reader.next()) {
        ExpenseListRow row;
        row.id = at(ExpenseCol::Id).toInt();
        row.categoryId = at(ExpenseCol::CategoryId).toInt();
        row.modeId = at(ExpenseCol::ModeId).toInt();
        row.madeById = at(ExpenseCol::MadeById).toInt();
        row.statusId = at(ExpenseCol::StatusId).toInt();
        row.supplierId = at(ExpenseCol::SupplierId).toInt();
        row.date = platform::db::ParseDate(at(ExpenseCol::Date));
        row.category = at(ExpenseCol::Category).toString();
        row.description = at(ExpenseCol::Description).toString();
        row.quantity = at(ExpenseCol::Quantity).toDouble();
        row.price = at(ExpenseCol::Price).toDouble();
        row.total = at(ExpenseCol::Total).toDouble();
        row.mode = at(ExpenseCol::Mode).toString();
        row.madeBy = at(ExpenseCol::MadeBy).toString();
        row.supplier = at(ExpenseCol::Supplier).toString();
        row.status = at(ExpenseCol::Status).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::array<QVariant, ExpenseCol::Count - 1> ExpenseListCells(const ExpenseListRow& row)
{
    return {row.id,
            row.categoryId,
            row.modeId,
            row.madeById,
            row.statusId,
            row.supplierId,
            ShownDate(row.date),
            row.category,
            row.description,
            row.quantity,
            platform::db::FormatMoney(row.price),
            platform::db::FormatMoney(row.total),
            row.mode,
            row.madeBy,
            row.supplier,
            row.status};
}

ExpenseListTotals ListTotals(const std::vector<ExpenseListRow>& rows)
{
    ExpenseListTotals totals;
    for (const ExpenseListRow& row : rows) {
        totals.units += row.quantity;
        totals.amount += core::AmountValue(platform::db::FormatMoney(row.total));
    }
    return totals;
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
