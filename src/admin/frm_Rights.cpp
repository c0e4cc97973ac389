/*
 * Runs the access-rights screen: a list of employees on the left, a checkable tree of modules on
 * the right, and the login fields of one employee above them. Clicking or ticking a row loads that
 * employee through LoadSelectedUser, which fills the fields and the tree and sets the add or edit
 * mode. The buttons then follow RightsButtons, and saving hands a LoginEntry built from the fields
 * and the tree to SaveUserLogin. employees_ holds the rows' data in the list's order, so
 * FillEmployeeList refills both together and employeeOf maps a row back by its index.
 * ResetRightsForm rereads everything after a save that went through, a changed login or a delete.
 */
#include "admin/frm_Rights.h"

#include <stdexcept>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace admin {

using platform::ui::ListItem;
using platform::ui::ListView;
using platform::ui::TreeNode;
using platform::ui::TreeView;
using platform::ui::TwipsToPixels;

namespace {

// The list's columns: the name, the login, and four hidden ones of which
// "B" shows the login's row and "D" its discount limit. "A" and "C" stay
// empty: passwords and rights strings are never kept in the list.
enum EmployeeColumn { kColName = 0, kColLogin = 1, kColRightsId = 3, kColDiscount = 5 };
constexpr int kLoginWidth = 1900;
// Where the splitter stands when the window opens (twips).
constexpr int kSplitterLeft = 4000;
// The splitter handle's designed width in twips: buildLists keeps the handle no narrower than 3
// pixels, and ArrangeRightsLayout adds this width to the list's share.
constexpr int kSplitterWidth = 10;

QString NumberText(double value)
{
    // Fifteen significant digits in the shorter of fixed or exponent form, so 12.5 shows as "12.5"
    // and 10 as "10", without trailing zeros.
    return QString::number(value, 'g', 15);
}

QLabel* MakeCaption(QWidget* parent, const QString& text, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A caption with the red star of a required entry after it.
QWidget* StarredCaption(QWidget* parent, QLabel* label, QLabel*& star, int index)
{
    return core::StarredCaption(parent, label, star, QStringLiteral("lbl_Star_%1").arg(index));
}

// The module of a node of the rights tree ("EC"+N).
int NodeModule(const TreeNode* node)
{
    // Drops the two-letter prefix of the key, so "EC12" gives 12; a key whose rest is not a number
    // gives 0.
    return TreeView::key(node).mid(2).toInt();
}

} // namespace

void SetSiblingChecks(TreeView& tree, TreeNode* node, int& count, std::optional<bool> state)
{
    // The children's own count is thrown away, so only node and its siblings are counted; a node
    // is counted after it has taken state, so with state true the count ends as the number of
    // siblings walked.
    for (; node; node = tree.nextSibling(node)) {
        if (state) {
            tree.setChecked(node, *state);
            if (TreeNode* child = TreeView::firstChild(node)) {
                int childCount = 0;
                SetSiblingChecks(tree, child, childCount, *state);
            }
        }
        if (TreeView::isChecked(node))
            ++count;
    }
}

void UpdateParentChecks(TreeView& tree, TreeNode* node)
{
    // Walks upward one level at a time, so each ancestor is judged on children whose checks the
    // step before has just set; a parent with one checked child of four ends checked, and one with
    // none ends unchecked.
    for (TreeNode* parent = TreeView::parentNode(node); parent; parent = TreeView::parentNode(parent)) {
        int checked = 0;
        SetSiblingChecks(tree, TreeView::firstChild(parent), checked);
        tree.setChecked(parent, checked > 0);
    }
}

void PropagateNodeCheck(TreeView& tree, TreeNode* node)
{
    if (!node)
        return;
    // The ancestors are settled first; pushing the node's state down afterwards changes nothing
    // above it, because the node keeps its own check.
    UpdateParentChecks(tree, node);
    if (TreeNode* child = TreeView::firstChild(node)) {
        int count = 0;
        SetSiblingChecks(tree, child, count, TreeView::isChecked(node));
    }
}

void CheckAllNodes(TreeView& tree, bool checked)
{
    for (TreeNode* node : tree.nodes())
        tree.setChecked(node, checked);
}

std::vector<RightsNode> RightsNodesOf(const TreeView& tree)
{
    std::vector<RightsNode> nodes;
    for (const TreeNode* node : tree.nodes())
        nodes.push_back({NodeModule(node), TreeView::isChecked(node)});
    return nodes;
}

void ShowRightsString(TreeView& tree, const QString& rights)
{
    // Every node is set, ticked or not, so no check left from a previously shown employee
    // survives.
    for (TreeNode* node : tree.nodes())
        tree.setChecked(node, RightGranted(rights, NodeModule(node)));
}

frm_Rights::frm_Rights(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_Rights"), QStringLiteral("Rights"), {.grey = false});
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    buildEntry();
    buildLists();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 3, 3);
    layout->setSpacing(2);
    layout->addWidget(Frame1);
    layout->addWidget(splitter_, 1);
    // The window keeps its designed size at least; it widens with the main window, its employees' names taking
    // the room.
    setMinimumSize(TwipsToPixels(8820), TwipsToPixels(7440));
    core::NamesTakeRoom(lvw_Employees, {kColName, kColLogin});
    connectHandlers();

