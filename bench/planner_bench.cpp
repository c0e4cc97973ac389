// Rebuilding the sales-call planner for a busy day, against the bare query
// that reads the same day's calls, on a large company: 20 employees in
// planner places, 2,000 calls on the day and 200,000 calls in all. Prints
// the ratio at the end (the aim: at most 2) and the plan of the day's query.
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "RatioReporter.h"
#include "LargeCompany.h"
#include "core/AppState.h"
#include "customers/SalesCallPlanner.h"
#include "customers/frm_apps.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"

namespace {

// The count is written into the employees' emp_order, into setting 10 and into
// core::App().MaxAppEmployees, so the planner's places match. BM_PlannerRebuild then checks that
// every one of them shows an employee.
constexpr int kPlaces = 20;
constexpr int kCallsOnTheDay = 2000;
constexpr int kCallsInAll = 200000;
// The day all three benchmarks read. PrepareCalls tops it up to kCallsOnTheDay calls and spreads
// the rest between 1500 days before it and 30 days after it.
const QDate kDay(2026, 6, 15);

// main points this at its window only while the benchmarks run, and BM_PlannerRebuild dereferences
// it.
customers::frm_apps* planner = nullptr;

// Puts employees 2..21 in places 1..20 and fills the day and the rest of the
// calls up to their counts, customers and slotCount drawn at random.
void PrepareCalls()
{
    using platform::db::Execute;
    // Clearing every order first leaves exactly employees 2..kPlaces+1 placed, at orders
    // 1..kPlaces (emp_id-1), whatever the copied company held before.
    Execute("update employees set emp_order=0");
    Execute("update employees set emp_order=emp_id-1 where emp_id between 2 and :last", {{":last", kPlaces + 1}});
    Execute("update settings set setting_value=:places where setting_id=10", {{":places", kPlaces}});
    const int customers = platform::db::Scalar("select max(customer_id) from customers").toInt();
    const int slotCount = platform::db::Scalar("select count(*) from timings").toInt();
    const QString day = platform::db::DateText(kDay);
    // Counting what the copy already holds makes the fill a top-up: a copy with 300 calls on the
    // day gets 1,700 more.
    const int onTheDay =
        platform::db::Scalar("select count(*) from appointments where app_date=:day", {{":day", day}}).toInt();
    const int inAll = platform::db::Scalar("select count(*) from appointments").toInt();
    // New ids continue past the largest existing one, so no insert repeats an id already in the
    // copy.
    int nextId = platform::db::Scalar("select max(app_id) from appointments").toInt() + 1;

    // The fixed seed draws the same calls on every run, so timings can be compared between runs.
    std::mt19937 random(20261212);
    const auto draw = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // All inserts are committed together at the end.
    platform::db::Transaction transaction;
    platform::db::Statement insert(
        "insert into appointments (app_id,app_customer_id,app_employee_id,app_service_id,app_time_from,app_time_to,"
        "app_date,app_status,app_date_created,app_date_modified) values (:id,:customer,:employee,1,:from,:to,:day,"
        ":status,:day,:day)");
    const auto add = [&](const QString& date) {
        // The start slot is drawn from 1..slotCount-1, and the end is the start plus 1 to 3 slots,
        // capped at slotCount+1: with 40 slots, a start of 39 and a draw of 3 give min(41, 42) =
        // 41.
        const int from = draw(1, slotCount - 1);
        insert.bind({{":id", nextId++},
                     {":customer", draw(1, customers)},
                     {":employee", draw(2, kPlaces + 1)},
                     {":from", from},
                     {":to", std::min(slotCount + 1, from + draw(1, 3))},
                     {":day", date},
                     {":status", draw(1, 4)}});
        insert.exec();
    };
    for (int i = onTheDay; i < kCallsOnTheDay; ++i)
        add(day);
    // The day's top-up is subtracted so the total reaches kCallsInAll: with 150,000 calls in all
    // and 300 on the day, 1,700 go to the day and 48,300 elsewhere. When the result is negative,
    // the loop adds nothing.
    const int others = kCallsInAll - inAll - std::max(0, kCallsOnTheDay - onTheDay);
    for (int i = 0; i < others; ++i)
        add(platform::db::DateText(kDay.addDays(draw(0, 1) ? draw(1, 30) : -draw(1, 1500))));
    transaction.commit();
    // Refreshes SQLite's statistics after the bulk insert, so the query plans are chosen on the
    // filled table.
    Execute("analyze");
}

// The baseline for main's ratio: the plain select of the day's calls, summing all six columns of
// every row so each value is actually read.
void BM_BareDayQuery(benchmark::State& state)
{
    const QString day = platform::db::DateText(kDay);
    for (auto _ : state) {
        platform::db::Statement statement("select app_id,app_customer_id,app_employee_id,app_time_from,app_time_to,"
                                          "app_status from appointments where app_date=:day");
        statement.bind(":day", day).exec();
        qint64 total = 0;
        while (statement.next())
            for (int column = 0; column < 6; ++column)
                total += statement.value(column).toInt();
        benchmark::DoNotOptimize(total);
    }
}

// The rebuild's reading and laying out alone, without the grid.
void BM_ReadAndLayOut(benchmark::State& state)
{
    for (auto _ : state) {
        // Times the reading and layout on their own, so their share of the full rebuild can be
        // told apart from the grid's.
        const customers::PlannerLayout layout =
            customers::LayOutPlanner(customers::ReadPlannerDay(kDay, kPlaces), kPlaces, 1);
        benchmark::DoNotOptimize(layout.rows());
    }
}

void BM_PlannerRebuild(benchmark::State& state)
{
    for (auto _ : state) {
        planner->BuildDayGrid();
        benchmark::DoNotOptimize(planner->grd_Apps->rows());
    }
    // After the timed loop, counts the layout's columns from 1 whose row-0 cell holds a nonzero
    // id. Any other count than kPlaces marks the run as an error instead of leaving its time to be
    // trusted.
    int shown = 0;
    for (int col = 1; col < planner->layout().cols(); ++col)
        shown += planner->layout().cellId(col, 0) != 0;
    if (shown != kPlaces)
        state.SkipWithError("the planner does not show every placed employee");
}

BENCHMARK(BM_BareDayQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLayOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlannerRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The company is copied into a temporary folder, so PrepareCalls' changes never touch the
    // source file; the folder is removed when main returns.
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/company.db");
    bench::CopyOfCompany(path);
    platform::db::OpenDatabase(path);
    PrepareCalls();
    // Matches the in-memory copy of the places setting to the setting PrepareCalls wrote, before
    // the window below is made.
    core::App().MaxAppEmployees = kPlaces;

    std::printf("Calls in all: %d, on %s: %d\n", platform::db::Scalar("select count(*) from appointments").toInt(),
                qPrintable(kDay.toString(Qt::ISODate)),
                platform::db::Scalar("select count(*) from appointments where app_date=:day",
                                     {{":day", platform::db::DateText(kDay)}})
                    .toInt());
    // Prints SQLite's plan for the planner's own calls query, bound to the day, so the output
    // shows how that query reads the table.
    platform::db::Statement plan("explain query plan " + customers::PlannerCallsSql());
    plan.bind(":day", platform::db::DateText(kDay)).exec();
    while (plan.next())
        std::printf("plan: %s\n", qPrintable(plan.value("detail").toString()));

    {
        QElapsedTimer opening;
        opening.start();
        // The window lives in this block so it is destroyed before CloseDatabase. Its construction
        // is timed apart from the benchmarks.
        customers::frm_apps window;
        std::printf("opening the planner (its print lists hold every customer): %lld ms\n",
                    static_cast<long long>(opening.elapsed()));
        window.resize(1000, 700);
        // Setting the date picker to kDay makes BuildDayGrid rebuild that day.
        window.s_app_date->setValue(kDay);
        planner = &window;
        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        planner = nullptr;
        // These names carry no "/iterations" suffix because these benchmarks set no fixed count. A
        // missing name reads as 0, which skips the ratio.
        const double rebuild = reporter.times["BM_PlannerRebuild"];
        const double bare = reporter.times["BM_BareDayQuery"];
        if (rebuild > 0 && bare > 0)
            std::printf("\nplanner rebuild / bare query of the day's calls = %.2f\n", rebuild / bare);
    }
    platform::db::CloseDatabase();
    return 0;
}
