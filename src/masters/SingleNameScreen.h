#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "masters/SingleNameLists.h"

class QLabel;
class QLineEdit;

namespace platform::ui {
class CommandButton;
class FlexGrid;
} // namespace platform::ui

namespace masters {

// The window shared by the four name lists: a name box, Add, Edit, Save,
// Delete and Print, and the list in a grid. Each list's window names its
// name box and grid and says whether it also serves as a quick-add window.
class SingleNameScreen : public QWidget {
    Q_OBJECT
public:
    // What the window of one list shows and how it is named.
    struct Setup {
        QString windowName;
        QString caption;
        QString nameLabel;
        QString nameBoxName;
        QString gridName;
        bool quickAdd = false; // a saved name closes a window opened as a quick-add window
        bool print = true;     // offers Print
    };

    SingleNameScreen(const SingleNameList& list, const Setup& setup, QWidget* parent = nullptr);

    QLabel* lbl_Star = nullptr;
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;

    // The list's text of the mode: "ADD"/"EDIT" or "Add"/"Edit".
    QString mode() const { return mode_; }
    bool editing() const { return editing_; }
    // The chosen row's key (0 before any choice).
    int chosenKey() const { return key_; }

    // Back to adding: the list read afresh and the name box empty.
    void Reset();

protected:
    QLineEdit* nameBox() const { return nameBox_; }
    platform::ui::FlexGrid* grid() const { return grid_; }

private:
    void buildEntry(const Setup& setup);
    void connectHandlers();
    void cmd_Add_Click();
    void cmd_Save_Click();
    void cmd_Modify_Click();
    void cmd_Delete_Click();
    void cmd_Print_Click();
    void grd_Click();
    void txt_Name_Change();

    void setEditing(bool editing);
    void applyButtonRule();
    void refuseDuplicate();
    void refuseInUse();

    const SingleNameList& list_;
    std::vector<NameListRow> rows_; // the rows the list shows, in its order
    bool quickAdd_ = false;
    QLineEdit* nameBox_ = nullptr;
    platform::ui::FlexGrid* grid_ = nullptr;
    QString mode_;
    bool editing_ = false;
    int key_ = 0;
};

} // namespace masters
