/*
 * Converts column widths and row heights between twips and pixels and maps between cells and
 * viewport positions, allowing for fixed rows and columns and for the scroll position held in
 * topRow_ and leftCol_. Column widths are kept per column in colWidthTwips_, where -1 means the
 * default width. Row heights are kept sparsely in rowHeightTwips_, and a row with no entry uses
 * the default height. Fixed rows and columns always start at the top left, and the scrollable ones
 * follow from topRow_ and leftCol_. Every setter ends with updateScrollBars, which clamps topRow_
 * and leftCol_ and syncs the bars; scrollContentsBy reads the bar values back, and
 * updatingScrollBars_ keeps the two from feeding each other.
 */
#include "platform/ui/FlexGrid.h"

#include <algorithm>
#include <stdexcept>

#include <QScrollBar>

#include "platform/ui/Twips.h"

// The grid's geometry: widths and heights, where cells lie in view, and
// scrolling.
namespace platform::ui {

// --- widths and heights -----------------------------------------------------

int FlexGrid::colWidth(int col) const
{
    checkCol(col);
    const int twips = colWidthTwips_[size_t(col)];
    // A stored negative width means the column follows the default, so -1 reads back as
    // defaultColWidthTwips_.
    return twips < 0 ? defaultColWidthTwips_ : twips;
}

void FlexGrid::setColWidth(int col, int twips)
{
    // A negative col sets every column at once, and any negative twips is stored as -1, which
    // returns the column to the default width.
    if (col < 0) {
        std::fill(colWidthTwips_.begin(), colWidthTwips_.end(), twips < 0 ? -1 : twips);
    } else {
        if (col >= cols())
            throw std::out_of_range(kSubscriptOutOfRange);
        colWidthTwips_[size_t(col)] = twips < 0 ? -1 : twips;
    }
    // The scroll ranges are recomputed because maxLeftCol depends on the column widths.
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::setDefaultColWidth(int twips)
{
    // The default is clamped at zero; only columns holding -1 follow it.
    defaultColWidthTwips_ = std::max(0, twips);
    updateScrollBars();
    viewport()->update();
}

int FlexGrid::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        throw std::out_of_range(kSubscriptOutOfRange);
    // The height is read back from pixels, so a row with no height of its own reports the default,
    // including the font-based one.
    return PixelsToTwips(rowHeightPx(row));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    // A negative row drops every per-row height and sets the default, where -1 means a font-based
    // height; for a single row, a negative twips removes its entry so the row follows the default
    // again.
    if (row < 0) {
        rowHeightTwips_.clear();
        defaultRowHeightTwips_ = twips < 0 ? -1 : twips;
    } else {
        if (row >= rows())
            throw std::out_of_range(kSubscriptOutOfRange);
        if (twips < 0)
            rowHeightTwips_.remove(row);
        else
            rowHeightTwips_.insert(row, twips);
    }
    updateScrollBars();
    viewport()->update();
}

int FlexGrid::colWidthPx(int col) const
{
    // Uses the same -1 rule as colWidth, but in pixels and with no range check on col.
    const int twips = colWidthTwips_[size_t(col)];
    return TwipsToPixels(twips < 0 ? defaultColWidthTwips_ : twips);
}

int FlexGrid::defaultRowHeightPx() const
{
    if (defaultRowHeightTwips_ >= 0)
        return TwipsToPixels(defaultRowHeightTwips_);
    // With no default set, the height follows the font: its height plus 4 pixels, at least 16; a
    // 13-pixel font gives 17 and a 10-pixel font gives 16.
    return std::max(16, fontMetrics().height() + 4);
}

int FlexGrid::rowHeightPx(int row) const
{
    // The isEmpty test skips the hash lookup when no row has a height of its own.
    if (!rowHeightTwips_.isEmpty()) {
        const auto it = rowHeightTwips_.constFind(row);
        if (it != rowHeightTwips_.cend())
            return TwipsToPixels(it.value());
    }
    return defaultRowHeightPx();
}

int FlexGrid::fixedWidthPx() const
{
    int width = 0;
    for (int c = 0; c < fixedCols_; ++c)
        width += colWidthPx(c);
    return width;
}

int FlexGrid::fixedHeightPx() const
{
    int height = 0;
    for (int r = 0; r < fixedRows_; ++r)
        height += rowHeightPx(r);
    return height;
}

int FlexGrid::colX(int col) const
{
    // Fixed columns are laid out from x = 0; a scrollable column is placed relative to leftCol_,
    // which sits right after the fixed columns, so a column scrolled off to the left gets a
    // negative x. With a fixed width of 50 and leftCol_ at 5, column 7 after two 80-pixel columns
    // is at 210, and column 3 before two 80-pixel columns is at -110.
    if (col < fixedCols_) {
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += colWidthPx(c);
        return x;
    }
    int x = fixedWidthPx();
    if (col >= leftCol_) {
        for (int c = leftCol_; c < col; ++c)
            x += colWidthPx(c);
    } else {
        for (int c = col; c < leftCol_; ++c)
            x -= colWidthPx(c);
    }
    return x;
}

int FlexGrid::rowY(int row) const
{
    if (row < fixedRows_) {
        int y = 0;
        for (int r = 0; r < row; ++r)
            y += rowHeightPx(r);
        return y;
    }
    // Sums the rows between row and topRow_ whichever comes first; with no per-row heights it
    // multiplies instead, so 10 rows at 20 pixels give a span of 200.
    const int from = std::min(row, topRow_);
    const int to = std::max(row, topRow_);
    int span = 0;
    if (rowHeightTwips_.isEmpty()) {
        span = (to - from) * defaultRowHeightPx();
    } else {
        for (int r = from; r < to; ++r)
            span += rowHeightPx(r);
    }
    return fixedHeightPx() + (row >= topRow_ ? span : -span);
}

QRect FlexGrid::viewportCellRect(int row, int col) const
{
    return QRect(colX(col), rowY(row), colWidthPx(col), rowHeightPx(row));
}

int FlexGrid::colPos(int col) const
{
    checkCol(col);
    // Adds the viewport's offset so the position is relative to the grid widget, not the viewport.
    return PixelsToTwips(colX(col) + viewport()->x());
}

int FlexGrid::rowPos(int row) const
{
    if (row < 0 || row >= rows())
        throw std::out_of_range(kSubscriptOutOfRange);
    return PixelsToTwips(rowY(row) + viewport()->y());
}

QRect FlexGrid::cellRect(int row, int col) const
{
    // Returns an empty rectangle when no part of the cell is in view; otherwise it returns the
    // whole cell, not cut to the view, in widget coordinates.
    checkCell(row, col);
    const QRect rect = viewportCellRect(row, col);
    const QRect visible = rect.intersected(viewport()->rect());
    if (visible.isEmpty())
        return QRect();
    return rect.translated(viewport()->pos());
}

int FlexGrid::cellLeft() const
{
    return PixelsToTwips(colX(col_) + viewport()->x());
}
int FlexGrid::cellTop() const
{
    return PixelsToTwips(rowY(row_) + viewport()->y());
}
int FlexGrid::cellWidth() const
{
    return inGrid(row_, col_) ? PixelsToTwips(colWidthPx(col_)) : 0;
}
int FlexGrid::cellHeight() const
{
    return inGrid(row_, col_) ? PixelsToTwips(rowHeightPx(row_)) : 0;
}

int FlexGrid::colAtX(int x) const
{
    // Walks the fixed columns when x falls among them, otherwise the scrollable columns from
    // leftCol_; it gives -1 for a negative x or an x past the last column. A zero-width column is
    // never returned.
    if (x < 0)
        return -1;
    const int fixedWidth = fixedWidthPx();
    int edge = 0;
    if (x < fixedWidth) {
        for (int c = 0; c < fixedCols_; ++c) {
            edge += colWidthPx(c);
            if (x < edge)
                return c;
        }
        return -1;
    }
    edge = fixedWidth;
    for (int c = leftCol_; c < cols(); ++c) {
        edge += colWidthPx(c);
        if (x < edge)
            return c;
    }
    return -1;
}

int FlexGrid::rowAtY(int y) const
{
    if (y < 0)
        return -1;
    const int fixedHeight = fixedHeightPx();
    int edge = 0;
    if (y < fixedHeight) {
        for (int r = 0; r < fixedRows_; ++r) {
            edge += rowHeightPx(r);
            if (y < edge)
                return r;
        }
        return -1;
    }
    edge = fixedHeight;
    for (int r = topRow_; r < rows(); ++r) {
        edge += rowHeightPx(r);
        if (y < edge)
            return r;
        // The walk stops once it is more than 4096 pixels below the viewport, so a point far below
        // gives -1 without visiting every remaining row.
        if (edge > viewport()->height() + 4096)
            break;
    }
    return -1;
}

QPoint FlexGrid::viewportCellAt(const QPoint& point) const
{
    const int row = rowAtY(point.y());
    const int col = colAtX(point.x());
    if (row < 0 || col < 0)
        return QPoint(-1, -1);
    // The result is (col, row) as x and y, and (-1, -1) when either misses.
    return QPoint(col, row);
}

QPoint FlexGrid::cellAt(const QPoint& point) const
{
    // Takes widget coordinates and swaps the result to (row, col).
    const QPoint cell = viewportCellAt(point - viewport()->pos());
    return cell.x() < 0 ? QPoint(-1, -1) : QPoint(cell.y(), cell.x()); // (row, col)
}
// --- scrolling --------------------------------------------------------------

int FlexGrid::maxTopRow() const
{
    // Walks up from the last row, keeping rows while they fit under the fixed rows; the bottom row
    // is always kept, even when it is taller than the space. With 100 pixels free and rows of 40
    // at the bottom, two rows fit and the third does not, so the top is rows() - 2.
    const int first = firstScrollRow();
    const int available = viewport()->height() - fixedHeightPx();
    int top = rows();
    int used = 0;
    for (int r = rows() - 1; r >= first; --r) {
        const int height = rowHeightPx(r);
        if (used > 0 && used + height > available)
            break;
        used += height;
        top = r;
    }
    return std::max(first, std::min(top, rows() - 1));
}

int FlexGrid::maxLeftCol() const
{
    // Works the same way as maxTopRow, across columns.
    const int first = firstScrollCol();
    const int available = viewport()->width() - fixedWidthPx();
    int left = cols();
    int used = 0;
    for (int c = cols() - 1; c >= first; --c) {
        const int width = colWidthPx(c);
        if (used > 0 && used + width > available)
            break;
        used += width;
        left = c;
    }
    return std::max(first, std::min(left, cols() - 1));
}

void FlexGrid::updateScrollBars()
{
    // While this flag is set, scrollContentsBy ignores the value changes made here, and nested
    // calls return at once.
    if (updatingScrollBars_)
        return;
    updatingScrollBars_ = true;
    const int firstRow = firstScrollRow();
    const int firstCol = firstScrollCol();
    const int lastTop = maxTopRow();
    const int lastLeft = maxLeftCol();
    // Clamping keeps the position valid after sizes, counts or the viewport change; bar values are
    // offsets from the first scrollable row or column.
    topRow_ = std::max(firstRow, std::min(topRow_, lastTop));
    leftCol_ = std::max(firstCol, std::min(leftCol_, lastLeft));
    // The page step is the number of default-height rows that fit under the fixed rows, at least
    // 1; 300 free pixels at 20 pixels per row give 15.
    const int pageRows = std::max(1, (viewport()->height() - fixedHeightPx()) / std::max(1, defaultRowHeightPx()));
    verticalScrollBar()->setRange(0, std::max(0, lastTop - firstRow));
    verticalScrollBar()->setPageStep(pageRows);
    verticalScrollBar()->setValue(topRow_ - firstRow);
    horizontalScrollBar()->setRange(0, std::max(0, lastLeft - firstCol));
    // The horizontal page step is at most 4 columns.
    horizontalScrollBar()->setPageStep(std::max(1, std::min(4, cols() - firstCol)));
    horizontalScrollBar()->setValue(leftCol_ - firstCol);
    updatingScrollBars_ = false;
}

void FlexGrid::scrollContentsBy(int, int)
{
    if (updatingScrollBars_)
        return;
    // Ignores the pixel deltas and takes the position from the bar values, counted from the first
    // scrollable row and column.
    topRow_ = firstScrollRow() + verticalScrollBar()->value();
    leftCol_ = firstScrollCol() + horizontalScrollBar()->value();
    viewport()->update();
}

void FlexGrid::setTopRow(int row)
{
    // Clamped to the scrollable range before updateScrollBars syncs the bar.
    topRow_ = std::max(firstScrollRow(), std::min(row, maxTopRow()));
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::setLeftCol(int col)
{
    leftCol_ = std::max(firstScrollCol(), std::min(col, maxLeftCol()));
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::showCell(int row, int col)
{
    checkCell(row, col);
    // Fixed rows are always in view and cause no scroll. A row above topRow_ becomes the top;
    // otherwise the loop finds the highest top that still shows the row whole, and the grid
    // scrolls only when that top lies below the current one.
    if (row >= fixedRows_) {
        if (row < topRow_) {
            setTopRow(row);
        } else {
            const int available = viewport()->height() - fixedHeightPx();
            int used = 0;
            int top = row;
            for (int r = row; r >= firstScrollRow(); --r) {
                const int height = rowHeightPx(r);
                if (used > 0 && used + height > available)
                    break;
                used += height;
                top = r;
            }
            if (top > topRow_)
                setTopRow(top);
        }
    }
    // Fixed and zero-width columns cause no horizontal scroll; other columns follow the same rule
    // as rows.
    if (col >= fixedCols_ && colWidthPx(col) > 0) {
        if (col < leftCol_) {
            setLeftCol(col);
        } else {
            const int available = viewport()->width() - fixedWidthPx();
            int used = 0;
            int left = col;
            for (int c = col; c >= firstScrollCol(); --c) {
                const int width = colWidthPx(c);
                if (used > 0 && used + width > available)
                    break;
                used += width;
                left = c;
            }
            if (left > leftCol_)
                setLeftCol(left);
        }
    }
}

QSize FlexGrid::sizeHint() const
{
    // The preferred size is in pixels.
    return QSize(480, 240);
}
} // namespace platform::ui
