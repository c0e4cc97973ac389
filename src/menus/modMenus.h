#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QString>
#include <QtGlobal>

#include "menus/clsMyMenu.h"
#include "menus/modDrawing.h"

class QMainWindow;
class QMenu;
class QPainter;

namespace core {
class ImageList;
}

// The engine's entry: `InstallMenus` gives a window a store and routes its
// popup menus through the engine, which measures their items from the tags in
// their captions and paints them itself; everything else stays Qt's own.
namespace menus {

// The menu messages the engine answers or follows.
enum MenuMessage {
    WM_DRAWITEM = 0x2B,
    WM_MEASUREITEM = 0x2C,
    WM_INITMENUPOPUP = 0x117,
    WM_ENTERIDLE = 0x121,
    WM_ENTERMENULOOP = 0x211,
    WM_EXITMENULOOP = 0x212,
};

// Item states of a drawing request.
enum ItemState { ODS_SELECTED = 1, ODS_GRAYED = 2, ODS_DISABLED = 4, ODS_CHECKED = 8 };
constexpr int ODT_MENU = 1;

struct MeasureItemStruct {
    int CtlType = ODT_MENU;
    qint32 itemID = 0;
    int itemWidth = 0;
    int itemHeight = 0;
};

// One item to paint: rcItem is in the popup's client coordinates, which the
// painter hDC draws in.
struct DrawItemStruct {
    int CtlType = ODT_MENU;
    qint32 itemID = 0;
    int itemState = 0;
    qint32 hwndItem = 0;
    QPainter* hDC = nullptr;
    Rect rcItem;
};

struct DrawStateRecord {
    bool MenuOpened = false;
    bool ReloadPanel = false;
    std::array<qint32, 3> ColumnOffsets{};
    qint32 LastPanelID = 0;
};

struct EngineState {
    std::optional<std::map<QString, std::unique_ptr<clsMyMenu>>> MenuOwners;
    QString CurrentWindowKey;
    int HotKeyGap = 0;
    qint32 CurrentPopup = 0;
    std::optional<std::set<QString>> PopupsDoneThisLoop;
    DrawStateRecord DrawState;
};

EngineState& Engine();
// The store of a window key; nullptr when the window is not installed.
clsMyMenu* MenuOwner(const QString& key);

void InstallMenus(QMainWindow* window, const core::ImageList& imageList);
// Routes (true) or stops routing (false) the menus of `CurrentWindowKey`'s
// window through the engine.
void SetSubclass(bool hook);
// The dispatch: the engine's step for one menu message of a window; true when
// the engine answered it (the menu's own handling is then skipped). Errors
// inside abandon the step and answer false.
bool MenuWindowProc(qint32 hWnd, int uMsg, qint32 wParam, void* lParam);

// The hot-key gap that the system with this version key ("platform.major.
// minor") asks for; nullopt when it asks for no change.
std::optional<int> HotKeyGapForVersion(const QString& versionKey);
void AdjustForWindowsVersion(QPainter* painter);
// Position of a top-level window by its number, last opened first; -1 when
// none has it. isMdiFrame becomes true for the main window with screens.
int FindFormByHwnd(qint32 hWnd, bool& isMdiFrame);

// The painter's steps (item painting).
bool HandleMenuMessage(int uMsg, void* lParam, qint32 wParam);

// The measuring (caption tags).
void ParseItemCaption(const QString& ownerKey, QString& caption, int& imageMode, QString& hotKeyText, int& iconIndex);
void ConvertPopup(qint32 hMenu);

// The side bars.
void BuildSideBar(const QString& ownerKey, QString& caption, PanelMetrics& metrics);

// Screen scale: twips per pixel in the vertical direction.
double TwipsPerPixelY();

// Menu items as the engine reads them from a popup.
struct RawMenuItem {
    qint32 id = 0;
    QString text; // the caption, a Tab and the shortcut's name when it has one
    bool separator = false;
    bool literal = false; // a name shown as it stands: no tag or hot-key rule
    bool checkable = false;
};
std::vector<RawMenuItem> ReadMenuItems(const QMenu* menu);

} // namespace menus
