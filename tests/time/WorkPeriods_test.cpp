/*
 * Checks StartTask, which moves the logged-in employee onto a chosen task. It links employee and
 * task, sets the task's first start, closes any open period at the current time, opens a new
 * period and points AppState at it. The fixture seeds one project with tasks 10 and 11. openPeriod
 * plants an open period 7 on task 11 and makes it current, the state StartTask must close. Further
 * cases check that a missing choice or a failing statement leaves AppState and the tables as they
 * were, and that WorkedSeconds in code agrees with WorkedSecondsSql in the database.
 */
#include <gtest/gtest.h>

#include "core/AppState.h"
#include "core/WorkingDay.h"
#include "platform/ui/TrapErrors.h"
#include "support/CompanyFixture.h"
#include "time/WorkPeriods.h"

using namespace worktime;

namespace {

// These ids match the fixture's task rows. kOpenPeriod is the id openPeriod gives, so the period
// StartTask opens after it is expected to be 8.
constexpr int kDesign = 10;
constexpr int kBuild = 11;
constexpr int kOpenPeriod = 7;

class WorkPeriodsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        exec("insert into projects(project_id,project_name) values(1,'Website')");
        exec("insert into tasks(task_id,project_id,task_name) values(10,1,'Design'),(11,1,'Build')");
    }

    // An open period of the employee on the Build task, made current.
    void openPeriod(int empId, const QString& logDate, const QString& inTime)
    {
        // A null out_time marks the period as still open.
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status)"
             " values(:id,:task,:emp,:date,:in,null,1)",
             {{":id", kOpenPeriod}, {":task", kBuild}, {":emp", empId}, {":date", logDate}, {":in", inTime}});
        // The AppState fields must name the same period as the inserted row, since the tests
        // expect StartTask to close the current period.
        core::AppState& app = core::App();
        app.CurrentProjectLogId = kOpenPeriod;
        app.CurrentTaskId = kBuild;
        app.CurrentTaskCaption = "Website - Build";
    }

    // Both flags are set so each test can see StartTask clear them on success and leave them set
    // on refusal.
    static void setChoiceForced()
    {
        core::App().ProjectChoicePending = true;
        core::App().MustChooseProject = true;
    }

    // Task 10 with its project and task names; the caption "Website - Design" is expected from
    // them.
    static TaskChoice design() { return {kDesign, "Website", "Design"}; }
};

// Only "T" followed by a number yields an id. Any other first letter, no digits, or non-digits
// give 0.
TEST(TaskKeyTest, TaskIdFollowsTheLetterT)
{
    EXPECT_EQ(TaskIdFromKey("T42"), 42);
    EXPECT_EQ(TaskIdFromKey("P42"), 0);
    EXPECT_EQ(TaskIdFromKey("T"), 0);
    EXPECT_EQ(TaskIdFromKey("Tx"), 0);
}

