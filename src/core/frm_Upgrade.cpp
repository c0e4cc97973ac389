#include "core/frm_Upgrade.h"

#include <cmath>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 24);
    layout->setSpacing(12);
    layout->addWidget(lbl_Message);
    layout->addWidget(lbl_File);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Label3);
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
    const int percent = static_cast<int>(std::floor(done * 100));
    if (ProgressBar1->isVisible() && ProgressBar1->maximum() == 100 && ProgressBar1->value() == percent &&
        Label3->text().isEmpty())
        return;
    ProgressBar1->show();
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(percent);
    Label3->clear();
    drawNow();
}

void frm_Upgrade::showWaiting(std::chrono::milliseconds waited)
{
    // How far the other copy has come is not known here: the bar only shows that it goes on.
    ProgressBar1->show();
    ProgressBar1->setRange(0, 0);
    Label3->show();
    Label3->setText(WaitingText(waited));
    drawNow();
}

void frm_Upgrade::drawNow()
{
    // A click now would reach windows whose work waits for the upgrade (the login's OK).
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool OpenCompanyDatabaseSayingUpgrade(const QString& path, OpenSteps steps)
{
    std::unique_ptr<frm_Upgrade> notice;
    steps.beforeUpgrade = [&, before = std::move(steps.beforeUpgrade)] {
        if (before)
            before();
        notice = std::make_unique<frm_Upgrade>(path);
        notice->showDrawn();
    };
    steps.upgrade.progress = [&](double done) {
        if (notice)
            notice->showProgress(done);
    };
    steps.upgrade.waiting = [&](std::chrono::milliseconds waited) {
        if (notice)
            notice->showWaiting(waited);
    };
    return OpenCompanyDatabase(path, steps);
}

} // namespace core
