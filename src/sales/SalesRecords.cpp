#include "sales/SalesRecords.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "admin/DocumentNumbers.h"
#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace sales {

using platform::db::DateValue;
using platform::db::DbError;
using platform::db::Execute;
using platform::db::RoundHalfAway;
using platform::db::Scalar;
using platform::db::Statement;

namespace {

const QString kInvoices = QStringLiteral("invoices");

QVariant Today()
{
    return DateValue(platform::sys::Today());
}

// Amounts are compared as the boxes show them: rounded to two decimals.
double Shown(double value)
{
    return RoundHalfAway(value, 2);
}

QString PlainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

bool IsPaymentEntry(const DocumentEntry& entry, const OpenedDocument& opened)
{
    return entry.choice == PaymentBalance || (opened.type == Invoice && entry.choice == Receipt);
}

void InsertPayment(int documentId, const QDate& date, double amount, const DocumentEntry& entry)
{
    Execute(QStringLiteral("insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_amount,inv_pay_mode_id,"
                           "inv_pay_madeby_id,inv_pay_date_created,inv_pay_date_modified) "
                           "values(:key,:doc,:date,:amount,:mode,:madeby,:today,:today)"),
            {{":key", core::NextId(QStringLiteral("inv_payments"), QStringLiteral("inv_pay_id"))},
             {":doc", documentId},
             {":date", DateValue(date)},
             {":amount", amount},
             {":mode", entry.modeId},
             {":madeby", entry.madeById},
             {":today", Today()}});
}

// Only ticked lines with a quantity and a unit price above 0 are lines of the document.
bool IsStoredLine(const DocumentLine& line)
{
    return line.ticked && line.qty > 0 && line.price > 0;
}

void InsertLines(int documentId, const std::vector<DocumentLine>& lines)
{
    for (const DocumentLine& line : lines) {
        if (!IsStoredLine(line))
            continue;
        Execute(QStringLiteral("insert into inv_services(inv_services_id,inv_id,inv_service_id,inv_qty,inv_price) "
                               "values(:key,:doc,:service,:qty,:price)"),
                {{":key", core::NextId(QStringLiteral("inv_services"), QStringLiteral("inv_services_id"))},
                 {":doc", documentId},
                 {":service", line.serviceId},
                 {":qty", line.qty},
                 {":price", line.price}});
    }
}

// The customer, employee and line services the entry names must still be
// there (inside the save's transaction): another user may have deleted one.
void RequireNamedRecords(const DocumentEntry& entry)
{
    core::RequireNamedRecord(core::NamedRecord::Customer, entry.customerId);
    core::RequireNamedRecord(core::NamedRecord::Employee, entry.employeeId);
    for (const DocumentLine& line : entry.lines)
        if (IsStoredLine(line))
            core::RequireNamedRecord(core::NamedRecord::Service, line.serviceId);
}

// Writes the document's payment status as its stored figures give it (the
// totals the triggers keep), by the rule the entry screen shows. Runs inside
// the write, after the new payment is stored: a payment another user took
// after the screen loaded the document counts.
void WriteStoredStatus(int documentId)
{
    // A document without lines and payments has no totals row: nothing to pay.
    double balance = 0;
    double net = 0;
    {
        Statement totals(QStringLiteral("select coalesce(inv_balance,0),coalesce(inv_net,0) from inv_totals "
                                        "where inv_id=:id"));
        totals.bind(QStringLiteral(":id"), documentId).exec();
        if (totals.next()) {
            balance = totals.value(0).toDouble();
            net = totals.value(1).toDouble();
        }
    }
    platform::db::RequireChanged(Execute(QStringLiteral("update invoices set inv_status=:status where inv_id=:id"),
                                         {{":status", StatusOfBalance(balance, net)}, {":id", documentId}}));
}

// Header columns that Edit and the twin copy rewrite from the fields.
void UpdateHeader(int documentId, const DocumentEntry& entry, int status)
{
    platform::db::RequireChanged(
        Execute(QStringLiteral("update invoices set inv_number=:number,inv_customer_id=:customer,"
                               "inv_employee_id=:employee,inv_date=:date,inv_discount=:discount,inv_notes=:notes,"
                               "inv_status=:status,inv_date_modified=:today where inv_id=:id"),
                {{":number", entry.number.trimmed()},
                 {":customer", entry.customerId},
                 {":employee", entry.employeeId},
                 {":date", DateValue(entry.date)},
                 {":discount", entry.discount},
                 {":notes", entry.notes.trimmed()},
                 {":status", status},
                 {":today", Today()},
                 {":id", documentId}}));
}

// Another document than exceptId (a key; 0 for none) carries the number.
// Numbers are compared trimmed everywhere: one stored before numbers were
// trimmed ("R1 ") is the same number as "R1".
bool NumberTaken(const QString& number, int exceptId)
{
    return Scalar(
               QStringLiteral(
                   "select inv_id from invoices where trim(inv_number)=:number collate nocase and inv_id<>:id limit 1"),
               {{":number", number.trimmed()}, {":id", exceptId}})
        .isValid();
}

// The number clashes for an edited document: another document carries it
// that is outside the document's deal (which carries dealNumber), or that is
// of the document's own type. A document that keeps its number never
// clashes: files from before numbers were trimmed may hold "R1 " and "R1"
// in two deals, and neither may be locked out of its edits for good.
bool NumberTakenOutsideDeal(const QString& number, const QString& dealNumber, int type, int documentId)
{
    return Scalar(
               QStringLiteral("select inv_id from invoices where :number<>:deal collate nocase and "
                              "trim(inv_number)=:number collate nocase and inv_id<>:id and "
                              "(inv_type=:type or trim(inv_number)<>:deal collate nocase) limit 1"),
               {{":number", number.trimmed()}, {":id", documentId}, {":type", type}, {":deal", dealNumber.trimmed()}})
        .isValid();
}

// The deal a document belongs to, as stored before the edit.
Deal StoredDeal(int documentId)
{
    Statement row(QStringLiteral("select inv_number,inv_customer_id from invoices where inv_id=:id"));
    row.bind(QStringLiteral(":id"), documentId).exec();
    if (!row.next())
        return {};
    return {row.value(0).toString(), row.value(1).toInt()};
}

} // namespace

