#include "platform/ui/FlexGrid.h"

#include <algorithm>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

// The grid as the user sees and works it: painting the cells in view, and
// the mouse and the keys.
namespace platform::ui {

namespace {

// Cell texts may carry CR LF line breaks; painting wants plain line feeds.
QString DisplayText(QString text)
{
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

// A line cut to the width, "…" standing where it is cut. A cut in the middle
// may come out a pixel wider than asked: it is cut again a little shorter;
// and where the room keeps nothing of the line's end, its beginning is kept.
QString Elided(const QFontMetrics& metrics, const QString& line, int width, Qt::TextElideMode mode)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    QString cut = metrics.elidedText(line, mode, width);
    for (int room = width - 1; room > 0 && metrics.horizontalAdvance(cut) > width; --room)
        cut = metrics.elidedText(line, mode, room);
    if (mode == Qt::ElideMiddle && (cut.startsWith(QChar(0x2026)) || cut.endsWith(QChar(0x2026))))
        return Elided(metrics, line, width, Qt::ElideRight);
    return cut;
}

// Each line cut to the width, "…" standing where it is cut.
QString ElidedLines(const QFontMetrics& metrics, const QString& text, int width, Qt::TextElideMode mode)
{
    if (!text.contains(QLatin1Char('\n')))
        return Elided(metrics, text, width, mode);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = Elided(metrics, line, width, mode);
    return lines.join(QLatin1Char('\n'));
}

// Where a text of a row is cut: a title reads best by its beginning, the
// names under it keep both their ends.
Qt::TextElideMode CutMode(const FlexGrid& grid, int row)
{
    return row < grid.fixedRows() ? Qt::ElideRight : grid.textElideMode();
}

// A margin of two pixels on either side, as the lists are laid out in twips
// for it: "No" and two-digit numbers fit a 300-twip column.
QRect CellTextRect(const QRect& cell)
{
    return cell.adjusted(2, 1, -2, -2);
}

// The smallest size a wrapped text is drawn at to fit its cell.
constexpr qreal kSmallestFittedPoints = 5.0;

// A wrapped text keeps the groups of a number together (a phone: "+11 9
// 1259071"): the spaces between digits do not break a line.
QString KeepNumbersTogether(QString text)
{
    for (qsizetype i = 1; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && text[i - 1].isDigit() && text[i + 1].isDigit())
            text[i] = QChar(0x00A0);
    return text;
}

// The widest word of a text: wrapping breaks a line between words, and
// breaks a word only when it is wider than the line.
int WidestWord(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QStringView word : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (const QStringView part : word.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(part.toString()));
    return widest;
}

// The font a wrapped text is drawn in: the cell's own while the whole text
// fits the cell with no word broken, otherwise smaller until it does, so that
// nothing (a long phone number, say) is cut at the cell's edge without a mark
// or broken in the middle of its digits.
QFont FittingFont(QFont font, const QString& text, const QRect& rect, int flags)
{
    for (;;) {
        const QFontMetrics metrics(font);
        const QRect needed = metrics.boundingRect(rect, flags | Qt::TextWordWrap, text);
        if (needed.height() <= rect.height() && needed.width() <= rect.width() &&
            WidestWord(metrics, text) <= rect.width())
            return font;
        if (font.pointSizeF() > 0) {
            if (font.pointSizeF() <= kSmallestFittedPoints)
                return font;
            font.setPointSizeF(std::max(kSmallestFittedPoints, font.pointSizeF() - 0.5));
        } else {
            if (font.pixelSize() <= 7)
                return font;
            font.setPixelSize(font.pixelSize() - 1);
        }
    }
}

} // namespace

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
        const QRect textRect = CellTextRect(rect);
        if (textRect.width() > 0 && textRect.height() > 0) {
            painter.save();
            painter.setClipRect(rect.adjusted(0, 0, -1, -1));
            QString text = DisplayText(model_.text(row, col));
            if (wordWrap_) {
                text = KeepNumbersTogether(text);
                painter.setFont(FittingFont(cellFont(row, col), text, textRect, int(alignment)));
            } else if (cell && cell->bold >= 0)
                painter.setFont(cellFont(row, col));
            if (!wordWrap_)
                text = ElidedLines(painter.fontMetrics(), text, textRect.width(), CutMode(*this, row));
            painter.setPen(fore);
            painter.drawText(textRect, int(alignment) | (wordWrap_ ? Qt::TextWordWrap : 0), text);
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

QFont FlexGrid::cellFont(int row, int col) const
{
    QFont cellFont = font();
    if (const CellFormat* cell = model_.format(row, col); cell && cell->bold >= 0)
        cellFont.setBold(cell->bold == 1);
    return cellFont;
}

QFont FlexGrid::shownFont(int row, int col) const
{
    if (!wordWrap_ || model_.isNull(row, col))
        return cellFont(row, col);
    const Span span = mergedSpan(row, col, row, rows() - 1);
    int height = 0;
    for (int r = span.first; r <= span.last; ++r)
        height += rowHeightPx(r);
    const QRect textRect = CellTextRect(QRect(0, 0, colWidthPx(col), height));
    Qt::Alignment alignment = colAlignment_[size_t(col)];
    if (const CellFormat* cell = model_.format(row, col); cell && cell->alignment)
        alignment = cell->alignment;
    return FittingFont(cellFont(row, col), KeepNumbersTogether(DisplayText(model_.text(row, col))), textRect,
                       int(alignment));
}

QString FlexGrid::cutTextAt(const QPoint& viewportPoint) const
{
    const QPoint cell = cellAt(viewport()->mapTo(this, viewportPoint)); // (row, col)
    const int row = cell.x();
    const int col = cell.y();
    if (row < 0 || col < 0 || wordWrap_ || model_.isNull(row, col))
        return {};
    const QString text = DisplayText(textMatrix(row, col));
    return shownText(row, col) == text ? QString() : text;
}

QString FlexGrid::shownText(int row, int col) const
{
    const QString text = DisplayText(textMatrix(row, col));
    if (wordWrap_)
        return text;
    const int width = CellTextRect(QRect(0, 0, colWidthPx(col), 1)).width();
    return ElidedLines(QFontMetrics(cellFont(row, col)), text, std::max(width, 0), CutMode(*this, row));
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
    // The tool tip is the grid's own, whichever cell the pointer is over;
    // without one, a cut text shows whole over its cell.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QString tip = toolTip();
        if (tip.isEmpty())
            tip = cutTextAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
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
