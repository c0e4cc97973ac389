/*
 * Drives the arrival dialog shown at login against the fixture clock of 10:15:30. At construction
 * the dialog compares the clock with AppState's office start. When the clock is past the start, it
 * enables the late part and holds Start back until a kind other than "Select" and a non-blank
 * reason are given. Start writes the attendance row and, when late with a kind, a time_entry from
 * the office start to the arrival, then sets TodayAttendanceId and TodayInTime. The dialog ignores
 * Esc and close requests, and a failed write leaves no row and keeps it open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/AppState.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "time/frm_Entry.h"

using worktime::frm_Entry;

namespace {

// Employee id; the expected rows below read it back as 5.
constexpr int kNora = 5;

// The fixture's clock stands at 10:15:30 on Tuesday 10 March 2026.
class ArrivalEntry : public testsupport::CompanyFixture {
protected:
    // Clears TodayAttendanceId and TodayInTime because Start writes them and the tests assert on
    // those values.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        testsupport::AddEmployee(kNora, QStringLiteral("Nora"), QStringLiteral("Quill"));
        core::AppState& app = core::App();
        app.Login.CurrentEmpId = kNora;
        app.OfficeStartTime = QStringLiteral("09:00:00");
        app.TodayAttendanceId = 0;
        app.TodayInTime.clear();
    }
};

TEST_F(ArrivalEntry, OnTimeWritesTheDayOnly)
{
    // An office start equal to the clock counts as on time: no late part and no time entry.
    core::App().OfficeStartTime = QStringLiteral("10:15:30"); // the login at the office start itself
    frm_Entry entry;
    EXPECT_EQ(entry.windowTitle(), "Entry");
    EXPECT_EQ(entry.txt_Date->text(), "Tuesday March 10,2026");
    EXPECT_EQ(entry.txt_LoginTime->text(), "10:15:30");
    EXPECT_FALSE(entry.txt_Date->isEnabled());
    EXPECT_FALSE(entry.fra_LateFor->isEnabled());
    EXPECT_TRUE(entry.lbl_Star->isHidden());
    ASSERT_TRUE(entry.cmd_Start->isEnabled());
    entry.cmd_Start->click();
    EXPECT_EQ(entry.result(), QDialog::Accepted);
    EXPECT_EQ(testsupport::Rows("select emp_id,attendance_date,in_time,ifnull(out_time,'null'),status from attendance"),
              "5 2026-03-10 10:15:30 null 2");
    EXPECT_EQ(count("time_entry"), 0);
    // The new attendance row's id, 1 in an empty table.
    EXPECT_EQ(core::App().TodayAttendanceId, 1);
    EXPECT_EQ(core::App().TodayInTime, "10:15:30");
}

// Enter on the focused Start button starts the day as a click does.
TEST_F(ArrivalEntry, EnterOnTheFocusedStartButtonStartsTheDay)
{
    core::App().OfficeStartTime = QStringLiteral("10:15:30");
    frm_Entry entry;
    // The dialog must be shown, exposed and active before the key reaches the focused button.
    ASSERT_TRUE(testsupport::ShowExposed(&entry));
    QApplication::setActiveWindow(&entry);
    entry.cmd_Start->setFocus();
    ASSERT_TRUE(entry.cmd_Start->hasFocus());
    QTest::keyClick(entry.cmd_Start, Qt::Key_Return);
    EXPECT_EQ(entry.result(), QDialog::Accepted);
    EXPECT_EQ(testsupport::Rows("select emp_id,attendance_date,in_time,status from attendance"),
              "5 2026-03-10 10:15:30 2");
}

TEST_F(ArrivalEntry, LateNeedsAKindAndAReasonAndWritesThePendingEntry)
{
    frm_Entry entry;
    entry.show();
    EXPECT_TRUE(entry.fra_LateFor->isEnabled());
    EXPECT_FALSE(entry.lbl_Star->isHidden());
    EXPECT_EQ(entry.cmb_LateFor->itemText(0), "Select");
    // Index 0 is the "Select" placeholder, which counts as no kind.
    EXPECT_EQ(entry.cmb_LateFor->itemText(1), "Break") << "reasons by name";
    EXPECT_FALSE(entry.cmd_Start->isEnabled());
    EXPECT_FALSE(entry.txt_Reason->isEnabled());

    entry.cmb_LateFor->setListIndex(entry.cmb_LateFor->findText("Permission"));
    EXPECT_TRUE(entry.txt_Reason->isEnabled());
    // A reason of blanks alone keeps Start disabled; the blanks stay in the box and the later text
    // follows them.
    QTest::keyClicks(entry.txt_Reason, "   ");
    EXPECT_FALSE(entry.cmd_Start->isEnabled()) << "blanks are no reason";
    QTest::keyClicks(entry.txt_Reason, "bus late ");
    EXPECT_TRUE(entry.cmd_Start->isEnabled());
    // Going back to "Select" disables the reason box and Start but keeps the text, so choosing a
    // kind again restores the earlier state.
    entry.cmb_LateFor->setListIndex(0);
    EXPECT_FALSE(entry.txt_Reason->isEnabled());
    EXPECT_EQ(entry.txt_Reason->text(), "   bus late ") << "the text stays";
    EXPECT_FALSE(entry.cmd_Start->isEnabled());
    entry.cmb_LateFor->setListIndex(entry.cmb_LateFor->findText("Permission"));

    // Esc and a close request leave it open.
    QTest::keyClick(&entry, Qt::Key_Escape);
    entry.close();
    EXPECT_TRUE(entry.isVisible());
    // Nothing is written before Start.
    EXPECT_EQ(count("attendance"), 0);

    entry.cmd_Start->click();
    EXPECT_FALSE(entry.isVisible());
    EXPECT_EQ(testsupport::Rows("select in_time,status from attendance"), "10:15:30 2");
    // Late by 1:15:30, the entry runs from the office start 09:00 to the arrival 10:15:30 and
    // stores the reason trimmed. TodayInTime then holds the office start, not the arrival.
    EXPECT_EQ(testsupport::Rows("select time_from,time_to,timing_status,reason,status from time_entry"),
              "09:00:00 10:15:30 3 bus late 1");
    EXPECT_EQ(core::App().TodayInTime, "09:00:00");
}

TEST_F(ArrivalEntry, AFailedStartWritesNothingAndTheDialogStays)
{
    frm_Entry entry;
    entry.show();
    entry.cmb_LateFor->setListIndex(1);
    QTest::keyClicks(entry.txt_Reason, "flat tyre");
    // The trigger makes the time_entry insert fail, and the attendance row is gone too, so the two
    // writes succeed or fail together.
    exec("create trigger refuse before insert on time_entry begin select raise(abort,'disk is full'); end");
    messages.expectOk();
    entry.cmd_Start->click();
    EXPECT_TRUE(messages.last().text.contains("disk is full"));
    EXPECT_TRUE(entry.isVisible());
    EXPECT_EQ(count("attendance"), 0);
    EXPECT_EQ(entry.txt_Reason->text(), "flat tyre");
    // Once the trigger is dropped, a second Start with the same inputs goes through.
    exec("drop trigger refuse");
    entry.cmd_Start->click();
    EXPECT_FALSE(entry.isVisible());
    EXPECT_EQ(count("time_entry"), 1);
}

TEST_F(ArrivalEntry, LateWithoutReasonKindsOrWithUnreadableOfficeHoursStillStarts)
{
    // After this update the dialog, though late, enables Start at once and writes no time entry.
    exec("update attendance_status set status=1");
    {
        frm_Entry entry;
        EXPECT_TRUE(entry.fra_LateFor->isEnabled());
        EXPECT_TRUE(entry.cmd_Start->isEnabled());
        entry.cmd_Start->click();
        EXPECT_EQ(count("time_entry"), 0);
    }
    // Clears the first dialog's row before the second one opens.
    exec("delete from attendance");
    // An office start that does not parse gives a message and an on-time dialog whose Start is
    // enabled.
    core::App().OfficeStartTime = QStringLiteral("nine");
    messages.expectOk();
    frm_Entry entry;
    EXPECT_TRUE(messages.last().text.contains("not a time of day"));
    EXPECT_FALSE(entry.fra_LateFor->isEnabled());
    EXPECT_TRUE(entry.cmd_Start->isEnabled());
}

} // namespace
