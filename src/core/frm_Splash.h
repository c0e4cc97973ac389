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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void Timer1_Timer();

private:
    bool handedOver_ = false;
};

// Shows a new splash window, modeless, deleted when it closes.
frm_Splash* ShowSplash();

} // namespace core
