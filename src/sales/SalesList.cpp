/*
 * Builds and runs the sales-document list search and turns its rows into grid texts, totals,
 * shades and report requests. InvoiceListQuery assembles the SQL and the bound parameters from the
 * search panel. SearchInvoiceRows runs that query into InvoiceListRow values, which ListCells,
 * ListTexts and ListTotals format and sum, and MergeDeal patches a listed set with a deal's keys
 * and a fresh search's rows. The report builders share SalesListFormula and the type tables
 * indexed by type 1 to 3, guarded by IsType, while ServiceLines, ReadCustomerPicks and
 * InvoiceButtons serve the entry.
 */
#include "sales/SalesList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QLocale>
#include <QStringList>

#include "core/SearchText.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"

namespace sales {

using platform::db::DateValue;
using platform::db::FormatMoney;
using platform::db::RoundHalfAway;

namespace {

// The gross amount, the payments, the net and the balance of each document
// come from its totals row (kept with every write of its lines and
// payments), so a search costs what it lists, not the whole table, and the
// list shows the figures the screen and the prints show.
const char* const kListSelect =
    "select a.inv_id,a.inv_employee_id,a.inv_customer_id,a.inv_mode_id,a.inv_madeby_id,a.inv_status,"
    "a.inv_number,a.inv_date,"
    "trim(coalesce(c.emp_firstname,'')||' '||coalesce(c.emp_lastname,'')),b.customer_name,"
    "t.inv_gross,a.inv_discount,t.inv_paid,"
    "f.payment_status_name,g.payment_mode_name,"
    "trim(coalesce(h.emp_firstname,'')||' '||coalesce(h.emp_lastname,'')),a.inv_type,a.inv_notes,"
    "t.inv_net,t.inv_balance "
    "from invoices a left join inv_totals t on t.inv_id=a.inv_id "
    "left join customers b on b.customer_id=a.inv_customer_id "
    "left join employees c on c.emp_id=a.inv_employee_id "
    "left join payment_status f on f.payment_status_id=a.inv_status "
    "left join payment_modes g on g.payment_mode_id=a.inv_mode_id "
    "left join employees h on h.emp_id=a.inv_madeby_id "
    "where exists(select 1 from inv_services x where x.inv_id=a.inv_id) "
    "and a.inv_date>=:from and a.inv_date<=:to";

// The C locale keeps English month abbreviations whatever the user's locale, as the #...# dates of
// SalesListFormula use them.
QString FormulaDate(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("d-MMM-yyyy"));
}

// Single quotes make the date a quoted string for the report's formula fields, as in values[3] and
// values[4] of SalesListReport.
QString QuotedDate(const QDate& date)
{
    return QLatin1Char('\'') + QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy")) + QLatin1Char('\'');
}

// "MMM dd, yyyy" in English, as every list shows a date.
QString ShownDate(const QDate& date)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // An invalid or null date gives an empty cell.
    if (!date.isValid())
        return QString();
    char text[16];
    // For a valid date, month() is 1 to 12, so month()-1 indexes the table; a four-digit year
    // gives 12 characters, inside the 16-byte buffer.
    std::snprintf(text, sizeof text, "%s %02d, %04d", kMonths[date.month() - 1], date.day(), date.year());
    return QString::fromLatin1(text);
}

// A stored date "yyyy-MM-dd" read without the general parser (a list reads thousands).
QDate StoredDate(const QVariant& stored)
{
    const QString text = stored.toString();
    // Only the dash positions are checked. A text failing that, or whose numbers make no valid
    // date such as day 31 of month 2, falls back to ParseDate.
    if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        const QDate date(QStringView(text).left(4).toInt(), QStringView(text).mid(5, 2).toInt(),
                         QStringView(text).mid(8, 2).toInt());
        if (date.isValid())
            return date;
    }
    return platform::db::ParseDate(stored);
}

double Rounded(double value)
{
    // Two decimal places via RoundHalfAway; paid and the totals use it so they follow the rounded
    // figures.
    return RoundHalfAway(value, 2);
}

