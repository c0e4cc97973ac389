#pragma once

#include "masters/SingleNameScreen.h"

namespace worktime {

// Projects: the list of projects, opened only as a quick-add window from the
// projects and tasks screen; saving a new project closes it.
class frm_Projects : public masters::SingleNameScreen {
    Q_OBJECT
public:
    explicit frm_Projects(QWidget* parent = nullptr);

    QLineEdit* txt_Name = nullptr;
    platform::ui::FlexGrid* grd_Projects = nullptr;
};

// Shows the projects list as the quick-add window beside the calling screen
// (an open one is brought to the front). The caller sets MasterScreenOpen
// (masters::QuickAddCaller::open does); the window's close clears it.
frm_Projects* ShowProjectsQuickAdd();
// The open projects list; nullptr when none is open.
frm_Projects* ProjectsQuickAddWindow();
// Closes the open projects list; false when it refused to close.
bool CloseProjectsQuickAdd();

} // namespace worktime
