// The approval screen's list of time entries on a large company: the screen
// opening on the current month (every employee) and a search over the whole
// year, against the bare SQL of the list (the sqlite3 C API stepping every
// row and reading every column).
//   build/bench/ApprovalList_bench [FRACTION...]
#include <cstdio>

#include <QApplication>

#include "BenchSupport.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ListView.h"
#include "time/frm_AttendanceApproval.h"

namespace {

// The company's last day.
const QDateTime kNow(QDate(2026, 12, 31), QTime(9, 0));

// The list's query with no employee or kind chosen.
const QString kListSql =
    QStringLiteral("select c.time_entry_id,a.attendance_id,a.emp_id,c.timing_status,c.status,a.attendance_date,"
                   "ifnull(b.emp_firstname,'')||' '||ifnull(b.emp_lastname,'') as emp_name,c.time_from,c.time_to,"
                   "d.attendance_status_name,c.reason"
                   " from attendance a inner join employees b on a.emp_id=b.emp_id"
                   " inner join time_entry c on a.attendance_id=c.attendance_id"
                   " inner join attendance_status d on c.timing_status=d.attendance_status_id"
                   " where a.attendance_date>=:from and a.attendance_date<=:to"
                   " order by a.attendance_date,emp_name,c.time_from,c.time_entry_id");

// One size's results: the month's and the year's row counts from the bare query, the best bare
// time of each, and the window's open and search times in seconds. Each printed ratio divides a
// window time by its bare time.
struct Figures {
    double fraction = 0;
    int monthRows = 0;
    double monthBare = 0;
    double open = 0;
    int yearRows = 0;
    double yearBare = 0;
    double search = 0;
};

// Times the list's query over the inclusive range from..to, with both dates passed as the Formats
// date text. The best time from bench::BestSeconds is returned, and rows keeps the count that
// StepAndRead returned in the run made last.
double Bare(const QDate& from, const QDate& to, int& rows)
{
    return bench::BestSeconds([&] {
        rows = int(bench::StepAndRead(kListSql,
                                      {{":from", platform::db::DateText(from)}, {":to", platform::db::DateText(to)}}));
    });
}

Figures Measure(double fraction)
{
    Figures f;
    f.fraction = fraction;
    bench::OpenCompany(fraction);
    bench::AnswerAll answers;
    const QDate today = kNow.date();

    // The month runs from its first day to today. With kNow at 2026-12-31 this is 2026-12-01 to
    // 2026-12-31, the month the pinned clock makes current for the screen.
    f.monthBare = Bare(QDate(today.year(), today.month(), 1), today, f.monthRows);
    std::unique_ptr<worktime::frm_AttendanceApproval> window;
    double best = 1e300;
    // A fresh window is built, shown and settled three times, each timed once. The first run is
    // dropped (run > 0), so the kept figure is the better of the second and third. window.reset()
    // at the top destroys the previous window before the next is built.
    for (int run = 0; run < 3; ++run) {
        window.reset();
        const double seconds = bench::BestSeconds(
            [&] {
                window = std::make_unique<worktime::frm_AttendanceApproval>();
                window->show();
                bench::Settle();
            },
            1);
        if (run > 0)
            best = std::min(best, seconds);
    }
    f.open = best;
    // The window's list must hold exactly the rows the bare query returned. A mismatch is only
    // reported on stderr, and the figures are still returned.
    if (window->lsv_Entry->count() != f.monthRows)
        std::fprintf(stderr, "the month lists %d entries, its query %d\n", window->lsv_Entry->count(), f.monthRows);

    // The year runs from January 1 to today, 2026-01-01 to 2026-12-31 here.
    f.yearBare = Bare(QDate(today.year(), 1, 1), today, f.yearRows);
    // Index 0 of the month-from list is chosen before the timed Search clicks. The count check
    // below expects the list to match the query's rows from January 1.
    window->cmb_s_MonthFrom->setListIndex(0);
    f.search = bench::BestSeconds([&] {
        window->cmd_Search->click();
        bench::Settle();
    });
    if (window->lsv_Entry->count() != f.yearRows)
        std::fprintf(stderr, "the year lists %d entries, its query %d\n", window->lsv_Entry->count(), f.yearRows);
    // The window is destroyed before the gathered answers are printed and the company is closed.
    window.reset();
    answers.printAny();
    bench::CloseCompany();
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    // Every clock read returns kNow, so the screen's current month is the same December that
    // Measure's bare query covers.
    platform::sys::SetClock([] { return kNow; });
    std::printf("%7s | %7s %8s %8s %6s | %7s %8s %8s %6s\n", "size", "rows", "bare", "open", "ratio", "rows", "bare",
                "search", "ratio");
    bench::MeasureEachSize<Figures>(argc, argv, Measure,
                                    [](const Figures& f) {
                                        // A ratio of 3.00 means, for example, an open of 0.300s
                                        // against a bare query of 0.100s.
                                        std::printf("%6.0f%% | %7d %7.3fs %7.3fs %6.2f | %7d %7.3fs %7.3fs %6.2f\n",
                                                    f.fraction * 100, f.monthRows, f.monthBare, f.open,
                                                    f.open / f.monthBare, f.yearRows, f.yearBare, f.search,
                                                    f.search / f.yearBare);
                                    },
                                    {{"open", &Figures::open}, {"search", &Figures::search}});
    return 0;
}
