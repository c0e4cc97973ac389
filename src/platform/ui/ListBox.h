#pragma once

#include <QListWidget>
#include <QString>

// List boxes whose items carry a signed 32-bit code beside their text, with
// an optional check box on every item (the lists of ticked choices). A name
// too long for the box is cut in its middle, whole in its tool tip.
namespace platform::ui {

// Adds an item with its code at the end and returns its index; in a ListBox
// with check boxes the item starts unticked. Adding selects nothing.
int AddListItem(QListWidget* list, const QString& text, int code);
// The code of an item; throws std::out_of_range ("Invalid property array
// index") for an index outside the list.
int ListItemCode(const QListWidget* list, int index);

class ListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    // Check boxes on every item (set before the list is filled).
    bool checkBoxes() const { return checkBoxes_; }
    void setCheckBoxes(bool on);

    int addItem(const QString& text, int code = 0) { return AddListItem(this, text, code); }
    int itemCode(int index) const { return ListItemCode(this, index); }
    int listCount() const { return count(); }
    int listIndex() const { return currentRow(); }
    // Selects an item (-1 selects nothing); an index outside the list throws
    // std::out_of_range ("Invalid property value").
    void setListIndex(int index);
    // The tick of an item. Setting it from the program raises no itemCheck.
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);
    int checkedCount() const;

signals:
    // The selection moved (by the user or the program) or the user clicked
    // an item.
    void clicked();
    // The user ticked or unticked an item.
    void itemCheck(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A text cut with "…" shows whole in the tool tip of its item.
    bool viewportEvent(QEvent* event) override;

private:
    int rowAtPress_ = -1;
    bool checkBoxes_ = false;
    bool settingCheck_ = false;
};

} // namespace platform::ui
