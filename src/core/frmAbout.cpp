/*
 * Shows an about window whose web label opens the maker's address on a left click. Esc closes it,
 * and ShowAboutBox reuses the window it already has open.
 */
#include "core/frmAbout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "core/MakerInfo.h"
#include "core/ScreenLook.h"
#include "platform/sys/Shell.h"

namespace core {

frmAbout::frmAbout(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    const CreditLabels labels = SetUpCreditWindow(this, QStringLiteral("frmAbout"));
    lbl_tarnwick_title = labels.title;
    lbl_www = labels.web;

    // The label is styled as a link, and the event filter routes its clicks to eventFilter.
    QFont linkFont = lbl_www->font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    lbl_www->setFont(linkFont);
    lbl_www->setCursor(Qt::PointingHandCursor);
    lbl_www->setToolTip(kMakerWebUrl);
    lbl_www->installEventFilter(this);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbl_www && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Acting on the release, and only inside the label, lets a press dragged off the label
        // cancel the open.
        if (mouse->button() == Qt::LeftButton && lbl_www->rect().contains(mouse->position().toPoint())) {
            lbl_www_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmAbout::lbl_www_Click()
{
    // A web address the desktop cannot open is simply not shown.
    platform::sys::ShellOpen(kMakerWebUrl);
}

frmAbout* ShowAboutBox()
{
    // The QPointer turns null once the window, deleted on close, is gone, so the next call builds
    // a new one.
    static QPointer<frmAbout> open;
    if (!open) {
        open = new frmAbout;
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

} // namespace core
