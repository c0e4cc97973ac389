// The makers a working screen is built with: fields, combo boxes and date
// lists, captions and entry forms, and buttons.
#include "core/ScreenLook.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace core {

using platform::ui::ComboBox;
using platform::ui::CommandButton;
using platform::ui::TwipsToPixels;

platform::ui::DatePicker* MakeDatePicker(QWidget* parent, const QString& name, int widthTwips)
{
    auto* picker = new platform::ui::DatePicker(parent);
    picker->setObjectName(name);
    picker->setCustomFormat(QStringLiteral("MMM dd, yyyy"));
    if (widthTwips > 0)
        picker->setFixedWidth(TwipsToPixels(widthTwips));
    return picker;
}

QLineEdit* MakeTotalField(QWidget* parent, const QString& name)
{
    auto* total = new QLineEdit(parent);
    total->setObjectName(name);
    total->setReadOnly(true);
    // A worked-out figure is read, not typed: Tab passes it by (a click still selects it).
    total->setFocusPolicy(Qt::ClickFocus);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = total->font();
    font.setBold(true);
    total->setFont(font);
    return total;
}

// Each option applies only when set, so a default FieldLook gives a plain field with the layout's
// width. FitFigureBox comes last so that its width replaces any width set above, as FieldLook's
// figure promises.
QLineEdit* MakeField(QWidget* parent, const QString& name, const FieldLook& look)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    if (look.maxLength > 0)
        field->setMaxLength(look.maxLength);
    if (look.widthTwips > 0)
        field->setFixedWidth(TwipsToPixels(look.widthTwips));
    if (look.minWidthTwips > 0)
        field->setMinimumWidth(TwipsToPixels(look.minWidthTwips));
    if (look.keys != KeyFilter::None)
        InstallKeyFilter(field, Number(look.keys));
    if (look.selectOnFocus)
        InstallSelectOnFocus(field);
    if (look.rightAligned)
        field->setAlignment(Qt::AlignRight);
    if (look.figure)
        FitFigureBox(field);
    return field;
}

// setSorted is called even when sorted is false, so the combo's sorting is always what the look
// says. Unlike MakeField, the look's rightAligned and figure are not applied here.
platform::ui::ComboBox* MakeCombo(QWidget* parent, const QString& name, const FieldLook& look)
{
    auto* combo = new platform::ui::ComboBox(parent);
    combo->setObjectName(name);
    combo->setSorted(look.sorted);
    if (look.widthTwips > 0)
        combo->setFixedWidth(TwipsToPixels(look.widthTwips));
    if (look.minWidthTwips > 0)
        combo->setMinimumWidth(TwipsToPixels(look.minWidthTwips));
    if (look.maxVisibleItems > 0)
        combo->setMaxVisibleItems(look.maxVisibleItems);
    if (look.keys != KeyFilter::None)
        InstallKeyFilter(combo, Number(look.keys));
    if (look.selectOnFocus)
        InstallSelectOnFocus(combo);
    return combo;
}

// The side is taken from the field's size hint at this moment, so the field should already have
// its font. A later change to the field does not resize the button. An empty text gives the down
// arrow instead of a caption.
QToolButton* MakeSideButton(QWidget* parent, const QString& name, const QWidget* field, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    if (text.isEmpty())
        button->setArrowType(Qt::DownArrow);
    else
        button->setText(text);
    const int side = field->sizeHint().height();
    button->setFixedSize(side, side);
    return button;
}

// The layout takes the widgets into the box. Only the first widget gets stretch factor 1, and only
// under FirstGrows. Under SpaceAfter every widget keeps its size hint and a trailing stretch takes
// the spare width. An empty list under SpaceAfter gives a box holding only the stretch.
QWidget* Beside(QWidget* parent, std::initializer_list<QWidget*> widgets, RowFill fill)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    bool first = true;
    for (QWidget* widget : widgets) {
        row->addWidget(widget, first && fill == RowFill::FirstGrows ? 1 : 0);
        first = false;
    }
    if (fill == RowFill::SpaceAfter)
        row->addStretch();
    return box;
}

// Every star gets the same object name, so the name marks a star, not an entry. The style sheet
// makes it bold and red but leaves the font family as it is.
QLabel* RequiredStar(QWidget* parent)
{
    auto* star = new QLabel(QStringLiteral("*"), parent);
    star->setObjectName(QStringLiteral("lbl_Star"));
    star->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return star;
}

// The trailing stretch keeps the star right after the text instead of at the box's right edge when
// the grid widens the caption.
QWidget* EntryCaption(QWidget* parent, const QString& text, bool required)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(new QLabel(text, box));
    if (required)
        row->addWidget(RequiredStar(box));
    row->addStretch();
    return box;
}

