/*
 * Answers the engine's menu messages for a routed window. HandleMenuMessage tracks the open state
 * on WM_INITMENUPOPUP and WM_ENTERIDLE. It then finds the item store of the window's parent form
 * and either reports an item's height and the panel width for WM_MEASUREITEM or paints the item
 * for WM_DRAWITEM. DrawItem selects the item in the store and reloads the popup's panel metrics
 * into one shared LoadedPanel when the popup changes or was just initialised. It repaints the
 * side-bar strip on every row, then draws the row's background, text, check box, image or
 * separator line, using column offsets derived from the metrics and kept in the engine's draw
 * state.
 */
#include <QPainter>

#include "menus/Handles.h"
#include "menus/Words.h"
#include "menus/modMenus.h"

namespace menus {

namespace {

// The measures of the popup loaded last, for the strip that every row shows.
struct LoadedPanel {
    // Indices used here: 1 and 4 give the strip's bottom and right, 6 its fill colour, 7 its text
    // colour, 9 its flags and 10 the handle it draws with (0 means no strip).
    PanelMetrics metrics{};
    QString sideBarText;
};

LoadedPanel& Loaded()
{
    static LoadedPanel loaded;
    return loaded;
}

void SetColumnOffsets(const PanelMetrics& m, std::array<qint32, 3>& offsets)
{
    // With m[3] = 16 and m[4] = 20, offsets[2] = 21, offsets[1] = 23 and offsets[0] = 44; rows
    // fill from offsets[1] and put their text at offsets[0].
    offsets[2] = m[3] != 0 ? m[3] + 5 : 0;
    offsets[1] = m[4] != 0 ? m[4] + 3 : 0;
    offsets[0] = offsets[1] + offsets[2];
}

void PaintStrip(QPainter* painter, PanelMetrics m, const QString& text)
{
    // m is a copy, so splitting m[5] into words below leaves the loaded metrics intact for the
    // next row.
    const Rect strip{0, 0, m[4], m[1]};
    painter->save();
    painter->setPen(NewPen(1, m[6]));
    painter->setBrush(ToQColor(m[6]));
    DrawRect(strip.left, strip.top, strip.right, strip.bottom);
    painter->restore();
    m[8] = HiWord(m[5]);
    m[5] = LoWord(m[5]);
    // A picture strip draws only the image; the gradient, font and text apply only to text strips.
    if (m[9] & kSideBarPicture) {
        DrawMenuImage(m[10], (m[9] & kSideBarIcon) ? kPictureIcon : kPictureBitmap, strip, false, 2, m[5], m[8],
                      LoWord(m[7]), HiWord(m[7]), m[6]);
        return;
    }
    AdjustForWindowsVersion(painter);
    if (m[9] & kSideBarGradient)
        PaintGradientBar(m[6], strip);
    SelectMenuFont(true, nullptr, 0, m[10]);
    // A 20-pixel strip with a low word of 12 in m[5] starts the text at x = 4; with m[8] = 10 and
    // m[1] = 200 it starts at y = 105 and, rotated by -90 degrees, runs up from there.
    const int left = (m[4] - m[5]) / 2;
    const int top = m[8] + (m[1] - m[8]) / 2;
    painter->save();
    painter->setPen(ToQColor(m[7]));
    painter->setFont(CurrentFont());
    // The text runs upwards from its starting point.
    painter->translate(left, top);
    painter->rotate(-90);
    // A 1x1 rectangle without clipping makes the text start at the translated origin.
    painter->drawText(QRect(0, 0, 1, 1), Qt::TextSingleLine | Qt::TextDontClip, text);
    painter->restore();
    SelectMenuFont(false, nullptr, 0, 0);
}

bool DrawItem(clsMyMenu& store, const DrawItemStruct& draw)
{
    EngineState& engine = Engine();
    DrawStateRecord& state = engine.DrawState;
    engine.CurrentPopup = draw.hwndItem;
    // Returns false when the store has no such item or the struct is not a menu item; MenuStyle
    // then paints the row itself.
    if (!store.SetMenuID(draw.itemID, draw.hwndItem, false, false) || draw.CtlType != ODT_MENU)
        return false;
    const int status = store.Status();
    const bool sideBar = status & kStatusSideBar;
    const bool separator = !sideBar && (status & kStatusSeparator);
    const bool selected = draw.itemState & ODS_SELECTED;
    // Disabled only when both bits are set, as MenuStyle always sets them together.
    const bool disabled = (draw.itemState & (ODS_GRAYED | ODS_DISABLED)) == (ODS_GRAYED | ODS_DISABLED);
    const bool checked = draw.itemState & ODS_CHECKED;
    // Qt keeps nothing of an earlier paint: every row asked for is painted
    // whole, and the strip from every row.
    QPainter* painter = draw.hDC;
    SetTargetDC(painter);
    LoadedPanel& loaded = Loaded();
    // The panel is reloaded after each WM_INITMENUPOPUP and whenever rows of another popup are
    // drawn; rows of the same popup reuse it.
    if (state.ReloadPanel || state.LastPanelID != draw.hwndItem) {
        store.GetPanelInformation(loaded.metrics, loaded.sideBarText);
        SetColumnOffsets(loaded.metrics, state.ColumnOffsets);
        state.ReloadPanel = false;
        state.LastPanelID = draw.hwndItem;
    }
    if (loaded.metrics[10] != 0)
        PaintStrip(painter, loaded.metrics, loaded.sideBarText);
    // A side-bar row has nothing to draw but the strip.
    if (sideBar)
        return true;

    const auto& offsets = state.ColumnOffsets;
    const Rect& rc = draw.rcItem;
    SelectMenuFont(true, nullptr, 0, 0);
    const bool highlighted = selected && !disabled && !separator;
    const qint32 background = GetSysColor(highlighted ? COLOR_HIGHLIGHT : COLOR_MENU);
    const QBrush fillBrush(ToQColor(background));
    const QBrush checkBrush(ToQColor(GetSysColor(disabled ? COLOR_MENU : COLOR_3DLIGHT)));
    // Pen, brush and font go back as they were, even when a step fails.
    struct Restore {
        QPainter* painter;
        ~Restore()
        {
            painter->restore();
            SelectMenuFont(false, nullptr, 0, 0);
        }
    };
    // save must come before the guard so that its destructor's restore balances it on every return
    // below.
    painter->save();
    const Restore restore{painter};
    painter->setBrush(fillBrush);
    painter->setPen(NewPen(1, background));

    if (!separator) {
        const bool hasImage = store.Icon() > 0 && store.ImageViewer() > 0;
        // With an image the fill starts 2 pixels before the text column, leaving the image column
        // unfilled; without one it starts right after the strip.
        DrawRect(rc.left + (hasImage ? offsets[0] - 2 : offsets[1]), rc.top, rc.right, rc.bottom);
        const QString caption = store.Caption();
        QString textPart = caption;
        QString hotKeyPart;
        const int hotKeyPos = store.HotKeyPos();
        // hotKeyPos is 1-based. For "Open\tCtrl+O" with position 5, hotKeyPart is "\tCtrl+O" and
        // textPart is "Open\t": the caption up to and including the first character of the hot-key
        // part.
        if (hotKeyPos != 0) {
            hotKeyPart = caption.mid(hotKeyPos - 1);
            if (!hotKeyPart.isEmpty())
                textPart = caption.left(caption.indexOf(hotKeyPart) + 1);
        }
        // Disabled text is first drawn in the highlight text colour, which becomes the light copy
        // under the grey one.
        const qint32 textColour = GetSysColor(highlighted || disabled ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        Rect copy = rc;
        DrawItemText(rc.left + offsets[0], rc.top + 3, copy, textPart, hotKeyPart, store.HotKeyEdge(), textColour,
                     false, 0);
        if (disabled) {
            // Grey over a light copy one pixel lower right: engraved.
            Rect moved{rc.left - 1, rc.top - 1, rc.right - 1, rc.bottom - 1};
            DrawItemText(rc.left + offsets[0] - 1, rc.top + 2, moved, textPart, hotKeyPart, store.HotKeyEdge(),
                         GetSysColor(COLOR_GRAYTEXT), false, 0);
        }
        if (checked) {
            painter->setBrush(checkBrush);
            DrawRect(offsets[1], rc.top, offsets[0] - 5, rc.bottom - 1);
            Draw3DFrame(offsets[1] - 2, rc.top, offsets[0] - 3, rc.bottom - 2, true, true);
            // The check mark is drawn only when no image takes the check box's place.
            if (!hasImage)
                DrawCheckMark(rc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT), offsets[1]);
        }
        if (hasImage) {
            std::array<qint32, 3> data{};
            store.GetIconData(data, store.Icon());
            // A 16-pixel image is centred vertically: a 22-pixel row at top 0 puts it at y = 3.
            const int top = rc.top + (rc.bottom - rc.top - 16) / 2;
            const Rect image{offsets[1] + 4, top, offsets[1] + 20, top + 16};
            DrawMenuImage(data[0], data[1], image, disabled, data[2], 0, 0, 16, 16, -1);
            painter->setBrush(fillBrush);
            // The image frame follows the selection state and is skipped when the item is disabled
            // or the check box frame is already drawn.
            if (!disabled && !checked)
                Draw3DFrame(offsets[1], rc.top, offsets[0] - 5, rc.bottom - 1, selected, false);
        }
    } else {
        const QString caption = store.Caption();
        if (!caption.isEmpty()) {
            // A captioned separator is a title in the highlight colour, with a line on each side
            // at the row's middle. The lines run from the strip to rect.left - 4 and from
            // rect.right + 4 to 4 pixels before the row's end, using rect as DrawItemText leaves
            // it.
            SelectMenuFont(true, nullptr, -1, 0);
            Rect rect = rc;
            DrawItemText(rc.left, rc.top + 3, rect, caption, QString(), 0, GetSysColor(COLOR_HIGHLIGHT), true,
                         offsets[1]);
            if (!checked) {
                const int mid = rc.top + (rc.bottom - rc.top) / 2;
                Draw3DFrame(offsets[1] + 4, mid, rect.left - 4, mid + 1, true, false);
                Draw3DFrame(rect.right + 4, mid, rc.right - 4, mid + 1, true, false);
            }
        } else if (!checked) {
            // The line stops short of the row's end, with or without a side bar.
            Draw3DFrame(rc.left + offsets[1], rc.top + 2, rc.right - 4, rc.bottom - 2, true, false);
        }
    }
    return true;
}

} // namespace

bool HandleMenuMessage(int uMsg, void* lParam, qint32)
{
    EngineState& engine = Engine();
    DrawStateRecord& state = engine.DrawState;
    switch (uMsg) {
    // These state messages only change flags and are always left unanswered.
    case WM_INITMENUPOPUP:
        state.MenuOpened = true;
        state.ReloadPanel = true;
        state.LastPanelID = 0;
        return false;
    case WM_ENTERIDLE: state.MenuOpened = false; return false;
    default: break;
    }
    // The store used is that of the parent form of the window being handled, not of the window
    // itself.
    const clsMyMenu* hooked = MenuOwner(engine.CurrentWindowKey);
    clsMyMenu* store = hooked ? MenuOwner(QString::number(hooked->ParentForm)) : nullptr;
    if (!store || !lParam)
        return false;
    if (uMsg == WM_MEASUREITEM) {
        auto& measure = *static_cast<MeasureItemStruct*>(lParam);
        // CurrentPopup was set by MenuStyle just before this message was sent.
        if (!store->SetMenuID(measure.itemID, engine.CurrentPopup, false, false) || measure.CtlType != ODT_MENU)
            return false;
        measure.itemHeight = store->ItemHeight();
        // Each row reports the full panel width, so all rows of a popup are equally wide.
        measure.itemWidth = store->PanelWidth();
        return true;
    }
    if (uMsg == WM_DRAWITEM)
        return DrawItem(*store, *static_cast<const DrawItemStruct*>(lParam));
    return false;
}

} // namespace menus
