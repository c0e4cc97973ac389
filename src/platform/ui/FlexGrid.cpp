#include "platform/ui/FlexGrid.h"

#include <algorithm>
#include <stdexcept>

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "platform/ui/Twips.h"

namespace platform::ui {

namespace {

const char* const kSubscriptOutOfRange = "Subscript out of range";

// Cell texts may carry CR LF line breaks; painting wants plain line feeds.
QString DisplayText(QString text)
{
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

} // namespace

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

    model_.resize(2, 2);
    colWidthTwips_.assign(size_t(cols()), -1);
    colAlignment_.assign(size_t(cols()), Qt::Alignment());
    mergeCol_.assign(size_t(cols()), 0);

    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    updateScrollBars();
}

// --- size -------------------------------------------------------------------

void FlexGrid::reshape(int rows, int cols)
{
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
    row_ = clampTo(row_, std::min(firstScrollRow(), lastRow), lastRow);
    col_ = clampTo(col_, std::min(firstScrollCol(), lastCol), lastCol);
    rowSel_ = clampTo(rowSel_, 0, lastRow);
    colSel_ = clampTo(colSel_, 0, lastCol);
    topRow_ = clampTo(topRow_, firstScrollRow(), std::max(firstScrollRow(), lastRow));
    leftCol_ = clampTo(leftCol_, firstScrollCol(), std::max(firstScrollCol(), lastCol));
    updateScrollBars();
    viewport()->update();
}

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
    if (rows < 0 || cols < 0 || values.size() != size_t(rows) * size_t(cols))
        throw std::invalid_argument("FlexGrid::setCells: the values do not fill the grid");
    GridModel cells(cols);
    for (const QVariant& value : values)
        cells.append(value);
    values.clear();
    cells.resize(rows, cols);
    setCells(std::move(cells));
}

void FlexGrid::setCells(GridModel&& cells)
{
    // Values appended beyond the last whole row are not shown.
    cells.resize(cells.rows(), cells.cols());
    model_ = std::move(cells);
    const int rows = model_.rows();
    const int cols = model_.cols();
    colWidthTwips_.resize(size_t(cols), -1);
    colAlignment_.resize(size_t(cols), Qt::Alignment());
    mergeCol_.resize(size_t(cols), 0);
    fixedRows_ = std::min(fixedRows_, rows);
    fixedCols_ = std::min(fixedCols_, cols);
    dropHeightsOutside();
    selectionPainted_ = false;
    row_ = rowSel_ = topRow_ = std::min(firstScrollRow(), std::max(0, rows - 1));
    col_ = colSel_ = leftCol_ = std::min(firstScrollCol(), std::max(0, cols - 1));
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::addItem(const QString& text, int row)
{
    if (row < 0)
        row = rows();
    if (row > rows())
        throw std::out_of_range(kSubscriptOutOfRange);
    model_.insertRow(row);
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (int c = 0; c < cols() && c < parts.size(); ++c)
        if (!parts[c].isEmpty())
            model_.setText(row, c, parts[c]);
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

// --- widths and heights -----------------------------------------------------

int FlexGrid::colWidth(int col) const
{
    checkCol(col);
    const int twips = colWidthTwips_[size_t(col)];
    return twips < 0 ? defaultColWidthTwips_ : twips;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0) {
        std::fill(colWidthTwips_.begin(), colWidthTwips_.end(), twips < 0 ? -1 : twips);
    } else {
        if (col >= cols())
            throw std::out_of_range(kSubscriptOutOfRange);
        colWidthTwips_[size_t(col)] = twips < 0 ? -1 : twips;
    }
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::setDefaultColWidth(int twips)
{
    defaultColWidthTwips_ = std::max(0, twips);
    updateScrollBars();
    viewport()->update();
}

int FlexGrid::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        throw std::out_of_range(kSubscriptOutOfRange);
    return PixelsToTwips(rowHeightPx(row));
}

void FlexGrid::setRowHeight(int row, int twips)
{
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
    const int twips = colWidthTwips_[size_t(col)];
    return TwipsToPixels(twips < 0 ? defaultColWidthTwips_ : twips);
}

int FlexGrid::defaultRowHeightPx() const
{
    if (defaultRowHeightTwips_ >= 0)
        return TwipsToPixels(defaultRowHeightTwips_);
    return std::max(16, fontMetrics().height() + 4);
}

int FlexGrid::rowHeightPx(int row) const
{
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
    return QPoint(col, row);
}

QPoint FlexGrid::cellAt(const QPoint& point) const
{
    const QPoint cell = viewportCellAt(point - viewport()->pos());
    return cell.x() < 0 ? QPoint(-1, -1) : QPoint(cell.y(), cell.x()); // (row, col)
}

// --- look -------------------------------------------------------------------

QColor FlexGrid::cellBackColor(int row, int col) const
{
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
    mergeCol_[size_t(col)] = merge ? 1 : 0;
    viewport()->update();
}

// --- current cell and selection ---------------------------------------------

void FlexGrid::setSelectionQuiet(int row, int col, int rowSel, int colSel)
{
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
    const bool moved = row != row_ || col != col_;
    const bool selectionChanged = moved || rowSel != rowSel_ || colSel != colSel_;
    if (moved)
        emit leaveCell();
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
        userSelect(row_, col_, row, col);
    } else {
        userSelect(row, col, row, col);
    }
    if (inGrid(row, col))
        showCell(row, col);
}

