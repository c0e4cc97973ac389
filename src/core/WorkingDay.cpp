/*
 * Reads the settings the working day depends on into the shared program state, finds today's
 * attendance row and the employee's latest work period, opens and closes work periods, and closes
 * the day with an attendance status. The state from App() ties these together. ReadSettingCopies
 * supplies the office hours, ContinueWorkPeriod sets the current period and ResetWorkingDay clears
 * it together with today's attendance. CloseWorkingDay reads all of this back to write the day's
 * close. OfficeHoursCovered and DayStatus only compare times and never touch the database.
 */
#include "core/WorkingDay.h"

#include <stdexcept>

#include "core/Numbers.h"
#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace core {

namespace {

using platform::db::Statement;

constexpr int kSettingOfficeStart = Number(Setting::OfficeStart);
constexpr int kSettingOfficeEnd = Number(Setting::OfficeEnd);
constexpr int kSettingWeekOff = Number(Setting::WeekOff);
constexpr int kSettingFinanceStartMonth = Number(Setting::FinanceStartMonth);
constexpr int kSettingMaxAppEmployees = Number(Setting::MaxAppEmployees);

// The stored value of a setting: invalid when the row is missing, Null when its value is.
QVariant StoredSetting(int id)
{
    return platform::db::Scalar(DbConnection(),
                                QStringLiteral("select setting_value from settings where setting_id=:id"),
                                {{QStringLiteral(":id"), id}});
}

// A missing row and a Null value both give the empty text; any other value is taken as stored,
// untrimmed.
QString TextSetting(int id)
{
    const QVariant value = StoredSetting(id);
    return value.isNull() ? QString() : value.toString();
}

// One time later than another, to the second; an unreadable time is never later nor earlier.
bool Later(const QTime& time, const QTime& than)
{
    // Example: from 09:00:00 to 09:05:00 secsTo is 300, so 09:05 is later; equal times give 0 and
    // neither is later.
    return time.isValid() && than.isValid() && than.secsTo(time) > 0;
}

} // namespace

// Parses the trimmed text as a 16-bit number, so " 12 " gives 12. A Null or missing value leaves
// ok false, as does text out of range such as "40000", and each throws naming the id.
int ReadWholeSetting(int id)
{
    const QVariant value = StoredSetting(id);
    bool ok = false;
    const short number = value.isNull() ? 0 : value.toString().trimmed().toShort(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("The setting %1 is not a whole number").arg(id).toStdString());
    return number;
}

void ReadSettingCopies()
{
    AppState& app = App();
    // The copies are made in order, so when a number setting below throws, the text copies above
    // are already written.
    app.OfficeStartTime = TextSetting(kSettingOfficeStart);
    app.OfficeEndTime = TextSetting(kSettingOfficeEnd);
    app.FinanceStartMonth = ReadWholeSetting(kSettingFinanceStartMonth);
    app.MaxAppEmployees = ReadWholeSetting(kSettingMaxAppEmployees);
    app.WeekOffPattern = TextSetting(kSettingWeekOff);
}

void ResetWorkingDay()
{
    AppState& app = App();
    app.TodayAttendanceId = 0;
    app.TodayInTime.clear();
    app.CurrentProjectLogId = 0;
    app.CurrentTaskId = 0;
    app.CurrentTaskCaption.clear();
}

QString NoArrivalSql()
{
    // ifnull makes a missing flag or status count as 0. An in_time of only spaces also counts as
    // no arrival.
    return QStringLiteral("(ifnull(a.no_arrival,0)=1 or ifnull(a.status,0)>2 or a.in_time is null"
                          " or trim(a.in_time)='')");
}

QTime DaySpanEnd(const QDate& attendanceDate, const QDate& outDate, const QTime& outTime)
{
    if (!outTime.isValid())
        return QTime();
    // Example: a day dated the 3rd and closed on the 4th at 01:15 ends at 23:59:59, not 01:15.
    // When either date is unreadable, the stored out time is used.
    if (attendanceDate.isValid() && outDate.isValid() && outDate > attendanceDate)
        return QTime(23, 59, 59);
    return outTime;
}

std::optional<AttendanceDay> FindTodaysAttendance(int empId)
{
    // The lowest attendance_id wins when the day has more than one arrived row.
    Statement row(DbConnection(), QStringLiteral("select a.attendance_id,a.in_time from attendance a"
                                                 " where a.emp_id=:emp and a.attendance_date=:today and not ") +
                                      NoArrivalSql() + QStringLiteral(" order by a.attendance_id"));
    row.bind({{QStringLiteral(":emp"), empId},
              {QStringLiteral(":today"), platform::db::DateText(platform::sys::Today())}})
        .exec();
    if (!row.next())
        return std::nullopt;
    return AttendanceDay{row.value(QStringLiteral("attendance_id")).toInt(),
                         row.value(QStringLiteral("in_time")).toString().trimmed()};
}

