/*
 * Turns popup-menu item captions into drawable entries. ParseItemCaption strips an optional
 * leading {IMG:n} tag (icon number and picture mode) and splits a trailing hot key from the text.
 * ConvertPopup walks a popup's items in order and selects each one in the owner's clsMyMenu store.
 * It then stores the item's caption, icon and status, measures it with the menu font, and sums the
 * panel metrics handed to UpdatePanelID.
 */
#include <cstdlib>

#include <QMenu>

#include "core/InputRoutines.h"
#include "menus/Handles.h"
#include "menus/Words.h"
#include "menus/modMenus.h"

namespace menus {

namespace {

// Only spaces are removed, so a tab left in the text survives.
QString TrimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

// The number at the start of a text, as a 16-bit integer; 0 without one.
int LeadingInteger(const QString& text)
{
    const double value = core::LeadingNumber(text);
    // Values that round into the 16-bit range are rounded by RoundHalfEven; anything outside gives
    // 0.
    return value >= -32768.5 && value <= 32767.5 ? RoundHalfEven(value) : 0;
}

// Splits the caption before the hot-key text that starts at `position`.
void SplitAt(QString& caption, QString& hotKeyText, qsizetype position)
{
    hotKeyText = TrimBlanks(caption.mid(position));
    caption = TrimBlanks(caption.left(position));
}

} // namespace

// For example, "{img:3|N}Open\tCtrl+O" gives tag "{IMG:3|N}", icon 3 and image mode 2, provided
// the store has at least 3 icons, then caption "Open" and hot key "Ctrl+O". The tag is uppercased
// first, so "|n}" also matches. An out-of-range icon drops to 0 and leaves the image mode at 0.
void ParseItemCaption(const QString& ownerKey, QString& caption, int& imageMode, QString& hotKeyText, int& iconIndex)
{
    iconIndex = 0;
    imageMode = 0;
    if (caption.startsWith(QStringLiteral("{IMG:"), Qt::CaseInsensitive) && caption.contains(QLatin1Char('}'))) {
        const qsizetype close = caption.indexOf(QLatin1Char('}'));
        const QString tag = caption.left(close + 1).toUpper();
        caption = caption.mid(close + 1);
        iconIndex = LeadingInteger(tag.mid(5));
        const clsMyMenu* store = MenuOwner(ownerKey);
        const int totalIcons = store ? store->TotalIcons() : 0;
        if (iconIndex > totalIcons || iconIndex < 1) {
            iconIndex = 0;
        } else {
            if (tag.contains(QStringLiteral("|Y}")))
                imageMode = 1;
            if (tag.contains(QStringLiteral("|N}")))
                imageMode = 2;
        }
    }

    hotKeyText.clear();
    const QString upper = caption.toUpper();
    // A tab marks the hot key explicitly, and then no other rule is tried.
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        hotKeyText = TrimBlanks(caption.mid(tab + 1));
        caption = TrimBlanks(caption.left(tab));
        return;
    }
    // The words are tried in this order and the first one found wins, not the leftmost. "Save
    // Shift+Ctrl+S" splits into "Save Shift+" and "Ctrl+S".
    for (const char* word : {"CTRL+", "SHIFT+", "ALT+"}) {
        const qsizetype found = upper.indexOf(QLatin1String(word));
        if (found >= 0) {
            SplitAt(caption, hotKeyText, found);
            return;
        }
    }
    for (int n = 1; n <= 15; ++n) {
        const QString key = QStringLiteral("F%1").arg(n);
        if (upper.endsWith(key)) {
            SplitAt(caption, hotKeyText, upper.lastIndexOf(key));
            return;
        }
    }
    // These names need a space before them, so a caption that merely ends in letters such as "END"
    // does not split.
    for (const char* name : {" DEL", " INS", " HOME", " END", " PGUP", " PGDN"}) {
        if (upper.endsWith(QLatin1String(name))) {
            SplitAt(caption, hotKeyText, upper.lastIndexOf(QLatin1String(name)));
            return;
        }
    }
}

