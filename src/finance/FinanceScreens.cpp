#include "finance/FinanceScreens.h"

#include "core/ScreenSwitcher.h"
#include "finance/frm_expenses.h"

namespace finance {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(25, [] { return new frm_expenses; });
}

} // namespace finance
