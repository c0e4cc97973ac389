/*
 * Tests the worktime attendance and approval functions against the fresh company database that
 * CompanyFixture provides. They cover leave-day arithmetic, applying for time over a range,
 * starting a day on arrival, listing days with their derived status and duration, report selection
 * formulas, and saving HR decisions on time entries. SetUp copies kOffice into the shared
 * AppState, so functions that read AppState agree with those given kOffice explicitly. addDay and
 * addEntry insert raw rows with chosen ids so that each test can build the exact state it checks.
 */
#include <gtest/gtest.h>

#include "core/AppState.h"
#include "core/WorkingDay.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "time/Approval.h"
#include "time/Attendance.h"

using namespace worktime;

namespace {

constexpr int kNora = 5;
constexpr int kOtto = 6;
// These are time-entry kinds stored in timing_status. An application of kind kLeave also stores 5
// as its days' attendance status, as the first apply test shows.
constexpr int kPermission = 3;
constexpr int kLeave = 5;

// With this week-off pattern, days 8 and 14 (Sunday and Saturday) list as Week Off and are skipped
// by applications.
const OfficeHours kOffice{QStringLiteral("09:00:00"), QStringLiteral("17:00:00"), QStringLiteral("1000001")};

QDate Day(int day)
{
    return QDate(2026, 3, day); // 8 March 2026 is a Sunday
}

class AttendanceTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        testsupport::AddEmployee(kNora, QStringLiteral("Nora"), QStringLiteral("Quill"));
        testsupport::AddEmployee(kOtto, QStringLiteral("Otto"), QStringLiteral("Berg"));
        core::AppState& app = core::App();
        app.OfficeStartTime = kOffice.start;
        app.OfficeEndTime = kOffice.end;
        app.WeekOffPattern = kOffice.weekOffPattern;
    }

    // The in and out times are QVariants so that a null QVariant stores NULL, giving a day that is
    // still open.
    void addDay(int id, int emp, int day, const QVariant& in, const QVariant& out, int status)
    {
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,status)"
             " values(:id,:emp,:date,:in,:out,:status)",
             {{":id", id},
              {":emp", emp},
              {":date", Day(day).toString(Qt::ISODate)},
              {":in", in},
              {":out", out},
              {":status", status}});
    }

    // The day parameter is the attendance_id of the owning row, not a calendar day.
    void addEntry(int id, int day, const char* from, const char* to, int kind, int status)
    {
        exec("insert into time_entry(time_entry_id,attendance_id,time_from,time_to,timing_status,reason,status)"
             " values(:id,:day,:from,:to,:kind,'why',:status)",
             {{":id", id}, {":day", day}, {":from", from}, {":to", to}, {":kind", kind}, {":status", status}});
    }

    // The reason is padded so tests can see it stored trimmed, as "dentist".
    Application application(int from, int to, const char* timeFrom, const char* timeTo, int kind = kPermission)
    {
        return Application{kNora,
                           Day(from),
                           Day(to),
                           QTime::fromString(timeFrom, "HH:mm:ss"),
                           QTime::fromString(timeTo, "HH:mm:ss"),
                           kind,
                           QStringLiteral("  dentist  ")};
    }
};

