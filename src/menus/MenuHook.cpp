/*
 * Routes a window's QMenu popups through the menu engine. MenuHook tags each menu and its submenus
 * with the window number and gives them one shared MenuStyle. It also turns their show and hide
 * signals into WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_ENTERIDLE and WM_EXITMENULOOP messages.
 * MenuStyle acts only on menus carrying that window number: it finds the QAction behind each style
 * request and asks MenuWindowProc to measure (WM_MEASUREITEM) or paint (WM_DRAWITEM) it under its
 * handle, falling back to the proxied style whenever the engine does not answer. The window-number
 * property is the shared state, and clearing it in unhookAll makes every override pass through.
 */
#include "menus/MenuHook.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include "menus/Handles.h"
#include "menus/modMenus.h"

namespace menus {

namespace {

constexpr const char* kWindowProperty = "menuEngineWindow";

const QMenu* HookedMenu(const QWidget* widget)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    // A menu counts as routed only while its window property holds a nonzero number, so a menu
    // whose property unhookAll cleared gets plain style behaviour.
    return menu && WindowOfMenu(menu) != 0 ? menu : nullptr;
}

MenuStyle* SharedStyle()
{
    // One style for every routed menu, alive as long as the program: a menu
    // must never outlive its style.
    static MenuStyle* style = new MenuStyle;
    return style;
}

} // namespace

qint32 WindowOfMenu(const QWidget* menu)
{
    // A missing property gives an invalid QVariant, whose toInt is 0, the not-routed value.
    return menu ? menu->property(kWindowProperty).toInt() : 0;
}

QAction* ActionAt(const QMenu* menu, const QRect& rect)
{
    // Exact geometry match: the first visible action whose rectangle equals the one Qt is
    // painting, or none when no rectangle matches.
    for (QAction* action : menu->actions())
        if (action->isVisible() && menu->actionGeometry(action) == rect)
            return action;
    return nullptr;
}

QAction* ActionByText(const QMenu* menu, const QString& text, bool separator)
{
    // Style options carry only the item's text, so the action is found by rebuilding Qt's shown
    // text: the caption, then a tab and the native shortcut text when there is a shortcut. A
    // separator request matches any visible separator, so the first one is returned.
    for (QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator() != separator)
            continue;
        QString shown = action->text();
        const QKeySequence key = action->shortcut();
        if (!key.isEmpty())
            shown += QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
        if (separator || shown == text)
            return action;
    }
    return nullptr;
}

int QtShortcutColumn(const QMenu* menu)
{
    // Takes the widest shortcut text among visible non-separator items: the part after a tab in
    // the caption, else the shortcut's native text. Returns 0 when no item has one.
    const QFontMetrics metrics = menu->fontMetrics();
    int width = 0;
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            width = std::max(width, metrics.horizontalAdvance(text.mid(tab + 1)));
        else if (!action->shortcut().isEmpty())
            width = std::max(width, metrics.horizontalAdvance(action->shortcut().toString(QKeySequence::NativeText)));
    }
    return width;
}

