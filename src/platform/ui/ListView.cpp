#include "platform/ui/ListView.h"

#include <algorithm>

#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "platform/ui/Twips.h"

namespace platform::ui {

namespace {

// Draws every cell with its column's alignment, so rows added at any time
// follow the column.
class ColumnAlignmentDelegate : public QStyledItemDelegate {
public:
    explicit ColumnAlignmentDelegate(ListView* list) : QStyledItemDelegate(list), list_(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const Qt::Alignment alignment = list_->columnAlignment(index.column());
        if (alignment & Qt::AlignHorizontal_Mask)
            option->displayAlignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    }

private:
    const ListView* list_;
};

} // namespace

ListView::ListView(QWidget* parent) : KeyedTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    setItemDelegate(new ColumnAlignmentDelegate(this));
    connect(header(), &QHeaderView::sectionClicked, this, &ListView::columnClick);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row, int) { emit itemClick(row); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit dblClick(); });
}

void ListView::addColumn(const QString& title, int widthTwips)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, title);
    widthsTwips_.append(0);
    alignments_.append(Qt::Alignment());
    setColumnWidthTwips(column, widthTwips);
}

void ListView::clearColumns()
{
    clear();
    setColumnCount(0);
    widthsTwips_.clear();
    alignments_.clear();
}

Qt::Alignment ListView::columnAlignment(int column) const
{
    return alignments_.value(column);
}

void ListView::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= alignments_.size())
        return;
    alignments_[column] = alignment;
    headerItem()->setTextAlignment(column, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    viewport()->update();
}

int ListView::columnWidthTwips(int column) const
{
    return widthsTwips_.value(column);
}

void ListView::setColumnWidthTwips(int column, int twips)
{
    if (column < 0 || column >= widthsTwips_.size())
        return;
    widthsTwips_[column] = std::max(0, twips);
    // A zero-width column is hidden outright, so it can never be dragged open.
    setColumnHidden(column, twips <= 0);
    if (twips > 0)
        setColumnWidth(column, TwipsToPixels(twips));
}

ListItem* ListView::addItem(const QString& key, const QString& text)
{
    return makeItem(nullptr, key, text);
}

QString ListView::subItem(const ListItem* row, int index)
{
    return row ? row->text(index) : QString();
}

void ListView::setSubItem(ListItem* row, int index, const QString& text)
{
    if (row)
        row->setText(index, text);
}

ListItem* ListView::selectedItem() const
{
    return currentItem();
}

void ListView::setSelectedItem(ListItem* row)
{
    setCurrentItem(row);
    if (!row)
        clearSelection();
}

int ListView::checkedCount() const
{
    int checked = 0;
    for (int index = 0; index < count(); ++index)
        if (isChecked(item(index)))
            ++checked;
    return checked;
}

void ListView::setForeColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, color);
    setPalette(colours);
}

QRect ListView::subItemRect(const ListItem* row, int column) const
{
    const QModelIndex index = indexFromItem(row, column);
    const QRect rect = visualRect(index);
    if (rect.isEmpty())
        return QRect();
    return rect.translated(viewport()->pos());
}

bool ListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QRect cell = visualRect(index);
        if (index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
            // Measured as the pointer rests on the cell, never as the rows are filled.
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = cell;
            if (itemDelegateForIndex(index)->sizeHint(option, index).width() > cell.width()) {
                QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(), cell);
                return true;
            }
        }
    }
    return KeyedTreeWidget::viewportEvent(event);
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    KeyedTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before)
        emit itemClick(currentItem());
}

} // namespace platform::ui
