/*
 * Tests a layer that turns Qt menu actions into stored item and panel records for drawing.
 * ParseItemCaption splits a raw caption into brace tags, text and hot key. A WM_INITMENUPOPUP sent
 * through MenuWindowProc converts a whole popup, storing each item and one panel record of column
 * widths and total height. WM_EXITMENULOOP followed by WM_ENTERMENULOOP starts a new menu loop,
 * and a popup is converted at most once per loop. The fixture builds a window with a Tools menu,
 * and install() hooks it. select() then points the store at an item before its getters are read.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "core/MenuCaptions.h"
#include "core/SmallImages.h"
#include "menus/Handles.h"
#include "menus/Words.h"
#include "menus/modMenus.h"

using namespace menus;

namespace {

const char* kMastersBar = "{SIDEBAR:TEXT|CAPTION:MASTERS|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}";

class MenuMeasuringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset so a popup recorded as converted in an earlier test does not carry over.
        Engine().PopupsDoneThisLoop.reset();
        window = std::make_unique<QMainWindow>();
        menu = window->menuBar()->addMenu(QStringLiteral("Tools"));
    }

    void install()
    {
        InstallMenus(window.get(), core::SmallImages());
        // The window handle as decimal text is the key MenuOwner uses to find this window's store.
        key = QString::number(HandleOf(window.get()));
    }

    QAction* add(const QString& caption, const QKeySequence& shortcut = {})
    {
        auto* action = new QAction(menu);
        // SetStoredCaption keeps the raw tagged text, which is what conversion later parses.
        core::SetStoredCaption(action, caption);
        action->setShortcut(shortcut);
        menu->addAction(action);
        return action;
    }

    // Sends the popup-init message the way the system does when the Tools menu opens.
    void convert() { MenuWindowProc(HandleOf(window.get()), WM_INITMENUPOPUP, HandleOf(menu), nullptr); }
    void newLoop()
    {
        // Ending and re-entering the menu loop lets a popup be converted again.
        MenuWindowProc(HandleOf(window.get()), WM_EXITMENULOOP, 0, nullptr);
        MenuWindowProc(HandleOf(window.get()), WM_ENTERMENULOOP, 0, nullptr);
    }

    clsMyMenu& store() { return *MenuOwner(key); }
    // Selects an item of the menu in the store; false when it is not there.
    bool select(const QAction* action) { return store().SetMenuID(HandleOf(action), HandleOf(menu), false, false); }
    const PanelRecord& panel() { return store().PanelAt(store().CurrentPanel()); }

    // Measures with the same font selection the conversion uses and then deselects it. which picks
    // the font variant; the tests pass 1 for a captioned separator.
    static QSize measured(const QString& text, int which = 0)
    {
        SelectMenuFont(true, nullptr, which, 0);
        const QSize size = MeasureText(text);
        SelectMenuFont(false, nullptr, 0, 0);
        return size;
    }
    // Text height with a floor of 10, plus 6: a height of 13 gives 19, and a height of 8 gives 16.
    static int itemHeight(const QString& text) { return std::max(measured(text).height(), 10) + 6; }

    std::unique_ptr<QMainWindow> window;
    QMenu* menu = nullptr;
    QString key;
};

TEST_F(MenuMeasuringTest, ParseItemCaptionSplitsTagsCaptionAndHotKey)
{
    install();
    struct Case {
        const char* raw;
        const char* caption;
        const char* hotKey;
        int icon;
        int mode;
    };
    // Icon numbers of 40 or more read as 0, even with a flag. Y sets mode 1 and N sets mode 2, the
    // last flag wins, and tags ignore case. An unclosed brace leaves the caption whole. A hot key
    // comes after a tab or as a last word: "Shift+" stays in the caption while "Ctrl+S" becomes
    // the key.
    const Case cases[] = {
        {"{IMG:9}Backup Database\tCtrl+U", "Backup Database", "Ctrl+U", 9, 0},
        {"{IMG:40}Open", "Open", "", 0, 0},
        {"{IMG:0}Open", "Open", "", 0, 0},
        {"{img:3|n}Save", "Save", "", 3, 2},
        {"{IMG:3|Y}Save", "Save", "", 3, 1},
        {"{IMG:3|Y|N}Save", "Save", "", 3, 2},
        {"{IMG:40|N}Save", "Save", "", 0, 0},
        {"{IMG:3 Save", "{IMG:3 Save", "", 0, 0},
        {"{IMG:19} About", " About", "", 19, 0},
        {"Delete Row DEL", "Delete Row", "DEL", 0, 0},
        {"Help F1", "Help", "F1", 0, 0},
        {"Refresh F12", "Refresh", "F12", 0, 0},
        {"Go to F11", "Go to", "F11", 0, 0},
        {"Go Home", "Go", "Home", 0, 0},
        {"Save Shift+Ctrl+S", "Save Shift+", "Ctrl+S", 0, 0},
        {"Save Ctrl+Shift+S", "Save", "Ctrl+Shift+S", 0, 0},
        {"Undo alt+Z", "Undo", "alt+Z", 0, 0},
        {"Log Off\tCtrl+L", "Log Off", "Ctrl+L", 0, 0},
        {"  Plain  ", "  Plain  ", "", 0, 0},
        {"Profit && Loss\tF12", "Profit && Loss", "F12", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        QString caption = QString::fromUtf8(c.raw);
        // Outputs start at "stale" and -1, so every case proves each output is written, even when
        // empty or zero.
        QString hotKey = QStringLiteral("stale");
        int mode = -1;
        int icon = -1;
        ParseItemCaption(key, caption, mode, hotKey, icon);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(hotKey, QString::fromUtf8(c.hotKey));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(mode, c.mode);
    }
}

TEST_F(MenuMeasuringTest, ConvertPopupStoresEveryItemAndThePanel)
{
    QAction* sideBar = add(kMastersBar);
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    menu->addAction(separator);
    QAction* backup = add("{IMG:9}Backup Database", QKeySequence(Qt::CTRL | Qt::Key_U));
    QAction* games = add("-Games");
    QAction* refresh = add("Refresh", QKeySequence(Qt::Key_F5));
    install();
    // Converting creates exactly one font, the side bar's, as checked at 502.
    const int fonts = LiveFontCount();
    convert();

    ASSERT_TRUE(select(sideBar));
    EXPECT_EQ(store().Status(), kStatusSideBar);
    // The side-bar item takes no room in the item rows.
    EXPECT_EQ(store().ItemHeight(), 0);
    EXPECT_EQ(store().ItemWidth(), 0);
    EXPECT_EQ(store().Icon(), 0);

    ASSERT_TRUE(select(separator));
    EXPECT_EQ(store().Status(), kStatusSeparator);
    EXPECT_EQ(store().ItemHeight(), 5);
    EXPECT_EQ(store().Caption(), "");

    ASSERT_TRUE(select(backup));
    EXPECT_EQ(store().Icon(), 9);
    // The hot key is joined to the caption by a space. HotKeyPos 16 is the length of "Backup
    // Database" (15) plus 1.
    EXPECT_EQ(store().Caption(), "Backup Database Ctrl+U");
    EXPECT_EQ(store().HotKeyPos(), 16);
    EXPECT_EQ(store().OriginalCaption(), "{IMG:9}Backup Database\tCtrl+U");
    // ItemWidth packs the caption width into the low word and the hot-key width into the high
    // word.
    EXPECT_EQ(LoWord(store().ItemWidth()), measured("Backup Database").width());
    EXPECT_EQ(HiWord(store().ItemWidth()), measured("Ctrl+U").width());
    EXPECT_EQ(store().ItemHeight(), itemHeight("Backup Database"));

    ASSERT_TRUE(select(games));
    // A leading dash makes a captioned separator with the dash dropped. Its height is "Games" plus
    // two spaces in font 1, plus 6.
    EXPECT_EQ(store().Caption(), "Games");
    EXPECT_EQ(store().Status(), kStatusSeparator);
    EXPECT_EQ(store().Icon(), 0);
    EXPECT_EQ(store().ItemHeight(), measured("Games  ", 1).height() + 6);

    ASSERT_TRUE(select(refresh));
    const int widest = measured("Backup Database").width();
    const int widestKey = std::max(measured("Ctrl+U").width(), measured("F5").width());
    const PanelRecord& popup = panel();
    EXPECT_EQ(popup.IconColumnWidth, 23);
    EXPECT_EQ(popup.HotKeyEdge, widest + 12);
    EXPECT_EQ(popup.SideBarWidth, 32);
    // Width adds the widest caption plus 12, the widest hot key, the 23-wide icon column and the
    // 32-wide side bar.
    EXPECT_EQ(popup.PanelWidth, widest + 12 + widestKey + 23 + 32);
    // Height adds the side bar (0), the plain separator (5), two text rows and the captioned
    // separator.
    EXPECT_EQ(popup.PanelHeight, 0 + 5 + 2 * itemHeight("Refresh") + measured("Games  ", 1).height() + 6);
    EXPECT_EQ(popup.SideBarFlags, kSideBarText | kSideBarGradient);
    EXPECT_EQ(popup.SideBarText, "MASTERS");
    EXPECT_EQ(LiveFontCount(), fonts + 1);

    // The popup is as wide as its rows and as high as their sum.
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    // The shown popup adds 22 to the panel width and 6 to its height.
    EXPECT_EQ(menu->width(), popup.PanelWidth + 16 + 6);
    EXPECT_EQ(menu->height(), popup.PanelHeight + 6);
    menu->hide();
}

TEST_F(MenuMeasuringTest, APopupIsConvertedOncePerMenuLoop)
{
    add(kMastersBar);
    QAction* first = add("First");
    QAction* second = add("Second", QKeySequence(Qt::CTRL | Qt::Key_S));
    add("Third");
    install();
    newLoop();
    convert();
    const int fonts = LiveFontCount();
    // The comma operator selects first so that panel() refers to this popup before its width is
    // read.
    const qint32 width = (select(first), panel().PanelWidth);
    const qint32 height = panel().PanelHeight;

    core::SetStoredCaption(first, "A much longer first caption");
    convert();
    ASSERT_TRUE(select(first));
    // In the same loop the second conversion is skipped, so the old caption remains.
    EXPECT_EQ(store().Caption(), "First") << "same loop: not converted again";

    newLoop();
    convert();
    ASSERT_TRUE(select(first));
    EXPECT_EQ(store().Caption(), "A much longer first caption");
    EXPECT_GT(panel().PanelWidth, width);
    EXPECT_EQ(panel().SideBarWidth, 32);
    // The side bar is rebuilt, its old font is freed, and the live count is unchanged.
    EXPECT_EQ(LiveFontCount(), fonts) << "the side bar was rebuilt: its old font is gone";

    // A hidden item changes the height: the side bar is fitted again and the
    // strip still counts once.
    second->setVisible(false);
    newLoop();
    convert();
    select(first);
    // The widest caption plus 12, no hot-key width, a 5-wide icon column when no item has an icon,
    // and the 32 side bar.
    const int expected = measured("A much longer first caption").width() + 12 + 0 + 5 + 32;
    EXPECT_EQ(panel().PanelWidth, expected);
    EXPECT_LT(panel().PanelHeight, height);
    EXPECT_EQ(panel().SideBarWidth, 32);
    EXPECT_EQ(LiveFontCount(), fonts);

    // Too low for the caption even at 4 points: no side bar, no strip.
    first->setVisible(false);
    newLoop();
    convert();
    ASSERT_TRUE(select(second));
    // With only Third visible the panel is too low for the bar caption, so its width is 0, its
    // item is 0 and its font is freed.
    EXPECT_EQ(panel().SideBarWidth, 0);
    EXPECT_EQ(panel().SideBarItem, 0);
    EXPECT_EQ(panel().PanelWidth, measured("Third").width() + 12 + 0 + 5);
    EXPECT_EQ(LiveFontCount(), fonts - 1);
    first->setVisible(true);

    // A caption that loses its hot key splits nowhere any more.
    second->setVisible(true);
    second->setShortcut(QKeySequence());
    newLoop();
    convert();
    ASSERT_TRUE(select(second));
    // HotKeyPos 0 means the caption is no longer split for a hot key.
    EXPECT_EQ(store().HotKeyPos(), 0);
    EXPECT_EQ(store().Caption(), "Second");
}

TEST_F(MenuMeasuringTest, CompanyNamesAndTicksAndEmptyPopups)
{
    auto* company = new QAction(menu);
    core::SetLiteralCaption(company, "-Acme & Co F2");
    company->setCheckable(true);
    menu->addAction(company);
    QMenu* empty = menu->addMenu("Empty");
    install();
    convert();
    ASSERT_TRUE(select(company));
    // A literal caption keeps its leading dash and hot-key-like word. Its ampersand is doubled so
    // it shows as written.
    EXPECT_EQ(store().Caption(), "-Acme && Co F2") << "a name is shown as it stands";
    EXPECT_EQ(store().Status(), 0);
    EXPECT_EQ(store().HotKeyPos(), 0);
    // A checkable item without an icon still gets the 23-wide column for its tick.
    EXPECT_EQ(panel().IconColumnWidth, 23) << "a tick gets the picture column's room";

    newLoop();
    MenuWindowProc(HandleOf(window.get()), WM_INITMENUPOPUP, HandleOf(empty), nullptr);
    // An empty submenu stores no panel but is still marked done for this loop.
    EXPECT_FALSE(store().HasPanelKey(HandleOf(empty)));
    EXPECT_TRUE(Engine().PopupsDoneThisLoop->count(QString::number(HandleOf(empty))));
}

} // namespace
