/*
 * Registers the customer file and sales-call planner windows with the screen switcher, each as a
 * factory that makes a new window on request.
 */
#include "customers/CustomerScreens.h"

#include "core/Numbers.h"
#include "core/ScreenSwitcher.h"
#include "customers/frm_Customer_File.h"
#include "customers/frm_apps.h"

namespace customers {

void RegisterScreens()
{
    core::RegisterScreenWindow(16, [] { return new frm_Customer_File; });
    core::RegisterScreenWindow(core::Number(core::Screen::SalesCallPlanner), [] { return new frm_apps; });
}

} // namespace customers
