// The sales-document list: the search over documents, its totals, the print
// requests of the list and of a document, the lines of a document, the
// customer pick list and the entry's button rule.
#include <gtest/gtest.h>

#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "sales/SalesList.h"
#include "sales/SalesRecords.h"
#include "support/CompanyFixture.h"

using namespace sales;

namespace {

// Checks the sales-document list, from its pure rules up to queries on a seeded company file.
// Plain tests cover four things: the default search start, the report requests built from an
// InvoiceSearch (formula, kind, title, values), the money text of list cells and totals, and the
// in-place merge of a saved deal into the listed rows. A further test covers the enable rule of
// the entry's Edit, Save and Print buttons. The SalesListSearch fixture seeds employees,
// customers, services and six documents with lines and payments. SearchInvoiceRows, ListCells,
// ListTotals, ServiceLines and ReadCustomerPicks are then checked against those stored rows.
TEST(SalesListRules, DefaultRangeStartsTheFinancialYear)
{
    struct Case {
        QDate today;
        int startMonth;
        QDate from;
    };
    // Traces DefaultSearchFrom. When today's month is past the start month, the year began this
    // calendar year: Dec 10 with April gives Apr 1 of the same year. When today's month is the
    // start month or earlier, the year began a year back: Mar 10 with April gives Apr 1 of the
    // previous year.
    const Case cases[] = {
        {QDate(2026, 12, 10), 4, QDate(2026, 4, 1)},
        {QDate(2026, 4, 15), 4, QDate(2025, 4, 1)}, // the first month of the year starts a year back
        {QDate(2026, 3, 10), 4, QDate(2025, 4, 1)},
        {QDate(2026, 3, 10), 1, QDate(2026, 1, 1)},
        {QDate(2026, 1, 10), 1, QDate(2025, 1, 1)},
    };
    for (const Case& c : cases) {
        // Labels a failure with the date and start month, so a failing row can be told apart
        // inside the loop.
        SCOPED_TRACE(testing::Message() << "today " << c.today.toString(Qt::ISODate).toStdString()
                                        << ", year from month " << c.startMonth);
        EXPECT_EQ(DefaultSearchFrom(c.today, c.startMonth), c.from);
    }
}

TEST(SalesListRules, PrintRequestsByTypeAndGrouping)
{
    // The invoice search that the later formula and balance checks reuse: Apr 1 to Dec 10 2006,
    // employee 3, status 2.
    InvoiceSearch search;
    search.from = QDate(2006, 4, 1);
    search.to = QDate(2006, 12, 10);
    search.type = Invoice;
    search.employeeId = 3;
    search.statusId = 2;
    // The formula joins type, both inclusive date bounds (written as #d-Mon-yyyy#), employee and
    // status with 'and', in that order.
    EXPECT_EQ(SalesListFormula(search), "{invoices.inv_type}=2 and {invoices.inv_date}>=#1-Apr-2006# and "
                                        "{invoices.inv_date}<=#10-Dec-2006# and {invoices.inv_employee_id}=3 and "
                                        "{invoices.inv_status}=2");

    struct Case {
        int type;
        Grouping grouping;
        int kind;
        const char* title;
        const char* value1;
        const char* value2;
    };
    // One row per type and grouping. The grouping picks the kind and the title suffix. values[1]
    // and values[2] follow the type alone, as the two Invoice rows show.
    const Case cases[] = {
        {Quotation, GroupNone, 24, "QUOTATIONS", "2", "'Quotations'"},
        {Invoice, GroupEmployees, 25, "INVOICES BY EMPLOYEE", "3", "'Invoices'"},
        {Receipt, GroupServices, 26, "RECEIPTS BY SERVICE", "4", "'Receipts'"},
        {Invoice, GroupCustomers, 27, "INVOICES BY CUSTOMER", "3", "'Invoices'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        InvoiceSearch s;
        s.type = c.type;
        s.from = QDate(2006, 4, 1);
        s.to = QDate(2006, 12, 10);
        const SalesReportRequest request = SalesListReport(s, c.grouping);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.title, c.title);
        EXPECT_EQ(request.values[1], c.value1);
        EXPECT_EQ(request.values[2], c.value2);
        // The report values carry the dates quoted and in the 'Mon dd, yyyy' form, while the
        // formula uses its own #d-Mon-yyyy# form.
        EXPECT_EQ(request.values[3], "'Apr 01, 2006'");
        EXPECT_EQ(request.values[4], "'Dec 10, 2006'");
        EXPECT_TRUE(request.formula.startsWith(QStringLiteral("{invoices.inv_type}=%1 and ").arg(c.type)));
    }
    // "All" prints no list.
    EXPECT_EQ(SalesListReport(InvoiceSearch{}, GroupNone).kind, 0);

    // The balance reports ignore the type in their kind and title. GroupServices has no balance
    // form of its own and gets the plain BALANCES request, kind 28.
    const struct {
        Grouping grouping;
        int kind;
        const char* title;
    } balances[] = {{GroupNone, 28, "BALANCES"},
                    {GroupEmployees, 29, "BALANCES BY EMPLOYEE"},
                    {GroupCustomers, 30, "BALANCES BY CUSTOMER"},
                    {GroupServices, 28, "BALANCES"}};
    for (const auto& b : balances) {
        SCOPED_TRACE(b.title);
        const SalesReportRequest request = SalesBalanceReport(search, b.grouping);
        EXPECT_EQ(request.kind, b.kind);
        EXPECT_EQ(request.title, b.title);
        EXPECT_EQ(request.values[1], "'Invoice Balances'");
        EXPECT_EQ(request.values[2], "'Apr 01, 2006'");
        EXPECT_EQ(request.values[3], "'Dec 10, 2006'");
        EXPECT_TRUE(request.values[4].isEmpty());
        // The balance report reuses the list formula unchanged, so both print the same set of
        // documents.
        EXPECT_EQ(request.formula, SalesListFormula(search));
    }

    // A customer text goes in with its quotes doubled.
    search.customerText = QStringLiteral("  O'Hara ");
    // The text is trimmed and wrapped in * wildcards. It is then matched against name, phone and
    // file number with 'or', bracketed so it binds as one term among the 'and' filters.
    EXPECT_TRUE(SalesListFormula(search).contains(
        "({customers.customer_name} like '*O''Hara*' or {customers.customer_phone} like '*O''Hara*' or "
        "{customers.customer_file} like '*O''Hara*')"));

    // A single-document request filters on the id alone. Its values[1] and title follow the type,
    // and PaymentBalance gets an empty title.
    const SalesReportRequest document = DocumentReport(17, Receipt);
    EXPECT_EQ(document.kind, 23);
    EXPECT_EQ(document.formula, "{invoices.inv_id}=17");
    EXPECT_EQ(document.values[1], "3");
    EXPECT_EQ(document.title, "RECEIPT");
    // An id of 0 is not refused; it goes into the formula as it stands.
    const SalesReportRequest balance = DocumentReport(0, PaymentBalance);
    EXPECT_EQ(balance.formula, "{invoices.inv_id}=0");
    EXPECT_EQ(balance.values[1], "4");
    EXPECT_TRUE(balance.title.isEmpty());
}

// Each value sits near a rounding edge: halves, values just under a half, negatives, large
// magnitudes and 0.1 + 0.2. Any gap between the list's own formatting and FormatMoney therefore
// shows.
TEST(SalesListRules, ListAmountsAreShownAsTheMoneyFormatShowsThem)
{
    // The list formats its own amounts; they must read exactly as everywhere else.
    for (double value : {0.0, 0.005, 0.004999, 1.005, 2.675, -0.004, -0.005, 12.5, -1234.565, 999.995, 1234567.895,
                         100000000.125, 999999999999.99, 1e12, 123456789012345.67, 0.1 + 0.2}) {
        SCOPED_TRACE(value);
        InvoiceListRow row;
        row.amount = value;
        row.paid = value;
        // Paid is set equal to the amount, so the balance cell must come out as 0.00 for every
        // value, the negative ones included.
        const auto cells = ListCells(row, 1);
        EXPECT_EQ(cells[ColAmount], platform::db::FormatMoney(value));
        EXPECT_EQ(cells[ColPaid], platform::db::FormatMoney(value));
        EXPECT_EQ(cells[ColBalance], "0.00");
        // Totals add rounded figures: each amount is rounded half away from zero to two places
        // before it is summed, so one row totals to RoundHalfAway(value, 2).
        EXPECT_DOUBLE_EQ(ListTotals({row}).amount, platform::db::RoundHalfAway(value, 2));
    }
}

TEST(SalesListRules, ASavedDealMovesOnlyItsOwnRows)
{
    // Builds list rows that carry only an id and an amount, which is all MergeDeal needs to match
    // rows by id.
    const auto rows = [](std::initializer_list<std::pair<int, double>> items) {
        std::vector<InvoiceListRow> list;
        for (const auto& [id, amount] : items) {
            InvoiceListRow row;
            row.id = id;
            row.amount = amount;
            list.push_back(row);
        }
        return list;
    };
    // The deal of 1, 3 and 6: 6 is new, 3 changed, 1 no longer found by the search; 5 is another deal.
    std::vector<InvoiceListRow> listed = rows({{5, 50}, {3, 30}, {1, 10}});
    // MergeDeal edits listed in place from the deal's ids and the deal rows the search now finds.
    // It returns the changes in the order it applied them. Trace: [5,3,1] loses 1 at position 2,
    // giving [5,3]. Row 3 is replaced at position 1. Row 6 is inserted at position 0, giving
    // [6,5,3].
    const std::vector<ListChange> changes = MergeDeal(listed, {1, 3, 6}, rows({{6, 60}, {3, 33}}));
    QList<int> ids;
    for (const InvoiceListRow& row : listed)
        ids << row.id;
    // Row 5 is outside the deal's ids and keeps its place relative to the rows around it.
    EXPECT_EQ(ids, (QList<int>{6, 5, 3}));
    EXPECT_DOUBLE_EQ(listed[2].amount, 33);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, ListChange::Remove);
    EXPECT_EQ(changes[0].position, 2u);
    EXPECT_EQ(changes[1].kind, ListChange::Replace);
    EXPECT_EQ(changes[1].position, 1u);
    EXPECT_EQ(changes[2].kind, ListChange::Insert);
    EXPECT_EQ(changes[2].position, 0u);
    // An id that is neither listed nor found by the search produces no change at all.
    EXPECT_TRUE(MergeDeal(listed, {9}, {}).empty());
}

