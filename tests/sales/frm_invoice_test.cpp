// The sales-documents window driven as a user drives it: a quotation written,
// turned into an invoice, paid in two parts with its receipt, found, locked
// and opened again; the search panel; the discount limit and the cell editor.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Report.h"
#include "platform/db/Formats.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ListView.h"
#include "sales/frm_invoice.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "support/CutText.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using platform::ui::ComboBox;
using platform::ui::ListView;
using sales::frm_invoice;
using testsupport::Choose;
using testsupport::ClickGridCell;

namespace {

QList<int> ListedIds(const frm_invoice& window)
{
    QList<int> ids;
    for (const sales::InvoiceListRow& row : window.listedDocuments())
        ids << row.id;
    return ids;
}

class InvoiceWindow : public testsupport::ScreenFixture<frm_invoice> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::App().FinanceStartMonth = 1;
        core::App().Login.CurrentDiscountLimit = 50;
        exec("insert into employees (emp_id, emp_firstname, emp_lastname) values (2, 'Bea', 'Lind')");
        exec("insert into customers (customer_id, customer_name, customer_phone, customer_file) values "
             "(5, 'Acme Tools', '555-0101', 'F-100'), (6, 'Birch Ltd', '777-0202', 'F-200')");
        exec("insert into service_category (srv_cat_id, srv_cat_name, srv_cat_parentid, srv_cat_status) values "
             "(1, 'Repair', 0, 1)");
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(7, 'Hinge', 100, 1), (8, 'Lock', 50, 1)");
    }

    void pickCustomer(const QString& typed)
    {
        QTest::keyClicks(window->txt_CustomerName, typed);
        ASSERT_TRUE(window->grd_Customers->isVisible());
        ClickGridCell(window->grd_Customers, 1, 2);
        EXPECT_FALSE(window->grd_Customers->isVisible());
    }

    // Ticks a service as a click on its box does.
    void tick(const QString& key, bool on = true)
    {
        QTreeWidgetItem* item = window->lsv_Services->item(key);
        ASSERT_TRUE(item);
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }

    // Clicks a ticked line's Qty (1) or Amount (2) cell, which opens the cell editor.
    void clickCell(const QString& key, int column)
    {
        QTreeWidgetItem* item = window->lsv_Services->item(key);
        ASSERT_TRUE(item);
        window->lsv_Services->setCurrentItem(item);
        QTest::mouseClick(window->lsv_Services->viewport(), Qt::LeftButton, {},
                          window->lsv_Services->subItemRect(item, column).center() -
                              window->lsv_Services->viewport()->pos());
    }

    void typeInCell(const QString& text)
    {
        ASSERT_TRUE(window->txt_Navigate->isVisible());
        window->txt_Navigate->selectAll();
        QTest::keyClicks(window->txt_Navigate, text);
        QTest::keyClick(window->txt_Navigate, Qt::Key_Return);
    }

    // A quotation of ten hinges at 100 for Acme Tools, 12.5 % off.
    void composeQuotation()
    {
        pickCustomer("acm");
        Choose(window->cmb_Employees, "Bea Lind");
        Choose(window->cmb_PaymentModes, "Cash");
        Choose(window->cmb_MadeBy, "Bea Lind");
        tick("S7");
        clickCell("S7", 1);
        typeInCell("10");
        typeInCell("100");
        QTest::keyClicks(window->txt_Discount, "12.5");
        window->dtp_Date->setValue(QDate(2026, 3, 2));
    }

    void openRow(int row)
    {
        ClickGridCell(window->grd_Invoice, row, 7);
        ASSERT_EQ(window->entryMode(), "Edit");
    }

    // Invoice 1 of 100.00 with one payment of 40.00, alone in the list and opened.
    void openInvoiceWithOnePayment()
    {
        testsupport::ClearSalesDocuments();
        exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
             "inv_notes, inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
             "(1, '000001', 5, 2, '2026-03-01', 0, 'Thank You!', 2, 1, 2, 2)");
        exec("insert into inv_services values (1, 1, 7, 1, 100)");
        exec("insert into inv_payments values (1, 1, '2026-03-01', 40, 1, 2, null, null)");
        window->cmd_Search->click();
        openRow(1);
    }

    QString payments(int id)
    {
        return scalar("select group_concat(inv_pay_amount, '+') from (select inv_pay_amount from inv_payments where "
                      "inv_id=:id order by inv_pay_id)",
                      {{":id", id}})
            .toString();
    }
};

