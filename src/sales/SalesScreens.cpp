#include "sales/SalesScreens.h"

#include "core/ScreenSwitcher.h"

namespace sales {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
}

} // namespace sales