    // Only the administrator gives the administrator's login and sets discount limits.
    if (administrator())
        cmb_LoginId->addItem(kAdminLogin);
    else
        txt_DiscountAllowed->setEnabled(false);
    // With no item chosen, the editable combo starts with empty text rather than with the
    // administrator's login that the administrator's list holds.
    cmb_LoginId->setCurrentIndex(-1);
    // Ends construction in the same empty state that cmd_Add brings back; this also fills both
    // lists.
    ResetRightsForm();
}

void frm_Rights::buildEntry()
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    core::PaintGrey(Frame1);

    lbl_EmployeeName = MakeCaption(Frame1, QStringLiteral("Employee Name"), QStringLiteral("lbl_EmployeeName"));
    txt_Name = core::MakeField(Frame1, QStringLiteral("txt_Name"), {.widthTwips = 3825, .selectOnFocus = true});
    // The name always comes from the chosen row and is never typed.
    txt_Name->setEnabled(false);
    Label1 = MakeCaption(Frame1, QStringLiteral("Discount Allowed (%)"), QStringLiteral("Label1"));
    txt_DiscountAllowed =
        core::MakeField(Frame1, QStringLiteral("txt_DiscountAllowed"), {.widthTwips = 1200, .selectOnFocus = true});
    lbl_LoginId = MakeCaption(Frame1, QStringLiteral("Login Id"), QStringLiteral("lbl_LoginId"));
    cmb_LoginId = new QComboBox(Frame1);
    cmb_LoginId->setObjectName(QStringLiteral("cmb_LoginId"));
    cmb_LoginId->setEditable(true);
    cmb_LoginId->setInsertPolicy(QComboBox::NoInsert);
    // What is typed stays as typed: "admin" must not turn into the administrator's "Admin".
    cmb_LoginId->setCompleter(nullptr);
    cmb_LoginId->setFixedWidth(TwipsToPixels(1995));
    core::InstallSelectOnFocus(cmb_LoginId);
    lbl_Password = MakeCaption(Frame1, QStringLiteral("Password"), QStringLiteral("lbl_Password"));
    lbl_ReType = MakeCaption(Frame1, QStringLiteral("Re-Type"), QStringLiteral("lbl_ReType"));
    const core::FieldLook secretLook{.widthTwips = 1995, .selectOnFocus = true};
    txt_Password = core::MakeField(Frame1, QStringLiteral("txt_Password"), secretLook);
    txt_ReType = core::MakeField(Frame1, QStringLiteral("txt_ReType"), secretLook);
    for (QLineEdit* secret : {txt_Password, txt_ReType}) {
        secret->setEchoMode(QLineEdit::Password);
        secret->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    }

    // 3510 − 870 − 1995 = 645 twips between the columns, 870 being the frame's left margin and
    // 1995 the width of a field on the login line.
    const int columnGap = TwipsToPixels(3510 - 870 - 1995);
    auto* entries = new QGridLayout;
    entries->setHorizontalSpacing(columnGap);
    entries->setVerticalSpacing(2);
    entries->addWidget(StarredCaption(Frame1, lbl_EmployeeName, lbl_Star[0], 0), 0, 0, 1, 2);
    entries->addWidget(Label1, 0, 2);
    entries->addWidget(txt_Name, 1, 0, 1, 2, Qt::AlignLeft);
    entries->addWidget(txt_DiscountAllowed, 1, 2, Qt::AlignLeft);
    // An empty row of 10 pixels separates the name line from the login line.
    entries->setRowMinimumHeight(2, 10);
    entries->addWidget(StarredCaption(Frame1, lbl_LoginId, lbl_Star[1], 1), 3, 0);
    entries->addWidget(StarredCaption(Frame1, lbl_Password, lbl_Star[2], 2), 3, 1);
    entries->addWidget(StarredCaption(Frame1, lbl_ReType, lbl_Star[3], 3), 3, 2);
    entries->addWidget(cmb_LoginId, 4, 0);
    entries->addWidget(txt_Password, 4, 1);
    entries->addWidget(txt_ReType, 4, 2);
    for (int column = 0; column < 3; ++column)
        entries->setColumnMinimumWidth(column, TwipsToPixels(1995));
    entries->setColumnStretch(3, 1); // a wider window leaves the entries where they were designed

    const core::EntryButtons buttons = core::MakeEntryButtons(Frame1, {.editName = QStringLiteral("cmd_Edit"),
                                                                       .verdana = true,
                                                                       .widthsTwips{1455, 1200, 1200, 1455},
                                                                       .heightTwips = 495});
    cmd_Add = buttons.add;
    cmd_Edit = buttons.edit;
    cmd_Save = buttons.save;
    cmd_Delete = buttons.remove;
    // The gap between buttons works out to 2980 − 870 − 1455 = 655 twips, 870 being the frame's
    // left margin and 1455 the first button's width.
    QHBoxLayout* buttonRow = core::ButtonRow({cmd_Add, cmd_Edit, cmd_Save, cmd_Delete}, core::RowAlign::Left,
                                             TwipsToPixels(2980 - 870 - 1455));

    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setContentsMargins(TwipsToPixels(870), 10, 10, 10);
    frameLayout->setSpacing(14);
    frameLayout->addLayout(entries);
    frameLayout->addLayout(buttonRow);
}

