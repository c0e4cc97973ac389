// The attendance screen driven as a user drives it: an application over a
// range, the day list of one employee or of all, picking days, the details.
#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "core/AppState.h"
#include "core/frm_Report.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "support/ScreenFixture.h"
#include "support/CompanyRows.h"
#include "time/frm_Attendance.h"

using platform::ui::ListView;
using testsupport::Choose;
using testsupport::Rows;
using worktime::frm_Attendance;

namespace {

// Employee ids of the two people the fixture adds. The raw SQL rows in the tests write 5 and 6
// directly, so these values and those rows must change together.
constexpr int kNora = 5;
constexpr int kOtto = 6;

// The fixture's today is Tuesday 10 March 2026.
class AttendanceWindow : public testsupport::ScreenFixture<frm_Attendance> {
protected:
    // Each test starts with two employees and office hours of 09:00 to 17:00, which Leave takes
    // its end time from. It logs in as Nora with rights id 2, under which the employee choice
    // stays disabled; a test that needs the choice switches to rights id 1 before open().
    void SetUp() override
    {
        ScreenFixture::SetUp();
        testsupport::AddEmployee(kNora, QStringLiteral("Nora"), QStringLiteral("Quill"));
        testsupport::AddEmployee(kOtto, QStringLiteral("Otto"), QStringLiteral("Berg"));
        core::AppState& app = core::App();
        app.OfficeStartTime = QStringLiteral("09:00:00");
        app.OfficeEndTime = QStringLiteral("17:00:00");
        // The tests read this pattern as Saturdays and Sundays off: 1, 7 and 8 March 2026 list as
        // Week Off.
        app.WeekOffPattern = QStringLiteral("1000001");
        app.Login.CurrentEmpId = kNora;
        app.Login.CurrentRightsId = 2;
    }

    // Reads one column of the day list, row 0 first; since the list runs newest first, entry 0 is
    // the latest day of the range.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int i = 0; i < window->lvw_Attendance->count(); ++i)
            texts << ListView::subItem(window->lvw_Attendance->item(i), col);
        return texts;
    }

