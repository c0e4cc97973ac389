/*
 * Checks how BuildSideBar reads a side-bar tag into the panel metrics of the current popup. The
 * fixture installs the menus on a window and makes item 1 of panel 5000 current in that window's
 * store, so each build fills that panel's metrics. build passes a popup 100 wide and, by default,
 * 200 high. The checks read the results back by slot: 0 the popup width, 4 the strip width, 5 a
 * packed pair of words, 6 the back colour, 7 the fore colour or a picture's fitted size, 9 the
 * kind flags and 10 the font or picture handle. The caption member carries the tag in and the
 * shown caption out.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>

#include "core/SmallImages.h"
#include "menus/Handles.h"
#include "menus/Words.h"
#include "menus/modMenus.h"

using namespace menus;

namespace {

class SideBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QMainWindow>();
        window->menuBar()->addMenu(QStringLiteral("Masters"));
        InstallMenus(window.get(), core::SmallImages());
        // The store is looked up by the window's handle written as a decimal string, the same key
        // MenuOwner takes.
        key = QString::number(HandleOf(window.get()));
        // Creates item 1 of panel 5000 and makes it current, so the store under key has a current
        // panel for BuildSideBar to fill.
        MenuOwner(key)->SetMenuID(1, 5000, false, true);
    }

    // Builds the side bar of a popup 200 high whose rows are 100 wide.
    PanelMetrics build(const QString& tag, int height = 200)
    {
        PanelMetrics metrics{};
        metrics[0] = 100;
        metrics[1] = height;
        // BuildSideBar reads the tag from caption and leaves the text to show there: MASTERS for a
        // text bar, empty for a picture.
        caption = tag;
        BuildSideBar(key, caption, metrics);
        return metrics;
    }

    // A solid picture, so its corner colour, which Bcolor:BACK takes, is (10, 20, 30).
    static qint32 Picture(int width, int height, int type = kPictureBitmap)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(10, 20, 30));
        return PictureHandle(QPixmap::fromImage(image), type);
    }

    std::unique_ptr<QMainWindow> window;
    QString key;
    QString caption;
};

TEST_F(SideBarTest, TheMastersSideBar)
{
    const PanelMetrics m =
        build("{SIDEBAR:TEXT|CAPTION:MASTERS|Font:Arial|BOLD|Fsize:12|Fcolor:16777215|Bcolor:255|Gradient}");
    EXPECT_EQ(m[9], kSideBarText | kSideBarGradient);
    // A text strip is 32 wide, and 100 + 32 gives the 132 below.
    EXPECT_EQ(m[4], 32);
    EXPECT_EQ(m[0], 132) << "the strip counts once in the width";
    EXPECT_EQ(m[6], 255);
    EXPECT_EQ(m[7], 16777215);
    EXPECT_EQ(caption, "MASTERS");
    FontSpec font;
    ASSERT_TRUE(FontOfHandle(m[10], &font));
    EXPECT_EQ(font.faceName, "ARIAL Bold");
    // Escapement 900 turns the text a quarter turn, so it runs along the strip.
    EXPECT_EQ(font.escapement, 900);
    EXPECT_EQ(font.pixelHeight, 16) << "12 points at 96 dots per inch";
    const QFontMetrics metrics(FontFromSpec(font));
    // The high word of slot 5 holds the caption's width in the chosen font, and the low word stays
    // within the strip.
    EXPECT_EQ(HiWord(m[5]), metrics.boundingRect(QRect(), Qt::TextSingleLine, "MASTERS").width());
    EXPECT_LE(LoWord(m[5]), 32);
    // Deletes the font the build created.
    DeleteFontHandle(m[10]);
}

TEST_F(SideBarTest, FittingTheTextToTheStrip)
{
    struct Case {
        const char* tag;
        int height;
        int expectedPixels; // 0: no side bar
    };
    const Case cases[] = {
        {"{SIDEBAR:TEXT|CAPTION:X|Fsize:2|WIDTH:60}", 200, 16},  // below 4 starts at 12
        {"{SIDEBAR:TEXT|CAPTION:X|Fsize:30|WIDTH:60}", 200, 32}, // above 24 starts at 24
        {"{SIDEBAR:TEXT|CAPTION:X|WIDTH:60}", 200, 16},          // no size: 12
        {"{SIDEBAR:TEXT|CAPTION:X|Fsize:24|WIDTH:20}", 200, 0},  // shrinks until it fits the strip
        {"{SIDEBAR:TEXT|CAPTION:MASTERS|WIDTH:2}", 200, -1},     // fits nowhere
        {"{SIDEBAR:TEXT|CAPTION:MASTERS}", 4, -1},               // a popup too low
        {"{SIDEBAR:text|CAPTION:X}", 200, -1},                   // not the text source
        {"{SIDEBAR:picNowhere|CAPTION:X}", 200, -1},             // no such control
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tag << " in a popup " << c.height << " high");
        const PanelMetrics m = build(c.tag, c.height);
        // A -1 case must leave no handle, no strip and the width of 100 untouched.
        if (c.expectedPixels < 0) {
            EXPECT_EQ(m[10], 0);
            EXPECT_EQ(m[4], 0);
            EXPECT_EQ(m[0], 100);
            continue;
        }
        FontSpec font;
        ASSERT_TRUE(FontOfHandle(m[10], &font));
        // 0 only asks that shrinking went below the 32 pixels of 24 points.
        if (c.expectedPixels > 0)
            EXPECT_EQ(font.pixelHeight, c.expectedPixels);
        else
            EXPECT_LT(font.pixelHeight, 32);
        // The font is turned, so its line height runs across the strip and must fit within the
        // strip width in slot 4.
        EXPECT_LE(QFontMetrics(FontFromSpec(font)).height(), m[4]);
        DeleteFontHandle(m[10]);
    }
}

TEST_F(SideBarTest, Colours)
{
    // The system menu colour is the default back colour; the cases show which Bcolor values fall
    // back to it, that a negative Fcolor gives 0, and that a lower-case fcolor key with trailing
    // letters still gives 255.
    const qint32 menu = GetSysColor(COLOR_MENU);
    struct Case {
        const char* tag;
        qint32 back;
        qint32 fore;
    };
    const Case cases[] = {
        {"{SIDEBAR:TEXT|CAPTION:X|Bcolor:NONE}", menu, 0},
        {"{SIDEBAR:TEXT|CAPTION:X}", menu, 0},
        {"{SIDEBAR:TEXT|CAPTION:X|Bcolor:BACK}", menu, 0},
        {"{SIDEBAR:TEXT|CAPTION:X|Bcolor:-1}", menu, 0},
        {"{SIDEBAR:TEXT|CAPTION:X|Bcolor:65280|Fcolor:-5}", 65280, 0},
        {"{SIDEBAR:TEXT|CAPTION:X|fcolor:255abc}", menu, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const PanelMetrics m = build(c.tag);
        EXPECT_EQ(m[6], c.back);
        EXPECT_EQ(m[7], c.fore);
        // With no Gradient word the flags hold the text kind alone.
        EXPECT_EQ(m[9], kSideBarText);
        DeleteFontHandle(m[10]);
    }
}

TEST_F(SideBarTest, PicturesAreFittedAndCentred)
{
    // A 64 by 300 picture in a 200 high popup is scaled to the strip's 32 width, becoming 32 by
    // 150, and centred with (200 - 150) / 2 = 25 above it.
    const qint32 tall = Picture(64, 300);
    PanelMetrics m = build(QStringLiteral("{SIDEBAR:%1|Bcolor:BACK}").arg(tall));
    EXPECT_EQ(m[9], kSideBarPicture | kSideBarBitmap);
    EXPECT_EQ(LoWord(m[7]), 32);
    EXPECT_EQ(HiWord(m[7]), 150);
    EXPECT_EQ(LoWord(m[5]), 0);
    EXPECT_EQ(HiWord(m[5]), 25);
    EXPECT_EQ(m[6], ToColorRef(QColor(10, 20, 30))) << "BACK: the picture's corner";
    EXPECT_EQ(m[0], 132);
    EXPECT_EQ(caption, "");

    // A 32 icon in a 40 strip keeps its size: it sits (40 - 32) / 2 = 4 in and (200 - 32) / 2 = 84
    // down, and the width grows to 100 + 40 = 140.
    const qint32 icon = Picture(32, 32, kPictureIcon);
    m = build(QStringLiteral("{SIDEBAR:%1|WIDTH:40}").arg(icon));
    EXPECT_EQ(m[9], kSideBarPicture | kSideBarIcon);
    EXPECT_EQ(LoWord(m[7]), 32);
    EXPECT_EQ(HiWord(m[5]), 84);
    EXPECT_EQ(LoWord(m[5]), 4);
    EXPECT_EQ(m[0], 140);

    m = build(QStringLiteral("{SIDEBAR:%1|WIDTH:0}").arg(icon));
    EXPECT_EQ(m[10], 0) << "a strip without width shows nothing";
    EXPECT_EQ(m[0], 100);
    m = build("{SIDEBAR:987654321}");
    EXPECT_EQ(m[10], 0) << "a number that is no picture";

    // A picture control of the window, also as an element of a control array.
    auto* label = new QLabel(window.get());
    label->setObjectName("picSide");
    label->setProperty("Index", 2);
    QImage image(20, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    label->setPixmap(QPixmap::fromImage(image));
    m = build("{SIDEBAR:picSide(2)}");
    EXPECT_EQ(m[9], kSideBarPicture | kSideBarBitmap);
    EXPECT_EQ(LoWord(m[7]), 20);
    // In the default 32 strip the 20 wide picture sits (32 - 20) / 2 = 6 in.
    EXPECT_EQ(LoWord(m[5]), 6);
    m = build("{SIDEBAR:picSide(3)}");
    EXPECT_EQ(m[10], 0);
}

} // namespace
