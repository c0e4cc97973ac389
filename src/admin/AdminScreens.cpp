#include "admin/AdminScreens.h"

#include "admin/frm_CreateCompany.h"
#include "admin/frm_Rights.h"
#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"

namespace admin {

void RegisterScreens()
{
    core::RegisterScreenWindow(14, [] { return new frm_Rights; });
    core::RegisterMenuWindow(core::MenuWindow::CreateCompany, ShowCreateCompanyDialog);
}

} // namespace admin
