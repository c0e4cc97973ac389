// On a large company: the program's open of the company file at start and at
// a company switch, with SQLite's quick check of every page, against the same
// open without the check and against the bare check through the sqlite3 C
// API. The open and its check run while the splash stands: at full size they
// must end inside its two seconds.
//   build/bench/CompanyOpen_bench [FRACTION...]
#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "BenchSupport.h"
#include "LargeCompany.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "platform/db/Db.h"

namespace {

struct Figures {
    double fraction = 0;
    double megabytes = 0;
    double bareCheck = 0;
    double open = 0;
    double checkedOpen = 0;
};

// PRAGMA quick_check on a connection of its own, straight through SQLite.
void BareQuickCheck(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw platform::db::DbError(QStringLiteral("Could not open '%1'.").arg(path));
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    const bool ok = sqlite3_step(statement) == SQLITE_ROW &&
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (!ok)
        throw platform::db::DbError(QStringLiteral("'%1' fails its quick check.").arg(path));
}

Figures Measure(double fraction)
{
    Figures f;
    f.fraction = fraction;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("company.db"));
    bench::CompanyOptions options;
    options.fraction = fraction;
    bench::CopyOfCompany(path, options);
    f.megabytes = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    bench::AnswerAll answers;

    f.bareCheck = bench::BestSeconds([&] { BareQuickCheck(path); });
    // Each open starts on a closed connection, as at start and at a company switch.
    const auto close = [] { platform::db::CloseDatabase(); };
    f.open = bench::BestSecondsAfter(close, [&] { core::OpenCompanyDatabase(path); });
    core::OpenSteps checked;
    checked.quickCheck = true;
    f.checkedOpen = bench::BestSecondsAfter(close, [&] { core::OpenCompanyDatabase(path, checked); });
    close();
    answers.printAny();
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    std::printf("%7s %8s %11s %9s %13s %7s\n", "size", "MiB", "bare check", "open", "checked open", "ratio");
    bench::MeasureEachSize<Figures>(argc, argv, Measure,
                                    [](const Figures& f) {
                                        std::printf("%6.0f%% %8.1f %10.3fs %8.3fs %12.3fs %7.2f\n", f.fraction * 100,
                                                    f.megabytes, f.bareCheck, f.open, f.checkedOpen,
                                                    f.checkedOpen / f.bareCheck);
                                    },
                                    {{"bare check", &Figures::bareCheck}, {"checked open", &Figures::checkedOpen}});
    return 0;
}
