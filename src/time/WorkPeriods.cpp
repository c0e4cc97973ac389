/*
 * Starts work on a task and measures the time worked in a period. StartTask does all of its writes
 * inside one platform::db::Transaction: it checks that the task still exists, asks whether this
 * employee already has a project_employee row for it, closes the login's open period, links the
 * employee on a first start through LinkEmployee, and inserts the new project_log period. Only
 * after the commit does it touch the shared core::App() state. Worked time is computed twice, once
 * in C++ by WorkedSecondsBetween and once as SQLite strftime arithmetic by WorkedSecondsSql. The
 * two follow the same rules, so sums over the table agree with per-row values.
 */
#include "time/WorkPeriods.h"

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/WorkingDay.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace worktime {

namespace {

// Serves both for whole days between two dates and for the modulo that wraps an undated close
// across midnight.
constexpr int kSecondsPerDay = 24 * 60 * 60;

// Links the employee to the task at his first start of it, and stamps the
// task's first start by anyone.
void LinkEmployee(int taskId, int empId, const QDateTime& now)
{
    // All three date columns get today's date text. The "actual_start is null" condition keeps the
    // first starter's stamp, so links made later by other employees leave it unchanged.
    const QSqlDatabase db = core::DbConnection();
    const QString today = platform::db::DateText(now.date());
    platform::db::Execute(db,
                          QStringLiteral("insert into project_employee(project_employee_id,task_id,emp_id,"
                                         "starting_date,date_created,date_modified)"
                                         " values(:id,:task,:emp,:today,:today,:today)"),
                          {{QStringLiteral(":id"),
                            core::NextId(QStringLiteral("project_employee"), QStringLiteral("project_employee_id"))},
                           {QStringLiteral(":task"), taskId},
                           {QStringLiteral(":emp"), empId},
                           {QStringLiteral(":today"), today}});
    platform::db::Execute(
        db,
        QStringLiteral("update tasks set actual_start=:start"
                       " where task_id=:task and actual_start is null"),
        {{QStringLiteral(":start"), platform::db::DateTimeText(now)}, {QStringLiteral(":task"), taskId}});
}

} // namespace

int TaskIdFromKey(const QString& key)
{
    // "T12" gives 12. A key without the leading T gives 0, and so do "T", "Tx" and "T0", because
    // toInt fails or the id is not above 0.
    if (!key.startsWith(QLatin1Char('T')))
        return 0;
    bool ok = false;
    const int id = key.mid(1).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

void StartTask(const std::optional<TaskChoice>& choice)
{
    // The check comes before any database work, so nothing is written and the application flags
    // keep their values.
    if (!choice || choice->taskId <= 0)
        throw platform::db::DbError(kNoTaskChosen);
    core::AppState& app = core::App();
    const int empId = app.Login.CurrentEmpId;
    const QSqlDatabase db = core::DbConnection();
    const QDateTime now = platform::sys::Now();
    platform::db::Transaction transaction(db);
    // Tested inside the transaction: another user may have deleted the
    // task since the list showed it, or this employee started it meanwhile.
    core::RequireNamedRecord(core::NamedRecord::Task, choice->taskId);
    // A valid scalar means that a row was found, so this employee has started this task before and
    // needs no new link.
    const bool linked =
        platform::db::Scalar(db,
                             QStringLiteral("select project_employee_id from project_employee"
                                            " where task_id=:task and emp_id=:emp"),
                             {{QStringLiteral(":task"), choice->taskId}, {QStringLiteral(":emp"), empId}})
            .isValid();
    // The old period closes with the same now that opens the new one, so no time falls between the
    // two periods.
    if (app.CurrentProjectLogId > 0)
        core::CloseWorkPeriod(app.CurrentProjectLogId, app.CurrentTaskId, empId, now);
    if (!linked)
        LinkEmployee(choice->taskId, empId, now);
    // The id is taken inside the transaction, just before the insert that uses it.
    const int periodId = core::NextId(QStringLiteral("project_log"), QStringLiteral("project_log_id"));
    core::InsertWorkPeriod(periodId, choice->taskId, empId, now);
    transaction.commit();

    // These run only after the commit has succeeded; if the commit throws, the state keeps naming
    // the old period.
    app.CurrentProjectLogId = periodId;
    app.CurrentTaskId = choice->taskId;
    app.CurrentTaskCaption = choice->projectName + QStringLiteral(" - ") + choice->taskName;
    app.ProjectChoicePending = false;
    app.MustChooseProject = false;
}

std::optional<int> WorkedSeconds(const QString& inTime, const QString& outTime, const QDate& inDate,
                                 const QDate& outDate)
{
    return WorkedSecondsBetween(platform::db::ParseTime(inTime), platform::db::ParseTime(outTime), inDate, outDate);
}

std::optional<int> WorkedSecondsBetween(const QTime& in, const QTime& out, const QDate& inDate, const QDate& outDate)
{
    if (!in.isValid() || !out.isValid())
        return std::nullopt;
    if (!inDate.isValid() || !outDate.isValid())
        return (in.secsTo(out) + kSecondsPerDay) % kSecondsPerDay;
    // With both dates, 22:00 on one day to 06:00 on the next gives 1*86400 - 57600 = 28800. A
    // close before the opening gives a negative sum, and so no value.
    const qint64 seconds = inDate.daysTo(outDate) * kSecondsPerDay + in.secsTo(out);
    if (seconds < 0)
        return std::nullopt;
    return int(seconds);
}

QString WorkedSecondsSql(const QString& alias)
{
    const QString day = QString::number(kSecondsPerDay);
    // The alias is put in front of each column name as given, so "a." has to carry its own dot.
    const auto column = [&alias](const char* name) { return alias + QLatin1String(name); };
    // strftime('%s', date||' '||time) gives seconds since the Unix epoch, so the difference counts
    // whole days as well as the times.
    const QString dated = QStringLiteral("(strftime('%s',") + column("out_date") + QStringLiteral("||' '||") +
                          column("out_time") + QStringLiteral(")-strftime('%s',") + column("log_date") +
                          QStringLiteral("||' '||") + column("in_time") + QStringLiteral("))");
    const QString undated = QStringLiteral("((strftime('%s',") + column("out_time") +
                            QStringLiteral(")-strftime('%s',") + column("in_time") + QStringLiteral(")+") + day +
                            QStringLiteral(")%") + day + QStringLiteral(")");
    // The case has no else branch, so a negative dated span gives NULL, which SUM skips, just as
    // WorkedSecondsBetween gives no value. An open period has a NULL out_time, which makes the
    // concatenation NULL and the result NULL as well.
    return QStringLiteral("(case when ") + column("out_date") + QStringLiteral(" is null then ") + undated +
           QStringLiteral(" when ") + dated + QStringLiteral(">=0 then ") + dated + QStringLiteral(" end)");
}

} // namespace worktime
