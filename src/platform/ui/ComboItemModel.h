#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QStringView>

// The items of a ComboBox: a text and a 32-bit code each, the texts kept in
// UTF-8 one after another in one block, so that a list of a hundred thousand
// customers takes little more room than their names.
namespace platform::ui {

// Items gathered to be added in one step (AddComboItems), their texts kept
// as read: a long list read from a query makes no text object per item.
class ComboItems {
public:
    void add(QStringView text, int code);
    // A text in UTF-8.
    void addUtf8(const char* text, qsizetype size, int code);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    QString text(std::size_t at) const;
    int code(std::size_t at) const { return entries_[at].code; }
    bool hasCode(std::size_t at) const { return entries_[at].hasCode; }

private:
    friend class ComboItemModel;
    struct Entry {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::int32_t code = 0;
        bool hasCode = false;
    };
    Entry textEntry(const char* text, std::size_t size);
    void reserve(std::size_t items, std::size_t bytes);

    std::vector<Entry> entries_;
    std::string texts_;
};

// The model a ComboBox shows its items from. It offers what a combo asks of
// its items: the text (display and edit role) and the code (Qt::UserRole; an
// item added without one has none). Other roles hold nothing.
class ComboItemModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Sets the text (display or edit role) or the code (Qt::UserRole: a
    // value that reads as a whole number; an invalid value removes the code).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Appends the items in the order given (indexes into items).
    void append(ComboItems&& items, const std::vector<int>& order);

private:
    void packIfMostlyUnused();

    ComboItems items_;
    std::size_t unusedBytes_ = 0; // texts no item points at any more
};

} // namespace platform::ui
