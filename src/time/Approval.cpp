/*
 * Reads time entries for review, writes approve or reject decisions, and builds the approval
 * reports' selection formulas. LoadTimeEntries and EntriesOfDay add where and order clauses to
 * kEntryColumns and pass the rows to ReadEntries, which turns each row into a TimeEntryRow.
 * SaveDecisions updates each entry inside one transaction and calls RecomputeAttendanceStatus for
 * that entry's day, which reads the day's span and its approved entries and may change the day's
 * status. NameFilter is shared by the SQL search and the report formula, so the list and the
 * printed report filter names the same way.
 */
#include "time/Approval.h"

#include <string>
#include <string_view>

#include <QHash>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/Numbers.h"
#include "core/SearchText.h"
#include "core/WorkingDay.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "time/Attendance.h"
#include "time/ListReading.h"

namespace worktime {

namespace {

using platform::db::Statement;

// ReadEntries reads these columns by position, 0 to 10, so any column added or moved here must be
// matched there; callers append their where and order clauses directly after the last join.
const QString kEntryColumns =
    QStringLiteral("select c.time_entry_id,a.attendance_id,a.emp_id,c.timing_status,c.status,a.attendance_date,"
                   "ifnull(b.emp_firstname,'')||' '||ifnull(b.emp_lastname,'') as emp_name,c.time_from,c.time_to,"
                   "d.attendance_status_name,c.reason"
                   " from attendance a inner join employees b on a.emp_id=b.emp_id"
                   " inner join time_entry c on a.attendance_id=c.attendance_id"
                   " inner join attendance_status d on c.timing_status=d.attendance_status_id");

using platform::db::RowReader;
using RawValue = RowReader::RawValue;
using listreading::IntAt;
using listreading::TextAt;

// Reads the entries of a query on kEntryColumns. The rows come by date: the
// last date read is kept with its text.
std::vector<TimeEntryRow> ReadEntries(RowReader& rows)
{
    // The local caches below rely on the row order that the callers' queries give: equal dates and
    // repeated employees come in runs.
    std::vector<TimeEntryRow> list;
    listreading::RepeatedTexts kinds;
    listreading::RepeatedTimes times;
    QHash<int, QString> employees; // an employee's name comes back on each of his rows
    std::string lastDateText;
    QDate lastDate;
    bool anyDate = false;
    while (rows.next()) {
        TimeEntryRow row;
        row.timeEntryId = IntAt(rows, 0);
        row.attendanceId = IntAt(rows, 1);
        row.empId = IntAt(rows, 2);
        row.timingStatus = IntAt(rows, 3);
        row.approvalStatus = IntAt(rows, 4);
        // A date stored as text is parsed only when it differs from the previous text date, so a
        // run of rows on one date costs one parse. A non-text value, such as null, is parsed every
        // time and leaves the cache alone.
        const RawValue date = rows.rawValue(5);
        if (date.type == RawValue::Type::Text) {
            const std::string_view text(date.text, size_t(date.size));
            if (!anyDate || text != lastDateText) {
                lastDateText.assign(text);
                lastDate = platform::db::ParseDate(rows.value(5));
                anyDate = true;
            }
            row.date = lastDate;
        } else {
            row.date = platform::db::ParseDate(rows.value(5));
        }
        // The first name read for an employee is reused for all of that employee's later rows, so
        // column 6 is read once per employee.
        if (const auto known = employees.constFind(row.empId); known != employees.cend()) {
            row.employee = *known;
        } else {
            row.employee = TextAt(rows, 6);
            employees.insert(row.empId, row.employee);
        }
        row.from = times.at(rows, 7);
        row.to = times.at(rows, 8);
        row.kind = kinds.at(rows, 9);
        row.reason = TextAt(rows, 10);
        list.push_back(std::move(row));
    }
    return list;
}

// The typed name part that filters, trimmed; empty when none ("All" exactly is none).
QString NameFilter(const TimeEntrySearch& search)
{
    // A chosen employee overrides any typed name, and the same rule holds in both the SQL and the
    // report formula.
    if (search.empId > 0)
        return QString();
    const QString name = search.typedName.trimmed();
    // The untrimmed text is compared with "All", so only that exact text means no filter. For
    // example, "  Smi " filters on "Smi", and " All " filters on "All".
    return search.typedName == QLatin1String("All") ? QString() : name;
}

} // namespace

QString ApprovalText(int approvalStatus)
{
    switch (approvalStatus) {
    case core::kEntryPending: return QStringLiteral("Pending");
    case core::kEntryApproved: return QStringLiteral("Approved");
    case core::kEntryRejected: return QStringLiteral("Rejected");
    default: return QString();
    }
}

std::vector<TimeEntryRow> LoadTimeEntries(const TimeEntrySearch& search)
{
    // Both ends of the range are inclusive.
    QString sql = kEntryColumns + QStringLiteral(" where a.attendance_date>=:from and a.attendance_date<=:to");
    const QString name = NameFilter(search);
    if (!name.isEmpty())
        sql += QStringLiteral(" and ifnull(b.emp_firstname,'')||' '||ifnull(b.emp_lastname,'') like :name escape '\\'");
    if (search.empId > 0)
        sql += QStringLiteral(" and a.emp_id=:emp");
    if (search.kind > 0)
        sql += QStringLiteral(" and c.timing_status=:kind");
    // Ordering by date first keeps equal dates together, which is what makes ReadEntries' date
    // cache hit.
    sql += QStringLiteral(" order by a.attendance_date,emp_name,c.time_from,c.time_entry_id");
    RowReader rows(platform::db::Connection(), sql);
    rows.bind(QStringLiteral(":from"), platform::db::DateText(search.from));
    rows.bind(QStringLiteral(":to"), platform::db::DateText(search.to));
    // Each bind must stay under the same condition that appended its placeholder, or the statement
    // gets an unknown or an unbound parameter.
    if (!name.isEmpty())
        rows.bind(QStringLiteral(":name"), core::LikeContains(name));
    if (search.empId > 0)
        rows.bind(QStringLiteral(":emp"), search.empId);
    if (search.kind > 0)
        rows.bind(QStringLiteral(":kind"), search.kind);
    return ReadEntries(rows);
}

core::SqlQuery PendingDatesQuery(int empId)
{
    // The month abbreviation is cut from the twelve three-letter names at position month*3-2. For
    // example, month 3 gives position 7, "Mar", so the item reads "Mar 05, 2023". The join yields
    // one row per pending entry (status 1), so a day with two pending entries is listed twice.
    return core::SqlQuery(
        QStringLiteral("select a.attendance_id as code,substr('JanFebMarAprMayJunJulAugSepOctNovDec',"
                       "cast(strftime('%m',a.attendance_date) as integer)*3-2,3)||' '||"
                       "strftime('%d',a.attendance_date)||', '||strftime('%Y',a.attendance_date) as name"
                       " from attendance a,time_entry b"
                       " where a.attendance_id=b.attendance_id and a.emp_id=:emp and b.status=1"
                       " order by a.attendance_date,b.time_entry_id"),
        {{QStringLiteral(":emp"), empId}});
}

std::vector<TimeEntryRow> EntriesOfDay(int attendanceId)
{
    RowReader rows(platform::db::Connection(),
                   kEntryColumns + QStringLiteral(" where a.attendance_id=:id order by c.time_entry_id"));
    rows.bind(QStringLiteral(":id"), attendanceId);
    return ReadEntries(rows);
}

void RecomputeAttendanceStatus(int attendanceId, bool reversal)
{
    Statement day(platform::db::Connection(),
                  QStringLiteral("select a.in_time,a.out_time,a.attendance_date,a.out_date,a.status,") +
                      core::NoArrivalSql() +
                      QStringLiteral(" as no_arrival from attendance a where a.attendance_id=:id"));
    day.bind(QStringLiteral(":id"), attendanceId).exec();
    // If the day is not found, the function returns and writes nothing.
    if (!day.next())
        return;
    QTime start, end;
    // A day with no arrival keeps start and end invalid, so only approved entries can cover office
    // hours.
    if (!day.value(QStringLiteral("no_arrival")).toBool()) {
        start = platform::db::ParseTime(day.value(QStringLiteral("in_time")));
        end = core::DaySpanEnd(platform::db::ParseDate(day.value(QStringLiteral("attendance_date"))),
                               platform::db::ParseDate(day.value(QStringLiteral("out_date"))),
                               platform::db::ParseTime(day.value(QStringLiteral("out_time"))));
        // If no end can be derived, the span collapses to zero length at the arrival time.
        if (!end.isValid())
            end = start;
    }
    const int status = day.value(QStringLiteral("status")).toInt();

    // Only entries with status 2 (approved) count toward coverage.
    Statement entries(platform::db::Connection(),
                      QStringLiteral("select time_from,time_to from time_entry where attendance_id=:id and status=2"));
    entries.bind(QStringLiteral(":id"), attendanceId).exec();
    QList<core::CoveredTime> approved;
    while (entries.next())
        approved << core::CoveredTime{entries.value(0).toString(), entries.value(1).toString()};

    const core::AppState& app = core::App();
    const bool covered = core::OfficeHoursCovered(start, end, approved, platform::db::ParseTime(app.OfficeStartTime),
                                                  platform::db::ParseTime(app.OfficeEndTime));
    // Zero means the status is left unchanged. A covered day becomes kDayCovered; a day that was
    // covered but loses coverage through a reversal becomes kDayShort; in every other case nothing
    // is written.
    int newStatus = 0;
    if (covered)
        newStatus = core::kDayCovered;
    else if (reversal && status == core::kDayCovered)
        newStatus = core::kDayShort;
    if (newStatus == 0)
        return;
    platform::db::Execute(
        QStringLiteral("update attendance set status=:status,date_changed=:today where attendance_id=:id"),
        {{QStringLiteral(":status"), newStatus},
         {QStringLiteral(":today"), platform::db::DateText(platform::sys::Today())},
         {QStringLiteral(":id"), attendanceId}});
}

void SaveDecisions(const std::vector<int>& timeEntryIds, int decision, const QString& comment)
{
    // Every entry's update and recompute share this transaction, which is committed only after the
    // whole list is done.
    platform::db::Transaction transaction;
    for (const int id : timeEntryIds) {
        Statement entry(platform::db::Connection(),
                        QStringLiteral("select attendance_id,status from time_entry where time_entry_id=:id"));
        entry.bind(QStringLiteral(":id"), id).exec();
        // An entry another user deleted, or a restore took away, is said to be
        // gone, and no decision of the list is written.
        if (!entry.next())
            throw platform::db::NamedRecordGone(core::RecordGoneMessage(core::NamedRecord::TimeEntry));
        const int attendanceId = entry.value(0).toInt();
        // For example, an entry at 2 (approved) decided 3 (rejected) counts as a reversal, while
        // an approved entry approved again does not.
        const bool reversal = entry.value(1).toInt() == core::kEntryApproved && decision != core::kEntryApproved;
        platform::db::Execute(
            QStringLiteral("update time_entry set hr_comment=:comment,status=:decision where time_entry_id=:id"),
            {{QStringLiteral(":comment"), comment.trimmed()},
             {QStringLiteral(":decision"), decision},
             {QStringLiteral(":id"), id}});
        // The recompute runs after this entry's update so that it sees the new status. Entries on
        // the same day cause that day to be recomputed once per entry.
        RecomputeAttendanceStatus(attendanceId, reversal);
    }
    transaction.commit();
}

QString ApprovalSelectionFormula(const TimeEntrySearch& search)
{
    // This uses the report engine's formula syntax, with #-delimited dates; both bounds are
    // inclusive, as in LoadTimeEntries.
    QString formula = QStringLiteral("{attendance.attendance_date}>=#%1# and {attendance.attendance_date}<=#%2#")
                          .arg(FormulaDate(search.from), FormulaDate(search.to));
    const QString name = NameFilter(search);
    // The name part is escaped by core::FormulaText and wrapped in * wildcards, so it matches
    // anywhere in the full name.
    if (search.empId > 0)
        formula += QStringLiteral(" and {attendance.emp_id}=") + QString::number(search.empId);
    else if (!name.isEmpty())
        formula += QStringLiteral(" and {employees.emp_firstname}+' '+{employees.emp_lastname} like '*") +
                   core::FormulaText(name) + QStringLiteral("*'");
    if (search.kind > 0)
        formula += QStringLiteral(" and {time_entry.timing_status}=") + QString::number(search.kind);
    return formula;
}

int ApprovalReportKind(int groupBy)
{
    // Any Group By position other than 1 or 2 selects the ungrouped approval report.
    switch (groupBy) {
    case 1: return core::Number(core::Report::AttendanceApprovalByEmployee);
    case 2: return core::Number(core::Report::AttendanceApprovalByAppliedFor);
    default: return core::Number(core::Report::AttendanceApproval);
    }
}

} // namespace worktime
