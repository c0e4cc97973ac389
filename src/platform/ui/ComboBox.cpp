#include "platform/ui/ComboBox.h"

#include <stdexcept>

#include <QSignalBlocker>

namespace platform::ui {

int AddComboItem(QComboBox* combo, const QString& text, int code)
{
    int index = combo->count();
    if (const auto* box = qobject_cast<const ComboBox*>(combo); box && box->sorted()) {
        // After the items that sort before it or equal to it.
        index = 0;
        while (index < combo->count() && QString::compare(combo->itemText(index), text, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    const int selected = combo->currentIndex();
    // A non-editable QComboBox selects the first item put into an empty
    // list; here a list gets its selection only when it is chosen.
    const QSignalBlocker quiet(combo);
    combo->insertItem(index, text, code);
    if (selected < 0 && combo->currentIndex() >= 0)
        combo->setCurrentIndex(-1);
    return index;
}

int ComboItemCode(const QComboBox* combo, int index)
{
    if (index < 0 || index >= combo->count())
        throw std::out_of_range("Invalid property array index");
    return combo->itemData(index).toInt();
}

void SetComboItemCode(QComboBox* combo, int index, int code)
{
    if (index < 0 || index >= combo->count())
        throw std::out_of_range("Invalid property array index");
    combo->setItemData(index, code);
}

int FindComboCode(const QComboBox* combo, int code)
{
    for (int index = 0; index < combo->count(); ++index)
        if (combo->itemData(index).toInt() == code)
            return index;
    return -1;
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    // Enter in an editable box keeps the text without adding it to the list.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit clicked();
    });
    // Picking the item that is already selected changes no index, but is a
    // choice all the same.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index == indexAtPopup_)
            emit clicked();
        indexAtPopup_ = -1;
    });
}

int ComboBox::currentCode() const
{
    const int index = currentIndex();
    return index < 0 ? 0 : itemData(index).toInt();
}

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        throw std::out_of_range("Invalid property value");
    setCurrentIndex(index);
}

void ComboBox::showPopup()
{
    indexAtPopup_ = currentIndex();
    QComboBox::showPopup();
}

} // namespace platform::ui
