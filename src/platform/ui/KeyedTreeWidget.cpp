#include "platform/ui/KeyedTreeWidget.h"

#include <functional>
#include <stdexcept>

namespace platform::ui {

namespace {
constexpr int kKeyRole = Qt::UserRole + 100;
constexpr int kKnownCheckRole = Qt::UserRole + 101;
constexpr int kSequenceRole = Qt::UserRole + 102;
constexpr int kCheckChangedRole = Qt::UserRole + 103;
} // namespace

// An item that keeps its texts, key, sequence and known tick as members: a
// long list makes thousands at once, and the base class keeps every value as
// a variant in lists of its own, grown one column at a time. An item made
// with its texts (a row of a long list, which has no children) keeps its
// check box too, and so holds no value of the base class at all until one is
// set (its column count there stays 0 till then). Texts beyond those it was
// made with, and every other value, stay with the base class.
class KeyedTreeWidget::Item : public QTreeWidgetItem {
public:
    Item() = default;
    explicit Item(QStringList texts) : texts_(std::move(texts)), ownsCheck_(true) {}

    QString key;
    int sequence = 0;
    bool knownCheck = false;

    QVariant data(int column, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column >= 0 && column < texts_.size())
                return texts_.at(column);
            break;
        case kKeyRole:
            if (column == 0)
                return key.isNull() ? QVariant() : QVariant(key);
            break;
        case kSequenceRole:
            if (column == 0)
                return sequence;
            break;
        case kKnownCheckRole:
            if (column == 0)
                return knownCheck;
            break;
        case Qt::CheckStateRole:
            if (column == 0 && ownsCheck_)
                return hasCheck_ ? QVariant(int(check_)) : QVariant();
            break;
        default: break;
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && role == kKeyRole) {
            key = value.toString();
            return;
        }
        if (column == 0 && role == kSequenceRole) {
            sequence = value.toInt();
            return;
        }
        if (column == 0 && role == kKnownCheckRole) {
            knownCheck = value.toBool();
            return;
        }
        if (column == 0 && role == Qt::CheckStateRole && ownsCheck_) {
            const bool has = value.isValid();
            const auto check = has ? Qt::CheckState(value.toInt()) : Qt::Unchecked;
            if (has == hasCheck_ && check == check_)
                return; // unchanged: no event, as the base class does
            hasCheck_ = has;
            check_ = check;
            // In a list, the base class raises the change of the box's cell.
            if (treeWidget())
                QTreeWidgetItem::setData(0, kCheckChangedRole, ++checkChanges_);
            return;
        }
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < texts_.size()) {
            const QString text = value.toString();
            if (texts_.at(column) == text)
                return; // unchanged: no event, as the base class does
            texts_[column] = text;
        }
        // The base class raises the change for the list.
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    QStringList texts_;
    bool ownsCheck_ = false;
    bool hasCheck_ = false;
    Qt::CheckState check_ = Qt::Unchecked;
    int checkChanges_ = 0;
};

KeyedTreeWidget::KeyedTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The key index is rebuilt after any removal, whoever removed the items.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        forgetKeys();
        nextSequence_ = 1;
    });
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { forgetKeys(); });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (!addingItem_)
            forgetKeys();
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 0 || !checkBoxes_ || settingCheck_)
            return;
        const bool checked = item->checkState(0) == Qt::Checked;
        if (item->data(0, kKnownCheckRole).toBool() == checked)
            return;
        item->setData(0, kKnownCheckRole, checked);
        userChecked(item);
    });
}

const QHash<QString, QTreeWidgetItem*>& KeyedTreeWidget::keys() const
{
    if (!keysValid_) {
        keys_.clear();
        for (QTreeWidgetItem* item : allItems()) {
            const QString key = itemKey(item);
            if (!key.isEmpty() && !keys_.contains(key))
                keys_.insert(key, item);
        }
        keysValid_ = true;
    }
    return keys_;
}

QTreeWidgetItem* KeyedTreeWidget::findKey(const QString& key) const
{
    if (key.isEmpty())
        return nullptr;
    return keys().value(key, nullptr);
}

QString KeyedTreeWidget::itemKey(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

int KeyedTreeWidget::itemSequence(const QTreeWidgetItem* item)
{
    return item->data(0, kSequenceRole).toInt();
}

std::vector<QTreeWidgetItem*> KeyedTreeWidget::allItems() const
{
    std::vector<QTreeWidgetItem*> items;
    const std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        items.push_back(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i));
    return items;
}

QTreeWidgetItem* KeyedTreeWidget::makeItem(QTreeWidgetItem* parent, const QString& key, const QString& text)
{
    if (findKey(key))
        throw std::invalid_argument("Key is not unique in collection");
    auto* item = new Item;
    item->setText(0, text);
    item->key = key;
    prepareItem(item);
    settingCheck_ = true;
    addingItem_ = true;
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    addingItem_ = false;
    settingCheck_ = false;
    if (keysValid_ && !key.isEmpty())
        keys_.insert(key, item);
    return item;
}

void KeyedTreeWidget::prepareItem(Item* item)
{
    item->sequence = nextSequence_++;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (checkBoxes_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->knownCheck = false;
    }
}

void KeyedTreeWidget::addPreparedItems(const QList<QTreeWidgetItem*>& items)
{
    settingCheck_ = true;
    addingItem_ = true;
    addTopLevelItems(items);
    addingItem_ = false;
    settingCheck_ = false;
}

void KeyedTreeWidget::makeTopLevelItems(std::vector<QStringList> texts)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(texts.size()));
    for (QStringList& columns : texts) {
        auto* item = new Item(std::move(columns));
        prepareItem(item);
        items.append(item);
    }
    addPreparedItems(items);
}

void KeyedTreeWidget::makeTopLevelItems(std::vector<KeyedTexts> texts)
{
    if (topLevelItemCount() > 0)
        for (const KeyedTexts& row : texts)
            if (findKey(row.key))
                throw std::invalid_argument("Key is not unique in collection");
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(texts.size()));
    for (KeyedTexts& row : texts) {
        auto* item = new Item(std::move(row.texts));
        item->key = std::move(row.key);
        prepareItem(item);
        items.append(item);
    }
    addPreparedItems(items);
    // The key index is made again when a key is next looked for: a long list
    // is mostly shown and never searched by key.
    forgetKeys();
    keys_.clear();
}

void KeyedTreeWidget::setCheckBoxes(bool on)
{
    checkBoxes_ = on;
    settingCheck_ = true;
    for (QTreeWidgetItem* item : allItems()) {
        if (on) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, kKnownCheckRole, false);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    settingCheck_ = false;
}

bool KeyedTreeWidget::isChecked(const QTreeWidgetItem* item)
{
    if (!item)
        return false;
    const QVariant state = item->data(0, Qt::CheckStateRole);
    return state.isValid() && state.toInt() == Qt::Checked;
}

void KeyedTreeWidget::setChecked(QTreeWidgetItem* item, bool checked)
{
    if (!item || !checkBoxes_)
        return;
    settingCheck_ = true;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kKnownCheckRole, checked);
    settingCheck_ = false;
}

} // namespace platform::ui