// --- scrolling --------------------------------------------------------------

int FlexGrid::maxTopRow() const
{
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
    if (updatingScrollBars_)
        return;
    updatingScrollBars_ = true;
    const int firstRow = firstScrollRow();
    const int firstCol = firstScrollCol();
    const int lastTop = maxTopRow();
    const int lastLeft = maxLeftCol();
    topRow_ = std::max(firstRow, std::min(topRow_, lastTop));
    leftCol_ = std::max(firstCol, std::min(leftCol_, lastLeft));
    const int pageRows = std::max(1, (viewport()->height() - fixedHeightPx()) / std::max(1, defaultRowHeightPx()));
    verticalScrollBar()->setRange(0, std::max(0, lastTop - firstRow));
    verticalScrollBar()->setPageStep(pageRows);
    verticalScrollBar()->setValue(topRow_ - firstRow);
    horizontalScrollBar()->setRange(0, std::max(0, lastLeft - firstCol));
    horizontalScrollBar()->setPageStep(std::max(1, std::min(4, cols() - firstCol)));
    horizontalScrollBar()->setValue(leftCol_ - firstCol);
    updatingScrollBars_ = false;
}

void FlexGrid::scrollContentsBy(int, int)
{
    if (updatingScrollBars_)
        return;
    topRow_ = firstScrollRow() + verticalScrollBar()->value();
    leftCol_ = firstScrollCol() + horizontalScrollBar()->value();
    viewport()->update();
}

void FlexGrid::setTopRow(int row)
{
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
    return QSize(480, 240);
}

// --- painting ---------------------------------------------------------------

bool FlexGrid::isMergeColumn(int col) const
{
    return mergeCells_ && mergeCol_[size_t(col)] != 0;
}

FlexGrid::Span FlexGrid::mergedSpan(int row, int col, int, int lastRow) const
{
    Span span{row, row};
    if (!isMergeColumn(col))
        return span;
    if (model_.isNull(row, col))
        return span;
    while (span.last + 1 <= lastRow && model_.sameText(row, span.last + 1, col))
        ++span.last;
    return span;
}

