/*
 * A notice window for opening a company file that needs an upgrade, and the wrapper that fits it
 * into the open's steps. OpenCompanyDatabaseSayingUpgrade creates the window only in
 * beforeUpgrade, after the caller's own step, then sends progress reports to showProgress and
 * waiting reports to showWaiting. While this copy waits for another one, Cancel shows and user
 * input is handled; once its own upgrade runs, Cancel hides and only drawing is handled. A cancel
 * is noticed at the next waiting report, which throws OpenGivenUp out of the open.
 */
#include "core/frm_Upgrade.h"

#include <cmath>
#include <memory>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/ScreenControls.h"
#include "core/ScreenLook.h"

namespace core {

namespace {

const QString kUpgradeMessage = QStringLiteral(
    "The company file is being brought up to date for this version of the program. This is done once and may take "
    "a moment: please wait ...");

// The wait is shown in whole seconds, since duration_cast truncates: 2500 ms shows as 2 s.
QString WaitingText(std::chrono::milliseconds waited)
{
    return QStringLiteral("Waiting for another copy of the program, which holds the file: this copy goes on when it "
                          "is done ... %1 s")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(waited).count());
}

} // namespace

frm_Upgrade::frm_Upgrade(const QString& path, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm_Upgrade"));
    setWindowTitle(kProgramName);
    // The windows behind it wait for the open (the login's OK): only this one takes input.
    setWindowModality(Qt::ApplicationModal);
    ApplyProgramColours(this);
    lbl_Message = new QLabel(kUpgradeMessage, this);
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lbl_File = new QLabel(QDir::toNativeSeparators(path), this);
    lbl_File->setObjectName(QStringLiteral("lbl_File"));
    const ProgressDisplay progress = MakeProgressDisplay(this);
    ProgressBar1 = progress.bar;
    Label3 = progress.status;
    for (QLabel* label : {lbl_Message, lbl_File, Label3}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
    }
    cmd_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cmd_Cancel->setAutoDefault(true);
    cmd_Cancel->setMinimumWidth(90);
    cmd_Cancel->hide();
    connect(cmd_Cancel, &QPushButton::clicked, this, &frm_Upgrade::cmd_Cancel_Click);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 24);
    layout->setSpacing(12);
    layout->addWidget(lbl_Message);
    layout->addWidget(lbl_File);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Label3);
    layout->addWidget(cmd_Cancel, 0, Qt::AlignHCenter);
    setFixedWidth(440);
}

void frm_Upgrade::showDrawn()
{
    show();
    PlaceForm(this, true, nullptr, false);
    WaitUntilDrawn(this);
}

void frm_Upgrade::showProgress(double done)
{
    // Rounded down, so the bar reaches 100 only when done is 1: 0.999 gives 99.
    const int percent = static_cast<int>(std::floor(done * 100));
    // A report that changes neither the percent nor the bar's state returns here, so frequent
    // calls do not redraw each time.
    if (ProgressBar1->isVisible() && ProgressBar1->maximum() == 100 && ProgressBar1->value() == percent &&
        Label3->text().isEmpty())
        return;
    ProgressBar1->show();
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(percent);
    Label3->clear();
    // The file is this copy's now: its upgrade runs to its end or rolls back whole.
    if (cmd_Cancel->isVisible()) {
        cmd_Cancel->hide();
        adjustSize();
    }
    drawNow();
}

void frm_Upgrade::showWaiting(std::chrono::milliseconds waited)
{
    // How far the other copy has come is not known here: the bar only shows that it goes on.
    ProgressBar1->show();
    // A range of 0 to 0 makes the bar a busy bar with no value.
    ProgressBar1->setRange(0, 0);
    Label3->show();
    Label3->setText(WaitingText(waited));
    // Only on the first wait does the window grow for the button and get placed again for its new
    // size.
    if (cmd_Cancel->isHidden()) {
        cmd_Cancel->show();
        cmd_Cancel->setFocus();
        adjustSize();
        PlaceForm(this, true, nullptr, false);
    }
    // The user may give the wait up: nothing of the file is this copy's yet.
    QApplication::processEvents();
}

void frm_Upgrade::cmd_Cancel_Click()
{
    // Only a flag: the open sees it at the next waiting report, in the waiting step of
    // OpenCompanyDatabaseSayingUpgrade.
    cancelled_ = true;
}

void frm_Upgrade::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && cmd_Cancel->isVisible())
        cmd_Cancel_Click();
    else
        QWidget::keyPressEvent(event);
}

void frm_Upgrade::closeEvent(QCloseEvent* event)
{
    if (cmd_Cancel->isVisible())
        cmd_Cancel_Click();
    // Always ignored: the window goes only when its owner deletes it at the end of the open.
    event->ignore();
}

void frm_Upgrade::drawNow()
{
    // The upgrade itself is not given up: what the user types waits for its end.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool OpenCompanyDatabaseSayingUpgrade(const QString& path, OpenSteps steps)
{
    // The lambdas below capture this and path by reference, so they hold only for this call; the
    // notice is destroyed when the function returns or throws.
    std::unique_ptr<frm_Upgrade> notice;
    steps.beforeUpgrade = [&, before = std::move(steps.beforeUpgrade)] {
        if (before)
            before();
        notice = std::make_unique<frm_Upgrade>(path);
        notice->showDrawn();
    };
    steps.upgrade.progress = [&](double done) {
        // Progress that arrives before beforeUpgrade has made the notice is dropped.
        if (notice)
            notice->showProgress(done);
    };
    steps.upgrade.waiting = [&](std::chrono::milliseconds waited) {
        if (!notice)
            return;
        notice->showWaiting(waited);
        if (notice->cancelled())
            throw OpenGivenUp();
    };
    return OpenCompanyDatabase(path, steps);
}

} // namespace core