void frm_Rights::buildLists()
{
    // The employees and the modules, side by side; the handle between them is the splitter.
    splitter_ = new QSplitter(Qt::Horizontal, this);
    // Neither pane can be dragged shut, and each keeps the 80 pixels set below as its minimum.
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(std::max(3, TwipsToPixels(kSplitterWidth)));
    lvw_Employees = new ListView(splitter_);
    lvw_Employees->setObjectName(QStringLiteral("lvw_Employees"));
    lvw_Employees->setCheckBoxes(true);
    lvw_Employees->addColumn(QStringLiteral("Employee Name"), 2000);
    lvw_Employees->addColumn(QStringLiteral("Login Id"), kLoginWidth);
    // Four zero-width columns follow the two visible ones, so the enum's indexes 3 and 5 fall on
    // "B" and "D".
    for (const QString& hidden : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
        lvw_Employees->addColumn(hidden, 0);
    lvw_Employees->setMinimumWidth(80);
    tvw_Rights = new TreeView(splitter_);
    tvw_Rights->setObjectName(QStringLiteral("tvw_Rights"));
    tvw_Rights->setCheckBoxes(true);
    tvw_Rights->setHeaderHidden(true);
    tvw_Rights->setMinimumWidth(80);
    splitter_->addWidget(lvw_Employees);
    splitter_->addWidget(tvw_Rights);
    // Extra width from resizing goes to the tree, not to the list.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // handle(1) is the one between widget 0 and widget 1; a QSplitter never shows handle(0).
    shp_Splitter = splitter_->handle(1);
    shp_Splitter->setObjectName(QStringLiteral("shp_Splitter"));
    splitter_->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: black; }"));
}

