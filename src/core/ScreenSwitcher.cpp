#include "core/ScreenSwitcher.h"

#include <map>
#include <memory>
#include <stdexcept>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "core/Numbers.h"
#include "core/AppState.h"
#include "core/LoginGuard.h"
#include "core/Rights.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace core {

namespace {

// A screen's frame inside the main window. It runs the screen's own close
// however the close comes (the frame's close box, the switcher, the screen
// closing itself), and applies the screen's rule for CurrentScreen once the
// close has gone through.
class ScreenSubWindow : public QMdiSubWindow {
public:
    ScreenSubWindow(int number, CloseRule rule) : number_(number), rule_(rule)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        // The frame's own Close answers Ctrl+F4 only: Ctrl+W belongs to the
        // main window's Switch to Project, and a key claimed twice runs neither.
        if (QMenu* menu = systemMenu())
            for (QAction* action : menu->actions()) {
                QList<QKeySequence> keys = action->shortcuts();
                if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
                    action->setShortcuts(keys);
            }
    }

    int number() const { return number_; }

    void attach(QWidget* screen)
    {
        screen->setAttribute(Qt::WA_DeleteOnClose);
        setWidget(screen);
        screen->installEventFilter(this);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closingFromFrame_ = true;
        QMdiSubWindow::closeEvent(event);
        closingFromFrame_ = false;
        if (event->isAccepted())
            closed();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A screen that closes itself would leave its empty frame behind: its
        // close is run here, and when it goes through the frame closes too.
        if (watched == widget() && event->type() == QEvent::Close && !closingFromFrame_ && !deliveringClose_) {
            deliveringClose_ = true;
            QCoreApplication::sendEvent(watched, event);
            deliveringClose_ = false;
            if (event->isAccepted())
                close();
            return true;
        }
        return QMdiSubWindow::eventFilter(watched, event);
    }

private:
    void closed();

    int number_;
    CloseRule rule_;
    bool closingFromFrame_ = false;
    bool deliveringClose_ = false;
};

struct Registry {
    std::map<int, ScreenFactory> factories;
    std::map<int, QPointer<ScreenSubWindow>> open;
    QPointer<QMdiArea> area;
};

Registry& Screens()
{
    static Registry registry;
    return registry;
}

void ScreenSubWindow::closed()
{
    auto& open = Screens().open;
    auto found = open.find(number_);
    if (found != open.end() && found->second == this)
        open.erase(found);
    AppState& app = App();
    switch (rule_) {
    case CloseRule::SetsZero: app.CurrentScreen = 0; break;
    case CloseRule::LeavesIt: break;
    case CloseRule::QuickAdd:
        if (app.MasterScreenOpen)
            app.MasterScreenOpen = false;
        else
            app.CurrentScreen = 0;
        break;
    }
}

ScreenSubWindow* OpenSubWindow(int number)
{
    auto found = Screens().open.find(number);
    return found == Screens().open.end() ? nullptr : found->second.data();
}

constexpr int kProjectsAndTasksScreen = Number(Screen::ProjectsAndTasks);

// Every screen works on the company file and opens past the login's guard,
// save two: the restore, the one way to mend a file the guard refuses, and
// the automatic backup of an exit the user confirmed, which ends whatever the
// file's state.
void RequireLoginCurrentToShow(int number)
{
    if (number == Number(Screen::Restore) || (number == Number(Screen::Backup) && App().ExitConfirmed))
        return;
    RequireLoginCurrentToOpen();
}

} // namespace

const std::vector<ScreenEntry>& ScreenTable()
{
    static const std::vector<ScreenEntry> table = {
        {5, "frm_Setup", "Company Data", CloseRule::SetsZero},
        {6, "frm_Service_Category", "Service/Product Category", CloseRule::SetsZero},
        {7, "frm_Services", "Services/Products", CloseRule::SetsZero},
        {8, "frm_employees", "Employees", CloseRule::SetsZero},
        {9, "frm_expense_category", "Expense Category", CloseRule::QuickAdd},
        {10, "frm_Business_Fields", "Business Fields", CloseRule::SetsZero},
        {11, "frm_Departments", "Departments", CloseRule::QuickAdd},
        {12, "frm_Designations", "Designations", CloseRule::QuickAdd},
        {13, "frm_Suppliers", "Suppliers", CloseRule::QuickAdd},
        {14, "frm_Rights", "Rights", CloseRule::SetsZero},
        {16, "frm_Customer_File", "Customer File", CloseRule::SetsZero},
        {18, "frm_Attendance", "Attendance", CloseRule::LeavesIt},
        {19, "frm_Tasks", "Projects/Tasks", CloseRule::LeavesIt},
        {20, "frm_apps", "Sales Calls", CloseRule::LeavesIt},
        {23, "frm_invoice", "Invoices", CloseRule::SetsZero},
        {25, "frm_expenses", "Expenses", CloseRule::SetsZero},
        {27, "frm_ForeCast", "Forecast", CloseRule::LeavesIt},
        {28, "frm_ProfitAndLoss", "Profit & Loss", CloseRule::SetsZero},
        {31, "FRM_BACK_UP", "Back up Database ...", CloseRule::SetsZero},
        {32, "FRM_RESTORE", "Restore Database ....", CloseRule::SetsZero},
        {221, "frm_AttendanceApproval", "Approval", CloseRule::LeavesIt},
    };
    return table;
}

