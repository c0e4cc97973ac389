#include "platform/ui/TrapErrors.h"

#include <exception>
#include <vector>

#include <QCoreApplication>
#include <QThread>

#include "platform/db/Db.h"
#include "platform/ui/Messages.h"

namespace platform::ui {

namespace {

// What the user did: the outermost handler at one level of the event loop and
// the handlers it runs. A modal window or a message box runs a loop of its
// own, so what the user does there is a run of its own.
struct Run {
    int loopLevel = 0;
    bool busyTold = false;
};

std::vector<Run>& Runs()
{
    static std::vector<Run> runs;
    return runs;
}

// The events handled meanwhile inside a handler, each a level of its own.
int& LevelsMeanwhile()
{
    static int levels = 0;
    return levels;
}

int LoopLevel()
{
    return QThread::currentThread()->loopLevel() + LevelsMeanwhile();
}

// The run a handler at this loop level belongs to; none when no handler runs.
Run* CurrentRun()
{
    std::vector<Run>& runs = Runs();
    if (runs.empty() || runs.back().loopLevel != LoopLevel())
        return nullptr;
    return &runs.back();
}

} // namespace

bool CurrentErrorIsBusy()
{
    try {
        throw;
    } catch (const db::DatabaseBusy&) {
        return true;
    } catch (...) {
        return false;
    }
}

QString CurrentErrorDescription()
{
    try {
        throw;
    } catch (const db::DatabaseBusy&) {
        // SQLite says only "database is locked"; the user is told whose work
        // it is and that the failed work changed nothing.
        return db::kDatabaseBusy;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool BusyTold()
{
    const Run* run = CurrentRun();
    return run && run->busyTold;
}

void HandleEventsMeanwhile()
{
    struct Level {
        Level() { ++LevelsMeanwhile(); }
        ~Level() { --LevelsMeanwhile(); }
    } level;
    QCoreApplication::processEvents();
}

bool TrapErrors(const std::function<void()>& body, const QString& title)
{
    std::vector<Run>& runs = Runs();
    const bool startsRun = CurrentRun() == nullptr;
    if (startsRun)
        runs.push_back({LoopLevel(), false});
    const std::size_t run = runs.size() - 1;
    struct EndRun {
        bool ends;
        ~EndRun()
        {
            if (ends)
                Runs().pop_back();
        }
    } endRun{startsRun};

    try {
        body();
        return true;
    } catch (...) {
        if (CurrentErrorIsBusy()) {
            if (runs[run].busyTold)
                return false;
            runs[run].busyTold = true;
        }
        inform(CurrentErrorDescription(), title);
        return false;
    }
}

} // namespace platform::ui
