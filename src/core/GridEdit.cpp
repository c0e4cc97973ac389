#include "core/GridEdit.h"

#include <QLineEdit>

#include "platform/ui/FlexGrid.h"

namespace core {

void BeginCellEdit(platform::ui::FlexGrid* grid, QLineEdit* editBox)
{
    grid->showCell(grid->row(), grid->col());
    editBox->setText(grid->text());
    editBox->selectAll();
    // Inside the cell's lines, so that the grid's lines stay in view around it.
    const QRect cell = grid->cellRect(grid->row(), grid->col());
    editBox->setGeometry(cell.adjusted(0, 0, -1, -1));
    editBox->show();
    editBox->raise();
    editBox->setFocus();
}

void EndCellEdit(platform::ui::FlexGrid* grid, QLineEdit* editBox, const std::function<QString(const QString&)>& format)
{
    grid->setText(format(editBox->text()));
    editBox->clear();
    editBox->hide();
}

} // namespace core