std::optional<WorkPeriod> LatestWorkPeriod(int empId)
{
    // The inner joins skip a period whose task or project no longer exists. The caption falls back
    // to empty names, giving " - Design" when the project name is Null.
    Statement row(DbConnection(),
                  QStringLiteral("select a.project_log_id,a.task_id,a.log_date,a.out_time,"
                                 "ifnull(c.project_name,'')||' - '||ifnull(b.task_name,'') as project_name,a.status"
                                 " from project_log a,tasks b,projects c"
                                 " where a.task_id=b.task_id and b.project_id=c.project_id and a.emp_id=:emp"
                                 " order by a.log_date desc,a.project_log_id desc limit 1"));
    row.bind(QStringLiteral(":emp"), empId).exec();
    if (!row.next())
        return std::nullopt;
    return WorkPeriod{row.value(QStringLiteral("project_log_id")).toInt(), row.value(QStringLiteral("task_id")).toInt(),
                      row.value(QStringLiteral("project_name")).toString(),
                      row.value(QStringLiteral("status")).toInt()};
}

bool AnyTaskToStart()
{
    Statement row(DbConnection(), QStringLiteral("select 1 from tasks a,projects b where a.project_id=b.project_id"
                                                 " limit 1"));
    row.exec();
    return row.next();
}

void ContinueWorkPeriod(const WorkPeriod& period)
{
    AppState& app = App();
    platform::db::Transaction transaction(DbConnection());
    // The state below changes only after commit returns, so a throw from NextId, the insert or
    // commit leaves the current period as it was.
    const int id = NextId(QStringLiteral("project_log"), QStringLiteral("project_log_id"));
    InsertWorkPeriod(id, period.taskId, app.Login.CurrentEmpId, platform::sys::Now());
    transaction.commit();
    app.CurrentProjectLogId = id;
    app.CurrentTaskId = period.taskId;
    app.CurrentTaskCaption = period.caption;
}

void InsertWorkPeriod(int id, int taskId, int empId, const QDateTime& now)
{
    // The open period gets a Null out_time and status 1. out_date is not written, and the date and
    // time are the text forms of now.
    platform::db::Execute(DbConnection(),
                          QStringLiteral("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,"
                                         "out_time,status) values(:id,:task,:emp,:date,:in,Null,1)"),
                          {{QStringLiteral(":id"), id},
                           {QStringLiteral(":task"), taskId},
                           {QStringLiteral(":emp"), empId},
                           {QStringLiteral(":date"), platform::db::DateText(now.date())},
                           {QStringLiteral(":in"), platform::db::TimeText(now.time())}});
}

bool CloseWorkPeriod(int projectLogId, int taskId, int empId, const QDateTime& now)
{
    const int closed =
        platform::db::Execute(DbConnection(),
                              QStringLiteral("update project_log set out_time=:out,out_date=:date,status=1"
                                             " where project_log_id=:id and emp_id=:emp"),
                              {{QStringLiteral(":out"), platform::db::TimeText(now.time())},
                               {QStringLiteral(":date"), platform::db::DateText(now.date())},
                               {QStringLiteral(":id"), projectLogId},
                               {QStringLiteral(":emp"), empId}});
    // A period that is gone (another user deleted it, a restore took it away) closes nothing.
    if (closed == 0)
        return false;
    // Runs only when the period was closed, stamping the task with the same now each time any of
    // its periods closes.
    platform::db::Execute(
        DbConnection(), QStringLiteral("update tasks set actual_close=:close where task_id=:task"),
        {{QStringLiteral(":close"), platform::db::DateTimeText(now)}, {QStringLiteral(":task"), taskId}});
    return true;
}

bool OfficeHoursCovered(const QTime& start, const QTime& end, const QList<CoveredTime>& ranges,
                        const QTime& officeStart, const QTime& officeEnd)
{
    // A range only ever widens the span. Example: start invalid, end 17:00, range 08:30–12:00,
    // office 09:00–17:30. spanStart becomes 08:30, spanEnd stays 17:00, and since 17:30 is later
    // than 17:00 the result is false.
    QTime spanStart = start;
    QTime spanEnd = end;
    for (const CoveredTime& range : ranges) {
        const QTime from = platform::db::ParseTime(range.from);
        // A range with an unreadable from is skipped whole, its to included.
        if (!from.isValid())
            continue;
        if (!spanStart.isValid() || Later(spanStart, from))
            spanStart = from;
        const QTime to = platform::db::ParseTime(range.to);
        if (to.isValid() && (!spanEnd.isValid() || Later(to, spanEnd)))
            spanEnd = to;
    }
    // Against unreadable office hours Later is false, so any valid span passes; an invalid
    // spanStart or spanEnd fails.
    return spanStart.isValid() && spanEnd.isValid() && !Later(spanStart, officeStart) && !Later(officeEnd, spanEnd);
}