QString StatusText(int status)
{
    switch (status) {
    case Paid: return QStringLiteral("Paid");
    case PartiallyPaid: return QStringLiteral("Partially Paid");
    case Unpaid: return QStringLiteral("Unpaid");
    case AdvancePaid: return QStringLiteral("Advance Paid");
    default: return QString();
    }
}

double Fees(const std::vector<DocumentLine>& lines)
{
    double fees = 0;
    for (const DocumentLine& line : lines)
        if (line.ticked)
            fees += line.qty * line.price;
    return fees;
}

bool LinesWithinLargest(const std::vector<DocumentLine>& lines)
{
    const auto within = [](double figure) { return std::abs(figure) <= core::kLargestFigure; };
    for (const DocumentLine& line : lines)
        if (line.ticked && !(within(line.qty) && within(line.price) && within(Shown(line.qty * line.price))))
            return false;
    return within(Shown(Fees(lines)));
}

int StatusOfBalance(double balance, double reference)
{
    const double shown = Shown(balance);
    if (shown == 0)
        return Paid;
    if (shown < 0)
        return AdvancePaid;
    return shown == Shown(reference) ? Unpaid : PartiallyPaid;
}

double DocumentNet(double gross, double discountPercent)
{
    // The operations in the order of the totals trigger's
    // round_half_away(gross - gross * discount / 100.0, 2), so both see the same value.
    return RoundHalfAway(gross - gross * discountPercent / 100.0, 2);
}

double DocumentBalance(double net, double paid)
{
    return RoundHalfAway(net - paid, 2);
}

Totals ComputeTotals(double fees, double discountPercent, double paid)
{
    Totals totals;
    totals.fees = Shown(fees);
    totals.net = DocumentNet(fees, discountPercent);
    // The paid box counts as typed: 100.00 less 50.005 is 50.00, not 49.99.
    totals.balance = DocumentBalance(totals.net, paid);
    totals.status = StatusOfBalance(totals.balance, totals.net);
    return totals;
}

PanelTotals ComputePaymentPanel(double invoiceBalance, double newPayment)
{
    PanelTotals panel;
    const double shownBalance = Shown(invoiceBalance);
    panel.minusShown = shownBalance <= 0;
    // With nothing (or less than nothing) left to pay the new payment only adds to the advance.
    panel.balance = DocumentBalance(shownBalance, newPayment);
    panel.status = StatusOfBalance(panel.balance, shownBalance);
    return panel;
}

DiscountCheck ApplyDiscountLimit(double typedPercent, double limit)
{
    DiscountCheck check;
    check.allowed = typedPercent;
    const double ceiling = std::clamp(limit, 0.0, kLargestDiscount);
    if (typedPercent > ceiling) {
        check.refused = true;
        check.allowed = ceiling;
        check.message = limit <= kLargestDiscount
                            ? QStringLiteral("Your not authorised to give the Discount more than ") +
                                  PlainNumber(limit) + QStringLiteral("%")
                            : kDiscountLimitMessage;
    }
    return check;
}

