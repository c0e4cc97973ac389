/*
 * Keeps one installer in a function-local static. InstallMenus does nothing until SetMenuInstaller
 * has given it one.
 */
#include "core/MenuInstaller.h"

namespace core {

namespace {

MenuInstaller& Installer()
{
    static MenuInstaller installer;
    return installer;
}

} // namespace

void SetMenuInstaller(MenuInstaller installer)
{
    Installer() = std::move(installer);
}

void InstallMenus(QMainWindow* window, const ImageList& imageList)
{
    if (Installer())
        Installer()(window, imageList);
}

} // namespace core
