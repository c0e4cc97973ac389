/*
 * Stores the grid's cell values in flat row-major arrays: one kind byte per cell (null, text,
 * integer or real) beside a Cell whose integer, real or text member is read according to that
 * kind. Texts are kept as UTF-8 in a block-based store and referenced by offset and size. A
 * replaced or dropped text is not freed at once; its bytes are counted in unusedTextBytes_, and
 * packTexts copies the live texts into a fresh store once that waste passes 1 MiB and half the
 * store. Cell formats live in a hash whose key holds the row in its high 32 bits and the column in
 * its low 32 bits, and row colours live in vectors created on first use. Freed blocks are kept for
 * reuse in a per-thread pool capped at 64 MiB.
 */
#include "platform/ui/GridModel.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace platform::ui {

namespace {

// ULongLong is not listed here, so it takes the real path and is stored as a double.
bool IsWholeNumber(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// Texts are packed again once more than this many of their bytes, and more
// than half of them, belong to no cell.
constexpr std::size_t kPackAbove = 1 << 20;

} // namespace

namespace {

// Caps the bytes held in each thread's pool; a block that would push past the cap is deleted
// instead.
constexpr std::size_t kKeptBlockBytes = std::size_t(64) << 20;

// Set once a thread's kept blocks are gone (its end): a grid that outlives
// them gives its blocks straight back to the system.
thread_local bool t_keptGone = false;

// The blocks given back, newest last.
struct KeptBlocks {
    // The size is kept with each block because TakeBlock reuses only a block of exactly the
    // requested size.
    std::vector<std::pair<std::size_t, void*>> blocks;
    std::size_t bytes = 0;
    ~KeptBlocks()
    {
        // The flag is set first, so any later GiveBackBlock or TakeBlock on this thread bypasses
        // the destroyed pool and goes straight to operator delete or new.
        t_keptGone = true;
        for (const auto& [size, block] : blocks)
            ::operator delete(block);
    }
};

KeptBlocks& Kept()
{
    // Being a function-local thread_local, the pool is built in each thread on first use.
    thread_local KeptBlocks kept;
    return kept;
}

} // namespace

void* detail::TakeBlock(std::size_t bytes)
{
    if (t_keptGone)
        return ::operator new(bytes);
    KeptBlocks& kept = Kept();
    // Searches newest first, so the most recently returned block of the exact size is reused; with
    // no match it falls back to operator new.
    for (std::size_t at = kept.blocks.size(); at-- > 0;) {
        if (kept.blocks[at].first != bytes)
            continue;
        void* block = kept.blocks[at].second;
        kept.blocks.erase(kept.blocks.begin() + std::ptrdiff_t(at));
        kept.bytes -= bytes;
        return block;
    }
    return ::operator new(bytes);
}

void detail::GiveBackBlock(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (t_keptGone) {
        ::operator delete(block);
        return;
    }
    KeptBlocks& kept = Kept();
    // The block is kept while the pool stays within 64 MiB; if growing the vector throws, the
    // block is deleted instead, so the function still never throws.
    if (kept.bytes + bytes <= kKeptBlockBytes) {
        try {
            kept.blocks.emplace_back(bytes, block);
            kept.bytes += bytes;
            return;
        } catch (...) {
        }
    }
    ::operator delete(block);
}

std::size_t detail::TextBlocks::appendInNewBlock(const char* text, std::size_t size)
{
    // A new block at the next block's place; a long text takes as many
    // places as it needs, the first pointing at its block.
    const std::size_t offset = blocks_.size() << kShift;
    const std::size_t places = std::max<std::size_t>(1, (size + kBlock - 1) >> kShift);
    // The block is allocated at max(size, kBlock) bytes, so a long text lies whole in one block,
    // while the null slots after it keep later offsets in step with blocks_.size() << kShift.
    blocks_.push_back(MakeBlock<char>(std::max(size, kBlock)));
    for (std::size_t place = 1; place < places; ++place)
        blocks_.push_back(nullptr);
    std::memcpy(at(offset), text, size);
    // After a text longer than a block the next one starts a block of its own.
    end_ = places > 1 ? blocks_.size() << kShift : offset + size;
    return offset;
}

// A negative column count is clamped to 0.
GridModel::GridModel(int cols) : cols_(std::max(0, cols)) {}

void GridModel::TooMuchText()
{
    throw std::length_error("The grid holds too much text");
}

void GridModel::appendText(QStringView text)
{
    // Empty text is stored as null rather than as zero-length text, so text() cannot tell the two
    // apart.
    if (text.isEmpty()) {
        appendNull();
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    appendUtf8(utf8.constData(), utf8.size());
}

void GridModel::append(const QVariant& value)
{
    if (value.isNull()) {
        appendNull();
        return;
    }
    const int type = value.typeId();
    // A QString is read straight from the variant; whole numbers become integers, while float,
    // double and unsigned 64-bit values become reals. Any other type is stored as its text form.
    if (type == QMetaType::QString)
        appendText(*static_cast<const QString*>(value.constData()));
    else if (IsWholeNumber(type))
        appendInteger(value.toLongLong());
    else if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::ULongLong)
        appendReal(value.toDouble());
    else
        appendText(value.toString());
}

QString GridModel::textAt(std::size_t at) const
{
    const Cell& cell = cells_[at];
    switch (Kind(kinds_[at])) {
    case Kind::Null: return QString();
    case Kind::Text: return QString::fromUtf8(texts_.at(cell.text.offset), qsizetype(cell.text.size));
    case Kind::Integer: return QString::number(cell.integer);
    // Reals are formatted with 15 significant digits, so 0.1 shows as "0.1" and 1e20 as "1e+20".
    case Kind::Real: return QString::number(cell.real, 'g', 15);
    }
    return QString();
}

QString GridModel::text(int row, int col) const
{
    return textAt(index(row, col));
}

QVariant GridModel::value(int row, int col) const
{
    const std::size_t at = index(row, col);
    // Text comes back as a QString, numbers as qlonglong or double, and null as an invalid
    // QVariant.
    switch (Kind(kinds_[at])) {
    case Kind::Null: return QVariant();
    case Kind::Text: return textAt(at);
    case Kind::Integer: return QVariant(qlonglong(cells_[at].integer));
    case Kind::Real: return QVariant(cells_[at].real);
    }
    return QVariant();
}

bool GridModel::sameText(int row, int otherRow, int col) const
{
    const std::size_t a = index(row, col);
    const std::size_t b = index(otherRow, col);
    // Two text cells compare their UTF-8 bytes directly without building strings; any other pair
    // compares display text, so the integer 5 and the text "5" count as the same.
    if (kinds_[a] == std::uint8_t(Kind::Text) && kinds_[b] == std::uint8_t(Kind::Text)) {
        const auto& x = cells_[a].text;
        const auto& y = cells_[b].text;
        return x.size == y.size && std::memcmp(texts_.at(x.offset), texts_.at(y.offset), x.size) == 0;
    }
    return textAt(a) == textAt(b);
}

void GridModel::forgetText(std::size_t at)
{
    // Only counts the bytes; the store itself is untouched until packTexts runs.
    if (kinds_[at] == std::uint8_t(Kind::Text))
        unusedTextBytes_ += cells_[at].text.size;
}

void GridModel::put(std::size_t at, Kind kind, Cell cell)
{
    forgetText(at);
    cells_[at] = cell;
    kinds_[at] = std::uint8_t(kind);
    // Packs once the waste exceeds both 1 MiB and half of the store's end offset: with the store
    // ending at 3 MiB, 1.6 MiB unused triggers packing and 1.2 MiB does not.
    if (unusedTextBytes_ > kPackAbove && unusedTextBytes_ > texts_.end() / 2)
        packTexts();
}

void GridModel::setText(int row, int col, QStringView text)
{
    const std::size_t at = index(row, col);
    // Empty text makes the cell null, as in appendText.
    if (text.isEmpty()) {
        put(at, Kind::Null, Cell{0});
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    Cell& old = cells_[at];
    if (kinds_[at] == std::uint8_t(Kind::Text) && std::size_t(utf8.size()) <= old.text.size) {
        // A text no longer than the one it replaces takes its place.
        std::memcpy(texts_.at(old.text.offset), utf8.constData(), std::size_t(utf8.size()));
        // The leftover tail is counted as unused: replacing 10 bytes with 6 adds 4.
        unusedTextBytes_ += old.text.size - std::uint32_t(utf8.size());
        old.text.size = std::uint32_t(utf8.size());
        return;
    }
    // A longer text, or one replacing a non-text cell, is appended anew, and put counts the old
    // text as unused.
    put(at, Kind::Text, textCell(utf8.constData(), utf8.size()));
}

void GridModel::setValue(int row, int col, const QVariant& value)
{
    // A null variant clears the cell; otherwise the type is sorted as in append.
    if (value.isNull()) {
        put(index(row, col), Kind::Null, Cell{0});
        return;
    }
    const int type = value.typeId();
    Cell cell;
    if (IsWholeNumber(type)) {
        cell.integer = value.toLongLong();
        put(index(row, col), Kind::Integer, cell);
    } else if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::ULongLong) {
        cell.real = value.toDouble();
        put(index(row, col), Kind::Real, cell);
    } else if (type == QMetaType::QString) {
        setText(row, col, *static_cast<const QString*>(value.constData()));
    } else {
        setText(row, col, value.toString());
    }
}

void GridModel::packTexts()
{
    // Copies each live text into a fresh store in cell order and updates its offset; the dropped
    // and leftover bytes go with the old store.
    detail::TextBlocks packed;
    for (std::size_t at = 0; at < kinds_.size(); ++at) {
        if (kinds_[at] != std::uint8_t(Kind::Text))
            continue;
        auto& text = cells_[at].text;
        text.offset = std::uint32_t(packed.append(texts_.at(text.offset), text.size));
    }
    texts_ = std::move(packed);
    unusedTextBytes_ = 0;
}

void GridModel::clear()
{
    // Keeps the row and column counts; only the values, texts, formats and row colours are
    // cleared.
    cells_.fill(Cell{0});
    kinds_.fill(std::uint8_t(Kind::Null));
    texts_.clear();
    unusedTextBytes_ = 0;
    formats_.clear();
    rowBack_.clear();
    rowFore_.clear();
}

void GridModel::resize(int rows, int cols)
{
    rows = std::max(0, rows);
    cols = std::max(0, cols);
    // Whole rows only: values appended beyond the last whole row are dropped.
    for (std::size_t at = std::size_t(rows_) * std::size_t(cols_); at < kinds_.size(); ++at)
        forgetText(at);
    // Trims the arrays to whole rows of the current size before any reshaping.
    cells_.resize(std::size_t(rows_) * std::size_t(cols_), Cell{0});
    kinds_.resize(cells_.size(), std::uint8_t(Kind::Null));
    filled_ = 0;
    // With the same width, the row-major layout lets rows be cut or added at the end in place.
    if (cols == cols_) {
        for (std::size_t at = std::size_t(rows) * std::size_t(cols); at < kinds_.size(); ++at)
            forgetText(at);
        cells_.resize(std::size_t(rows) * std::size_t(cols), Cell{0});
        kinds_.resize(cells_.size(), std::uint8_t(Kind::Null));
    } else {
        // With a different width, each kept cell moves to its new index r * cols + c; the text of
        // a cell outside the kept rectangle is counted as unused.
        detail::BlockArray<Cell> cells;
        detail::BlockArray<std::uint8_t> kinds;
        cells.resize(std::size_t(rows) * std::size_t(cols), Cell{0});
        kinds.resize(cells.size(), std::uint8_t(Kind::Null));
        const int keepRows = std::min(rows, rows_);
        const int keepCols = std::min(cols, cols_);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) {
                const std::size_t from = index(r, c);
                if (r < keepRows && c < keepCols) {
                    cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)] = cells_[from];
                    kinds[std::size_t(r) * std::size_t(cols) + std::size_t(c)] = kinds_[from];
                } else {
                    forgetText(from);
                }
            }
        cells_ = std::move(cells);
        kinds_ = std::move(kinds);
    }
    rows_ = rows;
    cols_ = cols;
    // Row colour vectors exist only once a colour has been set, so an empty vector stays empty.
    if (!rowBack_.empty())
        rowBack_.resize(std::size_t(rows_), 0);
    if (!rowFore_.empty())
        rowFore_.resize(std::size_t(rows_), 0);
    // Drops the formats of cells that no longer exist.
    for (auto it = formats_.begin(); it != formats_.end();) {
        const int row = int(it.key() >> 32);
        const int col = int(it.key() & 0xFFFFFFFFu);
        if (row >= rows_ || col >= cols_)
            it = formats_.erase(it);
        else
            ++it;
    }
    if (unusedTextBytes_ > kPackAbove && unusedTextBytes_ > texts_.end() / 2)
        packTexts();
}

