/*
 * Serves four simple name tables (business fields, departments, designations and suppliers) from
 * one set of routines, each table described by a static SingleNameList returned by reference. The
 * routines paste the description's table and column names into SQL text and bind only the key, the
 * name and today's date. An empty status or date column is left out of the statements, so tables
 * without them need no code of their own. InsertName, RenameName and DeleteName run their checks
 * again inside a platform::db::Transaction and commit only after the write.
 */
#include "masters/SingleNameLists.h"

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace masters {

using platform::db::Execute;
using platform::db::Scalar;

namespace {

// An insert or update of one name; dated tables take today's date too.
int RunNameStatement(const QString& sql, int key, const QString& name, bool dated)
{
    // Binds :key and :name always and :today only when dated, then returns the affected row count
    // for RequireChanged.
    platform::db::Statement statement(sql);
    statement.bind(QStringLiteral(":key"), key).bind(QStringLiteral(":name"), name);
    if (dated)
        statement.bind(QStringLiteral(":today"), platform::db::DateText(platform::sys::Today()));
    statement.exec();
    return statement.numRowsAffected();
}

} // namespace

const SingleNameList& BusinessFieldsList()
{
    // A function-local static is built once, on the first call, and every later call returns the
    // same object; C++11 makes that first build thread-safe.
    static const SingleNameList list{
        .generation = Generation::First,
        .table = QStringLiteral("business_fields"),
        .keyColumn = QStringLiteral("business_field_id"),
        .nameColumn = QStringLiteral("business_field_name"),
        .statusColumn = QStringLiteral("business_field_status"),
        .createdColumn = QStringLiteral("business_field_date_created"),
        .modifiedColumn = QStringLiteral("business_field_date_modified"),
        .header = QStringLiteral("No|BusinessFieldId|Business Field"),
        .widths = QStringLiteral("500|0|6000"),
        .references = {{QStringLiteral("customer_business_fields"), QStringLiteral("business_field_id")}},
        .duplicateMessage = QStringLiteral("This Business Field already exists"),
        .storedMessage = QStringLiteral("Stored Successfully!!!"),
        .editedMessage = QStringLiteral("Edited Successfully!!!"),
        .deletedMessage = QStringLiteral("Deleted Successfully!!!"),
        .inUseMessage = QStringLiteral("This Business Field is already linked with Customer(s). You cannot delete"),
        .inUseWarns = true,
        .reportKind = core::Report::BusinessFields,
        .reportFormula = QStringLiteral("{business_fields.business_field_id}>0"),
    };
    return list;
}

const SingleNameList& DepartmentsList()
{
    // Empty status and date columns make InsertName write only the key and name, and make
    // RenameName set only the name.
    static const SingleNameList list{
        .generation = Generation::First,
        .table = QStringLiteral("departments"),
        .keyColumn = QStringLiteral("dept_id"),
        .nameColumn = QStringLiteral("dept_name"),
        .statusColumn = {}, // no status and no dates
        .createdColumn = {},
        .modifiedColumn = {},
        .header = QStringLiteral("No|DeptId|Department Name"),
        .widths = QStringLiteral("500|0|6000"),
        // Contact persons of customers keep a department too.
        .references = {{QStringLiteral("employees"), QStringLiteral("emp_dept")},
                       {QStringLiteral("contact_persons"), QStringLiteral("contact_department")}},
        .duplicateMessage = QStringLiteral("This department already exists"),
        .storedMessage = QStringLiteral("Stored Successfully"),
        .editedMessage = QStringLiteral("Edited Successfully"),
        .deletedMessage = QStringLiteral("Deleted Successfully"),
        .inUseMessage = QStringLiteral("This department is already linked with Employee(s). You cannot delete"),
        .inUseWarns = true,
        .reportKind = core::Report::Departments,
        .reportFormula = QStringLiteral("{departments.dept_id}>0"),
    };
    return list;
}

const SingleNameList& DesignationsList()
{
    // Generation::Second makes StoredName proper-case the name instead of only trimming it.
    static const SingleNameList list{
        .generation = Generation::Second,
        .table = QStringLiteral("designations"),
        .keyColumn = QStringLiteral("desig_id"),
        .nameColumn = QStringLiteral("desig_name"),
        .statusColumn = {}, // no status
        .createdColumn = QStringLiteral("desig_date_created"),
        .modifiedColumn = QStringLiteral("desig_date_modified"),
        .header = QStringLiteral("Sl|desig_id|Designation"),
        .widths = QStringLiteral("500|0|5000"),
        .references = {{QStringLiteral("employees"), QStringLiteral("emp_desig")},
                       {QStringLiteral("contact_persons"), QStringLiteral("contact_designation")}},
        .duplicateMessage = QStringLiteral("The designation already exists"),
        .storedMessage = QStringLiteral("Stored Successfully"),
        .editedMessage = QStringLiteral("Edited successfully"),
        .deletedMessage = QStringLiteral("Deleted successfully"),
        .inUseMessage = QStringLiteral("This designation liked with Employee(s). Can not delete"),
        .inUseWarns = false,
        .reportKind = core::Report::Designations,
        .reportFormula = QStringLiteral("{designations.desig_id}>0"),
    };
    return list;
}

const SingleNameList& SuppliersList()
{
    static const SingleNameList list{
        .generation = Generation::Second,
        .table = QStringLiteral("suppliers"),
        .keyColumn = QStringLiteral("supplier_id"),
        .nameColumn = QStringLiteral("supplier_name"),
        .statusColumn = QStringLiteral("status"),
        .createdColumn = QStringLiteral("date_created"),
        .modifiedColumn = QStringLiteral("date_modified"),
        .header = QStringLiteral("No|supplier_id|Suppliers"),
        .widths = QStringLiteral("500|0|5000"),
        .references = {{QStringLiteral("expenses"), QStringLiteral("exp_supplier")}},
        .duplicateMessage = QStringLiteral("The supplier already exists"),
        .storedMessage = QStringLiteral("Stored Successfully"),
        .editedMessage = QStringLiteral("Edited successfully"),
        .deletedMessage = QStringLiteral("Deleted successfully"),
        .inUseMessage = QStringLiteral("This supplier liked with Expense(s). Can not delete"),
        .inUseWarns = false,
        .reportKind = core::Report::Suppliers,
        .reportFormula = QStringLiteral("{suppliers.supplier_id}>0"),
    };
    return list;
}

std::vector<QVariant> NameListRow::cells() const
{
    return {key, name};
}

std::vector<NameListRow> ReadNameList(const SingleNameList& list)
{
    // This gives select key,name from table where key>0 order by name. One .arg call with three
    // strings fills %1, %2 and %3 in a single pass, so %1 can appear twice and a name holding % is
    // not scanned again.
    platform::db::Statement statement(
        QStringLiteral("select %1,%2 from %3 where %1>0 order by %2").arg(list.keyColumn, list.nameColumn, list.table));
    statement.exec();
    std::vector<NameListRow> rows;
    while (statement.next())
        rows.push_back({statement.value(0).toInt(), statement.value(1).toString()});
    return rows;
}

QString StoredName(const SingleNameList& list, const QString& typed)
{
    // First lists store the typed text trimmed; Second lists pass it untrimmed to
    // core::ProperCase.
    return list.generation == Generation::First ? typed.trimmed() : core::ProperCase(typed);
}

bool NameExists(const SingleNameList& list, const QString& typed, int exceptKey)
{
    const QString sql = QStringLiteral("select count(*) from %1 where trim(%2)=:name collate nocase and %3<>:key")
                            .arg(list.table, list.nameColumn, list.keyColumn);
    // count(*) always returns one row, so toInt() is 0 when nothing matches. The stored form is
    // trimmed and compared with the trimmed column without regard to capitals, so "  sales "
    // clashes with "Sales". exceptKey keeps a renamed row from clashing with itself.
    return Scalar(sql, {{":name", StoredName(list, typed).trimmed()}, {":key", exceptKey}}).toInt() > 0;
}

int InsertName(const SingleNameList& list, const QString& typed)
{
    // The duplicate test, the key and the insert share one write transaction:
    // another user adding the same name waits, and then finds this one.
    platform::db::Transaction transaction;
    if (NameExists(list, typed))
        return 0;
    const int key = core::NextId(list.table, list.keyColumn);
    // Columns and placeholders grow side by side so they stay paired. Departments give
    // (dept_id,dept_name) values(:key,:name), while business_fields add business_field_status with
    // a literal 1 and both date columns with :today.
    QStringList columns{list.keyColumn, list.nameColumn};
    QStringList values{QStringLiteral(":key"), QStringLiteral(":name")};
    if (!list.statusColumn.isEmpty()) {
        columns << list.statusColumn;
        values << QStringLiteral("1");
    }
    for (const QString& dateColumn : {list.createdColumn, list.modifiedColumn})
        if (!dateColumn.isEmpty()) {
            columns << dateColumn;
            values << QStringLiteral(":today");
        }
    const QString sql =
        QStringLiteral("insert into %1(%2) values(%3)").arg(list.table, columns.join(','), values.join(','));
    // The dated flag follows createdColumn. In all four lists the created and modified columns are
    // both set or both empty, so the flag matches the :today placed above.
    RunNameStatement(sql, key, StoredName(list, typed), !list.createdColumn.isEmpty());
    transaction.commit();
    return key;
}

bool RenameName(const SingleNameList& list, int key, const QString& typed)
{
    platform::db::Transaction transaction;
    // A name that is gone is said to be gone before anything else: another
    // user may have added its name again meanwhile.
    if (!Scalar(QStringLiteral("select 1 from %1 where %2=:key").arg(list.table, list.keyColumn), {{":key", key}})
             .isValid())
        throw platform::db::RecordGone();
    if (NameExists(list, typed, key))
        return false;
    // The created date is left alone: designations give
    // desig_name=:name,desig_date_modified=:today, and departments give only dept_name=:name.
    QString assignments = list.nameColumn + QStringLiteral("=:name");
    if (!list.modifiedColumn.isEmpty())
        assignments += QStringLiteral(",%1=:today").arg(list.modifiedColumn);
    const QString sql = QStringLiteral("update %1 set %2 where %3=:key").arg(list.table, assignments, list.keyColumn);
    // Here the dated flag follows modifiedColumn, the only date the update writes.
    platform::db::RequireChanged(RunNameStatement(sql, key, StoredName(list, typed), !list.modifiedColumn.isEmpty()));
    transaction.commit();
    return true;
}

bool NameInUse(const SingleNameList& list, int key)
{
    // Tables are tried in the listed order, and the first with a row holding the key ends the
    // search. For departments that is employees.emp_dept and then
    // contact_persons.contact_department. A list with no references is never in use.
    for (const ReferenceCheck& reference : list.references) {
        const QString sql =
            QStringLiteral("select count(*) from %1 where %2=:key").arg(reference.table, reference.column);
        if (Scalar(sql, {{":key", key}}).toInt() > 0)
            return true;
    }
    return false;
}

bool DeleteName(const SingleNameList& list, int key)
{
    // Asked again inside the delete's transaction: another user may have
    // used the name since the window asked.
    platform::db::Transaction transaction;
    if (NameInUse(list, key))
        return false;
    platform::db::RequireChanged(
        Execute(QStringLiteral("delete from %1 where %2=:key").arg(list.table, list.keyColumn), {{":key", key}}));
    transaction.commit();
    return true;
}

void RequestListReport(const SingleNameList& list)
{
    // Only the type and selection formula of the shared report request are set; its other fields
    // keep what they held.
    core::ReportRequest& request = core::App().Report;
    request.ReportType = core::Number(list.reportKind);
    request.ReportSelectionFormula = list.reportFormula;
}

} // namespace masters