bool PaymentsWithinLargest(double paid, double newPayment)
{
    const auto within = [](double figure) { return std::abs(Shown(figure)) <= core::kLargestFigure; };
    return within(paid) && within(newPayment) && within(paid + newPayment);
}

QString AmountInWords(double net)
{
    return core::NumberToWords(net);
}

bool ConversionRefused(int openedType, int choice)
{
    if (openedType == Receipt)
        return choice == Quotation || choice == Invoice || choice == Receipt;
    return openedType == Invoice && choice == Quotation;
}

core::EntryMode EntryModeFor(int openedType, int choice)
{
    const bool edit =
        choice == openedType || (choice == PaymentBalance && (openedType == Invoice || openedType == Receipt));
    return edit ? core::EntryMode::Edit : core::EntryMode::Add;
}

QString PrintCaption(int choice)
{
    switch (choice) {
    case Quotation: return QStringLiteral("Print Quotation");
    case Invoice: return QStringLiteral("Print Invoice");
    case Receipt: return QStringLiteral("Print Receipt");
    default: return QString();
    }
}

QString Message(SaveResult result)
{
    switch (result) {
    case SaveResult::Stored: return kStoredSuccessfully;
    case SaveResult::Edited: return kEditedSuccessfully;
    case SaveResult::NumberMissing: return kTypeInvoiceNumber;
    case SaveResult::NumberExists: return kInvoiceNumberExists;
    case SaveResult::PaymentTakenMeanwhile: return kPaymentTakenMeanwhile;
    }
    return QString();
}

SaveOutcome SaveDocument(const DocumentEntry& entry, const OpenedDocument& opened, double numberingId)
{
    if (entry.number.trimmed().isEmpty())
        return {SaveResult::NumberMissing, 0, {}};
    if (opened.type == Invoice && entry.choice == Receipt)
        return EditDocument(entry, opened);

    platform::db::Transaction transaction;
    // A previewed number may have been taken by another user meanwhile: a new document draws its own.
    const bool drawn = opened.id == 0 && numberingId >= 0;
    // One form of the number, trimmed, for storing and every look-up.
    const QString number =
        (drawn ? admin::DrawDocumentNumber(kInvoices, QStringLiteral("inv_number"), numberingId) : entry.number)
            .trimmed();
    if (number.isEmpty())
        throw DbError(QStringLiteral("No document number could be drawn"));
    // A converted quotation does not count itself (by its key); any other
    // document with the number does, whatever its type.
    if (NumberTaken(number, opened.id))
        return {SaveResult::NumberExists, 0, number};
    RequireNamedRecords(entry);

    const int documentId = core::NextId(kInvoices, QStringLiteral("inv_id"));
    Execute(QStringLiteral("insert into invoices(inv_id,inv_number,inv_customer_id,inv_employee_id,inv_date,"
                           "inv_discount,inv_notes,inv_status,inv_mode_id,inv_madeby_id,inv_type,inv_date_created,"
                           "inv_date_modified) values(:id,:number,:customer,:employee,:date,:discount,:notes,:status,"
                           ":mode,:madeby,:type,:today,:today)"),
            {{":id", documentId},
             {":number", number},
             {":customer", entry.customerId},
             {":employee", entry.employeeId},
             {":date", DateValue(entry.date)},
             {":discount", entry.discount},
             {":notes", entry.notes.trimmed()},
             {":status", entry.status},
             {":mode", entry.modeId},
             {":madeby", entry.madeById},
             {":type", entry.choice},
             {":today", Today()}});
    if (entry.choice != Quotation)
        InsertPayment(documentId, entry.date, entry.paid, entry);
    InsertLines(documentId, entry.lines);
    Execute(QStringLiteral("insert into inv_amounts(inv_id,inv_amount) values(:id,:amount)"),
            {{":id", documentId}, {":amount", entry.fees}});
    transaction.commit();
    return {SaveResult::Stored, documentId, number};
}

