#pragma once

#include <QDialog>

#include "customers/SalesCalls.h"

class QLineEdit;

namespace platform::ui {
class ComboBox;
class CommandButton;
class DatePicker;
class FlexGrid;
} // namespace platform::ui

namespace customers {

// The "Sales Call" dialog over the planner: enters a new call in the slots
// handed over, changes the call handed over, or records a follow-up of it.
// A name typed without a pick from the list becomes a bare customer when the
// call is stored. The dialog closes itself after a store.
class frm_appointments : public QDialog {
    Q_OBJECT

public:
    // Reads the hand-over at load; writes back the chosen slots and its customer.
    explicit frm_appointments(SalesCallHandOver& handOver, QWidget* planner = nullptr);

    QLineEdit* txt_CustomerName = nullptr;
    platform::ui::FlexGrid* grd_Customers = nullptr;
    QLineEdit* txt_PhoneNo = nullptr;
    platform::ui::DatePicker* dtp_Date = nullptr;
    platform::ui::ComboBox* cmb_TimeFrom = nullptr;
    platform::ui::ComboBox* cmb_TimeTo = nullptr;
    platform::ui::ComboBox* cmb_Employees = nullptr;
    platform::ui::ComboBox* cmb_Status = nullptr;
    platform::ui::ComboBox* cmb_ServiceCategory = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_followup = nullptr;

    bool editMode() const { return editMode_; }

private slots:
    void cmd_Save_Click();
    void cmd_Modify_Click();
    void cmd_followup_Click();
    void cmb_TimeFrom_Click();
    void cmb_TimeTo_Click();
    void txt_CustomerName_Change();
    void grd_Customers_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildEntry();
    void connectHandlers();
    void Form_Load();
    void LoadSalesCall();
    void UpdateSalesCallButtons();
    void SaveNewSalesCall();
    // The slot boxes after a choice in one of them.
    void checkSlotOrder(bool fromChosen);
    SalesCallEntry entryFields() const;
    void refuseEmployeeClash();
    // True, with the focus on Time From, when the customer already has a call
    // in the slots and the user does not want to save. Asked before the write
    // only where the write could go on: an edited call that is gone, a
    // customer, employee or service that is gone, and the employee's call in
    // the slots (calls other than exceptEmployeeAppId: a
    // new call, a follow-up included, is checked against every call), are the
    // write's own tests, told first.
    bool customerClashRefused(const SalesCallEntry& entry, int exceptEmployeeAppId);

    SalesCallHandOver& handOver_;
    QWidget* planner_ = nullptr;
    bool editMode_ = false;
    bool loading_ = false;
    bool pickingCustomer_ = false;
    bool placed_ = false;
    // The customers the pick list offers, in its order (grid row r shows picks_[r - 1]).
    std::vector<CustomerPickRow> picks_;
};

} // namespace customers
