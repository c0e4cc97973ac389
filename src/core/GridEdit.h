#pragma once

#include <functional>

#include <QString>

class QLineEdit;

namespace platform::ui {
class FlexGrid;
}

// Editing a grid's cells in place: a borderless text box laid over the
// current cell while the user types, its text written back into the cell
// when the edit is committed.
namespace core {

// Puts the current cell's text into editBox, selects it all and lays the box
// over the cell (the box must be a child of the grid), shown and focused.
void BeginCellEdit(platform::ui::FlexGrid* grid, QLineEdit* editBox);
// The current cell takes editBox's text as format turns it out; the box is
// emptied and hidden.
void EndCellEdit(platform::ui::FlexGrid* grid, QLineEdit* editBox,
                 const std::function<QString(const QString&)>& format);

} // namespace core
