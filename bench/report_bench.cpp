// Report engine against hand-written drawing: a grouped list of 10,000 rows
// drawn to PDF by the engine from a template, and the same texts drawn at the
// same places with QPainter on a QPdfWriter directly. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"

namespace {

// Rows fall into groups by (i*7) % 40; since 7 and 40 share no factor, each of the 40 groups gets
// 250 rows.
constexpr int kRows = 10000;
constexpr int kGroups = 40;
// The connection MakeDatabase opens and both benchmarks read; main closes it at the end.
const char* kConnection = "bench";

// One temporary folder holds the database and both PDFs. As a function-local static, it is made on
// the first call and removed at program exit.
QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// Positions and sizes are in 1/1440 inch, which is what the direct drawing's scale of 1200/1440 at
// 1200 dpi turns painter units into. Rows are grouped by grp and sorted by name within each group.
// One summary resets at each group and one runs over the whole report, and the page footer needs
// the page count.
const char* kTemplate = R"({
  "format": "vm-report/1", "title": "Items",
  "formulas": [ {"name": "Company", "text": "'Benchmark Company'"} ],
  "query": "select id, grp, name, qty, price, qty * price as amount from items",
  "groups": [ {"name": "grp", "key": "{grp}"} ],
  "sort": [ {"key": "{name}"} ],
  "summaries": [ {"name": "grpAmount", "of": "{amount}", "reset": "grp"}, {"name": "allAmount", "of": "{amount}"} ],
  "bands": [
    {"type": "pageHeader", "height": 700, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 10466, "h": 320, "value": "{@Company}", "align": "center", "font": {"size": 12, "bold": true}},
      {"type": "text", "x": 0, "y": 400, "w": 1000, "h": 240, "text": "No", "font": {"bold": true}},
      {"type": "text", "x": 1000, "y": 400, "w": 4000, "h": 240, "text": "Item", "font": {"bold": true}},
      {"type": "text", "x": 5000, "y": 400, "w": 1500, "h": 240, "text": "Qty", "align": "right", "font": {"bold": true}},
      {"type": "text", "x": 6500, "y": 400, "w": 1800, "h": 240, "text": "Price", "align": "right", "font": {"bold": true}},
      {"type": "text", "x": 8300, "y": 400, "w": 2166, "h": 240, "text": "Amount", "align": "right", "font": {"bold": true}} ]},
    {"type": "groupHeader", "group": "grp", "height": 300, "objects": [
      {"type": "field", "x": 0, "y": 20, "w": 6000, "h": 260, "value": "{grp}", "font": {"bold": true}} ]},
    {"type": "detail", "height": 240, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 1000, "h": 240, "value": "{id}"},
      {"type": "field", "x": 1000, "y": 0, "w": 4000, "h": 240, "value": "{name}"},
      {"type": "field", "x": 5000, "y": 0, "w": 1500, "h": 240, "value": "{qty}", "format": "whole", "align": "right"},
      {"type": "field", "x": 6500, "y": 0, "w": 1800, "h": 240, "value": "{price}", "format": "money", "align": "right"},
      {"type": "field", "x": 8300, "y": 0, "w": 2166, "h": 240, "value": "{amount}", "format": "money", "align": "right"} ]},
    {"type": "groupFooter", "group": "grp", "height": 300, "objects": [
      {"type": "field", "x": 8300, "y": 0, "w": 2166, "h": 260, "value": "{#grpAmount}", "format": "money", "align": "right", "font": {"bold": true}} ]},
    {"type": "reportFooter", "height": 300, "objects": [
      {"type": "field", "x": 8300, "y": 0, "w": 2166, "h": 260, "value": "{#allAmount}", "format": "money", "align": "right", "font": {"bold": true}} ]},
    {"type": "pageFooter", "height": 300, "objects": [
      {"type": "field", "x": 0, "y": 40, "w": 4000, "h": 240, "value": "'Page ' + {!PageNumber} + ' of ' + {!PageCount}"} ]}
  ]
})";

