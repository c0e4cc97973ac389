#pragma once

#include <chrono>
#include <functional>

#include <QSqlDatabase>
#include <QString>

// The upgrade of a company file made by an earlier version of the program:
// one ordered list of steps, each from the version it starts at, run in one
// write transaction that reads the file's version under its lock and sets the
// new version in the same commit. A copy killed at any moment leaves the file
// whole at its old version or whole at the new one, and two copies that open
// an older file at once upgrade it once: the second waits for the first's
// commit, then finds the file up to date.
namespace core {

// The version of the company database this program makes (the schema's
// PRAGMA user_version).
inline constexpr int kSchemaVersion = 7;

// The version of the program that made the file (its PRAGMA user_version).
int SchemaVersion(const QSqlDatabase& db);

// Whether the file is of an earlier version. Read without a lock, it only
// says that an upgrade may be due: the upgrade reads it again under its lock.
bool NeedsUpgrade(const QSqlDatabase& db);

// How long a copy waits for the file while another copy holds it (most often
// bringing it up to date, seconds on a large company and more on a slow disk)
// before it says that the file is in use.
inline constexpr std::chrono::milliseconds kUpgradeWaitLimit = std::chrono::minutes(10);

// What the window that stands for an upgrade is told meanwhile.
struct UpgradeReport {
    // The share of the upgrade done, 0 to 1, as its steps go.
    std::function<void(double done)> progress;
    // Between tries while another copy holds the file, with the time waited
    // so far; what it throws ends the wait, nothing written.
    std::function<void(std::chrono::milliseconds waited)> waiting;
    std::chrono::milliseconds waitLimit = kUpgradeWaitLimit;
};

// Brings the company file of the connection up to date: takes its write lock
// (waiting for other copies as report says; DatabaseBusy once that wait ran
// out), reads its version, runs every step from that version on, sets the
// current version and commits, all in one transaction. True when this call
// upgraded the file; false when it was up to date (another copy may have
// upgraded it while this one waited), nothing written then. A failure rolls
// everything back.
bool UpgradeCompanyDatabase(const QSqlDatabase& db, const UpgradeReport& report = {});

// The statements that drop every object of the document totals (table,
// index, view and triggers) and make them again from the schema, empty: the
// table keeps its columns, so a file's figures read as before once refilled.
QString DocumentTotalsMadeAgain();

// Recomputes the totals of every document that has a row in invoices,
// inv_services or inv_payments, a range of documents at a time, telling the
// share done: after the totals are made again, or after a bulk load made
// without their triggers.
void RefillDocumentTotals(const QSqlDatabase& db, const std::function<void(double done)>& progress = {});

} // namespace core
