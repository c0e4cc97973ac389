#include "platform/ui/ComboBox.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include "platform/ui/ComboItemModel.h"

namespace platform::ui {

namespace {

// Above this many items a combo no longer measures every text for its width
// (Qt would, on first show) and its list takes every row as high as the first.
constexpr int kMeasuredItems = 200;
constexpr int kLongListCharacters = 24;

void FitLongList(QComboBox* combo)
{
    if (combo->count() <= kMeasuredItems)
        return;
    const auto policy = combo->sizeAdjustPolicy();
    if (policy == QComboBox::AdjustToContents || policy == QComboBox::AdjustToContentsOnFirstShow) {
        combo->setMinimumContentsLength(std::max(combo->minimumContentsLength(), kLongListCharacters));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    if (auto* list = qobject_cast<QListView*>(combo->view()))
        list->setUniformItemSizes(true);
}

bool IsSorted(const QComboBox* combo)
{
    const auto* box = qobject_cast<const ComboBox*>(combo);
    return box && box->sorted();
}

bool SortsAfter(const QString& text, const QString& other)
{
    return QString::compare(other, text, Qt::CaseInsensitive) <= 0;
}

void InsertComboItem(QComboBox* combo, int index, const QString& text, int code)
{
    const int selected = combo->currentIndex();
    // A non-editable QComboBox selects the first item put into an empty
    // list; here a list gets its selection only when it is chosen.
    const QSignalBlocker quiet(combo);
    combo->insertItem(index, text, code);
    if (selected < 0 && combo->currentIndex() >= 0)
        combo->setCurrentIndex(-1);
    if (combo->count() == kMeasuredItems + 1)
        FitLongList(combo);
}

} // namespace

int AddComboItem(QComboBox* combo, const QString& text, int code)
{
    int index = combo->count();
    if (IsSorted(combo)) {
        // After the items that sort before it or equal to it, and after the
        // first items that keep their place. A sorted list is in order, so
        // the place is found by halving; an item that comes after the last
        // one (a fill from a query that is already sorted) goes straight to
        // the end.
        const int first = std::min(LeadingComboItems(combo), index);
        const auto after = [&](int at) { return SortsAfter(text, combo->itemText(at)); };
        if (index > first && !after(index - 1)) {
            int low = first;
            int high = index - 1; // the first item known to sort after it
            while (low < high) {
                const int middle = low + (high - low) / 2;
                if (after(middle))
                    low = middle + 1;
                else
                    high = middle;
            }
            index = low;
        }
    }
    InsertComboItem(combo, index, text, code);
    return index;
}

std::vector<int> AddComboItems(QComboBox* combo, std::vector<ComboItem> items, int leading)
{
    ComboItems gathered;
    for (ComboItem& item : items) {
        gathered.add(item.text, item.code);
        item.text = QString();
    }
    return AddComboItems(combo, std::move(gathered), leading);
}

std::vector<int> AddComboItems(QComboBox* combo, ComboItems&& items, int leading)
{
    std::vector<int> places(items.size());
    leading = std::clamp(leading, 0, int(items.size()));
    auto* box = qobject_cast<ComboBox*>(combo);
    auto* standard = qobject_cast<QStandardItemModel*>(combo->model());
    auto* compact = qobject_cast<ComboItemModel*>(combo->model());
    if (combo->count() > 0 || (!standard && !compact) || combo->rootModelIndex().isValid() ||
        combo->modelColumn() != 0) {
        // One by one; the places of the items already added move as later
        // ones go before them. The leading ones go after those that lead already.
        int head = LeadingComboItems(combo);
        for (size_t i = 0; i < items.size(); ++i) {
            int index = head;
            if (int(i) < leading) {
                InsertComboItem(combo, head++, items.text(i), items.code(i));
                if (box)
                    box->setLeadingItems(head);
            } else {
                index = AddComboItem(combo, items.text(i), items.code(i));
            }
            for (size_t j = 0; j < i; ++j)
                if (places[j] >= index)
                    ++places[j];
            places[i] = index;
        }
        return places;
    }
    // Putting each item after the ones that sort before it or equal to it is
    // a stable sort; the leading items stay in front as they are.
    std::vector<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    if (IsSorted(combo)) {
        const auto before = [&](int a, int b) {
            return QString::compare(items.text(size_t(a)), items.text(size_t(b)), Qt::CaseInsensitive) < 0;
        };
        const auto sortedFrom = order.begin() + leading;
        if (!std::is_sorted(sortedFrom, order.end(), before))
            std::stable_sort(sortedFrom, order.end(), before);
    }
    for (size_t place = 0; place < order.size(); ++place)
        places[size_t(order[place])] = int(place);
    const int selected = combo->currentIndex();
    {
        const QSignalBlocker quiet(combo);
        if (compact) {
            compact->append(std::move(items), order);
        } else {
            QList<QStandardItem*> rows;
            rows.reserve(qsizetype(items.size()));
            for (const int at : order) {
                auto* row = new QStandardItem(items.text(size_t(at)));
                row->setData(items.code(size_t(at)), Qt::UserRole);
                rows.append(row);
            }
            standard->invisibleRootItem()->appendRows(rows);
        }
        if (selected < 0 && combo->currentIndex() >= 0)
            combo->setCurrentIndex(-1);
    }
    if (box)
        box->setLeadingItems(leading);
    FitLongList(combo);
    return places;
}

int LeadingComboItems(const QComboBox* combo)
{
    const auto* box = qobject_cast<const ComboBox*>(combo);
    return box ? box->leadingItems() : 0;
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
    // The items kept compactly: a list may hold every customer.
    setModel(new ComboItemModel(this));
    // Enter in an editable box keeps the text without adding it to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // The leading items are counted where they stand: an item put among them
    // leads too, and emptying the list (or taking them out) ends them.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (first < leading_)
            leading_ += last - first + 1;
    });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (first < leading_)
            leading_ -= std::min(last, leading_ - 1) - first + 1;
    });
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

