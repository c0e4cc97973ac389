#pragma once

#include <functional>

#include <QString>

// The program's rule for errors: a handler that fails shows the error's
// description in an information box titled AppTitle (or the given title),
// abandons the rest of what it was doing, and returns.
namespace platform::ui {

// Runs body; on an exception shows its description and returns false.
bool TrapErrors(const std::function<void()>& body, const QString& title = QString());

// The description of the exception being handled (inside a catch block).
QString CurrentErrorDescription();

} // namespace platform::ui