void frm_Rights::connectHandlers()
{
    connect(cmd_Add, &QPushButton::clicked, this, &frm_Rights::cmd_Add_Click);
    connect(cmd_Edit, &QPushButton::clicked, this, &frm_Rights::cmd_Edit_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_Rights::cmd_Save_Click);
    connect(cmd_Delete, &QPushButton::clicked, this, &frm_Rights::cmd_Delete_Click);
    connect(cmb_LoginId, &QComboBox::editTextChanged, this, &frm_Rights::cmb_LoginId_Change);
    connect(txt_Name, &QLineEdit::textChanged, this, &frm_Rights::txt_Name_Change);
    connect(txt_Password, &QLineEdit::textChanged, this, &frm_Rights::txt_Password_Change);
    connect(txt_ReType, &QLineEdit::textChanged, this, &frm_Rights::txt_ReType_Change);
    connect(lvw_Employees, &ListView::itemClick, this, &frm_Rights::lvw_Employees_ItemClick);
    connect(lvw_Employees, &ListView::itemCheck, this, &frm_Rights::lvw_Employees_ItemCheck);
    connect(lvw_Employees, &ListView::columnClick, this, &frm_Rights::lvw_Employees_ColumnClick);
    connect(tvw_Rights, &TreeView::nodeCheck, this, &frm_Rights::tvw_Rights_NodeCheck);
    // Tab runs from the discount through the login, password and re-type fields to Add; the name
    // field is disabled and left out.
    setTabOrder(txt_DiscountAllowed, cmb_LoginId);
    setTabOrder(cmb_LoginId, txt_Password);
    setTabOrder(txt_Password, txt_ReType);
    setTabOrder(txt_ReType, cmd_Add);
}

const EmployeeLogin& frm_Rights::employeeOf(const ListItem* row) const
{
    // Relies on employees_ and the list having been filled together in one order; a row from an
    // older fill fails with an exception instead of reading another employee.
    const int index = lvw_Employees->indexOf(row);
    if (index < 0 || size_t(index) >= employees_.size())
        throw std::logic_error("The employees list and its rows disagree");
    return employees_[size_t(index)];
}

bool frm_Rights::administrator() const
{
    return LoggedInAsAdministrator();
}

void frm_Rights::setLoginFieldsEnabled(bool enabled)
{
    cmb_LoginId->setEnabled(enabled);
    txt_Password->setEnabled(enabled);
    txt_ReType->setEnabled(enabled);
}

void frm_Rights::ResetRightsForm()
{
    platform::ui::TrapErrors([this] {
        // No mode until a row is loaded.
        mode_ = RightsMode::None;
        txt_Name->clear();
        txt_DiscountAllowed->clear();
        cmb_LoginId->setEditText(QString());
        txt_Password->clear();
        txt_ReType->clear();
        ArrangeRightsLayout();
        FillEmployeeList();
        FillModuleTree();
        UpdateRightsButtons();
    });
}

void frm_Rights::ArrangeRightsLayout()
{
    // The splitter keeps where the user left it; the first arrangement puts it where it was designed.
    if (arranged_)
        return;
    arranged_ = true;
    const int listWidth = TwipsToPixels(kSplitterLeft + kSplitterWidth);
    // The width the two panes share: the window's width less the layout's right margin and the
    // handle.
    const int total = width() - layout()->contentsMargins().right() - splitter_->handleWidth();
    // For example, if the list's width comes to 267 pixels and total to 794, the tree gets 527; a
    // window that is too narrow still leaves the tree 80 pixels.
    splitter_->setSizes({listWidth, std::max(80, total - listWidth)});
}

void frm_Rights::FillEmployeeList()
{
    platform::ui::TrapErrors([this] {
        // The list and employees_ are emptied together, so if the read throws, neither keeps rows
        // the other lacks.
        lvw_Employees->clear();
        employees_.clear();
        employees_ = ReadEmployeeLogins();
        for (const EmployeeLogin& employee : employees_) {
            // Key "E"+empId, e.g. "E7"; the sub-items fill the visible login column and the hidden
            // "B" and "D" columns, and an employee without a rights row (id 0) gets an empty "B".
            ListItem* row = lvw_Employees->addItem(QStringLiteral("E%1").arg(employee.empId), employee.name);
            ListView::setSubItem(row, kColLogin, employee.login);
            ListView::setSubItem(row, kColRightsId, employee.rightsId ? QString::number(employee.rightsId) : QString());
            ListView::setSubItem(row, kColDiscount, employee.discountText);
        }
        core::FitNameColumns(lvw_Employees);
    });
}

void frm_Rights::FillModuleTree()
{
    core::FillTreeFromQuery(tvw_Rights, ModuleTreeQuery(), false);
    // Another login sees its rights but cannot change them.
    if (!administrator())
        for (TreeNode* node : tvw_Rights->nodes())
            node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
}

