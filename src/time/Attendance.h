#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QString>
#include <QTime>

#include "core/DataRoutines.h"

// Attendance days and the time entries applied for within them: the arrival
// at the first login of a day, applications over a range of days, the day
// list with its "Absent" and "Week Off" days, and the attendance report.
// Plain functions over rows; every failure throws platform::db::DbError or
// std::runtime_error, which the windows show.
namespace worktime {

inline const QString kLeaveKind = QStringLiteral("Leave"); // the kind that takes the whole office day
inline const QString kDateOrder = QStringLiteral("The from date should be earlier than the to date");
inline const QString kTimeOrder = QStringLiteral("The from time should be earlier than the to time");
inline const QString kOverlap =
    QStringLiteral("The time is overlaped with you attendance time. You cannot apply for this time");

// A week-off day: the pattern's character at the date's weekday (Sunday 1 ...
// Saturday 7) is "1".
bool IsWeekOff(const QDate& date, const QString& weekOffPattern);

// "HH:mm:ss" read as a time of day; throws when it is none.
QTime OfficeTime(const QString& text);

// ---- The arrival ----

// Late when the login time is at least one second after the office time;
// throws when the office time cannot be read.
bool IsLateArrival(const QString& officeTime, const QString& loginTime);

// The late-arrival reasons (kinds in groups 2 and 3), by name.
core::SqlQuery LateReasonsQuery();

struct ArrivalInput {
    int empId = 0;
    QDate day;
    QString officeTime;
    QString loginTime;
    bool late = false;
    int reasonKind = 0; // 0: no late entry (no reason kinds to choose from)
    QString reason;
};
struct Arrival {
    int attendanceId = 0;
    QString todayInTime; // the office start when late, the login time otherwise
};
// Opens the employee's day in one transaction: the day's row with the login
// time and status 2 (an application's row of that day without an arrival
// gets the arrival filled in), and for a late arrival with a reason kind a
// Pending entry from the office start to the login time. An arrival already
// recorded for the day (the same employee arriving at another computer
// meanwhile) is found and taken as a later login of the day takes it: its
// row, its stored in-time, and nothing written.
Arrival StartDay(const ArrivalInput& input);

// ---- Applications ----

// The kinds one may apply for (ids above 2), by name.
core::SqlQuery ApplyKindsQuery();
// Every kind of attendance, by name (the approval's lists).
core::SqlQuery AttendanceKindsQuery();

struct OfficeHours {
    QString start; // "HH:mm:ss"
    QString end;
    QString weekOffPattern;
};

// The working days the range asks for: whole requested hours over whole
// office hours for every day of the range, less the week-off days unless
// they are included. Throws when the office hours are less than one hour.
double ComputeLeaveDays(const QDate& from, const QDate& to, const QTime& timeFrom, const QTime& timeTo,
                        bool includeOffDays, const OfficeHours& office);
// Rounded to two decimals (a half to the even digit), no trailing zeros.
QString LeaveDaysText(double days);

struct Application {
    int empId = 0;
    QDate from;
    QDate to;
    QTime timeFrom;
    QTime timeTo;
    int kind = 0;
    QString reason;
};
enum class ApplyResult {
    Applied,
    DateOrder, // kDateOrder: the To date lies before the From date
    TimeOrder, // kTimeOrder: the From time lies after the To time
    Overlap,   // kOverlap: nothing of the range written
};
// One Pending entry per working day of the range, and the day's row where the
// employee has none (marked as made by an application), all in one
// transaction. A day's span (in-time to out-time, to the day's end when it
// was closed after midnight, or to the in-time while the day is open,
// widened by every entry of the day whatever its decision) must not meet the
// applied range.
ApplyResult ApplyForTime(const Application& application, const QString& weekOffPattern);

// ---- The day list ----

struct AttendanceListRow {
    QDate date;
    QString employee;
    QString inTime;
    QString outTime;
    QString duration;
    QString status;   // the day's status text, "Absent", "Week Off" or "Pending"
    QString approval; // the kinds applied for, by name, joined by ", "
    int statusCode = 0;
    int attendanceId = 0;
};
enum AttendanceColumn {
    kColDate,
    kColDay,
    kColEmployee,
    kColIn,
    kColOut,
    kColDuration,
    kColStatus,
    kColApproval,
    kColStatusCode,
    kColAttendanceId,
    kAttendanceColumnCount
};

// The day list's rows as stored, one per day and kind applied for (empId 0:
// every employee).
core::SqlQuery AttendanceDaysQuery(const QDate& from, const QDate& to, int empId);
// empId above 0: that employee day by day from To down to From, days without
// a row as "Absent" or "Week Off"; 0: every employee's rows, newest first.
std::vector<AttendanceListRow> LoadAttendanceDays(const QDate& from, const QDate& to, int empId,
                                                  const QString& weekOffPattern);

// The time entries of a day, for the details grid.
core::SqlQuery AttendanceDetailsQuery(int attendanceId);
inline const QString kDetailsHeader = QStringLiteral("No|From|To|Applied|Reason|Comments|Status");
inline const QString kDetailsWidths = QStringLiteral("300|600|600|1000|1200|1500|1000");
enum DetailsColumn {
    kDetailsColNo,
    kDetailsColFrom,
    kDetailsColTo,
    kDetailsColApplied,
    kDetailsColReason,
    kDetailsColComments,
    kDetailsColStatus,
};

// ---- Reports ----

// A date in a selection formula ("01-Dec-2006") and as a quoted value ("'Dec 01, 2006'").
QString FormulaDate(const QDate& date);
QString ReportDateValue(const QDate& date);

// Kind 15: the attendance rows of the range, of one employee when empId > 0.
QString AttendanceSelectionFormula(const QDate& from, const QDate& to, int empId);

// The date a day/month/year combo triple shows (day text, month position 0..11,
// year text); none for an impossible date.
std::optional<QDate> ComboDate(const QString& day, int monthIndex, const QString& year);

} // namespace worktime
