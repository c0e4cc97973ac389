/*
 * A report-style list built on KeyedTreeWidget: a flat tree with no root decoration or expansion,
 * whose columns are added one at a time. Each column's width is kept in twips and its alignment
 * kept in two lists that grow and shrink with the column count, so one index serves both. The item
 * delegate reads the alignment back each time a cell is painted, and shownText rebuilds the text
 * the style draws. Clicks, double clicks, header clicks and keyboard moves are sent out again as
 * this class's signals.
 */
#include "platform/ui/ListView.h"

#include <algorithm>

#include <QApplication>
#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include "platform/ui/CutTextTip.h"
#include "platform/ui/Twips.h"

namespace platform::ui {

namespace {

// Draws every cell with its column's alignment, so rows added at any time
// follow the column.
class ColumnAlignmentDelegate : public QStyledItemDelegate {
public:
    // The list is both the Qt parent, so the delegate goes with it, and the source of the column
    // alignments.
    explicit ColumnAlignmentDelegate(ListView* list) : QStyledItemDelegate(list), list_(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // For a column beyond the alignment list this gives no flags, so its cells keep the
        // style's alignment.
        const Qt::Alignment alignment = list_->columnAlignment(index.column());
        // Only the horizontal flags count, and the vertical part is always centred: AlignRight
        // becomes AlignRight | AlignVCenter.
        if (alignment & Qt::AlignHorizontal_Mask)
            option->displayAlignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    }

public:
    // The text the style draws in the cell: cut to the room its text part
    // leaves inside the focus margins, as the style cuts it.
    QString shownText(const QModelIndex& index, QStyleOptionViewItem option) const
    {
        // The option arrives by value, so filling in the text, font metrics, elide mode and column
        // alignment leaves the caller's option as it was.
        initStyleOption(&option, index);
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // With a focus margin of 2 the margin is 3, so a text rectangle 100 pixels wide leaves
        // room for 94.
        const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).width() - 2 * margin;
        // A text that fits is returned unchanged; only a wider one is cut, with the view's elide
        // mode.
        return option.fontMetrics.horizontalAdvance(option.text) > room
                   ? option.fontMetrics.elidedText(option.text, option.textElideMode, room)
                   : option.text;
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
    // Sections do not stretch, so each column keeps the width given in twips.
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    setItemDelegate(new ColumnAlignmentDelegate(this));
    // Names that share a long beginning keep the end that tells them apart.
    setTextElideMode(Qt::ElideMiddle);
    connect(header(), &QHeaderView::sectionClicked, this, &ListView::columnClick);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row, int) { emit itemClick(row); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit dblClick(); });
}

void ListView::addColumn(const QString& title, int widthTwips)
{
    // The new column's index is the old count; both lists are appended before the width is set, so
    // the range check in setColumnWidthTwips passes.
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, title);
    widthsTwips_.append(0);
    alignments_.append(Qt::Alignment());
    setColumnWidthTwips(column, widthTwips);
}

void ListView::clearColumns()
{
    // The rows go first, then the columns, and the lists are emptied so later lookups give their
    // defaults.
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
    // A column outside the list is ignored without error.
    if (column < 0 || column >= alignments_.size())
        return;
    alignments_[column] = alignment;
    headerItem()->setTextAlignment(column, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    // Repainting is needed because the delegate reads the alignment only when it paints.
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
    // A negative width is stored as 0 and hides the column, just as 0 does.
    widthsTwips_[column] = std::max(0, twips);
    // A zero-width column is hidden outright, so it can never be dragged open.
    setColumnHidden(column, twips <= 0);
    // A hidden column's pixel width is left as it was.
    if (twips > 0)
        setColumnWidth(column, TwipsToPixels(twips));
}

ListItem* ListView::addItem(const QString& key, const QString& text)
{
    return makeItem(nullptr, key, text);
}

QString ListView::subItem(const ListItem* row, int index)
{
    // A null row gives an empty text, and setSubItem ignores it.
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
    // With a null row the selection is emptied as well.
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
    // The palette is copied and set back whole, so only the text colour changes.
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
    // visualRect is in viewport coordinates; shifting by the viewport's position, below the
    // header, gives the list's own coordinates.
    return rect.translated(viewport()->pos());
}

QString ListView::shownText(const ListItem* row, int column) const
{
    const QModelIndex index = indexFromItem(row, column);
    QStyleOptionViewItem option;
    // The option is filled as the view paints it, with the cell's rectangle, so the delegate
    // measures the room actually drawn.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (const auto* delegate = dynamic_cast<const ColumnAlignmentDelegate*>(itemDelegateForIndex(index)))
        return delegate->shownText(index, option);
    // Under any other delegate the full text is given.
    return index.data(Qt::DisplayRole).toString();
}

bool ListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && ShowCutTextTip(this, static_cast<QHelpEvent*>(event)))
        return true;
    // When no cut-text tip was shown, the event goes on to the base class.
    return KeyedTreeWidget::viewportEvent(event);
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    KeyedTreeWidget::keyPressEvent(event);
    // Only a key that moves to another row reports a click: Down on the last row emits nothing.
    if (currentItem() && currentItem() != before)
        emit itemClick(currentItem());
}

} // namespace platform::ui