void FlexGrid::paintCell(QPainter& painter, const QRect& rect, int row, int lastRow, int col, bool fixed)
{
    // The whole block of a merged cell counts as selected when one of its
    // rows is; it is drawn with the format of its first cell.
    bool selected = false;
    if (selectionPainted_ || hasFocus())
        for (int r = row; r <= lastRow && !selected; ++r)
            selected = isSelected(r, col);
    const CellFormat* cell = model_.format(row, col);
    QColor back = fixed ? backColorFixed_ : backColor_;
    QColor fore = fixed ? foreColorFixed_ : foreColor_;
    if (!fixed) {
        if (const QColor rowBack = model_.rowBack(row); rowBack.isValid())
            back = rowBack;
        if (const QColor rowFore = model_.rowFore(row); rowFore.isValid())
            fore = rowFore;
    }
    if (cell && cell->back.isValid())
        back = cell->back;
    if (cell && cell->fore.isValid())
        fore = cell->fore;
    if (selected) {
        back = backColorSel_;
        fore = foreColorSel_;
    }
    painter.fillRect(rect, back);

    if (!model_.isNull(row, col)) {
        Qt::Alignment alignment = cell && cell->alignment ? cell->alignment : colAlignment_[size_t(col)];
        if (!(alignment & Qt::AlignHorizontal_Mask))
            alignment |= model_.isNumber(row, col) ? Qt::AlignRight : Qt::AlignLeft;
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignVCenter;
        // A margin of two pixels on either side, as the lists are laid out
        // in twips for it: "No" and two-digit numbers fit a 300-twip column.
        const QRect textRect = rect.adjusted(2, 1, -2, -2);
        if (textRect.width() > 0 && textRect.height() > 0) {
            painter.save();
            painter.setClipRect(rect.adjusted(0, 0, -1, -1));
            if (cell && cell->bold >= 0) {
                QFont boldFont = font();
                boldFont.setBold(cell->bold == 1);
                painter.setFont(boldFont);
            }
            painter.setPen(fore);
            painter.drawText(textRect, int(alignment) | (wordWrap_ ? Qt::TextWordWrap : 0),
                             DisplayText(model_.text(row, col)));
            painter.restore();
        }
    }

    painter.setPen(fixed ? gridColorFixed_ : gridColor_);
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    if (!fixed && hasFocus() && col == col_ && row <= row_ && row_ <= lastRow) {
        QPen focusPen(selected ? foreColorSel_ : foreColor_);
        focusPen.setStyle(Qt::DotLine);
        painter.setPen(focusPen);
        painter.drawRect(rect.adjusted(1, 1, -3, -3));
    }
}

void FlexGrid::paintRegion(QPainter& painter, int rowFrom, int rowTo, int colFrom, int colTo, const QRect& clip)
{
    if (rowFrom >= rowTo || colFrom >= colTo || clip.isEmpty())
        return;
    painter.save();
    painter.setClipRect(clip);
    // The rows in view, and where the last of them ends.
    int lastRow = rowFrom - 1;
    for (int r = rowFrom, y = clip.top(); r < rowTo && y <= clip.bottom(); ++r) {
        y += rowHeightPx(r);
        lastRow = r;
    }
    int x = clip.left();
    for (int c = colFrom; c < colTo && x <= clip.right(); ++c) {
        const int width = colWidthPx(c);
        if (width <= 0)
            continue;
        int y = clip.top();
        for (int r = rowFrom; r <= lastRow;) {
            const Span span = mergedSpan(r, c, rowFrom, lastRow);
            int height = 0;
            for (int k = span.first; k <= span.last; ++k)
                height += rowHeightPx(k);
            if (height > 0)
                paintCell(painter, QRect(x, y, width, height), r, span.last, c, r < fixedRows_ || c < fixedCols_);
            y += height;
            r = span.last + 1;
        }
        x += width;
    }
    painter.restore();
}

void FlexGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, backColorBkg_);
    painter.setFont(font());
    const int fixedWidth = std::min(fixedWidthPx(), area.width());
    const int fixedHeight = std::min(fixedHeightPx(), area.height());
    const QRect corner(0, 0, fixedWidth, fixedHeight);
    const QRect top(fixedWidth, 0, area.width() - fixedWidth, fixedHeight);
    const QRect left(0, fixedHeight, fixedWidth, area.height() - fixedHeight);
    const QRect body(fixedWidth, fixedHeight, area.width() - fixedWidth, area.height() - fixedHeight);
    paintRegion(painter, topRow_, rows(), leftCol_, cols(), body);
    paintRegion(painter, topRow_, rows(), 0, fixedCols_, left);
    paintRegion(painter, 0, fixedRows_, leftCol_, cols(), top);
    paintRegion(painter, 0, fixedRows_, 0, fixedCols_, corner);
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void FlexGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateScrollBars();
        viewport()->update();
    }
}

