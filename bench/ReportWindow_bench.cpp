// The customer list report of every customer on a large company: laying it
// out, showing its first page in the report viewer, and writing it to PDF,
// against the bare SQL of its query.
//   build/bench/ReportWindow_bench [FRACTION...]
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "core/AppState.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"

namespace {

struct Figures {
    double fraction = 0;
    int pages = 0;
    double bare = 0;
    double layout = 0;
    double firstPage = 0;
    double pdf = 0;
};

Figures Measure(double fraction, const QString& templatePath)
{
    Figures figures;
    figures.fraction = fraction;
    bench::OpenCompany(fraction);
    auto report = platform::report::Report::Open(templatePath);
    report->setFormula(1, QStringLiteral("'Benchmark Company'"));
    figures.bare = bench::BestSeconds([&] { bench::StepAndRead(report->definition().main.query); });
    std::shared_ptr<const platform::report::RenderedReport> rendered;
    figures.layout = bench::BestSeconds([&] { rendered = report->render(core::DbConnection()); }, 2);
    figures.pages = rendered->pageCount();
    // From the click to the first page painted: layout, then the viewer.
    figures.firstPage = bench::BestSeconds(
        [&] {
            platform::report::ReportViewer viewer;
            viewer.resize(1200, 900);
            viewer.show();
            viewer.setReport(report->render(core::DbConnection()));
            QApplication::processEvents();
            viewer.repaint();
            // A look at what the user sees: VELLMARK_BENCH_SHOT=file.png.
            if (const QString shot = qEnvironmentVariable("VELLMARK_BENCH_SHOT"); !shot.isEmpty())
                viewer.grab().save(shot);
        },
        2);
    QTemporaryDir folder;
    figures.pdf = bench::BestSeconds(
        [&] { platform::report::WriteReportPdf(*rendered, folder.filePath(QStringLiteral("list.pdf"))); }, 1);
    bench::CloseCompany();
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QString templatePath = QStringLiteral(VELLMARK_SOURCE_DIR "/data/Reports/CRT_CUSTOMERS.rpt");
    std::vector<Figures> all;
    std::printf("%8s %7s %9s %9s %11s %9s %6s\n", "size", "pages", "bare SQL", "layout", "first page", "PDF", "ratio");
    for (double fraction : bench::Fractions(argc, argv)) {
        const Figures f = Measure(fraction, templatePath);
        all.push_back(f);
        std::printf("%7.0f%% %7d %8.3fs %8.3fs %10.3fs %8.2fs %6.1f\n", f.fraction * 100, f.pages, f.bare, f.layout,
                    f.firstPage, f.pdf, f.layout / f.bare);
        std::fflush(stdout);
    }
    if (all.size() > 1) {
        const Figures& a = all.front();
        const Figures& b = all.back();
        std::printf("growth from %.0f%% to %.0f%% (1 = linear): layout %.2f, first page %.2f, PDF %.2f\n",
                    a.fraction * 100, b.fraction * 100, bench::Growth(a.layout, a.fraction, b.layout, b.fraction),
                    bench::Growth(a.firstPage, a.fraction, b.firstPage, b.fraction),
                    bench::Growth(a.pdf, a.fraction, b.pdf, b.fraction));
    }
    return 0;
}