TEST_F(InvoiceWindow, QuotationBecomesAnInvoicePaidInTwoPartsWithItsReceipt)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Invoices");
    EXPECT_EQ(window->txt_InvNo->text(), "000001");
    EXPECT_FALSE(window->txt_InvNo->isEnabled());
    EXPECT_EQ(window->cmb_Scr_Type->currentText(), "Quotation");
    EXPECT_FALSE(window->cmd_Save->isEnabled());

    composeQuotation();
    EXPECT_EQ(window->pickedCustomerId(), 5);
    const QTreeWidgetItem* hinge = window->lsv_Services->item("S7");
    EXPECT_EQ(ListView::subItem(hinge, 1), "10");
    EXPECT_EQ(ListView::subItem(hinge, 2), "100.00");
    EXPECT_EQ(window->txt_Fees->text(), "1,000.00");
    EXPECT_EQ(window->txt_NetFee->text(), "875.00");
    EXPECT_EQ(window->txt_NetFeeWords->toPlainText(), core::NumberToWords(875));
    EXPECT_TRUE(window->cmd_Save->isEnabled()); // a quotation needs no payment
    EXPECT_FALSE(window->cmd_Modify->isEnabled());

    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.texts(), QStringList{"Stored Successfully"});
    EXPECT_EQ(scalar("select inv_number||'/'||inv_type||'/'||inv_customer_id||'/'||inv_discount||'/'||inv_date "
                     "from invoices where inv_id=1")
                  .toString(),
              "000001/1/5/12.5/2026-03-02");
    EXPECT_EQ(count("inv_payments"), 0);
    // Back to a new document, the quotation listed.
    EXPECT_EQ(window->entryMode(), "Add");
    EXPECT_EQ(window->txt_CustomerName->text(), "");
    EXPECT_EQ(window->txt_InvNo->text(), "000002");
    EXPECT_EQ(ListedIds(*window), QList<int>{1});

    // Turn the quotation into an invoice with 500 paid.
    openRow(1);
    EXPECT_EQ(window->openedDocumentType(), 1);
    EXPECT_EQ(window->txt_Fees->text(), "1,000.00");
    EXPECT_EQ(window->cmb_Scr_Type->count(), 3); // no "Payment Balance" for a quotation
    Choose(window->cmb_Scr_Type, "Invoice");
    EXPECT_EQ(window->entryMode(), "Add");
    EXPECT_FALSE(window->cmd_Save->isEnabled()); // an invoice needs a payment
    window->txt_Paid->clear();
    QTest::keyClicks(window->txt_Paid, "500");
    EXPECT_EQ(window->txt_Balance->text(), "375.00");
    EXPECT_EQ(window->txt_PaymentStatus->text(), "Partially Paid");
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "Stored Successfully");
    EXPECT_EQ(scalar("select inv_number||'/'||inv_status from invoices where inv_id=2").toString(), "000001/2");
    EXPECT_EQ(payments(2), "500.0");
    EXPECT_EQ(ListedIds(*window), (QList<int>{2, 1}));

    // The rest paid as a receipt of the invoice.
    openRow(1);
    EXPECT_EQ(window->cmb_Scr_Type->count(), 4);
    EXPECT_EQ(window->cmb_Scr_Type->itemText(3), "Payment Balance");
    Choose(window->cmb_Scr_Type, "Receipt");
    EXPECT_TRUE(window->fra_Pay_Balance->isVisible());
    EXPECT_FALSE(window->fra_Invoice->isVisible());
    EXPECT_EQ(window->txt_Inv_Balance->text(), "375.00");
    QTest::keyClicks(window->txt_CustomerPaid, "375");
    EXPECT_EQ(window->txt_Paid_Balance->text(), "0.00");
    EXPECT_EQ(window->txt_Paid_Status->text(), "Paid");
    window->dtp_Paid->setValue(QDate(2026, 3, 9));
    ASSERT_TRUE(window->cmd_Save->isEnabled());
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "Stored Successfully");
    EXPECT_EQ(payments(2), "500.0+375.0");
    EXPECT_EQ(scalar("select inv_status from invoices where inv_id=2").toInt(), 1);
    EXPECT_EQ(scalar("select inv_type||'/'||inv_number||'/'||inv_status from invoices where inv_id=3").toString(),
              "3/000001/1");
    EXPECT_EQ(payments(3), "500.0+375.0");
    // The receipt heads the list in the darkest shade, the three rows of the deal under one number.
    EXPECT_EQ(ListedIds(*window), (QList<int>{3, 2, 1}));
    EXPECT_EQ(window->grd_Invoice->cellBackColor(1, 7), QColor(200, 200, 200));
    EXPECT_EQ(window->grd_Invoice->cellBackColor(2, 7), QColor(225, 225, 225));
    EXPECT_EQ(window->grd_Invoice->cellBackColor(3, 7), QColor(250, 250, 250));
    EXPECT_EQ(window->grd_Invoice->textMatrix(2, sales::ColPaid), "875.00");
    EXPECT_EQ(window->grd_Invoice->textMatrix(2, sales::ColBalance), "0.00");
    EXPECT_EQ(window->grd_Invoice->textMatrix(3, sales::ColPaid), "");

    // Two payments lock the invoice: its own type offers Print only.
    openRow(2);
    EXPECT_FALSE(window->entryEditable());
    EXPECT_FALSE(window->lsv_Services->isEnabled());
    EXPECT_FALSE(window->txt_CustomerName->isEnabled());
    EXPECT_TRUE(window->txt_Discount->isReadOnly());
    EXPECT_EQ(window->cmb_Scr_Type->currentText(), "Invoice");
    EXPECT_EQ(window->cmb_Scr_Type->count(), 3); // nothing left to pay
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_TRUE(window->cmd_View->isEnabled());
    EXPECT_EQ(window->cmd_View->text(), "Print Invoice");
    // Every figure as it was written.
    EXPECT_EQ(window->txt_CustomerName->text(), "Acme Tools");
    EXPECT_EQ(window->pickedCustomerId(), 5);
    EXPECT_EQ(window->cmb_Employees->currentText(), "Bea Lind");
    EXPECT_EQ(window->cmb_PaymentModes->currentText(), "Cash");
    EXPECT_EQ(window->dtp_Date->value(), QDate(2026, 3, 2));
    EXPECT_EQ(window->txt_InvNo->text(), "000001");
    EXPECT_EQ(window->txt_Discount->text(), "12.5");
    EXPECT_EQ(window->txt_Fees->text(), "1,000.00");
    EXPECT_EQ(window->txt_NetFee->text(), "875.00");
    EXPECT_EQ(window->txt_Paid->text(), "875.00");
    EXPECT_EQ(window->txt_Balance->text(), "0.00");
    EXPECT_EQ(window->txt_PaymentStatus->text(), "Paid");
    EXPECT_EQ(window->txt_Notes->toPlainText(), "Thank You!");
    EXPECT_EQ(ListView::subItem(window->lsv_Services->item("S7"), 1), "10");
    EXPECT_TRUE(ListView::isChecked(window->lsv_Services->item("S7")));
    EXPECT_FALSE(ListView::isChecked(window->lsv_Services->item("S8")));
    EXPECT_EQ(window->grd_PaymentHistory->rows(), 3);

    // A receipt cannot go back; Add brings a new quotation.
    openRow(1);
    messages.expectOk();
    Choose(window->cmb_Scr_Type, "Invoice");
    EXPECT_EQ(messages.last().text, "Invalid conversion");
    EXPECT_EQ(window->cmb_Scr_Type->currentText(), "Receipt");
    EXPECT_FALSE(window->eventsSuppressed());
    window->cmd_Add->click();
    EXPECT_EQ(window->entryMode(), "Add");
    EXPECT_EQ(window->cmb_Scr_Type->currentText(), "Receipt");
    EXPECT_TRUE(window->lsv_Services->isEnabled());
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(InvoiceWindow, AFailedSaveStoresNothingAndTheScreenGoesOn)
{
    open();
    composeQuotation();
    exec("create trigger no_totals before insert on inv_amounts begin select raise(abort, 'the disk is full'); end");
    messages.expectOk();
    window->cmd_Save->click();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("the disk is full"));
    EXPECT_EQ(count("invoices"), 0);
    EXPECT_EQ(count("inv_services"), 0);
    EXPECT_FALSE(window->eventsSuppressed());
    EXPECT_EQ(window->txt_Fees->text(), "1,000.00"); // the entry is still there

    // An error while a listed document is opened leaves the screen working.
    exec("drop trigger no_totals");
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type) values (9, 'Q-9', 5, 2, '2026-03-01', 0, 3, 1, 2, 1)");
    exec("insert into inv_services values (9, 9, 7, 1, 100)");
    window->cmd_Search->click();
    exec("alter table service_category rename to service_category_gone");
    messages.expectOk();
    ClickGridCell(window->grd_Invoice, 1, 7);
    EXPECT_EQ(messages.boxes().size(), 2u);
    EXPECT_FALSE(window->eventsSuppressed());
    exec("alter table service_category_gone rename to service_category");
    window->cmd_Add->click();
    composeQuotation();
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "Stored Successfully");
    EXPECT_EQ(count("invoices"), 2);
    EXPECT_EQ(count("inv_services"), 2);
}

TEST_F(InvoiceWindow, ASaveReadsOnlyItsDealIntoTheList)
{
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type) values (1, 'A-1', 6, 2, '2026-03-01', 0, 3, 1, 2, 2)");
    exec("insert into inv_services values (1, 1, 8, 2, 50)");
    open();
    ASSERT_EQ(ListedIds(*window), QList<int>{1});
    // Another user's document, stored after the list was read.
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type) values (2, 'B-2', 6, 2, '2026-03-02', 0, 3, 1, 2, 1)");
    exec("insert into inv_services values (2, 2, 8, 1, 50)");
    composeQuotation();
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(ListedIds(*window), (QList<int>{3, 1}));
    EXPECT_EQ(window->grd_Invoice->textMatrix(1, sales::ColNo), "1");
    EXPECT_EQ(window->grd_Invoice->textMatrix(2, sales::ColNo), "2");
    EXPECT_EQ(window->grd_Invoice->textMatrix(1, sales::ColNetAmount), "875.00");
    EXPECT_EQ(window->grd_Invoice->cellBackColor(1, 7), QColor(250, 250, 250));
    EXPECT_EQ(window->txt_Tot_Fee->text(), "1,100.00");
    // A search reads everything again.
    window->cmd_Search->click();
    EXPECT_EQ(ListedIds(*window), (QList<int>{3, 2, 1}));
    EXPECT_EQ(window->txt_Tot_Fee->text(), "1,150.00");
}

TEST_F(InvoiceWindow, ANumberingThatIsNoNumberStopsTheLoad)
{
    exec("update settings set setting_value='auto' where setting_id=12");
    messages.expectOk();
    open();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("setting 12"));
    EXPECT_EQ(window->cmb_Scr_Type->count(), 0); // the lists stay unfilled
}

