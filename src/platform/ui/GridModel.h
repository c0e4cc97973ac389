#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>

// The rows behind a FlexGrid: every cell's value and look, kept as compactly
// as a list of a hundred thousand rows needs. A value is a whole number, a
// floating-point number or a text (kept as UTF-8 in one block shared by the
// whole grid), or nothing; each cell takes nine bytes besides its text, and
// filling makes no object per cell and never moves what it has filled. A cell's own colours, font and alignment
// and a row's colours are kept beside the values and move with their rows.
//
// A model is also how a grid is filled in one go: made with the number of
// columns, its values appended row after row, then handed to
// FlexGrid::setCells.
namespace platform::ui {

namespace detail {

// The memory blocks that grids keep their rows in. A list filled again (a
// search run once more, a window opened anew) takes the blocks that the rows
// it replaced gave back, rather than new memory that the system must first
// clear page by page: up to 64 MiB of given-back blocks are kept for that,
// per thread.
void* TakeBlock(std::size_t bytes);
void GiveBackBlock(void* block, std::size_t bytes) noexcept;
struct BlockDeleter {
    std::size_t bytes = 0;
    void operator()(void* block) const noexcept { GiveBackBlock(block, bytes); }
};
template <class T> using BlockPtr = std::unique_ptr<T[], BlockDeleter>;
template <class T> BlockPtr<T> MakeBlock(std::size_t count)
{
    return BlockPtr<T>(static_cast<T*>(TakeBlock(count * sizeof(T))), BlockDeleter{count * sizeof(T)});
}

// Plain values in blocks of a fixed size that never move once made: filling
// a grid of a hundred thousand rows copies nothing and touches each page of
// memory once.
template <class T> class BlockArray {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr std::size_t kShift = 14;
    static constexpr std::size_t kBlock = std::size_t(1) << kShift;

public:
    std::size_t size() const { return size_; }
    T& operator[](std::size_t at) { return blocks_[at >> kShift][at & (kBlock - 1)]; }
    const T& operator[](std::size_t at) const { return blocks_[at >> kShift][at & (kBlock - 1)]; }

    void reserve(std::size_t capacity) { blocks_.reserve((capacity + kBlock - 1) >> kShift); }
    void push_back(const T& value)
    {
        if ((size_ & (kBlock - 1)) == 0 && (size_ >> kShift) == blocks_.size())
            addBlock();
        blocks_.back()[size_ & (kBlock - 1)] = value;
        ++size_;
    }
    void resize(std::size_t size, const T& value)
    {
        while (size_ < size)
            push_back(value);
        size_ = size;
        blocks_.resize((size_ + kBlock - 1) >> kShift);
    }
    // count copies of value before `at`.
    void insert(std::size_t at, std::size_t count, const T& value)
    {
        const std::size_t old = size_;
        resize(size_ + count, value);
        for (std::size_t k = old; k-- > at;)
            (*this)[k + count] = (*this)[k];
        for (std::size_t k = at; k < at + count; ++k)
            (*this)[k] = value;
    }
    void erase(std::size_t at, std::size_t count)
    {
        for (std::size_t k = at; k + count < size_; ++k)
            (*this)[k] = (*this)[k + count];
        resize(size_ - count, T{});
    }
    void fill(const T& value)
    {
        for (std::size_t at = 0; at < size_; ++at)
            (*this)[at] = value;
    }

private:
    // Kept out of push_back, which a fill calls for every cell.
    [[gnu::noinline]] void addBlock() { blocks_.push_back(MakeBlock<T>(kBlock)); }

    std::vector<BlockPtr<T>> blocks_;
    std::size_t size_ = 0;
};

// Texts one after another in blocks that never move, each text whole in
// one block (a text longer than a block has a block of its own). A text is
// found by where it begins, counted as if the blocks lay end to end.
class TextBlocks {
    static constexpr std::size_t kShift = 18;
    static constexpr std::size_t kBlock = std::size_t(1) << kShift;

public:
    // Where the copied text begins.
    std::size_t append(const char* text, std::size_t size)
    {
        const std::size_t offset = end_;
        if (offset < (blocks_.size() << kShift) && size <= kBlock - (offset & (kBlock - 1))) {
            std::memcpy(at(offset), text, size);
            end_ = offset + size;
            return offset;
        }
        return appendInNewBlock(text, size);
    }
    const char* at(std::size_t offset) const { return blocks_[offset >> kShift].get() + (offset & (kBlock - 1)); }
    char* at(std::size_t offset) { return blocks_[offset >> kShift].get() + (offset & (kBlock - 1)); }
    // Where the next text would begin: the room the texts take.
    std::size_t end() const { return end_; }
    void clear()
    {
        blocks_.clear();
        end_ = 0;
    }

private:
    [[gnu::noinline]] std::size_t appendInNewBlock(const char* text, std::size_t size);

    std::vector<BlockPtr<char>> blocks_;
    std::size_t end_ = 0;
};

} // namespace detail

class GridModel {
public:
    enum class Kind : std::uint8_t { Null, Text, Integer, Real };

