#pragma once

#include <functional>
#include <span>
#include <vector>

#include <QString>

#include "core/DataRoutines.h"
#include "core/ListColumns.h"
#include "core/Numbers.h"
#include "platform/ui/GridModel.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QScreen;
class QWidget;

namespace platform::ui {
class FlexGrid;
class ListView;
class TreeView;
} // namespace platform::ui

// The screen kit's routines for controls: fields that filter what is typed
// and select their text, the placing of a form, the three date lists, and the
// filling of combos, lists, grids and trees from the data routines' queries.
// FillComboFromQuery and FillListFromQuery throw platform::db::DbError (the
// control keeping the items added so far); FillGridFromQuery and
// FillTreeFromQuery show a failure in a box as described at each.
namespace core {

class FigureTexts;

// ---- Typed input --------------------------------------------------------

// Filters the characters typed into a text field (or an editable combo box's
// field) through FilterKey with the given mode, for the field's whole life;
// text pasted into it passes the same filter, and the editing keys (select
// all, copy, cut, undo) keep working.
void InstallKeyFilter(QLineEdit* field, int mode);
void InstallKeyFilter(QComboBox* combo, int mode);
inline void InstallKeyFilter(QLineEdit* field, KeyFilter keys)
{
    InstallKeyFilter(field, Number(keys));
}
inline void InstallKeyFilter(QComboBox* combo, KeyFilter keys)
{
    InstallKeyFilter(combo, Number(keys));
}

// The character code of a key press as a text field's key-press handling
// receives it (Enter 13, backspace 8, Ctrl+V 22, ...); 0 for keys that type
// nothing (arrows, Delete, function keys).
int KeyPressCode(const QKeyEvent& event);

// Selects from the first character as many characters as the text has
// without its leading and trailing blanks (text boxes and combo boxes).
void SelectAllText(QWidget* control);
void SelectTextBoxText(QLineEdit* textBox);
// Runs SelectAllText each time the field gets the focus.
void InstallSelectOnFocus(QWidget* control);

// Money typed to the cent: a key or a paste that would give the box's amount
// a third decimal is refused.
void TakeWholeCents(QLineEdit* box);

// centre: in the middle of container (the screen; the form's own screen when
// null); otherwise at the top left of its parent (an MDI child's top left in
// the main window's work area). takeIcon: the form takes the main window's icon.
void PlaceForm(QWidget* form, bool centre, QScreen* container, bool takeIcon);

// An item's own test: true when right `position` of the logged-in user is
// granted; otherwise shows "You are not authorised to open this module" and
// returns false.
bool PreTestRight(int position);

// True while any top-level window is shown.
bool AnyWindowShown();

// Lets a window just shown be drawn before the caller goes on with work that
// holds the event loop; what the user types meanwhile waits.
void WaitUntilDrawn(QWidget* window);

// ---- The three date lists ----------------------------------------------

// Refills a day list with 1..the month's last day (after firstItem, when not
// blank). A chosen position that still exists is kept; otherwise the list
// shows today's day, at most the month's last day.
void FillDayCombo(QComboBox* dayCombo, double month, double year, const QString& firstItem);
// Years from ten before to ten after the current year (the current one shown),
// the twelve month names (the current month chosen), and the current month's days.
void FillDateCombos(QComboBox* dayCombo, QComboBox* monthCombo, QComboBox* yearCombo, const QString& firstItem);

// ---- Combos, lists, grids and trees from queries ---------------------------

// Refills a combo from a query with the columns `code` and `name` (any
// order, any letter case). Every item keeps its code. With no rows the combo
// holds firstItem alone (code 0), selected. Otherwise firstItem comes first
// (code 0) when it is not blank; each row whose code equals selectCode is
// selected as it is added (a later one wins); then a selectIndex above 0
// selects that position (it wins over selectCode), and otherwise, when
// nothing is selected, the first item is. Throws DbError on a failing query,
// a missing column, a null code or name, or a selectIndex beyond the list.
void FillComboFromQuery(QComboBox* combo, const SqlQuery& query, const QString& firstItem = QString(),
                        double selectIndex = 0, int selectCode = 0);

// FillComboFromQuery over rows already read (nothing to throw but a
// selectIndex beyond the list).
void FillComboFromRows(QComboBox* combo, const std::vector<CodeName>& rows, const QString& firstItem = QString(),
                       double selectIndex = 0, int selectCode = 0);

// FillListFromQuery over rows already read.
void FillListFromRows(QListWidget* list, const std::vector<CodeName>& rows);

// Selects the first item whose text equals text exactly (letter case
// counts) or, when text is empty, whose code equals code; with no match the
// combo is left without a selection.
void SelectComboItem(QComboBox* combo, double code, const QString& text);

// Refills a list box from a `code`/`name` query; selects the first item when
// there is one, nothing otherwise; nothing is ticked. Throws as
// FillComboFromQuery.
void FillListFromQuery(QListWidget* list, const SqlQuery& query);

// Shows a query in a grid: row 0 the titles, column 0 "No" with the running
// numbers 1, 2, 3 ..., the query's columns from column 1 titled by their
// names. With no rows the titles come from header ("No|Id|Name", which also
// fixes the number of columns) and one row numbered 1 stands empty. widths
// gives column widths in twips from column 0 ("400|0|2000"; 0 hides a
// column); columns beyond its parts keep their width, parts beyond the last
// column are ignored. The current cell is (1, 1) and the grid selects whole
// rows. A failing query leaves the grid as it was (box titled AppTitle).
void FillGridFromQuery(platform::ui::FlexGrid* grid, const SqlQuery& query, const QString& header,
                       const QString& widths);

// A list's cells as the list grids show them, kept as they are read: row 0
// the titles of `header` ("No|Id|Name"), then the rows as they are appended,
// each its running number in column 0 (cells.appendInteger(cells.rows()))
// and then its values.
platform::ui::GridModel ListCells(const QString& header);
// Appends every column of the reader's current row as SQLite holds it.
void AppendReaderRow(platform::ui::GridModel& cells, const platform::db::RowReader& reader);
// Adds the text column `column` of the reader's current row shows in a list grid to `texts`.
void AddShownText(FigureTexts& texts, const platform::db::RowReader& reader, int column);
// Shows list cells in a grid: whole rows selected, the current cell (1, 1),
// `widths` the column widths in twips from column 0 ("500|0|1200"; 0 hides
// a column; columns beyond its parts keep their width). Cells without rows
// show the titles (those of `emptyHeader` when given) over one numbered
// empty row.
void ShowListCells(platform::ui::FlexGrid* grid, platform::ui::GridModel&& cells, const QString& widths,
                   const QString& emptyHeader = QString());

// Shows a list's rows in a grid the way FillGridFromQuery shows a query: row
// 0 the titles of `header` ("No|Id|Name"), column 0 "No" numbering the rows
// 1, 2, 3 ..., each row's values from column 1 (`values` row after row, one
// less than the titles per row). With no values the titles stand over one
// numbered empty row. Whole rows are selected and the current cell is (1, 1);
// `widths` gives the column widths in twips from column 0 ("500|0|1200"; 0
// hides a column). `emptyHeader`, when given, titles the empty list instead.
void ShowListRows(platform::ui::FlexGrid* grid, const QString& header, const QString& widths,
                  std::vector<QVariant>&& values, const QString& emptyHeader = QString());
// ShowListRows for the rows of a list function, each giving its cells after
// column 0 (row.cells(), one less than the titles).
template <class Row>
void ShowRowCells(platform::ui::FlexGrid* grid, const QString& header, const QString& widths,
                  const std::vector<Row>& rows, const QString& emptyHeader = QString())
{
    platform::ui::GridModel cells = ListCells(header);
    for (const Row& row : rows) {
        cells.appendInteger(cells.rows());
        for (const QVariant& cell : row.cells())
            cells.append(cell);
    }
    ShowListCells(grid, std::move(cells), widths, emptyHeader);
}
// ShowListRows for a list whose columns are described by a table: the
// titles, the empty list's titles and the widths all come from `columns`.
void ShowList(platform::ui::FlexGrid* grid, std::span<const ListColumn> columns, std::vector<QVariant>&& cells);
// The same with the cells made by ListCells(columns) and filled row by row.
platform::ui::GridModel ListCells(std::span<const ListColumn> columns);
void ShowList(platform::ui::FlexGrid* grid, std::span<const ListColumn> columns, platform::ui::GridModel&& cells);
// The same for rows of a list function, each turned into its cells by cellsOf
// (a row's cells after column 0).
template <class Row, class CellsOf>
void ShowRows(platform::ui::FlexGrid* grid, std::span<const ListColumn> columns, const std::vector<Row>& rows,
              CellsOf cellsOf)
{
    platform::ui::GridModel cells = ListCells(columns);
    for (const Row& row : rows) {
        cells.appendInteger(cells.rows());
        for (const QVariant& cell : cellsOf(row))
            cells.append(cell);
    }
    ShowList(grid, columns, std::move(cells));
}
// The same for a query that selects the columns after column 0 as the list
// shows them, read straight into the grid (no row kept twice): eachRow, when
// given, sees every row as it is read (to keep its key). Throws
// platform::db::DbError, the grid left as it was.
void ShowListQuery(platform::ui::FlexGrid* grid, std::span<const ListColumn> columns, const SqlQuery& query,
                   const std::function<void(const platform::db::RowReader&)>& eachRow = {});

// Builds a tree from a query with the columns `cat_id`, `cat_name` and
// `parent_id`, parents before their children: node "EC"+cat_id under node
// "EC"+parent_id, at the top when parent_id is 0, or under the root node
// "EC0" "ROOT LEVEL" when withRoot. Every node is blue and expanded. A row
// whose parent is not there yet (or whose key is taken) stops the build with
// a box titled "Hesper"; the nodes added so far stay.
void FillTreeFromQuery(platform::ui::TreeView* tree, const SqlQuery& query, bool withRoot);

// The number of ticked rows of a list view.
int CountCheckedItems(const platform::ui::ListView* listView);

// ---- Editing a grid's cells in place -------------------------------------
// A borderless text box laid over the current cell while the user types, its
// text written back into the cell when the edit is committed.

// Puts the current cell's text into editBox, selects it all and lays the box
// over the cell (the box must be a child of the grid), shown and focused.
void BeginCellEdit(platform::ui::FlexGrid* grid, QLineEdit* editBox);
// The current cell takes editBox's text as format turns it out; the box is
// emptied and hidden.
void EndCellEdit(platform::ui::FlexGrid* grid, QLineEdit* editBox,
                 const std::function<QString(const QString&)>& format);

} // namespace core
