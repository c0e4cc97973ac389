#pragma once

#include <vector>

#include <QDialog>

#include "core/Reminders.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class FlexGrid;
}

// The reminders window: the user's sales calls of the day, the sales
// documents with an open balance and the unpaid expenses side by side, each
// with its print. Modal; its check box decides whether it opens at start-up.
namespace core {

class frm_Alerts : public QDialog {
    Q_OBJECT
public:
    explicit frm_Alerts(QWidget* parent = nullptr);

    QLabel* lbl_TodayAppointment = nullptr;
    platform::ui::FlexGrid* grd_TodayAppointment = nullptr;
    QPushButton* cmb_TodayApointment = nullptr;
    QLabel* lbl_Invoice_due = nullptr;
    platform::ui::FlexGrid* grd_InvoiceBalance = nullptr;
    QLineEdit* txt_InvoiceBalance = nullptr;
    QPushButton* cmd_PrintInvoiceBalance = nullptr;
    QLabel* lbl_Expense_due = nullptr;
    platform::ui::FlexGrid* grd_Expenses = nullptr;
    QLineEdit* txt_ExpenseBalance = nullptr;
    QPushButton* cmd_PrintExpenseBalance = nullptr;
    QCheckBox* chk_ShowReminder = nullptr;

    // Every close (close box, Escape) stores the check box in setting 15.
    void done(int result) override;

private:
    void Form_Load();
    void LoadReminders();
    // The window widens, within its room, for the names its lists cut.
    void TakeRoomForNames();
    void Form_Unload();

    void cmb_TodayApointment_Click();
    void cmd_PrintInvoiceBalance_Click();
    void cmd_PrintExpenseBalance_Click();
    void showCellTip(platform::ui::FlexGrid* grid);

    // The rows the three lists show.
    std::vector<SalesCallRow> calls_;
    std::vector<InvoiceBalanceRow> balances_;
    std::vector<ExpenseDueRow> expenses_;
};

// Shows the reminders window modally over the active window.
void ShowAlerts();
// Lets the main window's Reminder item and its start-up open the window.
void RegisterRemindersWindow();

} // namespace core