TEST(SalesListRules, ButtonRule)
{
    // A new quotation with every required input filled in; each case below changes one or a few
    // fields from it.
    ButtonInputs complete;
    complete.customerId = 5;
    complete.fees = 100;
    complete.net = 100;
    complete.employeeChosen = complete.modeChosen = complete.madeByChosen = true;
    struct Case {
        const char* name;
        ButtonInputs in;
        bool edit, save, print;
    };
    // Copies the complete inputs and applies one change, so each case differs from the baseline
    // only where it says.
    auto with = [&](auto change) {
        ButtonInputs in = complete;
        change(in);
        return in;
    };
    // Save is offered only on a new entry whose inputs are complete, and for an invoice that
    // includes a paid amount. Once a document is opened, print turns on and save off. Edit then
    // also needs complete inputs, plus either an editable entry or the PaymentBalance choice.
    const Case cases[] = {
        {"new quotation", complete, false, true, false},
        {"invoice without paid", with([](ButtonInputs& i) { i.choice = Invoice; }), false, false, false},
        {"invoice paid 1", with([](ButtonInputs& i) { i.choice = Invoice, i.paid = 1; }), false, true, false},
        {"no customer", with([](ButtonInputs& i) { i.customerId = 0; }), false, false, false},
        {"no payment mode", with([](ButtonInputs& i) { i.modeChosen = false; }), false, false, false},
        {"opened, editable", with([](ButtonInputs& i) { i.openedType = 1, i.editMode = true; }), true, false, true},
        {"opened, locked, own type", with([](ButtonInputs& i) {
             i.choice = Invoice, i.paid = 5, i.openedType = 2, i.editMode = true, i.entryEditable = false;
         }),
         false, false, true},
        {"locked, payment balance", with([](ButtonInputs& i) {
             i.choice = PaymentBalance, i.openedType = 2, i.editMode = true, i.entryEditable = false;
         }),
         true, false, true},
        {"opened, incomplete", with([](ButtonInputs& i) { i.fees = 0, i.editMode = true; }), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ButtonStates states = InvoiceButtons(c.in);
        EXPECT_EQ(states.edit, c.edit);
        EXPECT_EQ(states.save, c.save);
        EXPECT_EQ(states.print, c.print);
    }
}

// Seeds the data the list cases read: two employees, three customers, one category with two
// services, and a service under category 99, which does not exist. It also seeds six documents
// with their lines and payments.
class SalesListSearch : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        exec(
            "insert into employees (emp_id, emp_firstname, emp_lastname) values (2, 'Bea', 'Lind'), (3, 'Cy', 'Moss')");
        // Customer 6's name holds a %, so the search can show that typed wildcards match only
        // themselves. Customer 7 has no file number, which keeps it out of the pick list.
        exec("insert into customers (customer_id, customer_name, customer_phone, customer_file) values "
             "(5, 'Acme Tools', '555-0101', 'F-100'), (6, 'Birch 50% Ltd', '777-0202', 'F-200'), "
             "(7, 'Bare Caller', '999', null)");
        exec("insert into service_category (srv_cat_id, srv_cat_name, srv_cat_parentid, srv_cat_status) values "
             "(1, 'Repair', 0, 1)");
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(7, 'Hinge', 100, 1), (8, 'Lock', 50, 1), (9, 'Orphan', 10, 99)");
        // id, number, customer, employee, date, discount, status, mode, madeby, type
        exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
             "inv_status, inv_mode_id, inv_madeby_id, inv_type, inv_notes) values "
             "(1, '000001', 5, 2, '2026-01-01', 12.5, 0, 1, 2, 1, 'q'), "
             "(2, '000001', 5, 2, '2026-02-01', 12.5, 2, 1, 2, 2, 'i'), "
             "(3, '000001', 5, 2, '2026-02-01', 12.5, 2, 1, 2, 3, 'r'), "
             "(4, '000002', 6, 3, '2026-03-10', 0, 3, 2, 99, 2, ''), "
             "(5, '000003', 6, 3, '2026-03-05', 0, 3, 2, 3, 2, 'no lines'), "
             "(6, '000004', 6, 42, '2025-12-31', 0, 1, 9, 3, 2, 'before')");
        // Document 4's one line is 3 x 50.005 = 150.015, the figure the totals check shows as
        // 150.02.
        exec("insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) values "
             "(1, 1, 7, 10, 100), (2, 2, 7, 10, 100), (3, 3, 7, 10, 100), (4, 4, 8, 3, 50.005), (5, 6, 8, 1, 10)");
        // Invoice 2 has one payment of 500 and receipt 3 has 500 plus 100. No other document has
        // payments.
        exec("insert into inv_payments (inv_pay_id, inv_id, inv_pay_date, inv_pay_amount, inv_pay_mode_id, "
             "inv_pay_madeby_id) values (1, 2, '2026-02-01', 500, 1, 2), (2, 3, '2026-02-01', 500, 1, 2), "
             "(3, 3, '2026-02-02', 100, 7, 2)");
    }

    // Collects the ids in the order the search returned them, so each case checks the order as
    // well as the members.
    static QList<int> Ids(const std::vector<InvoiceListRow>& rows)
    {
        QList<int> ids;
        for (const InvoiceListRow& row : rows)
            ids << row.id;
        return ids;
    }
};

