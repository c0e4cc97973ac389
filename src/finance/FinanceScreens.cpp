#include "finance/FinanceScreens.h"

#include "core/ScreenSwitcher.h"

namespace finance {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
}

} // namespace finance
