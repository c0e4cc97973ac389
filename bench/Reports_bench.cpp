// Every printed report on a large company, each printed as the user prints it
// from its screen with the screen's default choices: the click on the
// screen's print button timed to the report's first page painted (a long
// report counts its other pages after that), beside the bare SQL of the
// report's query (its template's main query through the sqlite3 C API, with
// the formula fields the print gave it), and the report's page count. The
// screen is open before the clock starts and the report is closed after it
// stops. REPORT=text runs the prints whose name contains the text.
//   [REPORT=text] build/bench/Reports_bench [FRACTION...]
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>

#include "BenchSupport.h"
#include "EveryScreen.h"
#include "core/AppState.h"
#include "core/Numbers.h"
#include "core/Reminders.h"
#include "core/ScreenSwitcher.h"
#include "core/WorkingDay.h"
#include "core/frm_Report.h"
#include "core/InputRoutines.h"
#include "customers/frm_Customer_File.h"
#include "platform/db/Db.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/ValueFormats.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FlexGrid.h"
#include "sales/frm_invoice.h"

namespace {

// The company's last day: five years of documents behind it.
const QDateTime kNow(QDate(2026, 12, 31), QTime(9, 0));

// One print: the screen it is printed from, the choices made on the screen
// before the click (not timed), and the button clicked. A print without a
// screen (the reminders') makes its request and opens the report itself.
struct Print {
    const char* name = "";
    // The screen number given to ShowScreenWindow; 0 means no screen, and the request opens the
    // report instead.
    int screen = 0;
    const char* button = "";
    std::function<void(QWidget*)> choose = {};
    std::function<void()> request = {}; // instead of a screen and button
    std::function<void()> prepare = {}; // before the clock, for a print without a screen
};

// pages stays -1 and bare stays 0 until a report is shown; failure is printed after the row.
struct Result {
    double first = 0;
    double bare = 0;
    int pages = -1;
    QString failure;
};

struct Figures {
    double fraction = 0;
    std::vector<Result> results;
};

// Closes the report window and delivers its deferred delete now, so the next print does not find
// the previous window.
void CloseReport()
{
    if (core::frm_Report* report = core::frm_Report::Instance()) {
        report->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Throws when the list is missing, so a print with a wrong list name fails loudly.
void SetList(QWidget* window, const char* name, int index)
{
    auto* combo = window->findChild<platform::ui::ComboBox*>(QString::fromLatin1(name));
    if (!combo)
        throw std::runtime_error(std::string("no list ") + name);
    combo->setListIndex(index);
}

// The value a formula field's text binds to a query's parameter.
QVariant FormulaValue(const QString& text)
{
    // A quoted text is unquoted, with doubled quotes undoubled: 'O''Brien' gives O'Brien, and ''
    // gives an empty string. Otherwise a number binds as a double, and anything else binds as the
    // text itself.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        return text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    bool number = false;
    const double value = text.toDouble(&number);
    return number ? QVariant(value) : QVariant(text);
}

// The template's main query as the report ran it: its parameters are the
// report's formula fields.
long long BareQuery(const platform::report::Report& report)
{
    const QString sql = report.definition().main.query;
    std::vector<std::pair<QString, QVariant>> params;
    // Formula positions are counted from 1, and the definition's formulas from 0.
    for (int position = 1; position <= report.formulaCount(); ++position) {
        const QString name = QLatin1Char(':') + report.definition().formulas[size_t(position - 1)].name;
        // A formula is bound only when the query names it as a whole word, in any case; the \b
        // keeps :title from matching :titles, and the name is escaped in case it holds regex
        // characters.
        if (sql.contains(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("\\b"),
                                            QRegularExpression::CaseInsensitiveOption)))
            params.emplace_back(name, FormulaValue(report.formulaText(position)));
    }
    return bench::StepAndRead(sql, params);
}

// Opens the print's screen and makes its choices, times the click three times to the first page
// painted, then reads the pages and bare SQL from the last report left open before closing it and
// the screen.
Result Measure(const Print& print)
{
    Result result;
    QWidget* window = nullptr;
    // Runs untimed, before any screen opens.
    if (print.prepare)
        print.prepare();
    if (print.screen > 0) {
        window = core::ShowScreenWindow(print.screen);
        if (!window) {
            result.failure = QStringLiteral("the screen did not open");
            return result;
        }
        if (print.choose)
            print.choose(window);
        bench::Settle();
    }
    // With no screen there is no button, and the timed block falls back to the print's request.
    QAbstractButton* button = window ? window->findChild<QAbstractButton*>(QString::fromLatin1(print.button)) : nullptr;
    // A missing or disabled button is recorded as a failure, and the screen is still closed below.
    if (window && (!button || !button->isEnabled())) {
        result.failure = QStringLiteral("no enabled button ") + QString::fromLatin1(print.button);
    } else {
        double best = 1e300;
        // Each click is timed once after any report left open is closed; the first run is
        // discarded and the best of the other two is kept.
        for (int run = 0; run < 3; ++run) {
            CloseReport();
            const double seconds = bench::BestSeconds(
                [&] {
                    if (button)
                        button->click();
                    else
                        print.request();
                    // The first page painted; the rest are counted after it.
                    if (core::frm_Report* report = core::frm_Report::Instance())
                        report->CRT_VIEWER->repaint();
                },
                1);
            if (run > 0)
                best = std::min(best, seconds);
        }
        result.first = best;
        // The report of the last run is still open here, so its page count and formulas are read
        // from it.
        core::frm_Report* report = core::frm_Report::Instance();
        if (!report || !report->report() || !report->CRT_VIEWER->report()) {
            result.failure = QStringLiteral("no report shown");
        } else {
            result.pages = report->CRT_VIEWER->report()->pageCount();
            // VERBOSE=1: what the print asked for.
            if (qEnvironmentVariableIsSet("VERBOSE")) {
                QStringList formulas;
                for (int position = 1; position <= report->report()->formulaCount(); ++position)
                    formulas << report->report()->formulaText(position);
                std::printf("  selection: %s\n  formulas: %s\n", qPrintable(report->report()->selectionFormula()),
                            qPrintable(formulas.join(QStringLiteral(", "))));
                // Two extra timings: the report rendered again with its first page laid out, and
                // the render alone.
                std::printf("  drawn again: %.3fs, rows read and sorted: %.3fs\n",
                            bench::BestSeconds([&] { report->report()->render(core::DbConnection())->pageAt(0); }),
                            bench::BestSeconds([&] { report->report()->render(core::DbConnection()); }));
            }
            // The bare query runs with the formula values this print gave the report.
            result.bare = bench::BestSeconds([&] { BareQuery(*report->report()); });
        }
        CloseReport();
    }
    // Closes the screen and delivers its deletion, so the next print opens the screen afresh.
    if (print.screen > 0) {
        core::CloseScreenWindow(print.screen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}

// The reminders' prints: their request made as the reminders window makes it.
void ShowModal()
{
    core::frm_Report::ShowReport(true);
}

std::vector<Print> Prints()
{
    using Choose = std::function<void(QWidget*)>;
    // Picks a list entry by index through SetList, which throws when the list is missing.
    const auto list = [](const char* name, int index) -> Choose {
        return [=](QWidget* window) { SetList(window, name, index); };
    };
    // Picks by the entry's text; a missing list is skipped without a failure.
    const auto byText = [](const char* name, const char* text) -> Choose {
        return [=](QWidget* window) {
            auto* combo = window->findChild<platform::ui::ComboBox*>(QString::fromLatin1(name));
            if (combo)
                combo->setListIndex(combo->findText(QString::fromLatin1(text)));
        };
    };
    // Only for screen 23, whose window is cast to the invoice screen to set its type and grouping.
    const auto invoices = [](int type, int grouping) -> Choose {
        return [=](QWidget* window) {
            auto* screen = static_cast<sales::frm_invoice*>(window);
            screen->cmb_s_Scr_Type->setListIndex(type);
            screen->cmb_s_GroupBy->setListIndex(grouping);
        };
    };
    // Shared by the balances print's prepare, which writes it, and its request, which reads it;
    // both lambdas hold a copy of the pointer.
    auto balancesFormula = std::make_shared<QString>();
    std::vector<Print> prints = {
        {"1 service categories", 6, "cmd_Print", {}, {}},
        {"2 services", 7, "cmd_Print", {}, {}},
        {"3 employees", 8, "cmd_Print", {}, {}},
        {"4 expense categories", 9, "cmd_Print", {}, {}},
        {"5 business fields", 10, "cmd_Print", {}, {}},
        {"6 departments", 11, "cmd_Print", {}, {}},
        {"7 designations", 12, "cmd_Print", {}, {}},
        {"8 suppliers", 13, "cmd_Print", {}, {}},
        {"9 customer file",
         16,
         "cmd_View",
         [](QWidget* window) {
             auto* file = static_cast<customers::frm_Customer_File*>(window);
             // The customer in the middle of the ordered ids: with 1000 customers the offset is
             // 500, giving the 501st id.
             platform::db::Statement middle(
                 QStringLiteral("select customer_id from customers order by customer_id limit 1 offset "
                                "(select count(*)/2 from customers)"));
             middle.exec();
             middle.next();
             file->CurrentCustomerId = middle.value(0).toInt();
             file->LoadCustomer();
         },
         {}},
        {"10 customer list", 16, "cmd_Report", byText("cmb_GroupBy", "None"), {}},
        {"11 customers by grade", 16, "cmd_Report", byText("cmb_GroupBy", "Grade"), {}},
        {"12 customers by employee", 16, "cmd_Report", byText("cmb_GroupBy", "Employee"), {}},
        {"13 customers by country", 16, "cmd_Report", byText("cmb_GroupBy", "Country"), {}},
        {"14 customers by business field", 16, "cmd_Report", byText("cmb_GroupBy", "Business Field"), {}},
        {"15 attendance", 18, "cmd_Print", {}, {}},
        {"16 project days", 19, "cmd_Print", list("cmb_Print", 0), {}},
        {"17 project hour cost", 19, "cmd_Print", list("cmb_Print", 1), {}},
        {"18 project employee hours", 19, "cmd_Print", list("cmb_Print", 2), {}},
        {"19 sales calls", 20, "cmd_applist", {}, {}},
        {"20 approval", 221, "cmd_Print", list("cmb_GroupBy", 0), {}},
        {"21 approval by employee", 221, "cmd_Print", list("cmb_GroupBy", 1), {}},
        {"22 approval by applied for", 221, "cmd_Print", list("cmb_GroupBy", 2), {}},
        {"23 invoice",
         23,
         "cmd_View",
         [](QWidget* window) {
             auto* screen = static_cast<sales::frm_invoice*>(window);
             platform::ui::FlexGrid* grid = screen->grd_Invoice;
             // The row at half the grid, never below 1, is selected and clicked, so the screen
             // loads that invoice as a user's click would.
             grid->setRow(std::max(1, grid->rows() / 2));
             emit grid->clicked();
         },
         {}},
        {"24 invoices", 23, "cmd_Print", invoices(2, 0), {}},
        {"25 invoices by employee", 23, "cmd_Print", invoices(2, 1), {}},
        {"26 invoices by service", 23, "cmd_Print", invoices(2, 2), {}},
        {"27 invoices by customer", 23, "cmd_Print", invoices(2, 3), {}},
        {"28 balances", 23, "cmd_Balance", invoices(2, 0), {}},
        {"29 balances by employee", 23, "cmd_Balance", invoices(2, 1), {}},
        {"30 balances by customer", 23, "cmd_Balance", invoices(2, 3), {}},
        {"31 expenses", 25, "cmd_Print", {}, {}},
        {"32 sales forecast",
         27,
         "cmd_Print",
         [](QWidget* window) {
             // The sales forecast's entries are chosen before the print choice.
             SetList(window, "cmb_Entries", 0);
             SetList(window, "cmb_Print", 0);
         },
         {}},
        {"33 expense forecast",
         27,
         "cmd_Print",
         [](QWidget* window) {
             SetList(window, "cmb_Entries", 1);
             SetList(window, "cmb_Print", 0);
         },
         {}},
        {"34 forecast sheet", 27, "cmd_Print", list("cmb_Print", 2), {}},
        {"35 profit and loss 5y", 28, "cmd_Print", list("cmb_Print", 1), {}},
        {"19 reminders: calls of the day",
         0,
         "",
         {},
         [] {
             // The reminder prints carry the number of the screen print they match, so REPORT=19
             // runs both sales call prints.
             core::App().Report.ReportType = core::Number(core::Report::SalesCalls);
             core::App().Report.ReportSelectionFormula =
                 core::SalesCallsFormula(core::App().Login.CurrentEmpId, platform::sys::Today());
             ShowModal();
         }},
        {"28 reminders: invoice balances",
         0,
         "",
         {},
         [balancesFormula] {
             core::ReportRequest& request = core::App().Report;
             request.ReportType = core::Number(core::Report::Balances);
             request.ReportTitle = QStringLiteral("Invoice Balances");
             request.ReportSelectionFormula = *balancesFormula;
             // Formula values 1 to 3 are quoted texts: the title, then two empty texts.
             request.ReportFormulaValues[1] = QStringLiteral("'Invoice Balances'");
             request.ReportFormulaValues[2] = QStringLiteral("''");
             request.ReportFormulaValues[3] = QStringLiteral("''");
             ShowModal();
         },
         // The reminders window has its list of open balances when the print is clicked.
         [balancesFormula] { *balancesFormula = core::InvoiceBalancesFormula(core::ReadInvoiceBalances()); }},
        {"31 reminders: expenses due",
         0,
         "",
         {},
         [] {
             core::App().Report.ReportType = core::Number(core::Report::Expenses);
             core::App().Report.ReportSelectionFormula = core::ExpensesDueFormula();
             ShowModal();
         }},
    };
    const QString only = qEnvironmentVariable("REPORT");
    // Keeps only the prints whose name contains the text; the match is case-sensitive, so
    // REPORT=invoice keeps "23 invoice" and "24 invoices" but not "28 reminders: invoice
    // balances".
    if (!only.isEmpty())
        std::erase_if(prints, [&](const Print& p) { return !QString::fromLatin1(p.name).contains(only); });
    return prints;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    platform::sys::SetClock([] { return kNow; });
    // The invoice prints its amount in words, through the routine the program installs at start-up.
    platform::report::SetAmountInWordsFormatter([](double amount) { return core::NumberToWords(amount); });
    // Both are held for the whole of main, across every company size.
    const bench::ReportsProgramFolder program;
    const bench::EveryScreen screens;

    const std::vector<Print> prints = Prints();
    std::printf("aim at full size: first page < 1 s for each report\n");
    std::vector<Figures> all;
    for (double fraction : bench::Fractions(argc, argv)) {
        Figures figures;
        figures.fraction = fraction;
        bench::OpenCompany(fraction);
        bench::AnswerAll answers;
        // Set on each opened company before any print, as the login would have left them.
        core::ReadSettingCopies(); // the office hours and week-off days, as the login reads them
        core::App().FinanceStartMonth = 1;
        core::App().SetupCompanyName = QStringLiteral("Benchmark Company");
        std::printf("%.0f%%\n%-34s %10s %10s %7s %7s\n", fraction * 100, "report", "first page", "bare SQL", "ratio",
                    "pages");
        for (const Print& print : prints) {
            const Result r = Measure(print);
            figures.results.push_back(r);
            // A failed print with no bare time prints a ratio of 0.
            std::printf("%-34s %9.3fs %9.3fs %7.2f %7d %s\n", print.name, r.first, r.bare,
                        r.bare > 0 ? r.first / r.bare : 0.0, r.pages, qPrintable(r.failure));
            std::fflush(stdout);
            // The answers are printed and cleared after each print, so each row's messages follow
            // it.
            answers.printAny();
            answers.texts.clear();
        }
        bench::CloseCompany();
        all.push_back(std::move(figures));
    }
    if (all.size() > 1) {
        std::vector<bench::GrownFigure> grown;
        // Index i matches across sizes because every size runs the same prints in the same order;
        // growth compares first-page times of the first and last sizes.
        for (size_t i = 0; i < prints.size(); ++i)
            grown.push_back({prints[i].name, all.front().results[i].first, all.back().results[i].first});
        bench::PrintGrowth(all.front().fraction, all.back().fraction, grown);
    }
    return 0;
}
