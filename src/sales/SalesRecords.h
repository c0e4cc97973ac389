#pragma once

#include <vector>

#include <QDate>
#include <QString>

#include "core/InputRoutines.h"
#include "core/Numbers.h"

// The stored side of quotations, invoices and receipts (tables `invoices`,
// `inv_services`, `inv_payments`, `inv_amounts`). One deal is up to three rows
// of `invoices` sharing one `inv_number`: a quotation, an invoice and a receipt.
//
// How the entry screen uses this:
// - Totals: ComputeTotals (fees, discount, paid as read from the boxes with
//   core::AmountValue) gives fees, net, balance and the PaymentStatus the boxes show;
//   ComputePaymentPanel does the same for the payment panel. AmountInWords
//   fills the words box from the net; ApplyDiscountLimit checks a typed
//   discount against core::App().Login.CurrentDiscountLimit (show the
//   message, put back the limit).
// - Type switch: ConversionRefused ("Invalid conversion"), EntryModeFor,
//   PrintCaption; a quotation chosen clears paid and status.
// - Save/Edit: fill a DocumentEntry from the fields and call SaveDocument
//   (cmd_Save) or EditDocument (cmd_Modify) with the opened document. Each runs
//   in one transaction with its twin copy; an error throws
//   platform::db::DbError with nothing stored (wrap the handler in TrapErrors).
//   A refusal comes back as the outcome; show its message (Message()), then
//   reset the screen only after Stored/Edited.
// - ReadPaymentHistory gives the rows grd_PaymentHistory shows and whether
//   the entry stays editable (fewer than two payments).
namespace sales {

// `invoices.inv_type`; "Payment Balance" is the type combo's fourth choice.
enum DocumentType { NoDocument = 0, Quotation = 1, Invoice = 2, Receipt = 3, PaymentBalance = 4 };

// Ids of `payment_status` stored in `inv_status`; 0 for a quotation.
enum PaymentStatus { NoStatus = 0, Paid = 1, PartiallyPaid = 2, Unpaid = 3, AdvancePaid = 4 };

inline const QString kTypeInvoiceNumber = QStringLiteral("Type the Invoice Number");
inline const QString kInvoiceNumberExists = QStringLiteral("The Invoice Number already exists");
inline const QString kInvalidConversion = QStringLiteral("Invalid conversion");
inline const QString kStoredSuccessfully = QStringLiteral("Stored Successfully");
inline const QString kEditedSuccessfully = QStringLiteral("Edited Successfully");
inline const QString kPaymentTakenMeanwhile =
    QStringLiteral("Another user has taken a payment for this document meanwhile. Nothing was changed: open the "
                   "document again to see its payments.");

// The screen's text for a status id ("Paid" ...); empty for 0.
QString StatusText(int status);

// What the totals boxes show, as numbers rounded to their two shown decimals.
struct Totals {
    double fees = 0;
    double net = 0;
    double balance = 0;
    int status = NoStatus;
};

// One row of the lines list: a service with its quantity, unit price and tick.
struct DocumentLine {
    int serviceId = 0;
    double qty = 0;
    double price = 0;
    bool ticked = false;
};

// Sum of quantity × unit price over the ticked lines (unrounded).
double Fees(const std::vector<DocumentLine>& lines);

// True while every ticked line's quantity, unit price and amount (quantity ×
// unit price) and the document's fees stay within the largest figure
// (999,999,999.99 either way), the amounts to the cent as the screen shows them.
bool LinesWithinLargest(const std::vector<DocumentLine>& lines);
// Said when a typed figure would take one of them beyond it.
inline const QString kLineFigureLimitMessage = QStringLiteral("Quantity, Price and Fees may not exceed 999,999,999.99");

// A document's net: its gross less the discount percent of it, rounded once
// to the cent (platform::db::RoundHalfAway). Its balance:
// that net less what was paid, rounded to the cent. The stored totals
// (inv_totals.inv_net, inv_balance) are kept by triggers with the very same
// expressions, and the list, the prints and the reminders read them, so one
// figure stands everywhere.
double DocumentNet(double gross, double discountPercent);
double DocumentBalance(double net, double paid);

// Net and balance as DocumentNet and DocumentBalance give them (paid as
// typed); the fees rounded as shown; status from the balance against the net.
Totals ComputeTotals(double fees, double discountPercent, double paid);

// The status of a shown balance: 0.00 Paid, below zero Advance Paid, equal
// to reference Unpaid, otherwise Partially Paid.
int StatusOfBalance(double balance, double reference);

// The payment panel: the invoice balance less the new payment, also for a
// balance of zero or below (an overpaid document), so the status is always
// one of 1 to 4.
struct PanelTotals {
    double balance = 0;
    int status = NoStatus;
    bool minusShown = false; // the "-" label before the panel's balance
};
PanelTotals ComputePaymentPanel(double invoiceBalance, double newPayment);

// A typed discount against the login's highest discount percent: refused
// above the limit, with the message to show and the limit to put back. A
// discount is 0 to 100 %: above 100 it is refused naming 100 whatever the
// login's limit, and a limit below 0 puts back 0.
struct DiscountCheck {
    bool refused = false;
    double allowed = 0;
    QString message;
};
DiscountCheck ApplyDiscountLimit(double typedPercent, double limit);
inline constexpr double kLargestDiscount = 100;
inline const QString kDiscountLimitMessage = QStringLiteral("Discount % may not exceed 100");

// True while a payment already made (or typed), a new payment and their sum
// stay within the largest figure (999,999,999.99 either way).
bool PaymentsWithinLargest(double paid, double newPayment);
inline const QString kPaymentLimitMessage =
    QStringLiteral("Paid and the sum of the payments may not exceed 999,999,999.99");

// Stored figures shown in full and read back unchanged; payments typed to the cent.
using core::ExactNumber;
using core::StoredAmountText;
using core::WholeCents;

// The net's whole part in English words; empty below 1.
QString AmountInWords(double net);

// Type switch rules for the opened document's type (0 for a new one) and
// the combo's choice (1 to 4).
bool ConversionRefused(int openedType, int choice);
core::EntryMode EntryModeFor(int openedType, int choice);
QString PrintCaption(int choice); // empty for Payment Balance: the caption stays

// The entry's fields as Save and Edit read them (numbers already read with
// core::AmountValue; ids are the combo item codes).
struct DocumentEntry {
    QString number; // txt_InvNo as typed or previewed
    int customerId = 0;
    int employeeId = 0;
    QDate date;
    double discount = 0;
    QString notes;
    int status = NoStatus; // the status box's id
    int modeId = 0;
    int madeById = 0;
    int choice = Quotation; // cmb_Scr_Type index + 1 (4 = Payment Balance)
    double paid = 0;        // txt_Paid
    double fees = 0;        // txt_Fees, the gross total
    std::vector<DocumentLine> lines;
    // the payment panel
    double panelInvoiceBalance = 0;
    double panelPaid = 0;
    QDate panelDate;
    int panelStatus = NoStatus; // shown by the panel; never stored (see EditDocument)
    // The payments the screen loaded with the opened document; -1 when not known.
    int loadedPayments = -1;
};

// The document opened from the list; id 0 and type 0 for a new one.
struct OpenedDocument {
    int id = 0;
    int type = NoDocument;
};

enum class SaveResult { Stored, Edited, NumberMissing, NumberExists, PaymentTakenMeanwhile };

struct SaveOutcome {
    SaveResult result = SaveResult::Stored;
    int documentId = 0; // the row inserted by Save, or the edited one
    QString number;     // the number stored
};

// The message box text of an outcome.
QString Message(SaveResult result);

// Save (cmd_Save): inserts the document of the chosen type with its first
// payment (not for a quotation), ticked lines and gross total. A new document
// with numbering 0 or above draws its number inside the transaction; an
// opened invoice chosen as Receipt runs EditDocument instead. A customer,
// employee or line service another user deleted meanwhile raises
// platform::db::NamedRecordGone. Throws platform::db::DbError, nothing stored.
SaveOutcome SaveDocument(const DocumentEntry& entry, const OpenedDocument& opened, double numberingId);

// Edit (cmd_Modify): a payment entry (choice Payment Balance, or an opened
// invoice chosen as Receipt) adds the panel's payment and writes the status
// the stored figures then give (StatusOfBalance of the stored balance against
// the stored net, inside the transaction: a payment another user took after
// the screen loaded the document counts); any other
// edit rewrites the header, lines and the single payment (refused like Save
// when the number is blank, or carried by another deal's document or another
// document of the same type, or naming a record that is gone, as Save;
// numbers are stored trimmed). An ordinary edit replaces the payments the
// screen loaded, so it is refused (PaymentTakenMeanwhile) when the document
// now holds two or more payments, or more than entry.loadedPayments. Then the gross
// total, and the twin copy where the rules ask for it. One transaction;
// throws platform::db::DbError, nothing changed; platform::db::RecordGone
// first when the document itself is gone.
SaveOutcome EditDocument(const DocumentEntry& entry, const OpenedDocument& opened);

// A deal: the documents of one customer that carry one number (compared
// trimmed and without regard to case).
struct Deal {
    QString number;
    int customerId = 0;
};

// Creates or refreshes the twin of type twinType as a copy of the source
// document (header from the entry, its discount, lines and payments from the
// source's rows). The twin is the deal's document of that type (the deal as the
// source was stored before the edit), and takes the entry's number. Used by
// EditDocument inside its transaction; throws DbError.
void SyncTwinDocument(int sourceId, const DocumentEntry& entry, int twinType, const Deal& deal);

// The columns of the payment-history list; 0 is the running number.
enum PaymentHistoryColumn {
    HistoryNo = 0,
    HistoryModeId,
    HistoryMadeById,
    HistoryDate,
    HistoryPaid,
    HistoryMode,
    HistoryMadeBy,
    PaymentHistoryColumnCount
};
inline const QString kPaymentHistoryHeader = QStringLiteral("No|ModeId|MadeById|Date|Paid|Mode|Made By");
// A date such as "Dec 28, 2026" needs 1350 twips and an amount of tens of thousands 1000.
inline const QString kPaymentHistoryWidths = QStringLiteral("500|0|0|1350|1000|1200|1500");

// One payment of a document, as the history shows it. A payment whose mode or
// employee is gone still shows (mode and name empty) and counts.
struct PaymentHistoryRow {
    int modeId = 0;   // 0 when the payment has none
    int madeById = 0; // 0 when the payment has none
    QString date;     // "Mar 01, 2026"
    double paid = 0;
    QString mode;
    QString madeBy;
};

struct PaymentHistory {
    std::vector<PaymentHistoryRow> rows;
    bool editable = true; // the entry stays editable: at most one payment
};

// The document's payments in the order they were made (documentId 0: none).
// Throws platform::db::DbError.
PaymentHistory ReadPaymentHistory(int documentId);

// Payments of a document that the history lists.
int PaymentCount(int documentId);

} // namespace sales
