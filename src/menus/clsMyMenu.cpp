/*
 * Keeps item records and panel records in vectors. Maps from an "id.popup" key or a popup number
 * give each record's position, counted from 1. SetMenuID moves the item and panel cursors and can
 * create records. The item and panel properties work through those cursors, and they throw when a
 * cursor names nothing. PurgeObsoleteMenus drops a popup's records and rebuilds both maps. The
 * store frees the fonts of text side bars, both on purge and on destruction.
 */
#include "menus/clsMyMenu.h"

#include <limits>
#include <stdexcept>

#include "core/SmallImages.h"
#include "menus/Handles.h"

namespace menus {

namespace {

// Guards the narrowing into 16-bit fields: anything outside -32768..32767 throws
// std::overflow_error.
void CheckFits16(qint32 value)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw std::overflow_error("Overflow");
}

} // namespace

QString ItemKey(qint32 itemId, qint32 popup)
{
    return QString::number(itemId) + QLatin1Char('.') + QString::number(popup);
}

// Only text side bars own their handle, so picture handles are not freed here.
clsMyMenu::~clsMyMenu()
{
    for (const PanelRecord& record : panels_)
        if ((record.SideBarFlags & kSideBarText) && record.SideBarItem != 0)
            DeleteFontHandle(record.SideBarItem);
}

qint32 clsMyMenu::TotalIcons() const
{
    return imageList_ ? imageList_->count() : 0;
}

// currentItem_ counts from 1; 0 or a position past the end throws std::out_of_range.
MenuItemRecord& clsMyMenu::item()
{
    if (currentItem_ < 1 || currentItem_ > MenuIDcount())
        throw std::out_of_range("No current menu item");
    return items_[static_cast<size_t>(currentItem_ - 1)];
}

const MenuItemRecord& clsMyMenu::item() const
{
    return const_cast<clsMyMenu*>(this)->item();
}

PanelRecord& clsMyMenu::panel()
{
    if (!hasPanel())
        throw std::out_of_range("No current menu panel");
    return panels_[static_cast<size_t>(currentPanel_ - 1)];
}

const PanelRecord& clsMyMenu::panel() const
{
    return const_cast<clsMyMenu*>(this)->panel();
}

const MenuItemRecord& clsMyMenu::ItemAt(qint32 position) const
{
    // at() throws for any position outside 1..count, including 0.
    return items_.at(static_cast<size_t>(position - 1));
}

const PanelRecord& clsMyMenu::PanelAt(qint32 position) const
{
    return panels_.at(static_cast<size_t>(position - 1));
}

qint32 clsMyMenu::Icon() const
{
    return item().Icon;
}
void clsMyMenu::SetIcon(qint32 value)
{
    item().Icon = value;
}
qint32 clsMyMenu::ItemHeight() const
{
    return item().ItemHeight;
}
void clsMyMenu::SetItemHeight(qint32 value)
{
    // The record is looked up first, so a missing item is reported before a value that does not
    // fit.
    MenuItemRecord& record = item();
    CheckFits16(value);
    record.ItemHeight = static_cast<qint16>(value);
}
qint32 clsMyMenu::ItemWidth() const
{
    return item().ItemWidth;
}
void clsMyMenu::SetItemWidth(qint32 value)
{
    item().ItemWidth = value;
}
qint32 clsMyMenu::HotKeyPos() const
{
    return item().HotKeyPos;
}
void clsMyMenu::SetHotKeyPos(qint32 value)
{
    MenuItemRecord& record = item();
    CheckFits16(value);
    record.HotKeyPos = static_cast<qint16>(value);
}
qint32 clsMyMenu::Status() const
{
    return item().Status;
}
void clsMyMenu::SetStatus(qint32 value)
{
    MenuItemRecord& record = item();
    // The status occupies one byte.
    if (value < 0 || value > 255)
        throw std::overflow_error("Overflow");
    record.Status = static_cast<quint8>(value);
}
QString clsMyMenu::Caption() const
{
    return item().Caption;
}
void clsMyMenu::SetCaption(const QString& value)
{
    item().Caption = value;
}
QString clsMyMenu::OriginalCaption() const
{
    return item().OriginalCaption;
}
void clsMyMenu::SetOriginalCaption(const QString& value)
{
    item().OriginalCaption = value;
}

