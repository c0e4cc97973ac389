#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QWidget>

#include "admin/Logins.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSplitter;

namespace platform::ui {
class CommandButton;
}

namespace admin {

// The rights tree's checks (node "EC"+N is module N), as the user ticks them.
// Counts the checked nodes among node and its following siblings; with a
// state, first sets each of them and its whole subtree to that state.
void SetSiblingChecks(platform::ui::TreeView& tree, platform::ui::TreeNode* node, int& count,
                      std::optional<bool> state = std::nullopt);
// Checks each parent above node while any of its children is checked, and
// unchecks it otherwise, up to the top level.
void UpdateParentChecks(platform::ui::TreeView& tree, platform::ui::TreeNode* node);
// What a user's check or uncheck of a node does: the subtree takes the
// node's state and the nodes above follow their children.
void PropagateNodeCheck(platform::ui::TreeView& tree, platform::ui::TreeNode* node);
void CheckAllNodes(platform::ui::TreeView& tree, bool checked);
// The tree's nodes in tree order, each with its module and check.
std::vector<RightsNode> RightsNodesOf(const platform::ui::TreeView& tree);
// Shows a rights string in the tree: node "EC"+N checked exactly when
// character N is "1"; characters without a node are ignored.
void ShowRightsString(platform::ui::TreeView& tree, const QString& rights);

// The access-rights window (screen 14): every employee with the login it
// holds; one employee's login name, password, rights and discount limit are
// edited at a time. The administrator edits every login, any other login
// only its own name and password.
class frm_Rights : public QWidget {
    Q_OBJECT

public:
    explicit frm_Rights(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLabel* lbl_EmployeeName = nullptr;
    QLineEdit* txt_Name = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txt_DiscountAllowed = nullptr;
    QLabel* lbl_LoginId = nullptr;
    QComboBox* cmb_LoginId = nullptr;
    QLabel* lbl_Password = nullptr;
    QLineEdit* txt_Password = nullptr;
    QLabel* lbl_ReType = nullptr;
    QLineEdit* txt_ReType = nullptr;
    std::array<QLabel*, 4> lbl_Star{};
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Edit = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;
    platform::ui::ListView* lvw_Employees = nullptr;
    QWidget* shp_Splitter = nullptr; // the handle between the list and the tree
    platform::ui::TreeView* tvw_Rights = nullptr;

    RightsMode mode() const { return mode_; }
    // The rights tree as it stands, for BuildRightsString.
    std::vector<RightsNode> rightsNodes() const { return RightsNodesOf(*tvw_Rights); }

    void ResetRightsForm();
    void ArrangeRightsLayout();
    void FillEmployeeList();
    void FillModuleTree();
    void UpdateRightsButtons();
    void LoadSelectedUser();
    void SaveUserRights();

private slots:
    void cmd_Add_Click();
    void cmd_Edit_Click();
    void cmd_Save_Click();
    void cmd_Delete_Click();
    void cmb_LoginId_Change();
    void txt_Name_Change();
    void txt_Password_Change();
    void txt_ReType_Change();
    void lvw_Employees_ItemClick(platform::ui::ListItem* row);
    void lvw_Employees_ItemCheck(platform::ui::ListItem* row);
    void lvw_Employees_ColumnClick(int column);
    void tvw_Rights_NodeCheck(platform::ui::TreeNode* node);

private:
    void buildEntry();
    void buildLists();
    void connectHandlers();
    // The listed employee of a row of lvw_Employees.
    const EmployeeLogin& employeeOf(const platform::ui::ListItem* row) const;
    bool administrator() const;
    void refuseUser(platform::ui::ListItem* row);
    void setLoginFieldsEnabled(bool enabled);

    QSplitter* splitter_ = nullptr;
    // The employees lvw_Employees shows, in its order.
    std::vector<EmployeeLogin> employees_;
    RightsMode mode_ = RightsMode::None;
    bool arranged_ = false;
    // The row whose check box a click has just ticked: that click loaded it already.
    platform::ui::ListItem* checkedByClick_ = nullptr;
};

} // namespace admin