TEST_F(SalesListSearch, FiltersAsATable)
{
    struct Case {
        const char* name;
        InvoiceSearch search;
        QList<int> ids;
    };
    const QDate from(2026, 1, 1);
    const QDate to(2026, 3, 10);
    // Rows come out newest first, and the same-day documents 2 and 3 come out 3 first. The text is
    // trimmed and matched without regard to case. The PartiallyPaid filter finds documents 2 and
    // 3, both stored with status 2.
    const Case cases[] = {
        {"all types, newest first, without the document without lines", {0, from, to, {}, 0, 0}, {4, 3, 2, 1}},
        {"invoices", {Invoice, from, to, {}, 0, 0}, {4, 2}},
        {"one day, bounds inclusive", {0, QDate(2026, 2, 1), QDate(2026, 2, 1), {}, 0, 0}, {3, 2}},
        {"to date inclusive", {0, QDate(2026, 3, 10), to, {}, 0, 0}, {4}},
        {"from date inclusive; unknown employee and mode still listed",
         {0, QDate(2025, 12, 31), QDate(2025, 12, 31), {}, 0, 0},
         {6}},
        {"customer name inside", {0, from, to, QStringLiteral(" tools "), 0, 0}, {3, 2, 1}},
        {"phone", {0, from, to, QStringLiteral("0202"), 0, 0}, {4}},
        {"File #", {0, from, to, QStringLiteral("f-1"), 0, 0}, {3, 2, 1}},
        {"wildcards match only themselves", {0, from, to, QStringLiteral("50%"), 0, 0}, {4}},
        {"a quote is only a character", {0, from, to, QStringLiteral("O'Hara"), 0, 0}, {}},
        {"employee", {0, from, to, {}, 3, 0}, {4}},
        {"status", {0, from, to, {}, 0, PartiallyPaid}, {3, 2}},
        {"status 0 of a quotation is listed", {Quotation, from, to, {}, 0, 0}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ids(SearchInvoiceRows(c.search)), c.ids);
    }
}

