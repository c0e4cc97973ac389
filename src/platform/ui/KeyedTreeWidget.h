#pragma once

#include <vector>

#include <QHash>
#include <QString>
#include <QTreeWidget>

// What the list view and the tree view share: items found by a text key
// ("EC12", "E7"), an optional check box on every item, and events that tell
// the user's ticks from the program's.
namespace platform::ui {

class KeyedTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit KeyedTreeWidget(QWidget* parent = nullptr);

    // One item of a long list: its key (empty: none) and its texts, column by column.
    struct KeyedTexts {
        QString key;
        QStringList texts;
    };

    // The item with that key; nullptr when there is none (or key is empty).
    QTreeWidgetItem* findKey(const QString& key) const;
    static QString itemKey(const QTreeWidgetItem* item);

    // A check box on every item; switching it on gives every item an empty
    // box, switching it off removes the boxes.
    bool checkBoxes() const { return checkBoxes_; }
    void setCheckBoxes(bool on);
    static bool isChecked(const QTreeWidgetItem* item);
    // Ticks or unticks an item from the program: no event is raised.
    void setChecked(QTreeWidgetItem* item, bool checked);

    // Every item, parents before their children, in the order shown.
    std::vector<QTreeWidgetItem*> allItems() const;

protected:
    // Makes an item with a key and a text under parent (nullptr: top level),
    // as the last child. Throws std::invalid_argument ("Key is not unique in
    // collection") when the key is taken.
    QTreeWidgetItem* makeItem(QTreeWidgetItem* parent, const QString& key, const QString& text);
    // Makes top-level items without keys after the last one, all in one go
    // (for long lists): each element gives one item's texts, column by column.
    void makeTopLevelItems(std::vector<QStringList> texts);
    // The same with a key for each item. Throws std::invalid_argument ("Key
    // is not unique in collection") before anything is added when a key is
    // taken. The keys of the batch must differ from one another (they come
    // from the rows' own ids): of two alike, the first is found.
    void makeTopLevelItems(std::vector<KeyedTexts> items);
    // The user ticked or unticked an item.
    virtual void userChecked(QTreeWidgetItem* item) = 0;
    // The order in which an item was made (from 1 after each clear).
    static int itemSequence(const QTreeWidgetItem* item);

private:
    class Item;
    // An item's sequence, flags and check box as every item gets them.
    void prepareItem(Item* item);
    // Adds items made and prepared to the end of the top level in one go.
    void addPreparedItems(const QList<QTreeWidgetItem*>& items);
    void forgetKeys() { keysValid_ = false; }
    const QHash<QString, QTreeWidgetItem*>& keys() const;

    bool checkBoxes_ = false;
    bool settingCheck_ = false;
    bool addingItem_ = false;
    int nextSequence_ = 1;
    mutable bool keysValid_ = false;
    mutable QHash<QString, QTreeWidgetItem*> keys_;
};

} // namespace platform::ui
