#pragma once

#include <QColor>
#include <QRect>

#include "platform/ui/KeyedTreeWidget.h"

// The list view in report style: rows of a text and sub-items under column
// headers, each row with a key ("E12", "T5") and, when asked, a check box.
// Widths are in twips; a column of width 0 is hidden and keeps its values
// (raw values a screen reads back). Texts are never edited in place.
namespace platform::ui {

using ListItem = QTreeWidgetItem;

class ListView : public KeyedTreeWidget {
    Q_OBJECT

public:
    explicit ListView(QWidget* parent = nullptr);

    // --- columns ---------------------------------------------------------
    void addColumn(const QString& title, int widthTwips);
    // Removes every column (and so every row).
    void clearColumns();
    int columnWidthTwips(int column) const;
    void setColumnWidthTwips(int column, int twips);
    // The alignment of a column's title and of its texts in every row, those
    // added later included; no flags (the default) is left.
    Qt::Alignment columnAlignment(int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);

    // --- rows ------------------------------------------------------------
    // Adds a row at the end. An empty key gives a row without a key; a key
    // already in the list throws std::invalid_argument.
    ListItem* addItem(const QString& key, const QString& text);
    // Adds rows without keys at the end in one go (the fast way to show a
    // long list): each element gives one row's texts, column by column.
    void addItems(std::vector<QStringList> rows) { makeTopLevelItems(std::move(rows)); }
    // The same with a key for each row (see addItem).
    void addItems(std::vector<KeyedTexts> rows) { makeTopLevelItems(std::move(rows)); }
    int count() const { return topLevelItemCount(); }
    ListItem* item(int index) const { return topLevelItem(index); }
    ListItem* item(const QString& key) const { return findKey(key); }
    int indexOf(const ListItem* row) const { return indexOfTopLevelItem(const_cast<ListItem*>(row)); }
    static QString key(const ListItem* row) { return itemKey(row); }
    // Sub-item i is the text of column i (sub-item 0 is the row's text).
    static QString subItem(const ListItem* row, int index);
    static void setSubItem(ListItem* row, int index, const QString& text);
    ListItem* selectedItem() const;
    void setSelectedItem(ListItem* row);
    // The number of ticked rows.
    int checkedCount() const;

    // The colour of every row's text.
    void setForeColor(const QColor& color);
    // A cell's rectangle in the list's own coordinates (for a box laid over
    // it as a child of the list); empty when not in view.
    QRect subItemRect(const ListItem* row, int column) const;
    // The text a cell shows: whole when it fits its column, otherwise cut
    // with "…" (in its middle: names that share a long beginning keep the
    // end that tells them apart).
    QString shownText(const ListItem* row, int column) const;

signals:
    // The user clicked a row, or moved to one with the keyboard.
    void itemClick(ListItem* row);
    // The user ticked or unticked a row.
    void itemCheck(ListItem* row);
    void columnClick(int column);
    void dblClick();

protected:
    void userChecked(QTreeWidgetItem* item) override { emit itemCheck(item); }
    void keyPressEvent(QKeyEvent* event) override;
    // A text cut with "…" shows whole in the tool tip of its cell.
    bool viewportEvent(QEvent* event) override;

private:
    QList<int> widthsTwips_;
    QList<Qt::Alignment> alignments_;
};

} // namespace platform::ui
