/*
 * Checks the clsMyMenu store, which keeps menu items keyed by item and panel ID as text such as
 * 7.660, and their popups' panels keyed by panel ID. SetMenuID is the entry point: it finds or
 * creates an item and makes it and its panel current, and most getters and setters act on that
 * current item or panel. Panel metrics go in and out through UpdatePanelID and
 * GetPanelInformation, and PurgeObsoleteMenus drops one popup's items and panel along with its
 * side-bar font. The last test covers the helpers that pack two 16-bit halves into a 32-bit value.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/SmallImages.h"
#include "menus/Handles.h"
#include "menus/Words.h"
#include "menus/clsMyMenu.h"

using namespace menus;

namespace {

TEST(MenuStore, SetMenuIdCreatesFindsAndSelects)
{
    clsMyMenu store;
    // Arguments as used here: item ID, panel ID, whether the item ID is a position, and whether a
    // missing item may be created.
    EXPECT_TRUE(store.SetMenuID(7, 660, false, true));
    EXPECT_TRUE(store.HasItemKey("7.660"));
    EXPECT_TRUE(store.HasPanelKey(660));
    EXPECT_EQ(store.MenuIDcount(), 1);
    EXPECT_EQ(store.PanelIDcount(), 1);
    EXPECT_EQ(store.ItemAt(1).ItemID, 7);
    EXPECT_EQ(store.ItemAt(1).PanelID, 660);

    // With create set, true means a new item and an existing one gives false; a plain find gives
    // true for an existing item and false for a missing one.
    EXPECT_FALSE(store.SetMenuID(7, 660, false, true)) << "exists: not created by this call";
    EXPECT_TRUE(store.SetMenuID(7, 660, false, false));
    EXPECT_FALSE(store.SetMenuID(8, 660, false, false));
    EXPECT_EQ(store.MenuIDcount(), 1);
    // Positions count from 1.
    EXPECT_EQ(store.CurrentPanel(), 1);

    // A second item of the popup adds no panel; another popup adds both.
    EXPECT_TRUE(store.SetMenuID(8, 660, false, true));
    EXPECT_EQ(store.PanelIDcount(), 1);
    EXPECT_TRUE(store.SetMenuID(-3, 700, false, true));
    EXPECT_TRUE(store.HasItemKey("-3.700"));
    EXPECT_EQ(store.MenuIDcount(), 3);
    EXPECT_EQ(store.PanelIDcount(), 2);
    EXPECT_EQ(store.CurrentItem(), 3);
    EXPECT_EQ(store.CurrentPanel(), 2);
    EXPECT_EQ(store.GetPanelID(2), 700);
    // A panel position past the end gives 0 rather than throwing.
    EXPECT_EQ(store.GetPanelID(3), 0);

    // By position: any position is taken, and reading a missing one fails.
    EXPECT_TRUE(store.SetMenuID(2, 0, true, false));
    EXPECT_EQ(store.CurrentItem(), 2);
    EXPECT_TRUE(store.SetMenuID(9, 0, true, false));
    EXPECT_THROW(store.Caption(), std::out_of_range);
}

TEST(MenuStore, FieldWidthsRefuseValuesThatDoNotFit)
{
    clsMyMenu store;
    EXPECT_THROW(store.Status(), std::out_of_range) << "no current item yet";
    EXPECT_THROW(store.PanelWidth(), std::out_of_range);
    // Without a current item PanelHeight gives 0 and SideBarIsText false, while Status and
    // PanelWidth throw.
    EXPECT_EQ(store.PanelHeight(), 0);
    EXPECT_FALSE(store.SideBarIsText());

    store.SetMenuID(1, 10, false, true);
    store.SetStatus(20);
    EXPECT_EQ(store.Status(), 20);
    // Status holds a byte, 0 to 255; a value out of range throws and leaves the old value, as the
    // next check shows.
    EXPECT_THROW(store.SetStatus(256), std::overflow_error);
    EXPECT_THROW(store.SetStatus(-1), std::overflow_error);
    EXPECT_EQ(store.Status(), 20);
    // Item height and hot-key position are signed 16-bit: -32768 and 32767 fit, one step beyond
    // throws.
    store.SetItemHeight(-32768);
    EXPECT_THROW(store.SetItemHeight(32768), std::overflow_error);
    EXPECT_EQ(store.ItemHeight(), -32768);
    store.SetHotKeyPos(32767);
    EXPECT_THROW(store.SetHotKeyPos(-32769), std::overflow_error);
    EXPECT_EQ(store.HotKeyPos(), 32767);

    PanelMetrics metrics{};
    metrics[2] = 40000;
    // The check happens on reading: 40000 in slot 2 is stored without error, and HotKeyEdge throws
    // because it does not fit 16 signed bits.
    store.UpdatePanelID(metrics, QString(), true);
    EXPECT_THROW(store.HotKeyEdge(), std::overflow_error);
}

TEST(MenuStore, PartialUpdateKeepsTheSideBar)
{
    clsMyMenu store;
    PanelMetrics metrics{};
    QString text;
    store.GetPanelInformation(metrics, text);
    EXPECT_EQ(metrics, PanelMetrics{}) << "no current item: nothing but zeros";

    store.SetMenuID(5, 77, false, true);
    PanelMetrics full{};
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<qint32>(100 + i);
    full[9] = 0x124; // stored as a byte
    // A full update stores the slots and the side-bar text.
    store.UpdatePanelID(full, "SIDE", false);
    PanelMetrics partial{};
    partial[0] = 1;
    partial[1] = 2;
    partial[2] = 3;
    partial[3] = 4;
    partial[4] = 999;
    partial[10] = 999;
    // A partial update takes only slots 0 to 3; the 999s in slots 4 and 10 and the text OTHER are
    // ignored.
    store.UpdatePanelID(partial, "OTHER", true);

    store.GetPanelInformation(metrics, text);
    // Slot 0 comes back 16 above the 1 given, slot 8 reads 0 though 108 went in, and slot 9 keeps
    // its low byte, 0x124 becoming 0x24.
    const PanelMetrics expected{1 + 16, 2, 3, 4, 104, 105, 106, 107, 0, 0x24, 110};
    EXPECT_EQ(metrics, expected);
    EXPECT_EQ(text, "SIDE");
}

TEST(MenuStore, IconDataTakesTheModeFromTheItem)
{
    clsMyMenu store;
    std::array<qint32, 3> data{1, 1, 1};
    store.GetIconData(data, 3);
    EXPECT_EQ(data, (std::array<qint32, 3>{0, 0, 0})) << "no image list";

    store.SetImageViewer(&core::SmallImages());
    // The small-image list holds 36 pictures.
    EXPECT_EQ(store.TotalIcons(), 36);
    EXPECT_NE(store.ImageViewer(), 0);
    store.SetMenuID(1, 10, false, true);
    // GetIconData fills handle, picture type and mode, the mode taken from the current item's
    // status bits.
    store.SetStatus(kStatusImageModeY | kStatusImageModeN);
    store.GetIconData(data, 3);
    EXPECT_NE(data[0], 0);
    EXPECT_EQ(data[1], kPictureBitmap);
    EXPECT_EQ(data[2], 1) << "Y wins over N here";
    store.SetStatus(kStatusImageModeN);
    store.GetIconData(data, 3);
    EXPECT_EQ(data[2], 2);
    // Index 40 is past the 36 images.
    store.GetIconData(data, 40);
    EXPECT_EQ(data[0], 0) << "no such image";
}

TEST(MenuStore, SystemMenuRegistry)
{
    clsMyMenu store;
    // The second argument sets: both setting calls return false, and only a later query reports
    // the registration.
    EXPECT_FALSE(store.GetSetMDIchildSysMenu(55, false));
    EXPECT_FALSE(store.GetSetMDIchildSysMenu(55, true));
    EXPECT_FALSE(store.GetSetMDIchildSysMenu(55, true));
    EXPECT_TRUE(store.GetSetMDIchildSysMenu(55, false));
    store.SetMenuID(1, 55, false, true);
    // Purging panel 55 also forgets its system-menu registration.
    store.PurgeObsoleteMenus(55);
    EXPECT_FALSE(store.GetSetMDIchildSysMenu(55, false));
}

TEST(MenuStore, PurgeRemovesOnePopupAndItsFont)
{
    // The store's fonts are counted against the fonts alive before it.
    const int fontsBefore = LiveFontCount();
    {
        clsMyMenu store;
        store.SetMenuID(1, 10, false, true);
        store.SetMenuID(2, 10, false, true);
        PanelMetrics metrics{};
        metrics[9] = kSideBarText;
        metrics[10] = CreateFontHandle(FontSpec{"Arial", 12, false, 900});
        store.UpdatePanelID(metrics, "A", false);
        store.SetMenuID(3, 20, false, true);
        metrics[10] = CreateFontHandle(FontSpec{"Arial", 12, false, 900});
        store.UpdatePanelID(metrics, "B", false);
        store.SetMenuID(4, 30, false, true);
        metrics[9] = kSideBarPicture | kSideBarBitmap;
        metrics[10] = 12345; // a picture is never deleted by the store
        store.UpdatePanelID(metrics, "", false);
        // The two text panels made a font each; the picture handle is no font.
        EXPECT_EQ(LiveFontCount(), fontsBefore + 2);

        // Purging popup 10 removes its two items, its panel and its font; the rest move up, so
        // 3.20 is now position 1 and 4.30 position 2.
        store.PurgeObsoleteMenus(10);
        EXPECT_EQ(LiveFontCount(), fontsBefore + 1);
        EXPECT_EQ(store.MenuIDcount(), 2);
        EXPECT_EQ(store.PanelIDcount(), 2);
        EXPECT_FALSE(store.HasItemKey("1.10"));
        EXPECT_TRUE(store.SetMenuID(3, 20, false, false));
        EXPECT_EQ(store.CurrentItem(), 1);
        EXPECT_EQ(store.CurrentPanel(), 1);
        EXPECT_TRUE(store.SetMenuID(4, 30, false, false));
        EXPECT_EQ(store.CurrentItem(), 2);

        store.PurgeObsoleteMenus(20);
        store.PurgeObsoleteMenus(30);
        EXPECT_EQ(store.MenuIDcount(), 0);
        EXPECT_EQ(store.PanelIDcount(), 0);
        EXPECT_EQ(LiveFontCount(), fontsBefore);
        EXPECT_TRUE(store.SetMenuID(9, 30, false, true)) << "empty again: a new item is created";
        metrics[9] = kSideBarText;
        metrics[10] = CreateFontHandle(FontSpec{"Arial", 12, false, 900});
        // This font stays in the store until the store ends with the block.
        store.UpdatePanelID(metrics, "C", false);
    }
    EXPECT_EQ(LiveFontCount(), fontsBefore) << "the store's end deletes its side-bar font";
}

TEST(MenuWords, HalvesOfALong)
{
    // MakeLong takes the low half first; LoWord and HiWord give signed halves, so 0xFFFF reads as
    // -1.
    const qint32 value = MakeLong(-1, 2);
    EXPECT_EQ(LoWord(value), -1);
    EXPECT_EQ(HiWord(value), 2);
    EXPECT_EQ(HiWord(static_cast<qint32>(0xFFFF0000u)), -1);
    EXPECT_EQ(LoWord(MakeLong(300, 40)), 300);
    EXPECT_EQ(HiWord(MakeLong(300, 40)), 40);
}

} // namespace