TEST_F(InvoiceWindow, DiscountLimitPickAndCellEditor)
{
    core::App().Login.CurrentDiscountLimit = 10;
    open();
    messages.expectOk();
    QTest::keyClicks(window->txt_Discount, "15");
    EXPECT_EQ(messages.texts(), QStringList{"Your not authorised to give the Discount more than 10%"});
    EXPECT_EQ(window->txt_Discount->text(), "10");
    QTest::keyClicks(window->txt_Discount, "x"); // letters do not go in
    EXPECT_EQ(window->txt_Discount->text(), "10");

    // Typing another name after a pick clears the pick.
    pickCustomer("birch");
    EXPECT_EQ(window->pickedCustomerId(), 6);
    QTest::keyClicks(window->txt_CustomerName, "x");
    EXPECT_EQ(window->pickedCustomerId(), 0);
    QTest::keyClick(window->txt_CustomerName, Qt::Key_Escape);
    EXPECT_FALSE(window->grd_Customers->isVisible());

    // Ticking gives a quantity of 1; the editor opens only on a ticked line's Qty or Amount.
    clickCell("S8", 1);
    EXPECT_FALSE(window->txt_Navigate->isVisible());
    tick("S8");
    EXPECT_EQ(ListView::subItem(window->lsv_Services->item("S8"), 1), "1");
    EXPECT_EQ(window->txt_Fees->text(), "50.00");
    clickCell("S8", 0);
    EXPECT_FALSE(window->txt_Navigate->isVisible());
    clickCell("S8", 2);
    ASSERT_TRUE(window->txt_Navigate->isVisible());
    window->txt_Navigate->selectAll();
    QTest::keyClicks(window->txt_Navigate, "1,500.00");
    // Leaving the editor by a click elsewhere keeps a plain number and counts it at once.
    window->txt_Notes->setFocus();
    EXPECT_FALSE(window->txt_Navigate->isVisible());
    EXPECT_EQ(ListView::subItem(window->lsv_Services->item("S8"), 2), "1500");
    EXPECT_EQ(window->txt_Fees->text(), "1,500.00");
    EXPECT_EQ(window->txt_NetFee->text(), "1,350.00");
    tick("S8", false);
    EXPECT_EQ(ListView::subItem(window->lsv_Services->item("S8"), 1), "1");
    EXPECT_EQ(window->txt_Fees->text(), "0.00");

    // A stored document above today's limit opens with its own discount.
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type) values (1, 'Q-7', 5, 2, '2026-03-01', 20, 3, 1, 2, 1)");
    exec("insert into inv_services values (1, 1, 7, 2, 100)");
    window->cmd_Search->click();
    openRow(1);
    EXPECT_EQ(window->txt_Discount->text(), "20");
    EXPECT_EQ(window->txt_NetFee->text(), "160.00");
    EXPECT_EQ(messages.boxes().size(), 1u);
}

// A line's amount (quantity × price) and the document's fees stay within the
// largest figure: a typed, pasted or ticked figure that would pass it is taken
// back in words naming the limit, and the fees stay as they were; a figure
// that brings the fees just to the limit is taken.
TEST_F(InvoiceWindow, AFigureTakingALineOrTheFeesBeyondTheLargestIsRefused)
{
    const QStringList refused{"Quantity, Price and Fees may not exceed 999,999,999.99"};
    open();
    QLineEdit* editor = window->txt_Navigate;
    tick("S7"); // one hinge at 100

    // Ten million hinges at 100 pass the limit, pasted or typed; the key that passes it goes again.
    clickCell("S7", 1);
    messages.expectOk();
    editor->selectAll();
    editor->insert("10000000");
    EXPECT_EQ(messages.texts(), refused);
    EXPECT_EQ(editor->text(), "1");
    messages.clear();
    messages.expectOk();
    editor->selectAll();
    QTest::keyClicks(editor, "50000000");
    EXPECT_EQ(messages.texts(), refused);
    EXPECT_EQ(editor->text(), "5000000");
    EXPECT_EQ(window->txt_Fees->text(), "100.00");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(ListView::subItem(window->lsv_Services->item("S7"), 1), "5000000");
    EXPECT_EQ(window->txt_Fees->text(), "500,000,000.00");

    // Ten million locks at 50 stay under the limit alone, but not with the hinges.
    tick("S8");
    clickCell("S8", 1);
    messages.clear();
    messages.expectOk();
    editor->selectAll();
    editor->insert("10000000");
    EXPECT_EQ(messages.texts(), refused);
    EXPECT_EQ(editor->text(), "1");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(window->txt_Fees->text(), "500,000,050.00");

    // A price that brings the fees just to the limit is taken.
    messages.clear();
    editor->selectAll();
    QTest::keyClicks(editor, "499999999.99");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(window->txt_Fees->text(), "999,999,999.99");

    // A line ticked again with its figures may not pass it either.
    tick("S7", false);
    clickCell("S8", 2);
    typeInCell("500000000");
    EXPECT_EQ(window->txt_Fees->text(), "500,000,000.00");
    messages.expectOk();
    tick("S7");
    EXPECT_EQ(messages.texts(), refused);
    EXPECT_FALSE(ListView::isChecked(window->lsv_Services->item("S7")));
    EXPECT_EQ(window->txt_Fees->text(), "500,000,000.00");
}

