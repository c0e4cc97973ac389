#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;

namespace platform::ui {
class ComboBox;
class CommandButton;
} // namespace platform::ui

namespace worktime {

// The arrival dialog at an employee's first login of a day: it shows the day,
// the office start and the login time, asks a late employee for the kind and
// the reason of his lateness, and opens the day. It has no close box and
// ignores Esc: only Start ends it.
class frm_Entry : public QDialog {
    Q_OBJECT
public:
    explicit frm_Entry(QWidget* parent = nullptr);

    QLineEdit* txt_Date = nullptr;
    QLineEdit* txt_OfficeTime = nullptr;
    QLineEdit* txt_LoginTime = nullptr;
    QGroupBox* fra_LateFor = nullptr;
    platform::ui::ComboBox* cmb_LateFor = nullptr;
    QLineEdit* txt_Reason = nullptr;
    QLabel* lbl_Star = nullptr;
    platform::ui::CommandButton* cmd_Start = nullptr;

    void InitEntry();
    void UpdateStartButton();

    // Late as the dialog found it at its load.
    bool late() const { return late_; }

public slots:
    void reject() override; // Esc does not close the dialog

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cmb_LateFor_Click();
    void txt_Reason_Change();
    void cmd_Start_Click();

private:
    bool late_ = false;
    bool started_ = false;
};

// Shows the dialog modally, centred on the screen; registered as the main
// window's arrival entry.
void ShowArrivalEntry();

} // namespace worktime