QString ComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (isEditable())
        return option.currentText;
    // The label starts a pixel into the edit field and may run up to the arrow.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const int end = arrow.isValid() && arrow.left() > field.left() ? arrow.left() : field.right() + 1;
    const int room = std::max(end - field.left() - 1, 0);
    const QString& text = option.currentText;
    // Cut in the middle, as the lists cut names: names that share a long
    // beginning ("…Model 100", "…Model 200") keep the end that tells them apart.
    return option.fontMetrics.horizontalAdvance(text) > room
               ? option.fontMetrics.elidedText(text, Qt::ElideMiddle, room)
               : text;
}

void ComboBox::paintEvent(QPaintEvent*)
{
    // As QComboBox paints itself, with the label cut as shownText() says.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ComboBox::showPopup()
{
    indexAtPopup_ = currentIndex();
    QComboBox::showPopup();
    // The list is as wide as its longest item, within the screen. A style that
    // pops the list up over the box has widened it already.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QWidget* container = view()->window();
    if (container == window() || style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this))
        return;
    const QScrollBar* scrollBar = view()->verticalScrollBar();
    const int needed = view()->sizeHintForColumn(modelColumn()) + 2 * view()->frameWidth() +
                       (scrollBar && scrollBar->isVisible() ? scrollBar->width() : 0) +
                       (container->width() - view()->width());
    if (container->width() >= needed)
        return;
    QRect place = container->geometry();
    place.setWidth(needed);
    if (const QScreen* display = container->screen()) {
        const QRect room = display->availableGeometry();
        place.setWidth(std::min(place.width(), room.width()));
        if (place.right() > room.right())
            place.moveRight(room.right());
    }
    container->setGeometry(place);
}

} // namespace platform::ui
