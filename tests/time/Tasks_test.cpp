// The tasks' rules without a window: estimates in hours and days, the list of
// a date range, the save with its duplicate test, the worked time and the
// print's selection.
#include <gtest/gtest.h>

#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "time/Tasks.h"

using namespace worktime;

namespace {

// The office day counts whole clock hours from the start's hour to the end's hour: 09:30 to 17:00
// gives 17 - 9 = 8, and a span inside one clock hour gives 0. An end before the start or an
// unreadable time also gives 0, not a negative count.
TEST(TaskEstimates, HoursAndDaysFollowTheOfficeHours)
{
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        int perDay;
    } offices[] = {
        {"whole hours", "09:00:00", "17:00:00", 8},
        {"a half hour counts from its hour", "09:30:00", "17:00:00", 8},
        {"within one clock hour", "09:10:00", "09:50:00", 0},
        {"end before start", "17:00:00", "09:00:00", 0},
        {"unreadable", "", "17:00:00", 0},
    };
    for (const Case& c : offices) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OfficeHoursPerDay(c.start, c.end), c.perDay);
    }

    // A fixed start day; each closing date is set relative to it, so the cases read as day counts.
    const QDate day(2026, 3, 10);
    struct Span {
        const char* name;
        QDate closing;
        int hours;
        bool valid;
    } spans[] = {
        {"equal dates are one day", day, 8, true},
        {"three days", day.addDays(2), 24, true},
        {"close one day before start", day.addDays(-1), 0, false},
        {"close a week before start", day.addDays(-7), 0, false},
    };
    for (const Span& s : spans) {
        SCOPED_TRACE(s.name);
        // Both ends count as working days: the same date gives 1 × 8 = 8 hours and two days later
        // gives 3 × 8 = 24. A closing before the start gives 0 hours and is reported invalid,
        // while equal dates are valid.
        EXPECT_EQ(EstimatedHours(day, s.closing, 8), s.hours);
        EXPECT_EQ(IsClosingAfterStarting(day, s.closing), s.valid);
    }

    struct Days {
        double hours;
        int perDay;
        const char* shown;
    } days[] = {{16, 8, "2"}, {12, 8, "1.5"}, {10, 3, "3.33"}, {20, 3, "6.67"}, {5, 0, "0"}};
    // Hours become days by dividing by the office day, shown with at most two decimals and
    // trailing zeros dropped: 10 / 3 shows "3.33", 20 / 3 rounds to "6.67" and 16 / 8 shows "2". A
    // zero-hour office day yields "0" instead of a division result.
    for (const Days& d : days) {
        SCOPED_TRACE(d.hours);
        EXPECT_EQ(ListNumber(HoursAsDays(d.hours, d.perDay)), d.shown);
    }
    // The same list format keeps a decimal only where one is needed and prints whole numbers
    // without a point.
    EXPECT_EQ(ListNumber(12.5), "12.5");
    EXPECT_EQ(ListNumber(100), "100");
}

// Report kinds 0, 1 and 2 map onto report numbers 16, 17 and 18 in that order.
TEST(TaskPrint, KindsFormulaAndDefaultRange)
{
    EXPECT_EQ(ProjectReportKind(0), 16);
    EXPECT_EQ(ProjectReportKind(1), 17);
    EXPECT_EQ(ProjectReportKind(2), 18);
    TaskSearch search{QDate(2006, 4, 1), QDate(2007, 1, 5), 0, 0};
    // Both date bounds are inclusive and written as #d-MMM-yyyy#; a zero project or task id adds
    // no clause, so 0 means any.
    EXPECT_EQ(TasksSelectionFormula(search),
              "{tasks.starting_date}>=#1-Apr-2006# and {tasks.starting_date}<=#5-Jan-2007#");
    search.projectId = 2;
    search.taskId = 9;
    // Nonzero ids append equality clauses after the dates, the project's before the task's.
    EXPECT_EQ(TasksSelectionFormula(search),
              "{tasks.starting_date}>=#1-Apr-2006# and {tasks.starting_date}<=#5-Jan-2007#"
              " and {tasks.project_id}=2 and {tasks.task_id}=9");
    // A date passed to the report as a value is quoted text in "MMM dd, yyyy" form.
    EXPECT_EQ(TaskReportDateValue(QDate(2006, 4, 1)), "'Apr 01, 2006'");

    struct Case {
        QDate today;
        QDate from;
    } cases[] = {{{2026, 5, 10}, {2026, 4, 1}}, {{2026, 4, 10}, {2025, 4, 1}}, {{2026, 3, 10}, {2025, 4, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        EXPECT_EQ(DefaultRangeStart(c.today, 4), c.from);
    }
}

// Rows shared by the list, save and worked-time tests: three projects, one with a non-ASCII name,
// and five tasks. Task 4 points at project 9, which has no projects row.
class TaskRecords : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        exec("insert into projects(project_id,project_name) values(1,'Website'),(2,'Shop'),(3,'Études')");
        // Task 4 belongs to a project that is gone.
        exec("insert into tasks(task_id,project_id,task_name,total_hours,cost_hour,starting_date,closing_date) values"
             "(1,1,'Design',16,20,'2026-03-01','2026-03-02'),"
             "(2,1,'Build',12,25.5,'2026-03-10','2026-03-11'),"
             "(3,2,'Design',8,10,'2026-02-28','2026-02-28'),"
             "(4,9,'Orphan',8,10,'2026-03-05','2026-03-05'),"
             "(5,3,'Élan',8,10,'2026-04-01','2026-04-01')");
    }

    // Joins each row as "project/task", so a list's content and its order are checked in one
    // expectation.
    static QStringList names(const std::vector<TaskListRow>& rows)
    {
        QStringList list;
        for (const TaskListRow& row : rows)
            list << row.projectName + "/" + row.taskName;
        return list;
    }
};

