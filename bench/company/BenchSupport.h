#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <QVariant>

#include "platform/ui/Messages.h"

// What the large-company benchmarks share: the sizes they run at, a clock,
// the bare SQL they compare against and a company open as the program opens it.
namespace bench {

// Draws windows offscreen unless QT_QPA_PLATFORM names a platform: call
// before the application object is made.
void OffscreenUnlessSet();

// The fractions of the full company to run at: the arguments when given
// ("0.1 0.5 1"), else 10 %, 25 %, 50 % and 100 %.
std::vector<double> Fractions(int argc, char* argv[]);

// The best of `runs` timings of work, in seconds (the first run warms up
// the caches and is not counted when runs > 1).
double BestSeconds(const std::function<void()>& work, int runs = 3);
// The same with `prepare` run before each timing, not counted (closing the
// window the last run left, say).
double BestSecondsAfter(const std::function<void()>& prepare, const std::function<void()>& work, int runs = 3);

// Steps every row of a query through the sqlite3 C API on the program's
// shared connection and reads every column (texts as UTF-8, numbers as
// numbers): the least any screen showing that query must do. Returns the
// number of rows. Throws platform::db::DbError on an error.
long long StepAndRead(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});

// A working copy of the generated company at fraction, opened as the shared
// connection, logged in as the administrator with every right, the company's
// settings read as at a login. The file is in a temporary folder kept until
// CloseCompany().
void OpenCompany(double fraction);
void CloseCompany();

// Answers every message box with OK/Yes and counts them.
class AnswerAll : public platform::ui::MessageResponder {
public:
    AnswerAll() { platform::ui::SetMessageResponder(this); }
    ~AnswerAll() override { platform::ui::SetMessageResponder(nullptr); }
    platform::ui::Answer respond(const platform::ui::MessageBox& box) override
    {
        texts << box.text;
        return box.yesNo ? platform::ui::Answer::Yes : platform::ui::Answer::Ok;
    }
    // Prints the messages answered, if any: the benchmarks expect none.
    void printAny() const
    {
        if (!texts.isEmpty())
            std::fprintf(stderr, "messages: %s\n", qPrintable(texts.join(QStringLiteral(" | "))));
    }
    QStringList texts;
};

// The growth from the first to the last size: time ratio over size ratio
// (1 = linear, above 1 = faster than linear growth).
double Growth(double firstSeconds, double firstFraction, double lastSeconds, double lastFraction);

// One figure's timings at the first and the last size.
struct GrownFigure {
    const char* name;
    double first;
    double last;
};
// Prints the line "growth from 10% to 100% (1 = linear): open 1.02, ...".
void PrintGrowth(double firstFraction, double lastFraction, const std::vector<GrownFigure>& figures);

// Measures the company at every size of the command line (Fractions()),
// printing each size's row as soon as it is measured, then the growth of the
// named figures from the first size to the last. Figures has a `fraction`.
template <class Figures>
void MeasureEachSize(int argc, char* argv[], const std::function<Figures(double)>& measure,
                     const std::function<void(const Figures&)>& printRow,
                     std::initializer_list<std::pair<const char*, double Figures::*>> grown)
{
    std::vector<Figures> all;
    for (double fraction : Fractions(argc, argv)) {
        all.push_back(measure(fraction));
        printRow(all.back());
        std::fflush(stdout);
    }
    if (all.size() < 2)
        return;
    std::vector<GrownFigure> figures;
    for (const auto& [name, seconds] : grown)
        figures.push_back({name, all.front().*seconds, all.back().*seconds});
    PrintGrowth(all.front().fraction, all.back().fraction, figures);
}

// Lets the windows shown lay themselves out and paint.
void Settle();

// Resident memory of the process in MiB.
double ResidentMiB();

// The program's folder, for as long as this lives, is a temporary one whose
// Reports are the source's templates: the report window reads them there.
class ReportsProgramFolder {
public:
    ReportsProgramFolder();
    ~ReportsProgramFolder();
    ReportsProgramFolder(const ReportsProgramFolder&) = delete;
    ReportsProgramFolder& operator=(const ReportsProgramFolder&) = delete;

private:
    QTemporaryDir folder_;
};

} // namespace bench
