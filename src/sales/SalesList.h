#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QColor>
#include <QDate>
#include <QString>

#include "core/DataRoutines.h"
#include "core/Numbers.h"

// The search list of the sales-document screen and what it prints: the
// documents of a search as rows with named columns, their totals and shades,
// the selection formulas and report requests of the document and list prints,
// the lines list of a document, the customer pick list and the entry's button
// rule. Every typed or stored value goes into a query as a bound parameter.
namespace sales {

// The columns of grd_Invoice; 0 is the running number.
enum InvoiceListColumn {
    ColNo = 0,
    ColId,
    ColEmployeeId,
    ColCustomerId,
    ColModeId,
    ColMadeById,
    ColStatusId,
    ColNumber,
    ColDate,
    ColEmployee,
    ColCustomer,
    ColAmount,
    ColDiscount,
    ColNetAmount,
    ColPaid,
    ColBalance,
    ColStatus,
    ColMode,
    ColMadeBy,
    ColType,
    ColNotes,
    InvoiceListColumnCount
};

inline const QString kInvoiceListHeader =
    QStringLiteral("No|Id|EmployeeId|CustomerId|ModeId|Madeby|StatusId|Ref #|Date|Employee|Customer|Amount|Discount "
                   "%|Net Amount|Paid|Balance|Status|Inv Status|Mode|Madeby|Notes");
// The titles of a list that found documents.
inline const QString kInvoiceListTitles =
    QStringLiteral("No|inv_id|inv_employee_id|inv_customer_id|inv_mode_id|inv_madeby_id|inv_status|Ref #|Date|"
                   "Employee|Customer|Amount|Discount %|Net Amount|Paid|Balance|Status|Mode|Madeby|inv_type|Notes");
inline const QString kInvoiceListWidths =
    QStringLiteral("400|0|0|0|0|0|0|1000|1350|2000|2000|1500|1200|1500|1500|1500|1500|1000|1500|0|0");

// The search panel's choices. type: 0 "All", else the DocumentType; 0 in
// employeeId or statusId: "All".
struct InvoiceSearch {
    int type = 0;
    QDate from;
    QDate to;
    QString customerText;
    int employeeId = 0;
    int statusId = 0;
};

// One listed document, as stored; the shown texts are made by the list.
struct InvoiceListRow {
    int id = 0;
    int employeeId = 0;
    int customerId = 0;
    int modeId = 0;
    int madeById = 0;
    int statusId = 0;
    QString number;
    QDate date;
    QString employee;
    QString customer;
    double amount = 0; // gross: quantity x unit price over the lines
    double discount = 0;
    std::optional<double> paid; // none without payments; the net less the balance, each as shown
    QString status;
    QString mode;
    QString madeBy;
    int type = 0;
    QString notes;

