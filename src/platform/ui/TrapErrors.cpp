#include "platform/ui/TrapErrors.h"

#include <exception>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QWidget>

#include "platform/db/Db.h"
#include "platform/ui/LoginEnd.h"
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

// The failure that ends the login: told or not, and whether its end is still to run.
struct LoginEndState {
    bool told = false;
    bool pending = false;
    std::function<void()> endLogin;
};

LoginEndState& LoginEnd()
{
    static LoginEndState state;
    return state;
}

// A modal window would hold the user in front of a login that has ended:
// each ends as its cancel would (a dialog's loop returns), whatever it
// otherwise refuses.
void CloseModalWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isModal())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->done(QDialog::Rejected);
        else
            window->close();
    }
}

// Tells the failure being handled, as the run's rules say.
void Tell(Run& run, const QString& title)
{
    if (CurrentErrorEndsLogin()) {
        LoginEndState& end = LoginEnd();
        if (end.told)
            return;
        end.told = true;
        inform(CurrentErrorDescription(), title);
        end.pending = true;
        CloseModalWindows();
        return;
    }
    if (CurrentErrorIsBusy()) {
        if (run.busyTold)
            return;
        run.busyTold = true;
    }
    inform(CurrentErrorDescription(), title);
}

// Once no handler runs any more, the login that a failure ended goes; it
// stays told until the next login.
void EndLoginIfTold()
{
    LoginEndState& end = LoginEnd();
    if (!end.pending || !Runs().empty())
        return;
    end.pending = false;
    if (end.endLogin)
        end.endLogin();
}

} // namespace

bool CurrentErrorEndsLogin()
{
    try {
        throw;
    } catch (const EndsLogin&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool LoginEnding()
{
    return LoginEnd().pending;
}

void SetLoginEnd(std::function<void()> endLogin)
{
    LoginEnd().endLogin = std::move(endLogin);
}

void ForgetLoginEnd()
{
    LoginEnd().told = false;
    LoginEnd().pending = false;
}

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
    bool done = false;
    {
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
            done = true;
        } catch (...) {
            Tell(runs[run], title);
        }
    }
    if (startsRun)
        EndLoginIfTold();
    return done;
}

} // namespace platform::ui
