#pragma once

#include <vector>

#include <QWidget>

#include "core/ScreenLook.h"
#include "time/Attendance.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace platform::ui {
class ComboBox;
class CommandButton;
class DatePicker;
class FlexGrid;
class ListView;
class TimePicker;
} // namespace platform::ui

namespace worktime {

// The attendance screen: applications for time entries in its upper half,
// the attendance day list with its search and print in its lower half.
class frm_Attendance : public QWidget {
    Q_OBJECT
public:
    explicit frm_Attendance(QWidget* parent = nullptr);

    // The application.
    QGroupBox* fra_Entry = nullptr;
    platform::ui::DatePicker* dtp_DateFrom = nullptr;
    platform::ui::DatePicker* dtp_DateTo = nullptr;
    platform::ui::TimePicker* dtp_TimeFrom = nullptr;
    platform::ui::TimePicker* dtp_TimeTo = nullptr;
    QLineEdit* txt_Days = nullptr;
    QCheckBox* chk_IncludeOffDays = nullptr;
    platform::ui::ComboBox* cmb_ApplyFor = nullptr;
    QLineEdit* txt_Reason = nullptr;
    platform::ui::CommandButton* cmd_Clear = nullptr;
    platform::ui::CommandButton* cmd_Apply = nullptr;

    // The search.
    QGroupBox* fra_Search = nullptr;
    platform::ui::ComboBox* cmb_s_Employee = nullptr;
    platform::ui::ComboBox* cmb_s_DayFrom = nullptr;
    platform::ui::ComboBox* cmb_s_MonthFrom = nullptr;
    platform::ui::ComboBox* cmb_s_YearFrom = nullptr;
    platform::ui::ComboBox* cmb_s_DayTo = nullptr;
    platform::ui::ComboBox* cmb_s_MonthTo = nullptr;
    platform::ui::ComboBox* cmb_s_YearTo = nullptr;
    platform::ui::CommandButton* cmd_Search = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;

    // The day list and the details of a day.
    platform::ui::ListView* lvw_Attendance = nullptr;
    QFrame* fra_ViewDetails = nullptr;
    platform::ui::FlexGrid* grd_Details = nullptr;

    void ResetAttendanceEntry(bool resetSearch);
    void ComputeLeaveDays();
    void UpdateApplyButton();
    void LoadAttendanceDays();

    // The rows the day list shows, in its order.
    const std::vector<AttendanceListRow>& listedDays() const { return days_; }

private slots:
    void cmb_ApplyFor_Click();
    void txt_Reason_Change();
    void picker_Change();
    void cmd_Clear_Click();
    void cmd_Apply_Click();
    void cmd_Search_Click();
    void cmd_Print_Click();
    void lvw_Attendance_ItemClick();
    void lvw_Attendance_DblClick();
    void grd_Details_MouseMove();
    void escape();

private:
    void buildEntry();
    void buildSearch();
    void connectHandlers();
    // The search range; none (after the box) when a date is impossible or out of order.
    bool searchRange(QDate& from, QDate& to);
    // The employee the search lists, 0 for all.
    int searchEmployeeId() const;
    OfficeHours officeHours() const;

    std::vector<AttendanceListRow> days_;
    core::SearchRange searchRange_;
    bool resetting_ = false;
};

} // namespace worktime