MenuStyle::MenuStyle() : QProxyStyle() {}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (HookedMenu(widget)) {
        // Hooked popups get a frame of kPopupFrame pixels and no margins, so item rectangles start
        // right inside the three rings drawPrimitive paints.
        switch (metric) {
        case PM_MenuPanelWidth: return kPopupFrame;
        case PM_MenuHMargin:
        case PM_MenuVMargin: return 0;
        default: break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const
{
    const QMenu* menu = HookedMenu(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type == CT_MenuItem && menu && item) {
        const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
        // Items of one text measure alike, and so do separators.
        if (QAction* action = ActionByText(menu, item->text, separator)) {
            MeasureItemStruct measure;
            measure.itemID = HandleOf(action);
            // The engine's measure handler reads the popup from CurrentPopup, so it must be set
            // before the call.
            Engine().CurrentPopup = HandleOf(menu);
            if (MenuWindowProc(WindowOfMenu(menu), WM_MEASUREITEM, 0, &measure)) {
                // Every row spans the popup; Qt adds its own shortcut column.
                const int width = measure.itemWidth + 16 - QtShortcutColumn(menu);
                return QSize(std::max(width, 1), std::max(measure.itemHeight, 1));
            }
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const QMenu* menu = HookedMenu(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Nothing is drawn for a hooked popup's empty area.
    if (menu && element == CE_MenuEmptyArea)
        return;
    if (menu && item && element == CE_MenuItem) {
        if (QAction* action = ActionAt(menu, option->rect)) {
            // The engine works in coordinates inside the frame: the row is shifted back by
            // kPopupFrame and the painter forward by the same amount. A Qt rect at (3,3) of 100x20
            // becomes rcItem {0,0,100,20}, with right and bottom exclusive.
            const QPoint origin(kPopupFrame, kPopupFrame);
            DrawItemStruct draw;
            draw.itemID = HandleOf(action);
            draw.hwndItem = HandleOf(menu);
            draw.hDC = painter;
            const bool enabled = option->state & State_Enabled;
            // A disabled item gets both the grayed and disabled bits, which the painter requires
            // together; selection is reported only for enabled items.
            draw.itemState = (enabled ? 0 : ODS_GRAYED | ODS_DISABLED) |
                             ((option->state & State_Selected) && enabled ? ODS_SELECTED : 0) |
                             (item->checked ? ODS_CHECKED : 0);
            const QRect row = option->rect.translated(-origin);
            draw.rcItem = Rect{row.left(), row.top(), row.right() + 1, row.bottom() + 1};
            // save and restore keep the translation from leaking into Qt's later painting of this
            // menu.
            painter->save();
            painter->translate(origin);
            const bool answered = MenuWindowProc(WindowOfMenu(menu), WM_DRAWITEM, 0, &draw);
            painter->restore();
            // When the engine declines, the row falls through to the proxied style.
            if (answered) {
                if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
                    // The arrow of an item that opens a submenu.
                    QStyleOption arrow(*option);
                    // The arrow square is at most 16 pixels, sits 2 pixels from the right edge and
                    // is centred vertically: a 22-pixel row gives a 16-pixel square 3 pixels below
                    // its top.
                    const int size = std::min(option->rect.height(), 16);
                    arrow.rect = QRect(option->rect.right() - size - 2,
                                       option->rect.top() + (option->rect.height() - size) / 2, size, size);
                    arrow.palette.setColor(
                        QPalette::ButtonText,
                        ToQColor(GetSysColor((option->state & State_Selected) && enabled ? COLOR_HIGHLIGHTTEXT
                                                                                         : COLOR_MENUTEXT)));
                    // WindowText gets the same colour as ButtonText, so the arrow takes the
                    // engine's menu text colour whichever role draws it.
                    arrow.palette.setColor(QPalette::WindowText, arrow.palette.color(QPalette::ButtonText));
                    QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
                }
                return;
            }
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    // The three one-pixel rings at insets 0, 1 and 2 fill exactly the kPopupFrame width
    // pixelMetric reports; the innermost is in the menu colour so it merges with the panel fill.
    if (HookedMenu(widget) && (element == PE_PanelMenu || element == PE_FrameMenu)) {
        const QRect area = option->rect;
        if (element == PE_PanelMenu) {
            painter->fillRect(area, ToQColor(GetSysColor(COLOR_MENU)));
            return;
        }
        // A raised edge around the popup.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        const auto edge = [&](int inset, const QColor& light, const QColor& dark) {
            const QRect r = area.adjusted(inset, inset, -inset - 1, -inset - 1);
            painter->setPen(light);
            painter->drawLine(r.topLeft(), r.topRight());
            painter->drawLine(r.topLeft(), r.bottomLeft());
            painter->setPen(dark);
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
        };
        edge(0, ToQColor(GetSysColor(COLOR_3DLIGHT)), QColor(64, 64, 64));
        edge(1, ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)), ToQColor(GetSysColor(COLOR_BTNSHADOW)));
        edge(2, ToQColor(GetSysColor(COLOR_MENU)), ToQColor(GetSysColor(COLOR_MENU)));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

MenuHook::MenuHook(qint32 window, QObject* parent) : QObject(parent), window_(window) {}

void MenuHook::hookMenu(QMenu* menu)
{
    if (!menu)
        return;
    // A menu is registered once, but its submenus are walked on every call, so submenus added
    // later are picked up on the next call.
    if (!menus_.contains(menu)) {
        menus_ << menu;
        menu->setProperty(kWindowProperty, window_);
        // The engine draws every separator it is given, the first one too.
        menu->setSeparatorsCollapsible(false);
        menu->setStyle(SharedStyle());
        QPointer<QMenu> guarded(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, guarded] {
            if (guarded)
                menuAboutToShow(guarded);
        });
        connect(menu, &QMenu::aboutToHide, this, &MenuHook::menuAboutToHide);
        // Dropping the pointer on destruction keeps unhookAll from touching a deleted menu.
        connect(menu, &QObject::destroyed, this, [this, menu] { menus_.removeAll(menu); });
    }
    for (QAction* action : menu->actions())
        if (action->menu())
            hookMenu(action->menu());
}

void MenuHook::unhookAll()
{
    // Clearing the property makes HookedMenu reject the menu, and a null style returns it to the
    // application style.
    for (QMenu* menu : menus_) {
        disconnect(menu, nullptr, this, nullptr);
        menu->setProperty(kWindowProperty, QVariant());
        menu->setStyle(nullptr);
    }
    menus_.clear();
}

void MenuHook::menuAboutToShow(QMenu* menu)
{
    // Hooked again on each opening so that submenus added since then are routed before they open.
    hookMenu(menu);
    // A menu opened while no other is open starts a new menu loop.
    if (!QApplication::activePopupWidget())
        MenuWindowProc(window_, WM_ENTERMENULOOP, 0, nullptr);
    // The menu's handle goes in wParam; HandleMenuMessage uses this message to force the next
    // drawn row to reload the panel metrics.
    MenuWindowProc(window_, WM_INITMENUPOPUP, HandleOf(menu), nullptr);
    // Once shown and painted, the popup waits for the user.
    QPointer<QMenu> guarded(menu);
    // A zero timer runs after control returns to the event loop; the check skips menus closed or
    // deleted by then.
    QTimer::singleShot(0, this, [this, guarded] {
        if (guarded && guarded->isVisible())
            MenuWindowProc(window_, WM_ENTERIDLE, 0, nullptr);
    });
}

void MenuHook::menuAboutToHide()
{
    // Deferred so that the closing popup is no longer the active one; while a parent menu is still
    // open the loop goes on and no exit is sent.
    QTimer::singleShot(0, this, [this] {
        if (!QApplication::activePopupWidget())
            MenuWindowProc(window_, WM_EXITMENULOOP, 0, nullptr);
    });
}

} // namespace menus
