#pragma once

#include <vector>

#include <QWidget>

#include "core/Numbers.h"
#include "core/ScreenLook.h"
#include "time/Tasks.h"

class QLabel;
class QLineEdit;
class QGroupBox;
class QVBoxLayout;
class QToolButton;
class QTreeWidgetItem;

namespace masters {
class QuickAddCaller;
}

namespace platform::ui {
class ComboBox;
class CommandButton;
class ListView;
} // namespace platform::ui

namespace worktime {

// Projects/Tasks (screen 19): the entry of a task of a project with its
// estimate, the list of the tasks whose estimated start lies in a range with
// its totals, the search and the print. Shown by the main window while a
// project choice is pending, it is the choice: the list has check boxes and
// Start begins work on the ticked task.
class frm_Tasks : public QWidget {
    Q_OBJECT

public:
    explicit frm_Tasks(QWidget* parent = nullptr);

    // The entry.
    platform::ui::ComboBox* cmb_Projects = nullptr;
    QToolButton* cmd_AddProject = nullptr;
    QLineEdit* txt_Task = nullptr;
    platform::ui::ComboBox* cmb_DayEstimatedStarting = nullptr;
    platform::ui::ComboBox* cmb_MonthEstimatedStarting = nullptr;
    platform::ui::ComboBox* cmb_YearEstimatedStarting = nullptr;
    platform::ui::ComboBox* cmb_DayEstimatedClosing = nullptr;
    platform::ui::ComboBox* cmb_MonthEstimatedClosing = nullptr;
    platform::ui::ComboBox* cmb_YearEstimatedClosing = nullptr;
    QLineEdit* txt_EstimateHours = nullptr;
    QLineEdit* txt_Worked = nullptr;
    QToolButton* cmd_WorkedDown = nullptr;
    platform::ui::ListView* lvw_ProjectLog = nullptr;
    QLineEdit* txt_CostHour = nullptr;
    platform::ui::CommandButton* cmd_Clear = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Edit = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;

    // The search and print.
    QGroupBox* fra_Search = nullptr;
    platform::ui::ComboBox* cmb_s_Projects = nullptr;
    platform::ui::ComboBox* cmb_s_Tasks = nullptr;
    platform::ui::ComboBox* cmb_s_DayFrom = nullptr;
    platform::ui::ComboBox* cmb_s_MonthFrom = nullptr;
    platform::ui::ComboBox* cmb_s_YearFrom = nullptr;
    platform::ui::ComboBox* cmb_s_DayTo = nullptr;
    platform::ui::ComboBox* cmb_s_MonthTo = nullptr;
    platform::ui::ComboBox* cmb_s_YearTo = nullptr;
    platform::ui::ComboBox* cmb_Print = nullptr;
    platform::ui::CommandButton* cmd_Search = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;

    // The list, its totals and the choice.
    platform::ui::ListView* lvw_Tasks = nullptr;
    QLineEdit* txt_TotalHours = nullptr;
    QLineEdit* txt_TotalDays = nullptr;
    platform::ui::CommandButton* cmd_Start = nullptr;
    masters::QuickAddCaller* quickAdd = nullptr;

    // "Add" or "Edit", and the task taken from the list (0 while adding).
    QString entryMode() const { return core::EntryModeText(entryMode_, core::ModeSpelling::Title); }
    int selectedTaskId() const { return selectedTaskId_; }
    // Whether the window was opened for a project choice (decided when first shown).
    bool choiceMode() const { return choiceMode_; }
    // The rows the list shows, in its order.
    const std::vector<TaskListRow>& rows() const { return rows_; }
    QDate estimatedStarting() const;
    QDate estimatedClosing() const;
    QDate searchFrom() const { return searchRange_.from(); }
    QDate searchTo() const { return searchRange_.to(); }

    void ResetTaskEntry();
    void ComputeEstimatedHours();
    void UpdateTaskButtons();
    void LoadTaskList(const TaskSearch& search);
    void LoadProjectCombos();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cmd_Save_Click();
    void cmd_Edit_Click();
    void cmd_Delete_Click();
    void cmd_Clear_Click();
    void cmd_Search_Click();
    void cmd_Print_Click();
    void cmd_AddProject_Click();
    void cmd_Start_Click();
    void cmd_WorkedDown_Click();
    void cmb_s_Projects_Click();
    void lvw_Tasks_ItemClick(QTreeWidgetItem* item);
    void lvw_Tasks_ItemCheck(QTreeWidgetItem* item);

private:
    void buildEntry(QVBoxLayout* layout);
    void buildSearch(QVBoxLayout* layout);
    void buildList(QVBoxLayout* layout);
    // The ordinary mode, or the choice with check boxes and Start.
    void setMode(bool choice);
    void connectHandlers();
    // The first show: the mode of the window, then the load.
    void Form_Load();
    void setDefaultRange();
    // The range alone, as every reset reloads the list.
    TaskSearch rangeOnly() const { return searchRange_.only<TaskSearch>(); }
    TaskSearch searchFields() const;
    TaskEntry entryFields() const;
    void showWorkedTime(int taskId);
    void placeTotals();
    // A change of an estimated date's combos.
    void estimatedDateChanged();

    core::EntryMode entryMode_ = core::EntryMode::Add;
    core::SearchRange searchRange_;
    int selectedTaskId_ = 0;
    int officeHoursPerDay_ = 0;
    bool resettingEntry_ = false;
    bool choiceMode_ = false;
    std::vector<TaskListRow> rows_;
    QWidget* totalsRow_ = nullptr;
    QLabel* printCaption_ = nullptr;
};

} // namespace worktime
