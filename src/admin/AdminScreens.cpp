#include "admin/AdminScreens.h"

#include "admin/frm_CreateCompany.h"
#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"

namespace admin {

void RegisterScreens()
{
    // Each window of this subsystem adds its registration here.
    core::RegisterMenuWindow(core::MenuWindow::CreateCompany, ShowCreateCompanyDialog);
}

} // namespace admin
