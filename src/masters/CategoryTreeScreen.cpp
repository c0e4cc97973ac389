/*
 * Builds and runs a category editing window whose table, control names, refusal messages and
 * report kind all come from the CategoryScreenSetup it is given. The constructor lays out a
 * read-only parent box with a floating picker tree, a name box, five buttons and the main tree,
 * then RefreshCategoryTrees reads the table, fills both trees and resets the entry to add mode
 * under the root. A click in the main tree loads a category for editing, and a click in the picker
 * sets its parent. Save inserts and Edit updates, each after a letter check and a question about
 * the same name under another parent. mode_, parentId_ and categoryId_ are the state every handler
 * reads and writes, and UpdateCategoryButtons keeps the buttons in step with them after each
 * change.
 */
#include "masters/CategoryTreeScreen.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/LoginEnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace masters {

using platform::ui::TrapErrors;

namespace {

// The spelling mode() uses, so callers get the entry mode as capital words rather than the enum.
constexpr core::ModeSpelling kModeSpelling = core::ModeSpelling::Capitals; // "ADD" and "EDIT"
const QString kRootText = QStringLiteral("ROOT LEVEL");
// The most characters the name box accepts.
constexpr int kNameLength = 200;
// Height in twips handed to ToggleDropUnder for the picker; the main tree's own height is fixed
// separately at 4500 twips.
constexpr int kPickerHeightTwips = 3000;

// The red star marks a required field: it always stands beside the name, and beside the parent
// only when setup_.parentRequired is set.
QLabel* MakeStar(QWidget* parent)
{
    auto* star = new QLabel(QStringLiteral("*"), parent);
    star->setObjectName(QStringLiteral("lbl_Star"));
    star->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return star;
}

// Every button in the row gets the same fixed size, 1095 by 435 twips converted to pixels, and
// differs only in caption, name and colour.
platform::ui::CommandButton* MakeButton(QWidget* parent, const QString& caption, const QString& name,
                                        const QColor& colour)
{
    auto* button = new platform::ui::CommandButton(caption, colour, parent);
    button->setObjectName(name);
    button->setFixedSize(platform::ui::TwipsToPixels(1095), platform::ui::TwipsToPixels(435));
    return button;
}

platform::ui::TreeView* MakeTree(QWidget* parent, const QString& name)
{
    auto* tree = new platform::ui::TreeView(parent);
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    // No node's text is edited in place.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}

} // namespace

// Clears the view first, so a refresh rebuilds it rather than appending. The colour and expand
// loop runs only after all nodes are added, so children get them too. The returned count is
// tree.leftOut as ArrangeCategoryTree computed it, not anything this view counted.
int ShowCategoryTree(platform::ui::TreeView* view, const CategoryTree& tree)
{
    static const QColor nodeColour(0, 0, 255);
    view->clear();
    for (const CategoryNode& node : tree.nodes)
        view->addNode(node.parentKey, node.key, node.text);
    for (platform::ui::TreeNode* item : view->nodes()) {
        platform::ui::TreeView::setNodeForeColor(item, nodeColour);
        item->setExpanded(true);
    }
    return tree.leftOut;
}

CategoryTreeScreen::CategoryTreeScreen(CategoryScreenSetup setup, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup))
{
    core::SetUpWorkingScreen(this, setup_.windowName, setup_.caption,
                             {.takesMainIcon = setup_.takesMainIcon, .firstShown = [this] {
                                  // On first showing the focus goes to the name box; an error
                                  // there is trapped under the program title.
                                  TrapErrors([this] { nameBox_->setFocus(); }, core::kProgramExeTitle);
                              }});
    buildEntry();
    connectHandlers();
    // Ends with a refresh, so the window opens with both trees filled and the entry in add mode
    // under ROOT LEVEL.
    RefreshCategoryTrees();
}

