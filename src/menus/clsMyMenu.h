#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace core {
class ImageList;
}

// The store of the owner-drawn menus: one per installed window, with a record
// for every menu item the engine has converted and one for every popup (a
// panel). A cursor selects the current item and panel; the item and panel
// properties read and write the records under it.
namespace menus {

// A popup's measures between the measuring, the side-bar builder and the
// store: 0 width, 1 height, 2 hot-key edge, 3 icon column, 4 strip width,
// 5 side-bar extent, 6 strip colour, 7 text colour or picture size, 8 working
// entry, 9 side-bar flags, 10 side-bar font or picture.
using PanelMetrics = std::array<qint32, 11>;

// Item status flags.
enum ItemStatus : quint8 {
    kStatusSeparator = 2,
    kStatusImageModeY = 4,
    kStatusImageModeN = 8,
    kStatusSideBar = 16,
};

// Side-bar flags.
enum SideBarFlag : quint8 {
    kSideBarPicture = 2,
    kSideBarText = 4,
    kSideBarBitmap = 8,
    kSideBarIcon = 16,
    kSideBarGradient = 32,
};

struct MenuItemRecord {
    qint16 ItemHeight = 0;
    qint32 ItemWidth = 0; // low: caption width, high: hot-key width
    qint32 Icon = 0;
    qint16 HotKeyPos = 0;
    quint8 Status = 0;
    QString Caption;
    QString OriginalCaption;
    qint32 PanelID = 0;
    qint32 ItemID = 0;
};

struct PanelRecord {
    qint32 PanelHeight = 0;
    qint32 PanelWidth = 0;
    qint32 HotKeyEdge = 0;
    qint32 SideBarWidth = 0;
    qint32 SideBarExtent = 0;
    qint32 IconColumnWidth = 0;
    quint8 SideBarFlags = 0;
    QString SideBarText;
    qint32 SideBarForeColor = 0;
    qint32 SideBarBackColor = 0;
    qint32 SideBarItem = 0;
    qint32 PanelID = 0;
};

// The key of an item: its identifier and its popup's number, "7.660".
QString ItemKey(qint32 itemId, qint32 popup);

class clsMyMenu {
public:
    clsMyMenu() = default;
    ~clsMyMenu();
    clsMyMenu(const clsMyMenu&) = delete;
    clsMyMenu& operator=(const clsMyMenu&) = delete;

    qint32 MainMenuID = 0;
    // Non-zero while the window's menus pass through the engine.
    qint32 OldWinProc = 0;
    qint16 ChildStatus = 0;
    qint32 ParentForm = 0;

    qint32 TotalIcons() const;

    // The current item; these throw when the cursor names no item, and the
    // writes refuse a value that does not fit the field (std::overflow_error).
    qint32 Icon() const;
    void SetIcon(qint32 value);
    qint32 ItemHeight() const;
    void SetItemHeight(qint32 value);
    qint32 ItemWidth() const;
    void SetItemWidth(qint32 value);
    qint32 HotKeyPos() const;
    void SetHotKeyPos(qint32 value);
    qint32 Status() const;
    void SetStatus(qint32 value);
    QString Caption() const;
    void SetCaption(const QString& value);
    QString OriginalCaption() const;
    void SetOriginalCaption(const QString& value);

    const core::ImageList* ImageViewerObj() const { return imageList_; }
    qint32 ImageViewer() const;
    void SetImageViewer(const core::ImageList* imageList) { imageList_ = imageList; }

    // The current panel.
    bool SideBarIsText() const;
    qint32 SideBarItem() const;
    qint32 SideBarWidth() const;
    qint32 PanelWidth() const;
    qint32 PanelIDcount() const { return static_cast<qint32>(panels_.size()); }
    qint32 PanelHeight() const;
    qint16 HotKeyEdge() const;

    bool GetSetMDIchildSysMenu(qint32 value, bool set);
    qint32 MenuIDcount() const { return static_cast<qint32>(items_.size()); }

    void UpdatePanelID(const PanelMetrics& data, const QString& text, bool partial);
    void GetPanelInformation(PanelMetrics& data, QString& text) const;
    bool SetMenuID(qint32 id, qint32 popup, bool byPosition, bool alwaysCreate);
    void GetIconData(std::array<qint32, 3>& data, qint32 iconIndex) const;
    qint32 GetPanelID(qint32 position) const;
    void PurgeObsoleteMenus(qint32 popup);

    qint32 CurrentItem() const { return currentItem_; }
    qint32 CurrentPanel() const { return currentPanel_; }
    // The records themselves, for reading (positions from 1).
    const MenuItemRecord& ItemAt(qint32 position) const;
    const PanelRecord& PanelAt(qint32 position) const;
    bool HasItemKey(const QString& key) const { return itemIndex_.count(key) > 0; }
    bool HasPanelKey(qint32 popup) const { return panelIndex_.count(QString::number(popup)) > 0; }

private:
    MenuItemRecord& item();
    const MenuItemRecord& item() const;
    PanelRecord& panel();
    const PanelRecord& panel() const;
    bool hasPanel() const { return currentPanel_ >= 1 && currentPanel_ <= PanelIDcount(); }

    const core::ImageList* imageList_ = nullptr;
    std::vector<MenuItemRecord> items_;
    std::map<QString, qint32> itemIndex_;
    qint32 currentItem_ = 0;
    std::vector<PanelRecord> panels_;
    std::map<QString, qint32> panelIndex_;
    qint32 currentPanel_ = 0;
    std::unique_ptr<std::map<QString, qint32>> childSysMenus_;
};

} // namespace menus
