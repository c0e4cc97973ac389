/*
 * Starts the program: sets up Qt, makes Enter press the focused button, lets every subsystem
 * register its screens, then hands control to core::Main.
 */
#include <QApplication>

#include "admin/AdminScreens.h"
#include "core/Main.h"
#include "core/frm_Alerts.h"
#include "customers/CustomerScreens.h"
#include "finance/FinanceScreens.h"
#include "masters/MasterScreens.h"
#include "menus/Register.h"
#include "platform/ui/ButtonKeys.h"
#include "sales/SalesScreens.h"
#include "time/TimeScreens.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    platform::ui::PressFocusedButtonsWithEnter(&application);
    // Each subsystem makes its windows and services known before the start.
    core::RegisterRemindersWindow();
    admin::RegisterScreens();
    masters::RegisterScreens();
    customers::RegisterScreens();
    finance::RegisterScreens();
    sales::RegisterScreens();
    worktime::RegisterScreens();
    menus::Register();
    // When Main reports false, the program ends with status 0 and no event loop runs.
    if (!core::Main())
        return 0;
    return application.exec();
}
