/*
 * Builds the open, remove and add company menus from the company records file and the history
 * values. Record numbers are 1-based, and a current number of 0 ticks the sample company. The
 * record count comes from the history, raised when a later record still has its database file.
 * ReadCompanyMenus reads that many records and hands them to MakeCompanyMenus along with a real
 * file-exists check.
 */
#include "core/CompanyMenus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFileInfo>

namespace core {

QString CompanyDatabaseFile(const CompanyRecord& company)
{
    // Both parts are trimmed and joined with no separator between them.
    return company.Folder.trimmed() + company.FileName.trimmed() + QStringLiteral(".db");
}

CompanyMenuModel MakeCompanyMenus(int current, const QList<CompanyRecord>& records,
                                  const std::function<bool(const QString&)>& fileExists)
{
    CompanyMenuModel model;
    model.sampleTicked = current == 0;
    for (int index = 0; index < records.size(); ++index) {
        const CompanyRecord& company = records.at(index);
        const int record = index + 1;
        const QString caption = company.Name.trimmed();
        // Status 1 puts a record in both the open and remove lists, ticked when it is the current
        // one. Any other status is offered for adding only while its file exists, and otherwise
        // appears in no list.
        if (company.Status == 1) {
            model.open.append({record, caption, record == current});
            model.remove.append({record, caption, record == current});
        } else if (fileExists(CompanyDatabaseFile(company))) {
            model.add.append({record, caption, false});
        }
    }
    return model;
}

int CountedCompanyRecords()
{
    const double recorded = ReadHistoryNumber(kHistoryCompanyCount);
    // A non-positive or missing count gives 0; a count of 3.7 gives 3, and the int cap keeps the
    // cast in range.
    const int counted =
        recorded > 0 ? static_cast<int>(std::min<double>(std::floor(recorded), std::numeric_limits<int>::max())) : 0;
    // Scans down from the last record and returns the highest one above the count that names an
    // existing file. For example, with a count of 3 and five records where only record 4's file
    // exists, the result is 4.
    for (int record = CompanyFileRecordCount(); record > counted; --record) {
        const CompanyRecord company = ReadCompanyRecord(record);
        if (!company.FileName.isEmpty() && QFileInfo::exists(CompanyDatabaseFile(company)))
            return record;
    }
    return counted;
}

CompanyMenuModel ReadCompanyMenus()
{
    const int current = ReadHistoryLeadingNumber(kHistoryCurrentCompany);
    const int count = CountedCompanyRecords();
    QList<CompanyRecord> records;
    if (count > 0 && CompanyFileExists()) {
        // Records past the end of the file read blank and are never offered.
        const int last = std::min(count, CompanyFileRecordCount());
        for (int record = 1; record <= last; ++record)
            records.append(ReadCompanyRecord(record));
    }
    return MakeCompanyMenus(current, records, [](const QString& path) { return QFileInfo::exists(path); });
}

CompanyRecord SetCompanyStatus(int record, qint16 status)
{
    // Reads, changes and writes the whole record, and returns it as written.
    CompanyRecord company = ReadCompanyRecord(record);
    company.Status = status;
    WriteCompanyRecord(record, company);
    return company;
}

void WriteCurrentCompany(int record)
{
    // Written as text; ReadCompanyMenus reads it back through ReadHistoryLeadingNumber.
    WriteHistoryText(kHistoryCurrentCompany, QString::number(record));
}

} // namespace core
