/*
 * Tests the database-backed fill and lookup routines of core against a company fixture that
 * supplies a database, an exec helper for raw SQL and a recorder of message boxes. Each test
 * builds its own tables, calls one routine (NextId, ReadSetting, the combo, list, grid and tree
 * fills, or CollectDescendantIds) and checks the value or widget state it leaves. Many tests also
 * read messages.boxes(). That tells the routines that throw to their caller apart from those that
 * show a box themselves. DataRoutinesTree adds a category table for the tree fills.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/ScreenControls.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"
#include "support/CompanyFixture.h"
#include "support/Controls.h"

using namespace core;
using platform::db::DbError;
using platform::ui::ComboBox;
using platform::ui::FlexGrid;
using platform::ui::TreeView;

// Fixture that gives every test a three-row item table with codes 1 to 3, on top of the company
// fixture's own data.
class DataRoutines : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first so that exec has a database to create the table in.
        CompanyFixture::SetUp();
        exec("create table t_items (code integer, name text)");
        exec("insert into t_items values (1, 'Alpha'), (2, 'Beta'), (3, 'Gamma')");
    }
    // The name column is aliased as NAME and the rows are ordered by code, so the fills list
    // Alpha, Beta, Gamma with codes 1, 2, 3.
    static constexpr const char* kItems = "select code, name as NAME from t_items order by code";
    // The where clause is never true, so this query has the same two-column shape but returns no
    // rows, for the empty-fill cases.
    static constexpr const char* kNoItems = "select code, name from t_items where 0";
};

TEST_F(DataRoutines, NextIdOnEmptyNullAndFilledTables)
{
    exec("create table t_empty (id integer)");
    exec("create table t_nulls (id integer)");
    exec("insert into t_nulls values (null), (null)");
    exec("create table t_max (id integer)");
    exec("insert into t_max values (5), (41), (3)");
    struct Case {
        const char* table;
        int next;
    };
    // An empty table and a table holding only nulls both give 1. t_max gives its largest value 41
    // plus one, whatever order the values were inserted in.
    for (const Case& c : {Case{"t_empty", 1}, Case{"t_nulls", 1}, Case{"t_max", 42}}) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(NextId(c.table, "id"), c.next);
    }

    // A failure throws its description for the handler to show; no box comes from here.
    try {
        // Reaching the next line would mean that querying a missing table returned a value instead
        // of throwing DbError.
        NextId("no_such_table", "id");
        ADD_FAILURE() << "no error";
    } catch (const platform::db::DbError& error) {
        EXPECT_TRUE(error.description().contains("no such table")) << error.description().toStdString();
    }
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(DataRoutines, ReadSettingOfMissingStoredAndNullRows)
{
    // Setting 3 reads back as its stored time. A missing id 999 gives an empty string rather than
    // nullopt; only a stored null gives nullopt.
    EXPECT_EQ(ReadSetting(3), std::optional<QString>("09:00:00"));
    EXPECT_EQ(ReadSetting(999), std::optional<QString>(""));
    exec("update settings set setting_value = null where setting_id = 2");
    EXPECT_EQ(ReadSetting(2), std::nullopt);
    // A failed read throws for the handler to show; no box comes from here.
    exec("drop table settings");
    EXPECT_THROW(ReadSetting(3), platform::db::DbError);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(DataRoutines, ComboSelectionRules)
{
    struct Case {
        const char* sql;
        const char* firstItem;
        double selectIndex;
        int selectCode;
        int count;
        int selected;
        const char* selectedText;
    };
    // Columns are the query, first item, selectIndex and selectCode, then the expected count,
    // current index and current text. In the first row, "- Select - " is added ahead of the three
    // items, so Gamma with code 3 lands at index 3.
    const Case cases[] = {
        {kItems, "- Select - ", 0, 3, 4, 3, "Gamma"}, // the code's row, after the first item
        {kItems, "", 0, 3, 3, 2, "Gamma"},
        {kItems, "All", 1, 3, 4, 1, "Alpha"}, // a positive selectIndex wins
        {kItems, "", 0, 0, 3, 0, "Alpha"},    // no code 0: the first row
        {kItems, "   ", 0, 0, 3, 0, "Alpha"}, // a blank first item is not added
        {kItems, "All", 0, 0, 4, 0, "All"},   // the first item carries code 0
        {kNoItems, "", 0, 0, 1, 0, ""},       // no rows: the first item alone, even blank
        {kNoItems, "All", 2, 7, 1, 0, "All"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.firstItem << "\" index " << c.selectIndex << " code "
                                          << c.selectCode << (c.sql == kNoItems ? " no rows" : ""));
        ComboBox combo;
        int clicks = 0;
        // Connected before the fill, so any clicked emission made during the fill is counted.
        QObject::connect(&combo, &ComboBox::clicked, [&] { ++clicks; });
        FillComboFromQuery(&combo, c.sql, c.firstItem, c.selectIndex, c.selectCode);
        EXPECT_EQ(combo.count(), c.count);
        EXPECT_EQ(combo.currentIndex(), c.selected);
        EXPECT_EQ(combo.currentText(), c.selectedText);
        EXPECT_GE(clicks, 1); // the fill's choice runs the combo's Click handling
    }
    // A separate fill with "All" checks the item codes: index 0 carries code 0, and the rows keep
    // their query codes after the shift, so index 3 holds code 3.
    ComboBox combo;
    FillComboFromQuery(&combo, kItems, "All", 0, 0);
    EXPECT_EQ(combo.itemCode(0), 0);
    EXPECT_EQ(combo.itemCode(3), 3);
}

// Names that sort before the placeholder ("'" and "!" before "-", "- A"
// before "- Select -", "Aardvark" before "All") never take its place in a
// sorted list: the fill, an empty fill and a code that is not there all
// choose the placeholder itself.
TEST_F(DataRoutines, ThePlaceholderLeadsASortedListAndIsChosenAsItself)
{
    // Adds names starting with an apostrophe, a "!", "- A", a digit and "Aa", which a sorted combo
    // would place ahead of or next to the placeholders.
    exec("insert into t_items values (4, '''t Hooft'), (5, '!Bang'), (6, '- A'), (7, '1st'), (8, 'Aardvark')");
    // The rows are read once so that the FillComboFromRows cases see the same data as the query
    // cases.
    const std::vector<CodeName> rows = ReadCodeNames(kItems);
    struct Case {
        const char* name;
        std::function<void(ComboBox*)> fill;
        const char* placeholder;
        const char* chosen;
    };
    // Each case gives a fill, the placeholder expected at index 0 and the text expected to be
    // chosen. Only the case with the listed code 4 chooses a data row; every other case chooses
    // the placeholder.
    const Case cases[] = {
        {"query, - Select -", [](ComboBox* c) { FillComboFromQuery(c, kItems, "- Select -"); }, "- Select -",
         "- Select -"},
        {"rows, All", [&](ComboBox* c) { FillComboFromRows(c, rows, "All"); }, "All", "All"},
        {"rows, Select, a code not listed", [&](ComboBox* c) { FillComboFromRows(c, rows, "Select", 0, 42); }, "Select",
         "Select"},
        {"query, a listed code", [](ComboBox* c) { FillComboFromQuery(c, kItems, "- Select - ", 0, 4); }, "- Select - ",
         "'t Hooft"},
        {"no rows", [](ComboBox* c) { FillComboFromQuery(c, kNoItems, "- Select -"); }, "- Select -", "- Select -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboBox combo;
        // Sorting is switched on before the fill, so the placeholder must hold its place against
        // sorted names.
        combo.setSorted(true);
        c.fill(&combo);
        EXPECT_EQ(combo.itemText(0), c.placeholder);
        EXPECT_EQ(combo.itemCode(0), 0);
        EXPECT_EQ(combo.currentText(), c.chosen);
        // A name added among them later, and a refill, leave the placeholder first.
        combo.addItem("'s Lands", 9);
        EXPECT_EQ(combo.itemText(0), c.placeholder);
        // The refill runs on a combo that already holds items, so this also covers filling over
        // earlier contents.
        c.fill(&combo);
        EXPECT_EQ(combo.itemText(0), c.placeholder);
        EXPECT_EQ(combo.currentText(), c.chosen);
    }
}

TEST_F(DataRoutines, ComboFillFailuresGoToTheCaller)
{
    ComboBox combo;
    // A one-column query, and a selectIndex of 9 on a list of three items, both throw DbError to
    // the caller.
    EXPECT_THROW(FillComboFromQuery(&combo, "select code from t_items"), DbError);
    EXPECT_THROW(FillComboFromQuery(&combo, kItems, "", 9, 0), DbError);
    // Ordering by "code is null" puts the null-code row last, so the three good rows are added
    // before the fill fails on it.
    exec("insert into t_items values (null, 'Nothing')");
    EXPECT_THROW(FillComboFromQuery(&combo, "select code, name from t_items order by code is null"), DbError);
    EXPECT_EQ(combo.count(), 3); // the items added before the failing row stay
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(DataRoutines, SelectComboItemByExactTextOrByCode)
{
    ComboBox combo;
    // Filling with no first item and no selection gives Alpha, Beta and Gamma at indexes 0 to 2,
    // with codes 1 to 3.
    FillComboFromQuery(&combo, kItems, "", 0, 0);
    struct Case {
        double code;
        const char* text;
        int selected;
    };
    // Each case is a code, a text and the expected index. A non-empty text is matched exactly and
    // wins over the code, as the 99 with "Gamma" case picks index 2. With an empty text, an
    // unlisted code leaves -1.
    const Case cases[] = {
        {0, "beta", -1},                                  // letter case counts
        {2, "", 1},                                       // an empty text selects by code
        {99, "Gamma", 2}, {99, "", -1}, {0, "Beta ", -1}, // no trimming
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" code " << c.code);
        // Resetting to index 0 before each call shows that a miss clears the selection to -1
        // rather than keeping the old one.
        combo.setCurrentIndex(0);
        SelectComboItem(&combo, c.code, c.text);
        EXPECT_EQ(combo.currentIndex(), c.selected);
    }
}

TEST_F(DataRoutines, ListFillSelectsTheFirstItemOrNothing)
{
    platform::ui::ListBox list;
    // Check boxes are turned on so the test can show that the fill leaves every item unchecked.
    list.setCheckBoxes(true);
    FillListFromQuery(&list, kNoItems);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentRow(), -1);

    // The :from parameter is bound from the query's map. Codes 2 and 3 qualify, so itemCode(1)
    // reads 3 from the second row.
    FillListFromQuery(&list, {"select code, name from t_items where code >= :from order by code", {{":from", 2}}});
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentRow(), 0);
    EXPECT_EQ(list.itemCode(1), 3);
    EXPECT_EQ(list.checkedCount(), 0);
}

TEST_F(DataRoutines, GridWithoutRowsShowsTheHeaderOverOneNumberedRow)
{
    FlexGrid grid;
    // With no rows, the header string supplies the titles No, Id and Name. The empty width string
    // leaves the column widths alone.
    FillGridFromQuery(&grid, "select code as Id, name as Name from t_items where 0", "No|Id|Name", "");
    ASSERT_EQ(grid.rows(), 2);
    ASSERT_EQ(grid.cols(), 3);
    EXPECT_EQ(grid.textMatrix(0, 0), "No");
    EXPECT_EQ(grid.textMatrix(0, 1), "Id");
    EXPECT_EQ(grid.textMatrix(0, 2), "Name");
    EXPECT_EQ(grid.textMatrix(1, 0), "1");
    EXPECT_EQ(grid.textMatrix(1, 1), "");
    EXPECT_EQ(grid.textMatrix(1, 2), "");
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 1);
}

TEST_F(DataRoutines, GridShowsTheRowsNumberedUnderTheQueryTitles)
{
    FlexGrid grid;
    grid.setCols(3);
    // Column 2's width is set before the fill to check that a width string shorter than the column
    // count leaves later columns untouched.
    grid.setColWidth(2, 1234);
    // With rows present, the titles come from the query's column names and the header string is
    // ignored. The widths "400|0" set columns 0 and 1, and the 0 hides column 1.
    FillGridFromQuery(&grid, "select code, name as [Given Name], null as Extra from t_items order by code",
                      "ignored|when|rows", "400|0");
    ASSERT_EQ(grid.rows(), 4);
    ASSERT_EQ(grid.cols(), 4);
    const QStringList titles{"No", "code", "Given Name", "Extra"};
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(grid.textMatrix(0, col), titles[col]);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid.textMatrix(row, 0), QString::number(row));
        // Column 1 holds code, which equals the row number here because codes 1 to 3 are read in
        // order.
        EXPECT_EQ(grid.textMatrix(row, 1), QString::number(row));
        EXPECT_EQ(grid.textMatrix(row, 3), "");
    }
    EXPECT_EQ(grid.textMatrix(2, 2), "Beta");
    EXPECT_EQ(grid.colWidth(0), 400);
    EXPECT_EQ(grid.colWidth(1), 0);    // hidden
    EXPECT_EQ(grid.colWidth(2), 1234); // beyond the widths: kept
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
}

TEST_F(DataRoutines, GridKeepsItsRowsWhenTheQueryFailsAndNumbersBeyondAShort)
{
    FlexGrid grid;
    FillGridFromQuery(&grid, kItems, "No|code|name", "");
    // Called before the failing fill below, which is expected to show exactly one box.
    messages.expectOk();
    // The unescaped quote makes this SQL invalid. The fill shows one box with the app title and
    // keeps the four rows from the earlier fill.
    FillGridFromQuery(&grid, "select * from t_items where name = 'O'Brien'", "No|code|name", "");
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().title, App().AppTitle);
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(grid.textMatrix(3, 2), "Gamma");

    // Row numbers are counted in a plain int: 33,000 rows are numbered.
    FillGridFromQuery(&grid,
                      "with recursive n(x) as (select 1 union all select x + 1 from n where x < 33000) "
                      "select x from n",
                      "No|x", "");
    ASSERT_EQ(grid.rows(), 33001);
    EXPECT_EQ(grid.textMatrix(33000, 0), "33000");
    EXPECT_EQ(grid.textMatrix(33000, 1), "33000");
}

TEST_F(DataRoutines, GridShowsStoredNumbersAsTheyRead)
{
    FlexGrid grid;
    // The expected texts show that whole-valued reals drop their ".0", 10.1 * 3 shows as 30.3, and
    // large values keep all their digits without an exponent.
    FillGridFromQuery(&grid, "select 1000000.0 as a, 10.1 * 3 as b, 0.5 as c, 7 as d, 123456789012.25 as e, -2.0 as f",
                      "No|a|b|c|d|e|f", "");
    const QStringList texts{"1000000", "30.3", "0.5", "7", "123456789012.25", "-2"};
    for (int col = 1; col <= 6; ++col)
        EXPECT_EQ(grid.textMatrix(1, col), texts[col - 1]) << col;
}

TEST_F(DataRoutines, AFilledGridMarksARowOnlyOnceTheUserChoosesIt)
{
    FlexGrid grid;
    // The grid gets a real size so that grab() has cells to paint.
    grid.resize(400, 200);
    FillGridFromQuery(&grid, kItems, "No|code|name", "");
    // The grid must be shown and exposed before grab() paints real pixels.
    ASSERT_TRUE(testsupport::ShowExposed(&grid));
    // Focus is cleared so that focus-dependent painting stays out of the pixel checks.
    grid.clearFocus();
    EXPECT_EQ(grid.selectionMode(), FlexGrid::SelectionMode::ByRow);
    // A pixel near the right edge of a cell, clear of its left-aligned text.
    const auto shade = [&grid](int row, int col) {
        const QRect cell = grid.cellRect(row, col);
        return grid.grab().toImage().pixelColor(QPoint(cell.right() - 4, cell.center().y()));
    };
    EXPECT_EQ(shade(1, 2), grid.backColor()); // the current row 1 is not shown as chosen

    // Clicks row 2, column 1 as a user would, which makes row 2 current and marks it.
    testsupport::ClickGridCell(&grid, 2, 1);
    grid.clearFocus();
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(shade(2, 2), grid.backColorSel()); // the whole row stays marked
    EXPECT_EQ(shade(1, 2), grid.backColor());
}

// Adds a category table with two roots (parent 0), a child of category 1 and a grandchild under
// that child.
class DataRoutinesTree : public DataRoutines {
protected:
    void SetUp() override
    {
        DataRoutines::SetUp();
        exec("create table t_cat (cat_id integer, cat_name text, parent_id integer)");
        exec("insert into t_cat values (1, 'Top A', 0), (2, 'Top B', 0), (3, 'Child A1', 1), (4, 'Grandchild', 3)");
    }
    // Ordering by parent_id and then cat_id reads every parent before its children in this data.
    static constexpr const char* kTree = "select cat_id, cat_name, parent_id from t_cat order by parent_id, cat_id";
};

TEST_F(DataRoutinesTree, TreeWithAndWithoutRoot)
{
    TreeView tree;
    // Without a root, the top-level nodes are the parent-0 rows, keyed "EC" followed by their id.
    FillTreeFromQuery(&tree, kTree, false);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0), tree.node("EC1"));
    EXPECT_EQ(TreeView::parentNode(tree.node("EC4")), tree.node("EC3"));
    EXPECT_EQ(tree.node("EC3")->text(0), "Child A1");
    EXPECT_EQ(tree.nodeCount(), 4);
    for (platform::ui::TreeNode* node : tree.nodes()) {
        EXPECT_EQ(node->foreground(0).color(), QColor(0, 0, 255));
        EXPECT_TRUE(node->isExpanded());
    }

    // With the root flag, an "EC0" node titled ROOT LEVEL holds the former top-level nodes, so the
    // node count rises from 4 to 5.
    FillTreeFromQuery(&tree, kTree, true);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    platform::ui::TreeNode* root = tree.node("EC0");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "ROOT LEVEL");
    EXPECT_EQ(TreeView::childrenCount(root), 2);
    EXPECT_EQ(TreeView::parentNode(tree.node("EC2")), root);
    EXPECT_EQ(tree.nodeNumber(1), root);
    EXPECT_EQ(tree.nodeCount(), 5);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(DataRoutinesTree, RowBeforeItsParentStopsTheBuildInABoxTitledHesper)
{
    // Row 5 names 9 as its parent, but ordering by id reads row 9 only after row 5.
    exec("insert into t_cat values (5, 'Orphan', 9), (9, 'Late parent', 0)");
    TreeView tree;
    messages.expectOk();
    FillTreeFromQuery(&tree, "select cat_id, cat_name, parent_id from t_cat order by cat_id", false);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().title, "Hesper");
    // Rows 1 to 4 are built. Row 5 stops the build, so row 9 is never added.
    EXPECT_EQ(tree.nodeCount(), 4); // the nodes before the orphan stay
    EXPECT_FALSE(tree.node("EC9"));
}

TEST_F(DataRoutines, DescendantsOfALeafASubtreeAndACycle)
{
    exec("create table t_tree (id integer, parent integer)");
    // The rows form 3 with children 5 and 8, 9 under 5, and a two-node cycle between 20 and 21
    // that reaches no root.
    exec("insert into t_tree values (3, 0), (5, 3), (8, 3), (9, 5), (20, 21), (21, 20)");
    struct Case {
        double id;
        const char* start;
        const char* result;
    };
    // The result lists ids followed by commas, depth first. From 3 the walk gives 3, then 5 and
    // its child 9, then 8. An id with no rows, 77, still adds itself when the start is empty.
    const Case cases[] = {
        {9, "", "9,"},      {3, "", "3,5,9,8,"}, {5, "1,", "1,9,"}, // a non-empty start keeps the id itself out
        {20, "", "20,21,"},                                         // a cycle ends
        {77, "", "77,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "id " << c.id << " from \"" << c.start << '"');
        QString acc = c.start;
        // acc is appended to in place, so each case starts from its own copy of c.start.
        CollectDescendantIds("t_tree", "id", "parent", c.id, acc);
        EXPECT_EQ(acc, c.result);
    }
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(DataRoutines, CountCheckedItems)
{
    platform::ui::ListView list;
    list.setCheckBoxes(true);
    list.addColumn("Name", 1500);
    // An empty list counts zero. So do three items that were added without being checked.
    EXPECT_EQ(CountCheckedItems(&list), 0);
    for (const char* key : {"E1", "E2", "E3"})
        list.addItem(key, key);
    EXPECT_EQ(CountCheckedItems(&list), 0);
    list.setChecked(list.item("E1"), true);
    list.setChecked(list.item("E3"), true);
    EXPECT_EQ(CountCheckedItems(&list), 2);
}
