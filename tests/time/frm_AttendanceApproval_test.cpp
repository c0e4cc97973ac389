// The approval screen driven as a reviewer drives it: an entry chosen in the
// entry part or rows ticked in the list, one decision saved for them, the
// search and the print by Group By.
#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "core/AppState.h"
#include "core/frm_Report.h"
#include "platform/report/Report.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ListView.h"
#include "support/ScreenFixture.h"
#include "support/CompanyRows.h"
#include "time/frm_AttendanceApproval.h"

using platform::ui::ListView;
using testsupport::Choose;
using testsupport::Rows;
using worktime::frm_AttendanceApproval;

namespace {

// Today is 10 March 2026; office 09:00 to 17:00.
class ApprovalWindow : public testsupport::ScreenFixture<frm_AttendanceApproval> {
protected:
    // In these rows a time_entry status of 1 lists as Pending and 2 as Approved, and timing_status
    // 3 shows as Permission and 4 as Break. An attendance day at status 2 becomes 1 once its entry
    // is approved.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        testsupport::AddEmployee(5, QStringLiteral("Nora"), QStringLiteral("Quill"));
        testsupport::AddEmployee(6, QStringLiteral("Otto"), QStringLiteral("Berg"));
        core::AppState& app = core::App();
        app.OfficeStartTime = QStringLiteral("09:00:00");
        app.OfficeEndTime = QStringLiteral("17:00:00");
        // Nora came at 09:20 on the 9th (late entry pending) and has two pending entries on the 5th;
        // Otto has an approved entry on the 2nd.
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status) values"
             " (1,5,'2026-03-09','09:20:00','17:00:00',2),(2,5,'2026-03-05','09:00:00','16:00:00',2),"
             " (3,6,'2026-03-02','09:00:00','17:00:00',1)");
        exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,reason,status)"
             " values(1,1,'09:00:00','09:20:00',3,'bus',1),(2,2,'16:00:00',"
             "'16:30:00',4,'tea',1),(3,2,'16:30:00','17:00:00',6,'client',1),(4,3,'17:00:00','18:00:00',7,'late "
             "job',2)");
    }

    // Ticks a row's box with the mouse, as the reviewer does.
    void tick(int index)
    {
        ListView* list = window->lsv_Entry;
        const QRect rect = list->visualItemRect(list->item(index));
        // Aims at the check box at the row's left edge: half the style's indicator width plus 4
        // pixels in, at the row's vertical centre.
        const QPoint box(rect.left() + list->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4,
                         rect.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box);
    }

    // Reads one sub-item column of every row, in list order.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int i = 0; i < window->lsv_Entry->count(); ++i)
            texts << ListView::subItem(window->lsv_Entry->item(i), col);
        return texts;
    }
};

// The entry part starts on "[Selected]" with a single, disabled date item. The list is earliest
// day first, and each row's key is "E" followed by its time_entry id, so Otto's entry 4 comes
// first.
TEST_F(ApprovalWindow, OpensOnTheMonthSoFarWithAnEmptyEntryPart)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Approval");
    EXPECT_EQ(window->cmb_Employee->currentText(), "[Selected]");
    EXPECT_EQ(window->cmb_Date->count(), 1);
    EXPECT_FALSE(window->cmb_Date->isEnabled());
    EXPECT_EQ(window->cmb_TimeFrom->count(), 0);
    EXPECT_EQ(window->cmb_GroupBy->currentText(), "None");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_EQ(column(worktime::kEntryDate),
              (QStringList{"Mar 02, 2026", "Mar 05, 2026", "Mar 05, 2026", "Mar 09, 2026"}));
    EXPECT_EQ(column(worktime::kEntryApproval), (QStringList{"Approved", "Pending", "Pending", "Pending"}));
    EXPECT_EQ(ListView::key(window->lsv_Entry->item(0)), "E4");
}

