#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

#include "core/Numbers.h"
#include "core/DataRoutines.h"

// The employees of the company and their places in the sales-call planner.
// Places 1 to MaxAppEmployees are the planner's columns, each held by one
// employee at most; any other place keeps the employee out of the planner.
namespace masters {

inline constexpr int kEmployeesScreen = core::Number(core::Screen::Employees);
// The place written for "Hide".
inline constexpr int kHiddenPlace = -1;
inline const QString kHideText = QStringLiteral("Hide");

// What the employees screen stores for one employee.
struct EmployeeEntry {
    int titleId = 0; // 0: no title
    QString firstName;
    QString lastName;
    int deptId = 0;
    int desigId = 0;
    int place = kHiddenPlace; // 1..MaxAppEmployees, or kHiddenPlace
};

// The search fields: a part of the name, and a department and designation (0 for all).
struct EmployeeSearch {
    QString name;
    int deptId = 0;
    int desigId = 0;
};

// Why an employee cannot be deleted.
enum class EmployeeLink { None, Attendance, Customers, Invoices, Expenses, Rights };

// The columns of the employee list as its grid shows them (column 0 holds
// the running number): the key and the title, department and designation
// ids (hidden), then what the user reads.
enum EmployeeListColumn {
    kEmpColKey = 1,
    kEmpColTitleId,
    kEmpColDeptId,
    kEmpColDesigId,
    kEmpColTitle,
    kEmpColPlace,
    kEmpColFirstName,
    kEmpColLastName,
    kEmpColDepartment,
    kEmpColDesignation,
    kEmpListColumns
};

struct EmployeeListRow {
    int empId = 0;
    int titleId = 0;
    int deptId = 0;
    int desigId = 0;
    QString title;
    int place = kHiddenPlace; // 1..MaxAppEmployees, or kHiddenPlace when out of the planner
    QString firstName;
    QString lastName;
    QString department;
    QString designation;

    // The cells from kEmpColKey on; the place reads "Hide" when hidden.
    std::vector<QVariant> cells() const;
};

// The employee list, by first and then last name. Only the search's
// non-empty parts filter; an employee whose title, department or
// designation is gone is not listed. A place outside 1..maxAppEmployees
// reads as hidden.
std::vector<EmployeeListRow> ReadEmployeeList(const EmployeeSearch& search, int maxAppEmployees);
QString EmployeeListHeader();
QString EmployeeListWidths();

// True when an employee of the same name (as it will be stored: trimmed,
// letter case ignored) is in the same department with the same designation.
bool EmployeeExists(const EmployeeEntry& entry);

// The display name of the employee who holds a planner place, other than
// exceptEmpId; nothing when nobody else holds it.
std::optional<QString> PlaceHolderName(int place, int exceptEmpId = 0);

// Stores a new employee in one transaction and returns its key. When the
// place is held by another employee, replaceHolder moves that employee behind
// every stored place and gives the place to the new one; otherwise the new
// employee is stored hidden (MaxAppEmployees + 1). Returns 0, nothing
// stored, when EmployeeExists (tested inside the transaction); a department
// or designation another user deleted meanwhile raises
// platform::db::NamedRecordGone. Throws when no key could be drawn; nothing
// is stored then.
int AddEmployee(const EmployeeEntry& entry, int maxAppEmployees, bool replaceHolder);

// Stores the changes of an employee in one transaction. When the place is
// held by another employee, replaceHolder swaps: the other takes
// previousPlace; otherwise this employee keeps previousPlace. An employee
// that is gone raises platform::db::RecordGone; a department or designation
// that is gone, NamedRecordGone.
void ChangeEmployee(int empId, const EmployeeEntry& entry, int previousPlace, bool replaceHolder);

// The first of the rows that keep an employee: attendance, customers,
// sales documents and their payments (as employee or maker), logins.
EmployeeLink FindEmployeeLink(int empId);
QString EmployeeLinkMessage(EmployeeLink link);
// Deletes an employee unless FindEmployeeLink (run inside the delete's
// transaction) finds a link: that link is returned, nothing deleted.
EmployeeLink DeleteEmployee(int empId);

// The employees report's selection formula for the search fields.
QString EmployeeSelectionFormula(const EmployeeSearch& search);

} // namespace masters
