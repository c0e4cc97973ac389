// Making a new company from a large one (Create New): with every list
// ticked (as the dialog opens) and with none ticked (the master lists kept),
// against the least such a file takes: the sqlite3 C API making an empty
// file with the company's schema and copying the tables the new company
// keeps. Only the Save is timed; the new file and its record are removed
// after each run.
//   build/bench/NewCompany_bench [FRACTION...]
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "BenchSupport.h"
#include "admin/NewCompany.h"
#include "core/AppState.h"
#include "core/RecordFiles.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/ProgramFolder.h"

namespace {

// One company size's seconds: each bare copy beside the Save with every list ticked and with none
// ticked.
struct Figures {
    double fraction = 0;
    double bareAll = 0;
    double all = 0;
    double bareNone = 0;
    double none = 0;
};

// The tables a new company keeps, by the lists ticked: every table the
// clearing does not empty whole.
QStringList KeptTables(bool allTicked)
{
    QStringList kept = {"attendance_status", "currencies", "locations", "modules", "payment_modes",
                        "payment_status",    "rights",     "settings",  "timings", "titles"};
    // With no list ticked the master lists are kept as well, so the floor copies 23 tables instead
    // of 10.
    if (!allTicked)
        kept << QStringList{"business_fields",  "departments", "designations", "employees", "expense_category",
                            "expense_forecast", "forecast",    "numbering",    "projects",  "service_category",
                            "services",         "suppliers",   "tasks"};
    return kept;
}

// Runs one statement; on failure the sqlite message is freed and a DbError carrying it and the
// statement is thrown.
void Run(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : "failed");
        sqlite3_free(error);
        throw platform::db::DbError(text + QStringLiteral(": ") + sql);
    }
}

// The floor: an empty file given the company's schema and the kept rows, in one transaction.
void BareCopy(const QString& source, const QString& target, const QStringList& kept)
{
    sqlite3* db = nullptr;
    // The figure functions are registered on the new connection before any schema statement runs
    // on it.
    if (sqlite3_open(target.toUtf8().constData(), &db) != SQLITE_OK || !platform::db::RegisterFigureFunctions(db))
        throw platform::db::DbError(QStringLiteral("cannot open ") + target);
    try {
        Run(db, QStringLiteral("ATTACH DATABASE '%1' AS src").arg(source));
        Run(db, QStringLiteral("BEGIN"));
        sqlite3_stmt* schema = nullptr;
        // The boolean order sorts tables and views (false) before indexes and triggers (true),
        // each by rowid, so indexes and triggers are made after their tables; sqlite's own objects
        // are left out.
        sqlite3_prepare_v2(db,
                           "select sql from src.sqlite_master where sql is not null and name not like 'sqlite%' "
                           "order by type='index' or type='trigger', rowid",
                           -1, &schema, nullptr);
        QStringList statements;
        while (sqlite3_step(schema) == SQLITE_ROW)
            statements << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(schema, 0)));
        sqlite3_finalize(schema);
        for (const QString& statement : statements)
            Run(db, statement);
        // Rows are copied only after the whole schema exists, and everything stays inside the one
        // transaction opened above.
        for (const QString& table : kept)
            Run(db, QStringLiteral("insert into main.%1 select * from src.%1").arg(table));
        Run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

// The keys of every clearable module: the request that empties every list, as the dialog opens.
QSet<QString> AllModules()
{
    QSet<QString> keys;
    for (const admin::ClearableModule& module : admin::ClearableModules())
        keys.insert(module.key);
    return keys;
}

Figures Measure(double fraction)
{
    Figures f;
    f.fraction = fraction;
    bench::OpenCompany(fraction);
    // A temporary program folder, so the company.inf and History.inf the Save writes land there;
    // it is reset before the folder is deleted at the end of the scope.
    QTemporaryDir program;
    platform::sys::SetProgramFolder(program.path());
    const QString source = core::App().DatabasePath();
    const QString folder = core::App().DbFolder + QLatin1Char('/');
    const QString bareFile = folder + QStringLiteral("bare.db");

    auto bare = [&](bool allTicked) {
        return bench::BestSeconds([&] {
            // The file is removed inside the timed block, so each copy starts from no file.
            QFile::remove(bareFile);
            BareCopy(source, bareFile, KeptTables(allTicked));
        });
    };
    auto save = [&](const QSet<QString>& cleared) {
        // Three Saves, each to its own file name (second1, second2, second3); the first is
        // discarded and the best of the other two is kept.
        int run = 0;
        double best = 1e300;
        for (int i = 0; i < 3; ++i) {
            // The record files are removed before each Save, so each one starts without the
            // previous Save's record.
            QFile::remove(program.filePath(QStringLiteral("company.inf")));
            QFile::remove(program.filePath(QStringLiteral("History.inf")));
            admin::NewCompanyRequest request;
            request.companyName = QStringLiteral("Second Company");
            request.fileName = QStringLiteral("second%1").arg(++run);
            request.serverFolder = true;
            request.clearedModules = cleared;
            const double seconds = bench::BestSeconds(
                [&] {
                    // A refused creation throws, so it is never counted as a time.
                    if (!admin::CreateNewCompany(request, 0, [](int) {}).created)
                        throw platform::db::DbError(QStringLiteral("the new company was refused"));
                },
                1);
            // With serverFolder set, the new file is looked for in the company's database folder
            // and removed there.
            QFile::remove(folder + request.fileName + QStringLiteral(".db"));
            if (i > 0)
                best = std::min(best, seconds);
        }
        return best;
    };
    // The bare copy is timed before its Save for each case: every list emptied first, then none.
    f.bareAll = bare(true);
    f.all = save(AllModules());
    f.bareNone = bare(false);
    // An empty set clears no module: the master lists are kept.
    f.none = save({});
    QFile::remove(bareFile);
    platform::sys::SetProgramFolder(QString());
    bench::CloseCompany();
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    std::printf("%7s | %9s %9s %6s | %9s %9s %6s\n", "size", "bare", "all lists", "ratio", "bare", "no list", "ratio");
    bench::MeasureEachSize<Figures>(argc, argv, Measure,
                                    [](const Figures& f) {
                                        // Each ratio is the Save over its bare copy.
                                        std::printf("%6.0f%% | %8.3fs %8.3fs %6.2f | %8.3fs %8.3fs %6.2f\n",
                                                    f.fraction * 100, f.bareAll, f.all, f.all / f.bareAll, f.bareNone,
                                                    f.none, f.none / f.bareNone);
                                    },
                                    {{"every list emptied", &Figures::all}, {"none", &Figures::none}});
    return 0;
}