TEST_F(ApprovalWindow, AnEntryChosenInTheEntryPartIsApprovedAndRaisesItsDay)
{
    open();
    Choose(window->cmb_Employee, "Nora Quill");
    // Nora's three pending entries give three date items after the first one, with Mar 05 listed
    // twice.
    EXPECT_EQ(window->cmb_Date->count(), 4) << "a day with two pending entries stands twice";
    EXPECT_EQ(window->cmb_Date->itemText(1), "Mar 05, 2026");
    EXPECT_TRUE(window->cmb_Date->isEnabled());
    Choose(window->cmb_Date, "Mar 09, 2026");
    // Choosing a date fills the times, reason and Applied For from that entry; Save stays off
    // until a decision is chosen.
    EXPECT_EQ(window->cmb_TimeFrom->currentText(), "09:00:00");
    EXPECT_EQ(window->cmb_TimeTo->currentText(), "09:20:00");
    EXPECT_EQ(window->cmb_Reason->currentText(), "bus");
    EXPECT_EQ(window->cmb_AppliedFor->currentText(), "Permission");
    EXPECT_FALSE(window->cmd_Save->isEnabled()) << "no decision yet";
    Choose(window->cmb_Approval, "Approved");
    ASSERT_TRUE(window->cmd_Save->isEnabled());
    window->txt_HRComments->setPlainText("  ok this once ");
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "Stored successfullY");
    // The comment is stored trimmed while the box keeps the typed text. Approving entry 1 raises
    // its attendance day from 2 to 1 and stamps today's date.
    EXPECT_EQ(Rows("select status,hr_comment from time_entry where time_entry_id=1"), "2 ok this once");
    EXPECT_EQ(Rows("select status,date_changed from attendance where attendance_id=1"), "1 2026-03-10");
    // The screen starts again; the comment stays.
    EXPECT_EQ(window->cmb_Employee->currentIndex(), 0);
    EXPECT_EQ(window->txt_HRComments->toPlainText(), "  ok this once ");
}

TEST_F(ApprovalWindow, TickedRowsWinAndTheSelectAllBoxFollowsThem)
{
    open();
    // Ticking one row copies its entry into the entry part and leaves Select All partly checked.
    tick(1);
    EXPECT_EQ(window->chk_SelectAll->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(window->cmb_Employee->currentText(), "Nora Quill") << "one ticked row shows in the entry part";
    EXPECT_EQ(window->cmb_Date->currentText(), "Mar 05, 2026");
    EXPECT_EQ(window->cmb_TimeFrom->currentText(), "16:00:00");
    tick(2);
    EXPECT_EQ(window->cmb_Employee->currentIndex(), 0) << "two ticked rows: the entry part empties";
    EXPECT_EQ(window->chk_SelectAll->checkState(), Qt::PartiallyChecked);

    // An entry chosen in the entry part as well: only the ticked rows are decided.
    Choose(window->cmb_Employee, "Nora Quill");
    Choose(window->cmb_Date, "Mar 09, 2026");
    Choose(window->cmb_Approval, "Rejected");
    messages.expectOk();
    window->cmd_Save->click();
    // Only ticked entries 2 and 3 become 3 (Rejected), with the empty comment stored as '' rather
    // than null. Entry 1, chosen in the entry part, stays 1.
    EXPECT_EQ(Rows("select time_entry_id,status,'['||ifnull(hr_comment,'null')||']' from time_entry order by 1"),
              "1 1 [null] | 2 3 [] | 3 3 [] | 4 2 [null]");
    EXPECT_EQ(scalar("select status from attendance where attendance_id=2"), 2) << "rejected entries cover nothing";
    EXPECT_EQ(window->chk_SelectAll->checkState(), Qt::Unchecked) << "the list read again has no row ticked";

    // Select All ticks every row, and clearing it unticks them.
    window->chk_SelectAll->click();
    EXPECT_EQ(window->chk_SelectAll->checkState(), Qt::Checked);
    EXPECT_EQ(window->lsv_Entry->checkedCount(), 4);
    window->chk_SelectAll->click();
    EXPECT_EQ(window->lsv_Entry->checkedCount(), 0);
    // Ticking all four rows by hand checks the box as well.
    tick(0);
    tick(1);
    tick(2);
    tick(3);
    EXPECT_EQ(window->chk_SelectAll->checkState(), Qt::Checked);
    tick(3);
    EXPECT_EQ(window->chk_SelectAll->checkState(), Qt::Checked) << "three of four: the box is left as it was";
}

TEST_F(ApprovalWindow, ReversingAnApprovalLowersTheDay)
{
    open();
    tick(0); // Otto's approved entry of a day closed as covered only by it
    exec("update time_entry set time_from='08:00:00',time_to='09:00:00' where time_entry_id=4");
    exec("update attendance set in_time='09:30:00' where attendance_id=3");
    Choose(window->cmb_Approval, "Rejected");
    messages.expectOk();
    window->cmd_Save->click();
    // After the edits move Otto's entry to 08:00–09:00 and his arrival to 09:30, rejecting the
    // ticked entry takes the day's status from 1 back to 2.
    EXPECT_EQ(scalar("select status from attendance where attendance_id=3"), 2);
}

TEST_F(ApprovalWindow, TheChosenOfTwoEmployeesOfOneNameIsTheOneSearchedAndPrinted)
{
    testsupport::AddEmployee(7, QStringLiteral("Nora"), QStringLiteral("Quill"));
    exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status)"
         " values(4,7,'2026-03-06','09:00:00','17:00:00',2)");
    exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,reason,status)"
         " values(5,4,'10:00:00','11:00:00',3,'namesake',1)");
    // The print needs this report template in the fixture's program folder.
    ASSERT_TRUE(installTemplates({"CRT_ATTENDANCE_APPROVAL.rpt"}));
    open();
    for (const int empId : {5, 7}) {
        SCOPED_TRACE(empId);
        // The combo is set by code, not by text, since both items read "Nora Quill".
        const int position = platform::ui::FindComboCode(window->cmb_s_Employee, empId);
        ASSERT_GT(position, 0);
        ASSERT_EQ(window->cmb_s_Employee->itemText(position), "Nora Quill");
        window->cmb_s_Employee->setListIndex(position);
        window->cmd_Search->click();
        // Search filters by the chosen id: every row has that emp_id, and the namesake's entry
        // appears only for 7.
        EXPECT_EQ(column(worktime::kEntryEmpId),
                  QStringList(column(worktime::kEntryEmpId).size(), QString::number(empId)));
        EXPECT_EQ(column(worktime::kEntryReason).contains("namesake"), empId == 7);
        window->cmd_Print->click();
        core::frm_Report* report = core::frm_Report::Instance();
        ASSERT_TRUE(report && report->report());
        // The print's selection ends with the same emp_id clause.
        EXPECT_TRUE(report->report()->selectionFormula().endsWith(" and {attendance.emp_id}=" + QString::number(empId)))
            << report->report()->selectionFormula().toStdString();
        testsupport::CloseReportWindow();

        // The entry part offers the chosen employee's own days.
        window->cmb_Employee->setListIndex(platform::ui::FindComboCode(window->cmb_Employee, empId));
        // The entry part's date list follows the chosen id too: the 6th appears only for 7, the
        // 9th only for 5.
        EXPECT_EQ(window->cmb_Date->findText("Mar 06, 2026") > 0, empId == 7);
        EXPECT_EQ(window->cmb_Date->findText("Mar 09, 2026") > 0, empId == 5);
    }
    // The name typed, none chosen: both employees of that name.
    window->cmb_s_Employee->setListIndex(0);
    window->cmb_s_Employee->setEditText("Nora Quill");
    window->cmd_Search->click();
    QStringList employees = column(worktime::kEntryEmpId);
    employees.removeDuplicates();
    employees.sort();
    EXPECT_EQ(employees, (QStringList{"5", "7"}));
}