// Leave days are whole hours over whole office hours, with each time truncated to its hour. For
// example, 10:45 to 11:15 gives 11 minus 10 = 1 hour over 8, which is 0.125 and shows as 0.12. A
// third case gives 3 over 8 = 0.375, which shows as 0.38; both round half to even. Days count as
// to minus from plus 1, so the 12th to the 10th gives minus 1.
TEST(LeaveDaysTest, WholeHoursOverWholeOfficeHours)
{
    struct Case {
        const char* name;
        int from, to;
        const char* timeFrom;
        const char* timeTo;
        bool includeOffDays;
        const char* office;
        const char* shown;
    };
    const Case cases[] = {
        {"a week, off days left out", 8, 14, "09:00:00", "18:00:00", false, "18:00:00", "5"},
        {"a week, off days included", 8, 14, "09:00:00", "18:00:00", true, "18:00:00", "7"},
        {"half a day", 10, 10, "09:00:00", "13:00:00", false, "17:00:00", "0.5"},
        {"10:45 to 11:15 is one hour", 10, 10, "10:45:00", "11:15:00", false, "17:00:00", "0.12"},
        {"10:05 to 10:55 is none", 10, 10, "10:05:00", "10:55:00", false, "17:00:00", "0"},
        {"a third rounded", 10, 10, "09:00:00", "12:00:00", false, "18:00:00", "0.33"},
        {"a half cent up to the even digit", 10, 10, "09:00:00", "12:00:00", false, "17:00:00", "0.38"},
        {"To before From", 11, 10, "09:00:00", "17:00:00", true, "17:00:00", "0"},
        {"two days back", 12, 10, "09:00:00", "17:00:00", true, "17:00:00", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfficeHours office = kOffice;
        office.end = c.office;
        EXPECT_EQ(LeaveDaysText(ComputeLeaveDays(Day(c.from), Day(c.to), QTime::fromString(c.timeFrom, "HH:mm:ss"),
                                                 QTime::fromString(c.timeTo, "HH:mm:ss"), c.includeOffDays, office)),
                  c.shown);
    }
    // An office span of 09:00 to 09:59 truncates to zero whole hours, and the computation throws.
    OfficeHours sameHour = kOffice;
    sameHour.end = "09:59:00";
    EXPECT_THROW(ComputeLeaveDays(Day(10), Day(10), QTime(9, 0), QTime(10, 0), false, sameHour), std::exception);
}

TEST_F(AttendanceTest, ApplyWritesOneRowAndOneEntryPerWorkingDay)
{
    // Days 9 to 13 each get a row. Days 8 and 14 are off days and are skipped.
    EXPECT_EQ(ApplyForTime(application(8, 14, "09:00:00", "17:00:00", kLeave), kOffice.weekOffPattern),
              ApplyResult::Applied);
    // The times and status come from the application, and date_created is the fixture's current
    // day.
    EXPECT_EQ(testsupport::Rows("select attendance_date,emp_id,in_time,out_time,status,date_created from attendance"
                                " order by attendance_date"),
              "2026-03-09 5 09:00:00 17:00:00 5 2026-03-10 | 2026-03-10 5 09:00:00 17:00:00 5 2026-03-10 | "
              "2026-03-11 5 09:00:00 17:00:00 5 2026-03-10 | 2026-03-12 5 09:00:00 17:00:00 5 2026-03-10 | "
              "2026-03-13 5 09:00:00 17:00:00 5 2026-03-10");
    EXPECT_EQ(count("time_entry"), 5);
    // All five entries are identical, so grouping by time_from collapses them to one row: pending
    // (status 1), with no HR comment.
    EXPECT_EQ(testsupport::Rows(
                  "select time_from,time_to,timing_status,reason,ifnull(hr_comment,'null'),status from time_entry"
                  " group by time_from"),
              "09:00:00 17:00:00 5 dentist null 1");
    // Every entry is joined to an attendance row, with none left orphaned.
    EXPECT_EQ(scalar("select count(*) from time_entry t join attendance a on a.attendance_id=t.attendance_id"), 5);

    // Only off days in the range: nothing written, and no refusal.
    EXPECT_EQ(ApplyForTime(application(14, 15, "09:00:00", "10:00:00"), kOffice.weekOffPattern), ApplyResult::Applied);
    EXPECT_EQ(count("time_entry"), 5);
}

TEST_F(AttendanceTest, AnOverlapOnAnyDayWritesNothingAtAll)
{
    addDay(1, kNora, 11, "09:00:00", "13:00:00", 2);
    // The clash is on day 11 only, yet no row is written for days 9, 10, 12 or 13: the whole range
    // is checked before any write.
    EXPECT_EQ(ApplyForTime(application(9, 13, "12:00:00", "15:00:00"), kOffice.weekOffPattern), ApplyResult::Overlap);
    EXPECT_EQ(count("attendance"), 1);
    EXPECT_EQ(count("time_entry"), 0);

    // The edges of a day: a range that touches its span meets it, one that wraps it too.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        ApplyResult result;
    };
    const Case cases[] = {
        {"From at the out time", "13:00:00", "15:00:00", ApplyResult::Overlap},
        {"To at the in time", "08:00:00", "09:00:00", ApplyResult::Overlap},
        {"around the day", "08:00:00", "14:00:00", ApplyResult::Overlap},
        {"a second after", "13:00:01", "15:00:00", ApplyResult::Applied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing entries after each case stops an applied case from changing the next one's
        // outcome. Day 11's attendance row keeps its span of 09:00 to 13:00.
        exec("delete from time_entry");
        EXPECT_EQ(ApplyForTime(application(11, 11, c.from, c.to), kOffice.weekOffPattern), c.result);
    }
}

TEST_F(AttendanceTest, EntriesOfTheDayWidenItsSpanWhateverTheirDecision)
{
    addDay(1, kNora, 10, "09:00:00", "13:00:00", 2);
    // Entry status 3 is a rejection, yet the entry still stretches the day's span to 09:00 to
    // 15:00. So 14:30 overlaps and 15:00:01 does not.
    addEntry(1, 1, "14:00:00", "15:00:00", kPermission, 3); // rejected
    EXPECT_EQ(ApplyForTime(application(10, 10, "14:30:00", "16:00:00"), kOffice.weekOffPattern), ApplyResult::Overlap);
    EXPECT_EQ(ApplyForTime(application(10, 10, "15:00:01", "16:00:00"), kOffice.weekOffPattern), ApplyResult::Applied);

    // A day still open ends, so far, at its arrival.
    addDay(2, kNora, 11, "09:30:00", QVariant(), 2);
    // The open day's span is 09:30 to 09:30, so a request starting at 09:30 touches it.
    EXPECT_EQ(ApplyForTime(application(11, 11, "09:30:00", "10:00:00"), kOffice.weekOffPattern), ApplyResult::Overlap);
    EXPECT_EQ(ApplyForTime(application(11, 11, "15:00:00", "17:00:00"), kOffice.weekOffPattern), ApplyResult::Applied);
}

TEST_F(AttendanceTest, ApplyRefusesReversedRanges)
{
    EXPECT_EQ(ApplyForTime(application(11, 10, "09:00:00", "10:00:00"), kOffice.weekOffPattern),
              ApplyResult::DateOrder);
    // Times out of order by one second are refused. Equal times pass and write one entry.
    EXPECT_EQ(ApplyForTime(application(10, 10, "10:00:01", "10:00:00"), kOffice.weekOffPattern),
              ApplyResult::TimeOrder);
    EXPECT_EQ(ApplyForTime(application(10, 10, "10:00:00", "10:00:00"), kOffice.weekOffPattern), ApplyResult::Applied);
    EXPECT_EQ(count("time_entry"), 1);
}

TEST_F(AttendanceTest, TheArrivalWritesTheDayAndForALateOneThePendingEntry)
{
    // The fields are the employee, the date, two times, the late flag, the entry kind and the
    // reason. In these tests, the second time is stored as in_time.
    ArrivalInput onTime{kNora, Day(10), "09:00:00", "09:00:00", false, 0, ""};
    EXPECT_FALSE(IsLateArrival("09:00:00", "09:00:00"));
    // Lateness is strictly later: the same second is on time.
    EXPECT_TRUE(IsLateArrival("09:00:00", "09:00:01"));
    EXPECT_THROW(IsLateArrival("nine", "09:00:01"), std::exception);
    const Arrival first = StartDay(onTime);
    EXPECT_EQ(first.attendanceId, 1);
    // For both arrivals, todayInTime returns the first time given, 09:00:00, even when the stored
    // in_time is 09:20:00.
    EXPECT_EQ(first.todayInTime, "09:00:00");
    EXPECT_EQ(count("time_entry"), 0);

    const Arrival late = StartDay({kOtto, Day(10), "09:00:00", "09:20:00", true, kPermission, " traffic "});
    EXPECT_EQ(late.attendanceId, 2);
    EXPECT_EQ(late.todayInTime, "09:00:00");
    // A late arrival starts the day open with status 2.
    EXPECT_EQ(testsupport::Rows("select emp_id,attendance_date,in_time,ifnull(out_time,'null'),status from attendance"
                                " where attendance_id=2"),
              "6 2026-03-10 09:20:00 null 2");
    // The late entry covers 09:00 to the arrival at 09:20, with the reason trimmed and the entry
    // pending.
    EXPECT_EQ(testsupport::Rows("select attendance_id,time_from,time_to,timing_status,reason,status from time_entry"),
              "2 09:00:00 09:20:00 3 traffic 1");

    // With no late reasons to choose from, a late day still starts, without an entry.
    StartDay({kNora, Day(11), "09:00:00", "09:20:00", true, 0, ""});
    EXPECT_EQ(count("time_entry"), 1);
}

TEST_F(AttendanceTest, TheArrivalFillsInADayMadeByAnApplication)
{
    ASSERT_EQ(ApplyForTime(application(10, 10, "14:00:00", "16:00:00"), kOffice.weekOffPattern), ApplyResult::Applied);
    // The arrival reuses row 1 made by the application, rather than inserting a second row for the
    // day.
    const Arrival arrival = StartDay({kNora, Day(10), "09:00:00", "08:55:00", false, 0, ""});
    EXPECT_EQ(arrival.attendanceId, 1);
    // The arrival time replaces the application's in_time and clears out_time.
    EXPECT_EQ(testsupport::Rows("select attendance_id,in_time,ifnull(out_time,'null'),status from attendance"),
              "1 08:55:00 null 2");
    // The application's entry is kept unchanged.
    EXPECT_EQ(testsupport::Rows("select time_from,time_to from time_entry"), "14:00:00 16:00:00");
}

TEST_F(AttendanceTest, EveryReaderOfADayTakesACloseAfterMidnightAsLeavingAfterTheOfficeEnd)
{
    // Each reader must treat an out_date after the attendance date as leaving after the 17:00
    // office end.
    enum class Reader {
        Approve, // the late entry 09:00 to 09:30 approved
        Reverse, // an approved entry 12:00 to 13:00 rejected
        Apply,   // an application for 12:00 to 13:00 of the day
    };
    struct Case {
        const char* name;
        const char* in;
        const char* out;
        const char* outDate; // the date of the close
        Reader reader;
        int status;          // the day's status after the decision
        ApplyResult applied; // the application's outcome
        const char* duration;
    };
    const Case cases[] = {
        {"late, closed after midnight, approved",
         "09:30:00",
         "00:30:00",
         "2026-03-11",
         Reader::Approve,
         1,
         {},
         "15:00:00"},
        {"late, closed before the office end, approved",
         "09:30:00",
         "16:00:00",
         "2026-03-10",
         Reader::Approve,
         2,
         {},
         "06:30:00"},
        {"on time, closed after midnight, reversed",
         "09:00:00",
         "00:30:00",
         "2026-03-11",
         Reader::Reverse,
         1,
         {},
         "15:30:00"},
        {"on time, closed early, reversed", "09:00:00", "16:00:00", "2026-03-10", Reader::Reverse, 2, {}, "07:00:00"},
        {"closed after midnight, noon applied for", "09:30:00", "00:30:00", "2026-03-11", Reader::Apply, 2,
         ApplyResult::Overlap, "15:00:00"},
        {"closed the next morning, noon applied for", "09:00:00", "10:00:00", "2026-03-11", Reader::Apply, 2,
         ApplyResult::Overlap, "25:00:00"},
        {"closed before noon, noon applied for", "09:30:00", "11:00:00", "2026-03-10", Reader::Apply, 2,
         ApplyResult::Applied, "01:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from attendance");
        exec("delete from time_entry");
        const bool reverse = c.reader == Reader::Reverse;
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,out_time,out_date,status)"
             " values(1,:emp,'2026-03-10',:in,:out,:outDate,:status)",
             {{":emp", kNora}, {":in", c.in}, {":out", c.out}, {":outDate", c.outDate}, {":status", reverse ? 1 : 2}});
        switch (c.reader) {
        case Reader::Approve:
            addEntry(1, 1, "09:00:00", "09:30:00", kPermission, core::kEntryPending);
            SaveDecisions({1}, core::kEntryApproved, "");
            break;
        case Reader::Reverse:
            addEntry(1, 1, "12:00:00", "13:00:00", kPermission, core::kEntryApproved);
            SaveDecisions({1}, core::kEntryRejected, "");
            break;
        case Reader::Apply:
            EXPECT_EQ(ApplyForTime(application(10, 10, "12:00:00", "13:00:00"), kOffice.weekOffPattern), c.applied);
            break;
        }
        EXPECT_EQ(scalar("select status from attendance").toInt(), c.status);
        const std::vector<AttendanceListRow> list = LoadAttendanceDays(Day(10), Day(10), kNora, kOffice.weekOffPattern);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].duration, c.duration);
    }
}

