// On a large company: the attendance screen's day list of every employee for
// one month (the Search button), against the bare SQL of the list.
//   build/bench/AttendanceDays_bench [FRACTION...]
#include <cstdio>

#include <QApplication>

#include "BenchSupport.h"
#include "core/AppState.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ListView.h"
#include "time/Attendance.h"
#include "time/frm_Attendance.h"

namespace {

// The generated company's last month.
const QDate kFrom(2026, 12, 1);
const QDate kTo(2026, 12, 31);
const QDateTime kNow(kTo, QTime(9, 0));

// Bare and search times in seconds, and listed: the count of entries the day list holds after the
// timed searches.
struct Figures {
    double fraction = 0;
    double bare = 0;
    double search = 0;
    int listed = 0;
};

// Points three lists at a date: the year by finding its text, the month and the day by zero-based
// index. For 2026-12-31 that is the entry "2026", month index 11 and day index 30.
void ShowListsDate(platform::ui::ComboBox* day, platform::ui::ComboBox* month, platform::ui::ComboBox* year,
                   const QDate& date)
{
    year->setListIndex(year->findText(QString::number(date.year())));
    month->setListIndex(date.month() - 1);
    day->setListIndex(date.day() - 1);
}

Figures Measure(double fraction)
{
    Figures f;
    f.fraction = fraction;
    bench::OpenCompany(fraction);
    bench::AnswerAll answers;
    // The bare figure steps the same SQL and parameters that AttendanceDaysQuery builds for
    // kFrom..kTo with 0 as its last argument.
    const core::SqlQuery query = worktime::AttendanceDaysQuery(kFrom, kTo, 0);
    f.bare = bench::BestSeconds([&] { bench::StepAndRead(query.sql, query.params); });

    worktime::frm_Attendance window;
    window.show();
    bench::Settle();
    // The employee and both dates are set before the clock starts, so only the click and its
    // settling are timed below.
    window.cmb_s_Employee->setListIndex(0); // All
    ShowListsDate(window.cmb_s_DayFrom, window.cmb_s_MonthFrom, window.cmb_s_YearFrom, kFrom);
    ShowListsDate(window.cmb_s_DayTo, window.cmb_s_MonthTo, window.cmb_s_YearTo, kTo);
    f.search = bench::BestSeconds([&] {
        window.cmd_Search->click();
        bench::Settle();
    });
    // This count comes from the search run last and is printed as the days column.
    f.listed = window.lvw_Attendance->count();
    answers.printAny();
    bench::CloseCompany();
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    // The clock is pinned to 2026-12-31 09:00, inside the searched month.
    platform::sys::SetClock([] { return kNow; });
    std::printf("%7s %8s %9s %9s %6s\n", "size", "days", "bare SQL", "search", "ratio");
    bench::MeasureEachSize<Figures>(argc, argv, Measure,
                                    [](const Figures& f) {
                                        std::printf("%6.0f%% %8d %8.3fs %8.3fs %6.2f\n", f.fraction * 100, f.listed,
                                                    f.bare, f.search, f.search / f.bare);
                                    },
                                    {{"bare", &Figures::bare}, {"search", &Figures::search}});
    return 0;
}
