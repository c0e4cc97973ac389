#pragma once

#include <vector>

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>

#include "platform/ui/GridModel.h"

// The grid of every list and sheet of the program. It keeps the coordinates
// the screens work in: cell (row, col) counted from 0, where the first
// fixedRows() rows and fixedCols() columns are the grey header cells that
// stay in view while the rest scrolls (row 0 is the title row and column 0
// the "No" column of the lists). Widths and heights are in twips; a column of
// width 0 is hidden.
//
// The cells live in a GridModel, which keeps a grid of a hundred thousand
// rows in little more room than its texts take; the grid is the view over
// it and paints only the cells in view.
//
// Events follow the user: clicked(), doubleClicked(), enterCell(),
// leaveCell(), rowColChange() and selChange() are raised when the user moves
// the current cell or the selection with the mouse or the keyboard. Setting
// the current cell or any other property from the program raises nothing.
namespace platform::ui {

class FlexGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class SelectionMode {
        Free,    // a rectangle of cells
        ByRow,   // whole rows
        ByColumn // whole columns
    };

    explicit FlexGrid(QWidget* parent = nullptr);

    // --- size ------------------------------------------------------------
    int rows() const { return model_.rows(); }
    // Adds empty rows at the end or removes rows from the end.
    void setRows(int rows);
    int cols() const { return model_.cols(); }
    void setCols(int cols);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int fixedRows);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int fixedCols);

    // Empties every cell and removes every cell's colours, font and
    // alignment; rows, columns, widths and the current cell stay.
    void clear();
    // Replaces the whole content at once: rows x cols values, row by row
    // (the fast way to show a query's result). Cell formats are removed,
    // widths kept, the current cell and selection go to the first scrolling
    // cell (fixedRows, fixedCols) and the view to the top left. The
    // selection is not painted until the user moves it or the grid has the
    // focus, so a freshly listed result shows no row as chosen.
    void setCells(int rows, int cols, std::vector<QVariant>&& values);
    // The same with the values in a model filled row after row (its rows and
    // columns become the grid's; its look is kept).
    void setCells(GridModel&& cells);
    // Adds a row whose cells take the tab-separated parts of text, at the
    // end (row -1) or before row.
    void addItem(const QString& text, int row = -1);
    // Removes one row.
    void removeItem(int row);

    // --- cells -----------------------------------------------------------
    // The text of a cell: its value in its default text form (a null value
    // is the empty text, a floating-point value has at most 15 significant
    // digits and no exponent below 1e15: "1000000", "30.3"). A cell outside
    // the grid, here and in every other cell access, throws
    // std::out_of_range ("Subscript out of range").
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    QVariant cellValue(int row, int col) const;
    void setCellValue(int row, int col, const QVariant& value);
    // The text a cell shows in its column: its text whole when it fits,
    // otherwise cut to the column with "…" where it is cut (without word
    // wrap, line by line), so that a cut name never passes for a whole one.
    QString shownText(int row, int col) const;
    // The font a cell's text is drawn in: with word wrap, a text too long
    // for its cell (a merged block: the whole block) is drawn smaller until
    // it fits whole.
    QFont shownFont(int row, int col) const;
    // The current cell's text.
    QString text() const { return textMatrix(row_, col_); }
    void setText(const QString& text) { setTextMatrix(row_, col_, text); }

    // --- widths and heights (twips) --------------------------------------
    // Column width; 0 hides the column, a negative width restores the default.
    // setColWidth(-1, w) sets every column.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    // Row height; setRowHeight(-1, h) gives every row the height h (a
    // negative h: the height that suits the font).
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    int defaultColWidth() const { return defaultColWidthTwips_; }
    void setDefaultColWidth(int twips);
    // The left edge of a column and the top edge of a row in twips from the
    // grid's top left as it is scrolled now (negative or beyond the grid for
    // a column or row scrolled out of view).
    int colPos(int col) const;
    int rowPos(int row) const;
    // The current cell's place and size in twips, relative to the grid.
    int cellLeft() const;
    int cellTop() const;
    int cellWidth() const;
    int cellHeight() const;
    // A cell's rectangle in pixels in the grid's own coordinates (for a box
    // laid over a cell: make it a child of the grid and give it this
    // geometry). Empty when the cell is not in view.
    QRect cellRect(int row, int col) const;

    // --- look ------------------------------------------------------------
    // Colours of one cell; an invalid colour restores the grid's own.
    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    // The back colour of a whole row's scrolling cells (one value per row,
    // for lists shaded row by row); a cell's own colour wins over it, and an
    // invalid colour removes it. setCells and clear remove every row colour.
    QColor rowBackColor(int row) const;
    void setRowBackColor(int row, const QColor& color);
    // The text colour of a whole row's scrolling cells, likewise.
    QColor rowForeColor(int row) const;
    void setRowForeColor(int row, const QColor& color);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    // Alignment of one cell or of a whole column; no flags (the default)
    // means numbers right and texts left, vertically centred.
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);

    QColor backColor() const { return backColor_; } // the scrolling cells
    void setBackColor(const QColor& color);
    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor& color);
    QColor backColorFixed() const { return backColorFixed_; }
    void setBackColorFixed(const QColor& color);
    QColor foreColorFixed() const { return foreColorFixed_; }
    void setForeColorFixed(const QColor& color);
    QColor backColorBkg() const { return backColorBkg_; } // the area beyond the last cell
    void setBackColorBkg(const QColor& color);
    QColor gridColor() const { return gridColor_; }
    void setGridColor(const QColor& color);
    QColor backColorSel() const { return backColorSel_; }
    void setBackColorSel(const QColor& color);
    QColor foreColorSel() const { return foreColorSel_; }
    void setForeColorSel(const QColor& color);

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);
    // Where a text too long for its cell is cut with "…": in its middle by
    // default, so that names that share a long beginning keep the end that
    // tells them apart (the whole text shows in the cell's tool tip).
    Qt::TextElideMode textElideMode() const { return elideMode_; }
    void setTextElideMode(Qt::TextElideMode mode);

    // Merging: while mergeCells() is on, vertically adjacent cells of a
    // column marked with setMergeCol() that hold the same non-empty text
    // show as one block. Header rows and scrolling rows never merge together.
    bool mergeCells() const { return mergeCells_; }
    void setMergeCells(bool merge);
    bool mergeCol(int col) const;
    void setMergeCol(int col, bool merge);

    // --- current cell and selection --------------------------------------
    int row() const { return row_; }
    int col() const { return col_; }
    // Moves the current cell and collapses the selection onto it. A cell
    // outside the grid throws std::out_of_range.
    void setRow(int row);
    void setCol(int col);
    void setCurrentCell(int row, int col);
    // The other corner of the selection.
    int rowSel() const { return rowSel_; }
    int colSel() const { return colSel_; }
    void setRowSel(int row);
    void setColSel(int col);
    SelectionMode selectionMode() const { return selectionMode_; }
    void setSelectionMode(SelectionMode mode);
    // A click on a header cell selects the whole column below it (and on a
    // fixed column's cell the whole row). On by default.
    bool allowBigSelection() const { return allowBigSelection_; }
    void setAllowBigSelection(bool allow);

    // --- scrolling -------------------------------------------------------
    int topRow() const { return topRow_; }
    void setTopRow(int row);
    int leftCol() const { return leftCol_; }
    void setLeftCol(int col);
    // Scrolls so that the cell is in view.
    void showCell(int row, int col);

    // The cell under the mouse pointer as it last moved over the grid; over
    // the empty area beyond the last row or column, that row or column (the
    // last one shown), so it always names a cell while the grid has one. A
    // screen that sets the grid's tool tip from it on mouseMove() has it
    // shown over the cells (setToolTip); without one, a cell whose text is
    // cut shows it whole.
    int mouseRow() const { return mouseRow_; }
    int mouseCol() const { return mouseCol_; }
    // The cell at a point of the grid's own coordinates ({-1, -1} outside).
    QPoint cellAt(const QPoint& point) const;

    QSize sizeHint() const override;