TEST_F(AttendanceTest, ADayMadeByAnApplicationIsToldByHowItWasMadeNotByItsTimes)
{
    struct Case {
        const char* name;
        bool arrived;    // the employee arrived at 09:00:00 on the day and closed it at 17:00:00
        bool hasArrival; // a later login finds the arrival (no arrival entry)
    };
    // In both cases, the day ends up with in and out times of 09:00 to 17:00, so only the way it
    // was made tells the two apart.
    const Case cases[] = {
        {"a leave of 09:00 to 17:00, then an arrival at 09:00 closed at 17:00", true, true},
        {"a leave of 09:00 to 17:00 approved, no arrival", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from attendance");
        exec("delete from time_entry");
        ASSERT_EQ(ApplyForTime(application(10, 10, "09:00:00", "17:00:00", kLeave), kOffice.weekOffPattern),
                  ApplyResult::Applied);
        // The application's only entry is approved.
        SaveDecisions({scalar("select time_entry_id from time_entry").toInt()}, core::kEntryApproved, "");
        if (c.arrived) {
            core::AppState& app = core::App();
            const Arrival arrival = StartDay({kNora, Day(10), "09:00:00", "09:00:00", false, 0, ""});
            // The login employee and today's attendance are set as a login would set them, before
            // the day is closed at 17:00.
            app.Login.CurrentEmpId = kNora;
            app.TodayAttendanceId = arrival.attendanceId;
            app.TodayInTime = arrival.todayInTime;
            core::CloseWorkingDay(QDateTime(Day(10), QTime(17, 0)));
        }
        EXPECT_EQ(testsupport::Rows("select in_time,out_time from attendance"), "09:00:00 17:00:00");
        // Only the day with a real arrival counts as today's attendance for a later login.
        EXPECT_EQ(core::FindTodaysAttendance(kNora).has_value(), c.hasArrival);
        // An arrival entry of the day (late at 09:30) fills in only a day without an arrival.
        const int day = scalar("select attendance_id from attendance").toInt();
        // With an arrival, the row keeps its times and no entry is added. Without one, the late
        // arrival fills in 09:30 and reopens the day. The new pending entry gives a second
        // time_entry.
        const Arrival late = StartDay({kNora, Day(10), "09:00:00", "09:30:00", true, kPermission, "bus"});
        EXPECT_EQ(late.attendanceId, day);
        EXPECT_EQ(testsupport::Rows("select in_time,ifnull(out_time,'open') from attendance"),
                  c.hasArrival ? "09:00:00 17:00:00" : "09:30:00 open");
        EXPECT_EQ(count("time_entry"), c.hasArrival ? 1 : 2);
    }
}

TEST_F(AttendanceTest, OneEmployeeDayByDayWithAbsentAndWeekOffDays)
{
    // Before any rows exist, each day in the range is still listed, newest first, as Absent or
    // Week Off, with empty times.
    std::vector<AttendanceListRow> list = LoadAttendanceDays(Day(8), Day(14), kNora, kOffice.weekOffPattern);
    ASSERT_EQ(list.size(), 7u);
    QStringList statuses;
    for (const AttendanceListRow& row : list) {
        statuses << row.date.toString("dd") + " " + row.status;
        EXPECT_TRUE(row.inTime.isEmpty() && row.outTime.isEmpty() && row.duration.isEmpty() && row.approval.isEmpty());
    }
    EXPECT_EQ(statuses, (QStringList{"14 Week Off", "13 Absent", "12 Absent", "11 Absent", "10 Absent", "09 Absent",
                                     "08 Week Off"}));

    addDay(1, kNora, 10, "09:00:00", "17:30:15", 1);
    addEntry(1, 1, "08:00:00", "09:00:00", kPermission, 1); // Permission pending
    addEntry(2, 1, "17:30:15", "18:00:00", 6, 2);           // On Duty approved
    // Working on an off day keeps the status Week Off but shows the duration. Its two kind-7
    // entries (one approved, one rejected) name "Over Time" once.
    addDay(2, kNora, 14, "10:00:00", "12:00:00", 2);        // worked on an off day
    addEntry(3, 2, "12:00:00", "13:00:00", 7, 2);
    addEntry(4, 2, "13:00:00", "14:00:00", 7, 3);
    // Otto's row must not appear in the list for kNora.
    addDay(3, kOtto, 10, "23:00:00", "01:00:00", 2);
    list = LoadAttendanceDays(Day(8), Day(14), kNora, kOffice.weekOffPattern);
    ASSERT_EQ(list.size(), 7u);
    const AttendanceListRow& offDay = list[0];
    EXPECT_EQ(offDay.status, "Week Off");
    EXPECT_EQ(offDay.duration, "02:00:00");
    EXPECT_EQ(offDay.approval, "Over Time");
    EXPECT_EQ(offDay.attendanceId, 2);
    const AttendanceListRow& tuesday = list[4];
    EXPECT_EQ(tuesday.date, Day(10));
    EXPECT_EQ(tuesday.inTime, "09:00:00");
    // 09:00:00 to 17:30:15 gives 08:30:15.
    EXPECT_EQ(tuesday.duration, "08:30:15");
    EXPECT_EQ(tuesday.approval, "On Duty, Permission");
    // One pending entry makes the shown status "Pending", while statusCode keeps the stored
    // attendance status, 1.
    EXPECT_EQ(tuesday.status, "Pending");
    EXPECT_EQ(tuesday.statusCode, 1);

    // Two pending entries of one kind name the kind once, and still show "Pending".
    exec("update time_entry set timing_status=3,status=1");
    list = LoadAttendanceDays(Day(10), Day(10), kNora, kOffice.weekOffPattern);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].approval, "Permission");
    EXPECT_EQ(list[0].status, "Pending");

    // All employees: only the rows, newest first, each with its own weekday and a duration across midnight.
    exec("update time_entry set status=2");
    // For all employees, only existing rows are listed; absent days are not. Otto's 23:00 to 01:00
    // gives 02:00:00 across midnight, and status 2 on a working day shows as Short Hours.
    list = LoadAttendanceDays(Day(8), Day(14), 0, kOffice.weekOffPattern);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].employee, "Nora Quill");
    EXPECT_EQ(list[0].status, "Week Off");
    EXPECT_EQ(list[1].status, "Present");
    EXPECT_EQ(list[2].employee, "Otto Berg");
    EXPECT_EQ(list[2].status, "Short Hours");
    EXPECT_EQ(list[2].duration, "02:00:00");
}

