/*
 * Keeps at most one projects quick-add window: a static guarded pointer records the open one,
 * ShowProjectsQuickAdd reuses it or creates and registers a new one, and the other two functions
 * read or close it.
 */
#include "time/frm_Projects.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "core/ScreenSwitcher.h"
#include "time/Projects.h"

namespace worktime {

namespace {

QPointer<frm_Projects>& OpenProjects()
{
    // A QPointer becomes null when its window is destroyed, so a deleted window is recreated on
    // the next show.
    static QPointer<frm_Projects> window;
    return window;
}

} // namespace

frm_Projects::frm_Projects(QWidget* parent)
    : masters::SingleNameScreen(ProjectsList(),
                                {QStringLiteral("frm_Projects"), QStringLiteral("Projects"),
                                 QStringLiteral("Project Name"), QStringLiteral("txt_Name"),
                                 QStringLiteral("grd_Projects"), true, false},
                                parent)
{
    txt_Name = nameBox();
    grd_Projects = grid();
}

frm_Projects* ShowProjectsQuickAdd()
{
    if (frm_Projects* open = OpenProjects()) {
        // An open window is restored and made the active sub-window before its name box gets
        // focus.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget())) {
            frame->showNormal();
            frame->raise();
            if (frame->mdiArea())
                frame->mdiArea()->setActiveSubWindow(frame);
        }
        open->txt_Name->setFocus();
        return open;
    }
    auto* window = new frm_Projects;
    core::ShowQuickAddWindow(window);
    OpenProjects() = window;
    return window;
}

frm_Projects* ProjectsQuickAddWindow()
{
    return OpenProjects();
}

bool CloseProjectsQuickAdd()
{
    frm_Projects* open = OpenProjects();
    // True when no window is open, otherwise whatever close() returns.
    return !open || open->close();
}

} // namespace worktime
