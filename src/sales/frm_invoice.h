#pragma once

#include <initializer_list>
#include <vector>

#include <QWidget>

#include "core/Numbers.h"
#include "sales/SalesList.h"
#include "sales/SalesRecords.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QTreeWidgetItem;

namespace platform::ui {
class ComboBox;
class CommandButton;
class DatePicker;
class FlexGrid;
class ListView;
} // namespace platform::ui

namespace sales {

// The sales-documents window (screen 23): the entry of one quotation, invoice
// or receipt at the top, the search panel below it and the list of documents
// with its totals at the bottom.
class frm_invoice : public QWidget {
    Q_OBJECT

public:
    explicit frm_invoice(QWidget* parent = nullptr);
    ~frm_invoice() override;

    // The customer frame.
    QLineEdit* txt_CustomerName = nullptr;
    platform::ui::ComboBox* cmb_Employees = nullptr;
    QPlainTextEdit* txt_NetFeeWords = nullptr;
    // The lines frame.
    platform::ui::ListView* lsv_Services = nullptr;
    QLineEdit* txt_Navigate = nullptr;
    // The date frame.
    platform::ui::DatePicker* dtp_Date = nullptr;
    QLineEdit* txt_InvNo = nullptr;
    platform::ui::ComboBox* cmb_PaymentModes = nullptr;
    platform::ui::ComboBox* cmb_MadeBy = nullptr;
    QPlainTextEdit* txt_Notes = nullptr;
    // The middle band.
    platform::ui::ComboBox* cmb_Scr_Type = nullptr;
    QFrame* fra_Invoice = nullptr;
    QLineEdit* txt_Fees = nullptr;
    QLineEdit* txt_Discount = nullptr;
    QLineEdit* txt_NetFee = nullptr;
    QFrame* fra_InvoiceBalance = nullptr;
    QLineEdit* txt_Paid = nullptr;
    platform::ui::CommandButton* cmd_ViewPayment = nullptr;
    QLineEdit* txt_Balance = nullptr;
    QLineEdit* txt_PaymentStatus = nullptr;
    QFrame* fra_Pay_Balance = nullptr;
    QLineEdit* txt_Inv_Balance = nullptr;
    QLineEdit* txt_CustomerPaid = nullptr;
    platform::ui::DatePicker* dtp_Paid = nullptr;
    QLabel* lbl_Minus = nullptr;
    QLineEdit* txt_Paid_Balance = nullptr;
    QLineEdit* txt_Paid_Status = nullptr;
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_View = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;
    // Floating over the window.
    platform::ui::FlexGrid* grd_PaymentHistory = nullptr;
    platform::ui::FlexGrid* grd_Customers = nullptr;

    // The search panel.
    QGroupBox* fra_Search = nullptr;
    QLineEdit* txt_s_CustomerName = nullptr;
    platform::ui::ComboBox* cmb_s_Employees = nullptr;
    platform::ui::ComboBox* cmb_s_PaymentStatus = nullptr;
    platform::ui::ComboBox* cmb_s_Scr_Type = nullptr;
    platform::ui::ComboBox* cmb_s_DayFrom = nullptr;
    platform::ui::ComboBox* cmb_s_MonthFrom = nullptr;
    platform::ui::ComboBox* cmb_s_YearFrom = nullptr;
    platform::ui::ComboBox* cmb_s_DayTo = nullptr;
    platform::ui::ComboBox* cmb_s_MonthTo = nullptr;
    platform::ui::ComboBox* cmb_s_YearTo = nullptr;
    platform::ui::ComboBox* cmb_s_GroupBy = nullptr;
    platform::ui::CommandButton* cmd_Search = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;
    platform::ui::CommandButton* cmd_Balance = nullptr;
    // The list and its totals.
    platform::ui::FlexGrid* grd_Invoice = nullptr;
    QLineEdit* txt_Tot_Fee = nullptr;
    QLineEdit* txt_Tot_NetFee = nullptr;
    QLineEdit* txt_Tot_Paid = nullptr;
    QLineEdit* txt_Tot_Balance = nullptr;

    // The screen's state.
    QString entryMode() const { return core::EntryModeText(entryMode_, core::ModeSpelling::Title); }
    int openedDocumentType() const { return openedDocumentType_; }
    bool eventsSuppressed() const { return eventsSuppressed_; }
    bool entryEditable() const { return entryEditable_; }
    int pickListTarget() const { return pickListTarget_; }
    int editColumn() const { return editColumn_; }
    double invoiceNumberingId() const { return invoiceNumberingId_; }
    // The values kept with the boxes: the opened document's key, the picked
    // customer's key, and the status ids of the entry and the payment panel.
    int openedDocumentId() const { return openedDocumentId_; }
    int pickedCustomerId() const { return pickedCustomerId_; }
    int statusId() const { return statusId_; }
    int panelStatusId() const { return panelStatusId_; }
    // The documents the list shows, in its order.
    const std::vector<InvoiceListRow>& listedDocuments() const { return listed_; }
    // The search panel's choices as they stand.
    InvoiceSearch searchFields() const;