// A payment, the sum of the payments and the discount stay within their
// limits however they are entered: a key or a paste beyond is taken back (a
// discount goes back to 100) in words naming the limit, the totals follow what
// the box kept, and Edit stores nothing beyond.
TEST_F(InvoiceWindow, APaymentTheSumOfThePaymentsOrADiscountBeyondItsLimitIsRefused)
{
    core::App().Login.CurrentDiscountLimit = 2000; // a login's limit may be any number
    open();
    openInvoiceWithOnePayment(); // fees 100.00, one payment of 40.00
    const QString payment = "Paid and the sum of the payments may not exceed 999,999,999.99";
    const QString discount = "Discount % may not exceed 100";
    const struct {
        const char* name;
        QLineEdit* frm_invoice::*box;
        const char* text;
        bool pasted;
        const char* kept;                 // the box's text afterwards
        QString message;                  // empty: taken
        QLineEdit* frm_invoice::*follows; // a figure worked from the box
        const char* shown;
    } cases[] = {
        {"paid typed", &frm_invoice::txt_Paid, "5000000000", false, "500000000", payment, &frm_invoice::txt_Balance,
         "-499,999,900.00"},
        {"paid pasted", &frm_invoice::txt_Paid, "5000000000", true, "40.00", payment, &frm_invoice::txt_Balance,
         "60.00"},
        {"paid at the limit", &frm_invoice::txt_Paid, "999999999.99", false, "999999999.99", QString(),
         &frm_invoice::txt_Balance, "-999,999,899.99"},
        {"discount typed", &frm_invoice::txt_Discount, "1000", false, "100", discount, &frm_invoice::txt_NetFee,
         "0.00"},
        {"discount pasted", &frm_invoice::txt_Discount, "1000", true, "100", discount, &frm_invoice::txt_NetFee,
         "0.00"},
        {"discount at the limit", &frm_invoice::txt_Discount, "100", false, "100", QString(), &frm_invoice::txt_NetFee,
         "0.00"},
        // A second payment of the payment panel beside the 40.00 paid.
        {"sum typed", &frm_invoice::txt_CustomerPaid, "999999999.99", false, "99999999.99", payment,
         &frm_invoice::txt_Paid_Balance, "-99,999,939.99"},
        {"sum pasted", &frm_invoice::txt_CustomerPaid, "999999960", true, "", payment, &frm_invoice::txt_Paid_Balance,
         "60.00"},
        {"sum at the limit", &frm_invoice::txt_CustomerPaid, "999999959.99", true, "999999959.99", QString(),
         &frm_invoice::txt_Paid_Balance, "-999,999,899.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.box == &frm_invoice::txt_CustomerPaid && window->cmb_Scr_Type->currentText() != "Payment Balance")
            Choose(window->cmb_Scr_Type, "Payment Balance");
        window->txt_Paid->setText("40.00");
        window->txt_Discount->clear();
        window->txt_CustomerPaid->clear();
        QLineEdit* box = window.get()->*c.box;
        messages.clear();
        if (!c.message.isEmpty())
            messages.expectOk();
        box->selectAll();
        if (c.pasted)
            box->insert(c.text);
        else
            QTest::keyClicks(box, c.text);
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(box->text(), c.kept);
        EXPECT_EQ((window.get()->*c.follows)->text(), c.shown);
    }

    // The invoice's payment as the box kept it after a refused key.
    window->cmd_Add->click();
    openRow(1);
    window->txt_Paid->selectAll();
    messages.clear();
    messages.expectOk();
    QTest::keyClicks(window->txt_Paid, "5000000000");
    messages.expectOk();
    window->cmd_Modify->click();
    EXPECT_EQ(messages.texts(), (QStringList{payment, "Edited Successfully"}));
    EXPECT_EQ(payments(1), "500000000.0");
}

// The customer pick list shows a File # made with a prefix and a suffix and
// a long phone whole (only the name may be cut with "…"); it goes as soon as
// the focus moves on from its customer box (Tab, a click on another box),
// so it never covers the boxes under it, and Esc hides it from the list
// itself as from the box.
TEST_F(InvoiceWindow, ThePickListShowsWholeFileNumbersAndGoesWhenTheFocusMovesOn)
{
    exec("insert into customers (customer_id, customer_name, customer_phone, customer_file) values "
         "(9, 'Hooft Trading', '+44 20 7946 0958 extension 12', 'CF-00001/26')");
    open();
    QApplication::setActiveWindow(window.get());
    platform::ui::FlexGrid* picks = window->grd_Customers;
    window->txt_CustomerName->setFocus();
    QTest::keyClicks(window->txt_CustomerName, "hooft");
    ASSERT_TRUE(picks->isVisible());
    EXPECT_EQ(picks->shownText(1, sales::PickFile), "CF-00001/26");
    EXPECT_EQ(picks->shownText(1, sales::PickPhone), "+44 20 7946 0958 extension 12");
    const QString name = picks->shownText(1, sales::PickName);
    EXPECT_TRUE(name == "Hooft Trading" || testsupport::IsCutInTheMiddle(name, "Hooft Trading", 0))
        << name.toStdString();

    struct Case {
        const char* name;
        QLineEdit* box;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"Tab from a name that matches nothing", window->txt_CustomerName,
         [&] { QTest::keyClick(window->txt_CustomerName, Qt::Key_Tab); }},
        {"another box takes the focus", window->txt_CustomerName, [&] { window->cmb_Employees->setFocus(); }},
        {"the lines take the focus", window->txt_CustomerName, [&] { window->lsv_Services->setFocus(); }},
        {"the search box's list, the entry's box takes the focus", window->txt_s_CustomerName,
         [&] { window->txt_CustomerName->setFocus(); }},
        {"Esc in the list", window->txt_CustomerName,
         [&] {
             picks->setFocus();
             EXPECT_TRUE(picks->isVisible()); // the list itself keeps it shown
             QTest::keyClick(picks, Qt::Key_Escape);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.box->setFocus();
        c.box->clear();
        QTest::keyClicks(c.box, "zzz");
        ASSERT_TRUE(picks->isVisible());
        c.leave();
        EXPECT_FALSE(picks->isVisible());
        EXPECT_TRUE(window->isVisible()); // Esc closed only the list
    }
    // Going back to the box and typing brings it up again, and a pick still works.
    window->txt_CustomerName->setFocus();
    window->txt_CustomerName->clear();
    pickCustomer("birch");
    EXPECT_EQ(window->pickedCustomerId(), 6);
}

TEST_F(InvoiceWindow, SearchPanel)
{
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
         "(1, '000001', 5, 2, '2026-03-01', 0, 3, 1, 2, 1), (2, '000001', 5, 2, '2026-03-02', 0, 2, 1, 2, 2), "
         "(3, '000002', 6, 2, '2025-12-31', 0, 1, 1, 2, 2)");
    exec("insert into inv_services values (1, 1, 7, 2, 100), (2, 2, 7, 2, 100), (3, 3, 8, 1, 50)");
    exec("insert into inv_payments values (1, 2, '2026-03-02', 150, 1, 2, '2026-03-02', '2026-03-02')");
    open();
    // This financial year, every type, no totals and no prints until a type is chosen.
    EXPECT_EQ(window->searchFields().from, QDate(2026, 1, 1));
    EXPECT_EQ(window->searchFields().to, QDate(2026, 3, 10));
    EXPECT_EQ(ListedIds(*window), (QList<int>{2, 1}));
    EXPECT_FALSE(window->cmd_Print->isEnabled());
    EXPECT_FALSE(window->cmd_Balance->isEnabled());
    EXPECT_FALSE(window->txt_Tot_Fee->isVisible());
    EXPECT_EQ(window->grd_Invoice->textMatrix(0, sales::ColNumber), "Ref #");

    Choose(window->cmb_s_Scr_Type, "Invoice");
    EXPECT_TRUE(window->cmd_Print->isEnabled());
    EXPECT_TRUE(window->cmd_Balance->isEnabled());
    window->cmd_Search->click();
    EXPECT_EQ(ListedIds(*window), QList<int>{2});
    EXPECT_TRUE(window->txt_Tot_Fee->isVisible());
    EXPECT_EQ(window->txt_Tot_Fee->text(), "200.00");
    EXPECT_EQ(window->txt_Tot_Paid->text(), "150.00");
    EXPECT_EQ(window->txt_Tot_Balance->text(), "50.00");
    // The totals stand under their columns, also when the list is scrolled sideways.
    const auto underColumn = [&](QLineEdit* total, int col) {
        const QPoint totalLeft = total->mapTo(window.get(), QPoint(0, 0));
        const QRect cell = window->grd_Invoice->cellRect(1, col);
        if (cell.isEmpty())
            return !total->isVisible();
        const QPoint cellLeft = window->grd_Invoice->viewport()->mapTo(window.get(), cell.topLeft());
        return std::abs(totalLeft.x() - cellLeft.x()) <= 2;
    };
    EXPECT_TRUE(underColumn(window->txt_Tot_Fee, sales::ColAmount));
    EXPECT_TRUE(underColumn(window->txt_Tot_Balance, sales::ColBalance));
    window->grd_Invoice->setLeftCol(sales::ColCustomer);
    EXPECT_TRUE(underColumn(window->txt_Tot_Fee, sales::ColAmount));
    EXPECT_TRUE(underColumn(window->txt_Tot_Balance, sales::ColBalance));

    Choose(window->cmb_s_GroupBy, "Services");
    EXPECT_FALSE(window->cmd_Balance->isEnabled());
    Choose(window->cmb_s_GroupBy, "Employees");
    EXPECT_TRUE(window->cmd_Balance->isEnabled());

    // The customer text finds inside the phone; the pick list puts a name in the box.
    QTest::keyClicks(window->txt_s_CustomerName, "0202");
    ASSERT_TRUE(window->grd_Customers->isVisible());
    ClickGridCell(window->grd_Customers, 1, 2);
    EXPECT_EQ(window->txt_s_CustomerName->text(), "Birch Ltd");
    messages.expectOk();
    window->cmd_Search->click();
    EXPECT_EQ(messages.texts(), QStringList{"No search data found"});
    EXPECT_TRUE(ListedIds(*window).isEmpty());
    EXPECT_EQ(window->grd_Invoice->rows(), 2);
    EXPECT_EQ(window->grd_Invoice->textMatrix(0, 17), "Inv Status");
    EXPECT_EQ(window->txt_Tot_Fee->text(), "0.00");
    // A click on the empty row resets the entry.
    ClickGridCell(window->grd_Invoice, 1, 7);
    EXPECT_EQ(window->entryMode(), "Add");

    // The year before holds the other invoice; the bounds are inclusive.
    Choose(window->cmb_s_YearFrom, "2025");
    Choose(window->cmb_s_MonthFrom, QLocale().monthName(12));
    Choose(window->cmb_s_DayFrom, "31");
    Choose(window->cmb_s_YearTo, "2025");
    Choose(window->cmb_s_MonthTo, QLocale().monthName(12));
    Choose(window->cmb_s_DayTo, "31");
    window->cmd_Search->click();
    EXPECT_EQ(ListedIds(*window), QList<int>{3});

    // From after To: the message, the list kept, no report.
    Choose(window->cmb_s_DayTo, "30");
    messages.expectOk(2);
    window->cmd_Search->click();
    window->cmd_Print->click();
    EXPECT_EQ(messages.texts().mid(1), (QStringList{"From date should be earlier than the To date",
                                                    "From date should be earlier than the To date"}));
    EXPECT_EQ(ListedIds(*window), QList<int>{3});
    EXPECT_EQ(core::frm_Report::Instance(), nullptr);
}

TEST_F(InvoiceWindow, ARefusedConversionLeavesTheOpenedDocumentInItsOwnState)
{
    // Two invoices of 100.00: one locked by two payments, one with a single payment; both owe something.
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
         "(1, 'L-1', 5, 2, '2026-03-01', 0, 2, 1, 2, 2), (2, 'O-2', 6, 2, '2026-03-02', 0, 2, 1, 2, 2)");
    exec("insert into inv_services values (1, 1, 7, 1, 100), (2, 2, 7, 1, 100)");
    exec("insert into inv_payments values (1, 1, '2026-03-01', 30, 1, 2, '2026-03-01', '2026-03-01'), "
         "(2, 1, '2026-03-05', 20, 1, 2, '2026-03-05', '2026-03-05'), "
         "(3, 2, '2026-03-02', 40, 1, 2, '2026-03-02', '2026-03-02')");
    open();
    struct Case {
        const char* name;
        int row;
        const char* before; // the choice made before the refused one
        bool editable, editEnabled;
    };
    const Case cases[] = {
        {"locked invoice, Payment Balance first", 2, "Payment Balance", false, false},
        {"invoice with one payment, Receipt first", 1, "Receipt", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openRow(c.row);
        Choose(window->cmb_Scr_Type, c.before);
        messages.expectOk();
        Choose(window->cmb_Scr_Type, "Quotation");
        EXPECT_EQ(messages.last().text, "Invalid conversion");
        // As if the invoice had just been opened: its mode, lock and buttons.
        EXPECT_EQ(window->cmb_Scr_Type->currentText(), "Invoice");
        EXPECT_EQ(window->entryMode(), "Edit");
        EXPECT_EQ(window->lsv_Services->isEnabled(), c.editable);
        EXPECT_EQ(window->txt_Paid->isReadOnly(), !c.editable);
        EXPECT_EQ(window->cmd_Modify->isEnabled(), c.editEnabled);
        EXPECT_FALSE(window->cmd_Save->isEnabled());
        EXPECT_TRUE(window->cmd_View->isEnabled());
        EXPECT_TRUE(window->fra_Invoice->isVisible());
        // Neither button stores anything it should not.
        window->cmd_Save->click();
        if (!c.editEnabled)
            window->cmd_Modify->click();
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_EQ(count("invoices"), 2);
        EXPECT_EQ(payments(1), "30.0+20.0");
        EXPECT_EQ(payments(2), "40.0");
        window->cmd_Add->click();
    }
}

// Payments are typed to the cent: a third decimal is refused as it is typed,
// so the box holds what Save stores and the balance is the net less it.
TEST_F(InvoiceWindow, ThePaymentsListClosesWithEscItsCloseAClickElsewhereAndAChangeOfType)
{
    open();
    openInvoiceWithOnePayment();
    QWidget* list = window->grd_PaymentHistory;
    auto* close = list->findChild<QAbstractButton*>("grd_PaymentHistory_Close");
    ASSERT_TRUE(close);
    const std::function<void()> closes[] = {
        [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
        [&] { close->click(); },
        [&] { window->cmd_ViewPayment->click(); },
        [&] { window->txt_Notes->setFocus(); },
        // "Payment Balance" hides the button that opened the list.
        [&] { Choose(window->cmb_Scr_Type, "Payment Balance"); },
    };
    int way = 0;
    for (const auto& closeIt : closes) {
        SCOPED_TRACE(way++);
        Choose(window->cmb_Scr_Type, "Invoice");
        ASSERT_TRUE(window->cmd_ViewPayment->isVisible());
        window->cmd_ViewPayment->click();
        ASSERT_TRUE(list->isVisible());
        EXPECT_TRUE(close->isVisible());
        EXPECT_TRUE(list->isAncestorOf(QApplication::focusWidget()) || list == QApplication::focusWidget());
        closeIt();
        EXPECT_FALSE(list->isVisible());
    }
    EXPECT_FALSE(window->cmd_ViewPayment->isVisible());
}

TEST_F(InvoiceWindow, TheListShowsEveryPaymentModeWhole)
{
    open();
    testsupport::ClearSalesDocuments();
    for (int mode = 1; mode <= 4; ++mode)
        exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
             "inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
             "(:id, :number, 5, 2, '2026-03-01', 0, 3, :mode, 2, 2)",
             {{":id", mode}, {":number", QStringLiteral("00000%1").arg(mode)}, {":mode", mode}});
    exec("insert into inv_services select inv_id, inv_id, 7, 1, 100 from invoices");
    window->cmd_Search->click();
    QStringList shown;
    for (int row = 1; row < window->grd_Invoice->rows(); ++row)
        shown << window->grd_Invoice->shownText(row, sales::ColMode);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Bank Transfer", "Cash", "Cheque", "Credit Card"}));
}

TEST_F(InvoiceWindow, ServiceNamesThatShareALongBeginningCanBeToldApart)
{
    const QString common = QStringLiteral("Air Conditioner Audit Commercial Premises Annual Maintenance Plan ");
    exec("update services set service_name=:common||case service_id when 7 then 'North' else 'South' end",
         {{":common", common}});
    open();
    ListView* list = window->lsv_Services;
    const QRect north = list->visualRect(list->indexFromItem(list->item("S7")));
    const QRect south = list->visualRect(list->indexFromItem(list->item("S8")));
    ASSERT_GT(list->fontMetrics().horizontalAdvance(common), north.width()) << "the names must be cut";
    // The two cells as drawn: the same beginning, different ends.
    const QImage northShown = list->viewport()->grab(north).toImage();
    const QImage southShown = list->viewport()->grab(south).toImage();
    EXPECT_NE(northShown, southShown);

    // The whole name in the tool tip of a cut one.
    QHelpEvent help(QEvent::ToolTip, north.center(), list->viewport()->mapToGlobal(north.center()));
    QApplication::sendEvent(list->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "Repair " + common + "North");
    QToolTip::hideText();
}

TEST_F(InvoiceWindow, PaymentsAreTypedToTheCent)
{
    open();
    pickCustomer("acm");
    Choose(window->cmb_Employees, "Bea Lind");
    Choose(window->cmb_PaymentModes, "Cash");
    Choose(window->cmb_MadeBy, "Bea Lind");
    tick("S7"); // one hinge at 100.00
    Choose(window->cmb_Scr_Type, "Invoice");
    ASSERT_EQ(window->txt_NetFee->text(), "100.00");
    struct Case {
        const char* typed;
        const char* paid;
        const char* balance;
        const char* status;
    };
    const Case cases[] = {
        {"50.005", "50.00", "50.00", "Partially Paid"},
        {"0.005", "0.00", "100.00", "Unpaid"},
        {"99.996", "99.99", "0.01", "Partially Paid"},
        {"60.125", "60.12", "39.88", "Partially Paid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        window->txt_Paid->clear();
        QTest::keyClicks(window->txt_Paid, c.typed);
        EXPECT_EQ(window->txt_Paid->text(), c.paid);
        EXPECT_EQ(window->txt_Balance->text(), c.balance);
        EXPECT_EQ(window->txt_PaymentStatus->text(), c.status);
    }
    // Save stores the amount and the status the screen shows.
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "Stored Successfully");
    EXPECT_EQ(payments(1), "60.12");
    EXPECT_EQ(scalar("select inv_status from invoices").toInt(), sales::PartiallyPaid);

    // The payment panel takes its amount to the cent as well.
    openRow(1);
    Choose(window->cmb_Scr_Type, "Payment Balance");
    QTest::keyClicks(window->txt_CustomerPaid, "10.009");
    EXPECT_EQ(window->txt_CustomerPaid->text(), "10.00");
    EXPECT_EQ(window->txt_Paid_Balance->text(), "29.88");
}

TEST_F(InvoiceWindow, NumbersStoredWithATrailingBlankBelongToTheirOwnDealOnly)
{
    exec("update settings set setting_value='-1' where setting_id=12"); // numbers typed by hand
    // Acme's receipt "R1 ", stored before numbers were trimmed; Birch's quotation Q-2;
    // Acme's receipt "R2" whose invoice was stored as "R2 ".
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
         "(1, 'R1 ', 5, 2, '2026-03-01', 0, 2, 1, 2, 3), (2, 'Q-2', 6, 2, '2026-03-02', 0, 3, 1, 2, 1), "
         "(3, 'R2', 5, 2, '2026-03-03', 0, 2, 1, 2, 3), (4, 'R2 ', 5, 2, '2026-03-03', 0, 2, 1, 2, 2)");
    exec("insert into inv_services values (1, 1, 7, 1, 100), (2, 2, 8, 1, 50), (3, 3, 7, 1, 100), "
         "(4, 4, 7, 1, 100)");
    exec("insert into inv_payments values (1, 1, '2026-03-01', 40, 1, 2, '2026-03-01', '2026-03-01'), "
         "(2, 3, '2026-03-03', 40, 1, 2, '2026-03-03', '2026-03-03'), "
         "(3, 4, '2026-03-03', 40, 1, 2, '2026-03-03', '2026-03-03')");
    open();
    ASSERT_EQ(ListedIds(*window), (QList<int>{4, 3, 2, 1}));

    // A new invoice "R1" for Birch is another deal's number.
    pickCustomer("birch");
    Choose(window->cmb_Employees, "Bea Lind");
    Choose(window->cmb_PaymentModes, "Cash");
    Choose(window->cmb_MadeBy, "Bea Lind");
    tick("S8");
    Choose(window->cmb_Scr_Type, "Invoice");
    QTest::keyClicks(window->txt_Paid, "10");
    QTest::keyClicks(window->txt_InvNo, "R1");
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "The Invoice Number already exists");
    EXPECT_EQ(count("invoices"), 4);

    // So is Birch's quotation renumbered "R1".
    openRow(3);
    window->txt_InvNo->setText("R1");
    messages.expectOk();
    window->cmd_Modify->click();
    EXPECT_EQ(messages.last().text, "The Invoice Number already exists");
    EXPECT_EQ(scalar("select inv_number from invoices where inv_id=2").toString(), "Q-2");

    // A payment on receipt R2 refreshes its invoice "R2 " and makes no third document.
    window->cmd_Add->click();
    openRow(2);
    Choose(window->cmb_Scr_Type, "Payment Balance");
    QTest::keyClicks(window->txt_CustomerPaid, "60");
    messages.expectOk();
    window->cmd_Modify->click();
    EXPECT_EQ(messages.last().text, "Edited Successfully");
    EXPECT_EQ(count("invoices"), 4);
    EXPECT_EQ(payments(3), "40.0+60.0");
    EXPECT_EQ(payments(4), "40.0+60.0");
    EXPECT_EQ(scalar("select inv_status||'/'||inv_customer_id from invoices where inv_id=4").toString(), "1/5");
    EXPECT_EQ(scalar("select inv_customer_id||'/'||inv_type from invoices where inv_id=2").toString(), "6/1");
}