// Indexed by document type 1 to 3; slot 0 is empty and each use sits behind IsType, so type 0
// never reads them.
const char* const kTypePlural[] = {"", "QUOTATIONS", "INVOICES", "RECEIPTS"};
const char* const kTypeValue[] = {"", "'Quotations'", "'Invoices'", "'Receipts'"};
const char* const kDocumentTitle[] = {"", "QUOTATION", "INVOICE", "RECEIPT"};

bool IsType(int type)
{
    return type >= 1 && type <= 3;
}

} // namespace

core::SqlQuery InvoiceListQuery(const InvoiceSearch& search, const QString& dealNumber)
{
    QString sql = QString::fromUtf8(kListSelect);
    // The date bounds are always bound, so every search is limited to a range; the other filters
    // join only when chosen.
    std::vector<platform::db::Param> params{{QStringLiteral(":from"), DateValue(search.from)},
                                            {QStringLiteral(":to"), DateValue(search.to)}};
    if (search.type > 0) {
        sql += QStringLiteral(" and a.inv_type=:type");
        params.push_back({QStringLiteral(":type"), search.type});
    }
    const QString text = search.customerText.trimmed();
    if (!text.isEmpty()) {
        // One :text parameter serves all three LIKE tests, and the escape clause makes a backslash
        // in the LikeContains pattern the escape character.
        sql += QStringLiteral(" and (b.customer_name like :text escape '\\' or b.customer_phone like :text escape "
                              "'\\' or b.customer_file like :text escape '\\')");
        params.push_back({QStringLiteral(":text"), core::LikeContains(text)});
    }
    if (search.employeeId > 0) {
        sql += QStringLiteral(" and a.inv_employee_id=:employee");
        params.push_back({QStringLiteral(":employee"), search.employeeId});
    }
    if (search.statusId > 0) {
        sql += QStringLiteral(" and a.inv_status=:status");
        params.push_back({QStringLiteral(":status"), search.statusId});
    }
    // A null dealNumber means no deal filter; an empty non-null one filters for documents whose
    // trimmed number is empty.
    if (!dealNumber.isNull()) {
        // The deal's documents by their number, compared trimmed.
        sql += QStringLiteral(" and trim(a.inv_number)=:deal collate nocase");
        params.push_back({QStringLiteral(":deal"), dealNumber.trimmed()});
    }
    // Newest first by key; MergeDeal relies on this order when it places a new row.
    sql += QStringLiteral(" order by a.inv_id desc");
    return core::SqlQuery(sql, std::move(params));
}