// Fills the file through a separate "make" connection, then opens it again through platform::db
// under kConnection for the benchmarks.
void MakeDatabase()
{
    const QString path = Folder().path() + "/bench.db";
    {
        // The "make" connection is closed inside this block, and its QSqlDatabase and QSqlQuery go
        // out of scope before removeDatabase, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec("create table items (id integer primary key, grp text, name text, qty real, price real)");
        // One transaction covers all 10,000 inserts.
        db.transaction();
        q.prepare("insert into items values (?, ?, ?, ?, ?)");
        for (int i = 1; i <= kRows; ++i) {
            q.addBindValue(i);
            // The two-digit zero padding makes text order follow the numbers: "Group 07" sorts
            // before "Group 12".
            q.addBindValue(QString("Group %1").arg((i * 7) % kGroups, 2, 10, QChar('0')));
            // The five-digit padding makes name order the same as id order within a group.
            q.addBindValue(QString("Item number %1").arg(i, 5, 10, QChar('0')));
            // Quantities run 1..17 and prices 0..125 in steps of 1.25, so every amount is a
            // nonzero-or-zero product of the two.
            q.addBindValue(i % 17 + 1);
            q.addBindValue(1.25 * (i % 101));
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("make");
    platform::db::OpenDatabase(path, kConnection);
}

// The template is parsed once outside the loop, so only rendering and writing the PDF are timed.
void BM_EngineToPdf(benchmark::State& state)
{
    const auto report = platform::report::Report::FromJson(kTemplate, "bench");
    for (auto _ : state) {
        const auto rendered = report->render(platform::db::Connection(kConnection));
        platform::report::WriteReportPdf(*rendered, Folder().path() + "/engine.pdf");
        // The page count is reported for both benchmarks so their outputs can be compared as well
        // as their times.
        state.counters["pages"] = rendered->pageCount();
    }
}

// The same report written by hand: one query, fonts, and drawText at the
// places the template gives.
void BM_DirectQPainter(benchmark::State& state)
{
    // The query, grouping, page count and drawing all sit inside the loop, so this benchmark times
    // the same whole job the engine does.
    for (auto _ : state) {
        struct Row {
            QString id, name, qty, price, amount;
        };
        // std::map keeps the groups in key order, like the template's grouping. The query's "order
        // by grp, name" gives the rows within each group in name order.
        std::map<QString, std::vector<Row>> groups;
        std::map<QString, double> groupTotals;
        double grand = 0;
        QSqlQuery q(platform::db::Connection(kConnection));
        q.setForwardOnly(true);
        q.exec("select id, grp, name, qty, price, qty * price as amount from items order by grp, name");
        while (q.next()) {
            const double amount = q.value(5).toDouble();
            groups[q.value(1).toString()].push_back(
                {q.value(0).toString(), q.value(2).toString(), platform::db::FormatWhole(q.value(3).toDouble()),
                 platform::db::FormatMoney(q.value(4).toDouble()), platform::db::FormatMoney(amount)});
            groupTotals[q.value(1).toString()] += amount;
            grand += amount;
        }
        // Sizes are given in points. Since one painter unit is 1/20 point after the scale below, a
        // pixel size of size*20 draws the stated point size.
        auto font = [](double size, bool bold) {
            QFont f("DejaVu Sans");
            f.setPixelSize(qRound(size * 20));
            f.setBold(bold);
            f.setHintingPreference(QFont::PreferNoHinting);
            return f;
        };
        const QFont plain = font(9, false), bold = font(9, true), title = font(12, true);
        // Margins of 720 (half an inch) sit on A4's height of 16838. bodyBottom also keeps back
        // the page footer's 300.
        const double left = 720, top = 720, bodyBottom = 16838 - 720 - 300;
        // Pages first, for "Page n of m".
        int pages = 1;
        {
            // A dry run with the same band heights (group header 300, row 240, group footer 300,
            // report footer 300) counts the pages first, because each footer needs the total. For
            // example, one group of 250 rows takes 300 + 60,000 + 300 = 60,600 units.
            double y = top + 700;
            // Here take moves y itself. The drawing pass's take only breaks the page and leaves
            // the caller to move y, but both break on the same test, so the counts agree.
            auto take = [&](double h) {
                if (y + h > bodyBottom) {
                    ++pages;
                    y = top + 700;
                }
                y += h;
            };
            for (const auto& [name, rows] : groups) {
                take(300);
                for (size_t i = 0; i < rows.size(); ++i)
                    take(240);
                take(300);
            }
            take(300);
        }
        QPdfWriter writer(Folder().path() + "/direct.pdf");
        // Zero margins put painter coordinate 0 at the page edge; left and top supply the margins
        // instead.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setResolution(1200);
        QPainter p(&writer);
        // At 1200 dpi, this scale makes one painter unit 1/1440 inch, the template's unit, so its
        // coordinates are used unchanged.
        p.scale(1200 / 1440.0, 1200 / 1440.0);
        const int single = Qt::TextSingleLine | Qt::AlignTop;
        int page = 1;
        double y = 0;
        auto header = [&] {
            y = top;
            p.setFont(title);
            p.drawText(QRectF(left, y, 10466, 320), single | Qt::AlignHCenter, "Benchmark Company");
            p.setFont(bold);
            p.drawText(QRectF(left, y + 400, 1000, 240), single, "No");
            p.drawText(QRectF(left + 1000, y + 400, 4000, 240), single, "Item");
            p.drawText(QRectF(left + 5000, y + 400, 1500, 240), single | Qt::AlignRight, "Qty");
            p.drawText(QRectF(left + 6500, y + 400, 1800, 240), single | Qt::AlignRight, "Price");
            p.drawText(QRectF(left + 8300, y + 400, 2166, 240), single | Qt::AlignRight, "Amount");
            y += 700;
        };
        auto footer = [&] {
            p.setFont(plain);
            p.drawText(QRectF(left, bodyBottom + 40, 4000, 240), single, QString("Page %1 of %2").arg(page).arg(pages));
        };
        // When the next band of height h would cross bodyBottom, it writes this page's footer,
        // starts a new page and redraws the header. The caller then draws at y and moves y down.
        auto take = [&](double h) {
            if (y + h > bodyBottom) {
                footer();
                writer.newPage();
                ++page;
                header();
            }
        };
        header();
        for (const auto& [name, rows] : groups) {
            take(300);
            p.setFont(bold);
            p.drawText(QRectF(left, y + 20, 6000, 260), single, name);
            y += 300;
            p.setFont(plain);
            for (const Row& row : rows) {
                take(240);
                p.setFont(plain);
                p.drawText(QRectF(left, y, 1000, 240), single, row.id);
                p.drawText(QRectF(left + 1000, y, 4000, 240), single, row.name);
                p.drawText(QRectF(left + 5000, y, 1500, 240), single | Qt::AlignRight, row.qty);
                p.drawText(QRectF(left + 6500, y, 1800, 240), single | Qt::AlignRight, row.price);
                p.drawText(QRectF(left + 8300, y, 2166, 240), single | Qt::AlignRight, row.amount);
                y += 240;
            }
            take(300);
            p.setFont(bold);
            p.drawText(QRectF(left + 8300, y, 2166, 260), single | Qt::AlignRight,
                       platform::db::FormatMoney(groupTotals[name]));
            y += 300;
        }
        take(300);
        // The font is still bold here, because both the header and every group footer leave it set
        // that way.
        p.drawText(QRectF(left + 8300, y, 2166, 260), single | Qt::AlignRight, platform::db::FormatMoney(grand));
        footer();
        // Ending the painter finishes the PDF file within the iteration, so its writing is timed.
        p.end();
        state.counters["pages"] = pages;
    }
}

// Five fixed iterations each. The fixed count adds "/iterations:5" to the names that main looks
// up.
BENCHMARK(BM_EngineToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DirectQPainter)->Unit(benchmark::kMillisecond)->Iterations(5);

// Keeps the mean time of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Stores each run's adjusted real time under its full name, replacing any earlier entry with
    // that name, then prints the runs as the console reporter does.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is chosen before QGuiApplication is made, so the benchmark runs
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The database is made before the benchmarks are set up, and both of them read it.
    MakeDatabase();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys carry the "/iterations:5" suffix that the fixed iteration count adds. A missing key
    // reads as 0, which skips the ratio.
    const double engine = reporter.times["BM_EngineToPdf/iterations:5"];
    const double direct = reporter.times["BM_DirectQPainter/iterations:5"];
    if (engine > 0 && direct > 0)
        std::printf("engine / direct QPainter = %.2f\n", engine / direct);
    benchmark::Shutdown();
    platform::db::CloseDatabase(kConnection);
    return 0;
}