    // Clicks the row's centre on the list's viewport, so the selection goes through the list's own
    // mouse handling, where the screen refuses days and sets the date range. Pass
    // Qt::ControlModifier to add a row to the selection.
    void clickRow(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ListView* list = window->lvw_Attendance;
        const QRect rect = list->visualItemRect(list->item(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
};

// Opened on 10 March, the range runs from day 1 to day 10. That gives 3 Week Off rows and 7 Absent
// ones, the employee column collapsed because one person is listed, and Apply disabled while the
// reason is empty.
TEST_F(AttendanceWindow, OpensOnTheEmployeesMonthSoFar)
{
    open();
    EXPECT_FALSE(window->cmb_s_Employee->isEnabled()) << "only the administrator chooses";
    EXPECT_EQ(window->cmb_s_Employee->currentText(), "Nora Quill");
    EXPECT_EQ(window->cmb_s_DayFrom->currentText(), "1");
    EXPECT_EQ(window->cmb_s_DayTo->currentText(), "10");
    // Ten days, newest first: 1 and 7 March were off days (Sunday, Saturday), 8 March a Sunday.
    EXPECT_EQ(window->lvw_Attendance->count(), 10);
    EXPECT_EQ(column(worktime::kColDate).first(), "Mar 10, 2026");
    EXPECT_EQ(column(worktime::kColDay).first(), "Tue");
    EXPECT_EQ(column(worktime::kColStatus).count("Week Off"), 3);
    EXPECT_EQ(column(worktime::kColStatus).count("Absent"), 7);
    // Width 0 is how the single-employee list hides the name column; the all-employees test checks
    // that it shows in full.
    EXPECT_EQ(window->lvw_Attendance->columnWidthTwips(worktime::kColEmployee), 0);
    EXPECT_TRUE(window->fra_Entry->isEnabled());
    EXPECT_EQ(window->txt_Days->text(), "1");
    EXPECT_FALSE(window->cmd_Apply->isEnabled());
}

// 15 to 21 March 2026 runs Sunday to Saturday, so the default count is the 5 working days 16 to
// 20. Ticking the off-days box raises the count to 7, yet the stored rows still cover only 16 to
// 20, one attendance row and one time_entry per day.
TEST_F(AttendanceWindow, LeaveOverAWeekAppliesForItsWorkingDays)
{
    open();
    Choose(window->cmb_ApplyFor, "Leave");
    // Leave disables the from time and sets the to time to the office end of 17:00.
    EXPECT_FALSE(window->dtp_TimeFrom->isEnabled());
    EXPECT_EQ(window->dtp_TimeTo->value(), QTime(17, 0));
    window->dtp_DateFrom->setValue(QDate(2026, 3, 15));
    window->dtp_DateTo->setValue(QDate(2026, 3, 21));
    EXPECT_EQ(window->txt_Days->text(), "5");
    window->chk_IncludeOffDays->click();
    EXPECT_EQ(window->txt_Days->text(), "7");
    EXPECT_FALSE(window->cmd_Apply->isEnabled());
    // The blanks around the reason are typed on purpose: time_entry stores it trimmed as "family".
    QTest::keyClicks(window->txt_Reason, " family ");
    ASSERT_TRUE(window->cmd_Apply->isEnabled());
    window->cmd_Apply->click();
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(Rows("select count(*),min(attendance_date),max(attendance_date),min(status),max(emp_id)"
                   " from attendance"),
              "5 2026-03-16 2026-03-20 5 5");
    EXPECT_EQ(Rows("select count(*),min(reason),min(status) from time_entry"), "5 family 1");
    // The screen starts again.
    EXPECT_TRUE(window->txt_Reason->text().isEmpty());
    EXPECT_EQ(window->cmb_ApplyFor->currentIndex(), 0);
    EXPECT_TRUE(window->dtp_TimeFrom->isEnabled());

    // "leave" in lower case is another kind, which keeps the times.
    exec("update attendance_status set attendance_status_name='leave' where attendance_status_id=5");
    // Clear first so the earlier choice of Leave does not hold the times; setting the from time
    // before the kind is chosen is what makes the kept value visible.
    window->cmd_Clear->click();
    window->dtp_TimeFrom->setValue(QTime(10, 0));
    Choose(window->cmb_ApplyFor, "leave");
    // The disabling follows the kind's exact name, so the renamed kind leaves the from time
    // enabled at 10:00.
    EXPECT_TRUE(window->dtp_TimeFrom->isEnabled());
    EXPECT_EQ(window->dtp_TimeFrom->value(), QTime(10, 0));
}

// The stored day on 11 March runs 09:00 to 13:00, so a permission of 12:00 to 14:00 over 9 to 13
// March overlaps it by an hour. expectOk(3) answers the three refusals in this test, and none of
// them writes or clears anything.
TEST_F(AttendanceWindow, ApplyRefusalsLeaveEverythingAsItWas)
{
    exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status)"
         " values(1,5,'2026-03-11','09:00:00','13:00:00',2)");
    open();
    Choose(window->cmb_ApplyFor, "Permission");
    QTest::keyClicks(window->txt_Reason, "doctor");
    window->dtp_DateFrom->setValue(QDate(2026, 3, 9));
    window->dtp_DateTo->setValue(QDate(2026, 3, 13));
    window->dtp_TimeFrom->setValue(QTime(12, 0));
    window->dtp_TimeTo->setValue(QTime(14, 0));
    messages.expectOk(3);
    window->cmd_Apply->click();
    EXPECT_EQ(messages.last().text, "The time is overlaped with you attendance time. You cannot apply for this time");
    EXPECT_TRUE(window->dtp_TimeFrom->hasFocus());
    EXPECT_EQ(count("attendance"), 1);
    EXPECT_EQ(count("time_entry"), 0);
    EXPECT_EQ(window->txt_Reason->text(), "doctor");

    // A from date of 14 March after the to date of 13 March gives the date refusal, with focus on
    // the to date.
    window->dtp_DateFrom->setValue(QDate(2026, 3, 14));
    window->cmd_Apply->click();
    EXPECT_EQ(messages.last().text, "The from date should be earlier than the to date");
    EXPECT_TRUE(window->dtp_DateTo->hasFocus());

    // 12 to 13 March leaves out the stored 11th, so the dates pass and only the time check refuses
    // 15:00 against 14:00.
    window->dtp_DateFrom->setValue(QDate(2026, 3, 12));
    window->dtp_TimeFrom->setValue(QTime(15, 0));
    window->cmd_Apply->click();
    EXPECT_EQ(messages.last().text, "The from time should be earlier than the to time");
    EXPECT_EQ(count("time_entry"), 0);
}

// With no employee behind the login, the list shows all employees and only their stored rows, not
// a row per calendar date. The entry frame is disabled, so Apply stays off even with a kind and a
// reason.
TEST_F(AttendanceWindow, ALoginWithoutAnEmployeeSeesEveryoneAndCannotApply)
{
    exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status)"
         " values(1,5,'2026-03-07','09:00:00','12:00:00',2),(2,6,'2026-03-09','09:00:00','17:00:00',1)");
    core::App().Login.CurrentEmpId = 0;
    open();
    EXPECT_EQ(window->cmb_s_Employee->currentText(), "All");
    EXPECT_FALSE(window->cmb_s_Employee->isEnabled());
    EXPECT_FALSE(window->fra_Entry->isEnabled());
    // The employees' column shows, each name whole.
    for (int row = 0; row < window->lvw_Attendance->count(); ++row)
        EXPECT_EQ(window->lvw_Attendance->shownText(window->lvw_Attendance->item(row), worktime::kColEmployee),
                  platform::ui::ListView::subItem(window->lvw_Attendance->item(row), worktime::kColEmployee));
    // Newest first: Otto's Monday 9 March, then Nora's Saturday 7 March, which reads Week Off from
    // the pattern.
    EXPECT_EQ(column(worktime::kColEmployee), (QStringList{"Otto Berg", "Nora Quill"}));
    EXPECT_EQ(column(worktime::kColDay), (QStringList{"Mon", "Sat"}));
    EXPECT_EQ(column(worktime::kColStatus), (QStringList{"Present", "Week Off"}));
    Choose(window->cmb_ApplyFor, "Permission");
    QTest::keyClicks(window->txt_Reason, "x");
    EXPECT_FALSE(window->cmd_Apply->isEnabled());
}

