#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {

// The login window: on the very first start it asks where the database lies,
// then it takes a login name and password and opens the main window.
class frm_Login : public QWidget {
    Q_OBJECT
public:
    explicit frm_Login(QWidget* parent = nullptr);

    QLineEdit* txt_UserName = nullptr;
    QLineEdit* txt_Password = nullptr;
    QPushButton* cmd_Ok = nullptr;
    QPushButton* cmb_Cancel = nullptr;

    QFrame* fra_FirstTime = nullptr;
    QRadioButton* opt_LocalPath = nullptr;
    QRadioButton* opt_ServerPath = nullptr;
    QLineEdit* txt_ServerPath = nullptr;
    QPushButton* cmd_Browse = nullptr;
    QPushButton* cmd_SrvPathOk = nullptr;
    QPushButton* cmd_SrvPathCancel = nullptr;

    // Chooses between the first-start question and the pre-filled login fields.
    void InitLoginScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cmd_Ok_Click();
    void cmb_Cancel_Click();
    void txt_UserName_Enter();
    void opt_LocalPath_Click();
    void opt_ServerPath_Click();
    void cmd_Browse_Click();
    void cmd_SrvPathOk_Click();
    void cmd_SrvPathCancel_Click();

private:
    void endProgram();

    QWidget* loginPage_ = nullptr;
    int failures_ = 0;
    bool loggedIn_ = false;
    bool ending_ = false;
};

// Shows the login window, modeless (after the splash and after a log off).
void ShowLoginWindow();

} // namespace core
