/*
 * Routes desktop requests through a replaceable seam kept in a static. Each entry point calls the
 * seam's own function for that request when it is set, and the Qt desktop route otherwise, so a
 * test may replace some functions and leave others to the desktop.
 */
#include "platform/sys/Shell.h"

#include <cstdlib>

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace platform::sys {

namespace {

ShellSeam& Seam()
{
    static ShellSeam seam;
    return seam;
}

bool DesktopOpen(const QString& target)
{
    QUrl url(target);
    // A text with no scheme, such as "report.pdf", or one naming an existing file is opened as a
    // local file.
    if (url.scheme().isEmpty() || QFileInfo::exists(target))
        url = QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

bool DesktopStart(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void DesktopEndProgram()
{
    if (QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->closeAllWindows();
        // Inside a running event loop, exit lets the loop return so the program ends through its
        // normal path; outside one, std::exit ends it at once.
        if (QThread::currentThread()->loopLevel() > 0) {
            QCoreApplication::exit(0);
            return;
        }
    }
    std::exit(0);
}

} // namespace

bool ShellOpen(const QString& target) { return Seam().open ? Seam().open(target) : DesktopOpen(target); }

bool StartProgram(const QString& program, const QStringList& arguments)
{
    return Seam().start ? Seam().start(program, arguments) : DesktopStart(program, arguments);
}

bool StartFirstProgram(const QStringList& programs, const QStringList& arguments)
{
    for (const QString& program : programs) {
        // Searched on the path; the first program found is started by its full path, and a failure
        // to start it does not go on to the next one.
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            return StartProgram(found, arguments);
    }
    return false;
}

void EndProgram()
{
    if (Seam().endProgram)
        Seam().endProgram();
    else
        DesktopEndProgram();
}

void SetShellSeam(ShellSeam seam) { Seam() = std::move(seam); }

} // namespace platform::sys
