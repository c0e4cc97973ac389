#include <QApplication>

#include "admin/AdminScreens.h"
#include "core/Main.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    admin::RegisterScreens();
    if (!core::Main())
        return 0;
    return application.exec();
}
