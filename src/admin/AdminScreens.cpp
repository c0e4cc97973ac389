#include "admin/AdminScreens.h"

#include "admin/FRM_BACK_UP.h"
#include "admin/FRM_RESTORE.h"
#include "admin/frm_CreateCompany.h"
#include "admin/frm_Numbering.h"
#include "admin/frm_Rights.h"
#include "admin/frm_Setup.h"
#include "core/CompanyDatabase.h"
#include "core/MenuWindows.h"
#include "core/Numbers.h"
#include "core/ScreenSwitcher.h"

namespace admin {

void RegisterScreens()
{
    core::RegisterScreenWindow(core::Number(core::Screen::CompanyData), [] { return new frm_Setup; });
    core::RegisterScreenWindow(core::Number(core::Screen::AccessRights), [] { return new frm_Rights; });
    core::RegisterScreenWindow(core::Number(core::Screen::Backup), [] { return new FRM_BACK_UP; });
    core::RegisterScreenWindow(core::Number(core::Screen::Restore), [] { return new FRM_RESTORE; });
    core::RegisterMenuWindow(core::MenuWindow::CreateCompany, ShowCreateCompanyDialog);
    // The company data window's "Add New" numbering entries open the formats window.
    SetNumberingFormatsWindow([] { ShowNumberingFormats(); });
    // A damaged company file found at the open may be restored over from there.
    core::SetDamagedFileRestorer(RestoreDamagedAtOpen);
}

} // namespace admin