int DayStatus(const QString& arrival, const QString& storedInTime, const QList<CoveredTime>& approved,
              const QTime& leaving, bool leftOnLaterDate, const QString& officeStart, const QString& officeEnd)
{
    const QTime start = platform::db::ParseTime(officeStart);
    const QTime end = platform::db::ParseTime(officeEnd);
    // After midnight the leaving time of day says nothing: the employee stayed past the office end.
    const QTime leftAt = leftOnLaterDate ? QTime(23, 59, 59) : leaving;
    // Example: office 09:00–17:00, arrival and stored arrival 09:10, left 17:05, one approved
    // entry 08:50–10:00. The late arrival makes the day short, then the span widens to 08:50–17:05
    // and covers the office hours, so the day is covered.
    int status = kDayCovered;
    if (Later(platform::db::ParseTime(arrival), start))
        status = kDayShort;
    if (Later(end, leftAt))
        status = kDayShort;
    // Coverage starts from storedInTime, not from arrival, and is tried only when there are
    // approved entries.
    if (!approved.isEmpty() && OfficeHoursCovered(platform::db::ParseTime(storedInTime), leftAt, approved, start, end))
        status = kDayCovered;
    return status;
}

void CloseWorkingDay(const QDateTime& now)
{
    const AppState& app = App();
    // With no attendance row and no open period, no transaction is opened and nothing is written.
    if (app.TodayAttendanceId < 1 && app.CurrentProjectLogId <= 0)
        return;
    // Stored times are whole seconds: the leaving time is compared as it is written.
    const QTime leaving = platform::db::ParseTime(platform::db::TimeText(now.time()));
    const QString leavingText = platform::db::TimeText(leaving);
    platform::db::Transaction transaction(DbConnection());
    if (app.TodayAttendanceId >= 1) {
        // Only the employee's own day is closed: when it is gone (another user
        // deleted it, a restore took it away) nothing is written.
        if (!platform::db::Scalar(
                 DbConnection(), QStringLiteral("select 1 from attendance where attendance_id=:id and emp_id=:emp"),
                 {{QStringLiteral(":id"), app.TodayAttendanceId}, {QStringLiteral(":emp"), app.Login.CurrentEmpId}})
                 .isValid())
            throw platform::db::NamedRecordGone(RecordGoneMessage(NamedRecord::TodaysAttendance));
        Statement entries(DbConnection(),
                          QStringLiteral("select a.in_time,a.attendance_date,b.time_from,b.time_to,b.status"
                                         " from attendance a left outer join time_entry b"
                                         " on a.attendance_id=b.attendance_id"
                                         " where a.attendance_id=:id order by b.time_entry_id"));
        entries.bind(QStringLiteral(":id"), app.TodayAttendanceId).exec();
        QString storedInTime;
        QDate attendanceDate;
        QList<CoveredTime> approved;
        while (entries.next()) {
            // Every joined row repeats the day's in_time and date, so the last one read holds
            // them. A day with no entries yields one row whose Null status reads as 0 and adds no
            // range.
            storedInTime = entries.value(QStringLiteral("in_time")).toString();
            attendanceDate = platform::db::ParseDate(entries.value(QStringLiteral("attendance_date")));
            if (entries.value(QStringLiteral("status")).toInt() == kEntryApproved)
                approved << CoveredTime{entries.value(QStringLiteral("time_from")).toString(),
                                        entries.value(QStringLiteral("time_to")).toString()};
        }
        // The check compares dates only, so closing at 00:30 the next day counts as leaving after
        // the office end.
        const bool leftOnLaterDate = attendanceDate.isValid() && now.date() > attendanceDate;
        const int status = DayStatus(app.TodayInTime, storedInTime, approved, leaving, leftOnLaterDate,
                                     app.OfficeStartTime, app.OfficeEndTime);
        // out_date is the date of the close, so a day closed after midnight gets a later out_date,
        // which DaySpanEnd reads as ending at 23:59:59.
        platform::db::Execute(DbConnection(),
                              QStringLiteral("update attendance set out_time=:out,out_date=:date,status=:status"
                                             " where attendance_id=:id and emp_id=:emp"),
                              {{QStringLiteral(":out"), leavingText},
                               {QStringLiteral(":date"), platform::db::DateText(now.date())},
                               {QStringLiteral(":status"), status},
                               {QStringLiteral(":id"), app.TodayAttendanceId},
                               {QStringLiteral(":emp"), app.Login.CurrentEmpId}});
    }
    // CloseWorkPeriod's false result is not checked: a period that is gone is skipped and the
    // day's close still commits.
    if (app.CurrentProjectLogId > 0)
        CloseWorkPeriod(app.CurrentProjectLogId, app.CurrentTaskId, app.Login.CurrentEmpId, now);
    transaction.commit();
}

} // namespace core
