#include <QApplication>

#include "admin/AdminScreens.h"
#include "core/Main.h"
#include "core/frm_Alerts.h"
#include "masters/MasterScreens.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    admin::RegisterScreens();
    masters::RegisterScreens();
    core::RegisterRemindersWindow();
    if (!core::Main())
        return 0;
    return application.exec();
}