    struct CellFormat {
        QColor back;
        QColor fore;
        signed char bold = -1; // -1 the grid's font
        Qt::Alignment alignment;
        bool empty() const { return !back.isValid() && !fore.isValid() && bold < 0 && !alignment; }
    };

    GridModel() = default;
    // An empty model of `cols` columns, to append rows to.
    explicit GridModel(int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // The values appended so far (rows() counts only whole rows).
    std::size_t valueCount() const { return kinds_.size(); }

    // --- filling, value after value, row after row ----------------------
    void appendNull() { appendCell(Kind::Null, Cell{0}); }
    void appendInteger(qint64 value)
    {
        Cell cell;
        cell.integer = value;
        appendCell(Kind::Integer, cell);
    }
    void appendReal(double value)
    {
        Cell cell;
        cell.real = value;
        appendCell(Kind::Real, cell);
    }
    // An empty text is kept as no value, as the grid's cells always were.
    void appendText(QStringView text);
    void appendUtf8(const char* text, qsizetype size)
    {
        if (size <= 0)
            appendNull();
        else
            appendCell(Kind::Text, textCell(text, size));
    }
    // Whole numbers, floating-point numbers and texts keep their kind; any
    // other value is kept as its text.
    void append(const QVariant& value);

    // --- values ---------------------------------------------------------
    // No check of the coordinates here: the grid checks them.
    Kind kind(int row, int col) const { return Kind(kinds_[index(row, col)]); }
    bool isNull(int row, int col) const { return kind(row, col) == Kind::Null; }
    bool isNumber(int row, int col) const { return kind(row, col) >= Kind::Integer; }
    // The cell's text: a null value is the empty text, a floating-point value
    // has at most 15 significant digits and no exponent below 1e15
    // ("1000000", "30.3").
    QString text(int row, int col) const;
    QVariant value(int row, int col) const;
    // True when two cells of a column show the same text.
    bool sameText(int row, int otherRow, int col) const;
    void setValue(int row, int col, const QVariant& value);
    void setText(int row, int col, QStringView text);
    // Empties every cell and removes every cell's and row's look.
    void clear();

    // --- shape ----------------------------------------------------------
    // Keeps the cells that stay inside; new cells are empty.
    void resize(int rows, int cols);
    // An empty row before `row` (rows(): at the end); the rows below move
    // down with their look.
    void insertRow(int row);
    void removeRow(int row);

    // --- look -----------------------------------------------------------
    const CellFormat* format(int row, int col) const;
    // Changes a cell's look; a look left empty is dropped.
    template <class Change> void changeFormat(int row, int col, Change change)
    {
        CellFormat& cell = formats_[FormatKey(row, col)];
        change(cell);
        if (cell.empty())
            formats_.remove(FormatKey(row, col));
    }
    // A row's back and text colours (invalid: none).
    QColor rowBack(int row) const { return RowColour(rowBack_, row); }
    QColor rowFore(int row) const { return RowColour(rowFore_, row); }
    void setRowBack(int row, const QColor& color) { SetRowColour(rowBack_, rows_, row, color); }
    void setRowFore(int row, const QColor& color) { SetRowColour(rowFore_, rows_, row, color); }

private:
    // A whole number or a floating-point number in place; a text as where
    // its UTF-8 bytes begin in texts_ and how many there are.
    union Cell {
        qint64 integer;
        double real;
        struct {
            std::uint32_t offset;
            std::uint32_t size;
        } text;
    };

    std::size_t index(int row, int col) const { return std::size_t(row) * std::size_t(cols_) + std::size_t(col); }
    void countRow()
    {
        if (++filled_ == cols_) {
            filled_ = 0;
            ++rows_;
        }
    }
    void appendCell(Kind kind, Cell cell)
    {
        cells_.push_back(cell);
        kinds_.push_back(std::uint8_t(kind));
        countRow();
    }
    Cell textCell(const char* text, qsizetype size)
    {
        const std::size_t offset = texts_.append(text, std::size_t(size));
        if (offset + std::size_t(size) > std::numeric_limits<std::uint32_t>::max())
            TooMuchText();
        Cell cell;
        cell.text.offset = std::uint32_t(offset);
        cell.text.size = std::uint32_t(size);
        return cell;
    }
    [[noreturn]] static void TooMuchText();
    void put(std::size_t at, Kind kind, Cell cell);
    QString textAt(std::size_t at) const;
    void forgetText(std::size_t at);
    void packTexts();

    static quint64 FormatKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    static QColor RowColour(const std::vector<QRgb>& colours, int row);
    static void SetRowColour(std::vector<QRgb>& colours, int rows, int row, const QColor& color);

    int rows_ = 0;
    int cols_ = 0;
    int filled_ = 0; // values of the row being appended
    detail::BlockArray<Cell> cells_;
    detail::BlockArray<std::uint8_t> kinds_;
    detail::TextBlocks texts_;
    std::size_t unusedTextBytes_ = 0; // texts no cell points at any more
    QHash<quint64, CellFormat> formats_;
    std::vector<QRgb> rowBack_; // 0: no row colour; empty while no row has one
    std::vector<QRgb> rowFore_;
};

} // namespace platform::ui
