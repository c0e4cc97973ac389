/*
 * Reads the employee list with optional filters and writes adds, changes and deletes, each write
 * inside one write transaction. ReadEmployeeList builds its SQL and bound parameters side by side,
 * then maps result columns through the EmployeeListColumn numbers. AddEmployee and ChangeEmployee
 * first check the named department and designation, then use PlaceHolderName to see whether the
 * chosen planner place is taken, and either move the holder or fall back to another place.
 * DeleteEmployee runs FindEmployeeLink inside its own transaction before deleting.
 * EmployeeSelectionFormula turns the same search fields into the report's formula.
 */
#include "masters/Employees.h"

#include <QVariant>

#include "core/SearchText.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace masters {

using platform::db::Execute;
using platform::db::Scalar;

namespace {

// Today's date in the text form platform::db::DateText gives, for the created and modified
// columns.
QString Today()
{
    return platform::db::DateText(platform::sys::Today());
}

// The query must bind :emp_id; a valid scalar is taken to mean that a row was found.
bool Found(const QString& sql, int empId)
{
    return Scalar(sql, {{QStringLiteral(":emp_id"), empId}}).isValid();
}

} // namespace

// The values follow EmployeeListColumn from kEmpColKey on, so the grid can place them by column
// number; a hidden place shows as the text "Hide" instead of -1.
std::vector<QVariant> EmployeeListRow::cells() const
{
    return {empId,      titleId,  deptId,
            desigId,    title,    place == kHiddenPlace ? QVariant(kHideText) : QVariant(place),
            firstName,  lastName, department,
            designation};
}

std::vector<EmployeeListRow> ReadEmployeeList(const EmployeeSearch& search, int maxAppEmployees)
{
    // Selected in the order of EmployeeListColumn.
    QString sql =
        QStringLiteral("select emp_id,emp_title,emp_dept,emp_desig,b.title"
                       ",case when emp_order is null or emp_order<=0 or emp_order>:max_app then null else emp_order end"
                       ",emp_firstname,emp_lastname,dept_name,desig_name"
                       " from employees a,titles b,departments d,designations e where a.emp_title=b.titleid"
                       " and a.emp_dept=d.dept_id and a.emp_desig=e.desig_id");
    // Parameters are collected alongside the SQL text so that each placeholder appended below gets
    // bound. :max_app is always needed by the case expression, which returns null for a place that
    // is null, zero or less, or above the limit. For example, with max_app 5 an emp_order of 7
    // comes back null.
    std::vector<platform::db::Param> params{{QStringLiteral(":max_app"), maxAppEmployees}};
    const QString name = search.name.trimmed();
    if (!name.isEmpty()) {
        // The name is matched against first and last name joined by a space, so "Ann Lee" matches
        // across both fields. The escape clause makes a backslash in the pattern take the next %
        // or _ literally.
        sql += QStringLiteral(" and emp_firstname||' '||emp_lastname like :name escape '\\'");
        params.emplace_back(QStringLiteral(":name"), core::LikeContains(name));
    }
    // Zero means every department, so no condition is added; the same holds for the designation
    // below.
    if (search.deptId != 0) {
        sql += QStringLiteral(" and emp_dept=:dept");
        params.emplace_back(QStringLiteral(":dept"), search.deptId);
    }
    if (search.desigId != 0) {
        sql += QStringLiteral(" and emp_desig=:desig");
        params.emplace_back(QStringLiteral(":desig"), search.desigId);
    }
    sql += QStringLiteral(" order by emp_firstname,emp_lastname");
    platform::db::Statement statement(sql);
    // Every collected placeholder is bound before exec.
    for (const auto& [name, value] : params)
        statement.bind(name, value);
    statement.exec();
    std::vector<EmployeeListRow> rows;
    while (statement.next()) {
        // Grid column 0 is the running number, while SQL columns start at 0 with emp_id, so the
        // column number is reduced by kEmpColKey. For example, kEmpColFirstName (7) reads value 6,
        // which is emp_firstname.
        const auto text = [&statement](EmployeeListColumn column) {
            return statement.value(column - kEmpColKey).toString();
        };
        const auto number = [&statement](EmployeeListColumn column) {
            return statement.value(column - kEmpColKey).toInt();
        };
        // A null place, from the case expression, becomes kHiddenPlace, and cells() then shows it
        // as "Hide".
        const QVariant place = statement.value(kEmpColPlace - kEmpColKey);
        rows.push_back({number(kEmpColKey), number(kEmpColTitleId), number(kEmpColDeptId), number(kEmpColDesigId),
                        text(kEmpColTitle), place.isNull() ? kHiddenPlace : place.toInt(), text(kEmpColFirstName),
                        text(kEmpColLastName), text(kEmpColDepartment), text(kEmpColDesignation)});
    }
    return rows;
}

