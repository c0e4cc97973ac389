#pragma once

#include <vector>

#include <QWidget>

#include "core/ScreenLook.h"
#include "time/Approval.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTreeWidgetItem;

namespace platform::ui {
class ComboBox;
class CommandButton;
class ListView;
} // namespace platform::ui

namespace worktime {

// The approval screen: one time entry chosen in the entry part, or the rows
// ticked in the list, get one decision and one comment; the search lists the
// entries of a date range and prints them.
class frm_AttendanceApproval : public QWidget {
    Q_OBJECT
public:
    explicit frm_AttendanceApproval(QWidget* parent = nullptr);

    // The entry part.
    QGroupBox* fra_Entry = nullptr;
    platform::ui::ComboBox* cmb_Employee = nullptr;
    platform::ui::ComboBox* cmb_Date = nullptr;
    platform::ui::ComboBox* cmb_TimeFrom = nullptr;
    platform::ui::ComboBox* cmb_TimeTo = nullptr;
    platform::ui::ComboBox* cmb_AppliedFor = nullptr;
    platform::ui::ComboBox* cmb_Reason = nullptr;
    QPlainTextEdit* txt_HRComments = nullptr;
    platform::ui::ComboBox* cmb_Approval = nullptr;
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;

    // The search.
    QGroupBox* fra_Search = nullptr;
    platform::ui::ComboBox* cmb_s_Employee = nullptr;
    platform::ui::ComboBox* cmb_s_AppliedFor = nullptr;
    platform::ui::ComboBox* cmb_GroupBy = nullptr;
    platform::ui::ComboBox* cmb_s_DayFrom = nullptr;
    platform::ui::ComboBox* cmb_s_MonthFrom = nullptr;
    platform::ui::ComboBox* cmb_s_YearFrom = nullptr;
    platform::ui::ComboBox* cmb_s_DayTo = nullptr;
    platform::ui::ComboBox* cmb_s_MonthTo = nullptr;
    platform::ui::ComboBox* cmb_s_YearTo = nullptr;
    QCheckBox* chk_SelectAll = nullptr;
    platform::ui::CommandButton* cmd_Search = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;

    platform::ui::ListView* lsv_Entry = nullptr;

    void ResetApproval();
    void LoadTimeEntries(const TimeEntrySearch& search);
    void UpdateApprovalSaveButton();

    const std::vector<TimeEntryRow>& listedEntries() const { return entries_; }

private slots:
    void cmb_Employee_Click();
    void cmb_Date_Click();
    void cmb_TimeFrom_Click();
    void cmb_Approval_Click();
    void lsv_Entry_ItemCheck(QTreeWidgetItem* row);
    void chk_SelectAll_Click();
    void cmd_Add_Click();
    void cmd_Save_Click();
    void cmd_Search_Click();
    void cmd_Print_Click();

private:
    void buildEntry();
    void buildSearch();
    void connectHandlers();
    // The search of the fields; false (after the box) when the dates are out of order.
    bool readSearch(TimeEntrySearch& search);
    void clearDayEntries();

    std::vector<TimeEntryRow> entries_;
    std::vector<TimeEntryRow> dayEntries_; // the entries the From/To/Reason lists show, in their order
    core::SearchRange searchRange_;
    bool checking_ = false;
};

} // namespace worktime
