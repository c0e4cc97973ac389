#include "core/DataRoutines.h"

#include <cmath>
#include <limits>
#include <memory>

#include <QComboBox>
#include <QListWidget>
#include <QSet>
#include <QStringList>

#include "core/AppState.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/TreeView.h"

namespace core {

using platform::db::DbError;
using platform::db::Statement;

namespace {

const QColor kNodeColor(0, 0, 255);

// The lists that show a whole table read it straight from SQLite.
std::unique_ptr<platform::db::RowReader> Read(const SqlQuery& query)
{
    auto reader = std::make_unique<platform::db::RowReader>(DbConnection(), query.sql);
    for (const auto& [name, value] : query.params)
        reader->bind(name, value);
    return reader;
}

// The code and name columns of a list query.
struct CodeAndName {
    int code;
    int name;
};

CodeAndName CodeAndNameColumns(const platform::db::RowReader& reader)
{
    const CodeAndName columns{reader.columnIndex(QStringLiteral("code")), reader.columnIndex(QStringLiteral("name"))};
    if (columns.code < 0 || columns.name < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                     "ordinal. (%1)")
                          .arg(columns.code < 0 ? QStringLiteral("code") : QStringLiteral("name")));
    return columns;
}

Statement Run(const SqlQuery& query)
{
    Statement statement(DbConnection(), query.sql);
    for (const auto& [name, value] : query.params)
        statement.bind(name, value);
    statement.exec();
    return statement;
}

// A stored number as a 32-bit code; texts that are no number and values
// beyond 32 bits fail, as every code of a list is a 32-bit number.
int ToCode(const QVariant& value)
{
    if (value.isNull())
        throw DbError(QStringLiteral("Invalid use of Null"));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(number);
    if (rounded < double(std::numeric_limits<int>::min()) || rounded > double(std::numeric_limits<int>::max()))
        throw DbError(QStringLiteral("Overflow"));
    return int(rounded);
}

bool SameNumber(const QVariant& value, double number)
{
    bool ok = false;
    const double stored = value.toDouble(&ok);
    return ok && stored == number;
}

// An id as it is written into keys and lists: whole numbers without a
// decimal point.
QString DecimalText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
    }
    return value.toString();
}

QVariant IdValue(double id)
{
    if (std::isfinite(id) && id == std::trunc(id) && std::fabs(id) < 1e15)
        return QVariant(qint64(id));
    return QVariant(id);
}

// The widths text's parts are whole numbers of twips.
int WidthPart(const QString& part)
{
    bool ok = false;
    const double number = part.trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Type mismatch"));
    return int(std::nearbyint(number));
}

// An empty list: the titles come from the header text, over one numbered
// empty row.
void ShowEmptyList(platform::ui::FlexGrid* grid, const QString& header)
{
    const QStringList titles = header.split(QLatin1Char('|'));
    const int headerCols = int(titles.size());
    std::vector<QVariant> cells(size_t(headerCols) * 2);
    for (int col = 0; col < headerCols; ++col)
        if (!titles[col].isEmpty())
            cells[size_t(col)] = titles[col];
    cells[size_t(headerCols)] = 1;
    grid->setCells(2, headerCols, std::move(cells));
}

void FinishList(platform::ui::FlexGrid* grid, const QString& widths)
{
    // A list of records: a click marks the whole row, which stays marked
    // while the user works in the fields the row was loaded into.
    grid->setSelectionMode(platform::ui::FlexGrid::SelectionMode::ByRow);
    grid->setFixedRows(std::min(1, grid->rows()));
    grid->setFixedCols(std::min(1, grid->cols()));
    grid->setCurrentCell(std::min(1, grid->rows() - 1), std::min(1, grid->cols() - 1));
    grid->setTopRow(grid->fixedRows());
    grid->setLeftCol(grid->fixedCols());

    if (!widths.isEmpty()) {
        const QStringList parts = widths.split(QLatin1Char('|'));
        for (int col = 0; col < parts.size() && col < grid->cols(); ++col)
            grid->setColWidth(col, WidthPart(parts[col]));
    }
}

} // namespace

int NextId(const QString& table, const QString& column)
{
    const QVariant maximum = platform::db::Scalar(DbConnection(), QStringLiteral("select max(") + column +
                                                                      QStringLiteral(") as maxid from ") + table);
    if (maximum.isNull())
        return 1;
    bool ok = false;
    const double number = maximum.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(number + 1);
    if (rounded > double(std::numeric_limits<int>::max()) || rounded < double(std::numeric_limits<int>::min()))
        throw DbError(QStringLiteral("Overflow"));
    return int(rounded);
}

