/*
 * Implements the size, cell, look and selection parts of FlexGrid. The GridModel holds the cells,
 * and beside it the grid keeps per-column vectors (widths, alignment, merge flags) and a hash of
 * row heights keyed by row. reshape and setCells must resize these to the model and clamp the
 * current cell, the other selection corner and the scroll origin. Cell accessors throw
 * std::out_of_range through checkCell, and setters repaint the viewport. Program-side selection
 * changes go through setSelectionQuiet and raise nothing; user moves go through userSelect, which
 * raises leaveCell, enterCell, rowColChange and selChange in that order.
 */
#include "platform/ui/FlexGrid.h"

#include <algorithm>
#include <stdexcept>

#include <QScrollBar>

namespace platform::ui {

FlexGrid::FlexGrid(QWidget* parent) : QAbstractScrollArea(parent), model_(2)
{
    const QPalette& colours = palette();
    backColor_ = colours.color(QPalette::Base);
    foreColor_ = colours.color(QPalette::Text);
    backColorFixed_ = colours.color(QPalette::Button);
    foreColorFixed_ = colours.color(QPalette::ButtonText);
    backColorBkg_ = colours.color(QPalette::Mid);
    gridColor_ = QColor(192, 192, 192);
    gridColorFixed_ = colours.color(QPalette::Dark);
    backColorSel_ = colours.color(QPalette::Highlight);
    foreColorSel_ = colours.color(QPalette::HighlightedText);

    // The 2x2 size makes the default fixedRows_ = fixedCols_ = 1 and row_ = col_ = topRow_ =
    // leftCol_ = 1 name a real cell. The per-column vectors are sized after it so that they match
    // cols().
    model_.resize(2, 2);
    colWidthTwips_.assign(size_t(cols()), -1);
    colAlignment_.assign(size_t(cols()), Qt::Alignment());
    mergeCol_.assign(size_t(cols()), 0);

    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt does not clear the viewport before painting, so paintEvent must cover every pixel itself,
    // including the area beyond the last cell.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    updateScrollBars();
}
// --- size -------------------------------------------------------------------

void FlexGrid::reshape(int rows, int cols)
{
    // The model is resized only on a real change, but everything below always runs, so
    // setFixedRows and removeItem can call reshape just to re-clamp. New columns get width -1, no
    // alignment flags and no merging; removed columns lose their entries.
    if (rows != model_.rows() || cols != model_.cols())
        model_.resize(rows, cols);
    colWidthTwips_.resize(size_t(cols), -1);
    colAlignment_.resize(size_t(cols), Qt::Alignment());
    mergeCol_.resize(size_t(cols), 0);
    fixedRows_ = std::min(fixedRows_, rows);
    fixedCols_ = std::min(fixedCols_, cols);
    dropHeightsOutside();
    const auto clampTo = [](int value, int low, int high) { return std::max(low, std::min(value, high)); };
    const int lastRow = std::max(0, rows - 1);
    const int lastCol = std::max(0, cols - 1);
    // The current cell is kept out of the fixed area while a scrolling cell exists. With rows=3
    // and fixedRows=1 it is clamped to 1..2. With rows=1 and fixedRows=1, firstScrollRow() is 1
    // and lastRow is 0, so row_ becomes 0. The other corner may lie anywhere from 0.
    row_ = clampTo(row_, std::min(firstScrollRow(), lastRow), lastRow);
    col_ = clampTo(col_, std::min(firstScrollCol(), lastCol), lastCol);
    rowSel_ = clampTo(rowSel_, 0, lastRow);
    colSel_ = clampTo(colSel_, 0, lastCol);
    // The max keeps the range from inverting when every row is fixed. With rows=2 and fixedRows=2,
    // firstScrollRow() is 2 and lastRow is 1, so topRow_ becomes 2.
    topRow_ = clampTo(topRow_, firstScrollRow(), std::max(firstScrollRow(), lastRow));
    leftCol_ = clampTo(leftCol_, firstScrollCol(), std::max(firstScrollCol(), lastCol));
    updateScrollBars();
    viewport()->update();
}

// Heights keyed at rows that no longer exist are erased, so rows added later start at the default
// height instead of inheriting a stale one.
void FlexGrid::dropHeightsOutside()
{
    for (auto it = rowHeightTwips_.begin(); it != rowHeightTwips_.end();) {
        if (it.key() >= rows())
            it = rowHeightTwips_.erase(it);
        else
            ++it;
    }
}

void FlexGrid::setRows(int rows)
{
    if (rows < 0)
        throw std::out_of_range("Invalid Row value");
    if (rows != this->rows())
        reshape(rows, cols());
}

void FlexGrid::setCols(int cols)
{
    if (cols < 0)
        throw std::out_of_range("Invalid Col value");
    if (cols != this->cols())
        reshape(rows(), cols);
}

void FlexGrid::setFixedRows(int fixedRows)
{
    // fixedRows may equal rows(), which makes every row fixed. reshape then re-clamps the current
    // cell and topRow_ to the new first scrolling row.
    if (fixedRows < 0 || fixedRows > rows())
        throw std::out_of_range("Invalid Row value");
    fixedRows_ = fixedRows;
    reshape(rows(), cols());
}

void FlexGrid::setFixedCols(int fixedCols)
{
    if (fixedCols < 0 || fixedCols > cols())
        throw std::out_of_range("Invalid Col value");
    fixedCols_ = fixedCols;
    reshape(rows(), cols());
}

void FlexGrid::clear()
{
    model_.clear();
    viewport()->update();
}

void FlexGrid::setCells(int rows, int cols, std::vector<QVariant>&& values)
{
    // The size_t product keeps rows*cols from overflowing int. Example: rows=2 and cols=3 need
    // exactly 6 values; 5 throws std::invalid_argument.
    if (rows < 0 || cols < 0 || values.size() != size_t(rows) * size_t(cols))
        throw std::invalid_argument("FlexGrid::setCells: the values do not fill the grid");
    GridModel cells(cols);
    for (const QVariant& value : values)
        cells.append(value);
    // The caller's vector is left empty once its values have been copied into the model.
    values.clear();
    cells.resize(rows, cols);
    setCells(std::move(cells));
}

void FlexGrid::setCells(GridModel&& cells)
{
    // Values appended beyond the last whole row are not shown.
    cells.resize(cells.rows(), cells.cols());
    // The side data is resynchronised as in reshape, but the current cell, the other corner and
    // the scroll origin all reset to the first scrolling cell. With rows=1 and fixedRows=1 that is
    // min(1, 0) = 0.
    model_ = std::move(cells);
    const int rows = model_.rows();
    const int cols = model_.cols();
    colWidthTwips_.resize(size_t(cols), -1);
    colAlignment_.resize(size_t(cols), Qt::Alignment());
    mergeCol_.resize(size_t(cols), 0);
    fixedRows_ = std::min(fixedRows_, rows);
    fixedCols_ = std::min(fixedCols_, cols);
    dropHeightsOutside();
    // Hides the selection until userSelect sets this again.
    selectionPainted_ = false;
    row_ = rowSel_ = topRow_ = std::min(firstScrollRow(), std::max(0, rows - 1));
    col_ = colSel_ = leftCol_ = std::min(firstScrollCol(), std::max(0, cols - 1));
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::addItem(const QString& text, int row)
{
    // Any negative row appends; row == rows() also appends.
    if (row < 0)
        row = rows();
    if (row > rows())
        throw std::out_of_range(kSubscriptOutOfRange);
    model_.insertRow(row);
    const QStringList parts = text.split(QLatin1Char('\t'));
    // Parts beyond the last column are dropped, and empty parts leave their cell as insertRow made
    // it. For "a\t\tc" in three columns, only columns 0 and 2 are set.
    for (int c = 0; c < cols() && c < parts.size(); ++c)
        if (!parts[c].isEmpty())
            model_.setText(row, c, parts[c]);
    // Only an insertion before the old last row has heights to shift. row_ and rowSel_ keep their
    // index, so they may now name a different data row.
    if (row < rows() - 1) {
        // Heights of the rows below move down with them.
        QHash<int, int> heights;
        for (auto it = rowHeightTwips_.cbegin(); it != rowHeightTwips_.cend(); ++it)
            heights.insert(it.key() >= row ? it.key() + 1 : it.key(), it.value());
        rowHeightTwips_ = std::move(heights);
    }
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::removeItem(int row)
{
    if (row < 0 || row >= rows())
        throw std::out_of_range(kSubscriptOutOfRange);
    model_.removeRow(row);
    // The removed row's height is discarded, and each height below moves up one: a height kept for
    // row 3 becomes row 2's when row 2 is removed.
    QHash<int, int> heights;
    for (auto it = rowHeightTwips_.cbegin(); it != rowHeightTwips_.cend(); ++it)
        if (it.key() != row)
            heights.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
    rowHeightTwips_ = std::move(heights);
    // The rows below moved up; reshape clamps the current cell and scrolling.
    reshape(rows(), cols());
}

// --- cells ------------------------------------------------------------------

void FlexGrid::checkCell(int row, int col) const
{
    // Every cell accessor goes through here, so all of them throw the same "Subscript out of
    // range" message.
    if (!inGrid(row, col))
        throw std::out_of_range(kSubscriptOutOfRange);
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= cols())
        throw std::out_of_range(kSubscriptOutOfRange);
}

QString FlexGrid::textMatrix(int row, int col) const
{
    checkCell(row, col);
    return model_.text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    model_.setText(row, col, text);
    viewport()->update();
}

QVariant FlexGrid::cellValue(int row, int col) const
{
    checkCell(row, col);
    return model_.value(row, col);
}

void FlexGrid::setCellValue(int row, int col, const QVariant& value)
{
    checkCell(row, col);
    model_.setValue(row, col, value);
    viewport()->update();
}
// --- look -------------------------------------------------------------------

QColor FlexGrid::cellBackColor(int row, int col) const
{
    // Colour is resolved in this order: the cell's own valid colour, then the fixed colour for
    // header cells, then the row colour, then the grid colour. A row colour therefore never
    // reaches a fixed cell.
    checkCell(row, col);
    const CellFormat* cell = model_.format(row, col);
    if (cell && cell->back.isValid())
        return cell->back;
    if (row < fixedRows_ || col < fixedCols_)
        return backColorFixed_;
    const QColor rowColour = model_.rowBack(row);
    return rowColour.isValid() ? rowColour : backColor_;
}

QColor FlexGrid::rowBackColor(int row) const
{
    // Column 0 is used only to validate the row, so with cols() == 0 every row throws.
    checkCell(row, 0);
    return model_.rowBack(row);
}

QColor FlexGrid::rowForeColor(int row) const
{
    checkCell(row, 0);
    return model_.rowFore(row);
}

void FlexGrid::setRowForeColor(int row, const QColor& color)
{
    checkCell(row, 0);
    model_.setRowFore(row, color);
    viewport()->update();
}

void FlexGrid::setRowBackColor(int row, const QColor& color)
{
    checkCell(row, 0);
    model_.setRowBack(row, color);
    viewport()->update();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    model_.changeFormat(row, col, [&color](CellFormat& cell) { cell.back = color; });
    viewport()->update();
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    checkCell(row, col);
    const CellFormat* cell = model_.format(row, col);
    if (cell && cell->fore.isValid())
        return cell->fore;
    if (row < fixedRows_ || col < fixedCols_)
        return foreColorFixed_;
    const QColor rowColour = model_.rowFore(row);
    return rowColour.isValid() ? rowColour : foreColor_;
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    model_.changeFormat(row, col, [&color](CellFormat& cell) { cell.fore = color; });
    viewport()->update();
}

bool FlexGrid::cellFontBold(int row, int col) const
{
    checkCell(row, col);
    const CellFormat* cell = model_.format(row, col);
    // bold is three-state: a negative value means unset and falls back to the widget's font, 1
    // means bold and 0 means not bold.
    return cell && cell->bold >= 0 ? cell->bold == 1 : font().bold();
}

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    checkCell(row, col);
    model_.changeFormat(row, col, [bold](CellFormat& cell) { cell.bold = bold ? 1 : 0; });
    viewport()->update();
}

void FlexGrid::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    checkCell(row, col);
    model_.changeFormat(row, col, [alignment](CellFormat& cell) { cell.alignment = alignment; });
    viewport()->update();
}