void CategoryTreeScreen::buildEntry()
{
    parentBox_ = new QLineEdit(this);
    parentBox_->setObjectName(setup_.parentBoxName);
    // Read-only because the parent is set only by a picker click or a main-tree click, which keeps
    // the box's text and parentId_ together.
    parentBox_->setReadOnly(true);
    // The parent is chosen with the arrow beside it: Tab passes the box by.
    parentBox_->setFocusPolicy(Qt::ClickFocus);
    cmd_Down = new QToolButton(this);
    cmd_Down->setObjectName(QStringLiteral("cmd_Down"));
    cmd_Down->setArrowType(Qt::DownArrow);
    // The arrow is a square as tall as the parent box, so the two read as one control.
    cmd_Down->setFixedSize(parentBox_->sizeHint().height(), parentBox_->sizeHint().height());
    cmd_Down->setToolTip(QStringLiteral("Show or hide the categories"));
    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName(setup_.nameBoxName);
    nameBox_->setMaxLength(kNameLength);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("Category"), this), 0, 0);
    if (setup_.parentRequired)
        fields->addWidget(MakeStar(this), 0, 1);
    auto* parentRow = new QHBoxLayout;
    parentRow->setSpacing(0);
    parentRow->addWidget(parentBox_);
    parentRow->addWidget(cmd_Down);
    fields->addLayout(parentRow, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Name"), this), 1, 0);
    fields->addWidget(MakeStar(this), 1, 1);
    fields->addWidget(nameBox_, 1, 2);
    fields->setColumnStretch(2, 1);

    cmd_Add = MakeButton(this, QStringLiteral("Add"), QStringLiteral("cmd_Add"), QColor(128, 255, 255));
    cmd_Modify = MakeButton(this, QStringLiteral("Edit"), QStringLiteral("cmd_Modify"), QColor(128, 255, 255));
    cmd_Save = MakeButton(this, QStringLiteral("Save"), QStringLiteral("cmd_Save"), QColor(255, 192, 128));
    cmd_Delete = MakeButton(this, QStringLiteral("Delete"), QStringLiteral("cmd_Delete"), QColor(255, 128, 128));
    cmd_Print = MakeButton(this, QStringLiteral("Print"), QStringLiteral("cmd_Print"), QColor(128, 255, 128));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QWidget* button : {cmd_Add, cmd_Modify, cmd_Save, cmd_Delete, cmd_Print})
        buttons->addWidget(button);

    tree_ = MakeTree(this, setup_.treeName);
    tree_->setFixedHeight(platform::ui::TwipsToPixels(4500));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    // The window keeps the layout's fixed size. The picker is not in the layout, so showing it
    // does not grow the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(tree_);

    // The picker floats over the window, just under the parent box.
    trv_DropDown = MakeTree(this, QStringLiteral("trv_DropDown"));
    trv_DropDown->hide();
}

void CategoryTreeScreen::connectHandlers()
{
    connect(cmd_Add, &QPushButton::clicked, this, &CategoryTreeScreen::cmd_Add_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &CategoryTreeScreen::cmd_Save_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &CategoryTreeScreen::cmd_Modify_Click);
    connect(cmd_Delete, &QPushButton::clicked, this, &CategoryTreeScreen::cmd_Delete_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &CategoryTreeScreen::cmd_Print_Click);
    connect(cmd_Down, &QToolButton::clicked, this, &CategoryTreeScreen::cmd_Down_Click);
    connect(tree_, &platform::ui::TreeView::nodeClick, this, &CategoryTreeScreen::tree_NodeClick);
    connect(trv_DropDown, &platform::ui::TreeView::nodeClick, this, &CategoryTreeScreen::trv_DropDown_NodeClick);
    connect(nameBox_, &QLineEdit::textChanged, this, &CategoryTreeScreen::nameBox_Change);
    // The filter lets eventFilter see the name box's focus-out.
    nameBox_->installEventFilter(this);

    // The chain runs from the name box through the buttons to the tree. The parent box, taking
    // focus only on click, is left out.
    setTabOrder(nameBox_, cmd_Add);
    setTabOrder(cmd_Add, cmd_Modify);
    setTabOrder(cmd_Modify, cmd_Save);
    setTabOrder(cmd_Save, cmd_Delete);
    setTabOrder(cmd_Delete, cmd_Print);
    setTabOrder(cmd_Print, tree_);
}

