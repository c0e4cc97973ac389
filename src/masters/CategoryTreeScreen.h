#pragma once

#include <QWidget>

#include "core/Numbers.h"
#include "masters/CategoryTrees.h"
#include "platform/ui/TreeView.h"

class QLineEdit;
class QToolButton;

namespace platform::ui {
class CommandButton;
}

// What the two category screens share: the category tree, the parent box with
// its drop-down picker, the name box, and Add, Edit, Save, Delete and Print.
// frm_expense_category and frm_Service_Category give their own table, control
// names, messages and print kind.
namespace masters {

// Shows an arranged category tree in a tree view: its nodes in their order,
// every node blue and expanded. Returns the number of rows left out.
int ShowCategoryTree(platform::ui::TreeView* view, const CategoryTree& tree);

struct CategoryScreenSetup {
    const CategoryTable* table = nullptr;
    QString windowName;    // "frm_expense_category"
    QString caption;       // "Expense Category"
    QString parentBoxName; // "txt_Exp_Category"
    QString nameBoxName;   // "txt_Exp_Name"
    QString treeName;      // "trv_Exp_Category"
    QString usersRefusal;  // a delete refused for the category's expenses / services
    QString selfRefusal;   // the category itself chosen as its own parent
    bool focusParentAfterRefusedDelete = false;
    bool parentRequired = false; // a red star beside the parent box
    bool takesMainIcon = false;
    bool quickAdd = false; // a Save while MasterScreenOpen is set closes the window
    core::Report reportType{};
};

class CategoryTreeScreen : public QWidget {
    Q_OBJECT

public:
    explicit CategoryTreeScreen(CategoryScreenSetup setup, QWidget* parent = nullptr);

    QLineEdit* parentBox() const { return parentBox_; }
    QToolButton* cmd_Down = nullptr;
    platform::ui::TreeView* trv_DropDown = nullptr;
    QLineEdit* nameBox() const { return nameBox_; }
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;
    platform::ui::TreeView* categoryTree() const { return tree_; }

    // "ADD" or "EDIT".
    QString mode() const;
    // The ids kept in the boxes' tags: the chosen parent (0 for "ROOT LEVEL"
    // and for an empty box) and the category taken for editing (0 in add mode).
    int parentId() const { return parentId_; }
    int categoryId() const { return categoryId_; }

    void RefreshCategoryTrees();
    void UpdateCategoryButtons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void cmd_Add_Click();
    void cmd_Save_Click();
    void cmd_Modify_Click();
    void cmd_Delete_Click();
    void cmd_Print_Click();
    void cmd_Down_Click();
    void tree_NodeClick(platform::ui::TreeNode* node);
    void trv_DropDown_NodeClick(platform::ui::TreeNode* node);
    void nameBox_Change();

private:
    void buildEntry();
    void connectHandlers();
    void hidePicker();
    // The letter check; false (after its box) when the name holds no letter.
    bool nameHasLetter();
    // Shows the refusal of a write that was not done; true when it was written.
    bool written(CategoryWrite check);
    void refuseDelete(CategoryDelete refusal);
    // The question of Save and Edit, asked before the write, whether the name
    // may stand beside the same name under another parent; false when the
    // save must not go on. The name under the chosen parent, and an edited
    // category that is gone, are the write's own tests.
    bool nameMayBeShared(const QString& storedName, int excludeId);

    CategoryScreenSetup setup_;
    QLineEdit* parentBox_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
    platform::ui::TreeView* tree_ = nullptr;
    core::EntryMode mode_ = core::EntryMode::Add;
    int parentId_ = 0;
    int categoryId_ = 0;
    bool checkingLetters_ = false;
};

} // namespace masters
