#include "platform/ui/CutTextTip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace platform::ui {

bool ShowCutTextTip(const QAbstractItemView* view, const QHelpEvent* help)
{
    const QModelIndex index = view->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return false;
    // Measured as the pointer rests on the cell, never as the rows are filled.
    const QRect cell = view->visualRect(index);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = cell;
    if (view->itemDelegateForIndex(index)->sizeHint(option, index).width() <= cell.width())
        return false;
    QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(), cell);
    return true;
}

} // namespace platform::ui
