// Sales-document records: the totals and status rules, the discount limit,
// the type switch, and Save/Edit with payments, numbers and twin copies, each
// in one transaction.
#include <gtest/gtest.h>

#include <functional>

#include "admin/DocumentNumbers.h"
#include "core/InputRoutines.h"
#include "platform/db/Db.h"
#include "platform/ui/FlexGrid.h"
#include "sales/SalesRecords.h"
#include "sales/frm_invoice.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"

using namespace sales;

namespace {

// Checks the sales-document record rules and their database writes. Pure tests cover the totals
// and the payment panel (net, balance, and status from a balance rounded to cents), the discount
// limit and its 0 to 100 clamp, and the round-trip text ExactNumber gives stored figures. They
// also cover which type conversions are refused and which entry mode the others open in. The
// SalesRecords fixture seeds employees, customers and services 7 to 12, then drives SaveDocument
// and EditDocument through drawn and typed numbers, duplicates within and across deals, and
// quotation conversion. It also covers payment entries that create or refresh a receipt or invoice
// twin sharing one number, and the rollback that snapshot() compares across four tables.
TEST(SalesTotals, NetBalanceAndStatus)
{
    struct Case {
        double fees, discount, paid, net, balance;
        int status;
    };
    // Net is fees less the discount percent, rounded to cents, so 10.005 gives 10.01. Balance is
    // net less paid. The status is Paid at a balance shown as 0.00, PartiallyPaid when part is
    // paid, Unpaid when nothing is paid, and AdvancePaid below 0.
    const Case cases[] = {
        {1000, 12.5, 875, 875, 0, Paid},      {1000, 12.5, 500, 875, 375, PartiallyPaid},
        {1000, 12.5, 0, 875, 875, Unpaid},    {1000, 12.5, 900, 875, -25, AdvancePaid},
        {100, 0, 99.996, 100, 0, Paid}, // a balance shown as 0.00 is paid
        {10.005, 0, 0, 10.01, 10.01, Unpaid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fees " << c.fees << ", discount " << c.discount << ", paid " << c.paid);
        const Totals totals = ComputeTotals(c.fees, c.discount, c.paid);
        EXPECT_DOUBLE_EQ(totals.net, c.net);
        EXPECT_DOUBLE_EQ(totals.balance, c.balance);
        EXPECT_EQ(totals.status, c.status);
    }
    // Fees adds quantity x price over ticked lines only: 2 x 10.5 + 1 x 4 = 25, with the unticked
    // 3 x 100 left out.
    EXPECT_DOUBLE_EQ(Fees({{1, 2, 10.5, true}, {2, 3, 100, false}, {3, 1, 4, true}}), 25);
    // AmountValue reads grouped text and turns text it cannot read into 0.
    EXPECT_DOUBLE_EQ(core::AmountValue(QStringLiteral("1,234.50")), 1234.5);
    EXPECT_DOUBLE_EQ(core::AmountValue(QStringLiteral("abc")), 0);
    EXPECT_EQ(StatusText(PartiallyPaid), QStringLiteral("Partially Paid"));
}

TEST(SalesTotals, PaymentPanel)
{
    struct Case {
        double invoiceBalance, payment, balance;
        int status;
        bool minus;
    };
    // The panel balance is the invoice balance less the new payment. minusShown is set exactly
    // when the invoice balance was already 0 or below, so 375 less 400 gives -25 without it.
    const Case cases[] = {
        {375, 375, 0, Paid, false},          {375, 100, 275, PartiallyPaid, false}, {375, 0, 375, Unpaid, false},
        {375, 400, -25, AdvancePaid, false}, {0, 50, -50, AdvancePaid, true},       {-25, 10, -35, AdvancePaid, true},
        {-25, 0, -25, AdvancePaid, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "balance " << c.invoiceBalance << ", payment " << c.payment);
        const PanelTotals panel = ComputePaymentPanel(c.invoiceBalance, c.payment);
        EXPECT_DOUBLE_EQ(panel.balance, c.balance);
        EXPECT_EQ(panel.status, c.status);
        EXPECT_EQ(panel.minusShown, c.minus);
    }
}

TEST(SalesTotals, DiscountLimitAndWords)
{
    // A discount over the login's limit is refused and brought back to the limit. The message
    // names the limit without trailing zeros, as 7.5 rather than 7.50.
    const DiscountCheck over = ApplyDiscountLimit(15, 10);
    EXPECT_TRUE(over.refused);
    EXPECT_DOUBLE_EQ(over.allowed, 10);
    EXPECT_EQ(over.message, QStringLiteral("Your not authorised to give the Discount more than 10%"));
    EXPECT_EQ(ApplyDiscountLimit(12.5, 7.5).message,
              QStringLiteral("Your not authorised to give the Discount more than 7.5%"));
    EXPECT_FALSE(ApplyDiscountLimit(10, 10).refused);
    // The check compares values only: at a limit of 0 even 0.5 % is refused, while a discount
    // equal to the limit passes.
    EXPECT_TRUE(ApplyDiscountLimit(0.5, 0).refused);
    EXPECT_FALSE(ApplyDiscountLimit(0, 0).refused);

    // AmountInWords spells the whole units only, so 2,468.75 reads as 2,468 and an amount under 1
    // gives no words.
    EXPECT_EQ(AmountInWords(2468.75), core::NumberToWords(2468));
    EXPECT_FALSE(AmountInWords(2468.75).isEmpty());
    EXPECT_TRUE(AmountInWords(0.99).isEmpty());
}

// A discount is 0 to 100 % whatever the login's limit: above 100 it goes back
// to 100 naming that limit, and a limit below 0 puts back 0.
TEST(SalesTotals, ADiscountStaysWithinNoneAndAllOfTheFees)
{
    // Above 100 the clamp has its own message whenever the limit allows more than 100. At 150 with
    // a limit of 100, the limit's own message is given instead. A negative limit is named in the
    // message, but the discount goes back to 0.
    const struct {
        double typed, limit;
        bool refused;
        double allowed;
        const char* message;
    } cases[] = {
        {1000, 2000, true, 100, "Discount % may not exceed 100"},
        {100.5, 150, true, 100, "Discount % may not exceed 100"},
        {100, 2000, false, 100, ""},
        {150, 100, true, 100, "Your not authorised to give the Discount more than 100%"},
        {3, -5, true, 0, "Your not authorised to give the Discount more than -5%"},
        {0, -5, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " with a limit of " << c.limit);
        const DiscountCheck check = ApplyDiscountLimit(c.typed, c.limit);
        EXPECT_EQ(check.refused, c.refused);
        EXPECT_DOUBLE_EQ(check.allowed, c.allowed);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
    }
}

TEST(SalesTotals, StoredFiguresAreWrittenOutWholeAndReadBackTheSame)
{
    const struct {
        double stored;
        const char* shown;
    } cases[] = {
        {12.125, "12.125"},
        {1.0 / 3, "0.3333333333333333"},
        {0.00001, "0.00001"},
        {-0.0000025, "-0.0000025"},
        {1e20, "100000000000000000000"},
        {999999999.99, "999999999.99"},
        {0, "0"},
        // Halfway between two figures of the digits kept: away from zero, as everywhere.
        {903610577749960.25, "903610577749960.3"},
        {-186190541819262.625, "-186190541819262.63"},
        {-0.0, "0"},
    };
    // The text must carry enough digits to read back to the very same double, and never uses
    // exponent form, so 1e20 comes out as 21 digits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ExactNumber(c.stored), QString::fromLatin1(c.shown));
        // Reading the text back must give the stored value exactly, which is why 1/3 keeps 16
        // digits.
        EXPECT_EQ(ExactNumber(c.stored).toDouble(), c.stored);
    }
}

TEST(SalesTypeSwitch, ConversionsModesAndCaptions)
{
    // opened type x choice: refused, then the entry mode when it passes
    struct Case {
        int opened, choice;
        bool refused;
        const char* mode;
    };
    // With nothing open, any choice starts a new document. A quotation edits itself or converts
    // into a new invoice. An invoice cannot go back to a quotation; it edits itself or
    // PaymentBalance, and adds a receipt. A receipt accepts only PaymentBalance.
    const Case cases[] = {
        {NoDocument, Quotation, false, "Add"}, {NoDocument, Receipt, false, "Add"},
        {Quotation, Quotation, false, "Edit"}, {Quotation, Invoice, false, "Add"},
        {Invoice, Quotation, true, ""},        {Invoice, Invoice, false, "Edit"},
        {Invoice, Receipt, false, "Add"},      {Invoice, PaymentBalance, false, "Edit"},
        {Receipt, Quotation, true, ""},        {Receipt, Invoice, true, ""},
        {Receipt, Receipt, true, ""},          {Receipt, PaymentBalance, false, "Edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opened type " << c.opened << ", choice " << c.choice);
        EXPECT_EQ(ConversionRefused(c.opened, c.choice), c.refused);
        // The entry mode is checked only for conversions that pass.
        if (!c.refused) {
            EXPECT_EQ(core::EntryModeText(EntryModeFor(c.opened, c.choice), core::ModeSpelling::Title),
                      QString::fromLatin1(c.mode));
        }
    }
    EXPECT_EQ(PrintCaption(Receipt), QStringLiteral("Print Receipt"));
    // PaymentBalance gets an empty caption.
    EXPECT_TRUE(PrintCaption(PaymentBalance).isEmpty());
}

// Seeds two employees, two customers and services 7 to 12, so every line an entry names has a
// service row.
class SalesRecords : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        exec(
            "insert into employees (emp_id, emp_firstname, emp_lastname) values (2, 'Bea', 'Lind'), (3, 'Cy', 'Moss')");
        exec("insert into customers (customer_id, customer_name) values (5, 'Acme'), (6, 'Bright')");
        // The services the lines name.
        for (int service = 7; service <= 12; ++service)
            exec("insert into services (service_id, service_name) values (:id, 'Service')", {{":id", service}});
    }

    // Builds an entry dated Mar 1 2026 with five lines. Only 7 (2 x 100) and 11 (1 x 40) are
    // ticked with quantity and price above 0, so fees are 240. A quotation carries no payment and
    // NoStatus; the other types pay 100 and take the status ComputeTotals gives.
    static DocumentEntry Entry(int choice, const QString& number = QStringLiteral("000001"))
    {
        DocumentEntry entry;
        entry.number = number;
        entry.customerId = 5;
        entry.employeeId = 2;
        entry.date = QDate(2026, 3, 1);
        entry.discount = 10;
        entry.notes = QStringLiteral(" Thank You!\n");
        entry.modeId = 1;
        entry.madeById = 2;
        entry.choice = choice;
        entry.lines = {{7, 2, 100, true}, {8, 1, 50, false}, {9, 0, 30, true}, {10, 3, 0, true}, {11, 1, 40, true}};
        entry.fees = 240;
        // Net is 240 less 10 % = 216, and paying 100 leaves 116, the balance the payment-entry
        // tests start their panel from.
        const Totals totals = ComputeTotals(entry.fees, entry.discount, choice == Quotation ? 0 : 100);
        entry.paid = choice == Quotation ? 0 : 100;
        entry.status = choice == Quotation ? NoStatus : totals.status;
        return entry;
    }

    // Saves as a new document, or from the opened one, and expects it stored. Returns the new id;
    // numbering selects automatic or typed numbers.
    int store(const DocumentEntry& entry, OpenedDocument opened = {}, double numbering = admin::kNumberingAutomatic)
    {
        const SaveOutcome outcome = SaveDocument(entry, opened, numbering);
        EXPECT_EQ(outcome.result, SaveResult::Stored);
        return outcome.documentId;
    }

    // Counts the rows one document holds in a table keyed by inv_id.
    int rows(const char* table, int documentId)
    {
        return scalar(QStringLiteral("select count(*) from %1 where inv_id=:id").arg(QLatin1String(table)),
                      {{":id", documentId}})
            .toInt();
    }

    QVariant field(const char* column, int documentId)
    {
        return scalar(QStringLiteral("select %1 from invoices where inv_id=:id").arg(QLatin1String(column)),
                      {{":id", documentId}});
    }

    int documentOf(const QString& number, int type)
    {
        return scalar("select inv_id from invoices where inv_number=:n and inv_type=:t", {{":n", number}, {":t", type}})
            .toInt();
    }

    // Every row of the four tables, to show that a refused or failed operation changed nothing.
    QString snapshot()
    {
        // Joins every row of each table into one string, so an inserted, deleted or changed row
        // makes two snapshots differ. The modified date is included so that a touched document
        // shows as well.
        QString all;
        for (const char* sql :
             {"select group_concat(inv_id||inv_number||inv_status||inv_type||coalesce(inv_date_modified,'')) "
              "from invoices",
              "select group_concat(inv_services_id||'/'||inv_id||'/'||inv_service_id||'/'||inv_qty) from inv_services",
              "select group_concat(inv_pay_id||'/'||inv_id||'/'||inv_pay_amount) from inv_payments",
              "select group_concat(inv_id||'/'||inv_amount) from inv_amounts"})
            all += scalar(QString::fromLatin1(sql)).toString() + QLatin1Char('|');
        return all;
    }
};

