#include "platform/ui/ListBox.h"

#include <stdexcept>

#include <QHelpEvent>

#include "platform/ui/CutTextTip.h"

namespace platform::ui {

namespace {
// The tick the item had when the list last looked, to tell a tick from
// other changes of the item.
constexpr int kKnownCheckRole = Qt::UserRole + 1;
} // namespace

int AddListItem(QListWidget* list, const QString& text, int code)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, code);
    if (const auto* box = qobject_cast<const ListBox*>(list); box && box->checkBoxes()) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kKnownCheckRole, false);
    }
    list->addItem(item);
    return list->count() - 1;
}

int ListItemCode(const QListWidget* list, int index)
{
    if (index < 0 || index >= list->count())
        throw std::out_of_range("Invalid property array index");
    return list->item(index)->data(Qt::UserRole).toInt();
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Names that share a long beginning keep the end that tells them apart.
    setTextElideMode(Qt::ElideMiddle);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            emit clicked();
    });
    // A click that moved the selection was announced by the move; a click
    // on the item already current moves nothing but is a click all the same.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        if (currentRow() == rowAtPress_)
            emit clicked();
    });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!checkBoxes_ || settingCheck_)
            return;
        const bool checked = item->checkState() == Qt::Checked;
        if (item->data(kKnownCheckRole).toBool() == checked)
            return;
        item->setData(kKnownCheckRole, checked);
        emit itemCheck(row(item));
    });
}

void ListBox::setCheckBoxes(bool on)
{
    checkBoxes_ = on;
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    rowAtPress_ = currentRow();
    QListWidget::mousePressEvent(event);
}

bool ListBox::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && ShowCutTextTip(this, static_cast<QHelpEvent*>(event)))
        return true;
    return QListWidget::viewportEvent(event);
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        throw std::out_of_range("Invalid property value");
    setCurrentRow(index);
    if (index < 0)
        clearSelection();
}

bool ListBox::isChecked(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("Invalid property array index");
    return item(index)->checkState() == Qt::Checked;
}

void ListBox::setChecked(int index, bool checked)
{
    if (index < 0 || index >= count())
        throw std::out_of_range("Invalid property array index");
    settingCheck_ = true;
    item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item(index)->setData(kKnownCheckRole, checked);
    settingCheck_ = false;
}

int ListBox::checkedCount() const
{
    int checked = 0;
    for (int index = 0; index < count(); ++index)
        if (item(index)->checkState() == Qt::Checked)
            ++checked;
    return checked;
}

} // namespace platform::ui