TEST_F(InvoiceWindow, EachOpenedDocumentShowsItsOwnLinesBesideTheCatalogue)
{
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
         "(1, 'Q-1', 5, 2, '2026-03-01', 0, 3, 1, 2, 1), (2, 'Q-2', 6, 2, '2026-03-02', 0, 3, 1, 2, 1)");
    exec("insert into inv_services values (1, 1, 7, 2, 90), (2, 2, 8, 3, 45)");
    open();
    const auto line = [&](const char* key) {
        const QTreeWidgetItem* item = window->lsv_Services->item(key);
        return item ? QStringList{ListView::subItem(item, 1), ListView::subItem(item, 2),
                                  ListView::isChecked(item) ? "ticked" : ""}
                    : QStringList{};
    };
    openRow(2); // Q-1
    EXPECT_EQ(line("S7"), (QStringList{"2", "90", "ticked"}));
    EXPECT_EQ(line("S8"), (QStringList{"0", "50", ""}));
    // A typed price is not carried to the next document.
    clickCell("S7", 2);
    typeInCell("95");
    openRow(1); // Q-2
    EXPECT_EQ(line("S7"), (QStringList{"0", "100", ""}));
    EXPECT_EQ(line("S8"), (QStringList{"3", "45", "ticked"}));
    EXPECT_EQ(window->txt_Fees->text(), "135.00");
    // A service another user added meanwhile is listed at the next click.
    exec("insert into services (service_id, service_name, service_price, service_parentid) values "
         "(9, 'Bolt', 2, 1)");
    openRow(2);
    EXPECT_EQ(window->lsv_Services->count(), 3);
    EXPECT_EQ(line("S9"), (QStringList{"0", "2", ""}));
    EXPECT_EQ(line("S7"), (QStringList{"2", "90", "ticked"}));
    // A line ticked and priced on the screen is shown as stored again when
    // the next document lists it as the last one did.
    openRow(1); // Q-2
    tick("S7");
    clickCell("S7", 2);
    typeInCell("95");
    EXPECT_EQ(line("S7"), (QStringList{"1", "95.00", "ticked"}));
    openRow(1);
    EXPECT_EQ(line("S7"), (QStringList{"0", "100", ""}));
    EXPECT_EQ(window->txt_Fees->text(), "135.00");
}

} // namespace