TEST_F(AttendanceTest, AttendancePrintFormula)
{
    // The range uses inclusive bounds with dates written as dd-MMM-yyyy. Employee 0 adds no
    // employee clause.
    EXPECT_EQ(AttendanceSelectionFormula(Day(1), Day(10), 0),
              "{attendance.attendance_date}>=#01-Mar-2026# and {attendance.attendance_date}<=#10-Mar-2026#");
    EXPECT_EQ(AttendanceSelectionFormula(Day(1), Day(10), kNora),
              "{attendance.attendance_date}>=#01-Mar-2026# and {attendance.attendance_date}<=#10-Mar-2026#"
              " and {attendance.emp_id}=5");
    EXPECT_EQ(ReportDateValue(Day(1)), "'Mar 01, 2026'");
    // The month index starts at 0, so 1 means February. An index of 3 with day 31 is the 31st of a
    // 30-day month, which is refused.
    EXPECT_FALSE(ComboDate("31", 3, "2026"));
    EXPECT_FALSE(ComboDate("29", 1, "2026"));
    // A leap year accepts 29 February.
    EXPECT_EQ(ComboDate("29", 1, "2028"), QDate(2028, 2, 29));
}

// ---- Approval ----

TEST_F(AttendanceTest, ADecisionStoresItsCommentAndRaisesOnlyOnApprovedEntries)
{
    // Days 1 and 2 start at status 2, each with one pending permission entry.
    addDay(1, kNora, 10, "09:20:00", "17:00:00", 2);
    addEntry(1, 1, "09:00:00", "09:20:00", kPermission, 1);
    addDay(2, kNora, 11, "09:00:00", "16:00:00", 2);
    addEntry(2, 2, "16:00:00", "17:00:00", kPermission, 1);

    SaveDecisions({1, 2}, core::kEntryRejected, "  ");
    // A blank comment is stored trimmed to an empty string, not NULL, so the concatenation shows
    // [].
    EXPECT_EQ(testsupport::Rows("select time_entry_id,status,'['||hr_comment||']' from time_entry order by 1"),
              "1 3 [] | 2 3 []");
    EXPECT_EQ(testsupport::Rows("select status from attendance order by 1"), "2 | 2")
        << "a rejected entry covers nothing";

    SaveDecisions({1}, core::kEntryApproved, " fine ");
    // Approving entry 1 raises only day 1 to 1 and stamps date_changed. Day 2 keeps an empty
    // date_changed.
    EXPECT_EQ(testsupport::Rows("select status,date_changed from attendance order by 1"), "1 2026-03-10 | 2 ");
    EXPECT_EQ(scalar("select hr_comment from time_entry where time_entry_id=1"), "fine");

    // A reversal runs the rule again and lowers the day.
    SaveDecisions({1}, core::kEntryRejected, "");
    EXPECT_EQ(scalar("select status from attendance where attendance_id=1"), 2);

    // A decision that leaves an approved entry approved does not lower a day closed as covered.
    addDay(3, kNora, 12, "09:20:00", "17:00:00", 1);
    addEntry(3, 3, "09:00:00", "09:20:00", kPermission, 1);
    addEntry(4, 3, "12:00:00", "12:30:00", 6, 1);
    SaveDecisions({4}, core::kEntryRejected, "");
    EXPECT_EQ(scalar("select status from attendance where attendance_id=3"), 1);
}