std::optional<QString> ReadSetting(int id)
{
    Statement statement =
        Run({QStringLiteral("select setting_id,setting_value from settings where setting_id=:id"), {{":id", id}}});
    if (!statement.next())
        return QString();
    const QVariant value = statement.value(QStringLiteral("setting_value"));
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

void FillComboFromQuery(QComboBox* combo, const SqlQuery& query, const QString& firstItem, double selectIndex,
                        int selectCode)
{
    auto reader = Read(query);
    const bool any = reader->next();
    combo->clear();
    if (!any) {
        platform::ui::AddComboItem(combo, firstItem, 0);
        combo->setCurrentIndex(0);
        return;
    }
    const CodeAndName columns = CodeAndNameColumns(*reader);
    // The items are gathered first and put into the list in one step; a row
    // that fails stops the fill with the rows before it in the list.
    std::vector<platform::ui::ComboItem> items;
    if (!firstItem.trimmed().isEmpty())
        items.push_back({firstItem, 0});
    int chosen = -1; // the last row with the code asked for wins
    try {
        do {
            const QVariant code = reader->value(columns.code);
            const QVariant name = reader->value(columns.name);
            const int itemCode = ToCode(code);
            if (name.isNull())
                throw DbError(QStringLiteral("Invalid use of Null"));
            if (SameNumber(code, selectCode))
                chosen = int(items.size());
            items.push_back({name.toString(), itemCode});
        } while (reader->next());
    } catch (...) {
        platform::ui::AddComboItems(combo, std::move(items));
        throw;
    }
    const std::vector<int> places = platform::ui::AddComboItems(combo, std::move(items));
    if (chosen >= 0)
        combo->setCurrentIndex(places[size_t(chosen)]);
    if (selectIndex > 0) {
        const int index = int(std::nearbyint(selectIndex));
        if (index >= combo->count())
            throw DbError(QStringLiteral("Invalid property value"));
        combo->setCurrentIndex(index);
    } else if (combo->currentIndex() < 0) {
        combo->setCurrentIndex(0);
    }
}

std::vector<CodeName> ReadCodeNames(const SqlQuery& query)
{
    auto reader = Read(query);
    std::vector<CodeName> rows;
    if (!reader->next())
        return rows;
    const CodeAndName columns = CodeAndNameColumns(*reader);
    do {
        const int code = ToCode(reader->value(columns.code));
        const QVariant name = reader->value(columns.name);
        if (name.isNull())
            throw DbError(QStringLiteral("Invalid use of Null"));
        rows.push_back({code, name.toString()});
    } while (reader->next());
    return rows;
}

void FillComboFromRows(QComboBox* combo, const std::vector<CodeName>& rows, const QString& firstItem,
                       double selectIndex, int selectCode)
{
    combo->clear();
    if (rows.empty()) {
        platform::ui::AddComboItem(combo, firstItem, 0);
        combo->setCurrentIndex(0);
        return;
    }
    std::vector<platform::ui::ComboItem> items;
    items.reserve(rows.size() + 1);
    if (!firstItem.trimmed().isEmpty())
        items.push_back({firstItem, 0});
    int chosen = -1; // the last row with the code asked for wins
    for (const CodeName& row : rows) {
        if (row.code == selectCode)
            chosen = int(items.size());
        items.push_back({row.name, row.code});
    }
    const std::vector<int> places = platform::ui::AddComboItems(combo, std::move(items));
    if (chosen >= 0)
        combo->setCurrentIndex(places[size_t(chosen)]);
    if (selectIndex > 0) {
        const int index = int(std::nearbyint(selectIndex));
        if (index >= combo->count())
            throw DbError(QStringLiteral("Invalid property value"));
        combo->setCurrentIndex(index);
    } else if (combo->currentIndex() < 0) {
        combo->setCurrentIndex(0);
    }
}

void FillListFromRows(QListWidget* list, const std::vector<CodeName>& rows)
{
    list->clear();
    for (const CodeName& row : rows)
        platform::ui::AddListItem(list, row.name, row.code);
    list->setCurrentRow(list->count() > 0 ? 0 : -1);
    if (list->count() == 0)
        list->clearSelection();
}

void SelectComboItem(QComboBox* combo, double code, const QString& text)
{
    platform::ui::TrapErrors([&] {
        combo->setCurrentIndex(-1);
        for (int index = 0; index < combo->count(); ++index) {
            const bool match =
                text.isEmpty() ? SameNumber(combo->itemData(index), code) : combo->itemText(index) == text;
            if (match) {
                combo->setCurrentIndex(index);
                return;
            }
        }
    });
}

void FillListFromQuery(QListWidget* list, const SqlQuery& query)
{
    auto reader = Read(query);
    list->clear();
    if (reader->next()) {
        const CodeAndName columns = CodeAndNameColumns(*reader);
        do {
            const QVariant code = reader->value(columns.code);
            const QVariant name = reader->value(columns.name);
            const int itemCode = ToCode(code);
            if (name.isNull())
                throw DbError(QStringLiteral("Invalid use of Null"));
            platform::ui::AddListItem(list, name.toString(), itemCode);
        } while (reader->next());
    }
    list->setCurrentRow(list->count() > 0 ? 0 : -1);
    if (list->count() == 0)
        list->clearSelection();
}

void FillGridFromQuery(platform::ui::FlexGrid* grid, const SqlQuery& query, const QString& header,
                       const QString& widths)
{
    platform::ui::TrapErrors([&] {
        // The whole result is read before the grid changes, so a failing
        // query leaves the grid as it was.
        auto reader = Read(query);
        platform::db::RowReader& statement = *reader;
        const int fields = statement.columnCount();
        const int cols = fields + 1;
        std::vector<QVariant> cells;
        cells.reserve(size_t(cols) * 64);
        cells.emplace_back(QStringLiteral("No"));
        for (int field = 0; field < fields; ++field)
            cells.emplace_back(statement.columnName(field));
        // A plain int: results of any size are numbered.
        int rows = 1;
        while (statement.next()) {
            cells.emplace_back(rows);
            for (int field = 0; field < fields; ++field)
                cells.push_back(statement.value(field));
            ++rows;
        }

        if (rows == 1)
            ShowEmptyList(grid, header);
        else
            grid->setCells(rows, cols, std::move(cells));
        FinishList(grid, widths);
    });
}

void ShowListCells(platform::ui::FlexGrid* grid, const QString& header, const QString& widths,
                   const std::vector<std::vector<QVariant>>& rows)
{
    if (rows.empty()) {
        ShowEmptyList(grid, header);
    } else {
        const QStringList titles = header.split(QLatin1Char('|'));
        const int cols = int(titles.size());
        std::vector<QVariant> cells;
        cells.reserve(size_t(cols) * (rows.size() + 1));
        cells.emplace_back(QStringLiteral("No"));
        for (int col = 1; col < cols; ++col)
            cells.emplace_back(titles[col]);
        int number = 1;
        for (const std::vector<QVariant>& row : rows) {
            cells.emplace_back(number++);
            for (int col = 1; col < cols; ++col)
                cells.push_back(size_t(col - 1) < row.size() ? row[size_t(col - 1)] : QVariant());
        }
        grid->setCells(int(rows.size()) + 1, cols, std::move(cells));
    }
    FinishList(grid, widths);
}

void FillTreeFromQuery(platform::ui::TreeView* tree, const SqlQuery& query, bool withRoot)
{
    platform::ui::TrapErrors(
        [&] {
            Statement statement = Run(query);
            tree->clear();
            // An empty parent key adds a top-level node.
            const auto addNode = [tree](const QString& parentKey, const QString& key, const QString& text) {
                platform::ui::TreeNode* node = tree->addNode(parentKey, key, text);
                platform::ui::TreeView::setNodeForeColor(node, kNodeColor);
                node->setExpanded(true);
            };
            if (withRoot)
                addNode(QString(), QStringLiteral("EC0"), QStringLiteral("ROOT LEVEL"));
            while (statement.next()) {
                const QString key = QStringLiteral("EC") + DecimalText(statement.value(QStringLiteral("cat_id")));
                const QString text = statement.value(QStringLiteral("cat_name")).toString();
                const QVariant parentId = statement.value(QStringLiteral("parent_id"));
                if (!withRoot && SameNumber(parentId, 0))
                    addNode(QString(), key, text);
                else
                    addNode(QStringLiteral("EC") + DecimalText(parentId), key, text);
            }
        },
        kProgramExeTitle);
}

void CollectDescendantIds(const QString& table, const QString& idColumn, const QString& parentColumn, double id,
                          QString& acc)
{
    platform::ui::TrapErrors([&] {
        const QString sql = QStringLiteral("select ") + idColumn + QStringLiteral(" from ") + table +
                            QStringLiteral(" where ") + parentColumn + QStringLiteral("=:id");
        const auto childrenOf = [&sql](const QVariant& parent) {
            Statement statement = Run({sql, {{":id", parent}}});
            std::vector<QVariant> children;
            while (statement.next())
                children.push_back(statement.value(0));
            return children;
        };
        const QVariant root = IdValue(id);
        const QString rootText = DecimalText(root);
        if (acc.isEmpty())
            acc = rootText + QLatin1Char(',');
        // Depth first, each child before its next sibling. An id met again
        // means the parent links run in a circle: it is not followed twice.
        QSet<QString> visited{rootText};
        struct Level {
            std::vector<QVariant> children;
            size_t next = 0;
        };
        std::vector<Level> levels;
        levels.push_back({childrenOf(root), 0});
        while (!levels.empty()) {
            Level& level = levels.back();
            if (level.next >= level.children.size()) {
                levels.pop_back();
                continue;
            }
            const QVariant child = level.children[level.next++];
            const QString childText = DecimalText(child);
            if (visited.contains(childText))
                continue;
            visited.insert(childText);
            acc += childText + QLatin1Char(',');
            levels.push_back({childrenOf(child), 0});
        }
    });
}

int CountCheckedItems(const platform::ui::ListView* listView)
{
    int checked = 0;
    platform::ui::TrapErrors([&] { checked = listView->checkedCount(); });
    return checked;
}

} // namespace core
