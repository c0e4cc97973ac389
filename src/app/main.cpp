#include <QApplication>

#include "admin/AdminScreens.h"
#include "core/Main.h"
#include "masters/MasterScreens.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    admin::RegisterScreens();
    masters::RegisterScreens();
    if (!core::Main())
        return 0;
    return application.exec();
}