void GridModel::insertRow(int row)
{
    const std::size_t at = std::size_t(row) * std::size_t(cols_);
    cells_.insert(at, std::size_t(cols_), Cell{0});
    kinds_.insert(at, std::size_t(cols_), std::uint8_t(Kind::Null));
    ++rows_;
    if (!rowBack_.empty())
        rowBack_.insert(rowBack_.begin() + row, QRgb(0));
    if (!rowFore_.empty())
        rowFore_.insert(rowFore_.begin() + row, QRgb(0));
    // Formats at or below the new row shift down by one; inserting at the end moves nothing, so
    // the rehash is skipped.
    if (row < rows_ - 1 && !formats_.isEmpty()) {
        QHash<quint64, CellFormat> moved;
        for (auto it = formats_.cbegin(); it != formats_.cend(); ++it) {
            const int r = int(it.key() >> 32);
            const int c = int(it.key() & 0xFFFFFFFFu);
            moved.insert(FormatKey(r >= row ? r + 1 : r, c), it.value());
        }
        formats_ = std::move(moved);
    }
}

void GridModel::removeRow(int row)
{
    const std::size_t at = std::size_t(row) * std::size_t(cols_);
    // The removed row's texts are counted as unused before its cells go.
    for (std::size_t k = at; k < at + std::size_t(cols_); ++k)
        forgetText(k);
    cells_.erase(at, std::size_t(cols_));
    kinds_.erase(at, std::size_t(cols_));
    --rows_;
    if (!rowBack_.empty())
        rowBack_.erase(rowBack_.begin() + row);
    if (!rowFore_.empty())
        rowFore_.erase(rowFore_.begin() + row);
    if (!formats_.isEmpty()) {
        QHash<quint64, CellFormat> moved;
        for (auto it = formats_.cbegin(); it != formats_.cend(); ++it) {
            const int r = int(it.key() >> 32);
            const int c = int(it.key() & 0xFFFFFFFFu);
            // The removed row's formats are dropped and those below it shift up by one.
            if (r != row)
                moved.insert(FormatKey(r > row ? r - 1 : r, c), it.value());
        }
        formats_ = std::move(moved);
    }
    if (unusedTextBytes_ > kPackAbove && unusedTextBytes_ > texts_.end() / 2)
        packTexts();
}

const GridModel::CellFormat* GridModel::format(int row, int col) const
{
    // Skips hashing the key when no cell has a format.
    if (formats_.isEmpty())
        return nullptr;
    const auto it = formats_.constFind(FormatKey(row, col));
    return it == formats_.cend() ? nullptr : &it.value();
}

QColor GridModel::RowColour(const std::vector<QRgb>& colours, int row)
{
    // A 0 entry means no colour; a row past the vector's end or holding 0 gives an invalid QColor.
    return std::size_t(row) < colours.size() && colours[std::size_t(row)] ? QColor::fromRgba(colours[std::size_t(row)])
                                                                          : QColor();
}

void GridModel::SetRowColour(std::vector<QRgb>& colours, int rows, int row, const QColor& color)
{
    // The vector is created, sized to rows, only when a first valid colour is set; clearing a
    // colour while the vector is empty does nothing.
    if (colours.empty()) {
        if (!color.isValid())
            return;
        colours.assign(std::size_t(rows), 0);
    }
    // A valid colour is never 0: its alpha is kept.
    colours[std::size_t(row)] = color.isValid() ? (color.rgba() | 0x01000000u) : 0;
}

} // namespace platform::ui
