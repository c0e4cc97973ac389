/*
 * Keeps each employee's attendance rows and the time entries inside them, reading and writing
 * through platform::db statements. StartDay opens a day at login: it reuses a row an application
 * made or an arrival already recorded, and it may add a late entry. ApplyForTime writes one entry
 * per non-week-off day of a range, makes day rows where needed, and refuses the whole range when
 * any existing day's span meets it. Both run inside a platform::db::Transaction that commits only
 * at the end, so an early return or a throw leaves nothing written. LoadAttendanceDays folds
 * AttendanceDaysQuery's rows, which must arrive grouped by day, into one list row per day, and
 * adds the absent days when one employee is listed.
 */
#include "time/Attendance.h"

#include <cmath>
#include <stdexcept>

#include <QLocale>

#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/WorkingDay.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "time/ListReading.h"
#include "time/WorkPeriods.h"

namespace worktime {

namespace {

using platform::db::Statement;

// Times and dates go to the statements as the texts platform::db writes for them.
QString Time(const QTime& time)
{
    return platform::db::TimeText(time);
}

QString Date(const QDate& date)
{
    return platform::db::DateText(date);
}

// The program's today, as the stamp columns store it.
QString TodayText()
{
    return Date(platform::sys::Today());
}

// One time later than another, to the second.
bool Later(const QTime& time, const QTime& than)
{
    // Strictly later, so equal times give false and a range may start and end on the same second.
    // Example: time 09:00:01 against 09:00:00 gives secsTo 1, so true.
    return than.secsTo(time) > 0;
}

// Whole hours from one time to another: the hour numbers alone count.
int WholeHours(const QTime& from, const QTime& to)
{
    // Minutes and seconds are dropped before subtracting: 09:50 to 17:10 gives 17 - 9 = 8, and
    // 09:10 to 09:50 gives 0.
    return to.hour() - from.hour();
}

// The employee's row of a day: its id, or 0 for none.
int DayRowId(int empId, const QDate& day)
{
    // Rows are read in id order and the first non-null id wins, so with two rows for the day the
    // lower id is used. 0 stands for no row, and ApplyForTime reads it as the cue to insert one.
    Statement row(platform::db::Connection(), QStringLiteral("select attendance_id from attendance"
                                                             " where attendance_date=:day and emp_id=:emp"
                                                             " order by attendance_id"));
    row.bind({{QStringLiteral(":day"), Date(day)}, {QStringLiteral(":emp"), empId}}).exec();
    while (row.next())
        if (!row.value(0).isNull())
            return row.value(0).toInt();
    return 0;
}

// A day's span, widened by every entry of the day; the application meets it
// when either end lies within it or it lies within the application.
bool MeetsDay(int attendanceId, const QTime& from, const QTime& to)
{
    // The left join gives at least one row for an existing day even without entries; that row
    // carries a null time_from and supplies only the day's own span.
    Statement rows(platform::db::Connection(),
                   QStringLiteral("select in_time,out_time,attendance_date,out_date,time_from,time_to from attendance a"
                                  " left join time_entry b on a.attendance_id=b.attendance_id"
                                  " where a.attendance_id=:id"));
    rows.bind(QStringLiteral(":id"), attendanceId).exec();
    QTime start, end;
    bool first = true;
    while (rows.next()) {
        if (first) {
            start = platform::db::ParseTime(rows.value(QStringLiteral("in_time")));
            // The first row also sets the end, through core::DaySpanEnd, from the arrival date,
            // the close date and the close time.
            end = core::DaySpanEnd(platform::db::ParseDate(rows.value(QStringLiteral("attendance_date"))),
                                   platform::db::ParseDate(rows.value(QStringLiteral("out_date"))),
                                   platform::db::ParseTime(rows.value(QStringLiteral("out_time"))));
            if (!end.isValid())
                end = start; // a day still open ends, so far, at its arrival
            first = false;
        }
        const QTime entryFrom = platform::db::ParseTime(rows.value(QStringLiteral("time_from")));
        // A null or unreadable entry start is skipped, which also passes over the lone row of a
        // day without entries.
        if (!entryFrom.isValid())
            continue;
        const QTime entryTo = platform::db::ParseTime(rows.value(QStringLiteral("time_to")));
        // An entry that starts before the arrival, or any entry on a day with no readable arrival,
        // moves the start back to that entry.
        if (!start.isValid() || Later(start, entryFrom))
            start = entryFrom;
        if (entryTo.isValid() && (!end.isValid() || Later(entryTo, end)))
            end = entryTo;
    }
    // With no span at all (no arrival and no entries), nothing can meet the day.
    if (!start.isValid() || !end.isValid())
        return false;
    const auto within = [&](const QTime& t) { return !Later(start, t) && !Later(t, end); };
    // Both ends are inclusive, so touching counts: a day of 09:00–17:00 is met by 17:00–18:00. The
    // third test catches a range that covers the start: 08:00–18:00 has neither end inside, but
    // 08:00 is before 09:00 and 18:00 is after it.
    return within(from) || within(to) || (Later(start, from) && Later(to, start));
}

void InsertTimeEntry(int attendanceId, const QString& from, const QString& to, int kind, const QString& reason)
{
    // The id comes from core::NextId inside the caller's transaction. The entry gets status 1,
    // which AttendanceDetailsQuery shows as Pending, no HR comment, and the reason trimmed.
    const int id = core::NextId(QStringLiteral("time_entry"), QStringLiteral("time_entry_id"));
    platform::db::Execute(
        QStringLiteral("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,reason,"
                       "hr_comment,status,date_created,date_modified)"
                       " values(:id,:day,:from,:to,:kind,:reason,null,1,:today,"
                       ":today)"),
        {{QStringLiteral(":id"), id},
         {QStringLiteral(":day"), attendanceId},
         {QStringLiteral(":from"), from},
         {QStringLiteral(":to"), to},
         {QStringLiteral(":kind"), kind},
         {QStringLiteral(":reason"), reason.trimmed()},
         {QStringLiteral(":today"), TodayText()}});
}

} // namespace

bool IsWeekOff(const QDate& date, const QString& weekOffPattern)
{
    // Qt numbers Monday 1 to Sunday 7, so % 7 turns Sunday into 0 and leaves Monday to Saturday at
    // 1 to 6. With the pattern "1000001", Sunday (0) and Saturday (6) are week-off days; a
    // position past the pattern's end counts as a working day.
    const int position = date.dayOfWeek() % 7; // Sunday 0 ... Saturday 6
    return position < weekOffPattern.size() && weekOffPattern.at(position) == QLatin1Char('1');
}

QTime OfficeTime(const QString& text)
{
    // Surrounding spaces are trimmed before parsing, but the error names the text as given.
    const QTime time = platform::db::ParseTime(text.trimmed());
    if (!time.isValid())
        throw std::runtime_error(QStringLiteral("The office time '%1' is not a time of day").arg(text).toStdString());
    return time;
}

bool IsLateArrival(const QString& officeTime, const QString& loginTime)
{
    // Either text that is not a time of day throws. Example: office 09:00:00 and login 09:00:01 is
    // late; a login at 09:00:00 is not.
    return Later(OfficeTime(loginTime), OfficeTime(officeTime));
}

core::SqlQuery LateReasonsQuery()
{
    return core::SqlQuery(
        QStringLiteral("select attendance_status_id as code,attendance_status_name as name from attendance_status"
                       " where status=2 or status=3 order by attendance_status_name"));
}

Arrival StartDay(const ArrivalInput& input)
{
    Arrival arrival;
    // Set before the lookup: a late arrival starts its day at the office time, not at the login. A
    // day already opened elsewhere replaces this below with the stored in-time.
    arrival.todayInTime = input.late ? input.officeTime : input.loginTime;
    platform::db::Transaction transaction;
    // The day's row, if any: one an application made takes the arrival; one
    // that records an arrival already is the day, opened meanwhile elsewhere.
    Statement day(platform::db::Connection(),
                  QStringLiteral("select a.attendance_id,a.in_time,") + core::NoArrivalSql() +
                      QStringLiteral(" as no_arrival from attendance a where a.emp_id=:emp and a.attendance_date=:day"
                                     " order by a.attendance_id limit 1"));
    day.bind({{QStringLiteral(":emp"), input.empId}, {QStringLiteral(":day"), Date(input.day)}}).exec();
    // At most one row is read (limit 1, lowest id first); its no_arrival column comes from
    // core::NoArrivalSql.
    const bool found = day.next();
    if (found && !day.value(QStringLiteral("no_arrival")).toBool()) {
        arrival.attendanceId = day.value(QStringLiteral("attendance_id")).toInt();
        arrival.todayInTime = day.value(QStringLiteral("in_time")).toString().trimmed();
        return arrival; // nothing written: the guard rolls the empty transaction back
    }
    if (found) {
        arrival.attendanceId = day.value(QStringLiteral("attendance_id")).toInt();
        // A row an application made gets its arrival filled in, its out time and date cleared,
        // status 2 and no_arrival 0, so a later StartDay on the same day takes the first branch.
        platform::db::Execute(
            QStringLiteral("update attendance set in_time=:in,out_time=null,out_date=null,status=2,"
                           "no_arrival=0 where attendance_id=:id"),
            {{QStringLiteral(":in"), input.loginTime}, {QStringLiteral(":id"), arrival.attendanceId}});
    } else {
        // With no row for the day, a new one is made with status 2 and no departure yet.
        arrival.attendanceId = core::NextId(QStringLiteral("attendance"), QStringLiteral("attendance_id"));
        platform::db::Execute(
            QStringLiteral("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status,"
                           "date_created,date_changed,no_arrival) values(:id,:emp,:day,:in,null,2,:today,"
                           ":today,0)"),
            {{QStringLiteral(":id"), arrival.attendanceId},
             {QStringLiteral(":emp"), input.empId},
             {QStringLiteral(":day"), Date(input.day)},
             {QStringLiteral(":in"), input.loginTime},
             {QStringLiteral(":today"), TodayText()}});
    }
    // The late entry runs from the office time to the login time. With reasonKind 0 (no reason
    // kinds to offer), the arrival is still recorded but gets no entry.
    if (input.late && input.reasonKind > 0)
        InsertTimeEntry(arrival.attendanceId, input.officeTime, input.loginTime, input.reasonKind, input.reason);
    // Nothing is kept until this commit; a throw above leaves the guard to roll back.
    transaction.commit();
    return arrival;
}

core::SqlQuery ApplyKindsQuery()
{
    return core::SqlQuery(
        QStringLiteral("select attendance_status_id as code,attendance_status_name as name from attendance_status"
                       " where attendance_status_id>2 order by attendance_status_name"));
}

core::SqlQuery AttendanceKindsQuery()
{
    return core::SqlQuery(
        QStringLiteral("select attendance_status_id as code,attendance_status_name as name from attendance_status"
                       " order by attendance_status_name"));
}

double ComputeLeaveDays(const QDate& from, const QDate& to, const QTime& timeFrom, const QTime& timeTo,
                        bool includeOffDays, const OfficeHours& office)
{
    // Both office ends go through OfficeTime, so an unreadable office time throws. Example: office
    // 09:00–17:30 gives 8 hours and a request of 10:00–14:00 gives 4; Monday to Sunday is span 6,
    // so seven days, and 4 * 7 / 8 = 3.5.
    const int officeHours = WholeHours(OfficeTime(office.start), OfficeTime(office.end));
    // Only exactly zero is refused; an end in the same hour as the start, such as 09:00–09:45,
    // gives zero.
    if (officeHours == 0)
        throw std::runtime_error("Division by zero: the office hours are less than one hour");
    const int requested = WholeHours(timeFrom, timeTo);
    // daysTo gives the difference, so the + 1 counts both ends; a To before From makes the product
    // zero or negative.
    const qint64 span = from.daysTo(to);
    double days = double(requested) * double(span + 1) / officeHours;
    // Each week-off day in the range takes back one day's share: with the pattern "1000001", the
    // week above loses Saturday and Sunday, 3.5 - 2 * 0.5 = 2.5.
    if (!includeOffDays)
        for (QDate day = from; day <= to; day = day.addDays(1))
            if (IsWeekOff(day, office.weekOffPattern))
                days -= double(requested) / officeHours;
    return days;
}

QString LeaveDaysText(double days)
{
    // The count is a fraction of whole hours: settle the float's noise before
    // rounding a half cent to the even digit.
    const double cents = std::round(days * 100.0 * 1e6) / 1e6;
    // Example: 2.675 settles to 267.5 cents, and nearbyint under the default rounding mode gives
    // 268, so 2.68; 0.125 gives 12.5, which rounds to the even 12, so 0.12.
    const double value = std::nearbyint(cents) / 100.0;
    QString text = QString::number(value, 'f', 2);
    // Trailing zeros and then a bare point are dropped: 2.50 shows as "2.5" and 3.00 as "3". A
    // small negative that rounds to zero shows as "0", not "-0".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

ApplyResult ApplyForTime(const Application& a, const QString& weekOffPattern)
{
    // A To before From is refused; a range within one day is allowed.
    if (a.from.daysTo(a.to) < 0)
        return ApplyResult::DateOrder;
    // Equal times pass, since only a From strictly later than the To is refused.
    if (Later(a.timeFrom, a.timeTo))
        return ApplyResult::TimeOrder;
    const QString from = Time(a.timeFrom);
    const QString to = Time(a.timeTo);
    platform::db::Transaction transaction;
    // Week-off days are skipped, so a range made only of week-off days writes nothing and still
    // reports Applied.
    for (QDate day = a.from; day <= a.to; day = day.addDays(1)) {
        if (IsWeekOff(day, weekOffPattern))
            continue;
        int attendanceId = DayRowId(a.empId, day);
        // With no row for the day, one is made with the applied times as its in and out times, the
        // applied kind as its status, and no_arrival 1, the mark that StartDay's update clears on
        // arrival. A new row needs no overlap test.
        if (attendanceId == 0) {
            attendanceId = core::NextId(QStringLiteral("attendance"), QStringLiteral("attendance_id"));
            platform::db::Execute(
                QStringLiteral("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status,"
                               "date_created,date_changed,no_arrival) values(:id,:emp,:day,:from,:to,:kind,"
                               ":today,:today,1)"),
                {{QStringLiteral(":id"), attendanceId},
                 {QStringLiteral(":emp"), a.empId},
                 {QStringLiteral(":day"), Date(day)},
                 {QStringLiteral(":from"), from},
                 {QStringLiteral(":to"), to},
                 {QStringLiteral(":kind"), a.kind},
                 {QStringLiteral(":today"), TodayText()}});
        } else if (MeetsDay(attendanceId, a.timeFrom, a.timeTo)) {
            return ApplyResult::Overlap; // the guard rolls back the days written so far
        }
        // Each working day gets its own entry, on a new row or an existing one.
        InsertTimeEntry(attendanceId, from, to, a.kind, a.reason);
    }
    transaction.commit();
    return ApplyResult::Applied;
}

core::SqlQuery AttendanceDaysQuery(const QDate& from, const QDate& to, int empId)
{
    // One row per day and kind applied for: the crosstab of kinds per day, folded by LoadAttendanceDays.
    QString sql =
        QStringLiteral("select a.attendance_id,ifnull(b.emp_firstname,'')||' '||ifnull(b.emp_lastname,'') as emp_name,"
                       "a.attendance_date,a.in_time,a.out_time,c.attendance_status_name,a.status,"
                       "d.attendance_status_name as kind_name,sum(d.status=1) as kind_pending,a.out_date"
                       " from attendance a inner join employees b on a.emp_id=b.emp_id"
                       " inner join attendance_status c on a.status=c.attendance_status_id"
                       " left join (select t.attendance_id,s.attendance_status_name,t.status from time_entry t"
                       " inner join attendance_status s on t.timing_status=s.attendance_status_id) d"
                       " on a.attendance_id=d.attendance_id"
                       " where a.attendance_date>=:from and a.attendance_date<=:to");
    // The bounds are bound as stored date texts, so the where clause compares texts.
    std::vector<platform::db::Param> params{{QStringLiteral(":from"), Date(from)}, {QStringLiteral(":to"), Date(to)}};
    // An empId of 0 or below lists every employee.
    if (empId > 0) {
        sql += QStringLiteral(" and a.emp_id=:emp");
        params.emplace_back(QStringLiteral(":emp"), empId);
    }
    // Grouping by day and kind gives one row per kind applied for, with kind_pending counting that
    // kind's entries of status 1; a day without entries gives one row whose kind name is null. The
    // date-then-id order keeps each day's rows together, which LoadAttendanceDays relies on.
    sql += QStringLiteral(" group by a.attendance_id,d.attendance_status_name"
                          " order by a.attendance_date desc,a.attendance_id,d.attendance_status_name");
    return core::SqlQuery(sql, std::move(params));
}

std::vector<AttendanceListRow> LoadAttendanceDays(const QDate& from, const QDate& to, int empId,
                                                  const QString& weekOffPattern)
{
    const core::SqlQuery query = AttendanceDaysQuery(from, to, empId);
    // The query's SQL and parameters are replayed on a RowReader, so the listreading helpers can
    // read raw column values.
    platform::db::RowReader rows(platform::db::Connection(), query.sql);
    for (const auto& [name, value] : query.params)
        rows.bind(name, value);

    // One day being built: its list row, its own status name, and whether any of its kinds has
    // pending entries.
    struct Day {
        AttendanceListRow row;
        QString dayStatus;
        bool pending = false;
    };
    using namespace listreading;
    std::vector<Day> days;
    // Both caches live for this one call, since status names, kind names and in and out times
    // repeat across rows.
    RepeatedTexts names;
    RepeatedTimes times;
    while (rows.next()) {
        const int id = IntAt(rows, 0);
        // A new id starts a new day; the rows of one id are consecutive because the query orders
        // by id within each date.
        if (days.empty() || days.back().row.attendanceId != id) {
            Day day;
            day.row.attendanceId = id;
            day.row.employee = TextAt(rows, 1);
            day.row.date = DateAt(rows, 2);
            day.row.inTime = times.at(rows, 3);
            day.row.outTime = times.at(rows, 4);
            // A day closed after midnight counts to its close on the later date.
            if (const std::optional<int> seconds =
                    WorkedSecondsBetween(TimeAt(rows, 3), TimeAt(rows, 4), day.row.date, DateAt(rows, 9)))
                day.row.duration = core::SecondsToHms(*seconds);
            day.dayStatus = names.at(rows, 5);
            day.row.statusCode = IntAt(rows, 6);
            days.push_back(std::move(day));
        }
        Day& day = days.back();
        // A null kind name means a day without entries, so it adds nothing to the approval text.
        if (rows.rawValue(7).type == RowReader::RawValue::Type::Null)
            continue;
        if (!day.row.approval.isEmpty())
            day.row.approval += QStringLiteral(", ");
        day.row.approval += names.at(rows, 7);
        // One pending entry of any kind marks the whole day Pending.
        if (IntAt(rows, 8) > 0)
            day.pending = true;
    }

    std::vector<AttendanceListRow> list;
    // Pending overrides Week Off, Absent and the day's own status. The row is moved out, so each
    // Day is finished only once.
    const auto finish = [](Day& day, const QString& statusText) {
        day.row.status = day.pending ? QStringLiteral("Pending") : statusText;
        return std::move(day.row);
    };
    // For every employee, only stored rows are listed, in the query's newest-first order, and a
    // week-off date shows as Week Off unless it is pending.
    if (empId <= 0) {
        list.reserve(days.size());
        for (Day& day : days)
            list.push_back(
                finish(day, IsWeekOff(day.row.date, weekOffPattern) ? QStringLiteral("Week Off") : day.dayStatus));
        return list;
    }
    // One employee: every calendar day from To down to From.
    size_t next = 0;
    // Stepping back past Qt's earliest date gives an invalid date, which ends the walk.
    for (QDate date = to; date >= from && date.isValid(); date = date.addDays(-1)) {
        const bool weekOff = IsWeekOff(date, weekOffPattern);
        QString statusText = weekOff ? QStringLiteral("Week Off") : QStringLiteral("Absent");
        if (next < days.size() && days[next].row.date == date) {
            Day& day = days[next++];
            if (!weekOff)
                statusText = day.dayStatus;
            list.push_back(finish(day, statusText));
            // A second row of the same day (made before the arrival was filled in) stands on its own line.
            while (next < days.size() && days[next].row.date == date) {
                Day& more = days[next++];
                list.push_back(finish(more, weekOff ? statusText : more.dayStatus));
            }
            continue;
        }
        // A date without a row fills only its date and status, leaving attendanceId 0.
        AttendanceListRow empty;
        empty.date = date;
        empty.status = statusText;
        list.push_back(empty);
    }
    return list;
}

// Status 1, 2 and 3 show as Pending, Approved and Rejected, and any other value shows as null.
// Entries are ordered by start time, with the id breaking ties.
core::SqlQuery AttendanceDetailsQuery(int attendanceId)
{
    return core::SqlQuery(
        QStringLiteral("select time_from as [From],time_to as [To],attendance_status_name as Applied,reason as Reason,"
                       "hr_comment as Comments,case a.status when 1 then 'Pending' when 2 then 'Approved'"
                       " when 3 then 'Rejected' end as Status from time_entry a,attendance_status b"
                       " where a.timing_status=b.attendance_status_id and attendance_id=:id"
                       " order by a.time_from,a.time_entry_id"),
        {{QStringLiteral(":id"), attendanceId}});
}

QString FormulaDate(const QDate& date)
{
    // The C locale keeps English month abbreviations whatever the system locale, and the day
    // always has two digits, as in 05-Jan.
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

QString ReportDateValue(const QDate& date)
{
    // Same locale, but month first with a two-digit day, wrapped in single quotes.
    return QLatin1Char('\'') + QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy")) + QLatin1Char('\'');
}

QString AttendanceSelectionFormula(const QDate& from, const QDate& to, int empId)
{
    QString formula = QStringLiteral("{attendance.attendance_date}>=#%1# and {attendance.attendance_date}<=#%2#")
                          .arg(FormulaDate(from), FormulaDate(to));
    // An empId of 7 adds " and {attendance.emp_id}=7"; 0 or below leaves every employee in.
    if (empId > 0)
        formula += QStringLiteral(" and {attendance.emp_id}=") + QString::number(empId);
    return formula;
}

std::optional<QDate> ComboDate(const QString& day, int monthIndex, const QString& year)
{
    bool dayOk = false, yearOk = false;
    // monthIndex counts from 0, so 0 is January. Text that is not a number fails toInt and gives
    // none, and so does an impossible date such as day 31 with index 1 (February).
    const QDate date(year.trimmed().toInt(&yearOk), monthIndex + 1, day.trimmed().toInt(&dayOk));
    if (!dayOk || !yearOk || !date.isValid())
        return std::nullopt;
    return date;
}

} // namespace worktime
