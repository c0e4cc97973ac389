#pragma once

#include <vector>

#include <QString>

#include "core/Numbers.h"
#include "core/DataRoutines.h"
#include "platform/db/Db.h"

// Finding customers on the Customer File screen: the pick list under the
// search box, the list grid with its optional filter, and the selection
// formulas of the customer prints. Typed text is always a bound LIKE
// parameter (or a doubled-quote formula text) and matches only itself.
namespace customers {

// Report kinds of the customer prints.
inline constexpr int kReportCustomer = core::Number(core::Report::Customer);
inline constexpr int kReportCustomerList =
    core::Number(core::Report::CustomerList); // grouping "None"; 11..14 by grouping

// A condition for the list query: empty, or SQL that begins with " and " with its bound values.
struct CustomerFilter {
    QString sql;
    std::vector<platform::db::Param> params;
};

// The search of "Search": the picked customer when there is one (key above
// 0), otherwise the customers whose name, phone or File # hold the trimmed
// text, otherwise every customer.
CustomerFilter SearchFilter(int pickedCustomerId, const QString& searchText);

// The list grid's query with the filter appended. Customers without a
// country are listed too.
core::SqlQuery CustomerListQuery(const CustomerFilter& filter);

// The pick list's query: every customer whose name, phone or File # holds
// the trimmed text (every customer for an empty text).
core::SqlQuery CustomerPickQuery(const QString& searchText);

// The selection formula of "Customer List": the picked customer, else the
// three like terms on the trimmed text, else empty (every customer).
QString CustomerListFormula(int pickedCustomerId, const QString& searchText);

// The report kind of "Customer List" for a grouping of cmb_GroupBy ("None",
// "Grade", "Employee", "Country", "Business Field"); "None" for any other.
int CustomerListKind(const QString& groupBy);

// The selection formula of "Print Customer".
QString CustomerFormula(int customerId);

} // namespace customers
