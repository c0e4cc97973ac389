#pragma once

#include <span>

#include <QString>

// A list's columns described once: the list function selects them in this
// order and the window titles and sizes its grid from the same table, so
// that the query, the titles and the column numbers cannot drift apart.
namespace core {

struct ListColumn {
    // The query's expression for the column; empty for column 0, the running number.
    const char* source;
    // The title over found rows, and over an empty list (the same when null).
    const char* title;
    const char* emptyTitle = nullptr;
    // Twips; 0 hides the column, -1 leaves it the grid's own width.
    int widthTwips = -1;
};

// The select list of a list's query: every column's source after column 0,
// in the table's order.
inline QString SelectColumns(std::span<const ListColumn> columns)
{
    QString list;
    for (const ListColumn& column : columns) {
        if (!*column.source)
            continue;
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QLatin1String(column.source);
    }
    return list;
}

} // namespace core
