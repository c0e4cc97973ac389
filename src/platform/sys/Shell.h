#pragma once

#include <functional>

#include <QString>
#include <QStringList>

// What the program asks of the desktop: open a web or mail address or a file
// with its program, start a program, and end the program. Tests replace the
// whole seam and observe the calls instead.
namespace platform::sys {

struct ShellSeam {
    // Opens a URL ("https://...", "mailto:...") or a file; false when nothing opened it.
    std::function<bool(const QString& target)> open;
    // Starts a program without waiting and without a shell; false when it could not start.
    std::function<bool(const QString& program, const QStringList& arguments)> start;
    // Ends the program.
    std::function<void()> endProgram;
};

bool ShellOpen(const QString& target);
bool StartProgram(const QString& program, const QStringList& arguments = {});
// Starts the first of the given programs that exists on the path; false when none does.
bool StartFirstProgram(const QStringList& programs, const QStringList& arguments = {});
void EndProgram();

// Installs a replacement; a default-constructed seam restores the desktop's.
void SetShellSeam(ShellSeam seam);

} // namespace platform::sys
