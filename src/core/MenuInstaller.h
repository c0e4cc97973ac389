#pragma once

#include <functional>

class QMainWindow;

// The owner-drawn menus live above the core: they register how a window's
// menus are handed to them, and the main window's load hands its menus over.
namespace core {

class ImageList;

using MenuInstaller = std::function<void(QMainWindow* window, const ImageList& imageList)>;

void SetMenuInstaller(MenuInstaller installer);
// Hands a window and its image list to the registered menu installer; with
// none registered the menus stay Qt's own.
void InstallMenus(QMainWindow* window, const ImageList& imageList);

} // namespace core
