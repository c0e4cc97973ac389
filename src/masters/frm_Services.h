#pragma once

#include <vector>

#include <QWidget>

#include "core/Numbers.h"
#include "masters/Services.h"
#include "platform/ui/TreeView.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace platform::ui {
class CommandButton;
class FlexGrid;
} // namespace platform::ui

namespace masters {

// The services/products window (screen 7): what the company sells, each
// with its name, unit price and category. Lists, adds, edits and deletes the
// services, searches them by name and by a category with all the categories
// below it, and prints the list under the same search.
class frm_Services : public QWidget {
    Q_OBJECT

public:
    explicit frm_Services(QWidget* parent = nullptr);

    QLineEdit* txt_Category = nullptr;
    QToolButton* cmd_Down = nullptr;
    platform::ui::TreeView* trv_DropDown = nullptr;
    QLineEdit* txt_Name = nullptr;
    QLineEdit* txt_Price = nullptr;
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;
    QGroupBox* frame_Search = nullptr;
    QLineEdit* s_txt_SearchString = nullptr;
    QLineEdit* txt_s_Category = nullptr;
    QToolButton* cmd_s_Down = nullptr;
    platform::ui::TreeView* trv_s_DropDown = nullptr;
    platform::ui::CommandButton* cmd_Search = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;
    platform::ui::FlexGrid* grd_Services = nullptr;

    // "ADD" or "EDIT".
    QString mode() const;
    // The ids the boxes keep: the chosen category, the service taken from the
    // list (0 while adding), the category the service had when taken, and
    // the search category (0 also for "ROOT LEVEL").
    int categoryId() const { return categoryTag_; }
    int serviceId() const { return serviceTag_; }
    int takenCategoryId() const { return downTag_; }
    int searchCategoryId() const { return searchCategoryTag_; }

    // Back to a new entry with fresh pickers and every service listed.
    void ResetServiceEntry();
    void ListServices(const QString& searchText = QString(), const std::vector<int>& categoryIds = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cmd_Add_Click();
    void cmd_Save_Click();
    void cmd_Modify_Click();
    void cmd_Delete_Click();
    void cmd_Search_Click();
    void cmd_Print_Click();
    void cmd_Down_Click();
    void cmd_s_Down_Click();
    void trv_DropDown_NodeClick(platform::ui::TreeNode* node);
    void trv_s_DropDown_NodeClick(platform::ui::TreeNode* node);
    void grd_Services_Click();
    void txt_Name_Change();

private:
    void buildEntry(QVBoxLayout* layout);
    void buildSearch(QVBoxLayout* layout);
    void connectHandlers();
    void togglePicker(platform::ui::TreeView* picker, QWidget* under, QWidget* rightEdge);
    void updateButtons();
    void refuseDuplicate();
    void refuseDelete();
    // The entry checks of Save and Edit; false (with its box shown) when one
    // fails. The name's test is the write's own.
    bool entryPasses();
    bool txt_Name_LostFocus();

    core::EntryMode mode_ = core::EntryMode::Add;
    int categoryTag_ = 0;
    int serviceTag_ = 0;
    int downTag_ = 0;
    int searchCategoryTag_ = 0;
    // The stored prices of the listed rows (row 1 first): the list shows them
    // rounded to cents, an edit keeps them as stored.
    std::vector<ServiceListRow> rows_; // the rows the list shows, in its order
    bool closing_ = false;
};

} // namespace masters