TEST_F(WorkPeriodsTest, StartLinksTheEmployeeClosesTheOpenPeriodAndOpensANewOne)
{
    struct Case {
        const char* name;
        QDateTime now;
        int empId;
        int linkedEmp;          // an earlier link row of the Design task, -1 for none
        const char* firstStart; // the task's actual_start before, "" for none
        const char* openSince;  // "log_date in_time" of an open Build period, "" for none
        int links;              // link rows after
        const char* actualStart;
        const char* closedAt; // out_time of the earlier period after
        int worked;           // its worked seconds
    };
    // FixedNow is 2026-03-10 10:15:30, as the expected actual_start and out_time strings show.
    const QDateTime now = FixedNow();
    const QDateTime pastMidnight(QDate(2026, 3, 11), QTime(0, 30, 0));
    // Worked seconds: 08:00 to 10:15:30 is 8130, and 23:00 on the 10th to 00:30 on the 11th is
    // 5400. 08:00 on the 9th to 10:15:30 on the 10th is 86400 + 8130 = 94530. actual_start is
    // written only when the task had none. A link row is added only when that employee was not
    // already linked, so the employee-6 case ends with two links.
    const Case cases[] = {
        {"first start by anyone", now, 5, -1, "", "", 1, "2026-03-10 10:15:30", "", 0},
        {"first start of a task another started", now, 5, 6, "2026-03-01 09:00:00", "", 2, "2026-03-01 09:00:00", "",
         0},
        {"the same employee again", now, 5, 5, "2026-03-01 09:00:00", "", 1, "2026-03-01 09:00:00", "", 0},
        {"a login without an employee", now, 0, -1, "", "", 1, "2026-03-10 10:15:30", "", 0},
        {"while a period is open", now, 5, 5, "2026-03-01 09:00:00", "2026-03-10 08:00:00", 1, "2026-03-01 09:00:00",
         "10:15:30", 8130},
        {"a period across midnight", pastMidnight, 5, -1, "", "2026-03-10 23:00:00", 1, "2026-03-11 00:30:00",
         "00:30:00", 5400},
        {"a period open since the day before", now, 5, -1, "", "2026-03-09 08:00:00", 1, "2026-03-10 10:15:30",
         "10:15:30", 94530},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from project_log");
        exec("delete from project_employee");
        // Each case on a company that never held a period: keys start at 1.
        exec("update keys_given set highest_key=0 where table_name in ('project_log','project_employee')");
        // An empty firstStart binds NULL, so the task counts as never started.
        exec("update tasks set actual_start=:start,actual_close=null",
             {{":start", *c.firstStart ? QVariant(c.firstStart) : QVariant()}});
        core::ResetWorkingDay();
        core::App().Login.CurrentEmpId = c.empId;
        setNow(c.now);
        setChoiceForced();
        if (c.linkedEmp >= 0)
            exec("insert into project_employee(project_employee_id,task_id,emp_id) values(3,10,:emp)",
                 {{":emp", c.linkedEmp}});
        const bool open = *c.openSince;
        if (open) {
            const QStringList since = QString(c.openSince).split(' ');
            openPeriod(c.empId, since[0], since[1]);
        }

        ASSERT_NO_THROW(StartTask(design()));

        const core::AppState& app = core::App();
        // Key 1 on an empty log, otherwise the one after row 7.
        const int newPeriod = open ? kOpenPeriod + 1 : 1;
        EXPECT_EQ(app.CurrentProjectLogId, newPeriod);
        EXPECT_EQ(app.CurrentTaskId, kDesign);
        EXPECT_EQ(app.CurrentTaskCaption, "Website - Design");
        EXPECT_FALSE(app.ProjectChoicePending);
        EXPECT_FALSE(app.MustChooseProject);
        EXPECT_EQ(count("project_employee"), c.links);
        // The link written by this start carries today's date; no such row appears when the
        // employee was already linked.
        EXPECT_EQ(scalar("select count(*) from project_employee where task_id=10 and emp_id=:emp"
                         " and starting_date=:today",
                         {{":emp", c.empId}, {":today", c.now.date().toString("yyyy-MM-dd")}})
                      .toInt(),
                  c.linkedEmp == c.empId ? 0 : 1);
        EXPECT_EQ(scalar("select actual_start from tasks where task_id=10").toString(), c.actualStart);
        EXPECT_EQ(scalar("select task_id||' '||emp_id||' '||log_date||' '||in_time||' '||ifnull(out_time,'open')"
                         " from project_log where project_log_id=:id",
                         {{":id", newPeriod}})
                      .toString(),
                  QString("10 %1 %2 %3 open")
                      .arg(c.empId)
                      .arg(c.now.date().toString("yyyy-MM-dd"), c.now.time().toString("HH:mm:ss")));
        if (open) {
            // The old period closes at the current time of day, and the task left behind, 11, gets
            // the full timestamp as actual_close.
            EXPECT_EQ(scalar("select out_time from project_log where project_log_id=7").toString(), c.closedAt);
            EXPECT_EQ(scalar("select actual_close from tasks where task_id=11").toString(),
                      c.now.toString("yyyy-MM-dd HH:mm:ss"));
            EXPECT_EQ(scalar("select " + WorkedSecondsSql() + " from project_log where project_log_id=7").toInt(),
                      c.worked);
        }
        // The task just started keeps no close time.
        EXPECT_TRUE(scalar("select actual_close from tasks where task_id=10").isNull());
        EXPECT_EQ(count("project_log"), open ? 2 : 1);
    }
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(WorkPeriodsTest, NoTaskChosenKeepsTheChoicePendingAndWritesNothing)
{
    core::App().Login.CurrentEmpId = 5;
    openPeriod(5, "2026-03-10", "08:00:00");
    setChoiceForced();
    // An empty optional and a default TaskChoice are both refused with kNoTaskChosen, and
    // TrapErrors returns false after showing it.
    for (const std::optional<TaskChoice>& choice :
         {std::optional<TaskChoice>(), std::optional<TaskChoice>(TaskChoice{})}) {
        // As the screen's handler shows it.
        messages.expectOk();
        EXPECT_FALSE(platform::ui::TrapErrors([&choice] { StartTask(choice); }));
        EXPECT_EQ(messages.last().text, kNoTaskChosen);
    }
    // Nothing moved: the flags stay set, period 7 is still current and open, and no link was
    // written.
    const core::AppState& app = core::App();
    EXPECT_TRUE(app.ProjectChoicePending);
    EXPECT_TRUE(app.MustChooseProject);
    EXPECT_EQ(app.CurrentProjectLogId, kOpenPeriod);
    EXPECT_EQ(count("project_log"), 1);
    EXPECT_EQ(count("project_employee"), 0);
    EXPECT_TRUE(scalar("select out_time from project_log").isNull());
}

TEST_F(WorkPeriodsTest, AFailingStatementRollsEverythingBackAndKeepsTheCurrentPeriod)
{
    core::App().Login.CurrentEmpId = 5;
    openPeriod(5, "2026-03-10", "08:00:00");
    setChoiceForced();
    // The trigger aborts any insert into project_log. The checks below find no closed period, no
    // link and no actual_start either, so all of StartTask's writes are undone together.
    exec("create trigger no_new_periods before insert on project_log"
         " begin select raise(abort,'The work log is locked'); end");

    messages.expectOk();
    EXPECT_FALSE(platform::ui::TrapErrors([] { StartTask(design()); }));
    EXPECT_TRUE(messages.last().text.contains("The work log is locked")) << messages.last().text.toStdString();
    // The shown message carries the database's text under the application's title.
    EXPECT_EQ(messages.last().title, core::App().AppTitle);

    const core::AppState& app = core::App();
    // AppState keeps the old period, task and caption, and the choice stays forced.
    EXPECT_EQ(app.CurrentProjectLogId, kOpenPeriod);
    EXPECT_EQ(app.CurrentTaskId, kBuild);
    EXPECT_EQ(app.CurrentTaskCaption, "Website - Build");
    EXPECT_TRUE(app.ProjectChoicePending);
    EXPECT_TRUE(app.MustChooseProject);
    EXPECT_EQ(count("project_employee"), 0);
    EXPECT_EQ(count("project_log"), 1);
    EXPECT_TRUE(scalar("select out_time from project_log where project_log_id=7").isNull());
    EXPECT_TRUE(scalar("select actual_start from tasks where task_id=10").isNull());
    EXPECT_TRUE(scalar("select actual_close from tasks where task_id=11").isNull());
}

TEST_F(WorkPeriodsTest, WorkedTimeCountsWholeDaysAndAcrossMidnightInCodeAndInSql)
{
    struct Case {
        const char* in;
        const char* out;
        const char* outDate; // "" for a close stored without its date
        std::optional<int> seconds;
    };
    // Without an out date, an out time earlier than the in time means the next day (22:00 to 01:30
    // = 12600 s), and equal times mean 0. With an out date, the days between count in full: 16:00
    // on the 10th to 17:00 on the 11th is 90000, and to 15:00 on the 13th is 3 × 86400 − 3600 =
    // 255600. A missing out time, or an out before in on the same date, gives no value.
    const Case cases[] = {
        {"09:00:00", "17:30:15", "", 30615},
        {"22:00:00", "01:30:00", "", 12600},
        {"10:00:00", "10:00:00", "", 0},
        {"10:00:00", "", "", std::nullopt},
        {"09:00:00", "17:30:15", "2026-03-10", 30615},
        {"22:00:00", "01:30:00", "2026-03-11", 12600},
        {"16:00:00", "17:00:00", "2026-03-11", 90000},
        {"16:00:00", "15:00:00", "2026-03-13", 255600},
        {"10:00:00", "09:00:00", "2026-03-10", std::nullopt},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " to " + c.outDate + " " + c.out);
        // An empty outDate parses to an invalid QDate, which stands for a close stored without its
        // date.
        EXPECT_EQ(WorkedSeconds(c.in, c.out, QDate(2026, 3, 10), QDate::fromString(c.outDate, Qt::ISODate)), c.seconds);
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status,out_date)"
             " values(:id,10,5,'2026-03-10',:in,:out,1,:outDate)",
             {{":id", id},
              {":in", c.in},
              {":out", *c.out ? QVariant(c.out) : QVariant()},
              {":outDate", *c.outDate ? QVariant(c.outDate) : QVariant()}});
        // The "a." prefix qualifies the columns for the aliased table.
        const QVariant stored =
            scalar("select " + WorkedSecondsSql("a.") + " from project_log a where project_log_id=:id", {{":id", id}});
        // A NULL from SQL compares as std::nullopt, so code and SQL must agree on the cases that
        // give no value.
        EXPECT_EQ(stored.isNull() ? std::nullopt : std::optional<int>(stored.toInt()), c.seconds);
        ++id;
    }
}

} // namespace
