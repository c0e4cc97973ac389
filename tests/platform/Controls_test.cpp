/*
 * Checks the platform UI controls through GoogleTest, driving them with Qt Test's simulated mouse
 * and keys and counting their signals with QSignalSpy. Most tests size a control, show it through
 * testsupport::ShowExposed so that it has real geometry and fonts, then compare what the program
 * sets with what the control reports or shows. Program calls such as setCurrentCell, setListIndex
 * or setChecked are expected to change state quietly, while simulated clicks, keys or check-state
 * changes must raise the matching events. Cut texts are checked by one pattern throughout: the
 * U+2026 ellipsis sits after a non-empty beginning of the whole text, and what follows it ends
 * that text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QHelpEvent>
#include <QToolTip>
#include <functional>
#include <memory>
#include <utility>
#include <QTest>

#include "platform/ui/ComboBox.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "support/Controls.h"

using namespace platform::ui;

namespace {

// A shown grid of 30 rows and 5 columns with texts "r,c".
void FillGrid(FlexGrid& grid)
{
    // The size is set before showing, so the viewport is laid out once at a known size.
    grid.resize(500, 300);
    grid.setRows(30);
    grid.setCols(5);
    for (int row = 0; row < grid.rows(); ++row)
        for (int col = 0; col < grid.cols(); ++col)
            grid.setTextMatrix(row, col, QStringLiteral("%1,%2").arg(row).arg(col));
    // EXPECT rather than ASSERT: a control that fails to show is recorded, and the caller's test
    // still runs its own checks.
    EXPECT_TRUE(testsupport::ShowExposed(&grid));
}

} // namespace

TEST(FlexGrid, ClicksMoveTheCurrentCellWithEventsAndTheProgramMovesItQuietly)
{
    FlexGrid grid;
    FillGrid(grid);
    QStringList events;
    QObject::connect(&grid, &FlexGrid::leaveCell,
                     [&] { events << QStringLiteral("leave %1,%2").arg(grid.row()).arg(grid.col()); });
    QObject::connect(&grid, &FlexGrid::enterCell,
                     [&] { events << QStringLiteral("enter %1,%2").arg(grid.row()).arg(grid.col()); });
    QObject::connect(&grid, &FlexGrid::clicked, [&] { events << "click"; });

    // A move made by the program must raise no leaveCell, enterCell or clicked, so the list stays
    // empty.
    grid.setCurrentCell(2, 2);
    EXPECT_TRUE(events.isEmpty());

    // The handlers read row() and col() when they run, so "leave 2,2" proves leaveCell fires
    // before the current cell moves, and "enter 4,3" that enterCell fires after, with clicked
    // last.
    testsupport::ClickGridCell(&grid, 4, 3);
    EXPECT_EQ(events, QStringList({"leave 2,2", "enter 4,3", "click"}));
    EXPECT_EQ(grid.text(), "4,3");

    // A header cell selects its whole column below the header.
    events.clear();
    // Row 0 is the header: the current row becomes 1 and rowSel 29, the last of the 30 rows, so
    // the selection spans rows 1 to 29 of column 2.
    testsupport::ClickGridCell(&grid, 0, 2);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.rowSel(), 29);
    EXPECT_EQ(grid.col(), 2);
    EXPECT_EQ(events.last(), "click");

    // Keys move it too; a row far below scrolls into view.
    grid.setFocus();
    grid.setCurrentCell(1, 1);
    // Ctrl+End goes to the last row and column, 29 and 4; a non-empty cellRect is taken as the
    // cell being in view, and topRow above 1 shows that the grid scrolled to reach it.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.row(), 29);
    EXPECT_EQ(grid.col(), 4);
    EXPECT_FALSE(grid.cellRect(29, 4).isEmpty());
    EXPECT_GT(grid.topRow(), 1);
}

TEST(FlexGrid, TwipsHiddenColumnsAndCellsUnderThePointer)
{
    FlexGrid grid;
    FillGrid(grid);
    // Column widths are in twips; a width of 0 hides column 1, whose rectangle is then empty.
    grid.setColWidth(0, 600);
    grid.setColWidth(1, 0);
    grid.setColWidth(2, 1500);
    EXPECT_EQ(grid.colWidth(1), 0);
    EXPECT_TRUE(grid.cellRect(3, 1).isEmpty());
    const QRect cell = grid.cellRect(3, 2);
    // cellRect is in pixels and colPos in twips, so each check converts through the Twips helpers.
    EXPECT_EQ(cell.width(), TwipsToPixels(1500));
    EXPECT_EQ(grid.colPos(2), PixelsToTwips(cell.left()));
    // The hidden column takes no room: column 2 starts where column 0 ends.
    EXPECT_EQ(grid.cellRect(3, 0).right() + 1, cell.left());
    // cellAt answers with the row in x and the column in y, hence QPoint(3, 2) for row 3, column
    // 2.
    EXPECT_EQ(grid.cellAt(cell.center()), QPoint(3, 2));

    // The pointer moves over the viewport, where the cells lie, not over the grid's frame.
    QTest::mouseMove(grid.viewport(), testsupport::GridCellCentre(&grid, 5, 3));
    EXPECT_EQ(grid.mouseRow(), 5);
    EXPECT_EQ(grid.mouseCol(), 3);
    // Rows run 0 to 29, so row 30 is past the end and must throw rather than answer.
    EXPECT_THROW(grid.textMatrix(30, 0), std::out_of_range);
}

TEST(FlexGrid, ThePointerBeyondTheLastCellsCountsAsOverThem)
{
    FlexGrid grid;
    grid.resize(500, 300);
    grid.setRows(3);
    grid.setCols(4);
    // The last column is hidden, so the last column that can be seen is column 2.
    grid.setColWidth(3, 0); // a hidden key column last
    ASSERT_TRUE(testsupport::ShowExposed(&grid));
    // A point 5 pixels in from the viewport's bottom right corner lies past the last row and past
    // every shown column.
    QTest::mouseMove(grid.viewport(), QPoint(grid.viewport()->width() - 5, grid.viewport()->height() - 5));
    // The pointer counts as over the last row and the last shown column, 2 and 2, never the hidden
    // column 3, so the answer can index textMatrix directly.
    EXPECT_EQ(grid.mouseRow(), 2);
    EXPECT_EQ(grid.mouseCol(), 2);
    EXPECT_NO_THROW(grid.textMatrix(grid.mouseRow(), grid.mouseCol()));
}

// A text too wide for its column is cut with "…", never silently: the
// reader sees that a name goes on, and its end. Texts that fit, and wrapped
// columns, stay whole.
TEST(FlexGrid, ATextCutAtItsColumnShowsAnEllipsisWhereItIsCut)
{
    FlexGrid grid;
    grid.setRows(2);
    grid.setCols(2);
    grid.setColWidth(1, 1000);
    struct Case {
        const char* name;
        QString text;
        bool bold;
    } cases[] = {
        {"short", "Cash", false},
        {"a mode wider than 1000 twips", "Bank Transfer Through The Central Office", false},
        {"a bold total", "Bank Transfer Through The Central Office", true},
        {"two lines", "Bank Transfer Through The Central Office\r\nCash", false},
    };
    // Four pixels of the 1000-twip column go to the cell's margins; every shown line must fit in
    // what is left.
    const int room = TwipsToPixels(1000) - 4; // the cell's margins
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.setTextMatrix(1, 1, c.text);
        // The cell's boldness and the measuring font agree, so a bold text, being wider, may be
        // cut where the plain one is not.
        grid.setCellFontBold(1, 1, c.bold);
        QFont font = grid.font();
        font.setBold(c.bold);
        const QFontMetrics metrics(font);
        // The cell holds CR LF between lines and shownText gives LF alone, so each is split on its
        // own separator and compared line by line.
        const QStringList lines = c.text.split(QStringLiteral("\r\n"));
        const QStringList shown = grid.shownText(1, 1).split(QLatin1Char('\n'));
        ASSERT_EQ(shown.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_LE(metrics.horizontalAdvance(shown[i]), room);
            if (metrics.horizontalAdvance(lines[i]) <= room) {
                EXPECT_EQ(shown[i], lines[i]);
            } else {
                const qsizetype cut = shown[i].indexOf(QChar(0x2026));
                ASSERT_GT(cut, 0) << shown[i].toStdString();
                EXPECT_TRUE(lines[i].startsWith(shown[i].left(cut))) << shown[i].toStdString();
                EXPECT_TRUE(lines[i].endsWith(shown[i].mid(cut + 1))) << shown[i].toStdString();
            }
        }
    }
    // With word wrap on, the text is not cut at all: both lines come back whole, joined by LF.
    grid.setWordWrap(true);
    EXPECT_EQ(grid.shownText(1, 1), "Bank Transfer Through The Central Office\nCash");
}

// Names that share a long beginning, too long for their column, keep their
// beginning and the end that tells them apart, "…" between; the tool tip over
// one shows it whole; a name that fits shows whole.
TEST(Lists, NamesThatShareALongBeginningKeepBothEndsAndShowWholeInTheirToolTip)
{
    // The first two names differ only in their last three characters, so only a cut that keeps the
    // end tells them apart; "Tripod" fits whole.
    const QStringList names = {QStringLiteral("Global Camera Model 100"), QStringLiteral("Global Camera Model 200"),
                               QStringLiteral("Tripod")};
    FlexGrid grid;
    grid.resize(400, 200);
    grid.setRows(4);
    grid.setCols(2);
    grid.setColWidth(1, 1500);
    ListView list;
    list.resize(400, 200);
    list.addColumn(QStringLiteral("Name"), 1500);
    list.addColumn(QStringLiteral("Code"), 800);
    for (int i = 0; i < names.size(); ++i) {
        grid.setTextMatrix(i + 1, 1, names[i]);
        list.addItem(QString(), names[i]);
    }
    ASSERT_TRUE(testsupport::ShowExposed(&grid));
    ASSERT_TRUE(testsupport::ShowExposed(&list));
    struct Case {
        const char* name;
        QWidget* viewport;
        std::function<QString(int)> shown;
        // Each case gives the shown text and the cell rectangle of name i, so the grid's and the
        // list's checks run through the same loop.
        std::function<QRect(int)> cell; // in the list's own coordinates
    };
    const Case cases[] = {
        {"a grid", grid.viewport(), [&](int i) { return grid.shownText(i + 1, 1); },
         [&](int i) { return grid.cellRect(i + 1, 1); }},
        {"a list view", list.viewport(), [&](int i) { return list.shownText(list.item(i), 0); },
         [&](int i) { return list.subItemRect(list.item(i), 0); }},
    };
    const QChar ellipsis(0x2026);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shownNames;
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            const QString shown = c.shown(i);
            shownNames << shown;
            // The help event goes to the viewport, so taking away the viewport's offset in its
            // parent turns the cell's centre into viewport coordinates.
            const QPoint at = c.cell(i).center() - c.viewport->pos();
            QHelpEvent help(QEvent::ToolTip, at, c.viewport->mapToGlobal(at));
            // Hiding any earlier tip first keeps a tip left from the previous name from passing
            // the text check.
            QToolTip::hideText();
            QApplication::sendEvent(c.viewport, &help);
            if (names[i] == "Tripod") {
                EXPECT_EQ(shown, names[i]);
                continue;
            }
            const qsizetype cut = shown.indexOf(ellipsis);
            ASSERT_GT(cut, 0) << shown.toStdString();
            EXPECT_TRUE(names[i].startsWith(shown.left(cut))) << shown.toStdString();
            EXPECT_TRUE(names[i].endsWith(shown.mid(cut + 1))) << shown.toStdString();
            // The last three characters, "100" or "200", must survive the cut, since they are what
            // tells the two names apart.
            EXPECT_TRUE(shown.endsWith(names[i].right(3))) << shown.toStdString();
            EXPECT_EQ(QToolTip::text(), names[i]);
        }
        // The two cut names must still differ from each other in the shown form.
        EXPECT_NE(shownNames[0], shownNames[1]);
    }
    // A grid's title reads by its beginning: it is cut at its end.
    grid.setTextMatrix(0, 1, QStringLiteral("Service/Product Category"));
    const QString title = grid.shownText(0, 1);
    EXPECT_TRUE(title.endsWith(ellipsis) && title.startsWith(QStringLiteral("Service"))) << title.toStdString();
    QToolTip::hideText();
}

TEST(FlexGrid, RowsInsertedAndRemovedTakeTheirColoursAlong)
{
    FlexGrid grid;
    grid.setRows(4);
    grid.setCols(3);
    // The check below reads 0x80FF80 as 128, 255, 128; with equal red and blue parts the order of
    // the bytes does not show here.
    grid.setCellBackColor(2, 1, WinColor(0x80FF80));
    grid.setCellFontBold(3, 2, true);
    // The tab-separated text fills columns from 0: column 0 empty, column 1 "new", column 2
    // "text", in a new row 1, so each row from 1 down moves one lower and takes its colours with
    // it (2 to 3, 3 to 4).
    grid.addItem("\tnew\ttext", 1);
    EXPECT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.textMatrix(1, 1), "new");
    EXPECT_EQ(grid.cellBackColor(3, 1), QColor(128, 255, 128));
    EXPECT_TRUE(grid.cellFontBold(4, 2));
    // Removing row 1 moves the coloured rows back up: the green cell returns to row 2, and row 1
    // shows the plain back colour.
    grid.removeItem(1);
    EXPECT_EQ(grid.cellBackColor(2, 1), QColor(128, 255, 128));
    EXPECT_EQ(grid.cellBackColor(1, 1), grid.backColor());
    // Row 0 is fixed, so it shows backColorFixed rather than backColor.
    EXPECT_EQ(grid.cellBackColor(0, 1), grid.backColorFixed());
    // clear drops texts and cell colours alike.
    grid.clear();
    EXPECT_EQ(grid.cellBackColor(2, 1), grid.backColor());
    EXPECT_EQ(grid.textMatrix(2, 1), "");

    // A row's shade covers its scrolling cells, moves with the row, and yields to a cell's own colour.
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setRowBackColor(2, QColor(200, 200, 200));
    grid.setCellBackColor(2, 2, QColor(255, 0, 0));
    // Column 1 takes the row's shade; column 2 keeps its own red; fixed column 0 stays in the
    // fixed colour.
    EXPECT_EQ(grid.cellBackColor(2, 1), QColor(200, 200, 200));
    EXPECT_EQ(grid.cellBackColor(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(grid.cellBackColor(2, 0), grid.backColorFixed());
    // Inserting at row 1 moves the shade from row 2 to row 3 and leaves row 2 with none.
    grid.addItem("", 1);
    EXPECT_EQ(grid.rowBackColor(3), QColor(200, 200, 200));
    EXPECT_FALSE(grid.rowBackColor(2).isValid());
    grid.removeItem(1);
    // Shrinking to 2 rows drops row 2 with its shade, so growing back to 4 rows brings no shade
    // back.
    grid.setRows(2);
    grid.setRows(4);
    EXPECT_FALSE(grid.rowBackColor(2).isValid());
    grid.setRowBackColor(1, QColor(250, 250, 250));
    // After setCells fills the grid with six empty values, row 1's shade is gone.
    grid.setCells(2, 3, std::vector<QVariant>(6));
    EXPECT_EQ(grid.cellBackColor(1, 1), grid.backColor());
}

TEST(ComboBox, SortedItemsKeepTheirCodesAndAddingSelectsNothing)
{
    ComboBox combo;
    combo.setSorted(true);
    QSignalSpy clicks(&combo, &ComboBox::clicked);
    combo.addItem("Employee", 2);
    combo.addItem("- Select - ", 0);
    combo.addItem("customer", 1);
    // Adding items selects none of them and raises no clicked, so the index stays -1.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(clicks.count(), 0);
    // Sorting ignores case: "- Select - " comes before "customer", which comes before "Employee",
    // and each item keeps its code, as Employee's 2 at index 2 shows.
    EXPECT_EQ(combo.itemText(0), "- Select - ");
    EXPECT_EQ(combo.itemText(1), "customer");
    EXPECT_EQ(combo.itemCode(2), 2);
    // Choosing by the program raises clicked here, once, unlike adding; clear below raises none.
    combo.setListIndex(1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(combo.currentCode(), 1);
    combo.clear();
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ComboBox, ItemsAddedTogetherLandWhereAddingThemOneByOneWould)
{
    const std::vector<ComboItem> items = {{"beta", 1},  {"Alpha", 2}, {"- Select -", 0}, {"alpha", 3},
                                          {"Gamma", 4}, {"BETA", 5},  {"!first", 6}};
    for (const bool sorted : {true, false}) {
        SCOPED_TRACE(sorted);
        ComboBox oneByOne;
        oneByOne.setSorted(sorted);
        for (const ComboItem& item : items)
            oneByOne.addItem(item.text, item.code);
        ComboBox together;
        together.setSorted(sorted);
        QSignalSpy clicks(&together, &ComboBox::clicked);
        // places[i] is the index where items[i] ended up, checked below against that item's code.
        const std::vector<int> places = AddComboItems(&together, items);
        ASSERT_EQ(together.count(), oneByOne.count());
        for (int index = 0; index < together.count(); ++index) {
            EXPECT_EQ(together.itemText(index), oneByOne.itemText(index)) << index;
            EXPECT_EQ(together.itemCode(index), oneByOne.itemCode(index)) << index;
        }
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(together.itemCode(places[i]), items[i].code) << i;
        EXPECT_EQ(together.currentIndex(), -1);
        EXPECT_EQ(clicks.count(), 0);

        // Added to a list that has items, they go among them the same way.
        AddComboItems(&together, {{"Delta", 7}, {"aardvark", 8}});
        oneByOne.addItem("Delta", 7);
        oneByOne.addItem("aardvark", 8);
        for (int index = 0; index < together.count(); ++index)
            EXPECT_EQ(together.itemText(index), oneByOne.itemText(index)) << index;
    }

    // A long list is not measured item by item for its width.
    ComboBox names;
    std::vector<ComboItem> many;
    for (int i = 0; i < 1000; ++i)
        many.push_back({QStringLiteral("Customer %1").arg(i, 4, 10, QLatin1Char('0')), i});
    AddComboItems(&names, many);
    // The 1000-name list is given the policy that sizes by a minimum length, while the one-item
    // list below is not.
    EXPECT_EQ(names.sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox few;
    few.addItem("Only", 1);
    EXPECT_NE(few.sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

// A placeholder ("- Select -", "Select", "All") added as a leading item
// stays first in a sorted list whatever the names sort before it, filled in
// one go or one by one, and as items are added later; emptying the list
// ends it.
TEST(ComboBox, LeadingItemsStayFirstWhateverSortsBeforeThem)
{
    const QStringList names = {"Zeta", "'t Hooft", "!Bang", "- A", "1st Choice", "Aardvark"};
    for (const QString placeholder : {"- Select -", "- Select - ", "Select", "All"}) {
        for (const bool oneByOne : {false, true}) {
            SCOPED_TRACE(placeholder.toStdString() + (oneByOne ? " one by one" : " in one go"));
            ComboBox combo;
            combo.setSorted(true);
            // The single "Middle" item makes the list non-empty, so the batch is added one by one.
            if (oneByOne)
                combo.addItem("Middle", 99); // a list that has items takes them one by one
            std::vector<ComboItem> items{{placeholder, 0}};
            for (int i = 0; i < names.size(); ++i)
                items.push_back({names[i], i + 1});
            // The third argument, 1, marks the first item as a leading item kept above the sorted
            // names.
            const std::vector<int> places = AddComboItems(&combo, items, 1);
            EXPECT_EQ(places.front(), 0);
            EXPECT_EQ(combo.itemText(0), placeholder);
            EXPECT_EQ(combo.leadingItems(), 1);
            EXPECT_EQ(combo.currentIndex(), -1);
            // The loop starts at 2 so that the placeholder at 0 is not compared: names such as
            // "!Bang" sort before it, yet must stay after it.
            for (int index = 2; index < combo.count(); ++index)
                EXPECT_LE(QString::compare(combo.itemText(index - 1), combo.itemText(index), Qt::CaseInsensitive), 0)
                    << index;
            // A name added later sorts among the names, after the placeholder.
            EXPECT_EQ(combo.addItem("!Aardvark", 50), 1);
            EXPECT_EQ(combo.itemText(0), placeholder);
            // Every item that had been at index 1 or beyond is now one lower; the placeholder at 0
            // stays.
            for (size_t i = 0; i < items.size(); ++i)
                EXPECT_EQ(combo.itemText(places[i] + (places[i] >= 1 ? 1 : 0)), items[i].text) << i;
        }
    }
    ComboBox combo;
    combo.setSorted(true);
    AddComboItems(&combo, {{"All", 0}, {"Aardvark", 1}}, 1);
    // Removing the placeholder ends the leading count, as clear does below.
    combo.removeItem(0);
    EXPECT_EQ(combo.leadingItems(), 0);
    combo.clear();
    AddComboItems(&combo, {{"All", 0}, {"Aardvark", 1}}, 1);
    combo.clear();
    EXPECT_EQ(combo.leadingItems(), 0);
    // With no leading item the list sorts fully, so "Alpha" comes first.
    AddComboItems(&combo, {{"Zulu", 1}, {"Alpha", 2}});
    EXPECT_EQ(combo.itemText(0), "Alpha");
}

// A chosen name wider than its box shows cut in its middle with "…", so
// that names sharing a long beginning still tell apart; one that fits shows whole.
TEST(ComboBox, AChosenNameTooWideForTheBoxKeepsItsBeginningAndItsEnd)
{
    const QString model100 = QStringLiteral("Air Conditioning-Split Unit Installation And Duct Cleaning Model 100");
    const QString model200 = QStringLiteral("Air Conditioning-Split Unit Installation And Duct Cleaning Model 200");
    ComboBox combo;
    // 160 pixels is too narrow for either long name, so both must show cut.
    combo.setFixedWidth(160);
    combo.addItem("Cash", 1);
    combo.addItem(model100, 2);
    combo.addItem(model200, 3);
    ASSERT_TRUE(testsupport::ShowExposed(&combo));
    combo.setListIndex(0);
    EXPECT_EQ(combo.shownText(), "Cash");
    combo.setListIndex(1);
    const QString shown100 = combo.shownText();
    combo.setListIndex(2);
    const QString shown200 = combo.shownText();
    for (const auto& [shown, whole] : {std::pair{shown100, model100}, std::pair{shown200, model200}}) {
        SCOPED_TRACE(whole.toStdString());
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        ASSERT_GT(cut, 0) << shown.toStdString();
        EXPECT_TRUE(whole.startsWith(shown.left(cut))) << shown.toStdString();
        EXPECT_TRUE(whole.endsWith(shown.mid(cut + 1))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(whole.right(3))) << shown.toStdString();
    }
    EXPECT_NE(shown100, shown200);
    // At 700 pixels the chosen name fits and shows whole.
    combo.setFixedWidth(700);
    EXPECT_EQ(combo.shownText(), model200);
}

// The items live in one block of texts: renaming, removing and adding among
// them keeps every other item's text and code, a long list included.
TEST(ComboBox, ItemsKeepTheirTextsAndCodesThroughEveryChange)
{
    ComboBox combo;
    ComboItems gathered;
    gathered.add(u"- Select -", 0);
    const QByteArray name = QStringLiteral("Müller & Söhne").toUtf8();
    // addUtf8 takes the bytes and their count, so the non-ASCII name must come back as the same
    // text.
    gathered.addUtf8(name.constData(), name.size(), 7);
    for (int i = 0; i < 3000; ++i)
        gathered.add(QStringLiteral("Customer %1").arg(i), 100 + i);
    AddComboItems(&combo, std::move(gathered));
    ASSERT_EQ(combo.count(), 3002);
    EXPECT_EQ(combo.itemText(1), "Müller & Söhne");
    EXPECT_EQ(combo.itemCode(1), 7);
    // Index 3001 = 2 leading items plus 2999.
    EXPECT_EQ(combo.findText("Customer 2999"), 3001);

    combo.setItemText(1, "Miller");
    combo.setItemCode(2, -5);
    // After setItemText on "Müller & Söhne", setItemCode on "Customer 0" and removing "- Select
    // -", both move up one with their codes.
    combo.removeItem(0);
    EXPECT_EQ(combo.itemText(0), "Miller");
    EXPECT_EQ(combo.itemCode(0), 7);
    EXPECT_EQ(combo.itemCode(1), -5);
    // Most of the texts removed: the rest are kept whole.
    for (int i = 0; i < 2500; ++i)
        combo.removeItem(1);
    ASSERT_EQ(combo.count(), 501);
    EXPECT_EQ(combo.itemText(1), "Customer 2500");
    EXPECT_EQ(combo.itemCode(500), 3099);
    combo.addItem("Zeta", 9);
    // Turning sorting on leaves the present order as it is ("Miller" still comes before the
    // Customer names), and only places what is added after it.
    combo.setSorted(true);
    EXPECT_EQ(combo.addItem("Alpha", 8), 0);
    // "Alpha" at 0 moves "Miller" to 1 and "Customer 2500" to 2; "Zeta", appended before sorting,
    // stays last at 502.
    EXPECT_EQ(combo.itemText(2), "Customer 2500");
    EXPECT_EQ(combo.itemCode(502), 9);
    combo.setCurrentIndex(2);
    EXPECT_EQ(combo.currentText(), "Customer 2500");
    // Code 2600 = 100 + 2500.
    EXPECT_EQ(combo.currentCode(), 2600);
    combo.clear();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.addItem("Again", 1), 0);
    EXPECT_EQ(combo.itemText(0), "Again");
}

TEST(CheckedItems, OnlyTheUsersTicksRaiseEvents)
{
    ListBox list;
    list.setCheckBoxes(true);
    list.addItem("A", 10);
    list.addItem("B", 20);
    QSignalSpy listChecks(&list, &ListBox::itemCheck);
    // A tick by the program raises no itemCheck.
    list.setChecked(0, true);
    EXPECT_EQ(listChecks.count(), 0);
    // Changing the item's check state directly, as a click does, raises itemCheck once, with the
    // row's index 1 as its argument.
    list.item(1)->setCheckState(Qt::Checked); // what the view does on a click
    ASSERT_EQ(listChecks.count(), 1);
    EXPECT_EQ(listChecks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(list.checkedCount(), 2);

    TreeView tree;
    tree.setCheckBoxes(true);
    tree.addNode(QString(), "EC1", "Masters");
    tree.addNode("EC1", "EC5", "Company");
    QSignalSpy nodeChecks(&tree, &TreeView::nodeCheck);
    // The same rule for nodes: setChecked is quiet, a direct check-state change raises nodeCheck.
    tree.setChecked(tree.node("EC5"), true);
    EXPECT_EQ(nodeChecks.count(), 0);
    tree.node("EC1")->setCheckState(0, Qt::Checked);
    EXPECT_EQ(nodeChecks.count(), 1);
    EXPECT_TRUE(TreeView::isChecked(tree.node("EC5")));
}

TEST(TreeView, KeysOrderAndWalkingTheNodes)
{
    TreeView tree;
    tree.addNode(QString(), "EC1", "One");
    tree.addNode(QString(), "EC2", "Two");
    tree.addNode("EC1", "EC3", "One.a");
    tree.addNode("EC1", "EC4", "One.b");
    // A parent key that no node has, or a key already taken, is refused with
    // std::invalid_argument.
    EXPECT_THROW(tree.addNode("EC9", "EC5", "Orphan"), std::invalid_argument);
    EXPECT_THROW(tree.addNode(QString(), "EC2", "Again"), std::invalid_argument);
    EXPECT_EQ(tree.nodeCount(), 4);
    // Nodes are numbered from 1 in the order they were added, not in tree order: number 3 is
    // "EC3", though in the tree "EC4" comes third.
    EXPECT_EQ(TreeView::key(tree.nodeNumber(3)), "EC3");
    EXPECT_EQ(TreeView::firstChild(tree.node("EC1")), tree.node("EC3"));
    EXPECT_EQ(tree.nextSibling(tree.node("EC3")), tree.node("EC4"));
    EXPECT_EQ(tree.nextSibling(tree.node("EC4")), nullptr);
    EXPECT_EQ(tree.nextSibling(tree.node("EC1")), tree.node("EC2"));
    EXPECT_EQ(TreeView::childrenCount(tree.node("EC1")), 2);
    // Deleting the item itself also drops its key, so a lookup by that key gives null.
    delete tree.node("EC3");
    EXPECT_EQ(tree.node("EC3"), nullptr);
    tree.clear();
    EXPECT_EQ(tree.node("EC1"), nullptr);
    // After clear the key can be used again, and numbering starts over at 1.
    tree.addNode(QString(), "EC1", "Again");
    EXPECT_EQ(tree.nodeNumber(1), tree.node("EC1"));
}

TEST(TreeView, ANarrowTreeScrollsSidewaysToItsLongestName)
{
    TreeView tree;
    tree.resize(120, 120);
    const QString name = QStringLiteral("Laser printer consumables and toner");
    tree.addNode(QString(), "EC1", "Office");
    // addNode returns the new item; expanding its parent makes the long name shown, so it counts
    // towards the column's width.
    tree.addNode("EC1", "EC2", name)->parent()->setExpanded(true);
    ASSERT_TRUE(testsupport::ShowExposed(&tree));
    // The column grows at least as wide as the name, and the 120-pixel tree then scrolls sideways
    // to reach it.
    EXPECT_GE(tree.columnWidth(0), tree.fontMetrics().horizontalAdvance(name));
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
}

TEST(ListView, HiddenColumnsKeepTheirValues)
{
    ListView list;
    list.setCheckBoxes(true);
    list.addColumn("Employee Name", 2000);
    list.addColumn("Login Id", 1440);
    // A width of 0 twips hides column 2, yet its sub-item still stores and returns "3".
    list.addColumn("B", 0);
    ListItem* row = list.addItem("E7", "Ann Smith");
    ListView::setSubItem(row, 2, "3");
    EXPECT_TRUE(list.isColumnHidden(2));
    EXPECT_EQ(list.columnWidthTwips(0), 2000);
    EXPECT_EQ(ListView::subItem(list.item("E7"), 2), "3");
    EXPECT_EQ(list.indexOf(row), 0);
    EXPECT_FALSE(ListView::isChecked(row));
}

TEST(ListView, RowsAddedInOneGoBehaveAsRowsAddedOneByOne)
{
    ListView list;
    list.setCheckBoxes(true);
    list.addColumn("Date", 1500);
    list.addColumn("Employee", 2000);
    list.addColumn("id", 0);
    list.addItem("E1", "Mar 01, 2026");
    // A batch row may have an empty key; its texts fill the columns in order, the first in the
    // row's own column.
    list.addItems(std::vector<ListView::KeyedTexts>{{"E2", {"Mar 02, 2026", "Ann", "2"}},
                                                    {QString(), {"Mar 03, 2026", "Bob", "3"}}});
    // The second row's key "E1" is taken, so the whole batch is refused, and "E4" from the same
    // batch is not added either.
    EXPECT_THROW(list.addItems(std::vector<ListView::KeyedTexts>{{"E4", {"x"}}, {"E1", {"y"}}}), std::invalid_argument);
    ASSERT_EQ(list.count(), 3); // a refused batch adds nothing
    EXPECT_EQ(list.item("E4"), nullptr);
    EXPECT_THROW(list.addItem("E2", "Again"), std::invalid_argument); // a key added in one go is taken
    ListItem* ann = list.item("E2");
    ASSERT_EQ(ann, list.item(1));
    EXPECT_EQ(ListView::key(list.item(2)), QString());
    EXPECT_EQ(ListView::subItem(ann, 1), "Ann");
    EXPECT_EQ(ListView::subItem(ann, 2), "2");
    EXPECT_FALSE(ListView::isChecked(ann));

    QSignalSpy changes(&list, &QTreeWidget::itemChanged);
    ListView::setSubItem(ann, 1, "Ann Smith");
    EXPECT_EQ(ListView::subItem(ann, 1), "Ann Smith");
    EXPECT_EQ(list.model()->index(1, 1).data().toString(), "Ann Smith");
    // A new sub-item text raises itemChanged once, and the model sees it; setting the same text
    // again raises nothing.
    EXPECT_EQ(changes.count(), 1);
    ListView::setSubItem(ann, 1, "Ann Smith"); // the same text: no change
    EXPECT_EQ(changes.count(), 1);

    QSignalSpy checks(&list, &ListView::itemCheck);
    list.setChecked(ann, true);
    EXPECT_EQ(checks.count(), 0);
    list.item(2)->setCheckState(0, Qt::Checked); // what the view does on a click
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(list.checkedCount(), 2);

    // Rows given as bare text lists take no key.
    list.addItems(std::vector<QStringList>{{"Mar 04, 2026", "Cy", "4"}});
    EXPECT_EQ(ListView::subItem(list.item(3), 1), "Cy");
    list.clear();
    list.addItems(std::vector<ListView::KeyedTexts>{{"E2", {"Mar 02, 2026", "Ann", "2"}}});
    // clear frees every key, so "E2" can be added again.
    EXPECT_EQ(list.item("E2"), list.item(0)); // a cleared list takes its keys again
}

TEST(ListView, ACentredColumnCentresTheRowsAddedLater)
{
    ListView list;
    list.resize(500, 200);
    list.addColumn("Date", 1500);
    list.addColumn("In", 3000);
    list.setColumnAlignment(1, Qt::AlignHCenter);
    ListItem* row = list.addItem("E1", "Mar 10, 2026");
    ListView::setSubItem(row, 1, "I");
    ASSERT_TRUE(testsupport::ShowExposed(&list));
    EXPECT_EQ(list.columnAlignment(1), Qt::AlignHCenter);
    EXPECT_EQ(list.columnAlignment(0), Qt::Alignment());

    // The dark pixels of the one letter lie around the middle of the cell.
    const QRect cell = list.visualItemRect(row).intersected(list.visualRect(list.indexFromItem(row, 1)));
    const QImage image = list.viewport()->grab().toImage();
    int sum = 0;
    int count = 0;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (image.pixelColor(x, y).lightness() < 180) {
                sum += x;
                ++count;
            }
    ASSERT_GT(count, 0);
    // The mean x of the ink must lie within 4 pixels of the cell's centre, which only a centred
    // letter gives.
    EXPECT_NEAR(double(sum) / count, cell.center().x(), 4.0);
}

TEST(DatePicker, ClosingTheCalendarIsACloseUp)
{
    DatePicker picker;
    picker.setCustomFormat("dddd MMM dd, yyyy");
    picker.show();
    QSignalSpy closeUps(&picker, &DatePicker::closeUp);
    // The calendar lives in its own popup window, apart from the picker's window.
    QWidget* popup = picker.calendarWidget()->window();
    ASSERT_NE(popup, picker.window());
    // Showing and then hiding the popup, as opening and closing it does, must give exactly one
    // closeUp.
    popup->show();
    popup->hide();
    EXPECT_EQ(closeUps.count(), 1);
}

TEST(DatePicker, OneTabLeavesADateOrTimeBoxWhoseArrowsMoveBetweenItsParts)
{
    QWidget form;
    auto* date = new DatePicker(&form);
    auto* time = new TimePicker(&form);
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* box : {static_cast<QWidget*>(date), static_cast<QWidget*>(time), static_cast<QWidget*>(after)})
        layout->addWidget(box);
    ASSERT_TRUE(testsupport::ShowExposed(&form));
    QApplication::setActiveWindow(&form);
    date->setDate(QDate(2026, 3, 10));
    date->setFocus(Qt::TabFocusReason);
    date->setCurrentSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(date, Qt::Key_Right, {}, 0);
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClick(date, Qt::Key_Right);
    // The Right presses leave the month part for the day part without leaving the box.
    EXPECT_EQ(date->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClick(date, Qt::Key_Up);
    // Up then changes the day part: 10 becomes 11.
    EXPECT_EQ(date->date(), QDate(2026, 3, 11));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Focus may land on the time box or on an editor inside it, so either is accepted.
    EXPECT_TRUE(time->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == time);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // One more Tab leaves the time box at once, whichever part had the focus.
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_TRUE(time->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == time);
}

TEST(ComboBox, TheOpenListIsAsWideAsItsLongestItemInAnyStyle)
{
    const QString longest = QStringLiteral("Vehicle Maintenance and Roadside Assistance Contracts");
    for (const char* styleName : {"Windows", "Fusion"}) {
        SCOPED_TRACE(styleName);
        // The style is declared before the form, so the form, and the combo it owns, is destroyed
        // before the style it uses.
        std::unique_ptr<QStyle> style(QStyleFactory::create(QString::fromLatin1(styleName)));
        ASSERT_TRUE(style);
        QWidget form;
        auto* combo = new ComboBox(&form);
        combo->setStyle(style.get());
        // An 80-pixel box is much narrower than the longest item, so only a list that widens
        // itself can pass.
        combo->setFixedWidth(80);
        combo->addItem(QStringLiteral("Fuel"), 1);
        combo->addItem(longest, 2);
        ASSERT_TRUE(testsupport::ShowExposed(&form));
        static_cast<QComboBox*>(combo)->showPopup();
        // The open list's viewport must be at least as wide as the longest text measured in the
        // combo's font.
        EXPECT_GE(combo->view()->viewport()->width(), combo->fontMetrics().horizontalAdvance(longest));
        static_cast<QComboBox*>(combo)->hidePopup();
    }
}
