#pragma once

#include <optional>

#include <QDate>
#include <QString>

// Starting work on a task, and the worked time of a work period.
//
// StartTask is the whole of the Start button of the projects and tasks
// screen except reading the ticked item and closing the screen: the screen
// finds its first ticked item, builds a TaskChoice from it (TaskIdFromKey of
// the item's key, its text and first sub-item) or passes none, and closes
// itself when StartTask returns true.
//
// In one transaction StartTask closes the work period this login has open
// (CurrentProjectLogId above 0: its out_time and its task's actual_close),
// links the employee to the task at his first start of it (project_employee,
// and actual_start of a task nobody has started), and opens the new period
// in project_log. Only after the commit does it set CurrentProjectLogId,
// CurrentTaskId and CurrentTaskCaption and clear ProjectChoicePending and
// MustChooseProject. A failure rolls everything back, leaves those values and
// flags as they were and throws; no task chosen throws "Invalid project
// selected" and keeps the choice pending, a task another user deleted
// meanwhile throws platform::db::NamedRecordGone; nothing written.
//
// Worked time: a period stores the date and time it opened (log_date,
// in_time) and those it closed (out_date, out_time), so a period open for more
// than a day counts its whole days. A close stored without its date (by an
// earlier version of the program) counts across midnight when it is earlier
// in the day than the opening.
namespace worktime {

// The item ticked on the projects and tasks screen.
struct TaskChoice {
    int taskId = 0;
    QString projectName;
    QString taskName;
};

inline const QString kNoTaskChosen = QStringLiteral("Invalid project selected");

// The task id of a task list item's key ("T" and the id); 0 for any other key.
int TaskIdFromKey(const QString& key);

// Starts work on the chosen task for the logged-in employee, as told above.
// No task chosen, or a failure, throws platform::db::DbError (its text
// kNoTaskChosen, or the failure's description) for the handler to show.
void StartTask(const std::optional<TaskChoice>& choice);

// Seconds worked from an opening to a close, each a stored "HH:mm:ss" time on
// a date. With both dates the whole span counts; without the close's date,
// the two times count across midnight when the close is earlier. None while
// open, when a time is unreadable, or when the close lies before the opening.
std::optional<int> WorkedSeconds(const QString& inTime, const QString& outTime, const QDate& inDate = {},
                                 const QDate& outDate = {});
// The same with both times already read (invalid when unreadable).
std::optional<int> WorkedSecondsBetween(const QTime& in, const QTime& out, const QDate& inDate, const QDate& outDate);

// The same as an SQL expression on project_log's columns, for sums; Null
// while open. `alias` prefixes the columns ("a." or empty).
QString WorkedSecondsSql(const QString& alias = QString());

} // namespace worktime
