#include "masters/MasterScreens.h"

#include "core/ScreenSwitcher.h"
#include "masters/frm_employees.h"

namespace masters {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(kEmployeesScreen, [] { return new frm_employees; });
}

} // namespace masters
