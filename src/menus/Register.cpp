/*
 * Sets the core's menu installer to one passing window and image list to InstallMenus.
 */
#include "menus/Register.h"

#include "core/MenuInstaller.h"
#include "menus/modMenus.h"

namespace menus {

void Register()
{
    core::SetMenuInstaller(
        [](QMainWindow* window, const core::ImageList& imageList) { menus::InstallMenus(window, imageList); });
}

} // namespace menus