// The Maximum size policy lets the column shrink but never grow past its size hint. This keeps
// side-by-side columns in a band at their natural width. The field is taken out of its old parent
// into the column.
QWidget* CaptionOver(QWidget* parent, const QString& caption, QWidget* field, Entry entry)
{
    auto* column = new QWidget(parent);
    column->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(EntryCaption(column, caption, entry == Entry::Required));
    field->setParent(column);
    layout->addWidget(field);
    return column;
}

// The star is handed back through `star`, so the screen can show or hide it later. The caption is
// moved into the box. The star is Verdana 9.75 bold, larger than the caption.
QWidget* StarredCaption(QWidget* parent, QLabel* caption, QLabel*& star, const QString& starName)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    star = new QLabel(QStringLiteral("*"), box);
    star->setObjectName(starName);
    star->setFont(ScreenFont(9.75, true));
    star->setStyleSheet(QStringLiteral("color: red;"));
    caption->setParent(box);
    row->addWidget(caption);
    row->addWidget(star);
    row->addStretch();
    return box;
}

// The grid is made without a parent. The screen must put it into its own layout, which then owns
// it. Both spacings are in pixels, not twips.
EntryForm::EntryForm(QWidget* owner, int gapTwips) : owner_(owner), grid_(new QGridLayout), gapTwips_(gapTwips)
{
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(6);
}

EntryForm& EntryForm::add(int row, int column, const QString& caption, QWidget* field, Entry entry, int rowSpan)
{
    return add(row, column, EntryCaption(owner_, caption, entry == Entry::Required), field, rowSpan);
}

// Form column c uses grid column 3c for the caption and 3c+1 for the field, and grid column 3c-1
// is the gap before it. For example, column 1 puts the caption in grid column 3 and the field in
// 4, and gives column 2 a least width of gapTwips. Column 0 has no gap. The field spans rowSpan
// rows while the caption takes one.
EntryForm& EntryForm::add(int row, int column, QWidget* caption, QWidget* field, int rowSpan)
{
    if (column > 0)
        grid_->setColumnMinimumWidth(column * 3 - 1, TwipsToPixels(gapTwips_));
    // A caption beside a tall entry stays at its top.
    grid_->addWidget(caption, row, column * 3, rowSpan > 1 ? Qt::AlignTop : Qt::Alignment());
    grid_->addWidget(field, row, column * 3 + 1, rowSpan, 1);
    return *this;
}

// backColor is a Windows &HBBGGRR value, turned into a colour by WinColor.
CommandButton* MakeScreenButton(QWidget* parent, const QString& caption, const QString& name, unsigned int backColor,
                                int widthTwips, int heightTwips)
{
    auto* button = new CommandButton(caption, platform::ui::WinColor(backColor), parent);
    button->setObjectName(name);
    button->setFont(ScreenFont(8.25, true));
    button->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
    return button;
}

// The bold font is derived from the button's own font, so it keeps the desktop's family. The size
// is fixed at widthTwips by 435 twips.
CommandButton* MakeBoldButton(QWidget* parent, const QString& caption, const QString& name, int widthTwips)
{
    auto* button = new CommandButton(caption, parent);
    button->setObjectName(name);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(435));
    return button;
}

CommandButton* MakeBoldButton(QWidget* parent, const QString& caption, const QString& name, const QColor& backColor,
                              int widthTwips)
{
    CommandButton* button = MakeBoldButton(parent, caption, name, widthTwips);
    button->setBackColor(backColor);
    return button;
}

// The four buttons are made in Add, Edit, Save, Delete order, which is the order Tab takes through
// them. Each starts from MakeBoldButton, then the look's font and colour are applied. Last, the
// look's height replaces the 435-twip height while the width stays. Add and Edit share one colour.
EntryButtons MakeEntryButtons(QWidget* parent, const EntryButtonLook& look)
{
    const auto make = [&](const QString& caption, const QString& name, const QColor& colour, int widthTwips) {
        CommandButton* button = MakeBoldButton(parent, caption, name, widthTwips);
        if (look.verdana)
            button->setFont(ScreenFont(8.25, true));
        if (look.coloured)
            button->setBackColor(colour);
        button->setFixedHeight(TwipsToPixels(look.heightTwips));
        return button;
    };
    EntryButtons buttons;
    buttons.add = make(QStringLiteral("Add"), QStringLiteral("cmd_Add"), ButtonColour::AddEdit, look.widthsTwips[0]);
    buttons.edit = make(QStringLiteral("Edit"), look.editName, ButtonColour::AddEdit, look.widthsTwips[1]);
    buttons.save = make(QStringLiteral("Save"), QStringLiteral("cmd_Save"), ButtonColour::Save, look.widthsTwips[2]);
    buttons.remove =
        make(QStringLiteral("Delete"), QStringLiteral("cmd_Delete"), ButtonColour::Delete, look.widthsTwips[3]);
    return buttons;
}

