#pragma once

#include <QPoint>

namespace platform::ui {
class FlexGrid;
}

namespace testsupport {

// Clicks a grid cell with the left button as the user would (the grid must
// be shown): the cell is scrolled into view first.
void ClickGridCell(platform::ui::FlexGrid* grid, int row, int col);
// The point of a cell's centre in the grid's viewport (for QTest mouse events).
QPoint GridCellCentre(platform::ui::FlexGrid* grid, int row, int col);

} // namespace testsupport
