#pragma once

#include <functional>
#include <vector>

#include <QSet>
#include <QString>

// Making a further company from the current one: its database is copied
// under a new file name, the day-to-day tables and the chosen master lists
// are emptied, a few seed rows are written, and the company is appended to
// company.inf.
namespace admin {

// A master list that the new company may start without.
struct ClearableModule {
    QString key;     // the list item's key ("K35")
    QString caption; // the list item's text
};
// The 13 lists, in the order the dialog lists them.
const std::vector<ClearableModule>& ClearableModules();

struct NewCompanyRequest {
    QString companyName;          // as typed
    QString fileName;             // as typed, without ".db"
    bool serverFolder = false;    // false: the program's Database folder; true: the current company's folder
    QSet<QString> clearedModules; // keys of the lists to empty
};

// The folder the new database goes into, ending with "/".
QString NewCompanyFolder(bool serverFolder);

// True when a trimmed file name holds only letters, digits, blanks, "-" and "_".
bool ValidNewCompanyFileName(const QString& trimmedName);

// True when one of the first `count` records of company.inf (removed ones
// included) names the file folder + trimmedName exactly.
bool NewCompanyFileRecorded(const QString& folder, const QString& trimmedName, int count);

// Empties and seeds a copied company database on its own connection, inside
// the caller's transaction; `advance` is told each step of the way.
void ClearNewCompanyDatabase(const QString& connectionName, const QString& companyName,
                             const QSet<QString>& clearedModules, const std::function<void(int)>& advance);

struct NewCompanyResult {
    bool created = false;
    QString refusal; // why the file name was refused, when not created
};

// Makes the company from the file of the shared connection, read under its
// login's guard: a file restored since the login throws before any check.
// `progress` is told the bar's value at each step, starting from
// `startProgress`. A refusal leaves everything as it was; an error throws its
// description and leaves no new file and no new record. Past the refusals, the
// work files that runs cut short left in the folder go first, those that a
// running copy still builds and the files of company records excepted.
NewCompanyResult CreateNewCompany(const NewCompanyRequest& request, int startProgress,
                                  const std::function<void(int)>& progress);

} // namespace admin