TEST_F(SalesRecords, SaveStoresDocumentPaymentLinesAndTotal)
{
    // A type-1 document already holds 000001, and the invoice draw skips it, so drawn numbers are
    // unique across types.
    exec("insert into invoices (inv_id, inv_number, inv_type) values (1, '000001', 1)");
    // The preview said 000001, taken meanwhile: the number is drawn at Save.
    const SaveOutcome outcome = SaveDocument(Entry(Invoice), {}, admin::kNumberingAutomatic);
    ASSERT_EQ(outcome.result, SaveResult::Stored);
    EXPECT_EQ(outcome.number, QStringLiteral("000002"));
    const int id = outcome.documentId;
    EXPECT_EQ(id, 2);
    EXPECT_EQ(field("inv_number", id).toString(), QStringLiteral("000002"));
    // Notes are stored without their leading blank and trailing line break.
    EXPECT_EQ(field("inv_notes", id).toString(), QStringLiteral("Thank You!"));
    EXPECT_EQ(field("inv_date", id).toString(), QStringLiteral("2026-03-01"));
    // The created date differs from the entry's date of Mar 1.
    EXPECT_EQ(field("inv_date_created", id).toString(), QStringLiteral("2026-03-10"));
    EXPECT_EQ(field("inv_status", id).toInt(), PartiallyPaid);
    EXPECT_EQ(field("inv_type", id).toInt(), Invoice);
    // Only ticked lines with quantity and price above 0.
    EXPECT_EQ(scalar("select group_concat(inv_service_id) from inv_services where inv_id=2").toString(),
              QStringLiteral("7,11"));
    // The one payment takes the entry's paid amount, date, mode and made-by.
    EXPECT_EQ(scalar("select inv_pay_amount||'/'||inv_pay_date||'/'||inv_pay_mode_id||'/'||inv_pay_madeby_id "
                     "from inv_payments where inv_id=2")
                  .toString(),
              QStringLiteral("100.0/2026-03-01/1/2"));
    // The stored total is the fees of 240, before the discount.
    EXPECT_DOUBLE_EQ(scalar("select inv_amount from inv_amounts where inv_id=2").toDouble(), 240);

    const int quotation = store(Entry(Quotation));
    EXPECT_EQ(rows("inv_payments", quotation), 0);
    EXPECT_EQ(field("inv_number", quotation).toString(), QStringLiteral("000003"));
}

