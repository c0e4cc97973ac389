// The customer list report of every customer on a large company: its first
// page shown in the report viewer, the count of its pages, every page laid
// out, and the report written to PDF, against the bare SQL of its query.
// Only the work is timed: windows and reports are made before the clock
// starts and let go after it stops.
//   build/bench/ReportWindow_bench [FRACTION...]
#include <cstdio>

#include <QApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "core/AppState.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportViewer.h"

namespace {

using Rendered = std::shared_ptr<const platform::report::RenderedReport>;

struct Figures {
    double fraction = 0;
    int pages = 0;
    double bare = 0;
    double firstPage = 0;
    double count = 0;
    double allPages = 0;
    double pdf = 0;
    double memory = 0; // MiB held by a report counted and laid out to its last page
};

Figures Measure(double fraction, const QString& templatePath)
{
    Figures figures;
    figures.fraction = fraction;
    bench::OpenCompany(fraction);
    auto report = platform::report::Report::Open(templatePath);
    report->setFormula(1, QStringLiteral("'Benchmark Company'"));
    figures.bare = bench::BestSeconds([&] { bench::StepAndRead(report->definition().main.query); });

    std::vector<Rendered> kept; // let go after the clock stops
    // From the click to the first page painted: the rows read, chosen and
    // sorted, the first page laid out and the viewer painting it.
    {
        std::vector<std::unique_ptr<platform::report::ReportViewer>> viewers;
        for (int i = 0; i < 3; ++i) {
            viewers.push_back(std::make_unique<platform::report::ReportViewer>());
            viewers.back()->resize(1200, 900);
            viewers.back()->show();
        }
        QApplication::processEvents();
        int next = 0;
        figures.firstPage = bench::BestSeconds(
            [&] {
                platform::report::ReportViewer& viewer = *viewers[next++];
                viewer.setReport(report->render(core::DbConnection()));
                viewer.repaint();
                kept.push_back(viewer.report());
                // A look at what the user sees: VELLMARK_BENCH_SHOT=file.png.
                if (const QString shot = qEnvironmentVariable("VELLMARK_BENCH_SHOT"); !shot.isEmpty())
                    viewer.grab().save(shot);
            },
            3);
        kept.clear();
    }
    // The pages counted (every page laid out once without keeping it).
    figures.count = bench::BestSeconds(
        [&] {
            kept.push_back(report->render(core::DbConnection()));
            figures.pages = kept.back()->pageCount();
        },
        2);
    kept.clear();
    // Every page laid out in order, as a print or a PDF asks for them.
    const double before = bench::ResidentMiB();
    figures.allPages = bench::BestSeconds(
        [&] {
            kept.push_back(report->render(core::DbConnection()));
            for (int page = 0; page < kept.back()->pageCount(); ++page)
                kept.back()->pageAt(page);
        },
        1);
    figures.memory = bench::ResidentMiB() - before;
    kept.clear();
    QTemporaryDir folder;
    figures.pdf = bench::BestSeconds(
        [&] {
            kept.push_back(report->render(core::DbConnection()));
            platform::report::WriteReportPdf(*kept.back(), folder.filePath(QStringLiteral("list.pdf")));
        },
        1);
    kept.clear();
    bench::CloseCompany();
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    const QString templatePath = QStringLiteral(VELLMARK_SOURCE_DIR "/data/Reports/CRT_CUSTOMERS.rpt");
    std::vector<Figures> all;
    std::printf("%6s %6s %9s %11s %9s %10s %8s %8s %11s\n", "size", "pages", "bare SQL", "first page", "count",
                "all pages", "PDF", "memory", "first/bare");
    for (double fraction : bench::Fractions(argc, argv)) {
        const Figures f = Measure(fraction, templatePath);
        all.push_back(f);
        std::printf("%5.0f%% %6d %8.3fs %10.3fs %8.3fs %9.3fs %7.2fs %5.0fMiB %11.1f\n", f.fraction * 100, f.pages,
                    f.bare, f.firstPage, f.count, f.allPages, f.pdf, f.memory, f.firstPage / f.bare);
        std::fflush(stdout);
    }
    if (all.size() > 1) {
        const Figures& a = all.front();
        const Figures& b = all.back();
        std::printf(
            "growth from %.0f%% to %.0f%% (1 = linear): first page %.2f, count %.2f, all pages %.2f, PDF %.2f\n",
            a.fraction * 100, b.fraction * 100, bench::Growth(a.firstPage, a.fraction, b.firstPage, b.fraction),
            bench::Growth(a.count, a.fraction, b.count, b.fraction),
            bench::Growth(a.allPages, a.fraction, b.allPages, b.fraction),
            bench::Growth(a.pdf, a.fraction, b.pdf, b.fraction));
    }
    std::printf("texts measured: %lld\n", platform::report::TextsMeasured());
    return 0;
}
