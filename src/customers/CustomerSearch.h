#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

#include "core/DataRoutines.h"
#include "core/ListColumns.h"
#include "core/Numbers.h"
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

// The columns of the customer list (grd_Customers); 0 is the running number.
namespace CustomerCol {
enum Column : int {
    No = 0,
    Id,
    CountryId,
    FileNo,
    Name,
    Email,
    Grade,
    Phone,
    Fax,
    Address,
    City,
    State,
    Country,
    Zip,
    Website,
    Notes,
    Count
};
} // namespace CustomerCol

// What the list selects for each column, with its title and width, in the
// order of CustomerCol; the notes keep the grid's own width.
inline constexpr std::array<core::ListColumn, CustomerCol::Count> kCustomerListColumns{{
    {"", "No", nullptr, 500},
    {"customer_id", "customer_id", nullptr, 0},
    {"customer_country", "customer_country", nullptr, 0},
    {"customer_file", "File #", nullptr, 1000},
    {"customer_name", "Name", nullptr, 2000},
    {"customer_email", "Email", nullptr, 2000},
    {"customer_grade", "Grade", nullptr, 1000},
    // 1500: an international number with its blanks ("+44 4 5280000") is cut at 1000.
    {"customer_phone", "Phone #", nullptr, 1500},
    {"customer_fax", "Fax #", nullptr, 1500},
    {"customer_address", "Address", nullptr, 2000},
    {"customer_city", "City", nullptr, 1000},
    {"customer_state", "State", nullptr, 1000},
    {"location_name", "Country", nullptr, 1000},
    {"customer_zip", "Zip", nullptr, 1000},
    {"customer_website", "Website", nullptr, 1000},
    {"customer_notes", "Notes", nullptr, -1},
}};

// One listed customer, as stored (a bare customer has no File # and no country).
struct CustomerListRow {
    int id = 0;
    std::optional<int> countryId;
    QString fileNo;
    QString name;
    QString email;
    QString grade;
    QString phone;
    QString fax;
    QString address;
    QString city;
    QString state;
    QString country;
    QString zip;
    QString website;
    QString notes;
};

// The list grid's query with the filter appended. Customers without a
// country are listed too.
core::SqlQuery CustomerListQuery(const CustomerFilter& filter);
// Runs it into rows (throws platform::db::DbError).
std::vector<CustomerListRow> ReadCustomerList(const CustomerFilter& filter);
// A row's cells after column 0, as the list shows them.
std::array<QVariant, CustomerCol::Count - 1> CustomerListCells(const CustomerListRow& row);

// The columns of the two pick lists of customers: the Customer File's under
// its search box and the sales-call dialog's under the name box.
namespace CustomerPickCol {
enum Column : int { No = 0, Id, Name, Phone, FileNo, Count };
} // namespace CustomerPickCol

inline constexpr std::array<core::ListColumn, CustomerPickCol::Count> kCustomerPickColumns{{
    {"", "No", nullptr, 300},
    {"customer_id", "customer_id", nullptr, 0},
    {"customer_name", "Name", nullptr, 1500},
    {"customer_phone", "Phone #", nullptr, 1500}, // as in the list above
    {"customer_file", "File #", nullptr, 1000},
}};

// One customer of a pick list.
struct CustomerPickRow {
    int id = 0;
    QString name;
    QString phone;
    QString fileNo;
};

// The pick list's query: every customer whose name, phone or File # holds
// the trimmed text (every customer for an empty text).
core::SqlQuery CustomerPickQuery(const QString& searchText);
// Runs a pick list's query (columns in the order of CustomerPickCol) into
// rows; throws platform::db::DbError.
std::vector<CustomerPickRow> ReadCustomerPicks(const core::SqlQuery& query);
// A row's cells after column 0.
std::array<QVariant, CustomerPickCol::Count - 1> CustomerPickCells(const CustomerPickRow& row);

// The selection formula of "Customer List": the picked customer, else the
// three like terms on the trimmed text, else empty (every customer).
QString CustomerListFormula(int pickedCustomerId, const QString& searchText);

// The report kind of "Customer List" for a grouping of cmb_GroupBy ("None",
// "Grade", "Employee", "Country", "Business Field"); "None" for any other.
int CustomerListKind(const QString& groupBy);

// Every customer by name: the parent-company list and the planner's print
// filter (the query, `code` and `name`, fills a long list straight from its rows).
core::SqlQuery CustomerNamesQuery();
std::vector<core::CodeName> CustomerNames();
// The business fields a customer can be ticked for, by name.
std::vector<core::CodeName> BusinessFieldNames();

// The selection formula of "Print Customer".
QString CustomerFormula(int customerId);

} // namespace customers
