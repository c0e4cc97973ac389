#include "customers/CustomerScreens.h"

#include "core/ScreenSwitcher.h"

namespace customers {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
}

} // namespace customers
