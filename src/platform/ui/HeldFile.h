#pragma once

#include <functional>

#include <QString>

// Nothing waits for the user while the program's shared connection holds the
// company file in a transaction (a save's write, or reads held together):
// every other copy's save would wait for the answer. Every message box, input
// box and file dialog checks it before it is shown; one shown while the file
// is held is logged, and the observer (the tests install one that fails the
// test) is told what was shown.
namespace platform::ui {

void SetHeldFileObserver(std::function<void(const QString& shown)> observer);
void CheckFileNotHeld(const QString& shown);

} // namespace platform::ui