// The conversion stops early when there is no hooked window or store, when the handle is the
// hooked window's MDI child system menu, when the handle is not a QMenu, or when the popup was
// already converted this loop.
void ConvertPopup(qint32 hMenu)
{
    EngineState& engine = Engine();
    clsMyMenu* hooked = MenuOwner(engine.CurrentWindowKey);
    if (!hooked || hooked->GetSetMDIchildSysMenu(hMenu, false))
        return;
    const QString popupKey = QString::number(hMenu);
    if (engine.PopupsDoneThisLoop && engine.PopupsDoneThisLoop->count(popupKey))
        return;
    const auto* menu = qobject_cast<const QMenu*>(ObjectOfHandle(hMenu));
    if (!menu)
        return;
    const QString ownerKey = QString::number(hooked->ParentForm);
    clsMyMenu* store = MenuOwner(ownerKey);
    if (!store)
        return;
    const std::vector<RawMenuItem> items = ReadMenuItems(menu);
    engine.CurrentPopup = hMenu;
    SetTargetDC(nullptr);
    AdjustForWindowsVersion(nullptr);

    // The measuring font is put back however the conversion ends.
    struct FontGuard {
        ~FontGuard() { SelectMenuFont(false, nullptr, 0, 0); }
    } fontGuard;

    PanelMetrics metrics{};
    bool hasIcon = false;
    bool hasTab = false;
    qint32 trigger = 0;
    QString sideBarCaption;
    for (const RawMenuItem& item : items) {
        bool titled = false;
        int separator = 0;
        int imageMode = 0;
        QString hotKeyText;
        // These ids end the whole conversion. The popup is then neither passed to UpdatePanelID
        // nor recorded as done.
        if (std::abs(item.id) == 4096 || item.id == -1)
            return;
        // The store's item calls below take no id, so they act on the item SetMenuID has just
        // selected.
        const bool created = store->SetMenuID(item.id, hMenu, false, true);
        const QString raw = item.text;
        const bool sideBar = raw.startsWith(QStringLiteral("{SIDEBAR:"), Qt::CaseInsensitive);
        if (sideBar)
            sideBarCaption = raw;
        // An item that already exists with the same raw caption is not reparsed; its stored height
        // and widths go into the totals.
        if (!created && raw == store->OriginalCaption()) {
            // Unchanged: its stored measures count again.
            metrics[1] += store->ItemHeight();
            metrics[0] = std::max<qint32>(metrics[0], LoWord(store->ItemWidth()));
            metrics[9] = std::max<qint32>(metrics[9], HiWord(store->ItemWidth()));
            metrics[4] = store->SideBarWidth();
            if (store->Icon() != 0 || (item.checkable && !(store->Status() & kStatusSeparator)))
                hasIcon = true;
            if (raw.contains(QLatin1Char('\t')))
                hasTab = true;
            continue;
        }
        // The first item converted after the sidebar caption appears becomes the trigger; this can
        // be the sidebar item itself.
        if (!sideBarCaption.isEmpty() && trigger == 0)
            trigger = item.id;
        store->SetOriginalCaption(raw);
        store->SetStatus(0);
        if (raw.contains(QLatin1Char('\t')))
            hasTab = true;
        // The sidebar item takes no row: its height, width and icon are zero.
        if (sideBar) {
            store->SetStatus(kStatusSideBar);
            store->SetItemHeight(0);
            store->SetItemWidth(0);
            store->SetIcon(0);
            continue;
        }
        QString text = raw;
        int iconIndex = 0;
        // Literal items skip tag and hot-key parsing; they are separators only when empty or
        // flagged as one.
        if (item.literal) {
            separator = text.isEmpty() || item.separator ? 1 : 0;
        } else {
            ParseItemCaption(ownerKey, text, imageMode, hotKeyText, iconIndex);
            separator = text.isEmpty() || text.startsWith(QLatin1Char('-')) || item.separator ? 1 : 0;
        }
        if (separator)
            iconIndex = 0;
        // A separator that has text, such as "-Section", becomes a title. Its text loses the dash,
        // and the hot key joins it after two spaces.
        if (!text.isEmpty() && separator == 1) {
            text = text.mid(1) + QStringLiteral("  ") + hotKeyText;
            titled = true;
            hotKeyText.clear();
        }
        store->SetCaption(TrimBlanks(text + QLatin1Char(' ') + hotKeyText));
        store->SetIcon(iconIndex);
        // Status packs the image mode and the separator flag. Mode 2 without a separator gives 8;
        // a plain separator gives 2.
        store->SetStatus(imageMode * 4 + separator * 2);
        // A tick needs the picture column's room, or it runs into the text.
        if (iconIndex != 0 || (item.checkable && separator == 0))
            hasIcon = true;

        SelectMenuFont(true, nullptr, titled ? 1 : 0, 0);
        const QSize measured = MeasureText(text);
        SelectMenuFont(false, nullptr, 0, 0);
        const int w = measured.width();
        metrics[0] = std::max<qint32>(metrics[0], w);
        metrics[10] = w;
        // A plain separator is 5 high. A text row is its measured height plus 6, with a measured
        // height under 10 raised to 10 except on titles: a measured 8 gives 16, or 14 for a title.
        int height = 5;
        if (separator == 0 || titled)
            height = (measured.height() < 10 && !titled ? 10 : measured.height()) + 6;
        store->SetItemHeight(height);
        metrics[1] += height;
        if (!hotKeyText.isEmpty()) {
            // The hot key starts just past the text and the joining space.
            store->SetHotKeyPos(static_cast<qint32>(text.size()) + 1);
            // The hot-key column shows in the menu font, so it is measured in it.
            SelectMenuFont(true, nullptr, 0, 0);
            const int hw = MeasureText(TrimBlanks(hotKeyText)).width();
            SelectMenuFont(false, nullptr, 0, 0);
            metrics[9] = std::max<qint32>(metrics[9], hw);
            // The text width goes in the low word and the hot-key width in the high word; the
            // unchanged-item path unpacks them with LoWord and HiWord.
            store->SetItemWidth(MakeLong(static_cast<qint16>(w), static_cast<qint16>(hw)));
        } else {
            // A caption that lost its hot key splits nowhere any more.
            store->SetHotKeyPos(0);
            store->SetItemWidth(MakeLong(static_cast<qint16>(w), 0));
        }
    }

    if (!items.empty()) {
        // If a sidebar already exists but the summed height no longer matches the panel, the last
        // item triggers a rebuild.
        if (trigger == 0 && store->SideBarItem() != 0 && store->PanelHeight() != metrics[1])
            trigger = items.back().id;
        // The picture column is 23 wide when any item shows an icon or tick, otherwise 5.
        // metrics[2] is the widest text plus 12. For example, text 80, hot key 40, icons shown, no
        // sidebar width, tabs present and a gap of 10 give 92 + 40 + 23 - 10 = 145.
        metrics[3] = hasIcon ? 23 : 5;
        metrics[2] = metrics[0] + 12;
        metrics[0] =
            metrics[2] + metrics[9] + metrics[3] + (trigger != 0 ? 0 : metrics[4]) - (hasTab ? engine.HotKeyGap : 0);
        if (trigger != 0) {
            store->SetMenuID(trigger, hMenu, false, false);
            BuildSideBar(ownerKey, sideBarCaption, metrics);
        }
        store->UpdatePanelID(metrics, sideBarCaption, trigger == 0);
    }
    // The popup is marked as done only after every item has been converted.
    if (engine.PopupsDoneThisLoop)
        engine.PopupsDoneThisLoop->insert(popupKey);
}

} // namespace menus
