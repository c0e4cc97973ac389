#pragma once

#include <functional>
#include <vector>

#include <QString>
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
// connection, logged in as the administrator with every right. The file is
// in a temporary folder kept until CloseCompany().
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
    QStringList texts;
};

// The growth from the first to the last size: time ratio over size ratio
// (1 = linear, above 1 = faster than linear growth).
double Growth(double firstSeconds, double firstFraction, double lastSeconds, double lastFraction);

// Resident memory of the process in MiB.
double ResidentMiB();

} // namespace bench