TEST_F(TaskRecords, TheListHoldsTheRangeBothEndsIncluded)
{
    // The range 1 to 10 March takes task 1, which starts on the 1st, and task 2, which starts on
    // the 10th, so both bounds are inclusive. Orphan task 4 of the 5th is left out, and the later
    // start is listed first.
    TaskSearch search{QDate(2026, 3, 1), QDate(2026, 3, 10), 0, 0};
    std::vector<TaskListRow> rows = LoadTaskRows(search, 8);
    EXPECT_EQ(names(rows), (QStringList{"Website/Build", "Website/Design"}));
    const TaskListRow& build = rows[0];
    EXPECT_EQ(build.columnText(kColHours), "12");
    // Cost shows two decimals and dates show as d-MMM-yyyy. Days are hours over the 8-hour day: 12
    // / 8 = 1.5.
    EXPECT_EQ(build.columnText(kColCost), "25.50");
    EXPECT_EQ(build.columnText(kColStarting), "10-Mar-2026");
    EXPECT_EQ(build.columnText(kColClosing), "11-Mar-2026");
    EXPECT_EQ(build.columnText(kColDays), "1.5");
    EXPECT_EQ(build.columnText(kColProjectId), "1");
    // Totals add every listed row: 16 + 12 = 28 hours and 2 + 1.5 = 3.5 days.
    const TaskTotals totals = SumTaskRows(rows);
    EXPECT_DOUBLE_EQ(totals.hours, 28);
    EXPECT_DOUBLE_EQ(totals.days, 3.5);

    search.from = QDate(2026, 2, 1);
    // Widening the range to 1 February brings in Shop's task of 28 February after the two March
    // tasks, keeping the latest start first.
    EXPECT_EQ(names(LoadTaskRows(search, 8)), (QStringList{"Website/Build", "Website/Design", "Shop/Design"}));
    search.projectId = 2;
    // A nonzero project id keeps only that project's tasks. With the project back at 0, a task id
    // keeps only that task.
    EXPECT_EQ(names(LoadTaskRows(search, 8)), QStringList{"Shop/Design"});
    search.projectId = 0;
    search.taskId = 1;
    EXPECT_EQ(names(LoadTaskRows(search, 8)), QStringList{"Website/Design"});
}

