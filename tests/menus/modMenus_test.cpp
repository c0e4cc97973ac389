/*
 * Checks the menu engine that modMenus installs on a window: the store it registers, the messages
 * MenuWindowProc answers, and how converted popups look on screen. MenuEngineTest builds a Tools
 * popup whose captions carry tags, a side-bar tag on the first action and an image tag, plus a
 * separator, a shortcut, a disabled item and a checked one. Shown opens and grabs a popup; Client
 * reads the grab in client coordinates, inside the popup frame, and CountNear counts matching
 * pixels in a rectangle. The last test loads the main window through the registered installer and
 * checks its Masters popup.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>

#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "core/MenuCaptions.h"
#include "core/MenuInstaller.h"
#include "core/SmallImages.h"
#include "menus/Handles.h"
#include "menus/MenuHook.h"
#include "menus/Register.h"
#include "menus/modMenus.h"
#include "support/CompanyFixture.h"

using namespace menus;
using core::App;

namespace {

const char* kToolsBar = "{SIDEBAR:TEXT|CAPTION:Tools|Font:Arial|BOLD|Fsize:10|Fcolor:16777215|Bcolor:255|Gradient}";

QAction* Add(QMenu* menu, const QString& caption, const QKeySequence& key = {})
{
    auto* action = new QAction(menu);
    // The caption goes in with its tags through SetStoredCaption rather than as the action's text.
    core::SetStoredCaption(action, caption);
    action->setShortcut(key);
    menu->addAction(action);
    return action;
}

// The popup as the user sees it, and its client area's origin inside the frame.
QImage Shown(QMenu* menu)
{
    // Opens the popup only when it is hidden, so an active action set before stays; processing
    // events lets it lay out and paint before the grab.
    if (!menu->isVisible())
        menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    return menu->grab().toImage();
}

QColor Client(const QImage& image, int x, int y)
{
    // The grab includes the frame, so client coordinates are shifted by kPopupFrame.
    return image.pixelColor(x + kPopupFrame, y + kPopupFrame);
}

// Each channel may differ by up to the tolerance.
bool Near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int CountNear(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    // Both ends of area count, as QRect's right and bottom are inclusive.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Near(image.pixelColor(x, y), colour, 8))
                ++count;
    return count;
}

class MenuEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        tools = window->menuBar()->addMenu("Tools");
        Add(tools, kToolsBar);
        auto* separator = new QAction(tools);
        separator->setSeparator(true);
        tools->addAction(separator);
        reminder = Add(tools, "Reminder", QKeySequence(Qt::CTRL | Qt::Key_N));
        backup = Add(tools, "{IMG:9}Backup Database", QKeySequence(Qt::CTRL | Qt::Key_U));
        disabled = Add(tools, "Refresh", QKeySequence(Qt::Key_F5));
        disabled->setEnabled(false);
        ticked = Add(tools, "Ticked");
        ticked->setCheckable(true);
        ticked->setChecked(true);
    }
    void TearDown() override
    {
        // Hides the popup before the window that owns it is destroyed.
        tools->hide();
        window.reset();
    }

    std::unique_ptr<QMainWindow> window;
    QMenu* tools = nullptr;
    QAction* reminder = nullptr;
    QAction* backup = nullptr;
    QAction* disabled = nullptr;
    QAction* ticked = nullptr;
};

TEST_F(MenuEngineTest, InstallsAWindowOnce)
{
    QMainWindow child(window.get());
    // With the Widget flag the child is no top-level window, so the install leaves no store for
    // it.
    child.setWindowFlags(Qt::Widget);
    menus::InstallMenus(&child, core::SmallImages());
    EXPECT_EQ(MenuOwner(QString::number(HandleOf(&child))), nullptr) << "not a window of its own";

    menus::InstallMenus(window.get(), core::SmallImages());
    clsMyMenu* store = MenuOwner(QString::number(HandleOf(window.get())));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->ParentForm, HandleOf(window.get()));
    EXPECT_EQ(store->MainMenuID, HandleOf(window->menuBar()));
    // A second install must keep this hook and add no second MenuHook.
    const qint32 hook = store->OldWinProc;
    EXPECT_NE(hook, 0);
    menus::InstallMenus(window.get(), core::SmallImages());
    EXPECT_EQ(store->OldWinProc, hook);
    EXPECT_EQ(window->findChildren<MenuHook*>(Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(WindowOfMenu(tools), HandleOf(window.get()));
    // Installing also gives each popup a QProxyStyle and ties it to its window.
    EXPECT_NE(qobject_cast<QProxyStyle*>(tools->style()), nullptr);
}

TEST_F(MenuEngineTest, MessagesForUnknownItemsAreLeftToQt)
{
    menus::InstallMenus(window.get(), core::SmallImages());
    const qint32 hWnd = HandleOf(window.get());
    MeasureItemStruct measure;
    measure.itemID = HandleOf(reminder);
    // Marks Tools as the popup being handled.
    Engine().CurrentPopup = HandleOf(tools);
    EXPECT_FALSE(MenuWindowProc(hWnd, WM_MEASUREITEM, 0, &measure)) << "not converted yet";
    // Clears the popups done this loop, so the next WM_INITMENUPOPUP converts Tools.
    Engine().PopupsDoneThisLoop.reset();
    MenuWindowProc(hWnd, WM_INITMENUPOPUP, HandleOf(tools), nullptr);
    EXPECT_TRUE(Engine().DrawState.MenuOpened);
    EXPECT_TRUE(Engine().DrawState.ReloadPanel);
    // Once converted, a known item's measure is answered with a height.
    EXPECT_TRUE(MenuWindowProc(hWnd, WM_MEASUREITEM, 0, &measure));
    EXPECT_GT(measure.itemHeight, 0);
    measure.CtlType = 0;
    EXPECT_FALSE(MenuWindowProc(hWnd, WM_MEASUREITEM, 0, &measure)) << "a control, not a menu";
    DrawItemStruct draw;
    draw.itemID = 424242;
    draw.hwndItem = HandleOf(tools);
    // An item ID the store does not know is left to Qt.
    EXPECT_FALSE(MenuWindowProc(hWnd, WM_DRAWITEM, 0, &draw));
    // WM_ENTERIDLE ends the open state set by WM_INITMENUPOPUP.
    MenuWindowProc(hWnd, WM_ENTERIDLE, 0, nullptr);
    EXPECT_FALSE(Engine().DrawState.MenuOpened);
}

TEST_F(MenuEngineTest, SmallRoutines)
{
    EXPECT_EQ(HotKeyGapForVersion("1.4.10"), 32);
    EXPECT_EQ(HotKeyGapForVersion("2.5.1"), 0);
    EXPECT_EQ(HotKeyGapForVersion("1.4.0"), std::nullopt);
    bool isMdiFrame = false;
    EXPECT_EQ(FindFormByHwnd(123456789, isMdiFrame), -1);
    EXPECT_FALSE(isMdiFrame);
    EXPECT_GE(FindFormByHwnd(HandleOf(window.get()), isMdiFrame), 0);
    EXPECT_FALSE(isMdiFrame) << "no screens inside this window";
}

TEST_F(MenuEngineTest, PaintsTheStripPicturesTicksAndDisabledItems)
{
    menus::InstallMenus(window.get(), core::SmallImages());
    // Backup is made active before showing, so it is painted highlighted.
    tools->setActiveAction(backup);
    const QImage image = Shown(tools);
    EXPECT_EQ(Engine().DrawState.ColumnOffsets, (std::array<qint32, 3>{63, 35, 28}));

    // actionGeometry is in popup coordinates, frame included, so it is shifted into the client
    // coordinates Client expects.
    const QRect backupRow = tools->actionGeometry(backup).translated(-kPopupFrame, -kPopupFrame);
    const int midBackup = backupRow.center().y();
    // The strip: red at the top, darker further down.
    const QColor top = Client(image, 3, 1);
    EXPECT_GT(top.red(), 240);
    EXPECT_LT(top.green(), 20);
    // The last client row is the popup height less both frames, less one.
    EXPECT_LT(Client(image, 3, tools->height() - 2 * kPopupFrame - 1).red(), top.red());
    // The selected item with a picture is highlighted from 61 on.
    const QColor highlight = ToQColor(GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Client(image, 61, backupRow.top() + 1), highlight);
    EXPECT_EQ(Client(image, 120, backupRow.top() + 1), highlight);
    EXPECT_NE(Client(image, 59, backupRow.top() + 1), highlight);
    // Its picture lies at 39 to 54, in its raised frame.
    const QColor menu = ToQColor(GetSysColor(COLOR_MENU));
    int picturePixels = 0;
    for (int x = 39; x <= 54; ++x)
        if (Client(image, x, midBackup) != menu)
            ++picturePixels;
    EXPECT_GT(picturePixels, 4);
    // x 37 is the raised frame's left edge, two pixels before the picture.
    EXPECT_EQ(Client(image, 37, midBackup), ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));

    // The disabled item: engraved grey text, no highlight.
    const QRect refreshRow = tools->actionGeometry(disabled);
    EXPECT_GT(CountNear(image, refreshRow, ToQColor(GetSysColor(COLOR_GRAYTEXT))), 5);
    EXPECT_EQ(CountNear(image, refreshRow, highlight), 0);

    // The ticked item: a check mark in the menu text colour in its box.
    const QRect tickRow = tools->actionGeometry(ticked).translated(-kPopupFrame, -kPopupFrame);
    // 35 + 6 + 4 and 6 + 6 land on a point of the check mark in the tick box.
    EXPECT_EQ(Client(image, 35 + 6 + 4, tickRow.top() + 6 + 6), ToQColor(GetSysColor(COLOR_MENUTEXT)));
    // The separator at the top: an etched line past the strip.
    const QRect separatorRow = tools->actionGeometry(tools->actions().at(1)).translated(-kPopupFrame, -kPopupFrame);
    // A separator row is 5 high, its etched light line on the middle row, reaching past the strip
    // to x 50.
    EXPECT_EQ(separatorRow.height(), 5);
    EXPECT_EQ(Client(image, 50, separatorRow.top() + 2), ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

class MainWindowMenusTest : public testsupport::CompanyFixture {
protected:
    void TearDown() override
    {
        // Clears the installer set by Register, so it does not reach later tests.
        core::SetMenuInstaller({});
        CompanyFixture::TearDown();
    }
};

TEST_F(MainWindowMenusTest, TheMainWindowsLoadInstallsTheMenus)
{
    // Registers the installer, so that Load installs the menus.
    menus::Register();
    App().Login.CurrentLogin = QStringLiteral("Admin");
    App().Login.CurrentRightsId = 1;
    App().Login.CurrentRights = QString(30, QLatin1Char('1'));
    auto* window = new core::MDIForm1;
    window->Load();
    clsMyMenu* store = MenuOwner(QString::number(HandleOf(window)));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->TotalIcons(), 36);

    const QImage masters = Shown(window->mnu_Master);
    const QColor strip = Client(masters, 2, 1);
    EXPECT_GT(strip.red(), 240);
    EXPECT_LT(strip.blue(), 20);
    // White caption letters on the strip.
    EXPECT_GT(CountNear(masters, QRect(kPopupFrame, kPopupFrame, 32, window->mnu_Master->height() - 6), Qt::white), 20);
    window->mnu_Master->hide();
    // Processing events lets the popup's close run before the count.
    QApplication::processEvents();
    EXPECT_EQ(store->MenuIDcount(), 11) << "the side bar and ten items";
    App().ExitConfirmed = true;
    window->close();
}

} // namespace
