#pragma once

#include <functional>
#include <vector>

#include <QString>

class QMdiArea;
class QWidget;

// The working screens of the main window open through one routine,
// OpenScreen, by their screen number: one screen at a time, under the login's
// rights and the pending project choice. The screen table is fixed; each
// subsystem registers the window of its screens, and a number without a
// window opens nothing.
namespace core {

// What a screen's own close does to CurrentScreen.
enum class CloseRule {
    SetsZero, // sets CurrentScreen to 0
    LeavesIt, // leaves CurrentScreen as it is
    QuickAdd, // clears MasterScreenOpen when it is set (a quick-add window), otherwise sets CurrentScreen to 0
};

struct ScreenEntry {
    int number = 0;
    QString window;  // the window's class name
    QString caption; // the window's caption
    CloseRule closeRule = CloseRule::SetsZero;
};

// The 21 screens, in order of their numbers.
const std::vector<ScreenEntry>& ScreenTable();
// The entry of a number; nullptr when the number names no screen.
const ScreenEntry* FindScreen(int number);

// Makes the window of one screen. The window is shown as a child window of
// the main window and deleted when it closes.
using ScreenFactory = std::function<QWidget*()>;

// Registers the window of a screen of the table; a number outside the table is ignored.
void RegisterScreenWindow(int number, ScreenFactory factory);
void UnregisterScreenWindow(int number);
bool ScreenWindowRegistered(int number);

// The area in which the screens open: the main window's.
void SetScreenArea(QMdiArea* area);

// The screen switcher: closes `previous` (when it is a screen), records
// `screen` in CurrentScreen and shows its window. Every caller passes
// CurrentScreen as previous.
void OpenScreen(int previous, int screen);

// Shows a screen's window without the switcher's tests and without touching
// CurrentScreen (the project choice, a quick-add window, the employees screen
// from the planner); an open window is brought to the front. nullptr when the
// screen has no window.
QWidget* ShowScreenWindow(int number);
// The open window of a screen; nullptr when none is open.
QWidget* ScreenWindow(int number);
// Closes a screen's open window through its own close handling; false when
// the window refused to close. A screen that is not open counts as closed.
bool CloseScreenWindow(int number);

// Shows a window that has no screen number as a quick-add window: a child
// window of the main window at its top left, deleted when it closes, whose
// close follows the quick-add close rule.
QWidget* ShowQuickAddWindow(QWidget* window);

} // namespace core
