// The finance prints on a large company, each from the click on Print to its
// report's first page shown: profit and loss over five years, the sales comparison with
// the forecast (kind 32) and the copy of the sales sheet (kind 34), against
// the bare SQL that each stands on (the sqlite3 C API): the statement's
// grouped sums; the comparison's rows and the report's query over them; the
// sheet's rows written and the report's query over them. The window is open
// before the clock starts and the report is closed after it stops.
//   build/bench/FinancePrints_bench [FRACTION...]
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QSqlDriver>

#include <sqlite3.h>

#include "BenchSupport.h"
#include "core/AppState.h"
#include "core/frm_Report.h"
#include "finance/Forecast.h"
#include "finance/ProfitAndLoss.h"
#include "finance/frm_ForeCast.h"
#include "finance/frm_ProfitAndLoss.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"

namespace {

// The company's last day: five years of actual figures, the next year's forecast.
const QDateTime kNow(QDate(2026, 12, 31), QTime(9, 0));
constexpr int kFromYear = 2022;

struct Figures {
    double fraction = 0;
    double plBare = 0;
    double pl = 0;
    double comparisonBare = 0;
    double comparison = 0;
    double comparisonFill = 0;
    double sheetBare = 0;
    double sheet = 0;
    double sheetFill = 0;
    int pages[3] = {};
};

void CloseReport()
{
    if (core::frm_Report* report = core::frm_Report::Instance()) {
        report->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The click on a Print button, timed to the report's first page painted (a
// long report counts its pages after that, page by page, as the user reads).
double TimePrint(platform::ui::CommandButton* print, int& pages)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        CloseReport();
        const double seconds = bench::BestSeconds(
            [&] {
                print->click();
                // The first page painted; the rest are counted after it.
                if (core::frm_Report* report = core::frm_Report::Instance())
                    report->CRT_VIEWER->repaint();
            },
            1);
        if (run > 0)
            best = std::min(best, seconds);
    }
    core::frm_Report* report = core::frm_Report::Instance();
    pages = report && report->CRT_VIEWER->report() ? report->CRT_VIEWER->report()->pageCount() : -1;
    CloseReport();
    return best;
}

QString TemplateQuery(const QString& name)
{
    const auto report = platform::report::Report::Open(platform::sys::ProgramFolder() + "/Reports/" + name);
    return report->definition().main.query;
}

QString DateText(const QDate& date)
{
    return platform::db::DateText(date);
}

// The five-year statement's sums: sales and the expenses by category for
// each past year, the forecasts for the next.
void BarePlSums()
{
    bench::StepAndRead(QStringLiteral("select exp_cat_id,exp_name from expense_category"));
    for (int year = kFromYear; year <= kNow.date().year(); ++year) {
        const std::vector<std::pair<QString, QVariant>> days = {{":lower", DateText(QDate(year, 1, 1))},
                                                                {":upper", DateText(QDate(year, 12, 31))}};
        bench::StepAndRead(QStringLiteral("select sum(b.inv_qty*b.inv_price) from invoices a join inv_services b "
                                          "on a.inv_id=b.inv_id where a.inv_date>=:lower and a.inv_date<=:upper "
                                          "and a.inv_type=2"),
                           days);
        bench::StepAndRead(QStringLiteral("select exp_category,sum(exp_quantity*exp_price) from expenses "
                                          "where exp_date>=:lower and exp_date<=:upper group by exp_category"),
                           days);
    }
    const int next = kNow.date().year() + 1;
    const std::vector<std::pair<QString, QVariant>> months = {{":year", next}};
    bench::StepAndRead(QStringLiteral("select sum(a.forecast_quantity*b.service_price) from forecast a join services b "
                                      "on a.service_id=b.service_id where a.forecast_year=:year"),
                       months);
    bench::StepAndRead(QStringLiteral("select exp_cat_id,sum(forecast_value) from expense_forecast "
                                      "where forecast_year=:year group by exp_cat_id"),
                       months);
}

sqlite3* Handle()
{
    const QVariant handle = core::DbConnection().driver()->handle();
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The sheet's rows written through one prepared insert in one transaction.
void BareWriteSheet(const std::vector<finance::ForecastScreenRow>& rows)
{
    sqlite3* db = Handle();
    sqlite3_exec(db, "create temp table if not exists bench_screen as select * from main.forecast_screen where 0",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "begin; delete from bench_screen", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into bench_screen values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const finance::ForecastScreenRow& row : rows) {
        sqlite3_bind_int(insert, 1, row.number);
        const QByteArray label = row.label.toUtf8();
        const QByteArray name = row.name.toUtf8();
        sqlite3_bind_text(insert, 2, label.constData(), int(label.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        for (int slot = 0; slot < 12; ++slot)
            sqlite3_bind_double(insert, 4 + slot, row.months[size_t(slot)]);
        sqlite3_bind_double(insert, 16, row.total1);
        sqlite3_bind_double(insert, 17, row.total2);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

// The statement's rows as one text per row.
QStringList StatementRows()
{
    QStringList rows;
    platform::db::Statement query(QStringLiteral("select * from p_l_report order by sl_no"));
    query.exec();
    while (query.next()) {
        QStringList values;
        for (int column = 0; column < query.columnCount(); ++column)
            values << query.value(column).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// The five-year statement written again through the row writers, one
// amount at a time (a category's sum per query): the rows must be the same.
bool SameAsRowWriters()
{
    const QStringList statement = StatementRows();
    platform::db::Transaction transaction;
    platform::db::Execute(QStringLiteral("delete from p_l_report"));
    int counter = 0;
    int column = 1;
    std::vector<std::pair<int, QString>> categories;
    platform::db::Statement query(
        QStringLiteral("select exp_cat_id,exp_name from expense_category order by exp_cat_id"));
    query.exec();
    while (query.next())
        categories.emplace_back(query.value(0).toInt(), query.value(1).toString());
    for (int year = kFromYear; year <= kNow.date().year() + 1; ++year, ++column) {
        const finance::MonthSpan span{QDate(year, 1, 1), QDate(year, 12, 31)};
        const bool actual = year <= kNow.date().year();
        actual ? finance::Lsub_WriteSalesActual(span, counter, column)
               : finance::Lsub_WriteSalesForecast(span, counter, column);
        for (const auto& [id, name] : categories)
            actual ? finance::Lsub_WriteExpenseActual(span, counter, column, id, name)
                   : finance::Lsub_WriteExpenseForecast(span, counter, column, id, name);
    }
    const QStringList writers = StatementRows();
    transaction.rollback();
    return statement == writers;
}

Figures Measure(double fraction)
{
    Figures f;
    f.fraction = fraction;
    bench::OpenCompany(fraction);
    bench::AnswerAll answers;
    core::App().FinanceStartMonth = 1;
    core::App().SetupCompanyName = QStringLiteral("Benchmark Company");

    f.plBare = bench::BestSeconds(BarePlSums);
    {
        finance::frm_ProfitAndLoss window;
        window.show();
        window.cmb_Print->setListIndex(1); // Five Years
        window.cmb_YearFrom->setListIndex(window.cmb_YearFrom->findText(QString::number(kFromYear)));
        bench::Settle();
        f.pl = TimePrint(window.cmd_Print, f.pages[0]);
        if (!SameAsRowWriters())
            std::fprintf(stderr, "the five-year statement differs from its row writers' rows\n");
    }

    finance::frm_ForeCast forecast;
    forecast.show();
    bench::Settle();
    const int year = kNow.date().year();
    const finance::ForecastPeriod period = finance::ForecastPeriod::Of(year, 1, 12);
    const core::SqlQuery comparison =
        finance::ForecastReportQuery(finance::ForecastEntries::Sales, finance::ForecastPrint::AgainstForecast, period);
    const QString comparisonReport = TemplateQuery(QStringLiteral("CRT_FORECAST.rpt"));
    forecast.cmb_Print->setListIndex(0);
    f.comparison = TimePrint(forecast.cmd_Print, f.pages[1]);
    // The report's query reads the rows the print left in the work table.
    f.comparisonBare = bench::BestSeconds([&] {
        bench::StepAndRead(comparison.sql, comparison.params);
        bench::StepAndRead(comparisonReport);
    });
    // The work table's part alone: filled, then read by the report's query.
    f.comparisonFill = bench::BestSeconds([&] {
        finance::FillForecastReport(finance::ForecastEntries::Sales, finance::ForecastPrint::AgainstForecast, period);
        bench::StepAndRead(comparisonReport);
    });

    const std::vector<finance::ForecastScreenRow> rows = finance::ForecastScreenRows(forecast.sheet());
    const QString sheetReport = TemplateQuery(QStringLiteral("CRT_FORECAST_SCREEN.rpt"));
    forecast.cmb_Print->setListIndex(2);
    f.sheet = TimePrint(forecast.cmd_Print, f.pages[2]);
    f.sheetBare = bench::BestSeconds([&] {
        BareWriteSheet(rows);
        bench::StepAndRead(sheetReport);
    });
    f.sheetFill = bench::BestSeconds([&] {
        finance::WriteForecastScreen(finance::ForecastScreenRows(forecast.sheet()));
        bench::StepAndRead(sheetReport);
    });

    answers.printAny();
    bench::CloseCompany();
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    platform::sys::SetClock([] { return kNow; });
    const bench::ReportsProgramFolder program;

    // Each print whole (to its report shown) and its work table's part (filled and read back).
    std::printf("%7s | %8s %8s %6s | %8s %8s %6s %8s %6s | %8s %8s %6s %8s %6s | %s\n", "size", "bare", "P&L 5y",
                "ratio", "bare", "kind 32", "ratio", "table", "ratio", "bare", "kind 34", "ratio", "table", "ratio",
                "pages");
    bench::MeasureEachSize<Figures>(
        argc, argv, Measure,
        [](const Figures& f) {
            std::printf("%6.0f%% | %7.3fs %7.3fs %6.2f | %7.3fs %7.3fs %6.2f %7.3fs %6.2f | %7.3fs %7.3fs %6.2f "
                        "%7.3fs %6.2f | %d %d %d\n",
                        f.fraction * 100, f.plBare, f.pl, f.pl / f.plBare, f.comparisonBare, f.comparison,
                        f.comparison / f.comparisonBare, f.comparisonFill, f.comparisonFill / f.comparisonBare,
                        f.sheetBare, f.sheet, f.sheet / f.sheetBare, f.sheetFill, f.sheetFill / f.sheetBare, f.pages[0],
                        f.pages[1], f.pages[2]);
        },
        {{"P&L", &Figures::pl},
         {"kind 32", &Figures::comparison},
         {"kind 32 table", &Figures::comparisonFill},
         {"kind 34", &Figures::sheet},
         {"kind 34 table", &Figures::sheetFill}});
    return 0;
}