const ScreenEntry* FindScreen(int number)
{
    for (const ScreenEntry& entry : ScreenTable())
        if (entry.number == number)
            return &entry;
    return nullptr;
}

void RegisterScreenWindow(int number, ScreenFactory factory)
{
    if (FindScreen(number) && factory)
        Screens().factories[number] = std::move(factory);
}

void UnregisterScreenWindow(int number)
{
    Screens().factories.erase(number);
}

bool ScreenWindowRegistered(int number)
{
    return Screens().factories.count(number) > 0;
}

void SetScreenArea(QMdiArea* area)
{
    Screens().area = area;
}

QWidget* ScreenWindow(int number)
{
    ScreenSubWindow* frame = OpenSubWindow(number);
    return frame ? frame->widget() : nullptr;
}

QWidget* ShowScreenWindow(int number)
{
    RequireLoginCurrentToShow(number);
    if (ScreenSubWindow* frame = OpenSubWindow(number)) {
        frame->showNormal();
        frame->raise();
        if (Screens().area)
            Screens().area->setActiveSubWindow(frame);
        frame->widget()->setFocus();
        return frame->widget();
    }
    const ScreenEntry* entry = FindScreen(number);
    auto factory = Screens().factories.find(number);
    if (!entry || factory == Screens().factories.end())
        return nullptr;
    QMdiArea* area = Screens().area;
    if (!area)
        throw std::runtime_error("The main window is not open");
    QWidget* screen = factory->second();
    if (!screen)
        return nullptr;
    if (screen->windowTitle().isEmpty())
        screen->setWindowTitle(entry->caption);
    auto* frame = new ScreenSubWindow(number, entry->closeRule);
    frame->attach(screen);
    frame->setWindowIcon(area->windowIcon());
    Screens().open[number] = frame;
    area->addSubWindow(frame);
    // Screens open at the top left of the main window.
    frame->move(0, 0);
    frame->show();
    area->setActiveSubWindow(frame);
    return screen;
}

QWidget* ShowQuickAddWindow(QWidget* window)
{
    std::unique_ptr<QWidget> shown(window);
    RequireLoginCurrentToOpen();
    QMdiArea* area = Screens().area;
    if (!area)
        throw std::runtime_error("The main window is not open");
    // Number 0 names no screen, so the frame stays out of the table of open screens.
    auto* frame = new ScreenSubWindow(0, CloseRule::QuickAdd);
    frame->attach(shown.release());
    frame->setWindowIcon(area->windowIcon());
    area->addSubWindow(frame);
    frame->move(0, 0);
    frame->show();
    area->setActiveSubWindow(frame);
    return window;
}

bool CloseScreenWindow(int number)
{
    ScreenSubWindow* frame = OpenSubWindow(number);
    return !frame || frame->close();
}

void OpenScreen(int previous, int screen)
{
    if (screen == 0)
        return;
    // The file's state is told before any test or question of the switch.
    RequireLoginCurrentToShow(screen);
    if (!HasRight(RightsPosition(screen), RightTest::NotRefused)) {
        platform::ui::inform(kNotAuthorisedScreen);
        return;
    }
    AppState& app = App();
    if (app.ProjectChoicePending) {
        platform::ui::inform(QStringLiteral("Select your Project/Task"));
        if (ScreenWindow(kProjectsAndTasksScreen))
            ShowScreenWindow(kProjectsAndTasksScreen);
        return;
    }
    // A screen that has no window yet opens nothing: the open screen stays as it is.
    if (!ScreenWindowRegistered(screen))
        return;
    platform::ui::TrapErrors([&] {
        if (FindScreen(previous) && !CloseScreenWindow(previous))
            return;
        app.CurrentScreen = screen;
        ShowScreenWindow(screen);
    });
}

} // namespace core