signals:
    void clicked();
    void doubleClicked();
    // Raised before the current cell moves away (row() and col() still name
    // the cell left) and after it has arrived.
    void leaveCell();
    void enterCell();
    void rowColChange();
    void selChange();
    // Mouse buttons over the grid; pos in the grid's own coordinates.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The whole text of the cut cell at a point of the viewport; empty where
    // no cell's text is cut.
    QString cutTextAt(const QPoint& viewportPoint) const;
    using CellFormat = GridModel::CellFormat;
    static constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
    struct Span {
        int first = 0;
        int last = -1;
    };

    bool inGrid(int row, int col) const { return row >= 0 && row < rows() && col >= 0 && col < cols(); }
    void checkCell(int row, int col) const;
    void checkCol(int col) const;
    void dropHeightsOutside();
    void reshape(int rows, int cols);

    int colWidthPx(int col) const;
    int rowHeightPx(int row) const;
    int defaultRowHeightPx() const;
    int fixedWidthPx() const;
    int fixedHeightPx() const;
    int firstScrollRow() const { return fixedRows_ < rows() ? fixedRows_ : rows(); }
    int firstScrollCol() const { return fixedCols_ < cols() ? fixedCols_ : cols(); }
    int maxTopRow() const;
    int maxLeftCol() const;
    void updateScrollBars();
    // Viewport x of a column's left edge, y of a row's top edge (for columns
    // and rows scrolled out of view: as far out as they lie).
    int colX(int col) const;
    int rowY(int row) const;
    QRect viewportCellRect(int row, int col) const;
    int colAtX(int x) const;
    int rowAtY(int y) const;
    QPoint viewportCellAt(const QPoint& point) const;

    Span mergedSpan(int row, int col, int firstRow, int lastRow) const;
    bool isMergeColumn(int col) const;
    bool isSelected(int row, int col) const;
    void paintRegion(QPainter& painter, int rowFrom, int rowTo, int colFrom, int colTo, const QRect& clip);
    void paintCell(QPainter& painter, const QRect& rect, int row, int lastRow, int col, bool fixed);
    QFont cellFont(int row, int col) const;

    // User-driven moves: raise the events.
    void userMoveTo(int row, int col, bool extend);
    void userSelect(int row, int col, int rowSel, int colSel);
    void setSelectionQuiet(int row, int col, int rowSel, int colSel);

    int fixedRows_ = 1;
    int fixedCols_ = 1;
    GridModel model_;
    std::vector<int> colWidthTwips_; // -1 default
    std::vector<Qt::Alignment> colAlignment_;
    std::vector<char> mergeCol_;
    QHash<int, int> rowHeightTwips_;
    int defaultColWidthTwips_ = 960;
    int defaultRowHeightTwips_ = -1; // -1: from the font

    QColor backColor_;
    QColor foreColor_;
    QColor backColorFixed_;
    QColor foreColorFixed_;
    QColor backColorBkg_;
    QColor gridColor_;
    QColor gridColorFixed_;
    QColor backColorSel_;
    QColor foreColorSel_;
    bool wordWrap_ = false;
    Qt::TextElideMode elideMode_ = Qt::ElideMiddle;
    bool mergeCells_ = false;

    int row_ = 1;
    int col_ = 1;
    int rowSel_ = 1;
    int colSel_ = 1;
    SelectionMode selectionMode_ = SelectionMode::Free;
    bool allowBigSelection_ = true;
    int topRow_ = 1;
    int leftCol_ = 1;
    int mouseRow_ = 0;
    int mouseCol_ = 0;

    // A drag with the left button: what it extends.
    enum class Drag { None, Cells, Columns, Rows };
    Drag drag_ = Drag::None;
    bool swallowClick_ = false;    // the release that ends a double click
    bool selectionPainted_ = true; // off from setCells() until the user selects
    bool updatingScrollBars_ = false;
};

} // namespace platform::ui
