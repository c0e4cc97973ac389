/*
 * Upgrades an older company file's attendance and project_log tables so that each employee has a
 * single attendance row per date. UpgradeWorkingDays drives it: it adds the new columns, fills
 * no_arrival and out_date from the existing times, merges duplicate rows, and then creates the
 * unique index. The presence of that index marks a finished upgrade, so a file that already has it
 * is left untouched. Merging reads each repeated employee and date into DayRow values and writes
 * the combined row back through MergeDay.
 */
#include "core/AttendanceUpgrade.h"

#include <vector>

#include <QTime>

#include "platform/db/Db.h"
#include "platform/db/Formats.h"

namespace core {

namespace {

using platform::db::Execute;
using platform::db::Scalar;
using platform::db::Statement;

// Its presence in sqlite_master is what lets a later run skip the whole upgrade.
const QString kOneDayIndex = QStringLiteral("ux_attendance_emp_date");

bool HasColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return Scalar(db, QStringLiteral("select count(*) from pragma_table_info(:table) where name=:column"),
                  {{QStringLiteral(":table"), table}, {QStringLiteral(":column"), column}})
               .toInt() > 0;
}

// Checking first lets the upgrade rerun over a file that already has some of the columns, because
// SQLite's add column fails on a duplicate name.
void AddColumn(const QSqlDatabase& db, const QString& table, const QString& column, const QString& type)
{
    if (!HasColumn(db, table, column))
        Execute(db, QStringLiteral("alter table %1 add column %2 %3").arg(table, column, type));
}

// One attendance row of an employee's day, as the merge reads it.
struct DayRow {
    // The attendance_id the row is written back or deleted by.
    int id = 0;
    // True unless no_arrival is 1; a null counts as an arrival.
    bool arrival = false;
    // Parsed only to compare times; the stored values below are what get written back.
    QTime in;
    QTime out;
    QDate outDate; // the close's date: the row's own date when none is stored
    // The raw column values, written back unchanged, so the kept row holds the same text a source
    // row held.
    QVariant storedIn;
    QVariant storedOut;
    QVariant storedOutDate;
    int status = 0;
};

// A close later than another: by its date, then by its time of day.
bool ClosedLater(const DayRow& row, const DayRow& than)
{
    // A close at 01:00 on the next date is later than one at 23:00 on the row's own date, because
    // the dates are compared before the times.
    return row.outDate > than.outDate || (row.outDate == than.outDate && than.out.secsTo(row.out) > 0);
}

// Merges the rows of one employee and date into the first of them that
// records an arrival (the rows come arrivals first, then by id).
void MergeDay(const QSqlDatabase& db, const std::vector<DayRow>& rows)
{
    // The read orders arrival rows first and then by id, so this is the lowest-id arrival row, or
    // the lowest-id row when none is an arrival.
    const DayRow& keep = rows.front();
    DayRow merged = keep;
    for (const DayRow& row : rows) {
        if (row.arrival != keep.arrival)
            continue; // an application's range is kept by its time entries
        // secsTo is positive when row.in comes before merged.in; for example, with arrivals at
        // 08:00 and 07:30, the 07:30 one wins.
        if (row.in.isValid() && (!merged.in.isValid() || row.in.secsTo(merged.in) > 0)) {
            merged.in = row.in;
            merged.storedIn = row.storedIn;
        }
        if (row.out.isValid() && (!merged.out.isValid() || ClosedLater(row, merged))) {
            merged.out = row.out;
            merged.outDate = row.outDate;
            merged.storedOut = row.storedOut;
            merged.storedOutDate = row.storedOutDate;
        }
        // A day counts as covered when one of its closes found it so.
        if (keep.arrival && row.status == 1)
            merged.status = 1;
    }
    // The merged values go into the kept row before the others are removed.
    Execute(db,
            QStringLiteral("update attendance set in_time=:in,out_time=:out,out_date=:outDate,status=:status"
                           " where attendance_id=:id"),
            {{QStringLiteral(":in"), merged.storedIn},
             {QStringLiteral(":out"), merged.storedOut},
             {QStringLiteral(":outDate"), merged.storedOutDate},
             {QStringLiteral(":status"), merged.status},
             {QStringLiteral(":id"), keep.id}});
    for (size_t i = 1; i < rows.size(); ++i) {
        // The time entries are moved before the row they point at is deleted, so no entry is left
        // pointing at a missing attendance row.
        Execute(db, QStringLiteral("update time_entry set attendance_id=:keep where attendance_id=:id"),
                {{QStringLiteral(":keep"), keep.id}, {QStringLiteral(":id"), rows[i].id}});
        Execute(db, QStringLiteral("delete from attendance where attendance_id=:id"),
                {{QStringLiteral(":id"), rows[i].id}});
    }
}

// Collects every employee and date that has more than one row, then merges each group.
void MergeRepeatedDays(const QSqlDatabase& db)
{
    struct Day {
        QVariant empId;
        QVariant date;
    };
    std::vector<Day> repeated;
    {
        // The listing statement lives in its own block, so it is finished before any update
        // changes the table it reads.
        Statement days(db, QStringLiteral("select emp_id,attendance_date from attendance"
                                          " where emp_id is not null and attendance_date is not null"
                                          " group by emp_id,attendance_date having count(*)>1"));
        days.exec();
        while (days.next())
            repeated.push_back({days.value(0), days.value(1)});
    }
    for (const Day& day : repeated) {
        // The second column is the arrival flag, and the seventh is attendance_date, which stands
        // in for a missing out_date.
        Statement read(db, QStringLiteral("select attendance_id,ifnull(no_arrival,0)<>1,in_time,out_time,out_date,"
                                          "status,attendance_date from attendance"
                                          " where emp_id=:emp and attendance_date=:date"
                                          " order by ifnull(no_arrival,0)=1,attendance_id"));
        read.bind({{QStringLiteral(":emp"), day.empId}, {QStringLiteral(":date"), day.date}}).exec();
        std::vector<DayRow> rows;
        while (read.next()) {
            DayRow row;
            row.id = read.value(0).toInt();
            row.arrival = read.value(1).toBool();
            row.storedIn = read.value(2);
            row.in = platform::db::ParseTime(row.storedIn);
            row.storedOut = read.value(3);
            row.out = platform::db::ParseTime(read.value(3));
            row.storedOutDate = read.value(4);
            row.outDate = row.storedOutDate.isNull() ? platform::db::ParseDate(read.value(6))
                                                     : platform::db::ParseDate(row.storedOutDate);
            row.status = read.value(5).toInt();
            rows.push_back(row);
        }
        // Guards against a group that no longer shows two rows when it is read again.
        if (rows.size() > 1)
            MergeDay(db, rows);
    }
}

} // namespace

