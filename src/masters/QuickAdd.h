#pragma once

#include <functional>
#include <initializer_list>

#include <QObject>
#include <QString>

#include "core/Numbers.h"

class QTimer;
class QWidget;

// Quick-add windows: a screen that needs a master record which does not exist
// yet opens the master's own screen beside itself with a "+" button, and
// reloads its lists once that window has closed. One such window at a time in
// the whole program, marked by the flag MasterScreenOpen; the master windows
// close themselves after storing a new record and clear the flag when they
// close (the screen switcher's quick-add close rule).
namespace masters {

inline const QString kMasterScreenAlreadyOpen = QStringLiteral("A master screen already opened");
inline const QString kNotAuthorisedDepartments = QStringLiteral("You are not authorised to add departments");
inline const QString kNotAuthorisedDesignations = QStringLiteral("You are not authorised to add designations");
inline const QString kNotAuthorisedSuppliers = QStringLiteral("You are not authorised to add suppliers");

// The calling screen's side: its "+" buttons and its Timer1, which polls the
// flag and runs the reload once the quick-add window has closed.
class QuickAddCaller : public QObject {
    Q_OBJECT
public:
    // reload refills the calling screen's lists.
    QuickAddCaller(std::function<void()> reload, QObject* parent);

    QTimer* Timer1 = nullptr;

    // The "+" click: refuses while a quick-add window is open ("A master
    // screen already opened", focus back to field) or without right
    // rightsPosition (refusal shown; an empty refusal refuses silently);
    // otherwise opens the window of screen as a quick-add window and starts
    // waiting. True when the window opened.
    bool open(int screen, int rightsPosition, const QString& refusal, QWidget* field);
    // The same for a screen whose own number is its rights position (every master screen).
    bool open(core::Screen screen, const QString& refusal, QWidget* field)
    {
        return open(core::Number(screen), core::Number(screen), refusal, field);
    }
    // The same for a window without a screen number: show opens it and
    // returns it (nullptr when nothing opened).
    bool open(const std::function<QWidget*()>& show, int rightsPosition, const QString& refusal, QWidget* field);

    // One tick of Timer1: nothing while the window is open, else the reload once.
    void Timer1_Timer();

private:
    std::function<void()> reload_;
};

// The close of a calling screen: closes its quick-add windows while one is open.
void CloseQuickAddWindows(std::initializer_list<core::Screen> screens);

} // namespace masters
