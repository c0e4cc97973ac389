// Every screen of the main window opened on a large company, each timed from
// its window made to its window shown and painted, then closed: the first
// open and the best of four. SCREEN=number opens that screen alone.
//   [SCREEN=number] build/bench/ScreensOpen_bench [FRACTION...]
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>

#include "BenchSupport.h"
#include "EveryScreen.h"
#include "core/ScreenSwitcher.h"

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    const bench::EveryScreen screens;
    for (double fraction : bench::Fractions(argc, argv)) {
        bench::OpenCompany(fraction);
        bench::AnswerAll answers;
        std::printf("%.0f%%\n", fraction * 100);
        for (const core::ScreenEntry& screen : core::ScreenTable()) {
            if (!core::ScreenWindowRegistered(screen.number))
                continue;
            if (qEnvironmentVariableIsSet("SCREEN") && qEnvironmentVariableIntValue("SCREEN") != screen.number)
                continue;
            double best = 1e300;
            double first = 0;
            for (int run = 0; run < 4; ++run) {
                QElapsedTimer clock;
                clock.start();
                QWidget* window = core::ShowScreenWindow(screen.number);
                if (window)
                    window->repaint();
                bench::Settle();
                best = std::min(best, clock.nsecsElapsed() / 1e9);
                if (run == 0)
                    first = clock.nsecsElapsed() / 1e9;
                core::CloseScreenWindow(screen.number);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            std::printf("  %3d %-32s first %7.3fs  best %7.3fs\n", screen.number, qPrintable(screen.caption), first, best);
            std::fflush(stdout);
        }
        answers.printAny();
        bench::CloseCompany();
    }
    return 0;
}
