#pragma once

#include <functional>

#include <QString>

// The program's rule for errors: a handler that fails shows the error's
// description in an information box titled AppTitle (or the given title),
// abandons the rest of what it was doing, and returns.
//
// A company file that another user keeps busy is told once for each thing the
// user does: a handler called from the event loop, with every handler that
// it runs in turn (a screen's load inside the menu's click). Once the busy file
// has been told, the file failing busy again in the same run is that one
// failure (what the run would read next only waits for the same lock) and is
// not shown; any other fault (another file refused, a later step failing
// otherwise) is still told.
namespace platform::ui {

// Runs body; on an exception shows its description and returns false.
bool TrapErrors(const std::function<void()>& body, const QString& title = QString());

// The description of the exception being handled (inside a catch block).
QString CurrentErrorDescription();
// Whether the exception being handled (inside a catch block) says that
// another user keeps the company file busy.
bool CurrentErrorIsBusy();

// Whether the running handler has told the user that the company file is
// busy: what it would read next would only wait for the same lock.
bool BusyTold();

// Handles the events waiting meanwhile in the middle of a handler's work (a
// progress display's repaint): a click handled there is another thing the
// user does, a run of its own, whose busy message silences nothing of the
// handler's.
void HandleEventsMeanwhile();

} // namespace platform::ui
