#pragma once

#include <vector>

#include <QDate>
#include <QString>

#include "core/DataRoutines.h"

// Deciding time entries: the list of entries of a date range, the entries of
// one day, the save of a decision with the day's status brought up to date,
// and the approval reports. Plain functions; failures throw.
namespace worktime {

inline const QString kStored = QStringLiteral("Stored successfullY");

// One time entry with its day and employee.
struct TimeEntryRow {
    int timeEntryId = 0;
    int attendanceId = 0;
    int empId = 0;
    int timingStatus = 0;
    int approvalStatus = 0;
    QDate date;
    QString employee;
    QString from;
    QString to;
    QString kind;
    QString reason;
};
enum TimeEntryColumn {
    kEntryDate,
    kEntryEmployee,
    kEntryFrom,
    kEntryTo,
    kEntryFor,
    kEntryReason,
    kEntryApproval,
    kEntryAttendanceId,
    kEntryEmpId,
    kEntryTimingStatus,
    kEntryApprovalStatus,
    kTimeEntryColumnCount
};

// "Pending", "Approved", "Rejected" for 1, 2, 3; empty otherwise.
QString ApprovalText(int approvalStatus);

struct TimeEntrySearch {
    QDate from;
    QDate to;
    int empId = 0;     // a chosen employee, or 0
    QString typedName; // a name part typed with no employee chosen ("All" exactly: none)
    int kind = 0;      // a chosen kind, or 0
};
// The entries of the range, whatever their decision, by date and employee.
std::vector<TimeEntryRow> LoadTimeEntries(const TimeEntrySearch& search);

// The days of an employee that have pending entries ("MMM dd, yyyy", code
// attendance_id), one item per pending entry.
core::SqlQuery PendingDatesQuery(int empId);

// Every entry of a day (the day's row by its id), whatever its decision.
std::vector<TimeEntryRow> EntriesOfDay(int attendanceId);

// Writes one decision (2 Approved, 3 Rejected) and the trimmed comment to
// every entry, each followed by RecomputeAttendanceStatus, in one transaction.
// An entry that is gone raises platform::db::NamedRecordGone, nothing written.
void SaveDecisions(const std::vector<int>& timeEntryIds, int decision, const QString& comment);

// A review's recompute of a day: covered by its span and its approved
// entries, the day is raised to 1. A reversal (an approved entry decided
// otherwise) runs the day's rule again and may lower a covered day to 2. A
// day closed after midnight spans to the end of its own date; a day an
// application made, with no arrival, has no span of its own.
void RecomputeAttendanceStatus(int attendanceId, bool reversal);

// Kinds 20 to 22: the formula of a search, and the kind of a Group By position
// (0 None, 1 Employee, 2 Applied For).
QString ApprovalSelectionFormula(const TimeEntrySearch& search);
int ApprovalReportKind(int groupBy);

} // namespace worktime