TEST_F(SalesRecords, NumbersTypedByHandAndDuplicates)
{
    const double byHand = admin::kNumberingByHand;
    // A number made only of blanks counts as no number.
    DocumentEntry blank = Entry(Invoice, QStringLiteral("  "));
    EXPECT_EQ(SaveDocument(blank, {}, byHand).result, SaveResult::NumberMissing);

    store(Entry(Quotation, QStringLiteral(" Q-7 ")), {}, byHand);
    EXPECT_EQ(scalar("select inv_number from invoices").toString(), QStringLiteral("Q-7")); // trimmed once, at Save
    const QString before = snapshot();
    // 'Q-7 ' is a duplicate under every type, since numbers are compared after trimming and across
    // types; nothing is written.
    for (int type : {Quotation, Invoice, Receipt})
        EXPECT_EQ(SaveDocument(Entry(type, QStringLiteral("Q-7 ")), {}, byHand).result, SaveResult::NumberExists);
    EXPECT_EQ(snapshot(), before);
    // No transaction stays open: the next save works.
    store(Entry(Invoice, QStringLiteral("Q-8")), {}, byHand);
    EXPECT_EQ(count("invoices"), 2);
}

TEST_F(SalesRecords, QuotationConvertsOnceIntoInvoice)
{
    const int quotation = store(Entry(Quotation));
    const QString quotationRows = scalar("select group_concat(inv_service_id) from inv_services").toString();
    DocumentEntry entry = Entry(Invoice);
    entry.lines = {{12, 1, 500, true}};
    // Conversion stores a new invoice with the quotation's number, its own lines and a payment.
    const int invoice = store(entry, {quotation, Quotation});
    EXPECT_NE(invoice, quotation);
    EXPECT_EQ(field("inv_number", invoice), field("inv_number", quotation));
    EXPECT_EQ(rows("inv_payments", invoice), 1);
    EXPECT_EQ(scalar("select group_concat(inv_service_id) from inv_services where inv_id=:id", {{":id", quotation}})
                  .toString(),
              quotationRows);
    // The quotation keeps its lines and stays at NoStatus.
    EXPECT_EQ(field("inv_status", quotation).toInt(), NoStatus);
    // A second conversion of the same quotation is refused, because an invoice with its number now
    // exists.
    EXPECT_EQ(SaveDocument(entry, {quotation, Quotation}, admin::kNumberingAutomatic).result, SaveResult::NumberExists);
}