TEST_F(ApprovalWindow, SearchFiltersAndPrintPicksTheKindByGroupBy)
{
    open();
    // The typed name is trimmed and matched as part of the full name, regardless of case.
    window->cmb_s_Employee->setEditText("  ott ");
    window->cmd_Search->click();
    EXPECT_EQ(column(worktime::kEntryEmployee), QStringList{"Otto Berg"});
    // "All" drops the name filter, and the Applied For filter keeps only the Break entry.
    window->cmb_s_Employee->setEditText("All");
    Choose(window->cmb_s_AppliedFor, "Break");
    window->cmd_Search->click();
    EXPECT_EQ(column(worktime::kEntryReason), QStringList{"tea"});

    Choose(window->cmb_s_DayFrom, "9");
    Choose(window->cmb_s_DayTo, "8");
    messages.expectOk();
    window->cmd_Search->click();
    // A from day after the to day is refused with a message and focus returns to the from day.
    // Print refuses the same range and opens no report window.
    EXPECT_EQ(messages.last().text, "From date should be earlier than the To date");
    EXPECT_TRUE(window->cmb_s_DayFrom->hasFocus());
    messages.expectOk();
    window->cmd_Print->click();
    EXPECT_EQ(core::frm_Report::Instance(), nullptr);

    Choose(window->cmb_s_DayFrom, "1");
    Choose(window->cmb_GroupBy, "Employee");
    window->cmb_s_Employee->setEditText(" ott ");
    // The missing template only triggers a message; the request's kind is already set, with
    // Employee giving 21 and Applied For giving 22.
    messages.expectOk(); // no template in the fixture's program folder
    window->cmd_Print->click();
    const core::ReportRequest& request = core::App().Report;
    EXPECT_EQ(request.ReportType, 21);
    Choose(window->cmb_GroupBy, "Applied For");
    messages.expectOk();
    window->cmd_Print->click();
    EXPECT_EQ(core::App().Report.ReportType, 22);
}

} // namespace
