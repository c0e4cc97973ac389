#pragma once

#include <QObject>
#include <QProxyStyle>

class QAction;
class QMenu;

// How a window's popup menus pass through the engine: a style that leaves the
// measuring and painting of their items to it, and a watcher of the menus'
// opening and closing.
namespace menus {

class MenuStyle : public QProxyStyle {
public:
    MenuStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// The frame around a popup's items, in pixels.
constexpr int kPopupFrame = 3;

// The menus of one window.
class MenuHook : public QObject {
    Q_OBJECT
public:
    MenuHook(qint32 window, QObject* parent);
    // Routes a menu (and the submenus under it) through the engine.
    void hookMenu(QMenu* menu);
    void unhookAll();

private:
    void menuAboutToShow(QMenu* menu);
    void menuAboutToHide();

    qint32 window_;
    QList<QMenu*> menus_;
};

// The window whose menus a popup belongs to; 0 when it is not routed.
qint32 WindowOfMenu(const QWidget* menu);
// The action drawn in a rectangle of a popup, or measured with a text.
QAction* ActionAt(const QMenu* menu, const QRect& rect);
QAction* ActionByText(const QMenu* menu, const QString& text, bool separator);
// The width that Qt adds to a popup for its shortcut column.
int QtShortcutColumn(const QMenu* menu);

} // namespace menus
