#pragma once

#include <functional>

#include <QWidget>

#include "core/Numbers.h"
#include "core/ScreenLook.h"
#include "finance/Expenses.h"
#include "platform/ui/TreeView.h"

class QGroupBox;
class QLineEdit;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace masters {
class QuickAddCaller;
}

namespace platform::ui {
class ComboBox;
class CommandButton;
class DatePicker;
class FlexGrid;
} // namespace platform::ui

namespace finance {

// The expenses window (screen 25): the entry of one expense above, the list
// of a date range with its totals below, the search that narrows the list and
// the print of the same selection.
class frm_expenses : public QWidget {
    Q_OBJECT

public:
    explicit frm_expenses(QWidget* parent = nullptr);

    // The entry.
    QLineEdit* txt_Category = nullptr;
    QToolButton* cmd_Down = nullptr;
    QToolButton* cmd_AddCategory = nullptr;
    QLineEdit* txt_Unit = nullptr;
    QLineEdit* txt_UnitPrice = nullptr;
    QLineEdit* txt_Total = nullptr;
    QLineEdit* txt_Description = nullptr;
    platform::ui::ComboBox* cmb_Suppliers = nullptr;
    QToolButton* cmd_AddDesignation = nullptr;
    platform::ui::ComboBox* cmb_Mode = nullptr;
    platform::ui::DatePicker* dtp_ExpDate = nullptr;
    platform::ui::ComboBox* cmb_MadeBy = nullptr;
    platform::ui::ComboBox* cmb_Status = nullptr;
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;
    platform::ui::TreeView* trv_DropDown = nullptr;

    // The search.
    QGroupBox* frame_Search = nullptr;
    QLineEdit* txt_s_Category = nullptr;
    QToolButton* cmd_s_Down = nullptr;
    QLineEdit* txt_s_SearchString = nullptr;
    platform::ui::ComboBox* cmb_s_Mode = nullptr;
    platform::ui::ComboBox* cmb_s_MadeBy = nullptr;
    platform::ui::ComboBox* cmb_s_Status = nullptr;
    platform::ui::ComboBox* cmb_s_Suppliers = nullptr;
    platform::ui::ComboBox* cmb_s_MonthFrom = nullptr;
    platform::ui::ComboBox* cmb_s_DayFrom = nullptr;
    platform::ui::ComboBox* cmb_s_YearFrom = nullptr;
    platform::ui::ComboBox* cmb_s_MonthTo = nullptr;
    platform::ui::ComboBox* cmb_s_DayTo = nullptr;
    platform::ui::ComboBox* cmb_s_YearTo = nullptr;
    platform::ui::CommandButton* cmd_Search = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;

    // The list and its totals.
    platform::ui::FlexGrid* grd_Expenses = nullptr;
    QLineEdit* txt_TotalQuantity = nullptr;
    QLineEdit* txt_TotalAmount = nullptr;
    QTimer* Timer2 = nullptr;
    masters::QuickAddCaller* quickAdd = nullptr;

    // "ADD" or "EDIT", and the expense taken from the list (0 while adding).
    QString entryMode() const;
    int editExpenseId() const { return editExpenseId_; }
    // The chosen categories as their boxes' tags keep them: empty for none,
    // "0" for "ROOT LEVEL".
    QString categoryTag() const { return categoryTag_; }
    QString searchCategoryTag() const { return searchCategoryTag_; }
    // The date range the search lists show.
    QDate searchFrom() const { return searchRange_.from(); }
    QDate searchTo() const { return searchRange_.to(); }

    void Lsub_ResetExpenseForm();
    void Lsub_LoadExpenseGrid(const ExpenseSearch& search);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void cmd_Save_Click();
    void cmd_Modify_Click();
    void cmd_Delete_Click();
    void cmd_Add_Click();
    void cmd_Down_Click();
    void cmd_s_Down_Click();
    void cmd_AddCategory_Click();
    void cmd_AddDesignation_Click();
    void cmd_Search_Click();
    void cmd_Print_Click();
    void trv_DropDown_NodeClick(platform::ui::TreeNode* node);
    void txt_Category_Change();
    void txt_s_Category_Change();
    // A change of the units or the unit price.
    void txt_Amount_Change();
    void grd_Expenses_EnterCell();
    void grd_Expenses_MouseMove();
    void Timer2_Timer();

private:
    void buildEntry(QVBoxLayout* layout);
    void buildSearch(QVBoxLayout* layout);
    void buildList(QVBoxLayout* layout);
    void connectHandlers();
    void Lsub_LoadSuppliers();
    void Lsub_LoadCategoryTree();
    void Lsub_RefreshButtons();
    void Lsub_ComputeTotal();
    void toggleDropDown(const QString& tag, QLineEdit* under, QWidget* rightEdge);
    // The range alone, as every reset and every Save reloads the list.
    ExpenseSearch rangeOnly() const { return searchRange_.only<ExpenseSearch>(); }
    // The search as the frame's fields stand; the text only when withText.
    ExpenseSearch searchFields(bool withText) const;
    ExpenseEntry entryFields() const;
    // Runs a change of the expense being edited; false when another user had
    // deleted it (said in a box, and the entry starts again).
    bool changeEdited(const std::function<void()>& change);
    void setDefaultRange();

    core::EntryMode entryMode_ = core::EntryMode::Add;
    core::SearchRange searchRange_;
    int editExpenseId_ = 0;
    // The expenses the list shows, in its order (grid row r shows listed_[r - 1]).
    std::vector<ListedExpense> listed_;
    QString categoryTag_;
    QString searchCategoryTag_;
    QString dropDownTag_;
    bool suppressCategoryChange_ = false;
    bool loadingList_ = false;
    QWidget* totalsRow_ = nullptr;
    // The units and the price of the opened expense as stored and as their
    // boxes show them (a box of fifteen characters may not hold every digit).
    struct OpenedFigure {
        QString shown;
        double stored = 0;
    };
    OpenedFigure openedUnits_;
    OpenedFigure openedPrice_;
};

} // namespace finance