namespace {

// In the main window the service names take the width it leaves beside the
// screen: three long names that share their beginning show whole, and the
// screen still lies within the working area.
TEST_F(InvoiceWindow, TheServiceNamesTakeTheRoomTheMainWindowHas)
{
    exec("delete from services");
    exec("insert into services (service_id, service_name, service_price, service_parentid) values "
         "(1, 'Air Conditioning-Split Unit Installation And Duct Cleaning', 25, 1), "
         "(2, 'Air Conditioning-Split Unit Service Model 100', 40, 1), "
         "(3, 'Air Conditioning-Split Unit Service Model 200', 45, 1)");
    testsupport::ScreenArea area(QSize(1366, 627)); // a maximised main window's working area on a 1366 x 768 screen
    core::RegisterScreenWindow(23, [] { return new frm_invoice; });
    ASSERT_TRUE(testsupport::ShowExposed(area.get()));
    auto* screen = qobject_cast<frm_invoice*>(core::ShowScreenWindow(23));
    ASSERT_TRUE(screen);
    const QWidget* frame = screen->parentWidget();
    EXPECT_TRUE(area->viewport()->rect().contains(frame->geometry()))
        << frame->width() << " x " << frame->height() << " in " << area->viewport()->width() << " x "
        << area->viewport()->height();
    const platform::ui::ListView* lines = screen->lsv_Services;
    ASSERT_EQ(lines->count(), 3);
    for (int index = 0; index < lines->count(); ++index) {
        const QString name = lines->topLevelItem(index)->text(0);
        SCOPED_TRACE(name.toStdString());
        const int tickBox = lines->style()->pixelMetric(QStyle::PM_IndicatorWidth);
        EXPECT_GE(lines->visualRect(lines->model()->index(index, 0)).width(),
                  tickBox + lines->fontMetrics().horizontalAdvance(name))
            << "the name column is " << lines->header()->sectionSize(0) << " pixels wide";
    }
    // The list of documents below spans the band above it: its last column shows whole.
    const platform::ui::FlexGrid* list = screen->grd_Invoice;
    EXPECT_EQ(list->geometry().left(), screen->findChild<QFrame*>("fra_Customer")->geometry().left());
    EXPECT_EQ(list->geometry().right(), screen->findChild<QFrame*>("fra_Date")->geometry().right());
    const int last = list->cols() - 1;
    EXPECT_LE(platform::ui::TwipsToPixels(list->colPos(last) + list->colWidth(last)), list->viewport()->width());
    core::CloseScreenWindow(23);
    core::UnregisterScreenWindow(23);
}

// On a 1366 x 768 screen the sales screen takes the main window's width,
// whatever its services (a few short names or many long ones), and its list of
// documents, its amounts widened to hold the largest figure, shows every
// column through Made by without scrolling sideways.
TEST_F(InvoiceWindow, OnA1366By768ScreenTheScreenTakesTheMainWindowsWidthWithMadeByInView)
{
    struct Case {
        const char* name;
        const char* services; // SQL run before the open; empty for the fixture's two
    };
    const Case cases[] = {
        {"two short names", ""},
        {"a thousand long names",
         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
         "insert into services (service_id, service_name, service_price, service_parentid) "
         "select 100 + i, 'Air Conditioning-Split Unit Installation And Duct Cleaning Model ' || i, 25, 1 from n"},
    };
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type, inv_notes) values "
         "(1, '000001', 5, 2, '2026-03-01', 0, 2, 1, 2, 2, 'Thank You!')");
    exec("insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) values "
         "(1, 1, 7, 1, 100)");
    testsupport::ScreenArea area(QSize(1366, 627)); // a maximised main window's working area on a 1366 x 768 screen
    core::RegisterScreenWindow(23, [] { return new frm_invoice; });
    ASSERT_TRUE(testsupport::ShowExposed(area.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.services)
            exec(c.services);
        auto* screen = qobject_cast<frm_invoice*>(core::ShowScreenWindow(23));
        ASSERT_TRUE(screen);
        QCoreApplication::processEvents();
        const QWidget* frame = screen->parentWidget();
        EXPECT_EQ(frame->geometry().left(), 0);
        EXPECT_EQ(frame->width(), area->viewport()->width())
            << frame->width() << " x " << frame->height() << " in " << area->viewport()->width() << " x "
            << area->viewport()->height();
        EXPECT_LE(frame->height(), area->viewport()->height());
        const platform::ui::FlexGrid* list = screen->grd_Invoice;
        ASSERT_EQ(list->textMatrix(0, sales::ColMadeBy), "Madeby");
        EXPECT_EQ(list->textMatrix(1, sales::ColMadeBy), "Bea Lind");
        const int madeByEnd =
            platform::ui::TwipsToPixels(list->colPos(sales::ColMadeBy) + list->colWidth(sales::ColMadeBy));
        EXPECT_LE(madeByEnd, list->viewport()->width())
            << "Made by ends at " << madeByEnd << " of " << list->viewport()->width() << " pixels";
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(core::CloseScreenWindow(23));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    core::UnregisterScreenWindow(23);
}

