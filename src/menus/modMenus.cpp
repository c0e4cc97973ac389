/*
 * Keeps one engine state for the whole program, with a store per installed window keyed by the
 * window's handle number as text. InstallMenus checks that the window is a live top-level form,
 * creates its store with the image list, menu-bar handle and parent, makes it current and calls
 * SetSubclass, which attaches a MenuHook to the menu of each action on the bar. MenuWindowProc
 * then makes each message's window current and passes drawing, measuring, popup-opening and idle
 * messages to HandleMenuMessage and ConvertPopup. The menu-loop messages open and close the set of
 * popups done in that loop. ReadMenuItems turns a popup's actions into the raw items that the
 * measuring reads.
 */
#include "menus/modMenus.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "core/MenuCaptions.h"
#include "menus/Handles.h"
#include "menus/MenuHook.h"

namespace menus {

EngineState& Engine()
{
    // Never destroyed: the engine may still be used while the program ends.
    static auto* state = new EngineState;
    return *state;
}

// MenuOwners stays nullopt until the first install, so a lookup before then answers nullptr
// without creating the map.
clsMyMenu* MenuOwner(const QString& key)
{
    EngineState& engine = Engine();
    if (!engine.MenuOwners)
        return nullptr;
    const auto found = engine.MenuOwners->find(key);
    return found == engine.MenuOwners->end() ? nullptr : found->second.get();
}

// Twips per pixel is 1440 divided by the dots per inch: 96 dpi gives 15, which is also the answer
// with no screen or a zero dpi.
double TwipsPerPixelY()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        if (screen->logicalDotsPerInchY() > 0)
            return 1440.0 / screen->logicalDotsPerInchY();
    return 15.0;
}

int FindFormByHwnd(qint32 hWnd, bool& isMdiFrame)
{
    const QWidgetList forms = QApplication::topLevelWidgets();
    // The search runs from the last widget back, so a match returns its highest position.
    // isMdiFrame is only ever set true here, never reset, so callers must pass it in as false.
    for (qsizetype position = forms.size() - 1; position >= 0; --position) {
        QWidget* form = forms.at(position);
        if (HandleOf(form) != hWnd)
            continue;
        const auto* frame = qobject_cast<QMainWindow*>(form);
        if (frame && qobject_cast<QMdiArea*>(frame->centralWidget()))
            isMdiFrame = true;
        return static_cast<int>(position);
    }
    return -1;
}

void InstallMenus(QMainWindow* window, const core::ImageList& imageList)
{
    if (!window)
        return;
    const qint32 hWnd = HandleOf(window);
    bool isMdiFrame = false;
    // A window that is not a top-level widget, or one that already has a store, is left as it is.
    if (FindFormByHwnd(hWnd, isMdiFrame) == -1)
        return;
    EngineState& engine = Engine();
    const QString key = QString::number(hWnd);
    if (MenuOwner(key))
        return;
    if (!engine.MenuOwners)
        engine.MenuOwners.emplace();
    auto store = std::make_unique<clsMyMenu>();
    store->SetImageViewer(&imageList);
    store->MainMenuID = window->menuWidget() ? HandleOf(window->menuWidget()) : 0;
    store->ParentForm = hWnd;
    (*engine.MenuOwners)[key] = std::move(store);
    // SetSubclass finds its window through CurrentWindowKey, so the key has to be set before that
    // call.
    engine.CurrentWindowKey = key;
    SetSubclass(true);
}