qint32 clsMyMenu::ImageViewer() const
{
    // The list has no number of its own here: any non-zero value says it is there.
    return imageList_ ? 1 : 0;
}

bool clsMyMenu::SideBarIsText() const
{
    // Gives false when there is no current panel, where SideBarItem, SideBarWidth, PanelWidth and
    // HotKeyEdge throw. PanelHeight gives 0 in that case.
    return hasPanel() && (panel().SideBarFlags & kSideBarText) != 0;
}
qint32 clsMyMenu::SideBarItem() const
{
    return panel().SideBarItem;
}
qint32 clsMyMenu::SideBarWidth() const
{
    return panel().SideBarWidth;
}
qint32 clsMyMenu::PanelWidth() const
{
    return panel().PanelWidth;
}
qint32 clsMyMenu::PanelHeight() const
{
    return hasPanel() ? panel().PanelHeight : 0;
}
qint16 clsMyMenu::HotKeyEdge() const
{
    const qint32 edge = panel().HotKeyEdge;
    CheckFits16(edge);
    return static_cast<qint16>(edge);
}

// With set, the key gets the next sequence number unless it is already there, and false is
// returned. Without set, it reports whether the key was registered. The map is made on the first
// set.
bool clsMyMenu::GetSetMDIchildSysMenu(qint32 value, bool set)
{
    const QString key = QString::number(value);
    if (set) {
        if (!childSysMenus_)
            childSysMenus_ = std::make_unique<std::map<QString, qint32>>();
        if (!childSysMenus_->count(key))
            (*childSysMenus_)[key] = static_cast<qint32>(childSysMenus_->size()) + 1;
        return false;
    }
    return childSysMenus_ && childSysMenus_->count(key) > 0;
}

// Entries 0-3 are always stored, and a partial update stops there. Entry 8 is never stored, and
// the flags keep only their low byte. Nothing is stored without a current panel.
void clsMyMenu::UpdatePanelID(const PanelMetrics& data, const QString& text, bool partial)
{
    if (!hasPanel())
        return;
    PanelRecord& record = panel();
    record.PanelWidth = data[0];
    record.PanelHeight = data[1];
    record.HotKeyEdge = data[2];
    record.IconColumnWidth = data[3];
    if (partial)
        return;
    record.SideBarWidth = data[4];
    record.SideBarExtent = data[5];
    record.SideBarBackColor = data[6];
    record.SideBarForeColor = data[7];
    record.SideBarText = text;
    record.SideBarFlags = static_cast<quint8>(data[9] & 0xFF);
    record.SideBarItem = data[10];
}

// Reads the panel of the current item's popup, not the panel cursor. Everything stays zero when
// there is no current item or its popup has no panel.
void clsMyMenu::GetPanelInformation(PanelMetrics& data, QString& text) const
{
    data.fill(0);
    text.clear();
    if (currentItem_ < 1 || currentItem_ > MenuIDcount())
        return;
    const auto found = panelIndex_.find(QString::number(items_[static_cast<size_t>(currentItem_ - 1)].PanelID));
    if (found == panelIndex_.end())
        return;
    const PanelRecord& record = panels_[static_cast<size_t>(found->second - 1)];
    // The width is reported 16 more than stored: 120 comes back as 136.
    data[0] = record.PanelWidth + 16;
    data[1] = record.PanelHeight;
    data[2] = record.HotKeyEdge;
    data[3] = record.IconColumnWidth;
    data[4] = record.SideBarWidth;
    data[5] = record.SideBarExtent;
    data[6] = record.SideBarBackColor;
    data[7] = record.SideBarForeColor;
    data[8] = 0;
    data[9] = record.SideBarFlags;
    data[10] = record.SideBarItem;
    text = record.SideBarText;
}

