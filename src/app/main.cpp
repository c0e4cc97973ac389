#include <QApplication>

#include "admin/AdminScreens.h"
#include "core/Main.h"
#include "menus/Register.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    admin::RegisterScreens();
    menus::Register();
    if (!core::Main())
        return 0;
    return application.exec();
}
