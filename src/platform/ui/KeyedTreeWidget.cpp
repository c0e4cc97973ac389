#include "platform/ui/KeyedTreeWidget.h"

#include <functional>
#include <stdexcept>

namespace platform::ui {

namespace {
constexpr int kKeyRole = Qt::UserRole + 100;
constexpr int kKnownCheckRole = Qt::UserRole + 101;
constexpr int kSequenceRole = Qt::UserRole + 102;
} // namespace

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
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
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

void KeyedTreeWidget::prepareItem(QTreeWidgetItem* item)
{
    item->setData(0, kSequenceRole, nextSequence_++);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (checkBoxes_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kKnownCheckRole, false);
    }
}

void KeyedTreeWidget::makeTopLevelItems(const std::vector<QStringList>& texts)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(texts.size()));
    for (const QStringList& columns : texts) {
        // Items not yet in the list: setting their texts raises nothing.
        auto* item = new QTreeWidgetItem(columns);
        prepareItem(item);
        items.append(item);
    }
    settingCheck_ = true;
    addingItem_ = true;
    addTopLevelItems(items);
    addingItem_ = false;
    settingCheck_ = false;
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
    return item && item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked;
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