// The layout has no parent. The caller adds it to a layout of the screen, and that layout then
// takes the buttons.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons, RowAlign align, int spacing)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    if (align == RowAlign::Right)
        row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    if (align == RowAlign::Left)
        row->addStretch();
    return row;
}

// The year list is always made last, after the day and the month in either order.
DateLists MakeDateLists(QWidget* parent, const QString& prefix, const QString& suffix, const DateListsLook& look)
{
    DateLists lists;
    const auto make = [&](const QString& part, int widthTwips) {
        return MakeCombo(parent, prefix + part + suffix, {.widthTwips = widthTwips});
    };
    // Made in the order they stand, so that Tab goes through them in that order.
    if (look.monthFirst) {
        lists.month = make(QStringLiteral("Month"), look.monthTwips);
        lists.day = make(QStringLiteral("Day"), look.dayTwips);
    } else {
        lists.day = make(QStringLiteral("Day"), look.dayTwips);
        lists.month = make(QStringLiteral("Month"), look.monthTwips);
    }
    lists.year = make(QStringLiteral("Year"), look.yearTwips);
    return lists;
}

// The day is first chosen from the list as it stands, clamped to its last entry. The month is
// chosen by position, so the month list must hold the twelve months in order. A year missing from
// the list is inserted by comparing it with the first item. For example, with 2020 to 2030 listed,
// 2018 goes in at index 0, while 2035 (or any year in an empty list) is appended. After the days
// are refilled for that month and year, the day is clamped again: day 31 against a 30-day list
// picks index 29, day 30.
void ShowListsDate(ComboBox* day, ComboBox* month, ComboBox* year, const QDate& date)
{
    if (!date.isValid())
        return;
    day->setListIndex(std::min(date.day() - 1, day->count() - 1));
    month->setListIndex(date.month() - 1);
    const QString yearText = QString::number(date.year());
    int yearIndex = year->findText(yearText);
    if (yearIndex < 0) {
        const bool before = year->count() > 0 && date.year() < int(LeadingNumber(year->itemText(0)));
        yearIndex = before ? 0 : year->count();
        year->insertItem(yearIndex, yearText);
    }
    year->setListIndex(yearIndex);
    FillDayCombo(day, date.month(), date.year(), QString());
    day->setListIndex(std::min(date.day(), day->count()) - 1);
}

// The month comes from the list's position; the day and the year come from the leading numbers of
// their texts. A combination such as February 30 gives an invalid QDate.
QDate ListsDate(const ComboBox* day, const ComboBox* month, const ComboBox* year)
{
    if (day->currentIndex() < 0 || month->currentIndex() < 0 || year->currentIndex() < 0)
        return {};
    return QDate(int(LeadingNumber(year->currentText())), month->currentIndex() + 1,
                 int(LeadingNumber(day->currentText())));
}

// Equal dates count as in order. When either date is invalid, nothing is checked and the range
// passes.
bool DateRangeInOrder(const QDate& from, const QDate& to, QWidget* focus)
{
    if (!from.isValid() || !to.isValid() || to >= from)
        return true;
    platform::ui::inform(QStringLiteral("From date should be earlier than the To date"));
    focus->setFocus();
    return false;
}

bool SearchRange::inOrder() const
{
    return DateRangeInOrder(from(), to(), dayFrom);
}

// Invalid dates throw before any comparison. The out parameters are written only when the range is
// in order, so on false or on a throw they keep what they held.
bool SearchRange::readInOrder(QDate& fromDate, QDate& toDate) const
{
    const QDate first = from();
    const QDate last = to();
    if (!first.isValid() || !last.isValid())
        throw std::runtime_error("The search dates are not valid dates");
    if (!DateRangeInOrder(first, last, dayFrom))
        return false;
    fromDate = first;
    toDate = last;
    return true;
}

// The day list is the connection's context, so both connections end when it is destroyed.
// TrapErrors shows an error from FillDayCombo instead of letting it escape the slot. Nothing is
// refilled while the month or the year has no choice.
void DaysFollowMonth(ComboBox* day, ComboBox* month, ComboBox* year)
{
    const auto refill = [day, month, year] {
        platform::ui::TrapErrors([day, month, year] {
            if (month->currentIndex() >= 0 && year->currentIndex() >= 0)
                FillDayCombo(day, month->currentIndex() + 1, LeadingNumber(year->currentText()), QString());
        });
    };
    QObject::connect(month, &ComboBox::clicked, day, refill);
    QObject::connect(year, &ComboBox::clicked, day, refill);
}

} // namespace core
