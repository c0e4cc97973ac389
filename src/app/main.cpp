#include <QApplication>

#include "core/Main.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (!core::Main())
        return 0;
    return application.exec();
}