TEST_F(AttendanceTest, ADayMadeByAnApplicationIsCoveredByItsApprovedEntriesAlone)
{
    ASSERT_EQ(ApplyForTime(application(10, 10, "09:00:00", "17:00:00", kLeave), kOffice.weekOffPattern),
              ApplyResult::Applied);
    SaveDecisions({1}, core::kEntryRejected, "");
    // A day made by a leave application keeps status 5 while its entry is rejected. Approving the
    // entry raises it to 1, and reversing the approval drops it to 2.
    EXPECT_EQ(scalar("select status from attendance"), kLeave) << "its own range is not presence";
    SaveDecisions({1}, core::kEntryApproved, "");
    EXPECT_EQ(scalar("select status from attendance"), 1);
    SaveDecisions({1}, core::kEntryRejected, "");
    EXPECT_EQ(scalar("select status from attendance"), 2);
}

TEST_F(AttendanceTest, SaveRollsBackEveryDecisionOnFailure)
{
    addDay(1, kNora, 10, "09:00:00", "17:00:00", 2);
    addEntry(1, 1, "08:00:00", "09:00:00", kPermission, 1);
    addEntry(2, 1, "17:00:00", "18:00:00", kPermission, 1);
    // The trigger makes the attendance update fail after the entries' updates. The entries still
    // reading 1 shows that all of them were undone together.
    exec("create trigger refuse before update on attendance begin select raise(abort,'disk is full'); end");
    EXPECT_THROW(SaveDecisions({1, 2}, core::kEntryApproved, "x"), std::exception);
    EXPECT_EQ(testsupport::Rows("select status from time_entry"), "1 | 1");
}

