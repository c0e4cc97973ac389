#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace core {

// The splash window: shown by Main for two seconds, then it gives way to the
// login window. Esc ends the program before the login window opens.
class frm_Splash : public QWidget {
    Q_OBJECT
public:
    explicit frm_Splash(QWidget* parent = nullptr);

    QTimer* Timer1 = nullptr;
    QLabel* lbl_tarnwick_title = nullptr;
    QLabel* lbl_www = nullptr;

    // Closes the splash without the login and without ending the program:
    // the open of the company file that it stood for did not go through.
    void withdraw();
    // Gives way to the login window at once: the notice of an upgrade stood
    // in its place, and the user has waited long enough.
    void giveWay();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Hidden while a file is brought up to date; its two seconds start again should it show again.
    void hideEvent(QHideEvent* event) override;

private slots:
    void Timer1_Timer();

private:
    bool handedOver_ = false;
};

// Shows a new splash window, modeless, deleted when it closes, and lets it be
// drawn before the caller goes on.
frm_Splash* ShowSplash();

} // namespace core