SaveOutcome EditDocument(const DocumentEntry& entry, const OpenedDocument& opened)
{
    if (opened.id <= 0)
        throw DbError(QStringLiteral("No document is open to edit"));
    const bool paymentEntry = IsPaymentEntry(entry, opened);
    const QString typed = entry.number.trimmed();
    // A blanked number would cut the document off from its deal's other rows.
    if (!paymentEntry && typed.isEmpty())
        return {SaveResult::NumberMissing, opened.id, {}};

    platform::db::Transaction transaction;
    // A document another user deleted, or a restore took away, is said to be gone before anything else.
    if (!Scalar(QStringLiteral("select 1 from invoices where inv_id=:id"), {{":id", opened.id}}).isValid())
        throw platform::db::RecordGone();
    // The deal is the documents of the opened document's customer that carry
    // its stored number.
    const Deal deal = StoredDeal(opened.id);
    const QString& dealNumber = deal.number;
    if (!paymentEntry && NumberTakenOutsideDeal(typed, dealNumber, opened.type, opened.id))
        return {SaveResult::NumberExists, opened.id, typed};
    // The screen offered the edit for the payments it loaded; another user's
    // payment since then would be replaced, so the lock is asked again here.
    if (!paymentEntry) {
        const int payments = PaymentCount(opened.id);
        if (payments >= 2 || (entry.loadedPayments >= 0 && payments > entry.loadedPayments))
            return {SaveResult::PaymentTakenMeanwhile, opened.id, typed};
    }
    // The twin is found by the deal's number and takes the number the
    // document now carries.
    DocumentEntry stored = entry;
    stored.number = paymentEntry ? dealNumber.trimmed() : typed;
    if (paymentEntry) {
        if (entry.panelInvoiceBalance > 0)
            InsertPayment(opened.id, entry.panelDate, entry.panelPaid, entry);
        // Not the panel's status: it counts only the payments the screen loaded.
        WriteStoredStatus(opened.id);
    } else {
        RequireNamedRecords(entry);
        UpdateHeader(opened.id, entry, entry.status);
        Execute(QStringLiteral("delete from inv_services where inv_id=:id"), {{":id", opened.id}});
        InsertLines(opened.id, entry.lines);
        Execute(QStringLiteral("delete from inv_payments where inv_id=:id"), {{":id", opened.id}});
        if (entry.choice != Quotation)
            InsertPayment(opened.id, entry.date, entry.paid, entry);
    }

    // A document without lines keeps the total it was saved with.
    const QVariant gross = Scalar(QStringLiteral("select sum(inv_qty*inv_price) from inv_services where inv_id=:id"),
                                  {{":id", opened.id}});
    if (gross.isValid() && !gross.isNull())
        Execute(QStringLiteral("update inv_amounts set inv_amount=:amount where inv_id=:id"),
                {{":amount", gross.toDouble()}, {":id", opened.id}});

    if (opened.type == Invoice && entry.choice == Receipt)
        SyncTwinDocument(opened.id, stored, Receipt, deal);
    else if (opened.type == Receipt)
        SyncTwinDocument(opened.id, stored, Invoice, deal);

    transaction.commit();
    const bool added = opened.type == Invoice && entry.choice == Receipt;
    return {added ? SaveResult::Stored : SaveResult::Edited, opened.id, stored.number};
}