Qt::Alignment FlexGrid::colAlignment(int col) const
{
    checkCol(col);
    return colAlignment_[size_t(col)];
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    checkCol(col);
    colAlignment_[size_t(col)] = alignment;
    viewport()->update();
}

void FlexGrid::setBackColor(const QColor& color)
{
    backColor_ = color;
    viewport()->update();
}

void FlexGrid::setForeColor(const QColor& color)
{
    foreColor_ = color;
    viewport()->update();
}

void FlexGrid::setBackColorFixed(const QColor& color)
{
    backColorFixed_ = color;
    viewport()->update();
}

void FlexGrid::setForeColorFixed(const QColor& color)
{
    foreColorFixed_ = color;
    viewport()->update();
}

void FlexGrid::setBackColorBkg(const QColor& color)
{
    backColorBkg_ = color;
    viewport()->update();
}

void FlexGrid::setGridColor(const QColor& color)
{
    gridColor_ = color;
    viewport()->update();
}

void FlexGrid::setBackColorSel(const QColor& color)
{
    backColorSel_ = color;
    viewport()->update();
}

void FlexGrid::setForeColorSel(const QColor& color)
{
    foreColorSel_ = color;
    viewport()->update();
}

void FlexGrid::setWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    viewport()->update();
}

void FlexGrid::setTextElideMode(Qt::TextElideMode mode)
{
    elideMode_ = mode;
    viewport()->update();
}