void frm_Rights::UpdateRightsButtons()
{
    const RightsButtonStates states =
        RightsButtons(cmb_LoginId->currentText(), txt_Password->text(), txt_ReType->text(), mode_, administrator());
    // Add stays enabled in every state because it only clears the form.
    cmd_Add->setEnabled(true);
    cmd_Save->setEnabled(states.save);
    cmd_Edit->setEnabled(states.edit);
    cmd_Delete->setEnabled(states.remove);
}

void frm_Rights::refuseUser(ListItem* row)
{
    txt_Name->clear();
    cmb_LoginId->setEditText(QString());
    txt_Password->clear();
    txt_ReType->clear();
    // The refused row keeps only its discount on show; everything else about the employee is
    // blanked.
    txt_DiscountAllowed->setText(NumberText(employeeOf(row).discount));
    setLoginFieldsEnabled(false);
    // Every row and every node is unticked, so nothing of the refused employee stays visible.
    for (int index = 0; index < lvw_Employees->count(); ++index)
        lvw_Employees->setChecked(lvw_Employees->item(index), false);
    CheckAllNodes(*tvw_Rights, false);
    platform::ui::inform(kNotAuthorisedUser);
}

void frm_Rights::LoadSelectedUser()
{
    platform::ui::TrapErrors([this] {
        ListItem* row = lvw_Employees->selectedItem();
        if (!row)
            return;
        const EmployeeLogin& employee = employeeOf(row);
        const int rightsId = employee.rightsId;
        // A login other than the administrator may only open rows whose rights id equals its own:
        // a login with rights id 4 that clicks a row with id 9 is refused.
        if (rightsId != core::App().Login.CurrentRightsId && !administrator()) {
            refuseUser(row);
            return;
        }
        // Exactly one ticked row opens that employee for editing; no ticked row, or several, shows
        // "[Selected]" with the login fields disabled.
        if (core::CountCheckedItems(lvw_Employees) == 1) {
            txt_Name->setText(employee.name);
            cmb_LoginId->setEditText(employee.login);
            // A stored password is never shown: both fields left empty keep it.
            txt_Password->clear();
            txt_ReType->clear();
            // An employee without a rights row (id 0) is shown against an empty rights string
            // instead of a stored one.
            ShowRightsString(*tvw_Rights, rightsId ? StoredRightsString(rightsId) : QString());
            txt_DiscountAllowed->setText(NumberText(employee.discount));
            setLoginFieldsEnabled(true);
        } else {
            txt_Name->setText(QStringLiteral("[Selected]"));
            cmb_LoginId->setEditText(QString());
            txt_Password->clear();
            txt_ReType->clear();
            txt_DiscountAllowed->setText(NumberText(employee.discount));
            setLoginFieldsEnabled(false);
        }
        // A loaded login means Edit. No login text, as for an employee without a login or for
        // several ticked rows, means Add.
        mode_ = cmb_LoginId->currentText().isEmpty() ? RightsMode::Add : RightsMode::Edit;
        const QString hint = mode_ == RightsMode::Edit ? QStringLiteral("(unchanged)") : QString();
        txt_Password->setPlaceholderText(hint);
        txt_ReType->setPlaceholderText(hint);
        UpdateRightsButtons();
    });
}

