// The sales-documents list "All types, whole financial year" on a large
// company (300,000 documents of 1 to 5 lines, with their payments): the
// window's search filling grd_Invoice with its shades and totals, against the
// bare list query stepped over the same rows with every value read. Prints
// the ratio at the end (the aim: at most 2).
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "RatioReporter.h"
#include "LargeCompany.h"
#include "core/AppState.h"
#include "platform/db/Db.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FlexGrid.h"
#include "sales/SalesList.h"
#include "sales/frm_invoice.h"

namespace {

const QDate kLastDay(2026, 12, 31);

sales::InvoiceSearch WholeYear()
{
    sales::InvoiceSearch search;
    search.from = QDate(kLastDay.year(), 1, 1);
    search.to = kLastDay;
    return search;
}

qsizetype g_listed = 0;

void BM_BareQuery(benchmark::State& state)
{
    const core::SqlQuery query = sales::InvoiceListQuery(WholeYear());
    for (auto _ : state) {
        platform::db::Statement statement(query.sql);
        for (const platform::db::Param& param : query.params)
            statement.bind(param.first, param.second);
        statement.query().setForwardOnly(true);
        statement.exec();
        const int columns = statement.columnCount();
        qsizetype rows = 0;
        qsizetype values = 0;
        while (statement.next()) {
            ++rows;
            for (int column = 0; column < columns; ++column)
                values += statement.value(column).isNull() ? 0 : 1;
        }
        benchmark::DoNotOptimize(values);
        state.counters["rows"] = double(rows);
    }
}

void BM_SearchInvoices(benchmark::State& state)
{
    // The window as the user has it: every type, this financial year to its last day.
    sales::frm_invoice window;
    window.resize(1000, 700);
    window.cmb_s_DayTo->setListIndex(window.cmb_s_DayTo->count() - 1);
    for (auto _ : state) {
        window.SearchInvoices();
        benchmark::DoNotOptimize(window.grd_Invoice->rows());
    }
    g_listed = qsizetype(window.listedDocuments().size());
    state.counters["rows"] = double(g_listed);
    if (window.searchFields().from != WholeYear().from || window.searchFields().to != WholeYear().to)
        state.SkipWithError("the window does not search the whole financial year");
}

BENCHMARK(BM_BareQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SearchInvoices)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/company.db");
    bench::CompanyOptions options;
    options.lastDay = kLastDay;
    bench::CopyOfCompany(path, options);
    platform::db::OpenDatabase(path);
    // The last day of the company's year is today; the financial year starts in January.
    platform::sys::SetClock([] { return QDateTime(kLastDay, QTime(10, 0)); });
    core::App().FinanceStartMonth = 1;

    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    platform::db::CloseDatabase();

    const double search = reporter.times["BM_SearchInvoices"];
    const double bare = reporter.times["BM_BareQuery"];
    if (search > 0 && bare > 0)
        std::printf("\n%lld documents listed: search with grid, shades and totals / bare query = %.2f\n",
                    static_cast<long long>(g_listed), search / bare);
    return 0;
}
