// Totals under a list's columns, each as wide as its column and its figure
// never cut.
#include "core/ScreenLook.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>

#include "core/FigureColumns.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"

namespace core {

using platform::ui::PixelsToTwips;
using platform::ui::TwipsToPixels;

namespace {

// Places a total in `row` under a column from x, width pixels wide, keeping
// its figure whole (see PlaceTotalUnder); shown when `shown`.
// The box's own font size, kept from the first placing: a figure too wide for its column is drawn a little
// smaller (down to three quarters of it), and only one wider still makes the box grow to the left, so that
// neighbouring totals rarely overlap and a figure is never cut.
constexpr char kBaseSize[] = "totalBasePointSize";

// The pixels a total's box takes to show its figure whole in `font`: the
// frame and the box's own inner margin take a few pixels on each side.
int TotalPixels(const QLineEdit* total, const QFont& font)
{
    const QMargins margins = total->textMargins();
    return QFontMetrics(font).horizontalAdvance(total->text()) + margins.left() + margins.right() + 12;
}

void PlaceTotalAt(QLineEdit* total, int x, int width, const QWidget* row, bool shown)
{
    if (!total->property(kBaseSize).isValid())
        total->setProperty(kBaseSize, total->font().pointSizeF());
    const double baseSize = total->property(kBaseSize).toDouble();
    QFont font = total->font();
    for (double size = baseSize; size >= baseSize * 0.75 - 0.01; size -= 0.25) {
        font.setPointSizeF(size);
        if (TotalPixels(total, font) <= width)
            break;
    }
    if (font != total->font())
        total->setFont(font);
    const int needed = TotalPixels(total, font);
    const int boxWidth = std::max(width, needed);
    total->setGeometry(x + width - boxWidth, 0, boxWidth, row->height());
    total->setVisible(shown);
}

} // namespace

bool HoldFigure(platform::ui::FlexGrid* grid, int col, const QLineEdit* total)
{
    QFont font = total->font();
    if (const QVariant baseSize = total->property(kBaseSize); baseSize.isValid())
        font.setPointSizeF(baseSize.toDouble());
    const int needed = PixelsToTwips(TotalPixels(total, font));
    if (col < 0 || col >= grid->cols() || grid->colWidth(col) >= needed)
        return false;
    grid->setColWidth(col, needed);
    return true;
}

void PlaceTotalUnder(QLineEdit* total, const platform::ui::FlexGrid* grid, int col, const QWidget* row, bool shown)
{
    const int left = grid->x() - row->x();
    const int x = left + TwipsToPixels(grid->colPos(col));
    const int width = TwipsToPixels(grid->colWidth(col));
    PlaceTotalAt(total, x, width, row, shown && width > 0 && x >= left && x + width <= left + grid->width());
}

void PlaceTotalUnder(QLineEdit* total, const platform::ui::ListView* list, int col, const QWidget* row, bool shown)
{
    const int left = list->x() - row->x() + list->viewport()->x();
    const int x = left + list->header()->sectionViewportPosition(col);
    const int width = list->header()->sectionSize(col);
    PlaceTotalAt(total, x, width, row,
                 shown && width > 0 && x >= left && x + width <= left + list->viewport()->width());
}

} // namespace core
