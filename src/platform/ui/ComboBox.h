#pragma once

#include <vector>

#include <QComboBox>
#include <QString>

#include "platform/ui/ComboItemModel.h"

// Combo boxes whose items carry a signed 32-bit code beside their text (the
// record's key). The free functions work on any QComboBox, so the common
// fill routines take either; ComboBox adds a sorted list and the Click event
// the screens hang their handling on.
namespace platform::ui {

// Adds an item with its code and returns its index: at the end, or at its
// place in alphabetical order (letter case ignored) when the combo is a
// sorted ComboBox. Adding never changes which item is selected, and raises
// no selection event (an empty combo stays without a selection).
int AddComboItem(QComboBox* combo, const QString& text, int code);

struct ComboItem {
    QString text;
    int code = 0;
};
// Adds items in one step, where AddComboItem one after another would put
// them (a fill from a query that is already sorted stays in its order), and
// returns the index each item ends at. Nothing is selected and no event is
// raised. A long list is shown without measuring every text: the combo keeps
// the width of a few dozen characters rather than of its longest item.
//
// The first `leading` items (a placeholder such as "- Select -") go before
// everything else in their own order and stay there: a sorted combo sorts
// only the items after them, now and when items are added later, so a name
// such as "'t Hooft" never comes before the placeholder.
std::vector<int> AddComboItems(QComboBox* combo, std::vector<ComboItem> items, int leading = 0);
// The same with items gathered with their texts in UTF-8.
std::vector<int> AddComboItems(QComboBox* combo, ComboItems&& items, int leading = 0);
// How many first items keep their place before the sorted ones (the
// `leading` items added last); 0 for a combo other than ComboBox.
int LeadingComboItems(const QComboBox* combo);
// The code of an item; throws std::out_of_range ("Invalid property array
// index") for an index outside the list.
int ComboItemCode(const QComboBox* combo, int index);
void SetComboItemCode(QComboBox* combo, int index, int code);
// The index of the first item with that code, -1 when none has it.
int FindComboCode(const QComboBox* combo, int code);

class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    // A sorted list keeps its items in alphabetical order as they are added.
    bool sorted() const { return sorted_; }
    void setSorted(bool sorted) { sorted_ = sorted; }
    // The first items that stay first whatever sorts before them (see
    // AddComboItems); emptying the list or removing them ends it.
    int leadingItems() const { return leading_; }
    void setLeadingItems(int leading) { leading_ = leading; }

    int addItem(const QString& text, int code = 0) { return AddComboItem(this, text, code); }
    int itemCode(int index) const { return ComboItemCode(this, index); }
    void setItemCode(int index, int code) { SetComboItemCode(this, index, code); }
    // The selected item's code; 0 when nothing is selected.
    int currentCode() const;
    int listCount() const { return count(); }
    int listIndex() const { return currentIndex(); }
    // Selects an item (-1 selects nothing); an index outside the list throws
    // std::out_of_range ("Invalid property value").
    void setListIndex(int index);
    // The chosen item's text as the box shows it: cut in its middle with "…"
    // when it is wider than the box, so that a cut name never passes for a
    // whole one and keeps both its beginning and its end.
    QString shownText() const;

signals:
    // A choice: raised whenever an item becomes selected, by the user or by
    // the program (setListIndex, the fill routines), and when the user picks
    // the item that was already selected. Emptying the list or clearing the
    // selection raises nothing.
    void clicked();

protected:
    void showPopup() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool sorted_ = false;
    int leading_ = 0;
    int indexAtPopup_ = -1;
};

} // namespace platform::ui
