#pragma once

#include <vector>

#include "core/DataRoutines.h"

// The look-up lists that fill the choosing combos and list boxes of many
// windows: one function per list, each returning its rows (key and name) in
// the order the windows show them. A failing read throws
// platform::db::DbError, as does a null key or name.
namespace masters {

// Every employee as "first last", by first and then last name.
std::vector<core::CodeName> EmployeeNames();
// The same with a missing first or last name read as blank, so that such an
// employee is still listed.
std::vector<core::CodeName> EmployeeNamesWithBlanks();
// The employees who hold a planner place (1 to maxAppEmployees), by name.
std::vector<core::CodeName> PlannerEmployeeNames(int maxAppEmployees);

// The titles (Mr, Ms ...), keys above 0, by title.
std::vector<core::CodeName> TitleNames();
// The departments, keys above 0, by name.
std::vector<core::CodeName> DepartmentNames();
// The designations, keys above 0, by name.
std::vector<core::CodeName> DesignationNames();
// Every supplier, by name.
std::vector<core::CodeName> SupplierNames();
// The countries: the locations that are their own country, keys above 0, by name.
std::vector<core::CodeName> CountryNames();
// Every payment mode, by name.
std::vector<core::CodeName> PaymentModeNames();
// The payment statuses, keys above 0, by name.
std::vector<core::CodeName> PaymentStatusNames();

} // namespace masters