TEST_F(SalesRecords, OrdinaryEditReplacesPaymentsAndLeavesTheReceipt)
{
    const int invoice = store(Entry(Invoice));
    const int receipt = 50;
    // A receipt sharing the invoice's number, with one payment, to show the edit leaves the
    // receipt's payments alone.
    exec("insert into invoices (inv_id, inv_number, inv_status, inv_type) values (50, '000001', 2, 3)");
    exec("insert into inv_payments (inv_pay_id, inv_id, inv_pay_amount) values (91, 50, 100)");
    const QString receiptBefore =
        scalar("select group_concat(inv_pay_id) from inv_payments where inv_id=:id", {{":id", receipt}}).toString();

    DocumentEntry entry = Entry(Invoice);
    entry.date = QDate(2026, 3, 5);
    entry.modeId = 2;
    entry.madeById = 3;
    entry.paid = 150;
    entry.lines = {{7, 1, 100, true}};
    // The edit replaces the invoice's one payment with one of 150, carrying the entry's date, mode
    // and made-by. The invoice's own mode and made-by stay 1 and 2. The total follows the lines (1
    // x 100), not the entry's fees of 240.
    EXPECT_EQ(EditDocument(entry, {invoice, Invoice}).result, SaveResult::Edited);
    EXPECT_EQ(scalar("select count(*)||'/'||inv_pay_amount||'/'||inv_pay_date||'/'||inv_pay_mode_id||'/'||"
                     "inv_pay_madeby_id from inv_payments where inv_id=:id",
                     {{":id", invoice}})
                  .toString(),
              QStringLiteral("1/150.0/2026-03-05/2/3"));
    EXPECT_EQ(field("inv_mode_id", invoice).toInt(), 1);
    EXPECT_EQ(field("inv_madeby_id", invoice).toInt(), 2);
    EXPECT_DOUBLE_EQ(scalar("select inv_amount from inv_amounts where inv_id=:id", {{":id", invoice}}).toDouble(), 100);
    EXPECT_EQ(
        scalar("select group_concat(inv_pay_id) from inv_payments where inv_id=:id", {{":id", receipt}}).toString(),
        receiptBefore);

    // With a second payment the invoice is locked: an edit that reaches the write anyway changes nothing.
    exec("insert into inv_payments (inv_pay_id, inv_id, inv_pay_amount) values (90, :id, 5)", {{":id", invoice}});
    const QString locked = snapshot();
    // EditDocument counts the payments itself and returns PaymentTakenMeanwhile before writing
    // anything.
    EXPECT_EQ(EditDocument(entry, {invoice, Invoice}).result, SaveResult::PaymentTakenMeanwhile);
    EXPECT_EQ(snapshot(), locked);

    // A quotation keeps no payments; one without lines keeps its stored total.
    const int quotation = store(Entry(Quotation, QStringLiteral("Q1")), {}, admin::kNumberingByHand);
    DocumentEntry bare = Entry(Quotation, QStringLiteral("Q1"));
    bare.lines.clear();
    // The lines are deleted, but no new total is written.
    EXPECT_EQ(EditDocument(bare, {quotation, Quotation}).result, SaveResult::Edited);
    EXPECT_EQ(rows("inv_payments", quotation), 0);
    EXPECT_EQ(rows("inv_services", quotation), 0);
    EXPECT_DOUBLE_EQ(scalar("select inv_amount from inv_amounts where inv_id=:id", {{":id", quotation}}).toDouble(),
                     240);

    DocumentEntry blank = Entry(Quotation, QStringLiteral(" "));
    // A blank number is refused before any write, so the stored Q1 stays.
    EXPECT_EQ(EditDocument(blank, {quotation, Quotation}).result, SaveResult::NumberMissing);
    EXPECT_EQ(field("inv_number", quotation).toString(), QStringLiteral("Q1"));

    // Renaming onto another quotation's number is refused.
    DocumentEntry clash = Entry(Quotation, QStringLiteral(" q1 "));
    const int other = store(Entry(Quotation, QStringLiteral("Q2")), {}, admin::kNumberingByHand);
    const QString before = snapshot();
    EXPECT_EQ(EditDocument(clash, {other, Quotation}).result, SaveResult::NumberExists);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SalesRecords, PaymentEntryOnInvoiceCreatesAndRefreshesReceipt)
{
    const int invoice = store(Entry(Invoice));
    // The panel shows the invoice balance of 116 (216 net less 100 paid) and a new payment of 16,
    // dated Mar 8, in mode 3.
    DocumentEntry pay = Entry(Receipt);
    pay.panelInvoiceBalance = 116;
    pay.panelPaid = 16;
    pay.panelDate = QDate(2026, 3, 8);
    pay.panelStatus = PartiallyPaid;
    pay.modeId = 3;
    // Save with an opened invoice and the choice Receipt runs the payment entry.
    const SaveOutcome outcome = SaveDocument(pay, {invoice, Invoice}, admin::kNumberingAutomatic);
    EXPECT_EQ(outcome.result, SaveResult::Stored);
    EXPECT_EQ(Message(outcome.result), kStoredSuccessfully);
    // The invoice gains the 16 payment next to its first one, and its modified date is set.
    EXPECT_EQ(rows("inv_payments", invoice), 2);
    EXPECT_EQ(field("inv_date_modified", invoice).toString(), QStringLiteral("2026-03-10"));

    // The receipt is a new document carrying the invoice's number, found here by number and type.
    const int receipt = documentOf(QStringLiteral("000001"), Receipt);
    ASSERT_GT(receipt, 0);
    EXPECT_EQ(field("inv_mode_id", receipt).toInt(), 1); // copied from the invoice
    EXPECT_EQ(field("inv_status", receipt).toInt(), PartiallyPaid);
    // The receipt twin gets no inv_amounts row; the total stays with the invoice.
    EXPECT_EQ(rows("inv_amounts", receipt), 0);
    const auto copies = [&](const char* sql) {
        return std::make_pair(scalar(QString::fromLatin1(sql), {{":id", invoice}}).toString(),
                              scalar(QString::fromLatin1(sql), {{":id", receipt}}).toString());
    };
    // The twin's lines and payments are compared in id order, so both documents hold the same
    // entries in the same order.
    auto lines = copies("select group_concat(inv_service_id||'x'||inv_qty||'@'||inv_price) from "
                        "(select * from inv_services where inv_id=:id order by inv_services_id)");
    EXPECT_EQ(lines.first, lines.second);
    auto payments = copies("select group_concat(inv_pay_date||'/'||inv_pay_amount||'/'||inv_pay_mode_id||'/'||"
                           "inv_pay_madeby_id) from (select * from inv_payments where inv_id=:id order by inv_pay_id)");
    EXPECT_EQ(payments.first, payments.second);
    // The copied payment keeps mode 3 from the panel, while the receipt document keeps the
    // invoice's mode 1.
    EXPECT_EQ(payments.first, QStringLiteral("2026-03-01/100.0/1/2,2026-03-08/16.0/3/2"));

    // A payment entry on the receipt refreshes the invoice; a balance of 0
    // adds no payment. The status written is the one the stored figures give
    // (100.00 still to pay), not the one the panel showed.
    exec("update invoices set inv_status=0");
    DocumentEntry settle = Entry(PaymentBalance);
    settle.panelInvoiceBalance = 0;
    settle.panelPaid = 0;
    settle.panelStatus = Paid;
    // The receipt and its invoice both get the same recomputed status.
    EXPECT_EQ(EditDocument(settle, {receipt, Receipt}).result, SaveResult::Edited);
    EXPECT_EQ(rows("inv_payments", receipt), 2);
    EXPECT_EQ(field("inv_status", receipt).toInt(), PartiallyPaid);
    EXPECT_EQ(field("inv_status", invoice).toInt(), PartiallyPaid);
    EXPECT_EQ(rows("inv_amounts", receipt), 0); // an edit of the twin adds no total
    // The invoice is found by number and refreshed, not created a second time.
    EXPECT_EQ(documentOf(QStringLiteral("000001"), Invoice), invoice);
    EXPECT_EQ(count("invoices"), 2);

    // The invoice takes the receipt's discount as stored, not a rounded one from the entry.
    exec("update invoices set inv_discount=12.125");
    settle.discount = 12.13;
    EXPECT_EQ(EditDocument(settle, {receipt, Receipt}).result, SaveResult::Edited);
    EXPECT_EQ(field("inv_discount", invoice).toDouble(), 12.125);
}