std::vector<InvoiceListRow> SearchInvoiceRows(const InvoiceSearch& search, const QString& dealNumber)
{
    const core::SqlQuery query = InvoiceListQuery(search, dealNumber);
    // The parameter names come from InvoiceListQuery with the SQL, so both stay in step.
    platform::db::RowReader statement(platform::db::Connection(), query.sql);
    for (const platform::db::Param& param : query.params)
        statement.bind(param.first, param.second);
    std::vector<InvoiceListRow> rows;
    while (statement.next()) {
        InvoiceListRow row;
        // The indices follow the column order of kListSelect; a column added there shifts these.
        row.id = statement.value(0).toInt();
        row.employeeId = statement.value(1).toInt();
        row.customerId = statement.value(2).toInt();
        row.modeId = statement.value(3).toInt();
        row.madeById = statement.value(4).toInt();
        row.statusId = statement.value(5).toInt();
        row.number = statement.value(6).toString();
        row.date = StoredDate(statement.value(7));
        row.employee = statement.value(8).toString();
        row.customer = statement.value(9).toString();
        row.amount = statement.value(10).toDouble();
        row.discount = statement.value(11).toDouble();
        // A null inv_paid, from a missing totals row or a null stored value, leaves row.paid
        // empty, and the balance is then not read.
        const QVariant paid = statement.value(12);
        if (!paid.isNull())
            row.paid = paid.toDouble();
        row.status = statement.value(13).toString();
        row.mode = statement.value(14).toString();
        row.madeBy = statement.value(15).toString();
        row.type = statement.value(16).toInt();
        row.notes = statement.value(17).toString();
        // With no totals row the null net and gross read as 0.
        row.net = statement.value(18).toDouble();
        // For example, a net of 100.004 and a balance of 40.006 give a paid of 100.00 - 40.01 =
        // 59.99, whatever was stored.
        if (row.paid) {
            row.balance = statement.value(19).toDouble();
            // Paid as the prints show it, the net less the balance as each is
            // shown: a payment stored to a fraction of a cent still leaves the
            // row's net less its paid equal to its balance.
            row.paid = Rounded(row.net) - Rounded(*row.balance);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int> DealDocumentIds(const QString& dealNumber)
{
    platform::db::Statement statement(
        QStringLiteral("select inv_id from invoices where trim(inv_number)=:deal collate nocase"));
    statement.bind(QStringLiteral(":deal"), dealNumber.trimmed()).exec();
    std::vector<int> ids;
    while (statement.next())
        ids.push_back(statement.value(0).toInt());
    return ids;
}

std::vector<ListChange> MergeDeal(std::vector<InvoiceListRow>& listed, const std::vector<int>& dealIds,
                                  const std::vector<InvoiceListRow>& found)
{
    std::vector<ListChange> changes;
    // byId makes a predicate matching one key, used on both lists.
    const auto byId = [](int id) { return [id](const InvoiceListRow& row) { return row.id == id; }; };
    // Keys are handled in dealIds order, and each change records the index at the moment it was
    // made, so the grid must apply the changes in that order.
    for (const int id : dealIds) {
        const auto at = std::find_if(listed.begin(), listed.end(), byId(id));
        const auto fresh = std::find_if(found.begin(), found.end(), byId(id));
        // A key that is neither listed nor found gives no change.
        if (at != listed.end()) {
            const size_t position = size_t(at - listed.begin());
            if (fresh != found.end()) {
                *at = *fresh;
                changes.push_back({ListChange::Replace, position});
            } else {
                // The rows after it shift up by one, which the later positions already reflect.
                listed.erase(at);
                changes.push_back({ListChange::Remove, position});
            }
        } else if (fresh != found.end()) {
            // Newest first: before the first document with a smaller key.
            const auto place =
                std::find_if(listed.begin(), listed.end(), [id](const InvoiceListRow& row) { return row.id < id; });
            // With listed keys 9, 7, 4, a found key 8 goes in at position 1; a key smaller than
            // every listed one goes at the end.
            const size_t position = size_t(place - listed.begin());
            listed.insert(place, *fresh);
            changes.push_back({ListChange::Insert, position});
        }
    }
    return changes;
}

InvoiceListTotals ListTotals(const std::vector<InvoiceListRow>& rows)
{
    InvoiceListTotals totals;
    for (const InvoiceListRow& row : rows) {
        // Each figure is rounded before it is added, so a total equals the sum of the cells as
        // shown, not of the stored fractions.
        totals.amount += Rounded(row.amount);
        totals.net += Rounded(row.net);
        // Rows without payments still count in amount and net.
        if (row.paid) {
            totals.paid += Rounded(*row.paid);
            totals.balance += Rounded(row.balance.value_or(0));
        }
    }
    return totals;
}

std::array<QString, InvoiceListColumnCount> ListCells(const InvoiceListRow& row, int number)
{
    // Starts from ListTexts and fills the number and key columns it leaves empty; number is the
    // caller's running count, not the document key.
    std::array<QString, InvoiceListColumnCount> cells = ListTexts(row);
    cells[ColNo] = QString::number(number);
    cells[ColId] = QString::number(row.id);
    cells[ColEmployeeId] = QString::number(row.employeeId);
    cells[ColCustomerId] = QString::number(row.customerId);
    cells[ColModeId] = QString::number(row.modeId);
    cells[ColMadeById] = QString::number(row.madeById);
    cells[ColStatusId] = QString::number(row.statusId);
    cells[ColType] = QString::number(row.type);
    return cells;
}

std::array<QString, InvoiceListColumnCount> ListTexts(const InvoiceListRow& row)
{
    std::array<QString, InvoiceListColumnCount> cells;
    cells[ColNumber] = row.number;
    cells[ColDate] = ShownDate(row.date);
    cells[ColEmployee] = row.employee;
    cells[ColCustomer] = row.customer;
    cells[ColAmount] = FormatMoney(row.amount);
    cells[ColDiscount] = FormatMoney(row.discount);
    cells[ColNetAmount] = FormatMoney(row.net);
    // Without payments, Paid and Balance stay blank instead of showing zero; with payments, a
    // missing balance shows as 0.
    if (row.paid) {
        cells[ColPaid] = FormatMoney(*row.paid);
        cells[ColBalance] = FormatMoney(row.balance.value_or(0));
    }
    cells[ColStatus] = row.status;
    cells[ColMode] = row.mode;
    cells[ColMadeBy] = row.madeBy;
    cells[ColNotes] = row.notes;
    return cells;
}

QColor RowShade(int type)
{
    // Darker as the type number rises; 0 and any unknown type are white.
    switch (type) {
    case 1: return QColor(250, 250, 250);
    case 2: return QColor(225, 225, 225);
    case 3: return QColor(200, 200, 200);
    default: return QColor(255, 255, 255);
    }
}

QDate DefaultSearchFrom(const QDate& today, int financeStartMonth)
{
    // An out-of-range month is clamped, so 0 becomes 1 and 13 becomes 12.
    const int month = std::clamp(financeStartMonth, 1, 12);
    // Only a month strictly after the start stays in this year. With a start of 4, a today in
    // month 5 gives day 1 of month 4 this year; a today in month 4 or in month 2 gives day 1 of
    // month 4 a year back.
    return QDate(today.month() > month ? today.year() : today.year() - 1, month, 1);
}

QString SalesListFormula(const InvoiceSearch& search)
{
    QStringList terms;
    if (search.type > 0)
        terms << QStringLiteral("{invoices.inv_type}=") + QString::number(search.type);
    terms << QStringLiteral("{invoices.inv_date}>=#") + FormulaDate(search.from) +
                 QStringLiteral("# and {invoices.inv_date}<=#") + FormulaDate(search.to) + QLatin1Char('#');
    const QString text = search.customerText.trimmed();
    // The trimmed text, passed through core::FormulaText, sits between * wildcards in each of the
    // three like terms.
    if (!text.isEmpty())
        terms << QStringLiteral("({customers.customer_name} like '*%1*' or {customers.customer_phone} like '*%1*' or "
                                "{customers.customer_file} like '*%1*')")
                     .arg(core::FormulaText(text));
    if (search.employeeId > 0)
        terms << QStringLiteral("{invoices.inv_employee_id}=") + QString::number(search.employeeId);
    if (search.statusId > 0)
        terms << QStringLiteral("{invoices.inv_status}=") + QString::number(search.statusId);
    // The date term is always present, so the formula is never empty.
    return terms.join(QStringLiteral(" and "));
}

SalesReportRequest SalesListReport(const InvoiceSearch& search, Grouping grouping)
{
    SalesReportRequest request;
    // A type outside 1 to 3 gives the default request, with kind 0.
    if (!IsType(search.type))
        return request; // "Print" is offered for a chosen type only
    static const char* const kBy[] = {"", " BY EMPLOYEE", " BY SERVICE", " BY CUSTOMER"};
    // The grouping offsets the kind (None +0, Employees +1, Services +2, Customers +3), and kBy
    // gives the matching title suffix.
    request.kind = kReportList + int(grouping);
    request.title = QString::fromLatin1(kTypePlural[search.type]) + QString::fromLatin1(kBy[grouping]);
    request.formula = SalesListFormula(search);
    // values[0] stays empty here; fields are filled from values[1] on.
    request.values[1] = QString::number(search.type + 1);
    request.values[2] = QString::fromLatin1(kTypeValue[search.type]);
    request.values[3] = QuotedDate(search.from);
    request.values[4] = QuotedDate(search.to);
    return request;
}

SalesReportRequest SalesBalanceReport(const InvoiceSearch& search, Grouping grouping)
{
    SalesReportRequest request;
    // Employees adds 1 and Customers adds 2; every other grouping takes kReportBalances itself.
    switch (grouping) {
    case GroupEmployees:
        request.kind = kReportBalances + 1;
        request.title = QStringLiteral("BALANCES BY EMPLOYEE");
        break;
    case GroupCustomers:
        request.kind = kReportBalances + 2;
        request.title = QStringLiteral("BALANCES BY CUSTOMER");
        break;
    default:
        request.kind = kReportBalances;
        request.title = QStringLiteral("BALANCES");
        break;
    }
    // This is the list's formula, so a chosen type also narrows the balances.
    request.formula = SalesListFormula(search);
    request.values[1] = QStringLiteral("'Invoice Balances'");
    request.values[2] = QuotedDate(search.from);
    request.values[3] = QuotedDate(search.to);
    return request;
}

SalesReportRequest DocumentReport(int documentId, int choice)
{
    SalesReportRequest request;
    request.kind = kReportDocument;
    // A negative id becomes 0 in the formula.
    request.formula = QStringLiteral("{invoices.inv_id}=") + QString::number(std::max(documentId, 0));
    request.values[1] = QString::number(choice);
    // A choice of 4, or any value outside 1 to 3, leaves the title empty.
    if (IsType(choice))
        request.title = QString::fromLatin1(kDocumentTitle[choice]);
    return request;
}

std::vector<ServiceLineRow> ServiceLines(int invoiceId)
{
    // The document's lines are read once through their document's index and
    // then joined; joined directly, SQLite would look each service up among
    // the lines of every document.
    platform::db::RowReader statement(
        platform::db::Connection(),
        QStringLiteral("with c as materialized (select inv_service_id,inv_qty,inv_price from inv_services "
                       "where inv_id=:id) "
                       "select a.service_id,b.srv_cat_name||' '||a.service_name,coalesce(c.inv_qty,0),"
                       "coalesce(c.inv_price,a.service_price) from services a "
                       "inner join service_category b on a.service_parentid=b.srv_cat_id "
                       "left join c on c.inv_service_id=a.service_id "
                       "order by b.srv_cat_name,a.service_name"));
    statement.bind(QStringLiteral(":id"), invoiceId);
    std::vector<ServiceLineRow> rows;
    // The columns are the service id, the category and service name, the quantity and the price,
    // in ServiceLineRow's field order.
    while (statement.next())
        rows.push_back({statement.value(0).toInt(), statement.value(1).toString(), statement.value(2).toDouble(),
                        statement.value(3).toDouble()});
    return rows;
}

std::vector<CustomerPickRow> ReadCustomerPicks(const QString& text)
{
    platform::db::Statement statement(
        QStringLiteral("select customer_id,customer_name,customer_phone,customer_file from customers where "
                       "(customer_name like :text escape '\\' or customer_phone like :text escape '\\' or "
                       "customer_file like :text escape '\\') and customer_file is not null "
                       "order by customer_name limit :most"));
    // The limit is a bound parameter like the text, so a change to kCustomerPickMost needs no
    // change to the SQL.
    statement.bind(QStringLiteral(":text"), core::LikeContains(text.trimmed()))
        .bind(QStringLiteral(":most"), kCustomerPickMost)
        .exec();
    std::vector<CustomerPickRow> rows;
    while (statement.next())
        rows.push_back({statement.value(0).toInt(), statement.value(1).toString(), statement.value(2).toString(),
                        statement.value(3).toString()});
    return rows;
}

ButtonStates InvoiceButtons(const ButtonInputs& in)
{
    // Choices 1 and 4 need no payment, and 2 and 3 need a positive paid amount; any other choice
    // never counts as paid enough.
    const bool paidEnough = in.choice == 1 || in.choice == 4 || ((in.choice == 2 || in.choice == 3) && in.paid > 0);
    const bool complete = in.customerId > 0 && in.fees > 0 && in.net > 0 && in.employeeChosen && in.modeChosen &&
                          in.madeByChosen && paidEnough;
    // When the chosen type equals the opened type, a complete entry also needs entryEditable.
    const bool ready = complete && (in.choice != in.openedType || in.entryEditable);
    ButtonStates states;
    // editMode picks which of edit and save can light up, so the two are never on together.
    states.edit = ready && in.editMode;
    states.save = ready && !in.editMode;
    // Print follows editMode alone, whether or not the entry is complete.
    states.print = in.editMode;
    return states;
}

} // namespace sales
