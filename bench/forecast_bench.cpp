// Building the forecast sheet of a year over a large company (20,000
// services, 300,000 documents), against stepping the sheet's three queries
// (items, the year's figures, last year's figures) over the same rows and
// reading their values. Prints the ratios at the end (the aim: at most 2).
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "LargeCompany.h"
#include "core/AppState.h"
#include "finance/Forecast.h"
#include "finance/frm_ForeCast.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FlexGrid.h"

namespace {

using finance::FinancialYear;

// "Today" lies in 2026: the sheet of 2026 holds its forecast, the sheet of 2025 what was sold.
const QDateTime kNow(QDate(2026, 6, 15), QTime(10, 0));
constexpr int kStartMonth = 4;

// Steps a query and reads every value of every row.
qsizetype StepAndRead(platform::db::Statement& statement)
{
    statement.exec();
    const int columns = statement.columnCount();
    qsizetype values = 0;
    while (statement.next())
        for (int column = 0; column < columns; ++column)
            values += statement.value(column).isNull() ? 0 : 1;
    return values;
}

qsizetype BareItems()
{
    platform::db::Statement items("select a.service_id,coalesce(b.srv_cat_name,'')||' '||coalesce(a.service_name,''),"
                                  "coalesce(a.service_price,0) from services a,service_category b "
                                  "where a.service_parentid=b.srv_cat_id and a.service_id>0 "
                                  "order by b.srv_cat_name,a.service_name");
    return StepAndRead(items);
}

qsizetype BareForecast(const FinancialYear& year)
{
    platform::db::Statement figures("select a.service_id,a.forecast_month,sum(a.forecast_quantity),"
                                    "sum(a.forecast_quantity*coalesce(b.service_price,0)) "
                                    "from forecast a join services b on a.service_id=b.service_id "
                                    "where a.forecast_year between :y1 and :y2 "
                                    "and a.forecast_year*100+a.forecast_month between :k1 and :k2 "
                                    "group by a.service_id,a.forecast_month");
    figures.bind({{":y1", year.year},
                  {":y2", year.endYear()},
                  {":k1", year.year * 100 + year.startMonth},
                  {":k2", year.endYear() * 100 + year.endMonth()}});
    return StepAndRead(figures);
}

qsizetype BareActual(const FinancialYear& year)
{
    platform::db::Statement figures("select a.inv_service_id,cast(strftime('%m',b.inv_date) as integer) as m,"
                                    "sum(a.inv_qty),sum(a.inv_qty*a.inv_price) "
                                    "from invoices b join inv_services a on a.inv_id=b.inv_id "
                                    "where b.inv_date>=:first and b.inv_date<:after and b.inv_type=2 "
                                    "group by a.inv_service_id,m");
    figures.bind({{":first", platform::db::DateText(year.firstDay())},
                  {":after", platform::db::DateText(year.lastDay().addDays(1))}});
    return StepAndRead(figures);
}

// The bare queries of the sheet of a year: past years read invoices for both rows.
void BM_BareQueries(benchmark::State& state)
{
    const FinancialYear year{int(state.range(0)), kStartMonth};
    const bool editable = year.year >= kNow.date().year();
    for (auto _ : state) {
        qsizetype values = BareItems();
        values += editable ? BareForecast(year) : BareActual(year);
        values += BareActual(year.previous());
        benchmark::DoNotOptimize(values);
    }
}

void BM_BuildSheet(benchmark::State& state)
{
    for (auto _ : state) {
        const finance::ForecastSheet sheet = finance::BuildForecastSheet(
            finance::ForecastEntries::Sales, int(state.range(0)), kStartMonth, kNow.date().year());
        benchmark::DoNotOptimize(sheet.grandValue);
    }
}

// The window's build: the sheet and its grid, drawn with colours and bold totals.
void BM_BuildWindowSheet(benchmark::State& state)
{
    finance::frm_ForeCast window;
    const int index = window.cmb_Year->findText(QString::number(state.range(0)));
    for (auto _ : state) {
        window.cmb_Year->setListIndex(-1);
        window.cmb_Year->setListIndex(index); // builds the sheet
        benchmark::DoNotOptimize(window.grd_ForeCast->rows());
    }
    if (window.grd_ForeCast->rows() < 1000)
        state.SkipWithError("the sheet does not hold the company's services");
}

BENCHMARK(BM_BareQueries)->Arg(2026)->Arg(2025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSheet)->Arg(2026)->Arg(2025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildWindowSheet)->Arg(2026)->Arg(2025)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per run so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/company.db");
    bench::CopyOfCompany(path);
    platform::db::OpenDatabase(path);
    platform::sys::SetClock([] { return kNow; });
    core::App().FinanceStartMonth = kStartMonth;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    platform::db::CloseDatabase();

    for (const char* year : {"2026", "2025"}) {
        const double bare = reporter.times[std::string("BM_BareQueries/") + year];
        const double model = reporter.times[std::string("BM_BuildSheet/") + year];
        const double window = reporter.times[std::string("BM_BuildWindowSheet/") + year];
        if (bare > 0 && model > 0 && window > 0)
            std::printf("\nSales sheet of %s: sheet / bare queries = %.2f, sheet with its grid / bare queries = %.2f",
                        year, model / bare, window / bare);
    }
    std::printf("\n");
    return 0;
}