// Documents stored with figures finer than the cent (a discount of 12.125 %,
// a payment of 40.005 typed into an earlier build, a third of a hinge) open
// with the net and balance their stored totals hold; an Edit of the notes
// alone writes every figure back as it was; and paying the balance the screen
// shows leaves 0.00 and "Paid" in the file and in the list. A receipt's
// payment entry leaves its invoice's discount as stored.
TEST_F(InvoiceWindow, AnOpenedDocumentShowsItsStoredFiguresAndIsPaidOffAtItsShownBalance)
{
    struct Case {
        const char* name;
        int type; // of document 1; a receipt comes with its invoice, document 2
        double discount;
        const char* qty; // stored as the SQL expression gives it
        const char* price;
        const char* paid;
        const char* shownDiscount;
        const char* shownQty;
        const char* shownPrice;
        const char* net;
        const char* shownPaid;
        const char* balance;
    };
    const Case cases[] = {
        {"ten hinges at 12.125 %", sales::Invoice, 12.125, "10", "100", "100", "12.125", "10", "100", "878.75",
         "100.00", "778.75"},
        {"a payment of 40.005", sales::Invoice, 0, "10", "100", "40.005", "0", "10", "100", "1,000.00", "40.005",
         "960.00"},
        {"a third of a hinge", sales::Invoice, 0, "1/3.0", "100", "10", "0", "0.3333333333333333", "100", "33.33",
         "10.00", "23.33"},
        {"an older receipt and its invoice", sales::Receipt, 7.5, "3", "33.335", "40.005", "7.5", "3", "33.335",
         "92.50", "40.005", "52.50"},
    };
    // Every stored figure, to the last bit, by document.
    const auto figures = [this] {
        return scalar("select group_concat(f, ' | ') from (select f from ("
                      "select printf('%d discount %.17g status %d', inv_id, inv_discount, inv_status) f from invoices "
                      "union all select printf('%d line %d x %.17g @ %.17g', inv_id, inv_service_id, inv_qty, "
                      "inv_price) from inv_services "
                      "union all select printf('%d paid %.17g', inv_id, inv_pay_amount) from inv_payments "
                      "union all select printf('%d gross %.17g', inv_id, inv_amount) from inv_amounts "
                      "union all select printf('%d net %.17g balance %.17g', inv_id, inv_net, inv_balance) "
                      "from inv_totals) order by f)")
            .toString();
    };
    const auto listedRow = [this](int id) {
        const std::vector<sales::InvoiceListRow>& rows = window->listedDocuments();
        for (size_t index = 0; index < rows.size(); ++index)
            if (rows[index].id == id)
                return int(index) + 1;
        ADD_FAILURE() << "document " << id << " is not listed";
        return 0;
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ClearSalesDocuments();
        const QList<int> documents = c.type == sales::Receipt ? QList<int>{1, 2} : QList<int>{1};
        for (int id : documents) {
            exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, "
                 "inv_discount, inv_notes, inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
                 "(:id, '000001', 5, 2, '2026-03-01', :discount, 'Thank You!', 2, 1, 2, :type)",
                 {{":id", id}, {":discount", c.discount}, {":type", id == 1 ? c.type : int(sales::Invoice)}});
            exec(QStringLiteral("insert into inv_services values (:id, :id, 7, %1, %2)").arg(c.qty, c.price),
                 {{":id", id}});
            exec(QStringLiteral("insert into inv_payments values (:id, :id, '2026-03-01', %1, 1, 2, null, null)")
                     .arg(c.paid),
                 {{":id", id}});
        }
        exec("insert into inv_amounts select inv_id, inv_qty * inv_price from inv_services where inv_id=1");
        window->cmd_Search->click();

        openRow(listedRow(1));
        EXPECT_EQ(window->txt_Discount->text(), c.shownDiscount);
        EXPECT_EQ(ListView::subItem(window->lsv_Services->item("S7"), 1), c.shownQty);
        EXPECT_EQ(ListView::subItem(window->lsv_Services->item("S7"), 2), c.shownPrice);
        EXPECT_EQ(window->txt_NetFee->text(), c.net);
        EXPECT_EQ(window->txt_Paid->text(), c.shownPaid);
        EXPECT_EQ(window->txt_Balance->text(), c.balance);
        EXPECT_EQ(window->txt_NetFee->text(),
                  platform::db::FormatMoney(scalar("select inv_net from inv_totals where inv_id=1").toDouble()));
        EXPECT_EQ(window->txt_Balance->text(),
                  platform::db::FormatMoney(scalar("select inv_balance from inv_totals where inv_id=1").toDouble()));

        // An Edit of the notes alone.
        const QString before = figures();
        window->txt_Notes->setPlainText("Thank You! Ring before the visit.");
        ASSERT_TRUE(window->cmd_Modify->isEnabled());
        messages.expectOk();
        window->cmd_Modify->click();
        EXPECT_EQ(messages.last().text, "Edited Successfully");
        EXPECT_EQ(scalar("select inv_notes from invoices where inv_id=1").toString(),
                  "Thank You! Ring before the visit.");
        EXPECT_EQ(figures(), before);

        // The balance the screen shows, paid.
        openRow(listedRow(1));
        Choose(window->cmb_Scr_Type, "Payment Balance");
        ASSERT_EQ(window->txt_Inv_Balance->text(), c.balance);
        QTest::keyClicks(window->txt_CustomerPaid, c.balance);
        EXPECT_EQ(window->txt_Paid_Balance->text(), "0.00");
        EXPECT_EQ(window->txt_Paid_Status->text(), "Paid");
        messages.expectOk();
        window->cmd_Modify->click();
        EXPECT_EQ(messages.last().text, "Edited Successfully");
        for (int id : documents) {
            SCOPED_TRACE(id);
            EXPECT_EQ(scalar("select inv_balance = 0 and inv_status = 1 and inv_discount = :discount from invoices "
                             "join inv_totals using (inv_id) where inv_id=:id",
                             {{":id", id}, {":discount", c.discount}})
                          .toInt(),
                      1);
            const int row = listedRow(id);
            EXPECT_EQ(window->grd_Invoice->textMatrix(row, sales::ColBalance), "0.00");
            EXPECT_EQ(window->grd_Invoice->textMatrix(row, sales::ColStatus), "Paid");
        }
        window->cmd_Add->click();
    }
}

