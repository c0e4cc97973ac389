/*
 * Exercises the helpers that shape the program's screens. They set up a working screen inside an
 * MDI area and fit it to the room, make fields, drop pop-ups under a field, widen grid columns,
 * share width between name columns, place totals under grid columns and spell entry modes. Sizes
 * are given in twips and turned into pixels; in these tests 1500 twips come out as 100 pixels.
 * Widget tests wait for their windows to be exposed before reading geometry, because sizes settle
 * only once a window is shown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ScreenLook.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Twips.h"
#include "support/CompanyFixture.h"
#include "support/Controls.h"

using namespace core;

class ScreenKit : public testsupport::CompanyFixture {};

TEST_F(ScreenKit, AWorkingScreenGetsAFixedFrameOnceWithoutMinimiseOrMaximise)
{
    QMdiArea area;
    area.resize(900, 700);
    auto* screen = new QWidget;
    int firstShows = 0;
    // firstShown is counted to show the callback runs on the first show only, and not again when
    // the frame is hidden and shown.
    SetUpWorkingScreen(screen, "frm_Test", "Test Screen", {.firstShown = [&] { ++firstShows; }});
    auto* layout = new QVBoxLayout(screen);
    layout->addWidget(MakeField(screen, "txt_Name", {.widthTwips = 3000}));
    QMdiSubWindow* frame = area.addSubWindow(screen);
    area.show();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    EXPECT_EQ(screen->objectName(), "frm_Test");
    EXPECT_EQ(screen->windowTitle(), "Test Screen");
    EXPECT_EQ(screen->palette().color(QPalette::Window), kScreenGrey);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes mean the frame cannot be resized by hand.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_EQ(firstShows, 1);
    frame->hide();
    frame->show();
    EXPECT_EQ(firstShows, 1);
}

// The fit to the main window's room holds at every size the room takes: an
// open screen's marked list gives way when the room shrinks (never below its
// least height) and takes its height back when the room returns.
TEST_F(ScreenKit, AnOpenScreenFitsTheRoomEachTimeItChangesSize)
{
    QMdiArea area;
    area.resize(900, 700);
    auto* screen = new QWidget;
    SetUpWorkingScreen(screen, "frm_Test", "Test Screen");
    auto* layout = new QVBoxLayout(screen);
    layout->addWidget(MakeField(screen, "txt_Name", {.widthTwips = 3000}));
    auto* list = new QTreeWidget(screen);
    list->setFixedSize(400, 500);
    // The list may shrink from its own 500 pixels down to 1500 twips, 100 pixels, when the area is
    // too short.
    GivesWayToRoom(list, 1500); // 100 pixels
    layout->addWidget(list);
    QMdiSubWindow* frame = area.addSubWindow(screen);
    area.show();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    const QSize firstShown = frame->size();
    ASSERT_EQ(list->height(), 500);

    const struct {
        const char* name;
        int areaHeight;
        int listHeight; // 0: as much as fits, between the least and the list's own
    } cases[] = {
        {"smaller", 400, 0},
        {"back to the first size", 700, 500},
        {"smaller than the least", 150, 100},
        {"larger than the first size", 800, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        area.resize(900, c.areaHeight);
        // Lets the area's resize reach the subwindow and the fit before any height is read.
        QApplication::processEvents();
        if (c.listHeight > 0) {
            EXPECT_EQ(list->height(), c.listHeight);
        } else {
            EXPECT_LT(list->height(), 500);
            EXPECT_GT(list->height(), 100);
            // The frame's bottom must stay within the viewport, whose last pixel row is its height
            // minus one.
            EXPECT_LE(frame->geometry().bottom(), area.viewport()->height() - 1);
        }
        EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "the frame keeps its size between fits";
        if (c.listHeight == 500) {
            // Back at the list's full height, the frame returns to exactly its first size rather
            // than keeping a size from an earlier fit.
            EXPECT_EQ(frame->size(), firstShown);
        }
    }
}

TEST_F(ScreenKit, FieldsTakeTheirKeyFilterLengthAndWidth)
{
    QWidget screen;
    QLineEdit* digits = MakeField(&screen, "txt_Zip", {.widthTwips = 1500, .keys = KeyFilter::Digits, .maxLength = 4});
    // The digits filter drops the letters and the length limit stops after four digits, so
    // "1a2b345" leaves "1234"; the width of 1500 twips gives 100 pixels.
    QTest::keyClicks(digits, "1a2b345");
    EXPECT_EQ(digits->text(), "1234");
    EXPECT_EQ(digits->width(), 100);
    EXPECT_EQ(digits->objectName(), "txt_Zip");
}

TEST_F(ScreenKit, APopupDropsUnderItsFieldToTheRightEdgeAndTogglesAway)
{
    QWidget screen;
    screen.resize(600, 400);
    auto* field = new QLineEdit(&screen);
    field->setGeometry(20, 30, 150, 22);
    auto* button = new QWidget(&screen);
    button->setGeometry(172, 30, 22, 22);
    auto* popup = new QWidget(&screen);
    popup->hide();
    ASSERT_TRUE(testsupport::ShowExposed(&screen));

    // With least width 0 and height 1500 twips, the pop-up sits at the field's bottom, 30 + 22 =
    // 52, and spans from the field's left, 20, to the button's right, 172 + 22 = 194, 100 pixels
    // tall. The call returns true because it showed the pop-up.
    EXPECT_TRUE(ToggleDropUnder(popup, field, button, 0, 1500));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), QPoint(20, 52));
    EXPECT_EQ(popup->width(), 194 - 20);
    EXPECT_EQ(popup->height(), 100);
    // A least width wins over a narrow field.
    EXPECT_FALSE(ToggleDropUnder(popup, field, button, 4500));
    EXPECT_FALSE(popup->isVisible());
    DropUnder(popup, field, button, 4500);
    EXPECT_EQ(popup->width(), 300);
}

// A drop-down closes on Esc and on a click anywhere but on itself and its
// box; a click on the button that dropped it closes it for good.
TEST_F(ScreenKit, ADropDownClosesOnEscAndOnAClickElsewhere)
{
    QWidget screen;
    screen.resize(600, 400);
    auto* field = new QLineEdit(&screen);
    field->setGeometry(20, 30, 150, 22);
    auto* button = new QToolButton(&screen);
    button->setGeometry(172, 30, 22, 22);
    auto* units = new QLineEdit(&screen);
    units->setGeometry(20, 200, 150, 22);
    auto* caption = new QLabel(QStringLiteral("Units"), &screen);
    caption->setGeometry(20, 300, 150, 22);
    auto* popup = new QTreeWidget(&screen);
    popup->hide();
    // The button toggles the drop-down the way a screen would wire it, so the cases go through the
    // same clicked path.
    QObject::connect(button, &QToolButton::clicked, &screen, [&] { ToggleDropUnder(popup, field, button, 0, 1500); });
    ASSERT_TRUE(testsupport::ShowExposed(&screen));
    // Focus changes, and so the Esc and Tab cases, need the screen to be the active window.
    QApplication::setActiveWindow(&screen);

    const auto inside = [](QWidget* widget) { return QPoint(widget->width() / 2, widget->height() / 2); };
    struct Case {
        const char* name;
        std::function<void()> act;
        bool open;
    };
    const Case cases[] = {
        {"Esc in the drop-down", [&] { QTest::keyClick(popup, Qt::Key_Escape); }, false},
        {"Esc in its box",
         [&] {
             field->setFocus();
             QTest::keyClick(field, Qt::Key_Escape);
         },
         false},
        {"a click on another box", [&] { QTest::mouseClick(units, Qt::LeftButton, {}, inside(units)); }, false},
        {"a click on a caption", [&] { QTest::mouseClick(caption, Qt::LeftButton, {}, inside(caption)); }, false},
        {"a click on its button", [&] { QTest::mouseClick(button, Qt::LeftButton, {}, inside(button)); }, false},
        {"a click in the drop-down",
         [&] { QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, inside(popup->viewport())); }, true},
        {"a click in its box", [&] { QTest::mouseClick(field, Qt::LeftButton, {}, inside(field)); }, true},
        {"Tab to another box", [&] { units->setFocus(Qt::TabFocusReason); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a drop-down opened by the button and hides it afterwards, so the
        // next case starts closed.
        QTest::mouseClick(button, Qt::LeftButton, {}, inside(button));
        ASSERT_TRUE(popup->isVisible());
        c.act();
        EXPECT_EQ(popup->isVisible(), c.open);
        popup->hide();
    }
    // Esc gives the focus back to the box the drop-down serves.
    QTest::mouseClick(button, Qt::LeftButton, {}, inside(button));
    ASSERT_TRUE(popup->hasFocus());
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_TRUE(field->hasFocus());
    // The next click on the button drops it again.
    QTest::mouseClick(button, Qt::LeftButton, {}, inside(button));
    EXPECT_TRUE(popup->isVisible());
    // A button that takes the focus on its click closes it as well.
    button->setFocusPolicy(Qt::StrongFocus);
    QTest::mouseClick(button, Qt::LeftButton, {}, inside(button));
    QApplication::processEvents();
    EXPECT_TRUE(button->hasFocus());
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(ScreenKit, AListColumnTakesTheRoomTheOthersLeaveButNeverShrinks)
{
    QWidget screen;
    auto* grid = new platform::ui::FlexGrid(&screen);
    grid->setCols(4);
    grid->setRows(30);
    // The 30 rows overflow 150 pixels, so the vertical scroll bar takes part of the 340-pixel
    // width; the columns start at 1000, 1500, 1000 and 1000 twips.
    grid->setFixedSize(340, 150);
    for (const int col : {0, 2, 3})
        grid->setColWidth(col, 1000);
    grid->setColWidth(1, 1500);
    ASSERT_TRUE(testsupport::ShowExposed(&screen));

    GiveRoomToColumn(grid, 1);
    // Every column fits beside the vertical scroll bar, to the pixel: nothing to scroll sideways, and one
    // pixel more would be.
    const int given = grid->colWidth(1);
    EXPECT_GT(given, 1500);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    // 15 twips is one pixel here, so a single pixel more on column 1 must make the grid scroll
    // sideways by exactly one.
    grid->setColWidth(1, given + 15);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 1);
    grid->setColWidth(1, given);

    // Columns wider than the grid already: the chosen one keeps its width.
    grid->setColWidth(0, 4000);
    const int before = grid->colWidth(1);
    GiveRoomToColumn(grid, 1);
    EXPECT_EQ(grid->colWidth(1), before);
    GiveRoomToColumn(grid, 9); // no such column: nothing happens
}

TEST(NameRoom, EachNameColumnHasWhatItWantsBeforeAnyIsCut)
{
    // Worked with a least of 67: 100 and 300 in 600 grow in proportion, 100 × 600 / 400 = 150 and
    // 450. With 80, 300 and 200 in 400, 80 fits whole and the others split the remaining 320 as
    // 160 each. A wanted 10 is raised to 67 and the other gets 300 − 67 = 233, and 300 and 300 in
    // 100 still get 67 each, more than the room.
    const struct {
        const char* name;
        std::vector<int> wanted;
        int room;
        std::vector<int> widths;
    } cases[] = {
        {"room for every name: the rest in proportion", {100, 300}, 600, {150, 450}},
        {"the short names whole, the long ones share the rest", {80, 300, 200}, 400, {80, 160, 160}},
        {"a column below the least is given the least", {10, 400}, 300, {67, 233}},
        {"less room than the least of each", {300, 300}, 100, {67, 67}},
        {"no name columns", {}, 500, {}},
    };
    for (const auto& shareCase : cases) {
        SCOPED_TRACE(shareCase.name);
        EXPECT_EQ(ShareNameRoom(shareCase.wanted, shareCase.room, 67), shareCase.widths);
    }
}

TEST_F(ScreenKit, ATotalStandsUnderItsColumnAndGrowsLeftForALongFigure)
{
    QWidget screen;
    screen.resize(600, 300);
    auto* grid = new platform::ui::FlexGrid(&screen);
    grid->setCols(4);
    grid->setRows(3);
    grid->setGeometry(10, 10, 500, 200);
    for (int col = 0; col < 4; ++col)
        grid->setColWidth(col, 1500);
    auto* row = new QWidget(&screen);
    row->setGeometry(10, 215, 500, 24);
    auto* total = new QLineEdit(row);
    ASSERT_TRUE(testsupport::ShowExposed(&screen));
    // Grid positions and widths are in twips, while the total's geometry is compared in pixels.
    const int columnLeft = platform::ui::TwipsToPixels(grid->colPos(2));
    const int columnRight = columnLeft + platform::ui::TwipsToPixels(grid->colWidth(2));

    // Kept to check that the font shrinks by at most a quarter and is restored for a short figure.
    const double baseSize = total->font().pointSizeF();
    const struct {
        const char* name;
        QString text;
        bool boxIsColumn; // else the box grows to the left
    } cases[] = {{"short figure: the column's width and the box's font", "12.00", true},
                 {"figure a little too wide: a smaller font, the column's width", "119,036,315.67", true},
                 {"figure far too wide: the box grows to the left", "1,234,567,890,123,456.78", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        total->setText(c.text);
        PlaceTotalUnder(total, grid, 2, row);
        EXPECT_TRUE(total->isVisible());
        // Whatever its width, the box's right edge lines up with the column's right edge, so a
        // wider box can only grow leftwards.
        EXPECT_EQ(total->geometry().right() + 1, columnRight);
        EXPECT_EQ(total->width() == columnRight - columnLeft, c.boxIsColumn);
        // The box stays wider than its text at the font it ends with, so no figure is cut.
        EXPECT_GT(total->width(), total->fontMetrics().horizontalAdvance(c.text));
        EXPECT_GE(total->font().pointSizeF(), baseSize * 0.75 - 0.01);
    }
    total->setText("12.00");
    PlaceTotalUnder(total, grid, 2, row);
    EXPECT_EQ(total->font().pointSizeF(), baseSize); // a short figure again: the box's own size
    // A column scrolled out of the view hides its total; so does a hidden column.
    PlaceTotalUnder(total, grid, 2, row, false);
    EXPECT_FALSE(total->isVisible());
    grid->setColWidth(2, 0);
    PlaceTotalUnder(total, grid, 2, row);
    EXPECT_FALSE(total->isVisible());
}

TEST(EntryModeTexts, EachSpellingOfEachMode)
{
    EXPECT_EQ(EntryModeText(EntryMode::Add, ModeSpelling::Capitals), "ADD");
    EXPECT_EQ(EntryModeText(EntryMode::Edit, ModeSpelling::Capitals), "EDIT");
    EXPECT_EQ(EntryModeText(EntryMode::Add, ModeSpelling::Title), "Add");
    EXPECT_EQ(EntryModeText(EntryMode::Edit, ModeSpelling::Title), "Edit");
}
