#include "masters/MasterScreens.h"

#include "core/ScreenSwitcher.h"
#include "masters/frm_Service_Category.h"
#include "masters/frm_expense_category.h"

namespace masters {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterScreenWindow(6, [] { return new frm_Service_Category; });
    core::RegisterScreenWindow(9, [] { return new frm_expense_category; });
}

} // namespace masters