bool CategoryTreeScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nameBox_ && event->type() == QEvent::FocusOut) {
        // Only the user's move to another control checks: a box, another
        // window or the window's close taking the focus does not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool userMove = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                              reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        // checkingLetters_ is set while nameHasLetter's own message is up, so a focus-out during
        // it does not start a second check.
        if (userMove && !checkingLetters_)
            TrapErrors([this] { nameHasLetter(); });
    }
    // Always passes the event on, so the box still gets its focus-out.
    return QWidget::eventFilter(watched, event);
}

bool CategoryTreeScreen::nameHasLetter()
{
    // Returns at once when the name holds a letter. Otherwise it shows the message and returns the
    // focus to the name box.
    if (core::CheckTextKind(nameBox_->text(), core::TextKind::HasLetter))
        return true;
    checkingLetters_ = true;
    platform::ui::inform(QStringLiteral("Please type at least one character in the Category Name"));
    nameBox_->setFocus();
    checkingLetters_ = false;
    return false;
}

void CategoryTreeScreen::RefreshCategoryTrees()
{
    std::vector<CategoryRow> rows;
    try {
        rows = ReadCategories(*setup_.table);
    } catch (...) {
        // An error that ends the login is rethrown to the caller's handler. Any other shows abort,
        // retry or ignore and returns before the reset, so the trees and the entry stay as they
        // were.
        if (platform::ui::CurrentErrorEndsLogin())
            throw; // told by the handler, which ends the login
        // Whichever button is pressed, the refresh goes no further.
        platform::ui::abortRetryIgnore(platform::ui::CurrentErrorDescription(), core::kProgramExeTitle);
        return;
    }
    // Arranged once and shown in both views, so the picker offers the same nodes as the main tree.
    // Only the main tree's count is reported: three orphan rows give "3 categories could not be
    // shown".
    const CategoryTree tree = ArrangeCategoryTree(rows);
    const int missing = ShowCategoryTree(tree_, tree);
    ShowCategoryTree(trv_DropDown, tree);
    if (missing > 0)
        platform::ui::inform(
            QStringLiteral("%1 categories could not be shown: their parent category is missing.").arg(missing),
            core::kProgramExeTitle);
    // The reset hides the picker and sets add mode, parent ROOT LEVEL with id 0, and an empty
    // name. With the name blank, the button update turns off Save, Edit and Delete.
    hidePicker();
    mode_ = core::EntryMode::Add;
    parentBox_->setText(kRootText);
    parentId_ = 0;
    categoryId_ = 0;
    nameBox_->clear();
    UpdateCategoryButtons();
}

// Save needs add mode, while Edit and Delete need edit mode, and all three need a name that is not
// blank after trimming. Add and Print are always on. Example: with "Fuel" loaded from the tree,
// Edit and Delete are on and Save is off.
void CategoryTreeScreen::UpdateCategoryButtons()
{
    const bool blank = nameBox_->text().trimmed().isEmpty();
    cmd_Save->setEnabled(!blank && mode_ == core::EntryMode::Add);
    cmd_Modify->setEnabled(!blank && mode_ == core::EntryMode::Edit);
    cmd_Delete->setEnabled(!blank && mode_ == core::EntryMode::Edit);
    cmd_Add->setEnabled(true);
    cmd_Print->setEnabled(true);
}

void CategoryTreeScreen::nameBox_Change()
{
    UpdateCategoryButtons();
}

void CategoryTreeScreen::hidePicker()
{
    trv_DropDown->hide();
}

void CategoryTreeScreen::cmd_Down_Click()
{
    // Hands the picker, the parent box and the arrow to ToggleDropUnder, which places the picker
    // under them, with errors trapped.
    TrapErrors([this] { core::ToggleDropUnder(trv_DropDown, parentBox_, cmd_Down, 0, kPickerHeightTwips); });
}

