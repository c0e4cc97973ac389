/*
 * Keeps combo items as small fixed-size entries that point into one shared UTF-8 block. ComboItems
 * gathers them, and ComboItemModel serves them to the view and edits them in place. Setting a new
 * text appends its bytes to the block and leaves the old ones behind, and removing rows leaves
 * theirs too. unusedBytes_ counts those bytes, and packIfMostlyUnused rebuilds the block once they
 * pass half of it. append moves a gathered ComboItems into the model: it takes the block whole
 * when the model is empty and the order is unchanged, and otherwise copies each text in the order
 * given.
 */
#include "platform/ui/ComboItemModel.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform::ui {

ComboItems::Entry ComboItems::textEntry(const char* text, std::size_t size)
{
    // Offsets and sizes are 32-bit, so the block may not grow past that range. For example, a
    // block of 4,294,967,290 bytes plus a 10-byte text throws, and nothing is appended.
    if (texts_.size() + size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("The list holds too much text");
    Entry entry;
    entry.offset = std::uint32_t(texts_.size());
    entry.size = std::uint32_t(size);
    texts_.append(text, size);
    return entry;
}

void ComboItems::reserve(std::size_t items, std::size_t bytes)
{
    entries_.reserve(items);
    texts_.reserve(bytes);
}

void ComboItems::add(QStringView text, int code)
{
    const QByteArray utf8 = text.toUtf8();
    addUtf8(utf8.constData(), utf8.size(), code);
}

void ComboItems::addUtf8(const char* text, qsizetype size, int code)
{
    // A negative size is read as an empty text, so it never wraps to a huge unsigned length.
    Entry entry = textEntry(text, std::size_t(std::max<qsizetype>(0, size)));
    entry.code = code;
    entry.hasCode = true;
    entries_.push_back(entry);
}

QString ComboItems::text(std::size_t at) const
{
    const Entry& entry = entries_[at];
    // The text is decoded on each call, so no QString is kept per item.
    return QString::fromUtf8(texts_.data() + entry.offset, qsizetype(entry.size));
}

int ComboItemModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant ComboItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(items_.size()) || index.column() != 0)
        return QVariant();
    const std::size_t row = std::size_t(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return items_.text(row);
    // An item without a code gives an invalid QVariant rather than 0, so callers can tell "no
    // code" from code 0.
    case Qt::UserRole: return items_.hasCode(row) ? QVariant(items_.code(row)) : QVariant();
    default: return QVariant();
    }
}

bool ComboItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= int(items_.size()) || index.column() != 0)
        return false;
    ComboItems::Entry& entry = items_.entries_[std::size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QByteArray utf8 = value.toString().toUtf8();
        // The new text is appended before anything else changes, so if textEntry throws, the entry
        // still points at its old text.
        const ComboItems::Entry made = items_.textEntry(utf8.constData(), std::size_t(utf8.size()));
        // The old bytes stay in the block; only the entry moves to the new ones.
        unusedBytes_ += entry.size;
        entry.offset = made.offset;
        entry.size = made.size;
        // Packing may rewrite every offset, so it runs only once this entry points at its new
        // text.
        packIfMostlyUnused();
    } else if (role == Qt::UserRole) {
        if (!value.isValid()) {
            entry.hasCode = false;
            entry.code = 0;
        } else {
            bool whole = false;
            // For example, "12" gives 12, while "abc" fails, and the item is then left unchanged
            // and false is returned.
            const int code = value.toInt(&whole);
            if (!whole)
                return false;
            entry.hasCode = true;
            entry.code = code;
        }
    } else {
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

bool ComboItemModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > int(items_.size()) || count <= 0)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    // New rows are empty texts with no code, pointing at the block's end; with size 0 they add
    // nothing to the unused count when later replaced or removed.
    ComboItems::Entry empty;
    empty.offset = std::uint32_t(items_.texts_.size());
    items_.entries_.insert(items_.entries_.begin() + row, std::size_t(count), empty);
    endInsertRows();
    return true;
}

bool ComboItemModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > int(items_.size()))
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    auto& entries = items_.entries_;
    // The sizes are counted before the erase, while the entries still exist.
    for (int k = row; k < row + count; ++k)
        unusedBytes_ += entries[std::size_t(k)].size;
    entries.erase(entries.begin() + row, entries.begin() + row + count);
    packIfMostlyUnused();
    endRemoveRows();
    return true;
}

void ComboItemModel::packIfMostlyUnused()
{
    // With no items left, the whole block is unused, so it is dropped at once, which also frees
    // its capacity.
    if (items_.empty()) {
        items_ = ComboItems();
        unusedBytes_ = 0;
        return;
    }
    // Packing happens only when more than half the block is unused. For example, a 1,000-byte
    // block with 500 unused stays as it is, and one with 501 unused is packed, so the copying
    // stays proportional to the waste.
    if (unusedBytes_ <= items_.texts_.size() / 2)
        return;
    // Most of the block is texts no item shows: keep the others only.
    std::string packed;
    packed.reserve(items_.texts_.size() - unusedBytes_);
    // The texts are copied in row order, so afterwards the block holds exactly the shown texts
    // back to back.
    for (ComboItems::Entry& entry : items_.entries_) {
        const std::uint32_t offset = std::uint32_t(packed.size());
        packed.append(items_.texts_, entry.offset, entry.size);
        entry.offset = offset;
    }
    items_.texts_ = std::move(packed);
    unusedBytes_ = 0;
}

void ComboItemModel::append(ComboItems&& items, const std::vector<int>& order)
{
    if (items.empty())
        return;
    const int first = int(items_.size());
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    bool inOrder = true;
    // The order is checked for being 0, 1, 2, …, which shows whether the gathered list can be
    // taken as it is.
    for (std::size_t at = 0; at < order.size() && inOrder; ++at)
        inOrder = order[at] == int(at);
    // The block can be taken whole only when the model holds nothing, since existing offsets would
    // otherwise point into the wrong block.
    if (items_.empty() && inOrder) {
        // The gathered block becomes the list's as it is.
        items_ = std::move(items);
        items_.texts_.shrink_to_fit();
        items_.entries_.shrink_to_fit();
    } else {
        // Reserving once for the combined size keeps the loop's appends from reallocating again
        // and again.
        items_.reserve(items_.size() + items.size(), items_.texts_.size() + items.texts_.size());
        for (const int at : order) {
            const ComboItems::Entry& from = items.entries_[std::size_t(at)];
            // Each text is copied out of the gathered block and gets an offset in the model's own
            // block.
            ComboItems::Entry entry = items_.textEntry(items.texts_.data() + from.offset, from.size);
            entry.code = from.code;
            entry.hasCode = from.hasCode;
            items_.entries_.push_back(entry);
        }
    }
    // In both branches the moved-from argument is left empty.
    items = ComboItems();
    endInsertRows();
}

} // namespace platform::ui
