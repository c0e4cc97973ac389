// The attendance and approval reports rendered from a small company: the rows
// each launcher's selection keeps, grouped as its kind says.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/AppState.h"
#include "core/frm_Report.h"
#include "platform/report/Output.h"
#include "platform/report/Rendered.h"
#include "platform/report/ReportViewer.h"
#include "support/CompanyFixture.h"
#include "support/ScreenFixture.h"
#include "support/CompanyRows.h"
#include "time/Approval.h"
#include "time/Attendance.h"

namespace {

// Each test renders against the same seed: two employees, four attendance days and four time
// entries. Day 4, on 27 February, lies outside the 1 to 10 March period that render always uses,
// so the expected absence of its texts proves the selection formula filters by date.
class AttendanceReports : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Asserting here stops the test before any render if a template could not be installed.
        ASSERT_TRUE(
            installTemplates({"CRT_ATTENDANCE.rpt", "CRT_ATTENDANCE_APPROVAL.rpt",
                              "CRT_ATTENDANCE_APPROVAL_EMPLOYEE.rpt", "CRT_ATTENDANCE_APPROVAL_APPLIED_FOR.rpt"}));
        core::App().SetupCompanyName = QStringLiteral("O'Neil Traders");
        testsupport::AddEmployee(5, QStringLiteral("Nora"), QStringLiteral("Quill"));
        testsupport::AddEmployee(6, QStringLiteral("Otto"), QStringLiteral("Berg"));
        // Row 2 runs from 22:00 to 01:30, across midnight. Row 3 has no out time yet.
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status) values"
             " (1,5,'2026-03-09','09:20:00','17:30:00',2),(2,6,'2026-03-09','22:00:00','01:30:00',1),"
             " (3,5,'2026-03-04','09:00:00',null,2),(4,6,'2026-02-27','09:00:00','17:00:00',1)");
        // Entry 4 belongs to day 4, outside the period, so "too early" must never appear. Entry 3
        // of kind 7 is the only one that the applied-for filter later keeps.
        exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,reason,hr_comment,"
             "status) values(1,1,'09:00:00','09:20:00',3,'bus strike','fine',2),"
             "(2,3,'15:00:00','16:00:00',4,'tea break',null,1),(3,2,'01:30:00','02:00:00',7,'release',null,3),"
             "(4,4,'08:00:00','09:00:00',6,'too early',null,1)");
    }

    void TearDown() override
    {
        testsupport::CloseReportWindow();
        CompanyFixture::TearDown();
    }

    // Shows the kind with the formula and the period of 1 to 10 March 2026; the first page's texts.
    QStringList render(int kind, const QString& formula, const QString& pdfName)
    {
        // The request lives in the shared App() state that ShowReport reads. Formula values 1 and
        // 2 carry the period shown in the heading.
        core::ReportRequest& request = core::App().Report;
        request.ReportType = kind;
        request.ReportSelectionFormula = formula;
        request.ReportFormulaValues[1] = worktime::ReportDateValue(QDate(2026, 3, 1));
        request.ReportFormulaValues[2] = worktime::ReportDateValue(QDate(2026, 3, 10));
        core::frm_Report* report = core::frm_Report::ShowReport();
        // Any box means the report did not show cleanly; the last box's text is printed to explain
        // why.
        EXPECT_TRUE(messages.boxes().empty()) << (messages.boxes().empty() ? "" : messages.last().text.toStdString());
        // An empty list makes the callers' contains checks fail instead of dereferencing a missing
        // report.
        if (!report || !report->CRT_VIEWER->report())
            return {};
        const auto& rendered = report->CRT_VIEWER->report();
        const QString pdf = QDir(programFolder()).filePath(pdfName);
        // Each render writes its own PDF so that a failing export shows up as a zero size.
        platform::report::WriteReportPdf(*rendered, pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        QStringList texts;
        for (int page = 0; page < rendered->pageCount(); ++page)
            texts << rendered->pageTexts(page);
        // The window is closed before returning so that a second render in the same test opens a
        // fresh one.
        testsupport::CloseReportWindow();
        return texts;
    }
};

TEST_F(AttendanceReports, AttendanceListsTheRowsOfTheRangeByEmployee)
{
    // Employee 0 leaves the formula without an employee clause, so both employees are listed.
    // "08:10:00" is 09:20 to 17:30 and "03:30:00" is 22:00 to 01:30 across midnight. Days 1, 2 and
    // 3 give "Attendance days listed: 3".
    QStringList texts =
        render(15, worktime::AttendanceSelectionFormula(QDate(2026, 3, 1), QDate(2026, 3, 10), 0), "attendance.pdf");
    for (const char* text : {"O'Neil Traders", "ATTENDANCE", "From Mar 01, 2026 to Mar 10, 2026", "Nora Quill",
                             "Otto Berg", "Mar 09, 2026", "Mon", "09:20:00", "08:10:00", "03:30:00", "Short Hours",
                             "Present", "Mar 04, 2026", "Attendance days listed: 3"})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_FALSE(texts.contains("Feb 27, 2026"));

    // Filtering by employee 6 keeps only that employee's group.
    texts = render(15, worktime::AttendanceSelectionFormula(QDate(2026, 3, 1), QDate(2026, 3, 10), 6),
                   "attendance-otto.pdf");
    EXPECT_TRUE(texts.contains("Otto Berg"));
    EXPECT_FALSE(texts.contains("Nora Quill"));
}

