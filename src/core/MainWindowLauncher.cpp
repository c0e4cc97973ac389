/*
 * Creates the main window and leaves bringing it up to its Load.
 */
#include "core/MainWindowLauncher.h"

#include "core/MDIForm1.h"

namespace core {

void ShowMainWindow()
{
    auto* window = new MDIForm1;
    window->Load();
}

} // namespace core