void FlexGrid::setMergeCells(bool merge)
{
    mergeCells_ = merge;
    viewport()->update();
}

bool FlexGrid::mergeCol(int col) const
{
    checkCol(col);
    return mergeCol_[size_t(col)] != 0;
}

void FlexGrid::setMergeCol(int col, bool merge)
{
    checkCol(col);
    // Stored as 0 or 1 per column; mergeCol compares against 0.
    mergeCol_[size_t(col)] = merge ? 1 : 0;
    viewport()->update();
}
// --- current cell and selection ---------------------------------------------

void FlexGrid::setSelectionQuiet(int row, int col, int rowSel, int colSel)
{
    // No range check and no events: callers validate the cell or take it from userMoveTo.
    row_ = row;
    col_ = col;
    rowSel_ = rowSel;
    colSel_ = colSel;
    viewport()->update();
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rows())
        throw std::out_of_range("Invalid Row value");
    // The selection collapses onto the new row in the current column.
    setSelectionQuiet(row, col_, row, col_);
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= cols())
        throw std::out_of_range("Invalid Col value");
    setSelectionQuiet(row_, col, row_, col);
}

void FlexGrid::setCurrentCell(int row, int col)
{
    if (row < 0 || row >= rows())
        throw std::out_of_range("Invalid Row value");
    if (col < 0 || col >= cols())
        throw std::out_of_range("Invalid Col value");
    setSelectionQuiet(row, col, row, col);
}