    // The document's own figures as its totals keep them (DocumentNet, DocumentBalance).
    double net = 0;
    std::optional<double> balance; // none without payments
};

// The list's query: documents that have lines, newest first. Documents
// whose customer, employees, status or mode row is missing are listed too.
// With a deal number, only the documents of that deal that the search finds.
core::SqlQuery InvoiceListQuery(const InvoiceSearch& search, const QString& dealNumber = QString());
// Runs the query into rows (throws platform::db::DbError).
std::vector<InvoiceListRow> SearchInvoiceRows(const InvoiceSearch& search, const QString& dealNumber = QString());
// The keys of every document of a deal, whatever the search.
std::vector<int> DealDocumentIds(const QString& dealNumber);

// What a save changed in a list of documents (newest first): the deal's
// documents that the search still finds replace or join their rows, the
// others leave the list. The changes come back in the order they were made,
// each at its list position then, for the grid to follow.
struct ListChange {
    enum Kind { Replace, Remove, Insert } kind = Replace;
    size_t position = 0;
};
std::vector<ListChange> MergeDeal(std::vector<InvoiceListRow>& listed, const std::vector<int>& dealIds,
                                  const std::vector<InvoiceListRow>& found);

// The four totals under the list, each the sum of the shown (rounded) cells;
// a document without payments adds nothing to Paid and Balance.
struct InvoiceListTotals {
    double amount = 0;
    double net = 0;
    double paid = 0;
    double balance = 0;
};
InvoiceListTotals ListTotals(const std::vector<InvoiceListRow>& rows);

// The texts of a row's 21 cells, column 0 holding its running number.
std::array<QString, InvoiceListColumnCount> ListCells(const InvoiceListRow& row, int number);
// The same without the running number, the keys and the type, which the grid
// holds as numbers (their texts stay empty).
std::array<QString, InvoiceListColumnCount> ListTexts(const InvoiceListRow& row);

// The shade of a listed row by its type; white for anything else.
QColor RowShade(int type);

// The first day of the default range: day 1 of the financial year's first
// month, this year when today's month lies after it, otherwise a year back.
QDate DefaultSearchFrom(const QDate& today, int financeStartMonth);

// --- prints -----------------------------------------------------------------

inline constexpr int kReportDocument = core::Number(core::Report::Invoice);
inline constexpr int kReportList = core::Number(core::Report::Invoices);     // then by employee, service, customer
inline constexpr int kReportBalances = core::Number(core::Report::Balances); // then by employee, customer

// cmb_s_GroupBy: "None", "Employees", "Services", "Customers".
enum Grouping { GroupNone = 0, GroupEmployees, GroupServices, GroupCustomers };

// What a print hands to the report window.
struct SalesReportRequest {
    int kind = 0;
    QString title;
    QString formula;
    std::array<QString, 11> values; // value i goes to formula field i+1; empty ones are not set
};

// The list's selection formula, terms in the order type, dates, customer
// text, employee, status ("{invoices.inv_type}=2 and {invoices.inv_date}>=#1-Apr-2006# ...").
QString SalesListFormula(const InvoiceSearch& search);
// "Print" (a list of the chosen type, kinds 24 to 27) or "Print Balance"
// (kinds 28 to 30; the grouping "Services", which has no balance kind of its
// own, prints the plain balances of kind 28).
SalesReportRequest SalesListReport(const InvoiceSearch& search, Grouping grouping);
SalesReportRequest SalesBalanceReport(const InvoiceSearch& search, Grouping grouping);
// The opened document (kind 23); choice is the entry's type, 1 to 4.
SalesReportRequest DocumentReport(int documentId, int choice);

// --- the entry ----------------------------------------------------------------

// One row of the lines list: every service that has a category, with the
// document's quantity and unit price, or 0 and its catalogue price.
struct ServiceLineRow {
    int serviceId = 0;
    QString name; // category name, a blank, service name
    double qty = 0;
    double price = 0;
};
std::vector<ServiceLineRow> ServiceLines(int invoiceId);

// The customer pick list: customers with a File # whose name, phone or
// File # holds the trimmed text, by name; the first kCustomerPickMost of
// them, so that a keystroke in a company of a hundred thousand customers
// reads (and shows) no more than a screenful of names: typing narrows it.
inline constexpr int kCustomerPickMost = 500;
// Its columns; 0 is the running number.
enum CustomerPickColumn { PickNo = 0, PickId, PickName, PickPhone, PickFile, CustomerPickColumnCount };
struct CustomerPickRow {
    int id = 0;
    QString name;
    QString phone;
    QString file;
};
std::vector<CustomerPickRow> ReadCustomerPicks(const QString& text);
inline const QString kCustomerPickHeader = QStringLiteral("No|Id|Name|Phone|File #");
// The titles over a list that found customers.
inline const QString kCustomerPickTitles = QStringLiteral("No|customer_id|Name|Phone|File #");
inline const QString kCustomerPickWidths = QStringLiteral("300|0|2000|1000|1000");

// The button rule of the entry.
struct ButtonInputs {
    int customerId = 0;
    double fees = 0;
    double net = 0;
    bool employeeChosen = false;
    bool modeChosen = false;
    bool madeByChosen = false;
    int choice = 1; // cmb_Scr_Type index + 1
    double paid = 0;
    int openedType = 0;
    bool entryEditable = true;
    bool editMode = false; // EntryMode "Edit"
};
struct ButtonStates {
    bool edit = false;
    bool save = false;
    bool print = false;
};
ButtonStates InvoiceButtons(const ButtonInputs& inputs);

} // namespace sales