void SetSubclass(bool hook)
{
    EngineState& engine = Engine();
    clsMyMenu* store = MenuOwner(engine.CurrentWindowKey);
    auto* window = qobject_cast<QMainWindow*>(ObjectOfHandle(engine.CurrentWindowKey.toInt()));
    if (!store || !window)
        return;
    // OldWinProc holds the watcher's handle number and zero means unhooked. Hooking a hooked
    // window, or unhooking an unhooked one, therefore does nothing.
    if (hook && store->OldWinProc == 0) {
        auto* watcher = new MenuHook(store->ParentForm, window);
        if (auto* bar = qobject_cast<QMenuBar*>(window->menuWidget()))
            for (QAction* action : bar->actions())
                watcher->hookMenu(action->menu());
        store->OldWinProc = HandleOf(watcher);
    } else if (!hook && store->OldWinProc != 0) {
        if (auto* watcher = qobject_cast<MenuHook*>(ObjectOfHandle(store->OldWinProc))) {
            watcher->unhookAll();
            watcher->deleteLater();
        }
        store->OldWinProc = 0;
    }
}

bool MenuWindowProc(qint32 hWnd, int uMsg, qint32 wParam, void* lParam)
{
    EngineState& engine = Engine();
    // The steps called below find this window's store through CurrentWindowKey.
    engine.CurrentWindowKey = QString::number(hWnd);
    // Nothing here may reach the user: a failed step leaves the message to Qt.
    try {
        switch (uMsg) {
        case WM_DRAWITEM:
        case WM_MEASUREITEM: return HandleMenuMessage(uMsg, lParam, wParam);
        case WM_INITMENUPOPUP:
            // wParam carries the popup's handle; a zero handle is not converted.
            if (wParam != 0) {
                HandleMenuMessage(uMsg, nullptr, 0);
                ConvertPopup(wParam);
            }
            return false;
        case WM_ENTERIDLE: HandleMenuMessage(uMsg, nullptr, 0); return false;
        // The set exists only between entering and leaving a menu loop; outside a loop it is
        // nullopt.
        case WM_ENTERMENULOOP: engine.PopupsDoneThisLoop.emplace(); return false;
        case WM_EXITMENULOOP: engine.PopupsDoneThisLoop.reset(); return false;
        default: return false;
        }
    } catch (const std::exception&) {
        return false;
    }
}

// Only these exact keys change the gap: "1.4.10" gives 32, the three 2.x keys give 0, and any
// other key leaves the gap as it is.
std::optional<int> HotKeyGapForVersion(const QString& versionKey)
{
    if (versionKey == QStringLiteral("1.4.10"))
        return 32;
    if (versionKey == QStringLiteral("2.5.0") || versionKey == QStringLiteral("2.4.0") ||
        versionKey == QStringLiteral("2.5.1"))
        return 0;
    return std::nullopt;
}

void AdjustForWindowsVersion(QPainter*)
{
    // Only one old system drew menus narrower; none of them runs this program,
    // so the gap keeps its value here.
    if (const std::optional<int> gap = HotKeyGapForVersion(QString()))
        Engine().HotKeyGap = *gap;
}

std::vector<RawMenuItem> ReadMenuItems(const QMenu* menu)
{
    std::vector<RawMenuItem> items;
    if (!menu)
        return items;
    for (QAction* action : menu->actions()) {
        const QVariant stored = action->property(core::kStoredCaptionProperty);
        // The stored caption property, when it is set, is used in place of the shown text, both
        // for the side-bar test and for the item's text.
        const QString caption = stored.isValid() ? stored.toString() : action->text();
        const bool sideBar = caption.startsWith(QStringLiteral("{SIDEBAR:"), Qt::CaseInsensitive);
        // Hidden items are not in the menu; the side bar is, with no height.
        if (!action->isVisible() && !sideBar)
            continue;
        RawMenuItem item;
        item.id = HandleOf(action);
        item.separator = action->isSeparator();
        item.checkable = action->isCheckable();
        item.literal = action->property(core::kLiteralCaptionProperty).toBool();
        // A separator has no text of its own.
        item.text = item.separator ? QString() : item.literal ? action->text() : caption;
        // For example, "Open" with Ctrl+O becomes "Open", a Tab, and the shortcut's native name.
        if (!action->shortcut().isEmpty())
            item.text += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::NativeText);
        items.push_back(item);
    }
    return items;
}

} // namespace menus
