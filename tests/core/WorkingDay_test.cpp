/*
 * Tests the working day that MDIForm1::Load starts for the logged-in employee and that Log Off and
 * Exit close. The load copies settings into AppState, then runs the arrival entry, the forced or
 * optional project choice on tasks screen 19 and the reminders, each recorded in events. Leaving
 * writes out-time, status and out-date to today's attendance row and the current work period and
 * stamps the task's actual close. DayStatus and OfficeHoursCovered, tested first, decide whether a
 * day is full (1) or short (2). The tasks screen, arrival entry and reminders are replaced by
 * small windows registered by number or kind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/MDIForm1.h"
#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"
#include "core/StatusPanel.h"
#include "core/WorkingDay.h"
#include "core/frm_Login.h"
#include "platform/ui/Messages.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"

using namespace core;

namespace {

// The employee every test logs in as.
constexpr int kEmployee = 5;
// Number of the projects and tasks screen, the one opened for a project choice.
constexpr int kTasksScreen = 19;

TEST(DayStatusTest, OfficeHoursArrivalLeavingAndApprovedEntries)
{
    struct Case {
        const char* name;
        const char* arrival;
        const char* storedInTime;
        QList<CoveredTime> approved;
        const char* leaving;
        bool laterDate;
        // Expected result: 1 when the office hours are covered, 2 when the day is short.
        int status;
    };
    // In "an entry widens the end across a gap", presence from 08:55 to 15:00 and an approved
    // 16:00 to 17:30 give outer bounds 08:55 and 17:30, which cover 09:00 to 17:00 even though
    // 15:00 to 16:00 is not covered.
    const Case cases[] = {
        {"on time, leaving at the end", "09:00:00", "09:00:00", {}, "17:00:00", false, 1},
        {"leaving a second early", "09:00:00", "09:00:00", {}, "16:59:59", false, 2},
        {"a second late", "09:00:01", "09:00:01", {}, "18:00:00", false, 2},
        {"late, covered from the start", "09:00:01", "09:00:01", {{"09:00:00", "09:00:01"}}, "18:00:00", false, 1},
        {"late, covered from before the start",
         "09:00:00",
         "09:10:00",
         {{"08:30:00", "09:10:00"}},
         "17:30:00",
         false,
         1},
        {"an entry widens the end across a gap",
         "08:55:00",
         "08:55:00",
         {{"16:00:00", "17:30:00"}},
         "15:00:00",
         false,
         1},
        {"an entry that covers too little", "09:30:00", "09:30:00", {{"09:10:00", "09:30:00"}}, "17:00:00", false, 2},
        {"an entry without a start counts for nothing",
         "09:30:00",
         "09:30:00",
         {{"", "17:00:00"}},
         "16:00:00",
         false,
         2},
        {"entries in any order",
         "09:30:00",
         "09:30:00",
         {{"16:00:00", "17:00:00"}, {"08:00:00", "09:30:00"}},
         "16:00:00",
         false,
         1},
        {"left after midnight: past the office end", "09:00:00", "09:00:00", {}, "00:30:00", true, 1},
        {"left after midnight, late and covered",
         "09:30:00",
         "09:30:00",
         {{"09:00:00", "09:30:00"}},
         "01:00:00",
         true,
         1},
        {"left after midnight, still late", "09:30:00", "09:30:00", {}, "01:00:00", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // laterDate says the leaving time falls on a later date, so 00:30 counts as after the
        // 17:00 office end.
        EXPECT_EQ(DayStatus(c.arrival, c.storedInTime, c.approved, QTime::fromString(c.leaving, "HH:mm:ss"),
                            c.laterDate, "09:00:00", "17:00:00"),
                  c.status);
    }
    // Office hours that cannot be read make no day short.
    EXPECT_EQ(DayStatus("10:00:00", "10:00:00", {}, QTime(12, 0), false, "", ""), 1);
}

TEST(OfficeHoursCoveredTest, OnlyTheOuterBoundsCount)
{
    struct Case {
        const char* name;
        const char* start; // empty: no span of presence
        const char* end;
        QList<CoveredTime> ranges;
        bool covered;
    };
    const Case cases[] = {
        {"the span alone", "09:00:00", "17:00:00", {}, true},
        {"a second late", "09:00:01", "17:00:00", {}, false},
        {"16:59:59 is short of 17:00:00", "09:00:00", "16:59:59", {}, false},
        {"a range before the span, gap ignored", "10:00:00", "18:00:00", {{"09:00:00", "09:30:00"}}, true},
        {"a range after the span", "09:00:00", "12:00:00", {{"16:00:00", "17:00:00"}}, true},
        {"no span: the ranges alone", "", "", {{"09:00:00", "17:00:00"}}, true},
        {"no span, a range too short", "", "", {{"09:00:00", "16:00:00"}}, false},
        {"no span, no range", "", "", {}, false},
        {"a range without a start", "09:30:00", "17:00:00", {{"", "08:00:00"}}, false},
    };
    // Only the earliest start and latest end among the span and the ranges are compared with these
    // office hours.
    const QTime officeStart(9, 0), officeEnd(17, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QTime::fromString of an empty string gives an invalid time, which is how a case passes
        // no span.
        EXPECT_EQ(OfficeHoursCovered(QTime::fromString(c.start, "HH:mm:ss"), QTime::fromString(c.end, "HH:mm:ss"),
                                     c.ranges, officeStart, officeEnd),
                  c.covered);
    }
}

// The projects and tasks screen as the main window sees it: it refuses to
// close while the choice is forced, its close ends an optional choice, and
// its Start opens a work period.
class TasksStandIn : public QWidget {
public:
    // Leaves the state a started work period has in these tests: period 900, the task and its
    // caption, both choice flags cleared, and then closes the screen.
    void start(int taskId, const QString& caption)
    {
        AppState& app = App();
        app.CurrentProjectLogId = 900;
        app.CurrentTaskId = taskId;
        app.CurrentTaskCaption = caption;
        app.ProjectChoicePending = false;
        app.MustChooseProject = false;
        close();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // While the choice is forced the close is refused with a message, which the tests answer
        // as an OK box.
        if (App().MustChooseProject) {
            platform::ui::inform(QStringLiteral("Select your Project/Task and click start"));
            event->ignore();
            return;
        }
        // Closing an optional choice clears the pending flag, so the main window no longer treats
        // the choice as open.
        App().ProjectChoicePending = false;
        event->accept();
    }
};

class WorkingDayTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        testsupport::AddEmployee(kEmployee, QStringLiteral("Nora"), QStringLiteral("Quill"));
        exec("insert into projects(project_id,project_name) values(1,'Harbour'),(2,'Bridge')");
        exec("insert into tasks(task_id,project_id,task_name) values(11,1,'Survey'),(12,2,'Design')");
        // Screen 31 is left without a window, and 19 gets the tasks screen below.
        for (const ScreenEntry& entry : ScreenTable())
            if (entry.number != 31 && entry.number != kTasksScreen)
                RegisterScreenWindow(entry.number, [] { return new QWidget; });
        RegisterScreenWindow(kTasksScreen, [this] {
            events << QStringLiteral("tasks");
            return new TasksStandIn;
        });
        // The arrival entry stores row 77 with in_time 10:15:30 but sets TodayInTime to 09:00:00,
        // so the tests can tell which of the two a later step reads.
        RegisterMenuWindow(MenuWindow::ArrivalEntry, [this] {
            events << QStringLiteral("arrival");
            // Today's row, in place of one an application made for the day.
            exec("insert or replace into attendance(attendance_id,emp_id,attendance_date,in_time,status)"
                 " values(77,:emp,'2026-03-10','10:15:30',2)",
                 {{":emp", kEmployee}});
            App().TodayAttendanceId = 77;
            App().TodayInTime = QStringLiteral("09:00:00");
        });
        RegisterMenuWindow(MenuWindow::Reminders, [this] { events << QStringLiteral("reminders"); });
        LoginState& login = App().Login;
        login.CurrentLogin = QStringLiteral("nora");
        login.CurrentEmpId = kEmployee;
        login.CurrentEmpName = QStringLiteral("Nora Quill");
        login.CurrentRightsId = 2;
        // Rights id 2 with all thirty positions "1", so every menu screen is allowed.
        login.CurrentRights = QString(30, QLatin1Char('1'));
    }

    void TearDown() override
    {
        // Cleared first so that a forced choice left open cannot refuse the closes at teardown.
        App().MustChooseProject = false;
        for (const ScreenEntry& entry : ScreenTable())
            UnregisterScreenWindow(entry.number);
        UnregisterMenuWindow(MenuWindow::ArrivalEntry);
        UnregisterMenuWindow(MenuWindow::Reminders);
        CompanyFixture::TearDown();
    }

    void load()
    {
        // Each load makes a new main window; window is a QPointer, so checks stay valid if the
        // window is deleted.
        window = new MDIForm1;
        window->Load();
    }

    // Today's attendance row for the test employee, with status 2 unless given.
    void addArrival(int id, const QVariant& inTime, int status = 2)
    {
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,status)"
             " values(:id,:emp,'2026-03-10',:in,:status)",
             {{":id", id}, {":emp", kEmployee}, {":in", inTime}, {":status", status}});
    }

    // A work period from 08:00 to 12:00, by default with status 1, the status a period must have
    // to be offered again at the load.
    void addPeriod(int id, int task, const QString& date, int status = 1)
    {
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status)"
             " values(:id,:task,:emp,:date,'08:00:00','12:00:00',:status)",
             {{":id", id}, {":task", task}, {":emp", kEmployee}, {":date", date}, {":status", status}});
    }

    TasksStandIn* tasksScreen() const { return dynamic_cast<TasksStandIn*>(ScreenWindow(kTasksScreen)); }

    // True while a login window is showing, the sign that Log Off went back to the login.
    static bool loginShown()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<frm_Login*>(widget) && widget->isVisible())
                return true;
        return false;
    }

    QPointer<MDIForm1> window;
    QStringList events;
};

TEST_F(WorkingDayTest, TheLoadCopiesTheSettingsAndStartsTheDayAfresh)
{
    // Settings 3, 4, 9, 6 and 15 feed the office start, office end, finance start month, most
    // employees and alerts at start: a null reads as empty, " 4 " reads as 4, and a missing 6
    // gives 5.
    exec("update settings set setting_value='08:30:00' where setting_id=3");
    exec("update settings set setting_value=Null where setting_id=4");
    exec("update settings set setting_value=' 4 ' where setting_id=9");
    exec("delete from settings where setting_id=6");
    exec("update settings set setting_value='0' where setting_id=15");
    // What an earlier login of this run left behind.
    App().TodayAttendanceId = 3;
    App().CurrentProjectLogId = 4;
    App().Login.CurrentEmpId = 0;
    App().Login.CurrentLogin = QStringLiteral("Admin");
    App().Login.CurrentEmpName.clear();
    load();
    const AppState& app = App();
    EXPECT_EQ(app.OfficeStartTime, "08:30:00");
    EXPECT_EQ(app.OfficeEndTime, "");
    EXPECT_EQ(app.FinanceStartMonth, 4);
    EXPECT_EQ(app.MaxAppEmployees, 5);
    EXPECT_EQ(app.WeekOffPattern, "");
    EXPECT_EQ(app.ShowAlertsAtStart, 0);
    EXPECT_EQ(app.TodayAttendanceId, 0);
    EXPECT_EQ(app.CurrentProjectLogId, 0);
    // A login without an employee: no arrival, no project, nothing in panel 2.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(messages.boxes().empty());
    // An empty employee name shows as empty brackets.
    EXPECT_EQ(window->sta_Bar_Panel1->text(), "Login Name : Admin ()");
    EXPECT_EQ(window->sta_Bar_Panel2->text(), "");
    EXPECT_FALSE(app.ProjectChoicePending);

    // ...and its close touches no attendance or work period.
    addArrival(3, "09:00:00");
    addPeriod(4, 11, "2026-03-10");
    messages.expectYes();
    window->mnu_log_out->trigger();
    EXPECT_TRUE(loginShown());
    EXPECT_TRUE(scalar("select out_time from attendance where attendance_id=3").isNull());
    EXPECT_EQ(scalar("select out_time from project_log where project_log_id=4"), "12:00:00");
    EXPECT_TRUE(scalar("select actual_close from tasks where task_id=11").isNull());
}

TEST_F(WorkingDayTest, ASettingThatIsNoNumberEndsTheLoadWithTheWindowShown)
{
    for (const char* change :
         {"update settings set setting_value='x' where setting_id=10", "delete from settings where setting_id=9"}) {
        SCOPED_TRACE(change);
        exec("delete from settings where setting_id=9");
        exec("insert into settings(setting_id,setting_value) values(9,'1')");
        exec("update settings set setting_value='5' where setting_id=10");
        exec(change);
        events.clear();
        messages.clear();
        messages.expectOk();
        load();
        EXPECT_EQ(messages.boxes().size(), 1u);
        EXPECT_TRUE(messages.last().text.startsWith("The setting "));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(events.isEmpty()) << "no arrival, project choice or reminders after a failed load";
        // ExitConfirmed skips the exit question, so the window closes without a box.
        App().ExitConfirmed = true;
        window->close();
        App().ExitConfirmed = false;
    }
}

TEST_F(WorkingDayTest, FirstLoginOfTheDayArrivesChoosesAProjectThenSeesTheReminders)
{
    load();
    // events keeps the order: the arrival first, then the forced choice, then the reminders.
    EXPECT_EQ(events, (QStringList{"arrival", "tasks", "reminders"}));
    EXPECT_TRUE(messages.boxes().empty()) << "no period to continue: no question";
    AppState& app = App();
    EXPECT_EQ(app.TodayAttendanceId, 77);
    EXPECT_EQ(app.TodayInTime, "09:00:00");
    EXPECT_TRUE(app.MustChooseProject);
    EXPECT_TRUE(app.ProjectChoicePending);
    // Timer1 runs while the forced choice is open.
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(app.CurrentScreen, 0);
    EXPECT_EQ(window->sta_Bar_Panel2->text(), "Current Project : ");

    // The forced choice cannot be closed, and no other screen opens meanwhile.
    ASSERT_TRUE(tasksScreen());
    messages.expectOk();
    // Any other screen is refused with the pending-choice box while the choice is forced.
    window->mnu_Customer_File->trigger();
    EXPECT_EQ(messages.last().text, "Select your Project/Task");
    messages.expectOk();
    ScreenWindow(kTasksScreen)->parentWidget()->close();
    EXPECT_EQ(messages.last().text, "Select your Project/Task and click start");
    ASSERT_TRUE(tasksScreen());

    tasksScreen()->start(12, QStringLiteral("Bridge - Design"));
    // QTRY_VERIFY keeps processing events until the timer has stopped.
    QTRY_VERIFY(!window->Timer1->isActive());
    EXPECT_FALSE(app.MustChooseProject);
    EXPECT_EQ(window->sta_Bar_Panel2->text(), "Current Project : Bridge - Design");
}

TEST_F(WorkingDayTest, ALaterLoginOfTheDayContinuesTheLatestPeriodOnYes)
{
    // An arrival for today means no arrival entry; the latest period, 3 for task 11, is offered
    // ahead of 2 of the same date and 1 of the day before.
    addArrival(40, "09:20:00");
    addPeriod(1, 12, "2026-03-09");
    addPeriod(3, 11, "2026-03-10");
    addPeriod(2, 12, "2026-03-10");
    messages.expectYes();
    load();
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to continue your project 'Harbour - Survey'?"});
    EXPECT_EQ(events, QStringList{"reminders"});
    const AppState& app = App();
    EXPECT_EQ(app.TodayAttendanceId, 40);
    EXPECT_EQ(app.TodayInTime, "09:20:00");
    // Yes opens a new period 4 on the same task rather than reopening 3, which keeps its 12:00:00
    // out-time.
    EXPECT_EQ(app.CurrentProjectLogId, 4);
    EXPECT_EQ(app.CurrentTaskId, 11);
    EXPECT_EQ(app.CurrentTaskCaption, "Harbour - Survey");
    EXPECT_FALSE(app.ProjectChoicePending);
    EXPECT_EQ(window->sta_Bar_Panel2->text(), "Current Project : Harbour - Survey");
    // The new period starts at the clock's 10:15:30, not at the continued period's 08:00:00, and
    // stays open.
    EXPECT_EQ(scalar("select task_id||' '||emp_id||' '||log_date||' '||in_time||' '||ifnull(out_time,'open')||' '||"
                     "status from project_log where project_log_id=4"),
              "11 5 2026-03-10 10:15:30 open 1");
    EXPECT_EQ(scalar("select out_time from project_log where project_log_id=3"), "12:00:00");
}

TEST_F(WorkingDayTest, NoToTheQuestionForcesAChoiceAndAnotherStatusAsksNothing)
{
    addArrival(40, "09:00:00");
    addPeriod(1, 11, "2026-03-09");
    messages.expectNo();
    load();
    // No adds no period and forces a choice instead.
    EXPECT_EQ(count("project_log"), 1);
    EXPECT_TRUE(App().MustChooseProject);
    EXPECT_TRUE(tasksScreen());
    // Lifted so that the close is not refused.
    App().MustChooseProject = false;
    App().ExitConfirmed = true;
    window->close();
    App().ExitConfirmed = false;

    // With the only period at status 3, nothing is offered and no choice is opened.
    exec("update project_log set status=3");
    messages.clear();
    events.clear();
    load();
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(events, QStringList{"reminders"});
    EXPECT_FALSE(App().ProjectChoicePending);
    EXPECT_EQ(App().CurrentProjectLogId, 0);
}

TEST_F(WorkingDayTest, ADayMadeByAnApplicationStillAsksForTheArrival)
{
    addPeriod(1, 11, "2026-03-09");
    // Each row is today's but none of them came from an arrival: without an in-time, with the
    // in-time and out-time of its one matching time entry, or marked by no_arrival. In each the
    // arrival entry still runs and its row 77 becomes today's.
    struct Case {
        const char* name;
        QVariant inTime;
        int status;
        bool entryMatchesTimes;
        int noArrival; // how the row was made: 1 by an application
    };
    const Case cases[] = {
        {"no in-time", QVariant(), 5, false, 0},
        {"an applied kind with the applied range as its times", "13:00:00", 5, true, 0},
        {"raised by a review, the applied range as its times", "13:00:00", 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from attendance");
        exec("delete from time_entry");
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status,no_arrival)"
             " values(40,:emp,'2026-03-10',:in,'15:00:00',:status,:made)",
             {{":emp", kEmployee}, {":in", c.inTime}, {":status", c.status}, {":made", c.noArrival}});
        if (c.entryMatchesTimes)
            exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,status)"
                 " values(1,40,'13:00:00','15:00:00',5,1)");
        events.clear();
        messages.clear();
        messages.expectYes();
        load();
        EXPECT_EQ(events.first(), "arrival");
        EXPECT_EQ(App().TodayAttendanceId, 77);
        App().ExitConfirmed = true;
        // Cleared so that the close has no day or work period to write.
        App().TodayAttendanceId = 0;
        App().CurrentProjectLogId = 0;
        window->close();
        App().ExitConfirmed = false;
    }
}

TEST_F(WorkingDayTest, ADayClosedAfterMidnightIsNotShort)
{
    addArrival(40, "09:00:00");
    addPeriod(1, 11, "2026-03-09");
    messages.expectYes();
    load();
    // The clock moves past midnight to the next date before Log Off.
    setNow(QDateTime(QDate(2026, 3, 11), QTime(0, 40, 0)));
    messages.expectYes();
    window->mnu_log_out->trigger();
    // The out-date is the next date, and the status is 1 because the later date counts as past the
    // office end.
    EXPECT_EQ(scalar("select out_time||' '||status||' '||out_date from attendance where attendance_id=40"),
              "00:40:00 1 2026-03-11");
    // Period 2 is the one opened by continuing at the load.
    EXPECT_EQ(scalar("select out_time||' '||out_date from project_log where project_log_id=2"), "00:40:00 2026-03-11");
}

TEST_F(WorkingDayTest, WithoutArrivalEntryOrProjectsScreenNothingIsLocked)
{
    UnregisterMenuWindow(MenuWindow::ArrivalEntry);
    UnregisterScreenWindow(kTasksScreen);
    load();
    EXPECT_EQ(events, QStringList{"reminders"});
    const AppState& app = App();
    EXPECT_EQ(app.TodayAttendanceId, 0);
    EXPECT_FALSE(app.ProjectChoicePending);
    EXPECT_FALSE(app.MustChooseProject);
    EXPECT_FALSE(window->Timer1->isActive());
    // Screens open freely, and Switch to Project does nothing without the tasks screen.
    window->mnu_Customer_File->trigger();
    EXPECT_TRUE(ScreenWindow(16));
    window->mnu_SwitchToProject->trigger();
    EXPECT_FALSE(app.ProjectChoicePending);
    messages.expectYes();
    window->mnu_log_out->trigger();
    EXPECT_TRUE(loginShown());
    // Only the exit question was asked; no expected answer is left unused.
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(WorkingDayTest, LogOffClosesTheDayAndTheWorkPeriod)
{
    // An entry for row 40 from 08:30 to 09:20 with status 1, which this step treats as pending.
    exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,status)"
         " values(1,40,'08:30:00','09:20:00',1)");
    addArrival(40, "09:20:00");
    addPeriod(1, 11, "2026-03-09");
    messages.expectYes();
    load();
    // Log Off at 17:30:05.400; the stored times keep whole seconds.
    setNow(QDateTime(QDate(2026, 3, 10), QTime(17, 30, 5, 400)));
    messages.expectYes();
    window->mnu_log_out->trigger();
    EXPECT_EQ(messages.texts().last(), "Do you want to exit?");
    EXPECT_TRUE(loginShown());
    // A pending entry does not cover the late arrival.
    EXPECT_EQ(scalar("select out_time||' '||status||' '||out_date from attendance where attendance_id=40"),
              "17:30:05 2 2026-03-10");
    EXPECT_EQ(scalar("select out_time||' '||status||' '||out_date from project_log where project_log_id=2"),
              "17:30:05 1 2026-03-10");
    // The task of the closed period is stamped with the log-off date and time; task 12 is not.
    EXPECT_EQ(scalar("select actual_close from tasks where task_id=11"), "2026-03-10 17:30:05");
    EXPECT_TRUE(scalar("select actual_close from tasks where task_id=12").isNull());

    // Back the same day: no arrival entry, the stored arrival counts; approved, it covers the day.
    exec("update time_entry set status=2");
    messages.clear();
    events.clear();
    messages.expectYes();
    load();
    EXPECT_EQ(events, QStringList{"reminders"});
    // With no arrival entry, the stored in_time of row 40 becomes today's arrival.
    EXPECT_EQ(App().TodayInTime, "09:20:00");
    setNow(QDateTime(QDate(2026, 3, 10), QTime(18, 0, 0)));
    messages.expectYes();
    window->mnu_log_out->trigger();
    EXPECT_EQ(scalar("select out_time||' '||status from attendance where attendance_id=40"), "18:00:00 1");
}

TEST_F(WorkingDayTest, LeavingEndsAnOpenProjectChoiceForcedOrNot)
{
    addArrival(40, "09:00:00");
    struct Case {
        const char* name;
        bool forced; // at the load, or after Switch to Project
        bool logOff; // or Exit
    };
    const Case cases[] = {
        {"forced, Log Off", true, true},
        {"forced, Exit", true, false},
        {"after Switch to Project, Log Off", false, true},
        {"after Switch to Project, Exit", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from project_log");
        exec("update attendance set out_time=Null");
        messages.clear();
        if (!c.forced) {
            addPeriod(1, 11, "2026-03-09");
            messages.expectYes(); // continues Harbour - Survey
        }
        load();
        // The optional choice comes from Switch to Project after the period was continued.
        if (!c.forced)
            window->mnu_SwitchToProject->trigger();
        ASSERT_TRUE(tasksScreen());
        EXPECT_EQ(App().MustChooseProject, c.forced);
        QAction* leave = c.logOff ? window->mnu_log_out : window->mnu_exit;

        // No keeps the choice as it stands.
        messages.expectNo();
        leave->trigger();
        EXPECT_TRUE(tasksScreen());
        EXPECT_EQ(App().MustChooseProject, c.forced);
        EXPECT_TRUE(App().ProjectChoicePending);

        const int endsBefore = endProgramCalls;
        messages.expectYes();
        // Yes ends the choice, closes the main window and the tasks screen and writes the day's
        // out-time; only Exit ends the program.
        leave->trigger();
        EXPECT_EQ(messages.texts().last(), "Do you want to exit?");
        // Zero pending means every expected answer was used.
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_FALSE(ScreenWindow(kTasksScreen));
        EXPECT_FALSE(App().MustChooseProject);
        EXPECT_FALSE(App().ProjectChoicePending);
        EXPECT_FALSE(scalar("select out_time from attendance where attendance_id=40").isNull());
        EXPECT_EQ(loginShown(), c.logOff);
        EXPECT_EQ(endProgramCalls, endsBefore + (c.logOff ? 0 : 1));
        // Login windows from this pass are deleted so that loginShown sees only the next pass's.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<frm_Login*>(widget))
                delete widget;
    }
}

TEST_F(WorkingDayTest, AChoiceAfterSwitchToProjectClosedWithoutAStartKeepsThePeriod)
{
    addArrival(40, "09:00:00");
    addPeriod(1, 11, "2026-03-09");
    messages.expectYes();
    load();
    window->mnu_SwitchToProject->trigger();
    ASSERT_TRUE(tasksScreen());
    // Closing the frame without Start ends the optional choice, and period 2, continued at the
    // load, stays current.
    ScreenWindow(kTasksScreen)->parentWidget()->close();
    QTRY_VERIFY(!window->Timer1->isActive());
    EXPECT_EQ(App().CurrentProjectLogId, 2);
    EXPECT_EQ(window->sta_Bar_Panel2->text(), "Current Project : Harbour - Survey");
}

TEST_F(WorkingDayTest, WithNoTaskToStartTheLoadSaysSoOnceAndHoldsNothing)
{
    const struct {
        const char* name;
        const char* change;
    } cases[] = {
        {"no project and no task, as in a new company", "delete from projects"},
        {"only a task whose project is gone", "insert into tasks(task_id,project_id,task_name) values(13,9,'Orphan')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from tasks");
        exec("delete from projects");
        exec("delete from attendance");
        exec(c.change);
        events.clear();
        messages.clear();
        messages.expectOk();
        load();
        EXPECT_EQ(messages.texts(), QStringList{kNoTaskToStart});
        // No tasks screen opens; the arrival and the reminders still run.
        EXPECT_EQ(events, (QStringList{"arrival", "reminders"}));
        EXPECT_FALSE(App().ProjectChoicePending);
        EXPECT_FALSE(App().MustChooseProject);
        EXPECT_FALSE(window->Timer1->isActive());
        window->mnu_Customer_File->trigger();
        EXPECT_TRUE(ScreenWindow(16));
        messages.expectYes();
        window->mnu_log_out->trigger();
        EXPECT_TRUE(loginShown());
        // The no-task box and the exit question are the only two boxes.
        EXPECT_EQ(messages.texts().size(), 2);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<frm_Login*>(widget))
                delete widget;
    }
}

TEST_F(WorkingDayTest, ADayThatCannotBeWrittenIsReportedAndTheLogOffGoesOn)
{
    addArrival(40, "09:00:00");
    addPeriod(1, 11, "2026-03-09");
    messages.expectYes();
    load();
    // The trigger aborts any update of tasks, which Log Off makes when it stamps the task's close.
    exec("create trigger refuse before update on tasks begin select raise(abort,'disk is full'); end");
    messages.expectYes();
    // The OK answers the box that reports the error.
    messages.expectOk();
    window->mnu_log_out->trigger();
    EXPECT_TRUE(messages.last().text.contains("disk is full"));
    EXPECT_TRUE(loginShown());
    // Nothing of the day is half written.
    EXPECT_TRUE(scalar("select out_time from attendance where attendance_id=40").isNull());
    EXPECT_TRUE(scalar("select out_time from project_log where project_log_id=2").isNull());
    exec("drop trigger refuse");
}

TEST_F(WorkingDayTest, ADayWhoseRowIsGoneIsReportedAndNoOtherDayIsClosed)
{
    addArrival(40, "09:00:00");
    addPeriod(1, 11, "2026-03-09");
    messages.expectYes();
    load();
    ASSERT_EQ(App().TodayAttendanceId, 40);
    ASSERT_EQ(App().CurrentProjectLogId, 2);
    // A restore took Nora's day away; Otto's arrival came after it.
    testsupport::AddEmployee(6, QStringLiteral("Otto"), QStringLiteral("Lind"));
    // Row 40 is deleted and another employee's row for the same date is added.
    exec("delete from attendance where attendance_id=40");
    exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,status)"
         " values(41,6,'2026-03-10','09:30:00',2)");
    setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)));
    messages.expectYes();
    messages.expectOk();
    window->mnu_log_out->trigger();
    EXPECT_EQ(messages.last().text, RecordGoneMessage(NamedRecord::TodaysAttendance));
    EXPECT_TRUE(loginShown());
    // Otto's day stays open, and nothing of Nora's day is written either.
    EXPECT_EQ(testsupport::Rows("select attendance_id,emp_id,ifnull(out_time,'open') from attendance"), "41 6 open");
    EXPECT_TRUE(scalar("select out_time from project_log where project_log_id=2").isNull());
    EXPECT_TRUE(scalar("select actual_close from tasks where task_id=11").isNull());
}

TEST_F(WorkingDayTest, AWorkPeriodThatIsGoneIsNotClosedAndTheDayIs)
{
    addArrival(40, "09:00:00");
    addPeriod(1, 11, "2026-03-09");
    messages.expectYes();
    load();
    ASSERT_EQ(App().CurrentProjectLogId, 2);
    // The current work period is deleted before Log Off.
    exec("delete from project_log where project_log_id=2");
    setNow(QDateTime(QDate(2026, 3, 10), QTime(17, 0, 0)));
    messages.expectYes();
    window->mnu_log_out->trigger();
    EXPECT_TRUE(loginShown());
    EXPECT_EQ(scalar("select out_time||' '||status from attendance where attendance_id=40"), "17:00:00 1");
    // Period 1 keeps its out-time; no other period is closed in place of 2.
    EXPECT_EQ(testsupport::Rows("select project_log_id,ifnull(out_time,'open') from project_log"), "1 12:00:00");
    EXPECT_TRUE(scalar("select actual_close from tasks where task_id=11").isNull());
    EXPECT_EQ(messages.texts().last(), "Do you want to exit?"); // nothing else to say
}

TEST_F(WorkingDayTest, ExitClosesTheDayOnceTheQuestionIsAnswered)
{
    addArrival(40, "08:59:00");
    addPeriod(1, 11, "2026-03-09");
    messages.expectYes();
    load();
    setNow(QDateTime(QDate(2026, 3, 10), QTime(17, 0, 0)));
    // No to the exit question writes nothing.
    messages.expectNo();
    window->mnu_exit->trigger();
    EXPECT_TRUE(scalar("select out_time from attendance where attendance_id=40").isNull());
    messages.expectYes();
    window->mnu_exit->trigger();
    // endProgramCalls counts the program ends the fixture sees.
    EXPECT_EQ(endProgramCalls, 1);
    // An arrival at 08:59, before 09:00, and leaving at 17:00 give status 1.
    EXPECT_EQ(scalar("select out_time||' '||status from attendance where attendance_id=40"), "17:00:00 1");
}

} // namespace