TEST_F(SalesRecords, PaymentBalanceOnInvoiceLeavesReceiptAndReceiptAloneMakesInvoice)
{
    const int invoice = store(Entry(Invoice));
    EXPECT_EQ(SaveDocument(Entry(Receipt, QStringLiteral("000001")), {}, admin::kNumberingByHand).result,
              SaveResult::NumberExists); // a new document never takes a deal's number
    // PaymentBalance on an invoice adds the 116 payment to the invoice and settles it, without
    // creating a receipt.
    DocumentEntry pay = Entry(PaymentBalance);
    pay.panelInvoiceBalance = 116;
    pay.panelPaid = 116;
    pay.panelDate = QDate(2026, 3, 9);
    pay.panelStatus = Paid;
    EXPECT_EQ(EditDocument(pay, {invoice, Invoice}).result, SaveResult::Edited);
    EXPECT_EQ(rows("inv_payments", invoice), 2);
    EXPECT_EQ(field("inv_status", invoice).toInt(), Paid);
    EXPECT_EQ(count("invoices"), 1);

    // A receipt saved on its own has no invoice. A payment entry on it makes one with the same
    // number, copying its two payments and two lines but no total.
    const int direct = store(Entry(Receipt, QStringLiteral("R1")), {}, admin::kNumberingByHand);
    pay.number = QStringLiteral("R1");
    EXPECT_EQ(EditDocument(pay, {direct, Receipt}).result, SaveResult::Edited);
    const int made = documentOf(QStringLiteral("R1"), Invoice);
    ASSERT_GT(made, 0);
    EXPECT_EQ(rows("inv_payments", made), 2);
    EXPECT_EQ(rows("inv_services", made), 2);
    EXPECT_EQ(rows("inv_amounts", made), 0);
}

