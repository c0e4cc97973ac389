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
using platform::ui::Icon;

namespace {

// An insert or update of one name; dated tables take today's date too.
int RunNameStatement(const QString& sql, int key, const QString& name, bool dated)
{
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
    static const SingleNameList list = [] {
        SingleNameList l;
        l.generation = Generation::First;
        l.table = QStringLiteral("business_fields");
        l.keyColumn = QStringLiteral("business_field_id");
        l.nameColumn = QStringLiteral("business_field_name");
        l.statusColumn = QStringLiteral("business_field_status");
        l.createdColumn = QStringLiteral("business_field_date_created");
        l.modifiedColumn = QStringLiteral("business_field_date_modified");
        l.listSql = QStringLiteral("select business_field_id,business_field_name as [Business Field] from "
                                   "business_fields where business_field_id>0 order by business_field_name");
        l.header = QStringLiteral("No|BusinessFieldId|Business Field");
        l.widths = QStringLiteral("500|0|6000");
        l.references = {{QStringLiteral("customer_business_fields"), QStringLiteral("business_field_id")}};
        l.duplicateMessage = QStringLiteral("This Business Field already exists");
        l.storedMessage = QStringLiteral("Stored Successfully!!!");
        l.editedMessage = QStringLiteral("Edited Successfully!!!");
        l.deletedMessage = QStringLiteral("Deleted Successfully!!!");
        l.inUseMessage = QStringLiteral("This Business Field is already linked with Customer(s). You cannot delete");
        l.inUseIcon = Icon::Exclamation;
        l.reportKind = 5;
        l.reportFormula = QStringLiteral("{business_fields.business_field_id}>0");
        return l;
    }();
    return list;
}

const SingleNameList& DepartmentsList()
{
    static const SingleNameList list = [] {
        SingleNameList l;
        l.generation = Generation::First;
        l.table = QStringLiteral("departments");
        l.keyColumn = QStringLiteral("dept_id");
        l.nameColumn = QStringLiteral("dept_name");
        l.listSql = QStringLiteral(
            "select dept_id,dept_name as [Department Name] from departments where dept_id>0 order by dept_name");
        l.header = QStringLiteral("No|DeptId|Department Name");
        l.widths = QStringLiteral("500|0|6000");
        // Contact persons of customers keep a department too.
        l.references = {{QStringLiteral("employees"), QStringLiteral("emp_dept")},
                        {QStringLiteral("contact_persons"), QStringLiteral("contact_department")}};
        l.duplicateMessage = QStringLiteral("This department already exists");
        l.storedMessage = QStringLiteral("Stored Successfully");
        l.editedMessage = QStringLiteral("Edited Successfully");
        l.deletedMessage = QStringLiteral("Deleted Successfully");
        l.inUseMessage = QStringLiteral("This department is already linked with Employee(s). You cannot delete");
        l.inUseIcon = Icon::Exclamation;
        l.reportKind = 6;
        l.reportFormula = QStringLiteral("{departments.dept_id}>0");
        return l;
    }();
    return list;
}

const SingleNameList& DesignationsList()
{
    static const SingleNameList list = [] {
        SingleNameList l;
        l.generation = Generation::Second;
        l.table = QStringLiteral("designations");
        l.keyColumn = QStringLiteral("desig_id");
        l.nameColumn = QStringLiteral("desig_name");
        l.createdColumn = QStringLiteral("desig_date_created");
        l.modifiedColumn = QStringLiteral("desig_date_modified");
        l.listSql = QStringLiteral(
            "select desig_id,desig_name as Designation from designations where desig_id>0 order by desig_name");
        l.header = QStringLiteral("Sl|desig_id|Designation");
        l.widths = QStringLiteral("500|0|5000");
        l.references = {{QStringLiteral("employees"), QStringLiteral("emp_desig")},
                        {QStringLiteral("contact_persons"), QStringLiteral("contact_designation")}};
        l.duplicateMessage = QStringLiteral("The designation already exists");
        l.storedMessage = QStringLiteral("Stored Successfully");
        l.editedMessage = QStringLiteral("Edited successfully");
        l.deletedMessage = QStringLiteral("Deleted successfully");
        l.inUseMessage = QStringLiteral("This designation liked with Employee(s). Can not delete");
        l.inUseIcon = Icon::Information;
        l.reportKind = 7;
        l.reportFormula = QStringLiteral("{designations.desig_id}>0");
        return l;
    }();
    return list;
}

const SingleNameList& SuppliersList()
{
    static const SingleNameList list = [] {
        SingleNameList l;
        l.generation = Generation::Second;
        l.table = QStringLiteral("suppliers");
        l.keyColumn = QStringLiteral("supplier_id");
        l.nameColumn = QStringLiteral("supplier_name");
        l.statusColumn = QStringLiteral("status");
        l.createdColumn = QStringLiteral("date_created");
        l.modifiedColumn = QStringLiteral("date_modified");
        l.listSql = QStringLiteral("select supplier_id,supplier_name as Suppliers from suppliers where supplier_id>0 "
                                   "order by supplier_name");
        l.header = QStringLiteral("No|supplier_id|Suppliers");
        l.widths = QStringLiteral("500|0|5000");
        l.references = {{QStringLiteral("expenses"), QStringLiteral("exp_supplier")}};
        l.duplicateMessage = QStringLiteral("The supplier already exists");
        l.storedMessage = QStringLiteral("Stored Successfully");
        l.editedMessage = QStringLiteral("Edited successfully");
        l.deletedMessage = QStringLiteral("Deleted successfully");
        l.inUseMessage = QStringLiteral("This supplier liked with Expense(s). Can not delete");
        l.inUseIcon = Icon::Information;
        l.reportKind = 8;
        l.reportFormula = QStringLiteral("{suppliers.supplier_id}>0");
        return l;
    }();
    return list;
}

QString StoredName(const SingleNameList& list, const QString& typed)
{
    return list.generation == Generation::First ? typed.trimmed() : core::ProperCase(typed);
}

bool NameExists(const SingleNameList& list, const QString& typed, int exceptKey)
{
    const QString sql = QStringLiteral("select count(*) from %1 where trim(%2)=:name collate nocase and %3<>:key")
                            .arg(list.table, list.nameColumn, list.keyColumn);
    return Scalar(sql, {{":name", StoredName(list, typed).trimmed()}, {":key", exceptKey}}).toInt() > 0;
}

int InsertName(const SingleNameList& list, const QString& typed)
{
    // The key is drawn and used in one write transaction (another user waits).
    platform::db::Transaction transaction;
    const int key = core::NextId(list.table, list.keyColumn);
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
    RunNameStatement(sql, key, StoredName(list, typed), !list.createdColumn.isEmpty());
    transaction.commit();
    return key;
}

void RenameName(const SingleNameList& list, int key, const QString& typed)
{
    QString assignments = list.nameColumn + QStringLiteral("=:name");
    if (!list.modifiedColumn.isEmpty())
        assignments += QStringLiteral(",%1=:today").arg(list.modifiedColumn);
    const QString sql = QStringLiteral("update %1 set %2 where %3=:key").arg(list.table, assignments, list.keyColumn);
    platform::db::RequireChanged(RunNameStatement(sql, key, StoredName(list, typed), !list.modifiedColumn.isEmpty()));
}

bool NameInUse(const SingleNameList& list, int key)
{
    for (const ReferenceCheck& reference : list.references) {
        const QString sql =
            QStringLiteral("select count(*) from %1 where %2=:key").arg(reference.table, reference.column);
        if (Scalar(sql, {{":key", key}}).toInt() > 0)
            return true;
    }
    return false;
}

void DeleteName(const SingleNameList& list, int key)
{
    platform::db::RequireChanged(
        Execute(QStringLiteral("delete from %1 where %2=:key").arg(list.table, list.keyColumn), {{":key", key}}));
}

void RequestListReport(const SingleNameList& list)
{
    core::ReportRequest& request = core::App().Report;
    request.ReportType = list.reportKind;
    request.ReportSelectionFormula = list.reportFormula;
}

} // namespace masters