TEST_F(SalesListSearch, RowsCellsAndTotals)
{
    // Searches every type over the seeded range and gets ids 4, 3, 2, 1 in that order, so rows[1]
    // is the receipt and rows[3] the quotation.
    const std::vector<InvoiceListRow> rows = SearchInvoiceRows({0, QDate(2026, 1, 1), QDate(2026, 3, 10), {}, 0, 0});
    ASSERT_EQ(rows.size(), 4u);
    // The receipt: 1,000 less 12.5 %, two payments.
    const auto receipt = ListCells(rows[1], 2);
    EXPECT_EQ(receipt[ColNo], "2");
    EXPECT_EQ(receipt[ColId], "3");
    EXPECT_EQ(receipt[ColNumber], "000001");
    EXPECT_EQ(receipt[ColDate], "Feb 01, 2026");
    EXPECT_EQ(receipt[ColEmployee], "Bea Lind");
    EXPECT_EQ(receipt[ColCustomer], "Acme Tools");
    // Amount is 10 x 100 = 1,000.00, and net is 1,000 less 12.5 % = 875.00. Paid is 500 + 100 =
    // 600.00, leaving a balance of 875 - 600 = 275.00.
    EXPECT_EQ(receipt[ColAmount], "1,000.00");
    EXPECT_EQ(receipt[ColDiscount], "12.50");
    EXPECT_EQ(receipt[ColNetAmount], "875.00");
    EXPECT_EQ(receipt[ColPaid], "600.00");
    EXPECT_EQ(receipt[ColBalance], "275.00");
    EXPECT_EQ(receipt[ColStatus], "Partially Paid");
    EXPECT_EQ(receipt[ColMode], "Cash");
    EXPECT_EQ(receipt[ColMadeBy], "Bea Lind");
    EXPECT_EQ(receipt[ColType], "3");
    EXPECT_EQ(receipt[ColNotes], "r");
    // The quotation has no payments: empty Paid and Balance.
    const auto quotation = ListCells(rows[3], 4);
    EXPECT_EQ(quotation[ColPaid], "");
    EXPECT_EQ(quotation[ColBalance], "");
    // A made-by employee that no longer exists leaves the cell empty.
    EXPECT_EQ(ListCells(rows[0], 1)[ColMadeBy], "");

    // Totals add the shown cells: 150.015 shows 150.02.
    const InvoiceListTotals totals = ListTotals(rows);
    EXPECT_DOUBLE_EQ(totals.amount, 3150.02);
    EXPECT_DOUBLE_EQ(totals.net, 2775.02);
    EXPECT_DOUBLE_EQ(totals.paid, 1100);
    EXPECT_DOUBLE_EQ(totals.balance, 650);

    // Each type has its own grey, and type 0 gets white.
    EXPECT_EQ(RowShade(Quotation), QColor(250, 250, 250));
    EXPECT_EQ(RowShade(Invoice), QColor(225, 225, 225));
    EXPECT_EQ(RowShade(Receipt), QColor(200, 200, 200));
    EXPECT_EQ(RowShade(0), QColor(255, 255, 255));
}

