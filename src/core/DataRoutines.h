#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

#include "core/Numbers.h"
#include "platform/db/Db.h"

class QComboBox;
class QListWidget;

namespace platform::ui {
class FlexGrid;
class ListView;
class TreeView;
} // namespace platform::ui

// The common data routines: how every screen reads the company database into
// its combos, lists, grids and trees, and draws the keys of new rows. They
// keep no state and work on the shared connection and the control they are
// given.
//
// Table and column names (NextId, CollectDescendantIds) and the SQL texts
// come from the program's own code only. Any value from input or stored data
// goes into a query as a bound parameter: pass SqlQuery{sql, {{":name", v}}}.
//
// Errors: ReadSetting, FillComboFromQuery and FillListFromQuery leave a
// failure to the caller (they throw platform::db::DbError, a control keeping
// the items added so far); every other routine shows the error's description
// in an information box and returns as described at each routine.
namespace core {

// The title of the boxes that carry no title of their own.
inline const QString kProgramExeTitle = QStringLiteral("Hesper");

// A query with its bound values.
struct SqlQuery {
    SqlQuery(const QString& text) : sql(text) {}
    SqlQuery(const char* text) : sql(QString::fromUtf8(text)) {}
    SqlQuery(const QString& text, std::vector<platform::db::Param> values) : sql(text), params(std::move(values)) {}
    QString sql;
    std::vector<platform::db::Param> params;
};

// The key of a new row: the column's maximum plus one, 1 for an empty table
// or a column of nulls. Nothing is reserved. An error throws
// platform::db::DbError, so the save that draws the key rolls back.
int NextId(const QString& table, const QString& column);
// The name NextId had while it still showed its own box; the screens being
// written now call it, and it goes once they have moved to NextId.
inline int DrawNextId(const QString& table, const QString& column)
{
    return NextId(table, column);
}

// The stored text of a setting; the empty text when the row is missing; no
// value when the stored value is null. A failed read throws
// platform::db::DbError for the handler to show.
std::optional<QString> ReadSetting(int id);
inline std::optional<QString> ReadSetting(Setting id)
{
    return ReadSetting(Number(id));
}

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

// One row of a look-up list: the key a combo or list box keeps and the name it shows.
struct CodeName {
    int code = 0;
    QString name;
    bool operator==(const CodeName&) const = default;
};

// The rows of a query with the columns `code` and `name`, with the checks of
// FillComboFromQuery: throws DbError on a failing query, a missing column, a
// null code or name, or a code that is no 32-bit number.
std::vector<CodeName> ReadCodeNames(const SqlQuery& query);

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

// Shows the rows a list function read, the way FillGridFromQuery shows a
// query: row 0 "No" and the titles of header from column 1, column 0 the
// running numbers, each row's cells from column 1 (as many as header has
// titles after "No"). With no rows the titles are header's alone, over one
// numbered empty row. widths, the current cell and the selection as
// FillGridFromQuery.
void ShowListCells(platform::ui::FlexGrid* grid, const QString& header, const QString& widths,
                   const std::vector<std::vector<QVariant>>& rows);

// The same for rows that give their cells from column 1 (row.cells()).
template <typename Row>
void ShowListRows(platform::ui::FlexGrid* grid, const QString& header, const QString& widths,
                  const std::vector<Row>& rows)
{
    std::vector<std::vector<QVariant>> cells;
    cells.reserve(rows.size());
    for (const Row& row : rows)
        cells.push_back(row.cells());
    ShowListCells(grid, header, widths, cells);
}

// Builds a tree from a query with the columns `cat_id`, `cat_name` and
// `parent_id`, parents before their children: node "EC"+cat_id under node
// "EC"+parent_id, at the top when parent_id is 0, or under the root node
// "EC0" "ROOT LEVEL" when withRoot. Every node is blue and expanded. A row
// whose parent is not there yet (or whose key is taken) stops the build with
// a box titled "Hesper"; the nodes added so far stay.
void FillTreeFromQuery(platform::ui::TreeView* tree, const SqlQuery& query, bool withRoot);

// Extends acc with id and all its descendants in a tree table, depth first,
// each followed by "," ("3,5,9,8,"); id itself is written only when acc
// starts empty. A node met twice (a cycle in the parent links) is not
// followed again. After an error (box titled AppTitle) acc keeps what was
// collected.
void CollectDescendantIds(const QString& table, const QString& idColumn, const QString& parentColumn, double id,
                          QString& acc);

// The number of ticked rows of a list view.
int CountCheckedItems(const platform::ui::ListView* listView);

} // namespace core