void UpgradeWorkingDays(const QSqlDatabase& db)
{
    // A file that an earlier program's upgrade left part-way may have them already.
    if (Scalar(db, QStringLiteral("select count(*) from sqlite_master where type='index' and name=:name"),
               {{QStringLiteral(":name"), kOneDayIndex}})
            .toInt() > 0)
        return;
    // Rows with a null emp_id or date are never merged; SQLite's unique index treats nulls as
    // distinct, so those rows do not block it.
    AddColumn(db, QStringLiteral("attendance"), QStringLiteral("no_arrival"), QStringLiteral("INTEGER"));
    AddColumn(db, QStringLiteral("attendance"), QStringLiteral("out_date"), QStringLiteral("TEXT"));
    AddColumn(db, QStringLiteral("project_log"), QStringLiteral("out_date"), QStringLiteral("TEXT"));
    // Marks a row as recording no arrival when its status is above 2, when it has no in-time, or
    // when its times match a time entry of its own.
    Execute(db, QStringLiteral("update attendance set no_arrival=1"
                               " where ifnull(status,0)>2 or in_time is null or trim(in_time)=''"
                               " or exists(select 1 from time_entry t where t.attendance_id=attendance.attendance_id"
                               " and t.time_from=attendance.in_time and t.time_to=attendance.out_time)"));
    // For an arrival at 22:00 that closed at 06:00, the close falls on attendance_date plus one
    // day; the other rows are left null and read as their own date.
    Execute(db, QStringLiteral("update attendance set out_date=date(attendance_date,'+1 day')"
                               " where ifnull(no_arrival,0)<>1 and out_date is null and time(out_time)<time(in_time)"));
    // Each log row with a readable out_time gets a date, either the next day or its own log_date.
    Execute(db, QStringLiteral("update project_log set out_date=case when time(out_time)<time(in_time)"
                               " then date(log_date,'+1 day') else date(log_date) end"
                               " where out_date is null and time(out_time) is not null"));
    MergeRepeatedDays(db);
    Execute(db, QStringLiteral("drop index if exists ix_attendance_emp_date"));
    // This must run after the merge; with duplicates left, creating the unique index fails.
    Execute(db, QStringLiteral("create unique index %1 on attendance (emp_id, attendance_date)").arg(kOneDayIndex));
}

} // namespace core