void frm_Rights::SaveUserRights()
{
    platform::ui::TrapErrors([this] {
        ListItem* row = lvw_Employees->selectedItem();
        // Save and Edit both come here, so the buttons' rule is checked again before anything is
        // written.
        const RightsButtonStates allowed =
            RightsButtons(cmb_LoginId->currentText(), txt_Password->text(), txt_ReType->text(), mode_, administrator());
        if (!row || !(allowed.save || allowed.edit))
            return;
        LoginEntry entry;
        const EmployeeLogin& employee = employeeOf(row);
        entry.empId = employee.empId;
        entry.employeeName = employee.name;
        entry.rightsId = employee.rightsId;
        entry.loginText = cmb_LoginId->currentText();
        entry.password = txt_Password->text();
        entry.discount = core::LeadingNumber(txt_DiscountAllowed->text());
        // The administrator's row keeps its rights, and another login cannot change its own.
        if (administrator() && entry.loginText.trimmed() != kAdminLogin)
            entry.rights = BuildRightsString(rightsNodes());

        // The callback asks the user kRemoveAdminQuestion followed by the employee's name and a
        // question mark, and hands back the answer.
        const SaveResult result = SaveUserLogin(entry, [](const QString& employeeName) {
            return platform::ui::question(kRemoveAdminQuestion + employeeName + QStringLiteral("?"),
                                          core::kProgramExeTitle);
        });
        // Refusals and an abandoned save keep what was typed and return the focus to the login;
        // only LoginChanged and Saved reread the form.
        switch (result.outcome) {
        case SaveOutcome::NotAuthorised: platform::ui::inform(kNotAuthorisedUser); break;
        case SaveOutcome::LoginTaken: platform::ui::inform(kLoginTaken); break;
        case SaveOutcome::AdminTaken: platform::ui::inform(result.adminHolder + kAdminTakenSuffix); break;
        case SaveOutcome::Abandoned: break;
        case SaveOutcome::LoginChanged:
            // The list is read again: the entries were typed over a login that is no longer there.
            platform::ui::inform(kLoginChanged);
            ResetRightsForm();
            return;
        case SaveOutcome::Saved:
            // mode_ is read before ResetRightsForm sets it back to None, so the message can tell
            // an added login from an edited one.
            platform::ui::inform(mode_ == RightsMode::Add ? kStored : kEdited);
            ResetRightsForm();
            return;
        }
        cmb_LoginId->setFocus();
    });
}

void frm_Rights::cmd_Add_Click()
{
    ResetRightsForm();
}

void frm_Rights::cmd_Edit_Click()
{
    SaveUserRights();
}

void frm_Rights::cmd_Save_Click()
{
    SaveUserRights();
}

void frm_Rights::cmd_Delete_Click()
{
    platform::ui::TrapErrors([this] {
        ListItem* row = lvw_Employees->selectedItem();
        // Nothing is deleted without a selected row and a yes, and a refusal from DeleteUserLogin
        // leaves the form as it stands.
        if (!row || !platform::ui::question(kDeleteQuestion))
            return;
        if (!DeleteUserLogin(employeeOf(row).empId)) {
            platform::ui::inform(kNotAuthorisedUser);
            return;
        }
        ResetRightsForm();
    });
}

void frm_Rights::cmb_LoginId_Change()
{
    platform::ui::TrapErrors([this] {
        // The administrator may open everything.
        if (cmb_LoginId->currentText().trimmed() == kAdminLogin && administrator())
            CheckAllNodes(*tvw_Rights, true);
        UpdateRightsButtons();
    });
}

void frm_Rights::txt_Name_Change()
{
    UpdateRightsButtons();
}

void frm_Rights::txt_Password_Change()
{
    UpdateRightsButtons();
}

void frm_Rights::txt_ReType_Change()
{
    UpdateRightsButtons();
}

void frm_Rights::lvw_Employees_ItemClick(ListItem* row)
{
    // Skips the click that ticked this row's box, because lvw_Employees_ItemCheck has already
    // loaded the row.
    if (row && row == checkedByClick_) {
        checkedByClick_ = nullptr;
        return;
    }
    LoadSelectedUser();
}

void frm_Rights::lvw_Employees_ItemCheck(ListItem* row)
{
    if (!row)
        return;
    if (ListView::isChecked(row))
        lvw_Employees->setSelectedItem(row);
    // The click on the check box that ticked the row must not load it a second time.
    checkedByClick_ = row;
    // Cleared on the next turn of the event loop, so only the click that comes with this tick is
    // swallowed and a later click on the same row loads it again.
    QTimer::singleShot(0, this, [this] { checkedByClick_ = nullptr; });
    LoadSelectedUser();
}

void frm_Rights::lvw_Employees_ColumnClick(int column)
{
    if (column != 0)
        return;
    // The first column's header toggles every tick. With 3 of 5 rows ticked all 5 get ticked, and
    // only when all are ticked are they all unticked; an empty list counts as all ticked and
    // nothing changes.
    const bool allChecked = core::CountCheckedItems(lvw_Employees) == lvw_Employees->count();
    for (int index = 0; index < lvw_Employees->count(); ++index)
        lvw_Employees->setChecked(lvw_Employees->item(index), !allChecked);
}

void frm_Rights::tvw_Rights_NodeCheck(TreeNode* node)
{
    platform::ui::TrapErrors([this, node] { PropagateNodeCheck(*tvw_Rights, node); });
}

} // namespace admin
