#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "core/RecordFiles.h"

// What the Company menus offer: the companies of the record files beside
// the program, the sample company first.
namespace core {

struct CompanyChoice {
    int record = 0;  // the company's record number in company.inf (0: the sample company)
    QString caption; // the company's name, blanks trimmed
    bool ticked = false;
};

struct CompanyMenuModel {
    bool sampleTicked = false;
    QList<CompanyChoice> open;   // listed companies, after "Sample Company"
    QList<CompanyChoice> remove; // listed companies
    QList<CompanyChoice> add;    // removed companies whose database file still exists
};

// The menus for the current company `current` (History.inf record 3) and the
// records of company.inf in order; `fileExists` tells whether a database file is there.
CompanyMenuModel MakeCompanyMenus(int current, const QList<CompanyRecord>& records,
                                  const std::function<bool(const QString&)>& fileExists);

// The same read from History.inf and company.inf in the program folder.
CompanyMenuModel ReadCompanyMenus();

// The records of company.inf that are companies: History.inf's count, and
// past it every record up to the last one whose database file exists (a new
// company whose count was not yet raised when its run was cut short).
int CountedCompanyRecords();

// Rewrites the status of record `record` of company.inf (1 listed, 2
// removed), the other fields as read; returns the record.
CompanyRecord SetCompanyStatus(int record, qint16 status);
// Writes the company to open next into History.inf record 3 (0: the sample company).
void WriteCurrentCompany(int record);

// The database file of a company record: its folder, file name and ".db".
QString CompanyDatabaseFile(const CompanyRecord& company);

} // namespace core
