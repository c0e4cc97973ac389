#include "core/MenuWindows.h"

#include <map>

#include "core/LoginGuard.h"

namespace core {

namespace {
std::map<MenuWindow, std::function<void()>>& Windows()
{
    static std::map<MenuWindow, std::function<void()>> windows;
    return windows;
}
} // namespace

void RegisterMenuWindow(MenuWindow window, std::function<void()> show)
{
    if (show)
        Windows()[window] = std::move(show);
}

void UnregisterMenuWindow(MenuWindow window)
{
    Windows().erase(window);
}

bool ShowMenuWindow(MenuWindow window)
{
    // Each of them works on the company file: they open past the login's guard.
    RequireLoginCurrentToOpen();
    auto found = Windows().find(window);
    if (found == Windows().end())
        return false;
    found->second();
    return true;
}

} // namespace core