TEST_F(SalesRecords, ARetypedNumberNeverReachesAnotherDeal)
{
    const double byHand = admin::kNumberingByHand;
    // A payment-entry form on the 116 balance, paying 16 on Mar 8.
    const auto payment = [](int choice, const char* number) {
        DocumentEntry pay = Entry(choice, QString::fromLatin1(number));
        pay.panelInvoiceBalance = 116;
        pay.panelPaid = 16;
        pay.panelDate = QDate(2026, 3, 8);
        pay.panelStatus = PartiallyPaid;
        return pay;
    };
    // Deal A: an invoice without receipt. Deal B: an invoice and its receipt.
    DocumentEntry a = Entry(Invoice, QStringLiteral("A-1"));
    // Deal A belongs to customer 6, so any write into it would show in its customer id.
    a.customerId = 6;
    const int invoiceA = store(a, {}, byHand);
    const int invoiceB = store(Entry(Invoice, QStringLiteral("B-1")), {}, byHand);
    ASSERT_EQ(SaveDocument(payment(Receipt, "B-1"), {invoiceB, Invoice}, byHand).result, SaveResult::Stored);
    const int receiptB = documentOf(QStringLiteral("B-1"), Receipt);
    const QString dealA = scalar("select inv_customer_id||'/'||(select group_concat(inv_pay_amount) from inv_payments "
                                 "where inv_id=:id) from invoices where inv_id=:id",
                                 {{":id", invoiceA}})
                              .toString();

    // A payment entry on receipt B-1 with "A-1" typed refreshes its own invoice, not A-1.
    EXPECT_EQ(EditDocument(payment(PaymentBalance, "A-1"), {receiptB, Receipt}).result, SaveResult::Edited);
    EXPECT_EQ(scalar("select inv_customer_id||'/'||(select group_concat(inv_pay_amount) from inv_payments "
                     "where inv_id=:id) from invoices where inv_id=:id",
                     {{":id", invoiceA}})
                  .toString(),
              dealA);
    // The twin is found from the receipt's stored number, so invoice B holds as many payments as
    // its receipt.
    EXPECT_EQ(rows("inv_payments", invoiceB), rows("inv_payments", receiptB));
    EXPECT_EQ(documentOf(QStringLiteral("A-1"), Receipt), 0);

    // An ordinary edit may not take a number another deal carries, of any type.
    const int quotationC = store(Entry(Quotation, QStringLiteral("C-1")), {}, byHand);
    const QString before = snapshot();
    // 'b-1' shows the clash check ignores case.
    for (const char* taken : {"A-1", "b-1"}) {
        SCOPED_TRACE(taken);
        EXPECT_EQ(EditDocument(Entry(Quotation, QString::fromLatin1(taken)), {quotationC, Quotation}).result,
                  SaveResult::NumberExists);
        // Nor does a quotation convert into another deal.
        EXPECT_EQ(SaveDocument(Entry(Invoice, QString::fromLatin1(taken)), {quotationC, Quotation}, byHand).result,
                  SaveResult::NumberExists);
    }
    EXPECT_EQ(snapshot(), before);
    store(Entry(Quotation, QStringLiteral("D-1")), {}, byHand);
    const QString withD = snapshot();
    // D-1 is a quotation of another deal, so converting C into it is refused as well.
    EXPECT_EQ(SaveDocument(Entry(Invoice, QStringLiteral("D-1")), {quotationC, Quotation}, byHand).result,
              SaveResult::NumberExists);
    EXPECT_EQ(snapshot(), withD);

    // A renumbered receipt takes its own invoice along; a case change stays within the deal.
    // (An ordinary edit is offered while the receipt holds one payment.)
    exec("delete from inv_payments where inv_id=:id and inv_pay_id>(select min(inv_pay_id) from inv_payments "
         "where inv_id=:id)",
         {{":id", receiptB}});
    // ' b-1' trims to B-1 up to case, so it stays within deal B. B-2 then renames the receipt, and
    // invoice B is renamed with it.
    EXPECT_EQ(EditDocument(Entry(Receipt, QStringLiteral(" b-1")), {receiptB, Receipt}).result, SaveResult::Edited);
    EXPECT_EQ(EditDocument(Entry(Receipt, QStringLiteral("B-2")), {receiptB, Receipt}).result, SaveResult::Edited);
    EXPECT_EQ(field("inv_number", invoiceB).toString(), QStringLiteral("B-2"));
    // The five documents are invoices A and B, receipt B, and quotations C and D; no edit added
    // one.
    EXPECT_EQ(count("invoices"), 5);
}

