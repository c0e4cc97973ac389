#include "support/Controls.h"

#include <QTest>

#include "platform/ui/FlexGrid.h"

namespace testsupport {

QPoint GridCellCentre(platform::ui::FlexGrid* grid, int row, int col)
{
    grid->showCell(row, col);
    return grid->cellRect(row, col).center() - grid->viewport()->pos();
}

void ClickGridCell(platform::ui::FlexGrid* grid, int row, int col)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, GridCellCentre(grid, row, col));
}

} // namespace testsupport
