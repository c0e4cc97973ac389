#pragma once

#include <QString>

class QFont;

namespace platform::ui {
class FlexGrid;
class ListView;
} // namespace platform::ui

// Columns that show figures (amounts, quantities, numbers of files, dates)
// are wide enough for them: a name may be cut at its column's edge, a figure
// never. The widths the lists are laid out with stay their least widths.
namespace core {

// The widest amount a money or quantity column holds whole.
inline const QString kWidestAmount = QStringLiteral("999,999,999.99");

// The width in twips a grid or list cell needs to show `text` whole in `font`
// (the cell's margins and its line included).
int FigureWidthTwips(const QFont& font, const QString& text);

// Widens column `col` of a filled grid (never narrows it) to its widest text
// below the titles and to `least` (kWidestAmount for an amount column). When
// `giveFrom` names another column, that column gives up the width added, as
// far as it keeps `keepTwips`: the list keeps its overall width.
void FitFigureColumn(platform::ui::FlexGrid* grid, int col, const QString& least = QString(), int giveFrom = -1,
                     int keepTwips = 600);
// The width in pixels at which a grid shows every column whole beside its
// vertical scroll bar (the scroll bar's room kept whether or not it shows).
int WidthForColumns(const platform::ui::FlexGrid* grid);

// The same for a list view's column.
void FitFigureColumn(platform::ui::ListView* list, int col, const QString& least = QString());

} // namespace core