QString EmployeeListHeader()
{
    // Eleven pipe-separated titles: "No" for column 0, then one for each EmployeeListColumn up to
    // kEmpColDesignation.
    return QStringLiteral("No|empid|emp_title|emp_dept|emp_desig|Title|App Order|First Name|Last Name|Department|"
                          "Designation");
}

QString EmployeeListWidths()
{
    // One width per header entry. The zero widths hide the key, the three ids and the title.
    return QStringLiteral("500|0|0|0|0|0|1200|1500|1500|1500|2000");
}

bool EmployeeExists(const EmployeeEntry& entry)
{
    // The name is built the same way the SQL joins it, trimmed as AddEmployee stores it. Collate
    // nocase makes the comparison ignore letter case.
    const QString name = entry.firstName.trimmed() + QLatin1Char(' ') + entry.lastName.trimmed();
    return Scalar(QStringLiteral("select emp_id from employees where emp_firstname||' '||emp_lastname="
                                 ":name collate nocase and emp_dept=:dept and emp_desig=:desig"),
                  {{QStringLiteral(":name"), name},
                   {QStringLiteral(":dept"), entry.deptId},
                   {QStringLiteral(":desig"), entry.desigId}})
        .isValid();
}

std::optional<QString> PlaceHolderName(int place, int exceptEmpId)
{
    // Coalesce keeps a missing first or last name from making the whole display name null. Passing
    // exceptEmpId lets ChangeEmployee ignore the place the employee already holds.
    const QVariant name = Scalar(QStringLiteral("select coalesce(emp_firstname,'')||' '||coalesce(emp_lastname,'') "
                                                "from employees where emp_order=:place and emp_id<>:emp_id"),
                                 {{QStringLiteral(":place"), place}, {QStringLiteral(":emp_id"), exceptEmpId}});
    // No row holds the place, so the caller treats it as free.
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

namespace {

// The department and designation the employee names must still be there.
void RequireNamedRecords(const EmployeeEntry& entry)
{
    core::RequireNamedRecord(core::NamedRecord::Department, entry.deptId);
    core::RequireNamedRecord(core::NamedRecord::Designation, entry.desigId);
}

} // namespace

int AddEmployee(const EmployeeEntry& entry, int maxAppEmployees, bool replaceHolder)
{
    // The tests, the key and the insert share one write transaction: another
    // user adding the same employee waits, and then finds this one.
    platform::db::Transaction transaction;
    // A department or designation that is gone raises an error here, before any write, and the
    // transaction is never committed.
    RequireNamedRecords(entry);
    // Returning before commit leaves nothing written.
    if (EmployeeExists(entry))
        return 0;
    int place = entry.place;
    // A hidden place is never tested for a holder, since any number of employees can be hidden.
    if (place != kHiddenPlace && PlaceHolderName(place)) {
        if (replaceHolder) {
            // The holder goes behind every stored place.
            const QVariant greatest = Scalar(QStringLiteral("select max(emp_order) from employees"));
            // The holder moves one past the largest stored place. For example, if places 2 and 9
            // are stored, the holder of 2 moves to 10.
            const int behind = greatest.isNull() ? maxAppEmployees + 1 : greatest.toInt() + 1;
            Execute(QStringLiteral("update employees set emp_order=:behind where emp_order=:place"),
                    {{QStringLiteral(":behind"), behind}, {QStringLiteral(":place"), place}});
        } else {
            // maxAppEmployees + 1 lies above the list's :max_app limit, so the new employee reads
            // as hidden.
            place = maxAppEmployees + 1;
        }
    }
    const int empId = core::NextId(QStringLiteral("employees"), QStringLiteral("emp_id"));
    // The created and modified dates both take :today.
    Execute(QStringLiteral("insert into employees(emp_id,emp_title,emp_firstname,emp_lastname,emp_dept,emp_desig"
                           ",emp_order,emp_date_created,emp_date_modified) values(:emp_id,:title,:first,:last,"
                           ":dept,:desig,:place,:today,:today)"),
            {{QStringLiteral(":emp_id"), empId},
             {QStringLiteral(":title"), entry.titleId},
             {QStringLiteral(":first"), entry.firstName.trimmed()},
             {QStringLiteral(":last"), entry.lastName.trimmed()},
             {QStringLiteral(":dept"), entry.deptId},
             {QStringLiteral(":desig"), entry.desigId},
             {QStringLiteral(":place"), place},
             {QStringLiteral(":today"), Today()}});
    transaction.commit();
    return empId;
}

void ChangeEmployee(int empId, const EmployeeEntry& entry, int previousPlace, bool replaceHolder)
{
    platform::db::Transaction transaction;
    // An employee that is gone is said to be gone before anything else.
    if (!Found(QStringLiteral("select emp_id from employees where emp_id=:emp_id"), empId))
        throw platform::db::RecordGone();
    RequireNamedRecords(entry);
    int place = entry.place;
    // Passing empId stops the employee's own current place from counting as held by someone else.
    if (place != kHiddenPlace && PlaceHolderName(place, empId)) {
        // This is a swap. If this employee holds 2 and picks 3, held by B, then B gets 2 and this
        // employee gets 3. If previousPlace was hidden (-1), B becomes hidden.
        if (replaceHolder)
            Execute(QStringLiteral("update employees set emp_order=:previous where emp_order=:place and "
                                   "emp_id<>:emp_id"),
                    {{QStringLiteral(":previous"), previousPlace},
                     {QStringLiteral(":place"), place},
                     {QStringLiteral(":emp_id"), empId}});
        else
            place = previousPlace;
    }
    platform::db::RequireChanged(
        Execute(QStringLiteral("update employees set emp_title=:title,emp_firstname=:first,emp_lastname=:last"
                               ",emp_dept=:dept,emp_desig=:desig,emp_date_modified=:today,emp_order=:place"
                               " where emp_id=:emp_id"),
                {{QStringLiteral(":title"), entry.titleId},
                 {QStringLiteral(":first"), entry.firstName.trimmed()},
                 {QStringLiteral(":last"), entry.lastName.trimmed()},
                 {QStringLiteral(":dept"), entry.deptId},
                 {QStringLiteral(":desig"), entry.desigId},
                 {QStringLiteral(":today"), Today()},
                 {QStringLiteral(":place"), place},
                 {QStringLiteral(":emp_id"), empId}}));
    transaction.commit();
}

EmployeeLink FindEmployeeLink(int empId)
{
    // The tests run in this order, and the first match is the link reported when several exist.
    if (Found(QStringLiteral("select attendance_id from attendance where emp_id=:emp_id"), empId))
        return EmployeeLink::Attendance;
    if (Found(QStringLiteral("select customer_id from customer_reps where emp_id=:emp_id"), empId))
        return EmployeeLink::Customers;
    // A document or payment keeps the employee who made it as well as the one it is for.
    if (Found(QStringLiteral("select inv_id from invoices where inv_employee_id=:emp_id or inv_madeby_id=:emp_id"),
              empId) ||
        Found(QStringLiteral("select inv_pay_id from inv_payments where inv_pay_madeby_id=:emp_id"), empId))
        return EmployeeLink::Invoices;
    // An expense keeps the employee who made it: the expense list shows only
    // expenses whose employee is there.
    if (Found(QStringLiteral("select exp_id from expenses where exp_madeby=:emp_id"), empId))
        return EmployeeLink::Expenses;
    if (Found(QStringLiteral("select rights_id from rights where emp_id=:emp_id"), empId))
        return EmployeeLink::Rights;
    return EmployeeLink::None;
}

QString EmployeeLinkMessage(EmployeeLink link)
{
    // Each link has its own refusal text; None gives an empty string.
    switch (link) {
    case EmployeeLink::Attendance: return QStringLiteral("This employee linked with attendance. Can not delete");
    case EmployeeLink::Customers: return QStringLiteral("This employee linked with Customer(s). Can not delete");
    case EmployeeLink::Invoices: return QStringLiteral("This employee linked with Invoice(s). Can not delete");
    case EmployeeLink::Expenses: return QStringLiteral("This employee linked with Expense(s). Can not delete");
    case EmployeeLink::Rights: return QStringLiteral("This employee linked with Right(s). Can not delete");
    case EmployeeLink::None: break;
    }
    return QString();
}

EmployeeLink DeleteEmployee(int empId)
{
    // The links are tested again inside the delete's transaction: another
    // user may have booked the employee meanwhile.
    platform::db::Transaction transaction;
    // Returning before commit leaves the employee in place.
    const EmployeeLink link = FindEmployeeLink(empId);
    if (link != EmployeeLink::None)
        return link;
    platform::db::RequireChanged(
        Execute(QStringLiteral("delete from employees where emp_id=:emp_id"), {{QStringLiteral(":emp_id"), empId}}));
    transaction.commit();
    return EmployeeLink::None;
}

QString EmployeeSelectionFormula(const EmployeeSearch& search)
{
    // The formula uses report syntax, with fields in braces and '*' as the wildcard around the
    // typed name, which goes through core::FormulaText. " and " is added only between parts; with
    // no search fields the result is empty. For example, department 3 and designation 7 give
    // "{employees.emp_dept}=3 and {employees.emp_desig}=7".
    QString formula;
    const QString name = search.name.trimmed();
    if (!name.isEmpty())
        formula = QStringLiteral("{employees.emp_firstname}+' '+{employees.emp_lastname} like '*") +
                  core::FormulaText(name) + QStringLiteral("*'");
    if (search.deptId != 0) {
        if (!formula.isEmpty())
            formula += QStringLiteral(" and ");
        formula += QStringLiteral("{employees.emp_dept}=") + QString::number(search.deptId);
    }
    if (search.desigId != 0) {
        if (!formula.isEmpty())
            formula += QStringLiteral(" and ");
        formula += QStringLiteral("{employees.emp_desig}=") + QString::number(search.desigId);
    }
    return formula;
}

} // namespace masters