TEST_F(TaskRecords, SaveAndEditRefuseANameTheProjectHasInItsStoredForm)
{
    TaskEntry entry{1, "  test  plan ", 24, 12.5, QDate(2026, 3, 12), QDate(2026, 3, 14)};
    // The new task takes id 6, after the five fixture tasks. The row read back has the name
    // capitalised word by word with the inner double blank made one, the hours written as 24.0,
    // and both the created and modified dates set to the fixture's day.
    ASSERT_EQ(InsertTask(entry), TaskSaveResult::Saved);
    EXPECT_EQ(scalar("select project_id||'|'||task_name||'|'||total_hours||'|'||cost_hour||'|'||starting_date||'|'||"
                     "closing_date||'|'||date_created||'|'||date_modified from tasks where task_id=6")
                  .toString(),
              "1|  Test Plan |24.0|12.5|2026-03-12|2026-03-14|2026-03-10|2026-03-10");

    // A name is taken when another task of the same project has it after case folding, trimming
    // and collapsing inner blanks. The except id is the task being edited, which is not compared
    // with itself; 0 excludes no task.
    struct Case {
        const char* name;
        int projectId;
        const char* typed;
        int except;
        bool taken;
    } cases[] = {
        {"same name, other case and blanks", 1, " DESIGN ", 0, true},
        {"stored form: blanks inside collapse", 1, "test   plan", 0, true},
        {"the same name in another project", 2, "Build", 0, false},
        {"the task itself left out on edit", 1, "design", 1, false},
        {"another task of the project on edit", 1, "design", 2, true},
        {"letters beyond A to Z fold too", 3, "éLAN", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TaskNameTaken(c.projectId, c.typed, c.except), c.taken);
    }

    // A refused save or edit writes nothing.
    const int before = count("tasks");
    // Renaming task 2 to "Design" collides with task 1 in project 1. Neither refusal changes the
    // row count or task 2's name.
    EXPECT_EQ(InsertTask({1, "build", 8, 0, QDate(2026, 3, 1), QDate(2026, 3, 1)}), TaskSaveResult::DuplicateName);
    EXPECT_EQ(UpdateTask(2, {1, "Design", 8, 0, QDate(2026, 3, 1), QDate(2026, 3, 1)}), TaskSaveResult::DuplicateName);
    EXPECT_EQ(count("tasks"), before);
    EXPECT_EQ(scalar("select task_name from tasks where task_id=2").toString(), "Build");

    // An edit may move a task to another project.
    setNow(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
    // Moving task 2 to project 2 succeeds because Shop has no "Build". The stored name is
    // capitalised, and date_modified takes the day set by setNow.
    ASSERT_EQ(UpdateTask(2, {2, "build", 4, 3, QDate(2026, 3, 20), QDate(2026, 3, 20)}), TaskSaveResult::Saved);
    EXPECT_EQ(scalar("select project_id||'|'||task_name||'|'||total_hours||'|'||starting_date||'|'||date_modified"
                     " from tasks where task_id=2")
                  .toString(),
              "2|Build|4.0|2026-03-20|2026-03-11");
}

TEST_F(TaskRecords, DeleteIsForTasksNobodyStarted)
{
    // This link row is what makes TaskHasEmployees true for task 2; only the unlinked task 1 is
    // then deleted.
    exec("insert into project_employee(project_employee_id,task_id,emp_id) values(1,2,5)");
    EXPECT_TRUE(TaskHasEmployees(2));
    EXPECT_FALSE(TaskHasEmployees(1));
    DeleteTask(1);
    EXPECT_FALSE(scalar("select task_id from tasks where task_id=1").isValid());
}

TEST_F(TaskRecords, WorkedTimeSumsClosedPeriodsPerEmployee)
{
    testsupport::AddEmployee(5, "Ann", "Lee");
    testsupport::AddEmployee(6, "Bob", "Stone");
    // Ann: 12 h + 12 h + 1:01:01 = 25:01:01, one open period counting nothing.
    // Bob: only an open period. Employee 9 has no employees row.
    exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status) values"
         "(1,2,5,'2026-03-01','08:00:00','20:00:00',1),"
         "(2,2,5,'2026-03-02','20:00:00','08:00:00',1),"
         "(3,2,5,'2026-03-03','09:00:00','10:01:01',1),"
         "(4,2,5,'2026-03-04','09:00:00',null,1),"
         "(5,2,6,'2026-03-04','09:00:00',null,1),"
         "(6,2,9,'2026-03-04','09:00:00','10:00:00',1),"
         "(7,1,5,'2026-03-04','09:00:00','10:00:00',1)");
    // Only the closed periods of task 2 count. Ann's 08:00 to 20:00 is 12 h, 20:00 to 08:00 runs
    // across midnight for another 12 h, and 09:00 to 10:01:01 adds 3661 s, so 43200 + 43200 + 3661
    // = 90061. Bob's open period still lists him with 0, employee 9 is absent, and the task 1
    // period is not counted.
    const std::vector<WorkedRow> rows = WorkedByEmployee(2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].empName, "Ann Lee");
    EXPECT_EQ(rows[0].seconds, 90061);
    EXPECT_EQ(rows[1].empName, "Bob Stone");
    EXPECT_EQ(rows[1].seconds, 0);
    EXPECT_EQ(TotalWorkedSeconds(rows), 90061);
    // A task with no periods gives no rows at all.
    EXPECT_TRUE(WorkedByEmployee(3).empty());
}

} // namespace
