#include "core/frm_Upgrade.h"

#include <memory>

#include <QDir>
#include <QLabel>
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
    for (QLabel* label : {lbl_Message, lbl_File}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 24);
    layout->setSpacing(12);
    layout->addWidget(lbl_Message);
    layout->addWidget(lbl_File);
    setFixedWidth(440);
}

void frm_Upgrade::showDrawn()
{
    show();
    PlaceForm(this, true, nullptr, false);
    WaitUntilDrawn(this);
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
    return OpenCompanyDatabase(path, steps);
}

} // namespace core
