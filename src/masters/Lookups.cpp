/*
 * Reads each look-up list by passing one fixed select to core::ReadCodeNames, which turns the rows
 * into key and name pairs. Every select aliases its key column as code and its text as name, so
 * one reader serves all the tables. Only PlannerEmployeeNames binds a parameter, through
 * core::SqlQuery. The functions keep no state and may be called in any order.
 */
#include "masters/Lookups.h"

namespace masters {

using core::CodeName;
using core::ReadCodeNames;

std::vector<CodeName> EmployeeNames()
{
    // In SQL, || gives null when either side is null, so an employee lacking a first or last name
    // comes back here with a null name.
    return ReadCodeNames(QStringLiteral("select emp_id as code,emp_firstname||' '||emp_lastname as name from "
                                        "employees order by emp_firstname,emp_lastname"));
}

std::vector<CodeName> EmployeeNamesWithBlanks()
{
    // ifnull turns a missing part into '', so first name 'Ana' with no last name gives 'Ana '
    // instead of null.
    return ReadCodeNames(
        QStringLiteral("select emp_id as code,ifnull(emp_firstname,'')||' '||ifnull(emp_lastname,'') as name"
                       " from employees order by emp_firstname,emp_lastname"));
}

std::vector<CodeName> PlannerEmployeeNames(int maxAppEmployees)
{
    // :max is bound, not pasted into the text: a maxAppEmployees of 5 lists the employees with
    // emp_order 1 to 5, and 0 or less lists none.
    return ReadCodeNames(
        core::SqlQuery(QStringLiteral("select emp_id as code,emp_firstname||' '||emp_lastname as name from employees"
                                      " where emp_order>0 and emp_order<=:max order by emp_firstname,emp_lastname"),
                       {{QStringLiteral(":max"), maxAppEmployees}}));
}

std::vector<CodeName> TitleNames()
{
    return ReadCodeNames(
        QStringLiteral("select titleid as code,title as name from titles where titleid>0 order by title"));
}

std::vector<CodeName> DepartmentNames()
{
    return ReadCodeNames(
        QStringLiteral("select dept_id as code,dept_name as name from departments where dept_id>0 order by dept_name"));
}

std::vector<CodeName> DesignationNames()
{
    return ReadCodeNames(QStringLiteral(
        "select desig_id as code,desig_name as name from designations where desig_id>0 order by desig_name"));
}

std::vector<CodeName> SupplierNames()
{
    return ReadCodeNames(
        QStringLiteral("select supplier_id as code,supplier_name as name from suppliers order by supplier_name"));
}

std::vector<CodeName> CountryNames()
{
    return ReadCodeNames(QStringLiteral("select location_id as code,location_name as name from locations where "
                                        "location_id=country_id and location_id>0 order by location_name"));
}

std::vector<CodeName> PaymentModeNames()
{
    return ReadCodeNames(QStringLiteral(
        "select payment_mode_id as code,payment_mode_name as name from payment_modes order by payment_mode_name"));
}

std::vector<CodeName> PaymentStatusNames()
{
    return ReadCodeNames(QStringLiteral("select payment_status_id as code,payment_status_name as name from "
                                        "payment_status where payment_status_id>0 order by payment_status_name"));
}

} // namespace masters
