#pragma once

#include <QSqlDatabase>

namespace core {

// Brings the working-day tables of an earlier company file to the current
// schema, inside the upgrade's transaction, and does nothing on a file that
// has them:
// - attendance gets `no_arrival` (1 for a row an application made that
//   records no arrival) and `out_date` (the date of the day's close), and
//   project_log gets `out_date` (the date a work period closed). Existing
//   rows are marked as the earlier program read them: a row with an applied
//   kind, no in-time, or an applied range as its times records no arrival; a
//   close earlier in the day than the opening was on the next day.
// - Several rows of one employee and date (two arrivals at once on two
//   computers) become one: the first row that records an arrival (else the
//   first row) stays, with the earliest arrival, the latest close and the
//   better day status of the arrivals; the time entries of the others move to
//   it and the others are deleted, so no time entry is lost. Then a unique
//   index keeps one row per employee and date.
void UpgradeWorkingDays(const QSqlDatabase& db);

} // namespace core