TEST_F(SalesRecords, ANumberTypedWithBlanksIsOneDealsNumber)
{
    const int receipt = store(Entry(Receipt, QStringLiteral("R1 ")), {}, admin::kNumberingByHand);
    // The number typed with a blank is stored trimmed.
    EXPECT_EQ(field("inv_number", receipt).toString(), QStringLiteral("R1"));
    DocumentEntry pay = Entry(PaymentBalance, QStringLiteral("R1 "));
    pay.panelInvoiceBalance = 116;
    pay.panelPaid = 16;
    pay.panelDate = QDate(2026, 3, 8);
    pay.panelStatus = PartiallyPaid;
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(EditDocument(pay, {receipt, Receipt}).result, SaveResult::Edited);
    const int invoice = documentOf(QStringLiteral("R1"), Invoice);
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(count("invoices"), 2) << "the twin is found again, not made twice";
    // Three payments: the receipt's 100, copied when the twin was made, plus 16 from each of the
    // two rounds.
    EXPECT_EQ(rows("inv_payments", invoice), 3);

    // A document stored with its blank before numbers were trimmed still finds its twin.
    exec("update invoices set inv_number='R1 ' where inv_id=:id", {{":id", receipt}});
    EXPECT_EQ(EditDocument(pay, {receipt, Receipt}).result, SaveResult::Edited);
    EXPECT_EQ(count("invoices"), 2);
    // The untrimmed stored number still leads to the same invoice, which gains a fourth payment.
    EXPECT_EQ(rows("inv_payments", invoice), 4);
}

TEST_F(SalesRecords, FailureAnywhereRollsEverythingBack)
{
    const int invoice = store(Entry(Invoice));
    const QString before = snapshot();
    // The trigger makes every insert of a total fail. SaveDocument then throws DbError, and the
    // snapshot shows nothing of it stays.
    exec("create trigger fail_amount before insert on inv_amounts begin select raise(abort, 'disk full'); end");
    EXPECT_THROW(SaveDocument(Entry(Invoice), {}, admin::kNumberingAutomatic), platform::db::DbError);
    EXPECT_EQ(snapshot(), before);

    // A failing twin copy undoes the payment entry that came before it.
    exec("create trigger fail_twin before insert on invoices when new.inv_type=3 "
         "begin select raise(abort, 'disk full'); end");
    DocumentEntry pay = Entry(Receipt);
    pay.panelInvoiceBalance = 116;
    pay.panelPaid = 16;
    pay.panelDate = QDate(2026, 3, 8);
    pay.panelStatus = PartiallyPaid;
    EXPECT_THROW(SaveDocument(pay, {invoice, Invoice}, admin::kNumberingAutomatic), platform::db::DbError);
    EXPECT_EQ(snapshot(), before);

    // With both triggers gone the next save goes through, so the failed saves left no transaction
    // open.
    exec("drop trigger fail_amount");
    exec("drop trigger fail_twin");
    store(Entry(Quotation));
    EXPECT_EQ(count("invoices"), 2);
}

TEST_F(SalesRecords, PaymentHistoryShowsEveryPaymentAndLocks)
{
    // The rows as the history grid shows them.
    platform::ui::FlexGrid grid;
    const auto load = [&grid](int documentId) {
        const PaymentHistory history = ReadPaymentHistory(documentId);
        ShowPaymentHistory(&grid, history.rows);
        return history;
    };
    // A document with no payments is editable, and the grid still holds two rows.
    EXPECT_TRUE(load(0).editable);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.textMatrix(0, 6), QStringLiteral("Made By"));

    const int invoice = store(Entry(Invoice));
    // One payment keeps a document editable; the second, inserted next, locks it.
    EXPECT_TRUE(load(invoice).editable);
    // A payment whose mode and employee are gone still shows and counts.
    exec("insert into inv_payments (inv_pay_id, inv_id, inv_pay_date, inv_pay_amount, inv_pay_mode_id, "
         "inv_pay_madeby_id) values (50, :id, '2026-03-09', 20, 99, 99)",
         {{":id", invoice}});
    const PaymentHistory history = load(invoice);
    EXPECT_FALSE(history.editable);
    ASSERT_EQ(history.rows.size(), 2u);
    EXPECT_DOUBLE_EQ(history.rows[1].paid, 20);
    EXPECT_EQ(history.rows[1].modeId, 99);
    ASSERT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.textMatrix(1, 3), QStringLiteral("Mar 01, 2026"));
    EXPECT_EQ(grid.textMatrix(1, 5), QStringLiteral("Cash"));
    EXPECT_EQ(grid.textMatrix(1, 6), QStringLiteral("Bea Lind"));
    EXPECT_EQ(grid.textMatrix(2, 3), QStringLiteral("Mar 09, 2026"));
    EXPECT_EQ(grid.textMatrix(2, 4), QStringLiteral("20.00"));
    // The unknown mode 99 shows as an empty cell, but the row is kept and its 20 is shown as
    // money.
    EXPECT_TRUE(grid.textMatrix(2, 5).isEmpty());
    // PaymentCount counts both payments, the one with unknown ids included.
    EXPECT_EQ(PaymentCount(invoice), 2);
}

