/*
 * Checks the modDrawing routines by letting them paint into an image. Every routine draws through
 * the target set by SetTargetDC, so Canvas opens a painter on a freshly filled image, sets it as
 * target and clears the target when it goes; with no target the routines draw nothing. Pixels are
 * compared with the system colours the routines use, and the helpers that only compute, such as
 * gradient rows, font height and text measures, are checked by value. Rect takes left, top, right
 * and bottom, as the centred text check shows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "menus/Handles.h"
#include "menus/modDrawing.h"

using namespace menus;

namespace {

// A canvas the routines draw on, filled with a colour none of them uses.
class Canvas {
public:
    Canvas(int width, int height) : image(width, height, QImage::Format_RGB32)
    {
        image.fill(kBlank);
        painter.begin(&image);
        SetTargetDC(&painter);
    }
    // Clears the target so no routine draws through a painter that is gone.
    ~Canvas() { SetTargetDC(nullptr); }
    // Ends the painter so every stroke reaches the image before the pixel is read, then begins
    // again and sets the target once more for later drawing.
    QColor at(int x, int y)
    {
        painter.end();
        const QColor colour = image.pixelColor(x, y);
        painter.begin(&image);
        SetTargetDC(&painter);
        return colour;
    }

    // Any pixel of another colour is ink.
    static inline const QColor kBlank{1, 2, 3};
    QImage image;
    QPainter painter;
};

QColor Sys(int index)
{
    return ToQColor(GetSysColor(index));
}

TEST(MenuDrawing, ThreeDFrameLinesStopShortOfTheirEnds)
{
    Canvas canvas(30, 20);
    // With true, false the left and top lines are light and the right and bottom dark; the frame
    // spans x 2 to 18 and y 0 to 10, the top line ending at 17 and x 19 left blank.
    Draw3DFrame(0, 0, 20, 10, true, false);
    const QColor light = Sys(COLOR_BTNHIGHLIGHT);
    const QColor dark = Sys(COLOR_BTNSHADOW);
    EXPECT_EQ(canvas.at(2, 10), light);
    EXPECT_EQ(canvas.at(2, 5), light);
    EXPECT_EQ(canvas.at(2, 0), light);
    EXPECT_EQ(canvas.at(17, 0), light);
    EXPECT_EQ(canvas.at(18, 0), dark);
    EXPECT_EQ(canvas.at(18, 10), dark);
    EXPECT_EQ(canvas.at(3, 10), dark);
    EXPECT_EQ(canvas.at(19, 0), Canvas::kBlank);
    EXPECT_EQ(canvas.at(10, 5), Canvas::kBlank);

    // Setting the last flag swaps the two colours; clearing the other one paints both lines in the
    // menu colour, erasing the frame.
    Draw3DFrame(0, 0, 20, 10, true, true);
    EXPECT_EQ(canvas.at(2, 5), dark);
    EXPECT_EQ(canvas.at(18, 5), light);
    Draw3DFrame(0, 0, 20, 10, false, true);
    EXPECT_EQ(canvas.at(2, 5), Sys(COLOR_MENU));
    EXPECT_EQ(canvas.at(18, 5), Sys(COLOR_MENU));
}

TEST(MenuDrawing, NothingIsDrawnWithoutATarget)
{
    SetTargetDC(nullptr);
    Rect rect{0, 0, 100, 20};
    DrawItemText(30, 0, rect, "Text", "Ctrl+A", 80, 0, false, 0);
    EXPECT_EQ(rect.left, 0);
    Draw3DFrame(0, 0, 20, 10, true, false);
    DrawRect(0, 0, 10, 10);
}

TEST(MenuDrawing, ItemTextAndItsHotKeyColumn)
{
    Canvas canvas(300, 30);
    SelectMenuFont(true, nullptr, 0, 0);
    Rect rect{0, 0, 300, 20};
    DrawItemText(30, 2, rect, "Log Off ", " Ctrl+L", 80, 0, false, 0);
    EXPECT_EQ(rect.left, 110) << "the hot-key text starts at x + hotKeyEdge";
    EXPECT_EQ(rect.top, 2);
    // x 30, y 2 and hot-key edge 80: the text starts at 30, so no ink lies left of it, and rect
    // comes back at 30 + 80 = 110.
    bool inkBefore30 = false;
    bool inkAfter30 = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 300; ++x) {
            if (canvas.image.pixelColor(x, y) == Canvas::kBlank)
                continue;
            (x < 30 ? inkBefore30 : inkAfter30) = true;
        }
    EXPECT_FALSE(inkBefore30);
    EXPECT_TRUE(inkAfter30);

    Rect centred{0, 0, 200, 20};
    const int width = MeasureText("Games").width();
    // The centred form centres the text in the part right of 35: in a 200 wide rect it starts at
    // 35 + (165 - width) / 2, and rect is narrowed to the text.
    DrawItemText(0, 3, centred, "Games", "", 0, 0, true, 35);
    EXPECT_EQ(centred.left, 35 + (200 - 35 - width) / 2);
    EXPECT_EQ(centred.right, centred.left + width);
    SelectMenuFont(false, nullptr, 0, 0);

    // A doubled "&" shows one: it measures as the text with one "&".
    const QFontMetrics metrics(CurrentFont());
    EXPECT_EQ(MeasureText(CurrentFont(), "Profit && Loss").width(),
              metrics.boundingRect(QRect(), Qt::TextSingleLine, "Profit & Loss").width());
    EXPECT_EQ(MeasureText(CurrentFont(), "&File").width(),
              metrics.boundingRect(QRect(), Qt::TextSingleLine, "File").width());
}

TEST(MenuDrawing, CheckMarkPoints)
{
    Canvas canvas(30, 40);
    // The mark runs down to (12, 32) and up to (16, 26) in the menu text colour; the blanks at x 9
    // and 17 bound it.
    DrawCheckMark(Rect{0, 20, 30, 40}, GetSysColor(COLOR_MENUTEXT), 3);
    const QColor ink = Sys(COLOR_MENUTEXT);
    EXPECT_EQ(canvas.at(10, 30), ink);
    EXPECT_EQ(canvas.at(12, 32), ink);
    EXPECT_EQ(canvas.at(16, 26), ink);
    EXPECT_EQ(canvas.at(9, 30), Canvas::kBlank);
    EXPECT_EQ(canvas.at(17, 26), Canvas::kBlank);
}

TEST(MenuDrawing, FontsOfTheMenus)
{
    // 15 goes with 96 dots per inch and 12 with 120; the heights are 10 and 12.5, the latter
    // rounded to the even 12.
    EXPECT_EQ(TitleFontPixelHeight(15.0), -(-10)) << "96 dots per inch";
    EXPECT_EQ(TitleFontPixelHeight(12.0), 12) << "120 dots per inch: 12.5 goes to the even 12";
    // -1 selects Tahoma; 0 takes the font Qt uses for QMenu.
    SelectMenuFont(true, nullptr, -1, 0);
    EXPECT_EQ(CurrentFont().family(), "Tahoma");
    SelectMenuFont(true, nullptr, 0, 0);
    EXPECT_EQ(CurrentFont(), QApplication::font("QMenu"));
    SelectMenuFont(false, nullptr, 0, 0);
    EXPECT_EQ(CurrentFont(), QApplication::font("QMenu")) << "back to the first target's font";
}

TEST(MenuDrawing, GradientDarkensRowByRow)
{
    // 255 is pure red; the red channel falls by 0, then by 1 five times, then by 2 three times,
    // reaching 244 on row 10.
    const std::vector<qint32> rows = GradientRows(255, 10);
    const std::vector<qint32> expected{255, 255, 254, 253, 252, 251, 250, 248, 246, 244};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(GradientRows(0x000001, 10).back(), 0) << "a channel stops at 0";

    Canvas canvas(4, 10);
    // The bar paints those rows top to bottom, one per row of the 10 high rect.
    PaintGradientBar(255, Rect{0, 0, 4, 10});
    EXPECT_EQ(canvas.at(3, 0), QColor(255, 0, 0));
    EXPECT_EQ(canvas.at(0, 9), QColor(244, 0, 0)) << "the last row is painted too";
}

TEST(MenuDrawing, ImagesNormalTransparentAndEmbossed)
{
    QImage source(16, 16, QImage::Format_RGB32);
    source.fill(QColor(255, 0, 0)); // the corner colour: transparent
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 8; ++x)
            source.setPixelColor(x, y, Qt::black);
    // A red 16 by 16 picture with a black block at x 4 to 7, y 4 to 11.
    const qint32 picture = PictureHandle(QPixmap::fromImage(source));
    ASSERT_NE(picture, 0);

    {
        Canvas canvas(20, 20);
        // Mode 0 lets the corner colour through, so the blank shows where the red was.
        DrawMenuImage(picture, kPictureBitmap, Rect{2, 2, 18, 18}, false, 0, 0, 0, 16, 16, -1);
        EXPECT_EQ(canvas.at(2, 2), Canvas::kBlank) << "the corner colour lets the background through";
        EXPECT_EQ(canvas.at(7, 7), QColor(Qt::black));
    }
    {
        Canvas canvas(20, 20);
        DrawMenuImage(picture, kPictureBitmap, Rect{2, 2, 18, 18}, false, 2, 0, 0, 16, 16, -1);
        EXPECT_EQ(canvas.at(2, 2), QColor(255, 0, 0)) << "mode 2 draws the picture unchanged";
    }
    {
        Canvas canvas(20, 20);
        canvas.image.fill(Sys(COLOR_MENU));
        // The disabled form draws the shape in shadow and again one pixel right and down in
        // highlight; x 8 lies just past the block, so only the copy covers it.
        DrawMenuImage(picture, kPictureBitmap, Rect{0, 0, 16, 16}, true, 0, 0, 0, 16, 16, -1);
        EXPECT_EQ(canvas.at(5, 5), Sys(COLOR_BTNSHADOW)) << "the shape in shadow";
        EXPECT_EQ(canvas.at(8, 8), Sys(COLOR_BTNHIGHLIGHT)) << "its copy one pixel right and down";
        EXPECT_EQ(canvas.at(12, 12), Sys(COLOR_MENU)) << "around it the background stays";
    }
    Canvas canvas(4, 4);
    // Picture 0 draws nothing.
    DrawMenuImage(0, kPictureBitmap, Rect{0, 0, 4, 4}, false, 0, 0, 0, 4, 4, -1);
    EXPECT_EQ(canvas.at(1, 1), Canvas::kBlank);
}

} // namespace
