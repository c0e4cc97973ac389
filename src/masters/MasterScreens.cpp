#include "masters/MasterScreens.h"

#include "core/ScreenSwitcher.h"
#include "masters/frm_Services.h"

namespace masters {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(7, [] { return new frm_Services; });
}

} // namespace masters
