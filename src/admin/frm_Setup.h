#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QWidget>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace platform::ui {
class ComboBox;
class CommandButton;
class ListBox;
class TimePicker;
class UpDown;
} // namespace platform::ui

namespace admin {

struct StoredSetting;

// The company data window (screen 5): the company's own data, its office
// hours and planner slots, general settings and the numbering of customer
// files and sales documents, on four tabs.
class frm_Setup : public QWidget {
    Q_OBJECT
public:
    explicit frm_Setup(QWidget* parent = nullptr);

    QTabWidget* SSTab1 = nullptr;

    // "Company Data"
    QLineEdit* txt_Name = nullptr;
    QLineEdit* txt_Phone = nullptr;
    QLineEdit* txt_Fax = nullptr;
    QLineEdit* txt_Address = nullptr;
    QLineEdit* txt_City = nullptr;
    QLineEdit* txt_State = nullptr;
    platform::ui::ComboBox* cmb_Country = nullptr;
    QLineEdit* txt_Zip = nullptr;
    QLineEdit* txt_Email = nullptr;

    // "Timings"
    platform::ui::TimePicker* dtp_TimeFrom = nullptr;
    platform::ui::TimePicker* dtp_TimeTo = nullptr;
    platform::ui::ComboBox* cmb_AppointmentInterval = nullptr;
    QLineEdit* txt_MaxAppEmployee = nullptr;
    platform::ui::UpDown* upd_MaxAppEmployee = nullptr;
    platform::ui::ListBox* lst_WeekDayOff = nullptr;

    // "General"
    platform::ui::ComboBox* cmb_DateFormat = nullptr;
    platform::ui::ComboBox* cmb_BaseCurrency = nullptr;
    platform::ui::ComboBox* cmb_FinanceMonth = nullptr;
    platform::ui::ComboBox* cmb_FinanceMonthTo = nullptr;

    // "Numbering" (quotations and receipts hidden: all sales documents share one numbering)
    platform::ui::ComboBox* cmb_CustomerFileNumber = nullptr;
    platform::ui::ComboBox* cmb_InvoiceFileNumber = nullptr;
    platform::ui::ComboBox* cmb_QuotationFileNumber = nullptr;
    platform::ui::ComboBox* cmb_ReceiptFileNumber = nullptr;

    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_EditClose = nullptr;

    // The red asterisks beside the required fields.
    std::vector<QLabel*> lbl_Star;

    // Fills the lists and shows the stored company data and settings.
    void LoadCompanyData();
    void FillDateFormats();
    void FillNumberingCombos();
    void FillNumberingCombo(platform::ui::ComboBox* combo);
    // Enables the two save buttons exactly when the required fields are filled.
    void ValidateCompanyData();
    // Saves the window; closeAfter closes it once the save went through.
    void SaveCompanyData(bool closeAfter);

private slots:
    void cmb_AppointmentInterval_Click();
    void txt_MaxAppEmployee_Change();
    void upd_MaxAppEmployee_Change();
    void cmb_FinanceMonth_Click();
    void NumberingCombo_Click();
    void cmd_Modify_Click();
    void cmd_EditClose_Click();

private:
    void buildEntry();
    QWidget* buildCompanyTab();
    QWidget* buildTimingsTab();
    QWidget* buildGeneralTab();
    QWidget* buildNumberingTab();
    void connectHandlers();
    // Shows one stored setting in its field; throws when the value cannot be shown.
    void showSetting(const StoredSetting& setting);
    // The numbering lists in the order of settings 11 to 14.
    std::array<platform::ui::ComboBox*, 4> NumberingCombos() const;

    bool loading_ = false;           // LoadCompanyData is filling the window
    bool restoringInterval_ = false; // the interval question puts the stored length back
};

// Shows the numbering formats window modally. The company data window calls
// it for "Add New" in a numbering list and refills its lists afterwards.
// Nothing is shown until one is set.
void SetNumberingFormatsWindow(std::function<void()> show);

} // namespace admin