TEST_F(AttendanceReports, EmployeesOfOneNameHaveAGroupEachAndTheStatusIsTheScreens)
{
    // A second Nora Quill: on Sunday the 8th (a week-off day, closed as Present)
    // and on the 5th until 10:00 the next morning.
    testsupport::AddEmployee(7, QStringLiteral("Nora"), QStringLiteral("Quill"));
    // Day 7 runs from 09:00 on the 5th to 10:00 on the 6th, which the report must show as 25:00:00
    // rather than wrapping at midnight.
    exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status,out_date) values"
         " (6,7,'2026-03-08','10:00:00','12:00:00',1,'2026-03-08'),(7,7,'2026-03-05','09:00:00','10:00:00',1,"
         "'2026-03-06')");
    exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,reason,status)"
         " values(5,7,'12:00:00','13:00:00',3,'namesake',2)");

    QStringList texts =
        render(15, worktime::AttendanceSelectionFormula(QDate(2026, 3, 1), QDate(2026, 3, 10), 0), "namesakes.pdf");
    // Grouping follows the employee id, not the name, so two employees named alike get two groups.
    EXPECT_EQ(texts.count("Nora Quill"), 2) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.count("Days: 2"), 2); // each Nora her own two days; Otto one
    EXPECT_EQ(texts.count("Days: 1"), 1);
    EXPECT_EQ(texts.count("25:00:00"), 1);
    // Each day's status as the attendance screen shows it.
    QStringList shown;
    // The attendance screen's own list is loaded with the same period, and its status texts are
    // compared with the report's.
    for (const worktime::AttendanceListRow& day :
         worktime::LoadAttendanceDays(QDate(2026, 3, 1), QDate(2026, 3, 10), 0, QStringLiteral("1000001")))
        shown << day.status;
    // The report must show each status as often as the screen does, so both derive a day's status
    // the same way.
    EXPECT_EQ(shown, (QStringList{"Short Hours", "Present", "Week Off", "Present", "Pending"}));
    for (const char* status : {"Week Off", "Pending", "Present", "Short Hours"})
        EXPECT_EQ(texts.count(status), shown.count(status)) << status;

    // The fields are the period, the employee (0 for all), the typed name and the entry kind (0
    // for any).
    worktime::TimeEntrySearch search{QDate(2026, 3, 1), QDate(2026, 3, 10), 0, QString(), 0};
    // Kind 21 groups by employee. Employee 5 has entries 1 and 2, giving "Entries: 2". The second
    // namesake and Otto each have one, giving "Entries: 1" twice.
    texts = render(21, worktime::ApprovalSelectionFormula(search), "approval-namesakes.pdf");
    EXPECT_EQ(texts.count("Nora Quill"), 2) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.count("Entries: 2"), 1);
    EXPECT_EQ(texts.count("Entries: 1"), 2);
}

TEST_F(AttendanceReports, ApprovalListsTheEntriesAsGroupByAsks)
{
    worktime::TimeEntrySearch search{QDate(2026, 3, 1), QDate(2026, 3, 10), 0, QString(), 0};
    // Kind 20 lists entries 1, 2 and 3; only entry 2 is still pending.
    QStringList texts = render(20, worktime::ApprovalSelectionFormula(search), "approval.pdf");
    for (const char* text :
         {"ATTENDANCE APPROVAL", "From Mar 01, 2026 to Mar 10, 2026", "Nora Quill", "Otto Berg", "bus strike",
          "Approved", "fine", "Pending", "Rejected", "Permission", "Time entries listed: 3, pending: 1"})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_FALSE(texts.contains("too early"));

    // The padded, lower-case name still selects the employee's two entries and drops Otto's
    // "release" entry.
    search.typedName = QStringLiteral(" nora ");
    texts = render(21, worktime::ApprovalSelectionFormula(search), "approval-employee.pdf");
    EXPECT_TRUE(texts.contains("ATTENDANCE APPROVAL BY EMPLOYEE"));
    EXPECT_TRUE(texts.contains("Nora Quill"));
    EXPECT_TRUE(texts.contains("Entries: 2"));
    EXPECT_FALSE(texts.contains("release"));

    search.typedName.clear();
    // Kind 7 keeps only entry 3, titled "Over Time" in the applied-for report.
    search.kind = 7;
    texts = render(22, worktime::ApprovalSelectionFormula(search), "approval-kind.pdf");
    EXPECT_TRUE(texts.contains("ATTENDANCE APPROVAL BY APPLIED FOR"));
    EXPECT_TRUE(texts.contains("Over Time"));
    EXPECT_TRUE(texts.contains("release"));
    EXPECT_FALSE(texts.contains("bus strike"));
}

} // namespace