void SyncTwinDocument(int sourceId, const DocumentEntry& entry, int twinType, const Deal& deal)
{
    // The deal's number compared trimmed, as the duplicate tests compare it,
    // and only among the deal's customer's documents: an older file may hold
    // another customer's document whose number differs by blanks alone. A
    // twin stored with the very same text comes first.
    const QVariant found =
        Scalar(QStringLiteral("select inv_id from invoices where trim(inv_number)=:trimmed collate nocase and "
                              "inv_type=:type and +inv_customer_id=:customer and inv_id<>:source "
                              "order by inv_number=:stored desc,inv_id limit 1"),
               {{":stored", deal.number},
                {":trimmed", deal.number.trimmed()},
                {":type", twinType},
                {":customer", deal.customerId},
                {":source", sourceId}});
    int twinId = 0;
    if (!found.isValid()) {
        twinId = core::NextId(kInvoices, QStringLiteral("inv_id"));
        Execute(QStringLiteral("insert into invoices(inv_id,inv_number,inv_customer_id,inv_employee_id,inv_date,"
                               "inv_discount,inv_notes,inv_status,inv_mode_id,inv_madeby_id,inv_type,"
                               "inv_date_created,inv_date_modified) select :twin,inv_number,inv_customer_id,"
                               "inv_employee_id,inv_date,inv_discount,inv_notes,inv_status,inv_mode_id,inv_madeby_id,"
                               ":type,:today,:today from invoices where inv_id=:source"),
                {{":twin", twinId}, {":type", twinType}, {":today", Today()}, {":source", sourceId}});
    } else {
        twinId = found.toInt();
        Statement source(QStringLiteral("select inv_status,inv_discount from invoices where inv_id=:id"));
        source.bind(QStringLiteral(":id"), sourceId).exec();
        if (!source.next())
            throw platform::db::RecordGone();
        // A payment entry changes no figure of the source; the twin takes the
        // source's discount as stored, never the one a screen shows.
        DocumentEntry header = entry;
        header.discount = source.value(1).toDouble();
        UpdateHeader(twinId, header, source.value(0).toInt());
    }

    Execute(QStringLiteral("delete from inv_services where inv_id=:id"), {{":id", twinId}});
    int lineKey = core::NextId(QStringLiteral("inv_services"), QStringLiteral("inv_services_id"));
    Statement lines(QStringLiteral("select inv_service_id,inv_qty,inv_price from inv_services where inv_id=:id "
                                   "order by inv_services_id"));
    lines.bind(QStringLiteral(":id"), sourceId).exec();
    std::vector<std::array<QVariant, 3>> lineRows;
    while (lines.next())
        lineRows.push_back({lines.value(0), lines.value(1), lines.value(2)});
    for (const auto& row : lineRows)
        Execute(QStringLiteral("insert into inv_services(inv_services_id,inv_id,inv_service_id,inv_qty,inv_price) "
                               "values(:key,:doc,:service,:qty,:price)"),
                {{":key", lineKey++}, {":doc", twinId}, {":service", row[0]}, {":qty", row[1]}, {":price", row[2]}});

    Execute(QStringLiteral("delete from inv_payments where inv_id=:id"), {{":id", twinId}});
    int payKey = core::NextId(QStringLiteral("inv_payments"), QStringLiteral("inv_pay_id"));
    Statement payments(QStringLiteral("select inv_pay_date,inv_pay_amount,inv_pay_mode_id,inv_pay_madeby_id from "
                                      "inv_payments where inv_id=:id order by inv_pay_id"));
    payments.bind(QStringLiteral(":id"), sourceId).exec();
    std::vector<std::array<QVariant, 4>> payRows;
    while (payments.next())
        payRows.push_back({payments.value(0), payments.value(1), payments.value(2), payments.value(3)});
    for (const auto& row : payRows)
        Execute(QStringLiteral("insert into inv_payments(inv_pay_id,inv_id,inv_pay_date,inv_pay_amount,"
                               "inv_pay_mode_id,inv_pay_madeby_id,inv_pay_date_created,inv_pay_date_modified) "
                               "values(:key,:doc,:date,:amount,:mode,:madeby,:today,:today)"),
                {{":key", payKey++},
                 {":doc", twinId},
                 {":date", row[0]},
                 {":amount", row[1]},
                 {":mode", row[2]},
                 {":madeby", row[3]},
                 {":today", Today()}});
}

namespace {

// Payments without a mode or with a deleted employee still show and count.
const char* const kHistorySql =
    "select p.inv_pay_mode_id as ModeId,p.inv_pay_madeby_id as MadeById,"
    "substr('JanFebMarAprMayJunJulAugSepOctNovDec',(cast(strftime('%m',p.inv_pay_date) as integer)-1)*3+1,3)"
    "||' '||strftime('%d, %Y',p.inv_pay_date) as Date,"
    "p.inv_pay_amount as Paid,m.payment_mode_name as Mode,"
    "trim(coalesce(e.emp_firstname,'')||' '||coalesce(e.emp_lastname,'')) as [Made By] "
    "from (inv_payments p left join payment_modes m on m.payment_mode_id=p.inv_pay_mode_id) "
    "left join employees e on e.emp_id=p.inv_pay_madeby_id where p.inv_id=:id order by p.inv_pay_id";

} // namespace

PaymentHistory ReadPaymentHistory(int documentId)
{
    PaymentHistory history;
    Statement statement(QString::fromUtf8(kHistorySql));
    statement.bind(QStringLiteral(":id"), documentId).exec();
    while (statement.next())
        history.rows.push_back({statement.value(0).toInt(), statement.value(1).toInt(), statement.value(2).toString(),
                                statement.value(3).toDouble(), statement.value(4).toString(),
                                statement.value(5).toString()});
    history.editable = documentId <= 0 || PaymentCount(documentId) < 2;
    return history;
}

int PaymentCount(int documentId)
{
    return Scalar(QStringLiteral("select count(*) from inv_payments where inv_id=:id"), {{":id", documentId}}).toInt();
}

} // namespace sales