void CategoryTreeScreen::cmd_Add_Click()
{
    TrapErrors([this] {
        hidePicker();
        mode_ = core::EntryMode::Add;
        // Leaves the parent box empty, where a refresh writes ROOT LEVEL. parentId_ is 0 in both
        // cases, so either way the parent is the root.
        parentBox_->clear();
        parentId_ = 0;
        categoryId_ = 0;
        nameBox_->clear();
        UpdateCategoryButtons();
    });
}

void CategoryTreeScreen::tree_NodeClick(platform::ui::TreeNode* node)
{
    TrapErrors([this, node] {
        const QString key = platform::ui::TreeView::key(node);
        const int id = CategoryNodeId(key);
        // The root node's key gives id 0 and is ignored; every other node enters edit mode.
        if (id == 0)
            return; // the root changes nothing
        const platform::ui::TreeNode* parentNode = platform::ui::TreeView::parentNode(node);
        // A node with no parent node shows ROOT LEVEL with parent id 0; otherwise it shows the
        // parent's text and the id taken from that parent's key.
        parentBox_->setText(parentNode ? parentNode->text(0) : kRootText);
        parentId_ = parentNode ? CategoryNodeId(platform::ui::TreeView::key(parentNode)) : 0;
        mode_ = core::EntryMode::Edit;
        categoryId_ = id;
        nameBox_->setText(node->text(0));
        nameBox_->setFocus();
        UpdateCategoryButtons();
    });
}

void CategoryTreeScreen::trv_DropDown_NodeClick(platform::ui::TreeNode* node)
{
    TrapErrors([this, node] {
        const int id = CategoryNodeId(platform::ui::TreeView::key(node));
        // Only while editing a saved category, and only for a target other than the root, is the
        // move checked. In add mode any node, including the root, may be chosen.
        if (categoryId_ > 0 && id > 0) {
            // A category can go neither under itself nor under one of its own sub-categories.
            QString refusal;
            if (id == categoryId_)
                refusal = setup_.selfRefusal;
            else if (CategoryWithDescendants(*setup_.table, categoryId_).contains(id))
                refusal = QStringLiteral("A category cannot be moved under one of its own sub-categories");
            if (!refusal.isEmpty()) {
                platform::ui::inform(refusal);
                // The picker stays open with the focus, so another parent can be chosen straight
                // away.
                trv_DropDown->setFocus();
                return;
            }
        }
        parentBox_->setText(node->text(0));
        parentId_ = id;
        hidePicker();
        nameBox_->setFocus();
    });
}

bool CategoryTreeScreen::nameMayBeShared(const QString& storedName, int excludeId)
{
    // A category another user deleted is told gone by the write, unasked.
    if (excludeId > 0 && !CategoryExists(*setup_.table, excludeId))
        return true;
    const std::optional<DuplicateCategory> found =
        FindDuplicateCategory(*setup_.table, storedName, parentId_, excludeId);
    // True when no duplicate exists, or when the duplicate sits under the chosen parent, which the
    // write itself refuses. Only a same name under another parent asks; answering No returns false
    // with the focus on the name.
    if (!found || found->underChosenParent)
        return true;
    if (!platform::ui::question(QStringLiteral("This category name already exist under ") + found->parentName +
                                QStringLiteral(". Do you want to Add?"))) {
        nameBox_->setFocus();
        return false;
    }
    return true;
}

bool CategoryTreeScreen::written(CategoryWrite check)
{
    // Only Written returns true. For the other results the refusal is shown and false is returned.
    // UnderItself shows selfRefusal when the parent is the category itself, and otherwise the
    // sub-category message.
    switch (check) {
    case CategoryWrite::Written: return true;
    case CategoryWrite::DuplicateUnderParent:
        platform::ui::plain(QStringLiteral("This category name already exists under ") + parentBox_->text(),
                            core::kProgramExeTitle);
        nameBox_->setFocus();
        break;
    case CategoryWrite::UnderItself:
        platform::ui::inform(parentId_ == categoryId_
                                 ? setup_.selfRefusal
                                 : QStringLiteral("A category cannot be moved under one of its own sub-categories"));
        break;
    }
    return false;
}

