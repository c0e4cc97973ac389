// Filling a FlexGrid from a query of 100,000 rows of 8 columns, against
// stepping through the same query's rows with the sqlite3 C API and reading
// every column, on the same SQLite file. Prints the ratio at the end (the
// aim: at most 2).
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "RatioReporter.h"
#include "BenchSupport.h"
#include "core/DataRoutines.h"
#include "core/ScreenControls.h"
#include "platform/db/Db.h"
#include "platform/ui/FlexGrid.h"

namespace {

// The grid is expected to end with kRows + 1 rows, which is 100,001.
constexpr int kRows = 100000;
const char* const kQuery = "select item_id, item_name, category, price, quantity, created, notes, status "
                           "from bench_items order by item_id";

// Builds the table on its own connection named "make". The inner block ends the QSqlDatabase copy
// before removeDatabase, because Qt warns about removing a connection that is still held.
void MakeDatabase(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(path);
        db.open();
        platform::db::Execute(db, "create table bench_items (item_id integer primary key, item_name text, "
                                  "category text, price real, quantity integer, created text, notes text, "
                                  "status integer)");
        // All 100,000 inserts run in one transaction and are committed together.
        platform::db::Transaction transaction(db);
        platform::db::Statement insert(db, "insert into bench_items values (:id, :name, :category, :price, "
                                           ":quantity, :created, :notes, :status)");
        for (int i = 1; i <= kRows; ++i) {
            // Values vary with i. The category cycles through 37 names, quantity through 0–99 and
            // status through 0–2. The day is 1 + i % 28, zero-padded: i = 27 gives "2026-03-28"
            // and i = 28 gives "2026-03-01".
            insert.bind({{":id", i},
                         {":name", QStringLiteral("Customer number %1").arg(i)},
                         {":category", QStringLiteral("Category %1").arg(i % 37)},
                         {":price", i * 1.25},
                         {":quantity", i % 100},
                         {":created", QStringLiteral("2026-03-%1 10:15:30").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                         {":notes", QStringLiteral("Thank You!")},
                         {":status", i % 3}});
            insert.exec();
        }
        transaction.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
}

// The bare reference: the sqlite3 C API steps every row and reads every
// column, with nothing converted.
void BM_StepRows(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::StepAndRead(QString::fromUtf8(kQuery)));
}

// The same through QtSql, which makes a QVariant of every value.
void BM_QtSqlStepAndReadValues(benchmark::State& state)
{
    // A new Statement runs each iteration. total counts the non-null values so the reads take
    // place and are not optimized away.
    for (auto _ : state) {
        platform::db::Statement statement(kQuery);
        statement.exec();
        const int columns = statement.columnCount();
        qsizetype total = 0;
        while (statement.next())
            for (int column = 0; column < columns; ++column)
                total += statement.value(column).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(total);
    }
}

void BM_FillGridFromQuery(benchmark::State& state)
{
    // One 900×600 grid is reused, and each iteration refills it from the query.
    platform::ui::FlexGrid grid;
    grid.resize(900, 600);
    for (auto _ : state) {
        // Nine headers and nine widths, in matching order, against the query's eight columns.
        core::FillGridFromQuery(&grid, kQuery, "No|Id|Name|Category|Price|Qty|Created|Notes|Status",
                                "500|0|2000|1500|1000|800|1800|1500|800");
        benchmark::DoNotOptimize(grid.rows());
    }
    // Checked after the loop on the last fill: 100,001 rows means every query row plus one more.
    if (grid.rows() != kRows + 1)
        state.SkipWithError("the grid does not hold every row");
}

BENCHMARK(BM_StepRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSqlStepAndReadValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGridFromQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/bench.db");
    MakeDatabase(path);
    // MakeDatabase has closed its own connection. This opened database is the one the
    // Statement(kQuery) and FillGridFromQuery calls read.
    platform::db::OpenDatabase(path);

    // The reporter keeps each benchmark's time under its name for the ratios below.
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    platform::db::CloseDatabase();

    const double fill = reporter.times["BM_FillGridFromQuery"];
    const double bare = reporter.times["BM_StepRows"];
    const double qtsql = reporter.times["BM_QtSqlStepAndReadValues"];
    // The ratios are printed only when all three times are present. A fill of 120 ms against a
    // bare read of 60 ms prints 2.00, which is the stated aim.
    if (fill > 0 && bare > 0 && qtsql > 0)
        std::printf("\n%d rows x 8 columns: grid fill / bare sqlite3 step and read = %.2f "
                    "(QtSql step and read / bare = %.2f)\n",
                    kRows, fill / bare, qtsql / bare);
    return 0;
}