void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= rows())
        throw std::out_of_range("Invalid Row value");
    // Only the other corner moves; the current cell stays and no event is raised.
    rowSel_ = row;
    viewport()->update();
}

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= cols())
        throw std::out_of_range("Invalid Col value");
    colSel_ = col;
    viewport()->update();
}

void FlexGrid::setSelectionMode(SelectionMode mode)
{
    selectionMode_ = mode;
    viewport()->update();
}

void FlexGrid::setAllowBigSelection(bool allow)
{
    allowBigSelection_ = allow;
}

// Cells in a fixed row or column are never reported as selected. The corners may come in either
// order: with row_=5 and rowSel_=2, rows 2 to 5 are in range.
bool FlexGrid::isSelected(int row, int col) const
{
    if (row < fixedRows_ || col < fixedCols_)
        return false;
    const bool inRows = row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_);
    const bool inCols = col >= std::min(col_, colSel_) && col <= std::max(col_, colSel_);
    switch (selectionMode_) {
    case SelectionMode::ByRow: return inRows;
    case SelectionMode::ByColumn: return inCols;
    case SelectionMode::Free:
        // A single cell shows only the focus frame, as the current cell does.
        return inRows && inCols && (row_ != rowSel_ || col_ != colSel_);
    }
    return false;
}

void FlexGrid::userSelect(int row, int col, int rowSel, int colSel)
{
    // moved compares against the current cell only. A shift-extend that keeps row_ and col_ raises
    // just selChange.
    const bool moved = row != row_ || col != col_;
    const bool selectionChanged = moved || rowSel != rowSel_ || colSel != colSel_;
    // Raised before the fields change, so handlers still read the cell being left through row()
    // and col().
    if (moved)
        emit leaveCell();
    // Makes the selection visible again after setCells hid it.
    selectionPainted_ = true;
    setSelectionQuiet(row, col, rowSel, colSel);
    if (moved) {
        emit enterCell();
        emit rowColChange();
    }
    if (selectionChanged)
        emit selChange();
}

void FlexGrid::userMoveTo(int row, int col, bool extend)
{
    if (extend) {
        // Extending keeps the current cell and moves only the other corner to the target.
        userSelect(row_, col_, row, col);
    } else {
        userSelect(row, col, row, col);
    }
    // userSelect does not check bounds, so scrolling is skipped for a target outside the grid.
    if (inGrid(row, col))
        showCell(row, col);
}
} // namespace platform::ui