void CategoryTreeScreen::refuseDelete(CategoryDelete refusal)
{
    platform::ui::inform(refusal == CategoryDelete::HasSubCategories
                             ? QStringLiteral("This category contain Sub Category(s). You can not delete")
                             : setup_.usersRefusal);
    (setup_.focusParentAfterRefusedDelete ? parentBox_ : nameBox_)->setFocus();
}

void CategoryTreeScreen::cmd_Save_Click()
{
    TrapErrors(
        [this] {
            // Repeats the conditions that enable Save, then the letter check, which shows its own
            // message when it fails.
            if (mode_ != core::EntryMode::Add || nameBox_->text().trimmed().isEmpty() || !nameHasLetter())
                return;
            // The stored form of the name is what both the duplicate question and the insert use.
            const QString stored = StoredCategoryName(nameBox_->text());
            if (!nameMayBeShared(stored, 0))
                return;
            // The insert tests again: another user may have added the name meanwhile.
            if (!written(InsertCategory(*setup_.table, stored, parentId_).check))
                return;
            platform::ui::inform(QStringLiteral("Save successfully!!!"));
            // In quick-add use, while a master screen is open, a successful Save closes the window
            // instead of resetting it.
            if (setup_.quickAdd && core::App().MasterScreenOpen)
                close();
            else
                RefreshCategoryTrees();
        },
        core::kProgramExeTitle);
}

void CategoryTreeScreen::cmd_Modify_Click()
{
    TrapErrors(
        [this] {
            if (mode_ != core::EntryMode::Edit || categoryId_ <= 0 || nameBox_->text().trimmed().isEmpty() ||
                !nameHasLetter())
                return;
            // The move under the category itself or a sub-category is refused before the name
            // question, so a change that cannot be written asks nothing. written picks the
            // message.
            if (CategoryWithDescendants(*setup_.table, categoryId_).contains(parentId_)) {
                written(CategoryWrite::UnderItself);
                return;
            }
            const QString stored = StoredCategoryName(nameBox_->text());
            if (!nameMayBeShared(stored, categoryId_))
                return;
            // UpdateCategory runs its own tests, and written turns any refusal it returns into a
            // message.
            const CategoryWrite check = UpdateCategory(*setup_.table, categoryId_, stored, parentId_);
            if (!written(check))
                return;
            platform::ui::inform(QStringLiteral("Edit Successfully!!!"));
            RefreshCategoryTrees();
        },
        core::kProgramExeTitle);
}

void CategoryTreeScreen::cmd_Delete_Click()
{
    TrapErrors([this] {
        if (mode_ != core::EntryMode::Edit || categoryId_ <= 0)
            return;
        // Sub-categories are tested before users, so a category with both gets the sub-category
        // refusal. Both tests come before the question.
        if (HasSubCategories(*setup_.table, categoryId_))
            return refuseDelete(CategoryDelete::HasSubCategories);
        if (HasCategoryUsers(*setup_.table, categoryId_))
            return refuseDelete(CategoryDelete::HasUsers);
        if (!platform::ui::question(QStringLiteral("Are you sure to delete?")))
            return;
        // The delete tests the links again: another user may have added some meanwhile.
        const CategoryDelete deleted = DeleteCategory(*setup_.table, categoryId_);
        // Any result other than Deleted is refused. refuseDelete shows usersRefusal for everything
        // except HasSubCategories.
        if (deleted != CategoryDelete::Deleted)
            return refuseDelete(deleted);
        platform::ui::inform(QStringLiteral("Deleted successfully"));
        RefreshCategoryTrees();
    });
}

void CategoryTreeScreen::cmd_Print_Click()
{
    TrapErrors(
        [this] {
            // The report kind is set in the shared application state before ShowReport opens the
            // report window.
            core::App().Report.ReportType = core::Number(setup_.reportType);
            core::frm_Report::ShowReport();
        },
        core::kProgramExeTitle);
}

QString CategoryTreeScreen::mode() const
{
    // Gives the current entry mode as text with the spelling kModeSpelling sets.
    return core::EntryModeText(mode_, kModeSpelling);
}

} // namespace masters
