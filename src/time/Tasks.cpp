/*
 * Loads, checks, saves and deletes tasks of projects, and turns their hours into days and list
 * text. The hours per day come from the office start and end hours, and LoadTaskRows uses them to
 * convert each task's hours into days; SumTaskRows and the column texts work from those loaded
 * rows. Insert, update and delete each run in a transaction on core::DbConnection and repeat their
 * checks on the project, the task name or the task's employees inside it, so a change made
 * meanwhile is seen before writing. The remaining functions supply project and task lookups, the
 * report kind, the selection formula and the default start of a search range.
 */
#include "time/Tasks.h"

#include <algorithm>

#include <QLocale>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/Numbers.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "time/WorkPeriods.h"

namespace worktime {

using platform::db::Execute;
using platform::db::Scalar;
using platform::db::Statement;

namespace {

// A date as the selection formulas write it: 5-Jan-2007.
QString FormulaDate(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("d-MMM-yyyy"));
}

// A two-digit day for the list columns, as in 05-Jan; FormulaDate above drops the leading zero.
QString ShownDate(const QDate& date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

// Binds the entry's columns and runs the statement.
int RunTaskStatement(const QString& sql, int taskId, const TaskEntry& entry)
{
    // Insert and update bind the same set of names. The stored name is core::ProperCase of the
    // typed text, and the count of changed rows is returned.
    Statement statement(sql);
    statement.bind({{QStringLiteral(":id"), taskId},
                    {QStringLiteral(":project"), entry.projectId},
                    {QStringLiteral(":name"), core::ProperCase(entry.typedName)},
                    {QStringLiteral(":hours"), entry.hours},
                    {QStringLiteral(":cost"), entry.costHour},
                    {QStringLiteral(":starting"), platform::db::DateValue(entry.starting)},
                    {QStringLiteral(":closing"), platform::db::DateValue(entry.closing)},
                    {QStringLiteral(":today"), platform::db::DateText(platform::sys::Today())}});
    statement.exec();
    return statement.numRowsAffected();
}

} // namespace

int OfficeHoursPerDay(const QString& officeStart, const QString& officeEnd)
{
    // Only the hour numbers count and a negative span is clamped to 0: 09:30 to 17:00 gives 8, and
    // an unreadable time gives 0.
    const QTime start = platform::db::ParseTime(officeStart);
    const QTime end = platform::db::ParseTime(officeEnd);
    if (!start.isValid() || !end.isValid())
        return 0;
    return std::max(0, end.hour() - start.hour());
}

bool IsClosingAfterStarting(const QDate& starting, const QDate& closing)
{
    // A closing on the same day as the starting counts; an invalid date never does.
    return starting.isValid() && closing.isValid() && starting.daysTo(closing) >= 0;
}

int EstimatedHours(const QDate& starting, const QDate& closing, int hoursPerDay)
{
    if (!IsClosingAfterStarting(starting, closing))
        return 0;
    // Both ends count, so three days from start to close at 8 hours a day give 24; a bad range
    // gives 0.
    return hoursPerDay * int(starting.daysTo(closing) + 1);
}

double HoursAsDays(double hours, int hoursPerDay)
{
    // With no usable hours per day the result is 0 days, not a division by zero. 20 hours at 8 a
    // day give 2.5.
    if (hoursPerDay <= 0)
        return 0;
    return platform::db::RoundHalfAway(hours / hoursPerDay, 2);
}

QString ListNumber(double value)
{
    // Rounded to two places, then trailing zeros and a bare point are dropped: 2.50 shows as 2.5,
    // 3.00 as 3, and a negative that rounds to zero as 0.
    QString text = QString::number(platform::db::RoundHalfAway(value, 2), 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString EntryNumber(double value)
{
    // The shortest text that reads back as the same double, so 0.1 shows as 0.1 and 2 as 2, with
    // no rounding.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString TaskListRow::columnText(TaskListColumn column) const
{
    switch (column) {
    case kColProject: return projectName;
    case kColTask: return taskName;
    case kColHours: return ListNumber(hours);
    case kColCost: return platform::db::FormatMoney(costHour);
    case kColStarting: return ShownDate(starting);
    case kColClosing: return ShownDate(closing);
    case kColDays: return ListNumber(days);
    case kColProjectId: return QString::number(projectId);
    // The count is not a column and gives an empty text.
    case kTaskListColumnCount: break;
    }
    return {};
}

std::vector<TaskListRow> LoadTaskRows(const TaskSearch& search, int hoursPerDay)
{
    QString sql =
        QStringLiteral("select a.task_id,a.project_id,b.project_name,a.task_name,a.total_hours,a.cost_hour,"
                       "a.starting_date,a.closing_date from tasks a join projects b on a.project_id=b.project_id"
                       " where a.starting_date>=:from and a.starting_date<=:to");
    // Each optional filter appends its condition here and binds its value below under the same
    // test, so the two must change together; an id of 0 or below leaves that filter out.
    if (search.projectId > 0)
        sql += QStringLiteral(" and a.project_id=:project");
    if (search.taskId > 0)
        sql += QStringLiteral(" and a.task_id=:task");
    // Ordered by name, with the id breaking ties between equal names.
    sql += QStringLiteral(" order by a.task_name,a.task_id");
    Statement statement(sql);
    statement.bind({{QStringLiteral(":from"), platform::db::DateText(search.from)},
                    {QStringLiteral(":to"), platform::db::DateText(search.to)}});
    if (search.projectId > 0)
        statement.bind(QStringLiteral(":project"), search.projectId);
    if (search.taskId > 0)
        statement.bind(QStringLiteral(":task"), search.taskId);
    statement.exec();
    std::vector<TaskListRow> rows;
    while (statement.next()) {
        TaskListRow row;
        row.taskId = statement.value(QStringLiteral("task_id")).toInt();
        row.projectId = statement.value(QStringLiteral("project_id")).toInt();
        row.projectName = statement.value(QStringLiteral("project_name")).toString();
        row.taskName = statement.value(QStringLiteral("task_name")).toString();
        row.hours = statement.value(QStringLiteral("total_hours")).toDouble();
        row.costHour = statement.value(QStringLiteral("cost_hour")).toDouble();
        row.starting = platform::db::ParseDate(statement.value(QStringLiteral("starting_date")));
        row.closing = platform::db::ParseDate(statement.value(QStringLiteral("closing_date")));
        // A row's days are already rounded to two places by HoursAsDays.
        row.days = HoursAsDays(row.hours, hoursPerDay);
        rows.push_back(std::move(row));
    }
    return rows;
}

TaskTotals SumTaskRows(const std::vector<TaskListRow>& rows)
{
    TaskTotals totals;
    for (const TaskListRow& row : rows) {
        // Days are summed after each row's rounding, so the total can differ in the last place
        // from total hours divided by hours per day.
        totals.hours += row.hours;
        totals.days += row.days;
    }
    return totals;
}

bool TaskNameTaken(int projectId, const QString& typedName, int exceptTaskId)
{
    // Compared in C++ so that every letter folds, not only A to Z; a
    // project holds few tasks, found by the project's index.
    const QString wanted = core::ProperCase(typedName).trimmed().toCaseFolded();
    // The typed name gets the same ProperCase the save stores, then both sides are trimmed and
    // case-folded. exceptTaskId leaves out the task being edited, so keeping its own name is no
    // duplicate.
    Statement statement(QStringLiteral("select task_name from tasks where project_id=:project and task_id<>:except"));
    statement.bind({{QStringLiteral(":project"), projectId}, {QStringLiteral(":except"), exceptTaskId}});
    statement.exec();
    while (statement.next())
        if (statement.value(0).toString().trimmed().toCaseFolded() == wanted)
            return true;
    return false;
}

TaskSaveResult InsertTask(const TaskEntry& entry)
{
    // The project check, the name check and the insert share one transaction; DuplicateName
    // returns before the commit, so nothing is written.
    platform::db::Transaction transaction(core::DbConnection());
    // Another user may have deleted the project since it was chosen.
    core::RequireNamedRecord(core::NamedRecord::Project, entry.projectId);
    if (TaskNameTaken(entry.projectId, entry.typedName))
        return TaskSaveResult::DuplicateName;
    // The new id is drawn inside the transaction, by core::NextId.
    RunTaskStatement(QStringLiteral("insert into tasks(task_id,project_id,task_name,total_hours,cost_hour,"
                                    "starting_date,closing_date,date_created,date_modified)"
                                    " values(:id,:project,:name,:hours,:cost,:starting,:closing,:today,:today)"),
                     core::NextId(QStringLiteral("tasks"), QStringLiteral("task_id")), entry);
    transaction.commit();
    return TaskSaveResult::Saved;
}

TaskSaveResult UpdateTask(int taskId, const TaskEntry& entry)
{
    platform::db::Transaction transaction(core::DbConnection());
    // A task that is gone is said to be gone before anything else.
    if (!Scalar(QStringLiteral("select 1 from tasks where task_id=:task"), {{QStringLiteral(":task"), taskId}})
             .isValid())
        throw platform::db::RecordGone();
    core::RequireNamedRecord(core::NamedRecord::Project, entry.projectId);
    if (TaskNameTaken(entry.projectId, entry.typedName, taskId))
        return TaskSaveResult::DuplicateName;
    platform::db::RequireChanged(
        RunTaskStatement(QStringLiteral("update tasks set project_id=:project,task_name=:name,total_hours=:hours,"
                                        "cost_hour=:cost,starting_date=:starting,closing_date=:closing,"
                                        "date_modified=:today where task_id=:id"),
                         taskId, entry));
    transaction.commit();
    return TaskSaveResult::Saved;
}

bool TaskHasEmployees(int taskId)
{
    // One project_employee row for the task is enough, and limit 1 stops at the first.
    return Scalar(QStringLiteral("select project_employee_id from project_employee where task_id=:task limit 1"),
                  {{QStringLiteral(":task"), taskId}})
        .isValid();
}

bool DeleteTask(int taskId)
{
    // Tested again inside the delete's transaction: another user may have
    // started the task meanwhile.
    platform::db::Transaction transaction(core::DbConnection());
    if (TaskHasEmployees(taskId))
        return false;
    platform::db::RequireChanged(
        Execute(QStringLiteral("delete from tasks where task_id=:task"), {{QStringLiteral(":task"), taskId}}));
    transaction.commit();
    return true;
}

std::vector<WorkedRow> WorkedByEmployee(int taskId)
{
    // Each employee's worked seconds are the sum of WorkedSecondsSql over that employee's
    // project_log rows for the task, ordered by first name and then last name.
    Statement statement(QStringLiteral("select a.emp_id,b.emp_firstname||' '||b.emp_lastname as emp_name,"
                                       "sum(") +
                        WorkedSecondsSql(QStringLiteral("a.")) +
                        QStringLiteral(") as worked from project_log a join employees b on a.emp_id=b.emp_id"
                                       " where a.task_id=:task group by a.emp_id,b.emp_firstname,b.emp_lastname"
                                       " order by b.emp_firstname,b.emp_lastname"));
    statement.bind(QStringLiteral(":task"), taskId);
    statement.exec();
    std::vector<WorkedRow> rows;
    while (statement.next())
        rows.push_back({statement.value(QStringLiteral("emp_id")).toInt(),
                        statement.value(QStringLiteral("emp_name")).toString(),
                        statement.value(QStringLiteral("worked")).toInt()}); // Null (only open periods) is 0
    return rows;
}

int TotalWorkedSeconds(const std::vector<WorkedRow>& rows)
{
    int total = 0;
    for (const WorkedRow& row : rows)
        total += row.seconds;
    return total;
}

core::SqlQuery ProjectsQuery()
{
    return core::SqlQuery(
        QStringLiteral("select project_id as code,project_name as name from projects order by project_name"));
}

core::SqlQuery ProjectTasksQuery(int projectId)
{
    return core::SqlQuery(QStringLiteral("select task_id as code,task_name as name from tasks"
                                         " where project_id=:project order by task_name"),
                          {{QStringLiteral(":project"), projectId}});
}

int ProjectReportKind(int printPosition)
{
    // Print positions 1 and 2 pick their own reports; any other position, 0 included, gives the
    // days report.
    switch (printPosition) {
    case 1: return core::Number(core::Report::ProjectHourCost);
    case 2: return core::Number(core::Report::ProjectEmployeeHours);
    default: return core::Number(core::Report::ProjectDays);
    }
}

QString TasksSelectionFormula(const TaskSearch& search)
{
    // Uses this file's single-digit-day FormulaDate; a project or task id above 0 adds its
    // condition, so project 3 adds " and {tasks.project_id}=3".
    QString formula = QStringLiteral("{tasks.starting_date}>=#%1# and {tasks.starting_date}<=#%2#")
                          .arg(FormulaDate(search.from), FormulaDate(search.to));
    if (search.projectId > 0)
        formula += QStringLiteral(" and {tasks.project_id}=%1").arg(search.projectId);
    if (search.taskId > 0)
        formula += QStringLiteral(" and {tasks.task_id}=%1").arg(search.taskId);
    return formula;
}

QString TaskReportDateValue(const QDate& date)
{
    return QLatin1Char('\'') + QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy")) + QLatin1Char('\'');
}

QDate DefaultRangeStart(const QDate& today, int financeStartMonth)
{
    // Out-of-range months are clamped, so 0 reads as January and 13 as December.
    const int month = std::clamp(financeStartMonth, 1, 12);
    // The range starts on the first of the start month, in this year when that month is before the
    // current one and in the previous year otherwise. With today in May, start month 4 gives April
    // 1 of this year, and 5 gives May 1 of last year.
    return QDate(month < today.month() ? today.year() : today.year() - 1, month, 1);
}

} // namespace worktime
