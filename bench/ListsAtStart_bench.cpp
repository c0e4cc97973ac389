// On a large company: the reminders window at start (today's sales calls,
// open balances, expenses due), the expenses screen opening and searching
// five years, and the next automatic document number, against the bare SQL
// of their lists.
//   build/bench/ListsAtStart_bench [FRACTION...]
#include <cstdio>
#include <memory>

#include <QApplication>

#include "BenchSupport.h"
#include "admin/DocumentNumbers.h"
#include "core/Reminders.h"
#include "core/frm_Alerts.h"
#include "finance/Expenses.h"
#include "finance/frm_expenses.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"

namespace {

// The company's last day, so that its sales calls of the day are listed.
const QDateTime kNow(QDate(2026, 12, 31), QTime(9, 0));

struct Figures {
    double fraction = 0;
    double remindersBare = 0;
    double reminders = 0;
    double expensesBare = 0;
    double expensesOpen = 0;
    double searchBare = 0;
    double search = 0;
    double number = 0;
};

long long StepAndRead(const core::SqlQuery& query)
{
    return bench::StepAndRead(query.sql, query.params);
}

// Opens the company at the given fraction, times each bare list beside its screen, then closes the
// company. The steps run in order because the search reuses the expenses window opened just before
// it, so that window must live until the grid's rows are read.
Figures Measure(double fraction)
{
    Figures f;
    f.fraction = fraction;
    bench::OpenCompany(fraction);
    // Held for the whole measurement and printed by printAny just before the company closes.
    bench::AnswerAll answers;
    const QDate today = kNow.date();

    // The three reminder lists are timed as one block, since the reminders window shows all three
    // together.
    f.remindersBare = bench::BestSeconds([&] {
        StepAndRead(core::TodaySalesCallsQuery(1, today));
        StepAndRead(core::InvoiceBalancesQuery());
        StepAndRead(core::ExpensesDueQuery());
    });
    // Timed from the window made to its lists shown, the previous window closed before.
    std::unique_ptr<core::frm_Alerts> alerts;
    f.reminders = bench::BestSecondsAfter([&] { alerts.reset(); },
                                          [&] {
                                              alerts = std::make_unique<core::frm_Alerts>();
                                              alerts->show();
                                              bench::Settle();
                                          });
    // The last window made by the timing is let go here, before the expenses figures start.
    alerts.reset();

    finance::ExpenseSearch year;
    // The bare counterpart of the list the expenses screen opens with: from
    // finance::DefaultFromDate to the pinned today.
    year.from = finance::DefaultFromDate(today, 1);
    year.to = today;
    f.expensesBare = bench::BestSeconds([&] { StepAndRead(finance::ExpenseListQuery(year)); });
    std::unique_ptr<finance::frm_expenses> expenses;
    // The first lambda runs untimed before each timing: it deletes the previous screen and
    // settles, so only the making and showing is measured.
    f.expensesOpen = bench::BestSecondsAfter(
        [&] {
            expenses.reset();
            bench::Settle();
        },
        [&] {
            expenses = std::make_unique<finance::frm_expenses>();
            expenses->show();
            bench::Settle();
        });
    // Widens the range to five years back; with today at 2026-12-31 the search starts at
    // 2021-12-31.
    finance::ExpenseSearch all = year;
    all.from = today.addYears(-5);
    f.searchBare = bench::BestSeconds([&] { StepAndRead(finance::ExpenseListQuery(all)); });
    f.search = bench::BestSeconds([&] {
        // Sets the screen's from-date lists as a user would: the year found by its text ("2021"),
        // the month and day by index (December gives 11, the 31st gives 30), then clicks Search.
        expenses->cmb_s_YearFrom->setListIndex(expenses->cmb_s_YearFrom->findText(QString::number(all.from.year())));
        expenses->cmb_s_MonthFrom->setListIndex(all.from.month() - 1);
        expenses->cmb_s_DayFrom->setListIndex(all.from.day() - 1);
        expenses->cmd_Search->click();
        bench::Settle();
    });
    // The grid's first row is left out of the count of expenses listed.
    const int listed = expenses->grd_Expenses->rows() - 1;
    expenses.reset();

    // Timed with no window open: the next number drawn for the invoices table's inv_number column.
    f.number = bench::BestSeconds(
        [] { admin::DrawDocumentNumber(QStringLiteral("invoices"), QStringLiteral("inv_number"), 0); }, 5);
    answers.printAny();
    // Written to stderr so the table on stdout stays one line per size.
    std::fprintf(stderr, "(%d expenses listed by the search)\n", listed);
    bench::CloseCompany();
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    // The clock is pinned to the company's last day, so that day's sales calls appear in the
    // reminders.
    platform::sys::SetClock([] { return kNow; });
    std::printf("%7s | %9s %9s %6s | %9s %9s %6s | %9s %9s %6s | %9s\n", "size", "bare", "reminders", "ratio", "bare",
                "expenses", "ratio", "bare", "search", "ratio", "number");
    bench::MeasureEachSize<Figures>(
        argc, argv, Measure,
        [](const Figures& f) {
            // Each ratio is the screen's time over its bare SQL; the number is printed in
            // milliseconds.
            std::printf("%6.0f%% | %8.3fs %8.3fs %6.2f | %8.3fs %8.3fs %6.2f | %8.3fs %8.3fs %6.2f | %7.2fms\n",
                        f.fraction * 100, f.remindersBare, f.reminders, f.reminders / f.remindersBare, f.expensesBare,
                        f.expensesOpen, f.expensesOpen / f.expensesBare, f.searchBare, f.search,
                        f.search / f.searchBare, f.number * 1000);
        },
        {{"reminders", &Figures::reminders},
         {"expenses open", &Figures::expensesOpen},
         {"search", &Figures::search},
         {"number", &Figures::number}});
    return 0;
}
