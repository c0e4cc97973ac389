#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class ListView;
}

namespace admin {

// The new-company dialog: a copy of the current company under a new file
// name, with the day-to-day tables and the ticked master lists emptied. It
// stays open after a company is made, so another can follow at once.
class frm_CreateCompany : public QDialog {
    Q_OBJECT
public:
    explicit frm_CreateCompany(QWidget* parent = nullptr);

    QLabel* lbl_Customer_Name = nullptr;
    QLineEdit* txt_CustomerName = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txt_FileName = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* opt_Server = nullptr;
    QLabel* Label2 = nullptr;
    platform::ui::ListView* lvw_Tables = nullptr;
    QProgressBar* prg = nullptr;
    QPushButton* cmd_Save = nullptr;

    void FillClearableModules();
    void UpdateCreateButton();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void cmd_Save_Click();

private:
    void buildEntry();
    void connectHandlers();
};

// Shows the dialog modally over the active window.
void ShowCreateCompanyDialog();

} // namespace admin
