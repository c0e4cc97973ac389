/*
 * A splash window that stands for two seconds after it is shown and then hands over to the login
 * window. The flag handedOver_ decides what a close means: giveWay and withdraw set it before they
 * close the window, so only a close by Esc or the close box ends the program. The timer runs only
 * while the window is visible, so a hide and a later show start the two seconds afresh.
 */
#include "core/frm_Splash.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "core/MakerInfo.h"
#include "core/ScreenLook.h"
#include "core/frm_Login.h"
#include "platform/sys/Shell.h"

namespace core {

frm_Splash::frm_Splash(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    const CreditLabels labels = SetUpCreditWindow(this, QStringLiteral("frm_Splash"));
    lbl_tarnwick_title = labels.title;
    lbl_www = labels.web;

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &frm_Splash::Timer1_Timer);
}

void frm_Splash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Timer1->start();
}

void frm_Splash::hideEvent(QHideEvent* event)
{
    Timer1->stop();
    QWidget::hideEvent(event);
}

void frm_Splash::withdraw()
{
    handedOver_ = true;
    close();
}

void frm_Splash::Timer1_Timer()
{
    giveWay();
}

void frm_Splash::giveWay()
{
    // Stopped first so a second timeout cannot open a second login window while this close is
    // under way.
    Timer1->stop();
    handedOver_ = true;
    // The login window opens before the splash closes, so the program never stands without a window.
    ShowLoginWindow();
    close();
}

void frm_Splash::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frm_Splash::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    QWidget::closeEvent(event);
    // Closed before its time (Esc or the close box): no login follows, the program ends.
    if (!handedOver_)
        platform::sys::EndProgram();
}

frm_Splash* ShowSplash()
{
    auto* splash = new frm_Splash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    // The caller gets the window only once it is drawn, so work that then holds the event loop
    // does not leave a blank frame.
    WaitUntilDrawn(splash);
    return splash;
}

} // namespace core