TEST_F(AttendanceTest, SearchAndItsFormula)
{
    addDay(1, kNora, 10, "09:00:00", "17:00:00", 2);
    addEntry(1, 1, "08:00:00", "09:00:00", kPermission, 1);
    addDay(2, kOtto, 9, "09:00:00", "17:00:00", 2);
    addEntry(2, 2, "17:00:00", "18:00:00", 6, 2);
    // Entry 3's day, the 1st, lies before every search range below, so entry 3 is never listed.
    addDay(3, kOtto, 1, "09:00:00", "17:00:00", 2);
    addEntry(3, 3, "17:00:00", "18:00:00", 6, 2);

    const auto ids = [](const std::vector<TimeEntryRow>& list) {
        QStringList out;
        for (const TimeEntryRow& row : list)
            out << QString::number(row.timeEntryId);
        return out.join(',');
    };
    struct Case {
        const char* name;
        TimeEntrySearch search;
        const char* listed;
        const char* formulaTail;
    };
    const Case cases[] = {
        {"the range alone", {Day(2), Day(10), 0, "All", 0}, "2,1", ""},
        {"a chosen employee", {Day(2), Day(10), kOtto, "Otto Berg", 0}, "2", " and {attendance.emp_id}=6"},
        {"a typed name part, trimmed",
         {Day(2), Day(10), 0, "  ra q ", 0},
         "1",
         " and {employees.emp_firstname}+' '+{employees.emp_lastname} like '*ra q*'"},
        {"all in lower case is a name",
         {Day(2), Day(10), 0, "all", 0},
         "",
         " and {employees.emp_firstname}+' '+"
         "{employees.emp_lastname} like '*all*'"},
        {"a kind", {Day(2), Day(10), 0, "", 6}, "2", " and {time_entry.timing_status}=6"},
        {"a quote in the name",
         {Day(2), Day(10), 0, "O'", 0},
         "",
         " and {employees.emp_firstname}+' '+"
         "{employees.emp_lastname} like '*O''*'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(LoadTimeEntries(c.search)), c.listed);
        EXPECT_EQ(ApprovalSelectionFormula(c.search), QStringLiteral("{attendance.attendance_date}>=#02-Mar-2026# and "
                                                                     "{attendance.attendance_date}<=#10-Mar-2026#") +
                                                          c.formulaTail);
    }
    // A one-day range on day 9 lists only Otto's approved On Duty entry.
    const std::vector<TimeEntryRow> list = LoadTimeEntries({Day(9), Day(9), 0, "", 0});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].employee, "Otto Berg");
    EXPECT_EQ(list[0].kind, "On Duty");
    EXPECT_EQ(ApprovalText(list[0].approvalStatus), "Approved");
    // The three grouping choices map to report kinds 20, 21 and 22, which the report tests render.
    EXPECT_EQ(ApprovalReportKind(0), 20);
    EXPECT_EQ(ApprovalReportKind(1), 21);
    EXPECT_EQ(ApprovalReportKind(2), 22);
}

} // namespace
