#include "masters/MasterScreens.h"

#include "core/ScreenSwitcher.h"

namespace masters {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
}

} // namespace masters
