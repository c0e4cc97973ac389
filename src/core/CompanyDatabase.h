#pragma once

#include <functional>

#include <QSqlDatabase>
#include <QString>

#include "core/CompanyUpgrade.h"
#include "platform/db/Db.h"

// Making a company database from the program's schema.
namespace core {

// The schema and look-up contents of every company database.
QString SchemaText();

// The statements of the schema between the lines "-- NAME begin" and
// "-- NAME end", for an upgrade that adds them to an earlier file; throws
// when the schema lacks them.
QString SchemaPart(const QString& name);

// Whether the database holds a table of that name.
bool HasTable(const QSqlDatabase& db, const QString& table);

// The number of rights positions: one per row of the modules table.
int ModuleCount(const QString& connectionName);

// Creates a new company database at path from the schema, with the sample
// company's seed rows and the administrator's row: login "Admin", the
// default password of setting 16 (hashed), every right, discount 100.
// Refuses to overwrite an existing file.
void CreateSampleCompanyDatabase(const QString& path);

// Whether the connection's file holds the company's tables: false for an
// empty file, another program's database or a file that is no database.
// Throws DatabaseBusy when another user keeps the file locked.
bool IsCompanyDatabase(const QSqlDatabase& db);

// A company file that SQLite refuses for damage (a garbled header, a torn
// page, a format it does not know, the mark of a restore cut short) or that
// fails its quick check. It was not opened, and nothing was written to it
// (written, when given, says what SQLite itself wrote as it read the file).
class DamagedCompanyFile : public platform::db::DbError {
public:
    DamagedCompanyFile(const QString& path, const QString& found, const QString& written = {});
    const QString& path() const { return path_; }
    // What SQLite found wrong, in its words.
    const QString& found() const { return found_; }

private:
    QString path_;
    QString found_;
};

// The steps an open of a company file takes besides opening it.
struct OpenSteps {
    // Runs just before SQLite's quick check of every page (a second or more
    // on a large company), which the open makes the first time it opens a
    // file in a run of the program.
    std::function<void()> beforeQuickCheck;
    // Runs when the file was found damaged, before the restore is offered.
    std::function<void()> beforeRestoreOffer;
    // Runs once the file is accepted, just before a file that needs it is
    // brought up to date (not for a current file).
    std::function<void()> beforeUpgrade;
    // What the upgrade tells as it goes and waits. Its waiting may throw
    // OpenGivenUp, before the file's write lock is this copy's.
    UpgradeReport upgrade;
};

// The user gave the open up while it waited for another copy that holds the
// file (bringing it up to date, most often): nothing was written to it.
class OpenGivenUp {};

// Opens the company database at path as the program's connection and
// upgrades it. Every way to a company file goes through here, so the first
// open of each file in a run of the program checks every page of it with
// SQLite's quick check, before anyone logs in to it and before anything is
// written to it (its upgrade included); later opens of the same file in the
// run do not check it again. A file that is no company database, or that
// cannot be written, is refused with a message that names it, and is left
// unchanged; so is a file that another copy keeps locked, said to be in use.
// A damaged file is told naming it with the restore offered (the
// DamagedFileRestorer), and opened again once restored; false when the user
// would not restore it, or gave up the wait for another copy (OpenGivenUp),
// the connection closed then. Without a restorer a damaged file is refused
// with DamagedCompanyFile, naming it.
bool OpenCompanyDatabase(const QString& path, const OpenSteps& steps = {});

// What restores a backup over a damaged company file found at the open,
// asking the user first: true once the file was restored. The company
// administration sets it; without it a damaged file is only told.
using DamagedFileRestorer = std::function<bool(const DamagedCompanyFile& damaged)>;
void SetDamagedFileRestorer(DamagedFileRestorer restorer);
const DamagedFileRestorer& DamagedFileRestorerSet();

} // namespace core