// Every column of the list shows beside its scroll bar, the approvals
// whole: nothing is left behind a sideways scroll bar.
TEST_F(AttendanceWindow, TheApprovalColumnShowsWholeWithoutScrollingSideways)
{
    // A pending permission on 5 March puts text in the approval column on row 5 of the list,
    // counting 10 March as row 0.
    exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status)"
         " values(2,5,'2026-03-05','09:30:00','17:00:00',2)");
    exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,reason,status)"
         " values(1,2,'09:00:00','09:30:00',3,'bus',1)");
    open();
    ListView* list = window->lvw_Attendance;
    const auto* header = list->header();
    // The right edge of the approval section must lie within the viewport, and the section must be
    // at least 3000 twips wide. Together with the absent sideways scroll bar, this keeps the
    // column in view.
    EXPECT_LE(header->sectionViewportPosition(worktime::kColApproval) + header->sectionSize(worktime::kColApproval),
              list->viewport()->width());
    EXPECT_GE(header->sectionSize(worktime::kColApproval), platform::ui::TwipsToPixels(3000));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->shownText(list->item(5), worktime::kColApproval), "Permission");
}

// Rights id 1 enables the employee choice. Clicks on a Present day and on a Sunday are refused and
// leave the from date at today's 10 March.
TEST_F(AttendanceWindow, PickingDaysSetsTheRangeAndDetailsShowADaysEntries)
{
    exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status)"
         " values(1,5,'2026-03-09','09:00:00','17:00:00',1),(2,5,'2026-03-05','09:30:00','17:00:00',2)");
    exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,reason,status)"
         " values(1,2,'09:00:00','09:30:00',3,'bus',1)");
    core::App().Login.CurrentRightsId = 1;
    open();
    EXPECT_TRUE(window->cmb_s_Employee->isEnabled());
    // Rows: 0 = 10th, 1 = 9th (covered), 2 = 8th (Sunday), 3 = 7th, 4 = 6th, 5 = 5th (pending).
    EXPECT_EQ(column(worktime::kColStatus).mid(0, 6),
              (QStringList{"Absent", "Present", "Week Off", "Week Off", "Absent", "Pending"}));
    EXPECT_EQ(column(worktime::kColApproval).at(5), "Permission");
    clickRow(1);
    EXPECT_FALSE(window->lvw_Attendance->item(1)->isSelected()) << "a covered day is no day to apply for";
    EXPECT_EQ(window->dtp_DateFrom->value(), QDate(2026, 3, 10));
    clickRow(2);
    EXPECT_FALSE(window->lvw_Attendance->item(2)->isSelected());
    clickRow(0);
    // A Ctrl-click adds 5 March to 10 March, so the range becomes 5 to 10 March. Its working days
    // are 5, 6, 9 and 10, with the weekend of 7 and 8 left out and the covered 9th still counted,
    // hence 4.
    clickRow(5, Qt::ControlModifier);
    EXPECT_EQ(window->dtp_DateTo->value(), QDate(2026, 3, 10));
    EXPECT_EQ(window->dtp_DateFrom->value(), QDate(2026, 3, 5));
    EXPECT_EQ(window->txt_Days->text(), "4");

    // The details of a day, closed with Esc.
    clickRow(5);
    // The double-click on the pending day opens the details frame; row 0 of the grid holds the
    // titles and row 1 the day's time entry.
    const QRect rect = window->lvw_Attendance->visualItemRect(window->lvw_Attendance->item(5));
    QTest::mouseDClick(window->lvw_Attendance->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_TRUE(window->fra_ViewDetails->isVisible());
    QStringList titles;
    for (int col = 0; col < window->grd_Details->cols(); ++col)
        titles << window->grd_Details->textMatrix(0, col);
    EXPECT_EQ(titles.join(QLatin1Char('|')), "No|From|To|Applied|Reason|Comments|Status");
    EXPECT_EQ(window->grd_Details->textMatrix(1, 1), "09:00:00");
    // The times show whole, not cut to "09:…".
    for (const int col : {worktime::kDetailsColFrom, worktime::kDetailsColTo})
        EXPECT_EQ(window->grd_Details->shownText(1, col), window->grd_Details->textMatrix(1, col)) << col;
    EXPECT_EQ(window->grd_Details->textMatrix(1, 4), "bus");
    EXPECT_EQ(window->grd_Details->textMatrix(1, 6), "Pending");
    // Esc sent to the list, not to the frame, hides the details.
    QTest::keyClick(window->lvw_Attendance, Qt::Key_Escape);
    EXPECT_FALSE(window->fra_ViewDetails->isVisible());

    // An absent day shows the titles over one empty row.
    clickRow(0);
    QTest::mouseDClick(window->lvw_Attendance->viewport(), Qt::LeftButton, Qt::NoModifier,
                       window->lvw_Attendance->visualItemRect(window->lvw_Attendance->item(0)).center());
    // An absent day has no time entries, yet the grid still shows one numbered row with empty
    // cells.
    EXPECT_EQ(window->grd_Details->rows(), 2);
    EXPECT_EQ(window->grd_Details->textMatrix(1, 0), "1");
    EXPECT_TRUE(window->grd_Details->textMatrix(1, 1).isEmpty());
}

