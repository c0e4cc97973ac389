#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// The employee's working day as the main window keeps it: the copies of the
// settings it works with, today's attendance row, the open work period, and
// the day's close with its attendance status.
namespace core {

// DayStatus: the attendance status the close writes for a day.
inline constexpr int kDayCovered = 1;
inline constexpr int kDayShort = 2;
// ApprovalStatus: the decision on a time entry.
inline constexpr int kEntryPending = 1;
inline constexpr int kEntryApproved = 2;
inline constexpr int kEntryRejected = 3;

// Copies settings 3, 4, 9, 10 and 6 into the program state. A missing or
// Null text setting gives an empty copy; a number setting that is missing or
// no number throws.
void ReadSettingCopies();
// A setting read as a 16-bit whole number; throws when it is missing or none.
int ReadWholeSetting(int id);

// Sets the five values of the working day to 0 and the empty text.
void ResetWorkingDay();

// Today's attendance row of an employee, when the employee has arrived. A row
// without an arrival (made by an application for the day) counts as none.
struct AttendanceDay {
    int attendanceId = 0;
    QString inTime;
};
std::optional<AttendanceDay> FindTodaysAttendance(int empId);

// An SQL condition, true for an attendance row (alias `a`) that records no
// arrival: a row an application made (marked so when it was made, until the
// arrival entry fills its arrival in), one that holds an applied kind as its
// status, or one without an in-time.
QString NoArrivalSql();

// The end of an attendance day's span as every reader of a day counts it:
// its out_time; for a day closed on a later date than its own (after
// midnight), the day's last second, since the employee stayed past the office
// end. Invalid while the day is open.
QTime DaySpanEnd(const QDate& attendanceDate, const QDate& outDate, const QTime& outTime);

// The employee's latest work period, by date and then by number, open or not.
struct WorkPeriod {
    int projectLogId = 0;
    int taskId = 0;
    QString caption; // project name, " - ", task name
    int status = 0;
};
std::optional<WorkPeriod> LatestWorkPeriod(int empId);

// Whether any task could be started: one whose project exists (the projects
// and tasks screen lists no other). A new company has none.
bool AnyTaskToStart();
// Said at the load in place of a project choice when no task can be started.
inline const QString kNoTaskToStart =
    QStringLiteral("There is no project task to start yet, so you work without one today. Enter a project and its "
                   "task under Employee > Project/Task, then start the task with System Task > Switch to Project.");

// Opens a new work period for the logged-in employee on the period's task
// and makes it the current one. The key is drawn inside the transaction that
// writes the row, so two employees continuing at once get a key each. Throws
// with nothing written and the current period unchanged on failure.
void ContinueWorkPeriod(const WorkPeriod& period);

// The statements shared by everything that opens or closes a work period;
// they run inside the caller's transaction, if any, and throw on failure.
// Inserts the open period `id` of an employee on a task, opened at `now`.
void InsertWorkPeriod(int id, int taskId, int empId, const QDateTime& now);
// Closes the employee's period at `now` (its time and date) and stamps its
// task's actual_close. False, and nothing written, when the period is gone or
// is not the employee's.
bool CloseWorkPeriod(int projectLogId, int taskId, int empId, const QDateTime& now);

// A time entry's range, as stored ("HH:mm:ss").
struct CoveredTime {
    QString from;
    QString to;
};

// The office hours are covered when the span from start to end, widened by
// every range with a start (only the outer bounds count, gaps do not), runs
// from the office start to the office end, both inclusive. An invalid start
// or end is no span: the ranges alone must then cover. Unreadable office
// hours ask nothing of the span.
bool OfficeHoursCovered(const QTime& start, const QTime& end, const QList<CoveredTime>& ranges,
                        const QTime& officeStart, const QTime& officeEnd);

// The day status rule of the close: a day is short when the arrival was after
// the office start or the leaving is before the office end, unless the
// approved entries, widening the span from the stored arrival to the leaving,
// cover the office hours. Leaving on a later date than the day's counts as
// leaving after the office end. Unreadable office hours make no day short.
int DayStatus(const QString& arrival, const QString& storedInTime, const QList<CoveredTime>& approved,
              const QTime& leaving, bool leftOnLaterDate, const QString& officeStart, const QString& officeEnd);

// The close of the working day: today's attendance row gets its leaving time
// and date and its status, and the open work period and its task are closed. One
// transaction; throws on failure with nothing written, also when the day's row
// is gone or is not the logged-in employee's (platform::db::NamedRecordGone).
// A period that is gone is not closed.
void CloseWorkingDay(const QDateTime& now);

} // namespace core
