/*
 * Runs the calling screen's side of a quick-add. open checks the program-wide MasterScreenOpen
 * flag and the user's right, then sets the flag, starts Timer1 and shows the window. Timer1_Timer
 * polls the flag and, once the master window has cleared it, stops the timer and calls the reload.
 * The flag is the only state shared with the master windows.
 */
#include "masters/QuickAdd.h"

#include <QTimer>
#include <QWidget>

#include "core/AppState.h"
#include "core/Rights.h"
#include "core/ScreenSwitcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace masters {

QuickAddCaller::QuickAddCaller(std::function<void()> reload, QObject* parent)
    : QObject(parent), reload_(std::move(reload))
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A 1 ms interval makes the poll run on nearly every pass of the event loop, so the reload
    // follows the window's close almost at once.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &QuickAddCaller::Timer1_Timer);
}

bool QuickAddCaller::open(int screen, int rightsPosition, const QString& refusal, QWidget* field)
{
    return open([screen] { return core::ShowScreenWindow(screen); }, rightsPosition, refusal, field);
}

bool QuickAddCaller::open(const std::function<QWidget*()>& show, int rightsPosition, const QString& refusal,
                          QWidget* field)
{
    bool opened = false;
    platform::ui::TrapErrors([&] {
        core::AppState& app = core::App();
        if (app.MasterScreenOpen) {
            platform::ui::inform(kMasterScreenAlreadyOpen);
            if (field)
                field->setFocus();
            return;
        }
        if (!core::HasRight(rightsPosition, core::RightTest::Granted)) {
            if (!refusal.isEmpty())
                platform::ui::inform(refusal);
            return;
        }
        app.MasterScreenOpen = true;
        Timer1->start();
        // A screen without a window, or refused at its opening, leaves nothing open to wait for.
        try {
            opened = show() != nullptr;
        } catch (...) {
            // Without this, a throwing show would leave the flag set, and every later quick-add
            // would be refused as already open.
            app.MasterScreenOpen = false;
            throw;
        }
        if (!opened)
            app.MasterScreenOpen = false;
    });
    return opened;
}

void QuickAddCaller::Timer1_Timer()
{
    platform::ui::TrapErrors([this] {
        // The timer stops before the reload, so one open gives one reload.
        if (core::App().MasterScreenOpen)
            return;
        Timer1->stop();
        if (reload_)
            reload_();
    });
}

void CloseQuickAddWindows(std::initializer_list<core::Screen> screens)
{
    if (!core::App().MasterScreenOpen)
        return;
    for (core::Screen screen : screens)
        core::CloseScreenWindow(core::Number(screen));
}

} // namespace masters