bool FlexGrid::viewportEvent(QEvent* event)
{
    // The tool tip is the grid's own, whichever cell the pointer is over.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (toolTip().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), toolTip(), viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// --- mouse and keys ---------------------------------------------------------

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    emit mouseDown(event->button(), event->modifiers(), pos + viewport()->pos());
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = viewportCellAt(pos);
    drag_ = Drag::None;
    if (cell.x() < 0)
        return;
    const int row = cell.y();
    const int col = cell.x();
    const int lastRow = rows() - 1;
    const int lastCol = cols() - 1;
    const bool headerRow = row < fixedRows_;
    const bool headerCol = col < fixedCols_;
    if (headerRow && !headerCol) {
        if (allowBigSelection_ && rows() > fixedRows_) {
            userSelect(fixedRows_, col, lastRow, col);
            drag_ = Drag::Columns;
        }
    } else if (headerCol && !headerRow) {
        if (allowBigSelection_ && cols() > fixedCols_) {
            userSelect(row, fixedCols_, row, lastCol);
            drag_ = Drag::Rows;
        }
    } else if (headerRow && headerCol) {
        if (allowBigSelection_ && rows() > fixedRows_ && cols() > fixedCols_)
            userSelect(fixedRows_, fixedCols_, lastRow, lastCol);
    } else {
        userMoveTo(row, col, event->modifiers() & Qt::ShiftModifier);
        drag_ = Drag::Cells;
    }
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Over the empty area beyond the last row or column the pointer counts
    // as over that row or column, so a tool tip read from the cell under the
    // pointer always names a cell of the grid.
    mouseRow_ = rowAtY(pos.y());
    if (mouseRow_ < 0)
        mouseRow_ = pos.y() < 0 ? std::min(0, rows() - 1) : rows() - 1;
    mouseCol_ = colAtX(pos.x());
    if (mouseCol_ < 0) {
        mouseCol_ = pos.x() < 0 ? std::min(0, cols() - 1) : cols() - 1;
        while (mouseCol_ > 0 && colWidthPx(mouseCol_) <= 0)
            --mouseCol_;
    }
    if (drag_ != Drag::None && (event->buttons() & Qt::LeftButton)) {
        // Beyond the edge of the cells the selection keeps to the last cell.
        const QRect area = viewport()->rect();
        const QPoint inside(std::max(0, std::min(pos.x(), area.right())),
                            std::max(0, std::min(pos.y(), area.bottom())));
        int row = rowAtY(inside.y());
        int col = colAtX(inside.x());
        if (row < 0)
            row = rows() - 1;
        if (col < 0)
            col = cols() - 1;
        row = std::max(row, firstScrollRow());
        col = std::max(col, firstScrollCol());
        switch (drag_) {
        case Drag::Cells:
            if (row != rowSel_ || col != colSel_)
                userSelect(row_, col_, row, col);
            break;
        case Drag::Columns:
            if (col != colSel_)
                userSelect(row_, col_, rowSel_, col);
            break;
        case Drag::Rows:
            if (row != rowSel_)
                userSelect(row_, col_, row, colSel_);
            break;
        case Drag::None: break;
        }
    }
    emit mouseMove(event->buttons(), event->modifiers(), pos + viewport()->pos());
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        drag_ = Drag::None;
    emit mouseUp(event->button(), event->modifiers(), pos + viewport()->pos());
    if (event->button() == Qt::LeftButton) {
        if (swallowClick_)
            swallowClick_ = false;
        else
            emit clicked();
    }
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    swallowClick_ = true;
    emit doubleClicked();
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    if (rows() <= fixedRows_ || cols() <= fixedCols_) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    int row = extend ? rowSel_ : row_;
    int col = extend ? colSel_ : col_;
    const int firstRow = firstScrollRow();
    const int firstCol = firstScrollCol();
    const int pageRows = std::max(1, (viewport()->height() - fixedHeightPx()) / std::max(1, defaultRowHeightPx()) - 1);
    // Hidden columns are stepped over.
    const auto nextVisible = [this](int from, int step) {
        for (int c = from + step; c >= firstScrollCol() && c < cols(); c += step)
            if (colWidthPx(c) > 0)
                return c;
        return from;
    };
    switch (event->key()) {
    case Qt::Key_Up: row = std::max(firstRow, row - 1); break;
    case Qt::Key_Down: row = std::min(rows() - 1, row + 1); break;
    case Qt::Key_PageUp: row = std::max(firstRow, row - pageRows); break;
    case Qt::Key_PageDown: row = std::min(rows() - 1, row + pageRows); break;
    case Qt::Key_Left: col = nextVisible(col, -1); break;
    case Qt::Key_Right: col = nextVisible(col, 1); break;
    case Qt::Key_Home:
        col = colWidthPx(firstCol) > 0 ? firstCol : nextVisible(firstCol, 1);
        if (control)
            row = firstRow;
        break;
    case Qt::Key_End:
        col = colWidthPx(cols() - 1) > 0 ? cols() - 1 : nextVisible(cols() - 1, -1);
        if (control)
            row = rows() - 1;
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    row = std::max(firstRow, row);
    col = std::max(firstCol, col);
    userMoveTo(row, col, extend);
    event->accept();
}

} // namespace platform::ui
