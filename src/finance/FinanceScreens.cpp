#include "finance/FinanceScreens.h"

#include "core/Numbers.h"
#include "core/ScreenSwitcher.h"
#include "finance/frm_ForeCast.h"
#include "finance/frm_ProfitAndLoss.h"
#include "finance/frm_expenses.h"

namespace finance {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(25, [] { return new frm_expenses; });
    core::RegisterScreenWindow(core::Number(core::Screen::Forecast), [] { return new frm_ForeCast; });
    core::RegisterScreenWindow(28, [] { return new frm_ProfitAndLoss; });
}

} // namespace finance