TEST_F(SalesListSearch, LinesAndCustomerPickList)
{
    // Every service with a category; the document's own quantity and price.
    const std::vector<ServiceLineRow> lines = ServiceLines(4);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "Repair Hinge");
    EXPECT_DOUBLE_EQ(lines[0].qty, 0);
    EXPECT_DOUBLE_EQ(lines[0].price, 100);
    EXPECT_EQ(lines[1].serviceId, 8);
    EXPECT_DOUBLE_EQ(lines[1].qty, 3);
    EXPECT_DOUBLE_EQ(lines[1].price, 50.005);
    // Document 0 has no lines on record, so Lock carries its stored service price of 50.
    EXPECT_DOUBLE_EQ(ServiceLines(0)[1].price, 50);

    // Runs the pick list for a text and keeps only the names, in the order returned.
    const auto picked = [](const QString& text) {
        QStringList names;
        for (const CustomerPickRow& row : ReadCustomerPicks(text))
            names << row.name;
        return names;
    };
    EXPECT_EQ(picked(""), (QStringList{"Acme Tools", "Birch 50% Ltd"})); // never a customer without a File #
    EXPECT_EQ(picked(" acme "), QStringList{"Acme Tools"});
    EXPECT_EQ(picked("0202"), QStringList{"Birch 50% Ltd"});
    EXPECT_EQ(picked("F-1"), QStringList{"Acme Tools"});
    // An '_' would match any one character if taken as a pattern; finding nothing shows it is
    // matched as a plain character.
    EXPECT_EQ(picked("_"), QStringList{});
    // '99' matches only Bare Caller's phone, and that customer has no file number, so nothing
    // comes back.
    EXPECT_EQ(picked("99"), QStringList{});

    // A big customer file shows the first names only; typing narrows them.
    exec("with recursive n(i) as (select 100 union all select i + 1 from n where i < 699) "
         "insert into customers (customer_id, customer_name, customer_file) select i, 'Zed ' || i, 'Z' || i from n");
    const QStringList many = picked("zed");
    ASSERT_EQ(many.size(), kCustomerPickMost);
    EXPECT_EQ(many.first(), "Zed 100");
    // Typing the full name narrows 600 matches to one, so the cap is applied after the text
    // filter, not before it.
    EXPECT_EQ(picked("zed 699"), QStringList{"Zed 699"});
}

} // namespace
