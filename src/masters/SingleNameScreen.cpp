#include "masters/SingleNameScreen.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace masters {

using platform::ui::CommandButton;
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;

namespace {

constexpr int kNameLength = 50;

constexpr int kButtonWidth = 1215; // twips

// The grid's width in twips: the sum of the list's column widths.
int ListWidthTwips(const QString& widths)
{
    int total = 0;
    for (const QString& part : widths.split('|'))
        total += part.toInt();
    return total;
}

} // namespace

SingleNameScreen::SingleNameScreen(const SingleNameList& list, const Setup& setup, QWidget* parent)
    : QWidget(parent), list_(list), quickAdd_(setup.quickAdd)
{
    core::SetUpWorkingScreen(this, setup.windowName, setup.caption, {.firstShown = [this] { nameBox_->setFocus(); }});
    buildEntry(setup);
    connectHandlers();
    TrapErrors([this] { Reset(); });
}

void SingleNameScreen::buildEntry(const Setup& setup)
{
    auto* label = new QLabel(setup.nameLabel, this);
    label->setObjectName(QStringLiteral("lbl_Name"));
    lbl_Star = new QLabel(QStringLiteral("*"), this);
    lbl_Star->setObjectName(QStringLiteral("lbl_Star"));
    lbl_Star->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName(setup.nameBoxName);
    nameBox_->setMaxLength(kNameLength);
    label->setBuddy(nameBox_);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addWidget(label);
    nameRow->addWidget(lbl_Star);
    nameRow->addWidget(nameBox_, 1);

    const core::EntryButtons entryButtons =
        core::MakeEntryButtons(this, {.widthsTwips{kButtonWidth, kButtonWidth, kButtonWidth, kButtonWidth}});
    cmd_Add = entryButtons.add;
    cmd_Modify = entryButtons.edit;
    cmd_Save = entryButtons.save;
    cmd_Delete = entryButtons.remove;
    // A list without a print keeps no Print button at all.
    if (setup.print)
        cmd_Print = core::MakeBoldButton(this, QStringLiteral("Print"), QStringLiteral("cmd_Print"),
                                         core::ButtonColour::Print, kButtonWidth);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (CommandButton* button : {cmd_Add, cmd_Modify, cmd_Save, cmd_Delete, cmd_Print})
        if (button)
            buttons->addWidget(button);
    buttons->addStretch();

    grid_ = new platform::ui::FlexGrid(this);
    grid_->setObjectName(setup.gridName);
    // Wide enough for the list's columns beside a vertical scroll bar.
    const int gridWidth = TwipsToPixels(ListWidthTwips(list_.widths)) +
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * grid_->frameWidth() + 4;
    grid_->setFixedSize(std::max(gridWidth, buttons->sizeHint().width()), 300);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);
    layout->addWidget(grid_);
}

void SingleNameScreen::connectHandlers()
{
    connect(cmd_Add, &QPushButton::clicked, this, &SingleNameScreen::cmd_Add_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &SingleNameScreen::cmd_Save_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &SingleNameScreen::cmd_Modify_Click);
    connect(cmd_Delete, &QPushButton::clicked, this, &SingleNameScreen::cmd_Delete_Click);
    if (cmd_Print)
        connect(cmd_Print, &QPushButton::clicked, this, &SingleNameScreen::cmd_Print_Click);
    connect(grid_, &platform::ui::FlexGrid::clicked, this, &SingleNameScreen::grd_Click);
    connect(nameBox_, &QLineEdit::textChanged, this, &SingleNameScreen::txt_Name_Change);
    if (list_.generation == Generation::Second)
        core::InstallSelectOnFocus(nameBox_);

    QWidget* previous = nameBox_;
    for (QWidget* next : std::initializer_list<QWidget*>{cmd_Add, cmd_Modify, cmd_Save, cmd_Delete, cmd_Print, grid_})
        if (next) { // a list without a print has no Print button
            setTabOrder(previous, next);
            previous = next;
        }
}

void SingleNameScreen::setEditing(bool editing)
{
    editing_ = editing;
    // The older lists spell their mode in capitals.
    mode_ = core::EntryModeText(editing ? core::EntryMode::Edit : core::EntryMode::Add,
                                list_.generation == Generation::First ? core::ModeSpelling::Capitals
                                                                      : core::ModeSpelling::Title);
}

