/*
 * Ties each of eight master-data screen numbers to a factory for its window, so the screen
 * switcher can build the window when that screen is asked for. core::Number turns each
 * core::Screen into the int the switcher is keyed by. Until RegisterScreens has run, none of these
 * numbers has a factory from here.
 */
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
    // Each lambda makes a new window on every call; nothing is built at registration.
    core::RegisterScreenWindow(core::Number(core::Screen::ServiceCategories), [] { return new frm_Service_Category; });
    core::RegisterScreenWindow(core::Number(core::Screen::Services), [] { return new frm_Services; });
    core::RegisterScreenWindow(core::Number(core::Screen::Employees), [] { return new frm_employees; });
    core::RegisterScreenWindow(core::Number(core::Screen::ExpenseCategories), [] { return new frm_expense_category; });
    core::RegisterScreenWindow(core::Number(core::Screen::BusinessFields), [] { return new frm_Business_Fields; });
    core::RegisterScreenWindow(core::Number(core::Screen::Departments), [] { return new frm_Departments; });
    core::RegisterScreenWindow(core::Number(core::Screen::Designations), [] { return new frm_Designations; });
    core::RegisterScreenWindow(core::Number(core::Screen::Suppliers), [] { return new frm_Suppliers; });
}

} // namespace masters