// An ordinary edit replaces the payments the screen loaded. Another user's
// payment taken after the document was opened (held uncommitted until this
// edit asks for the lock) must not be replaced: the edit writes nothing.
TEST_F(InvoiceWindow, AnEditNeverReplacesAPaymentTakenAfterTheDocumentWasOpened)
{
    struct Case {
        const char* name;
        const char* otherUser;
        const char* message;
        const char* paymentsAfter;
        const char* notesAfter;
    };
    const Case cases[] = {
        {"another user takes 25", "insert into inv_payments values (2, 1, '2026-03-05', 25, 1, 2, null, null)",
         "Another user has taken a payment for this document meanwhile. Nothing was changed: open the document again "
         "to see its payments.",
         "40.0+25.0", "Thank You!"},
        {"a payment entry on the receipt locks the invoice",
         "delete from inv_payments where inv_id=1; "
         "insert into inv_payments values (2, 1, '2026-03-01', 40, 1, 2, null, null), "
         "(3, 1, '2026-03-05', 25, 1, 2, null, null)",
         "Another user has taken a payment for this document meanwhile. Nothing was changed: open the document again "
         "to see its payments.",
         "40.0+25.0", "Thank You!"},
        {"another document's payment", "insert into inv_payments values (2, 9, '2026-03-05', 25, 1, 2, null, null)",
         "Edited Successfully", "40.0", "Call before the visit"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openInvoiceWithOnePayment();
        ASSERT_EQ(window->openedDocumentId(), 1);

        testsupport::OtherUser other(databasePath(), QString::fromUtf8(c.otherUser));
        ASSERT_TRUE(other.holding());
        window->txt_Notes->setPlainText("Call before the visit");
        ASSERT_TRUE(window->cmd_Modify->isEnabled());
        messages.expectOk();
        window->cmd_Modify->click();
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_TRUE(other.toldToCommit());
        ASSERT_TRUE(other.finish());
        EXPECT_EQ(payments(1), c.paymentsAfter);
        EXPECT_EQ(scalar("select inv_notes from invoices where inv_id=1").toString(), c.notesAfter);
        window->cmd_Add->click();
    }
}

// A payment entry stores the status the document's stored figures give once
// its payment is in, not the one the panel worked out from the payments the
// screen loaded: another user's payment (held uncommitted until this entry
// asks for the lock) counts.
TEST_F(InvoiceWindow, APaymentEntryStoresTheStatusOfTheStoredBalance)
{
    struct Case {
        const char* name;
        const char* otherUser;
        const char* paymentsAfter;
        double balance;
        int status;
    };
    const Case cases[] = {
        {"another document's payment", "insert into inv_payments values (2, 9, '2026-03-05', 25, 1, 2, null, null)",
         "40.0+30.0", 30, sales::PartiallyPaid},
        {"another user's payment completes the balance",
         "insert into inv_payments values (2, 1, '2026-03-05', 30, 1, 2, null, null)", "40.0+30.0+30.0", 0,
         sales::Paid},
        {"another user's payment leaves less than this one",
         "insert into inv_payments values (2, 1, '2026-03-05', 50, 1, 2, null, null)", "40.0+50.0+30.0", -20,
         sales::AdvancePaid},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openInvoiceWithOnePayment();
        Choose(window->cmb_Scr_Type, "Payment Balance");
        QTest::keyClicks(window->txt_CustomerPaid, "30");
        ASSERT_EQ(window->txt_Paid_Status->text(), "Partially Paid");

        testsupport::OtherUser other(databasePath(), QString::fromUtf8(c.otherUser));
        ASSERT_TRUE(other.holding());
        messages.expectOk();
        window->cmd_Modify->click();
        EXPECT_EQ(messages.last().text, "Edited Successfully");
        EXPECT_TRUE(other.toldToCommit());
        ASSERT_TRUE(other.finish());
        EXPECT_EQ(payments(1), c.paymentsAfter);
        EXPECT_DOUBLE_EQ(scalar("select inv_balance from inv_totals where inv_id=1").toDouble(), c.balance);
        EXPECT_EQ(scalar("select inv_status from invoices where inv_id=1").toInt(), c.status);
        window->cmd_Add->click();
    }
}

} // namespace
