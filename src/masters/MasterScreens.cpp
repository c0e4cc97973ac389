#include "masters/MasterScreens.h"

#include "core/ScreenSwitcher.h"
#include "masters/frm_Business_Fields.h"
#include "masters/frm_Departments.h"
#include "masters/frm_Designations.h"
#include "masters/frm_Service_Category.h"
#include "masters/frm_Services.h"
#include "masters/frm_Suppliers.h"
#include "masters/frm_expense_category.h"
#include "masters/frm_employees.h"

namespace masters {

void RegisterScreens()
{
    core::RegisterScreenWindow(6, [] { return new frm_Service_Category; });
    core::RegisterScreenWindow(7, [] { return new frm_Services; });
    core::RegisterScreenWindow(kEmployeesScreen, [] { return new frm_employees; });
    core::RegisterScreenWindow(9, [] { return new frm_expense_category; });
    core::RegisterScreenWindow(10, [] { return new frm_Business_Fields; });
    core::RegisterScreenWindow(11, [] { return new frm_Departments; });
    core::RegisterScreenWindow(12, [] { return new frm_Designations; });
    core::RegisterScreenWindow(13, [] { return new frm_Suppliers; });
}

} // namespace masters