void SingleNameScreen::Reset()
{
    rows_ = ReadNameList(list_);
    // Found rows are numbered under "No"; an empty list shows the list's own titles.
    core::ShowRowCells(grid_, QStringLiteral("No|") + list_.header.section(QLatin1Char('|'), 1), list_.widths, rows_,
                       list_.header);
    // The name column takes the width that the buttons give the grid beyond the list's own widths.
    const int spare = platform::ui::PixelsToTwips(grid_->width() - 2 * grid_->frameWidth() - 4 -
                                                  style()->pixelMetric(QStyle::PM_ScrollBarExtent)) -
                      ListWidthTwips(list_.widths);
    if (spare > 0 && grid_->cols() > kNameColName)
        grid_->setColWidth(kNameColName, grid_->colWidth(kNameColName) + spare);
    setEditing(false);
    // The older lists keep the last chosen key; Delete acts only on a chosen row either way.
    if (list_.generation == Generation::Second)
        key_ = 0;
    nameBox_->clear();
    applyButtonRule();
}

void SingleNameScreen::applyButtonRule()
{
    const bool named = !nameBox_->text().trimmed().isEmpty();
    cmd_Save->setEnabled(named && !editing_);
    cmd_Modify->setEnabled(named && editing_);
    // Delete needs a chosen row; the newer lists also need its name in the box.
    const bool chosen = editing_ && key_ > 0;
    cmd_Delete->setEnabled(list_.generation == Generation::First ? chosen : chosen && named);
}

void SingleNameScreen::txt_Name_Change()
{
    applyButtonRule();
}

void SingleNameScreen::cmd_Add_Click()
{
    TrapErrors([this] { Reset(); });
}

void SingleNameScreen::grd_Click()
{
    TrapErrors([this] {
        const int row = grid_->row();
        if (row < grid_->fixedRows())
            return;
        // The empty row of an empty list stands for key 0 and no name.
        const bool listed = row >= 1 && size_t(row) <= rows_.size();
        const int key = listed ? rows_[size_t(row - 1)].key : 0;
        const QString name = listed ? rows_[size_t(row - 1)].name : QString();
        if (list_.generation == Generation::First) {
            if (key <= 0)
                return;
            key_ = key;
            setEditing(true);
            nameBox_->setText(name.trimmed());
        } else {
            // An empty row chooses nothing: back to adding rather than editing key 0.
            key_ = std::max(key, 0);
            setEditing(key_ > 0);
            nameBox_->setText(name);
        }
        applyButtonRule();
    });
}

void SingleNameScreen::refuseDuplicate()
{
    platform::ui::inform(list_.duplicateMessage);
    nameBox_->setFocus();
}

void SingleNameScreen::refuseInUse()
{
    if (list_.inUseWarns)
        platform::ui::exclaim(list_.inUseMessage);
    else
        platform::ui::inform(list_.inUseMessage);
    if (list_.generation == Generation::Second)
        nameBox_->setFocus();
}

void SingleNameScreen::cmd_Save_Click()
{
    TrapErrors([this] {
        if (editing_ || nameBox_->text().trimmed().isEmpty())
            return;
        // The insert tests the name: another user may be adding it at once.
        if (InsertName(list_, nameBox_->text()) == 0)
            return refuseDuplicate();
        platform::ui::inform(list_.storedMessage);
        // A quick-add window has done its job once the new name is stored.
        if (quickAdd_ && core::App().MasterScreenOpen)
            close();
        else
            Reset();
    });
}

void SingleNameScreen::cmd_Modify_Click()
{
    TrapErrors([this] {
        if (!editing_ || key_ <= 0 || nameBox_->text().trimmed().isEmpty())
            return;
        // The rename tests that the name is still there before it tests the
        // typed name: another user may have deleted it and added the name again.
        if (!RenameName(list_, key_, nameBox_->text()))
            return refuseDuplicate();
        platform::ui::inform(list_.editedMessage);
        Reset();
    });
}

void SingleNameScreen::cmd_Delete_Click()
{
    TrapErrors([this] {
        if (!editing_ || key_ <= 0)
            return;
        if (NameInUse(list_, key_))
            return refuseInUse();
        if (!platform::ui::question(QStringLiteral("Are you sure to delete?")))
            return;
        // The delete tests the links again: another user may have used the name meanwhile.
        if (!DeleteName(list_, key_))
            return refuseInUse();
        platform::ui::inform(list_.deletedMessage);
        Reset();
    });
}

void SingleNameScreen::cmd_Print_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TrapErrors(
        [this] {
            RequestListReport(list_);
            core::frm_Report::ShowReport();
        },
        core::kProgramExeTitle);
    QApplication::restoreOverrideCursor();
}

} // namespace masters