    // refreshList false: the caller brings the list up to date itself.
    void ResetInvoiceEntry(bool refreshList = true);
    // Shows a document's lines as read (ServiceLines).
    void LoadServiceLines(const std::vector<ServiceLineRow>& rows);
    void RecalculateTotals();
    void UpdateInvoiceButtons();
    void ShowCustomerPickList(const QString& text);
    void SearchInvoices();
    // Opens the listed document of a grid row (a row without one resets the entry).
    void OpenListedDocument(int row);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void cmb_Scr_Type_Click();
    void cmd_Save_Click();
    void cmd_Modify_Click();
    void cmd_Add_Click();
    void cmd_View_Click();
    void cmd_ViewPayment_Click();
    void cmd_Search_Click();
    void cmd_Print_Click();
    void cmd_Balance_Click();
    void cmb_s_Scr_Type_Click();
    void cmb_s_GroupBy_Click();
    void txt_CustomerName_Change();
    void txt_s_CustomerName_Change();
    void txt_Discount_Change();
    void txt_Paid_Change();
    void txt_CustomerPaid_Change();
    void txt_NetFee_Change();
    void grd_Customers_Click();
    void grd_Invoice_Click();
    void lsv_Services_ItemCheck(QTreeWidgetItem* item);
    void lsv_Services_ItemClick();
    void txt_Navigate_LostFocus();

private:
    void buildEntry();
    void buildSearch();
    void connectEvents();
    void Form_Load();
    void LoadPaymentHistory(PaymentHistory history);
    void SetEntryEditable(bool editable);
    // The mode, lock and buttons that a type choice (1 to 4) brings.
    void applyTypeChoice(int choice);
    // "Print Balance" by the search's type and grouping as they stand.
    void enableBalancePrint();
    void fillEmployeeLists();
    void setDefaultRange();
    bool datesInOrder();
    void placeTotals();
    void shadeList();
    void confirmCell();
    void placeEditor(int column);
    void setTypeItems(bool withPaymentBalance);
    DocumentEntry entryFields() const;
    std::vector<DocumentLine> lines() const;
    // Rows first to last of lsv_Services were written other than by LoadServiceLines.
    void lineChangedBy(const QModelIndex& first, const QModelIndex& last);
    // The lines as they would be with `column` of `item` holding `value`.
    std::vector<DocumentLine> linesWith(const QTreeWidgetItem* item, int column, double value) const;
    void sendRequest(const SalesReportRequest& request);
    // After a Save or Edit: the new document, and the deal's rows read again in the list.
    void afterSave(const SaveOutcome& outcome);
    void refreshDeal(const QString& number, std::initializer_list<int> alsoIds);
    void showTotals();
    // Sets a box's text while its change handler stays quiet.
    void setQuietly(QLineEdit* box, const QString& text);

    core::EntryMode entryMode_ = core::EntryMode::Add;
    int openedDocumentType_ = 0;
    bool eventsSuppressed_ = false;
    bool entryEditable_ = false;
    int pickListTarget_ = 0;
    int editColumn_ = 0;
    double invoiceNumberingId_ = 0;
    int openedDocumentId_ = 0;
    int pickedCustomerId_ = 0;
    int statusId_ = 0;
    int panelStatusId_ = 0;
    bool numberBoxEnabled_ = false;
    bool settingPickedName_ = false;
    bool loadingList_ = false;
    int printBalanceRule_ = 0;
    std::vector<InvoiceListRow> listed_;
    std::vector<CustomerPickRow> picks_;            // the rows grd_Customers shows
    std::vector<PaymentHistoryRow> paymentHistory_; // the rows grd_PaymentHistory shows
    // Each row of lsv_Services as LoadServiceLines wrote it, in its order;
    // changed once anything else wrote the row. The next document's lines
    // write only the rows that differ: the list holds every service.
    struct ShownLine {
        int serviceId = 0;
        QString name;
        double qty = 0;
        double price = 0;
        bool changed = false;
    };
    std::vector<ShownLine> shownLines_;
    bool writingLines_ = false;
    InvoiceListTotals totals_;
    QWidget* totalsRow_ = nullptr;
    QWidget* middleBand_ = nullptr;
};

// Shows the rows in the list grid: the numbered cells, the shades by type and
// the money columns aligned right (also the benchmark's fill).
void FillInvoiceGrid(platform::ui::FlexGrid* grid, const std::vector<InvoiceListRow>& rows);
// Writes one document into a grid row (its running number is the row).
void WriteInvoiceRow(platform::ui::FlexGrid* grid, int gridRow, const InvoiceListRow& row);
// Shows a document's payments in the history grid.
void ShowPaymentHistory(platform::ui::FlexGrid* grid, const std::vector<PaymentHistoryRow>& rows);
// Shows the customers found in the pick list.
void ShowCustomerPicks(platform::ui::FlexGrid* grid, const std::vector<CustomerPickRow>& rows);

} // namespace sales