// Files stored before numbers were trimmed may hold numbers that differ by
// blanks alone. Acme's receipt "R1 " and Bright's invoice "R1" are two deals:
// neither is the other's twin, and an edit that keeps a number is never
// refused for it. The generator never draws a number that a save refuses.
TEST_F(SalesRecords, NumbersThatDifferOnlyByBlanksFromOlderFiles)
{
    // A document as the list of its customer, date, lines and payments.
    const auto document = [this](int id) {
        // Renders one document as number, customer, date, lines and payments in one string; an id
        // that matches no row gives an empty string.
        return scalar("select inv_number||'|'||inv_customer_id||'|'||inv_date||'|'||"
                      "(select group_concat(inv_service_id||'x'||inv_qty||'@'||inv_price) from inv_services s "
                      "where s.inv_id=i.inv_id)||'|'||"
                      "(select group_concat(inv_pay_amount) from inv_payments p where p.inv_id=i.inv_id) "
                      "from invoices i where inv_id=:id",
                      {{":id", id}})
            .toString();
    };
    const auto payment = [] {
        DocumentEntry pay = Entry(PaymentBalance, QStringLiteral("R1"));
        // The panel balance of 176 is the entry's net of 216 less the 40 Acme already paid.
        pay.panelInvoiceBalance = 176;
        pay.panelPaid = 16;
        pay.panelDate = QDate(2026, 3, 8);
        pay.panelStatus = PartiallyPaid;
        return pay;
    };
    // Joins the outcome message and the number used, so each case checks both in one string.
    const auto result = [](const SaveOutcome& outcome) { return Message(outcome.result) + ' ' + outcome.number; };
    // Acme's (5) document 1 of the given type and Bright's (6) invoice 2, as an earlier build stored them.
    const auto pair = [](int acmeType) {
        // The inv_services and inv_payments rows are inserted by column position.
        return QStringLiteral(
                   "insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, "
                   "inv_discount, inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
                   "(1, 'R1 ', 5, 2, '2026-02-01', 10, 2, 1, 2, %1), (2, 'R1', 6, 3, '2026-02-02', 0, 2, 1, 3, 2);"
                   "insert into inv_services values (1, 1, 7, 2, 100), (2, 2, 8, 1, 70);"
                   "insert into inv_payments values (1, 1, '2026-02-01', 40, 1, 2, null, null), "
                   "(2, 2, '2026-02-02', 10, 1, 3, null, null)")
            .arg(acmeType);
    };
    const QString acmeReceipt = pair(Receipt);
    const QString acmeInvoice = pair(Invoice);
    // An ordinary edit of a document that keeps the number "R1".
    const auto keepNumber = [&](int id, int type, int customer) {
        DocumentEntry edit = Entry(type, QStringLiteral("R1"));
        edit.customerId = customer;
        // One loaded payment, the count each seeded document holds.
        edit.loadedPayments = 1;
        return result(EditDocument(edit, {id, type}));
    };
    struct Case {
        const char* name;
        QString rows;
        std::function<QString()> act;
        const char* outcome;
        int untouched;            // the other deal's document, which stays as it was (0: none)
        const char* acmeInvoices; // Acme's invoices afterwards
    };
    // The first four cases show that neither deal reaches the other through 'R1 ' and 'R1'. The
    // last two show that the previewed number is the one the save stores. That number lies past
    // stored numbers that carry a blank or a different case.
    const Case cases[] = {
        {"a payment entry on Acme's receipt", acmeReceipt,
         [&] {
             return result(EditDocument(payment(), {1, Receipt}));
         },
         "Edited Successfully R1", 2, "1"},
        {"an ordinary edit of Acme's receipt", acmeReceipt, [&] { return keepNumber(1, Receipt, 5); },
         "Edited Successfully R1", 2, "1"},
        {"an edit of Bright's invoice that keeps its number", acmeInvoice, [&] { return keepNumber(2, Invoice, 6); },
         "Edited Successfully R1", 1, "1"},
        {"an edit of Acme's invoice that keeps its number", acmeInvoice, [&] { return keepNumber(1, Invoice, 5); },
         "Edited Successfully R1", 2, "1"},
        {"an automatic number after ' 000005'",
         "insert into invoices (inv_id, inv_number, inv_type) values (1, '000004', 2), (2, ' 000005', 2)",
         [&] {
             const QString preview =
                 admin::DrawDocumentNumber("invoices", "inv_number", admin::kNumberingAutomatic) + " / ";
             return preview + result(SaveDocument(Entry(Invoice), {}, admin::kNumberingAutomatic));
         },
         "000006 / Stored Successfully 000006", 0, "1"},
        {"a formatted number after 'INV-0005/A '",
         "insert into numbering (numbering_id, numbering_name, numbering_prefix, numbering_start, numbering_size, "
         "numbering_suffix) values (3, 'Invoices', 'INV-', 1, 4, '/A');"
         "insert into invoices (inv_id, inv_number, inv_type) values (1, 'INV-0004/A', 2), (2, 'inv-0005/a ', 2)",
         [&] {
             const QString preview = admin::DrawDocumentNumber("invoices", "inv_number", 3) + " / ";
             return preview + result(SaveDocument(Entry(Invoice), {}, 3));
         },
         "INV-0006/A / Stored Successfully INV-0006/A", 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no sales documents and no numbering rows, then runs its own
        // inserts split at ';'.
        testsupport::ClearSalesDocuments();
        exec("delete from numbering");
        for (const QString& statement : c.rows.split(';'))
            exec(statement);
        const QString other = document(c.untouched);
        EXPECT_EQ(c.act(), QString::fromUtf8(c.outcome));
        // The other deal's document reads as it did before; with untouched at 0, both sides are
        // empty.
        EXPECT_EQ(document(c.untouched), other);
        // Acme ends every case with exactly one invoice, whether it already had one or a payment
        // entry or save made it.
        EXPECT_EQ(scalar("select count(*) from invoices where inv_customer_id=5 and inv_type=2").toString(),
                  QString::fromUtf8(c.acmeInvoices));
    }
}

} // namespace