// Returns true when an existing record is found without alwaysCreate, or when a new one is made.
// It returns false when one exists and alwaysCreate is set, or when none exists and none is made;
// the item cursor then stays where it was. By position, the id is taken as the position without a
// range check. Example: on an empty store, (7, 660, false, true) makes item 1 "7.660" and panel 1
// "660" and returns true. Repeating it returns false.
bool clsMyMenu::SetMenuID(qint32 id, qint32 popup, bool byPosition, bool alwaysCreate)
{
    bool found = false;
    if (byPosition) {
        currentItem_ = id;
        found = true;
    } else {
        const auto known = itemIndex_.find(ItemKey(id, popup));
        if (known != itemIndex_.end()) {
            currentItem_ = known->second;
            found = true;
        }
    }
    bool result = false;
    if (found) {
        result = !alwaysCreate;
    } else if (alwaysCreate) {
        MenuItemRecord record;
        record.ItemID = id;
        record.PanelID = popup;
        items_.push_back(record);
        currentItem_ = MenuIDcount();
        itemIndex_[ItemKey(id, popup)] = currentItem_;
        const QString panelKey = QString::number(popup);
        if (!panelIndex_.count(panelKey)) {
            PanelRecord panelRecord;
            panelRecord.PanelID = popup;
            panels_.push_back(panelRecord);
            panelIndex_[panelKey] = PanelIDcount();
        }
        result = true;
    }
    // The panel cursor follows the popup only when that panel exists.
    const auto panelFound = panelIndex_.find(QString::number(popup));
    if (panelFound != panelIndex_.end())
        currentPanel_ = panelFound->second;
    return result;
}

// Entry 0 is the picture handle for a list position from 1, and entry 1 its type when a handle was
// made. Entry 2 is the current item's image mode: 1 for Y, 2 for N (Y wins when both are set), 0
// otherwise.
void clsMyMenu::GetIconData(std::array<qint32, 3>& data, qint32 iconIndex) const
{
    data.fill(0);
    if (!imageList_)
        return;
    if (iconIndex >= 1 && iconIndex <= imageList_->count()) {
        data[0] = PictureHandle(imageList_->picture(iconIndex), kPictureBitmap);
        data[1] = data[0] != 0 ? kPictureBitmap : 0;
    }
    if (currentItem_ >= 1 && currentItem_ <= MenuIDcount()) {
        const quint8 status = items_[static_cast<size_t>(currentItem_ - 1)].Status;
        data[2] = (status & kStatusImageModeY) ? 1 : (status & kStatusImageModeN) ? 2 : 0;
    }
}

qint32 clsMyMenu::GetPanelID(qint32 position) const
{
    if (position < 1 || position > PanelIDcount())
        return 0;
    return panels_[static_cast<size_t>(position - 1)].PanelID;
}

// The remaining records close up, so positions after a removed one shift down, and both maps are
// rebuilt to the new positions.
void clsMyMenu::PurgeObsoleteMenus(qint32 popup)
{
    std::vector<MenuItemRecord> keptItems;
    for (const MenuItemRecord& record : items_)
        if (record.PanelID != popup)
            keptItems.push_back(record);
    items_ = std::move(keptItems);
    itemIndex_.clear();
    for (size_t i = 0; i < items_.size(); ++i)
        itemIndex_[ItemKey(items_[i].ItemID, items_[i].PanelID)] = static_cast<qint32>(i + 1);

    std::vector<PanelRecord> keptPanels;
    for (const PanelRecord& record : panels_) {
        if (record.PanelID != popup) {
            keptPanels.push_back(record);
            continue;
        }
        if ((record.SideBarFlags & kSideBarText) && record.SideBarItem != 0)
            DeleteFontHandle(record.SideBarItem);
    }
    panels_ = std::move(keptPanels);
    panelIndex_.clear();
    for (size_t i = 0; i < panels_.size(); ++i)
        panelIndex_[QString::number(panels_[i].PanelID)] = static_cast<qint32>(i + 1);

    if (childSysMenus_)
        childSysMenus_->erase(QString::number(popup));
}

} // namespace menus