// Day 9 to day 8 of March is refused, with focus back on the from day and the list untouched;
// expectOk answers that one box.
TEST_F(AttendanceWindow, SearchChecksItsDatesAndOffersOnlyRealDays)
{
    core::App().Login.CurrentRightsId = 1;
    open();
    Choose(window->cmb_s_DayFrom, "9");
    Choose(window->cmb_s_DayTo, "8");
    messages.expectOk();
    window->cmd_Search->click();
    EXPECT_EQ(messages.last().text, "From date should be earlier than the To date");
    EXPECT_TRUE(window->cmb_s_DayFrom->hasFocus());
    EXPECT_EQ(window->lvw_Attendance->count(), 10) << "the list stays";

    // Choosing February for the to month refills the to days with 2026's 28 days. With All
    // employees only stored rows are listed, and February has none, so the list is empty and the
    // entry frame disabled.
    Choose(window->cmb_s_MonthTo, QLocale().monthName(2));
    EXPECT_EQ(window->cmb_s_DayTo->count(), 28);
    Choose(window->cmb_s_DayFrom, "1");
    Choose(window->cmb_s_MonthFrom, QLocale().monthName(2));
    Choose(window->cmb_s_Employee, "All");
    window->cmd_Search->click();
    EXPECT_EQ(window->lvw_Attendance->count(), 0);
    EXPECT_FALSE(window->fra_Entry->isEnabled());
}

} // namespace
