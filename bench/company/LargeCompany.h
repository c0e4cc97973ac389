#pragma once

#include <QDate>
#include <QString>

// A large company for the benchmarks: the program's own schema and sample
// company, filled with made-up but consistent rows. The same seed, fraction
// and last day give the same rows every time.
namespace bench {

// The rows of a company that has worked for some years, at full size.
struct CompanySizes {
    int customers = 100000;
    int services = 20000;
    int documents = 300000; // quotations, invoices and receipts, with lines and payments
    int expenses = 200000;
    int employees = 2000;
    int appointments = 150000;
    int attendance = 200000;
    int suppliers = 1000;
};

struct CompanyOptions {
    double fraction = 1.0;               // 0 < fraction; every count above is scaled by it
    quint64 seed = 20261212;             // the same seed gives the same company
    QDate lastDay = QDate(2026, 12, 31); // documents, calls and expenses run up to this day
};

// What a generated company holds: the rows written to each table.
struct GeneratedCompany {
    qint64 customers = 0;
    qint64 contacts = 0;
    qint64 services = 0;
    qint64 employees = 0;
    qint64 documents = 0;
    qint64 documentLines = 0;
    qint64 payments = 0;
    qint64 expenses = 0;
    qint64 appointments = 0;
    qint64 attendance = 0;
    qint64 timeEntries = 0;
    qint64 forecasts = 0;
    qint64 expenseForecasts = 0;
    qint64 tasks = 0;
};

// The sizes scaled by fraction (at least a handful of each).
CompanySizes ScaledSizes(double fraction);

// Creates the company database at path (which must not exist). Throws
// platform::db::DbError when the file cannot be made or filled; a file left
// half-made is removed.
GeneratedCompany GenerateCompany(const QString& path, const CompanyOptions& options = {});

// A working copy of a generated company at path (replaced when it exists).
// The company is generated once into a cache folder (the environment's
// VELLMARK_BENCH_CACHE, else vellmark-bench in the temporary folder), under
// a name made of the options and of the schema's text, and copied from there
// on later calls; benchmarks that write can spoil their copy freely.
void CopyOfCompany(const QString& path, const CompanyOptions& options = {});

} // namespace bench
