#pragma once

#include <vector>

#include <QDate>
#include <QString>

#include "core/DataRoutines.h"

// The tasks of the projects: their estimates in hours and days, the list of a
// range of estimated starting dates with its totals, the entry's save, edit
// and delete, the time worked on a task, and the print request. Every value
// goes into the statements as a bound parameter; nothing here shows a box.
namespace worktime {

inline const QString kTaskExists = QStringLiteral("This task already exists in this project");
inline const QString kTaskLinked = QStringLiteral("This task linked with Employee(s). Can not delete");

// ---- The project and task lists ----

// The projects by name, and the tasks of one project by name (code and name).
core::SqlQuery ProjectsQuery();
core::SqlQuery ProjectTasksQuery(int projectId);

// ---- Hours and days ----

// The office hours of one day: the hour of the office end minus the hour of
// the office start ("09:30:00" to "17:00:00" gives 8); 0 when either is
// unreadable or the end's hour is not after the start's.
int OfficeHoursPerDay(const QString& officeStart, const QString& officeEnd);

// Whether the estimated close is not before the estimated start.
bool IsClosingAfterStarting(const QDate& starting, const QDate& closing);

// The estimate of a task from its dates: one day's office hours for each day
// from the start to the close, both included; 0 when the close lies before
// the start.
int EstimatedHours(const QDate& starting, const QDate& closing, int hoursPerDay);

// Hours as days of office hours, rounded to 2 decimals; 0 when the office
// hours are unknown (no day to divide by).
double HoursAsDays(double hours, int hoursPerDay);

// Hours and days as the task list shows them: plain, up to 2 decimals, no
// trailing zeros ("16", "1.5", "1.33"); the cost is money, with two decimals.
QString ListNumber(double value);
// A stored number as an entry field shows it to be edited: plain, every
// decimal it holds and no more ("0.125", "12"), so that saving it again
// stores what was stored.
QString EntryNumber(double value);

// ---- The task list ----

// The list's columns, in their order on the screen.
enum TaskListColumn {
    kColProject,
    kColTask,
    kColHours,
    kColCost,
    kColStarting,
    kColClosing,
    kColDays,
    kColProjectId,
    kTaskListColumnCount
};

// Said when a typed or pasted cost per hour would pass the largest figure.
inline const QString kCostHourLimitMessage = QStringLiteral("Cost/Hour may not exceed 999,999,999.99");

struct TaskListRow {
    int taskId = 0;
    int projectId = 0;
    QString projectName;
    QString taskName;
    double hours = 0;
    double costHour = 0;
    QDate starting;
    QDate closing;
    double days = 0;

    // The text of a column as the list shows it.
    QString columnText(TaskListColumn column) const;
};

// What the list shows and the print selects: the estimated starting dates
// from and to (both included), and a project and a task when chosen (0: all).
struct TaskSearch {
    QDate from;
    QDate to;
    int projectId = 0;
    int taskId = 0;
};

// The tasks of a search in task-name order, with their days; tasks whose
// project row is gone are left out.
std::vector<TaskListRow> LoadTaskRows(const TaskSearch& search, int hoursPerDay);

struct TaskTotals {
    double hours = 0;
    double days = 0;
};
TaskTotals SumTaskRows(const std::vector<TaskListRow>& rows);

// ---- The entry ----

struct TaskEntry {
    int projectId = 0;
    QString typedName; // stored with a capital at each word
    double hours = 0;
    double costHour = 0;
    QDate starting;
    QDate closing;
};

// True when another task of the project (any task but exceptTaskId) has the
// name that typed would be stored as, trimmed and without regard to case.
bool TaskNameTaken(int projectId, const QString& typedName, int exceptTaskId = 0);

enum class TaskSaveResult { Saved, DuplicateName };

// Stores a new task (dates created and modified today), unless its project
// has a task of that name already (tested inside the insert's transaction).
// A project another user deleted meanwhile raises
// platform::db::NamedRecordGone, nothing stored. Throws on a database error.
TaskSaveResult InsertTask(const TaskEntry& entry);
// Rewrites a task, which may so move to another project; the same refusal.
TaskSaveResult UpdateTask(int taskId, const TaskEntry& entry);

// True while an employee has started the task (project_employee rows).
bool TaskHasEmployees(int taskId);
// Deletes a task unless an employee has started it (tested inside the
// delete's transaction): false, nothing deleted then.
bool DeleteTask(int taskId);

// ---- Worked time ----

// The time an employee has worked on a task: the sum of his closed periods;
// open periods count nothing.
struct WorkedRow {
    int empId = 0;
    QString empName;
    int seconds = 0;
};
// Per employee, in name order; employees without an employees row are left out.
std::vector<WorkedRow> WorkedByEmployee(int taskId);
int TotalWorkedSeconds(const std::vector<WorkedRow>& rows);

// ---- Print ----

// The report kinds of the print list's positions: "Project Days",
// "Project Hour Cost", "Project Employee Hour".
int ProjectReportKind(int printPosition);

// The print's selection formula over the search.
QString TasksSelectionFormula(const TaskSearch& search);
// A date as the report's captions show it, quoted: 'Mar 10, 2026'.
QString TaskReportDateValue(const QDate& date);

// The first day of the default range: day 1 of the financial year's first
// month, this year when that month lies before today's month, else a year back.
QDate DefaultRangeStart(const QDate& today, int financeStartMonth);

} // namespace worktime
