#include "core/ScreenLook.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "core/AppState.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/MakerInfo.h"
#include "core/SmallImages.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace core {

using platform::ui::ComboBox;
using platform::ui::CommandButton;
using platform::ui::PixelsToTwips;
using platform::ui::TwipsToPixels;

namespace {

QFont ScreenFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

constexpr char kLeastHeight[] = "givesWayDownToHeight"; // pixels
constexpr char kLeastWidth[] = "givesWayDownToWidth";   // pixels
constexpr char kWantedWidth[] = "takesWidthUpTo";       // pixels

// The sizes a marked control was laid out with, kept before a fit first
// changes them, so that every later fit starts again from them.
constexpr char kNaturalHeights[] = "naturalHeights"; // QSize(minimum, maximum)
constexpr char kNaturalWidths[] = "naturalWidths";   // QSize(minimum, maximum)

void KeepNaturalHeights(QWidget* control)
{
    if (!control->property(kNaturalHeights).isValid())
        control->setProperty(kNaturalHeights, QSize(control->minimumHeight(), control->maximumHeight()));
}

void KeepNaturalWidths(QWidget* control)
{
    if (!control->property(kNaturalWidths).isValid())
        control->setProperty(kNaturalWidths, QSize(control->minimumWidth(), control->maximumWidth()));
}

// The controls a fit changed take back the sizes they were laid out with.
bool TakeBackNaturalSizes(const QList<QWidget*>& controls)
{
    bool any = false;
    for (QWidget* control : controls) {
        if (const QVariant heights = control->property(kNaturalHeights); heights.isValid()) {
            control->setMinimumHeight(heights.toSize().width());
            control->setMaximumHeight(heights.toSize().height());
            any = true;
        }
        if (const QVariant widths = control->property(kNaturalWidths); widths.isValid()) {
            control->setMinimumWidth(widths.toSize().width());
            control->setMaximumWidth(widths.toSize().height());
            any = true;
        }
    }
    return any;
}

QList<QWidget*> ScreenAndControls(QWidget* screen)
{
    QList<QWidget*> controls = screen->findChildren<QWidget*>();
    controls.prepend(screen);
    return controls;
}

// The controls marked by GivesWayToRoom give up what the screen's frame
// lacks within its main window's working area; those marked by TakesRoom
// take what it leaves free there. Each fit starts from the sizes the
// controls were laid out with, so a screen shrinks and grows back with the room.
void FitToRoom(QWidget* screen)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    const QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return;
    const QList<QWidget*> controls = ScreenAndControls(screen);
    if (TakeBackNaturalSizes(controls)) {
        if (QLayout* layout = screen->layout())
            layout->activate();
        screen->adjustSize();
    }
    if (QLayout* layout = screen->layout())
        layout->activate();
    frame->adjustSize();
    const QSize room = area->viewport()->size();
    int lackingHeight = frame->height() - room.height();
    int lackingWidth = frame->width() - room.width();
    bool changed = false;
    for (QWidget* control : controls) {
        // A control on a page not shown has no size of its own yet: its layout gives it its hint.
        const QSize laidOut =
            control->isVisible()
                ? control->size()
                : control->sizeHint().expandedTo(control->minimumSize()).boundedTo(control->maximumSize());
        if (const QVariant least = control->property(kLeastHeight); least.isValid() && lackingHeight > 0) {
            const int height = std::max(least.toInt(), laidOut.height() - lackingHeight);
            lackingHeight -= laidOut.height() - height;
            KeepNaturalHeights(control);
            control->setFixedHeight(height);
            changed = true;
        }
        if (const QVariant least = control->property(kLeastWidth); least.isValid() && lackingWidth > 0) {
            const int width = std::max(least.toInt(), laidOut.width() - lackingWidth);
            lackingWidth -= laidOut.width() - width;
            KeepNaturalWidths(control);
            control->setFixedWidth(width);
            changed = true;
        }
        if (const QVariant wanted = control->property(kWantedWidth); wanted.isValid() && lackingWidth < 0) {
            const int more = std::min(wanted.toInt(), -lackingWidth);
            if (more > 0) {
                lackingWidth += more;
                KeepNaturalWidths(control);
                control->setMinimumWidth(laidOut.width() + more);
                changed = true;
            }
        }
    }
    if (!changed)
        return;
    if (QLayout* layout = screen->layout())
        layout->activate();
    screen->adjustSize();
}

// Fits a placed screen again to the room its main window now gives: its
// frame, fixed to the screen's size, is let go for the fit and fixed again,
// and moved back into the room where it would pass its right or bottom edge.
void RefitToRoom(QWidget* screen)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    const QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMinimized() || frame->isMaximized())
        return;
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FitToRoom(screen);
    frame->adjustSize();
    frame->setFixedSize(frame->size());
    const QSize room = area->viewport()->size();
    const QPoint at(std::max(0, std::min(frame->x(), room.width() - frame->width())),
                    std::max(0, std::min(frame->y(), room.height() - frame->height())));
    if (at != frame->pos())
        frame->move(at);
}

// Fixes and places a working screen's frame: the no-box border as soon as
// the screen is put into its frame, the size and place on its first show;
// and fits it again each time its main window's working area changes size.
class FrameKeeper : public QObject {
public:
    FrameKeeper(QWidget* screen, ScreenSetup setup) : QObject(screen), screen_(screen), setup_(std::move(setup)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == room_) {
            if (event->type() == QEvent::Resize && !fitting_ && screen_->isVisible()) {
                fitting_ = true;
                RefitToRoom(screen_);
                fitting_ = false;
            }
            return false;
        }
        if (watched != screen_)
            return false;
        if (setup_.fixedFrame)
            KeepFrameFixed(screen_, event);
        if (event->type() == QEvent::Show && !placed_) {
            placed_ = true;
            if (setup_.beforeFirstShow) {
                setup_.beforeFirstShow();
                if (QLayout* layout = screen_->layout())
                    layout->activate();
                screen_->adjustSize();
            }
            if (setup_.fixedFrame) {
                FitToRoom(screen_);
                FixFrameAndPlace(screen_, setup_.takesMainIcon);
                watchRoom();
            }
            if (setup_.firstShown)
                setup_.firstShown();
        }
        return false;
    }

private:
    void watchRoom()
    {
        auto* frame = qobject_cast<QMdiSubWindow*>(screen_->parentWidget());
        QMdiArea* area = frame ? frame->mdiArea() : nullptr;
        if (!area)
            return;
        room_ = area->viewport();
        room_->installEventFilter(this);
    }

    QWidget* screen_;
    ScreenSetup setup_;
    QPointer<QWidget> room_;
    bool placed_ = false;
    bool fitting_ = false;
};

QLabel* AddLabel(QWidget* window, QVBoxLayout* layout, const QString& text, const QString& name, int pointSize,
                 bool bold)
{
    auto* label = new QLabel(text, window);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    layout->addWidget(label);
    return label;
}

// Centres a window on the screen each time it is shown.
class CentreOnShow : public QObject {
public:
    explicit CentreOnShow(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show)
            PlaceForm(window_, true, nullptr, false);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

// Hands the Escape key of the controls it watches to its owner.
class EscapeKey : public QObject {
public:
    EscapeKey(QObject* owner, std::function<void()> onEscape) : QObject(owner), onEscape_(std::move(onEscape)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            onEscape_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEscape_;
};

} // namespace

void ApplyProgramColours(QWidget* window)
{
    QPalette palette = window->palette();
    const QColor darkBlue(0x00, 0x00, 0x80);
    palette.setColor(QPalette::Window, darkBlue);
    palette.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

CreditLabels AddCreditLabels(QWidget* window, QVBoxLayout* layout)
{
    CreditLabels labels;
    labels.title = AddLabel(window, layout, kProgramName, QStringLiteral("lbl_tarnwick_title"), 24, true);
    layout->addSpacing(16);
    labels.developed =
        AddLabel(window, layout, QStringLiteral("Developed & Managed"), QStringLiteral("Label1"), 11, false);
    labels.by = AddLabel(window, layout, QStringLiteral("By"), QStringLiteral("Label2"), 11, false);
    labels.maker = AddLabel(window, layout, kMakerName, QStringLiteral("lbl_maker"), 14, true);
    labels.web = AddLabel(window, layout, kMakerWebAddress, QStringLiteral("lbl_www"), 11, false);
    // Ampersands are shown as typed, not taken as hot-key marks.
    for (QLabel* label : {labels.title, labels.developed, labels.by, labels.maker, labels.web})
        label->setTextFormat(Qt::PlainText);
    return labels;
}

CreditLabels SetUpCreditWindow(QWidget* window, const QString& name)
{
    window->setObjectName(name);
    window->setWindowTitle(kProgramName);
    ApplyProgramColours(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(40, 36, 40, 36);
    layout->setSpacing(6);
    layout->addStretch();
    const CreditLabels labels = AddCreditLabels(window, layout);
    layout->addStretch();
    window->setFixedSize(480, 300);
    window->installEventFilter(new CentreOnShow(window));
    return labels;
}

void SetUpWorkingScreen(QWidget* screen, const QString& name, const QString& title, ScreenSetup setup)
{
    screen->setObjectName(name);
    screen->setWindowTitle(title);
    if (setup.verdana)
        screen->setFont(ScreenFont(8.25, false));
    if (setup.grey)
        PaintGrey(screen);
    screen->installEventFilter(new FrameKeeper(screen, std::move(setup)));
}

void GivesWayToRoom(QWidget* control, int leastHeightTwips, bool widthToo, int leastWidthTwips)
{
    control->setProperty(kLeastHeight, TwipsToPixels(leastHeightTwips));
    if (widthToo)
        control->setProperty(kLeastWidth, TwipsToPixels(leastWidthTwips));
}

void TakesRoom(QWidget* control, int wantedPixels)
{
    control->setProperty(kWantedWidth, std::max(0, wantedPixels));
}

void PaintGrey(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    QPalette grey = widget->palette();
    grey.setColor(QPalette::Window, kScreenGrey);
    widget->setPalette(grey);
}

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

QLabel* RequiredStar(QWidget* parent)
{
    auto* star = new QLabel(QStringLiteral("*"), parent);
    star->setObjectName(QStringLiteral("lbl_Star"));
    star->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return star;
}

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

EntryForm::EntryForm(QWidget* owner, int gapTwips) : owner_(owner), grid_(new QGridLayout), gapTwips_(gapTwips)
{
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(6);
}

EntryForm& EntryForm::add(int row, int column, const QString& caption, QWidget* field, Entry entry, int rowSpan)
{
    return add(row, column, EntryCaption(owner_, caption, entry == Entry::Required), field, rowSpan);
}

EntryForm& EntryForm::add(int row, int column, QWidget* caption, QWidget* field, int rowSpan)
{
    if (column > 0)
        grid_->setColumnMinimumWidth(column * 3 - 1, TwipsToPixels(gapTwips_));
    // A caption beside a tall entry stays at its top.
    grid_->addWidget(caption, row, column * 3, rowSpan > 1 ? Qt::AlignTop : Qt::Alignment());
    grid_->addWidget(field, row, column * 3 + 1, rowSpan, 1);
    return *this;
}

CommandButton* MakeScreenButton(QWidget* parent, const QString& caption, const QString& name, unsigned int backColor,
                                int widthTwips, int heightTwips)
{
    auto* button = new CommandButton(caption, platform::ui::WinColor(backColor), parent);
    button->setObjectName(name);
    button->setFont(ScreenFont(8.25, true));
    button->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
    return button;
}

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

void PlaceUnder(QWidget* popup, const QWidget* field)
{
    popup->move(field->mapTo(popup->parentWidget(), QPoint(0, field->height())));
    popup->raise();
}

namespace {

// The pixels a grid's columns may take beside its vertical scroll bar, less
// those of the columns that `skip` names. The scroll bar's room is kept
// whether or not it shows, so the widths do not depend on the row count;
// counted in whole pixels, as the grid draws each column rounded to its pixel.
template <class Skip> int RoomBesideColumns(const platform::ui::FlexGrid* grid, Skip skip)
{
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    int roomPixels = grid->width() - 2 * grid->frameWidth() - scrollBar;
    for (int col = 0; col < grid->cols(); ++col)
        if (!skip(col))
            roomPixels -= TwipsToPixels(grid->colWidth(col));
    return roomPixels;
}

} // namespace

void GiveRoomToColumn(platform::ui::FlexGrid* grid, int col)
{
    if (col < 0 || col >= grid->cols())
        return;
    const int roomPixels = RoomBesideColumns(grid, [col](int other) { return other == col; });
    if (PixelsToTwips(roomPixels) > grid->colWidth(col))
        grid->setColWidth(col, PixelsToTwips(roomPixels));
}

void FitPickListColumns(platform::ui::FlexGrid* grid, int nameCol, int phoneCol, int fileCol, int mostPixels)
{
    constexpr int kLeastNameTwips = 1000;
    FitFigureColumn(grid, phoneCol, QString(), nameCol, kLeastNameTwips);
    FitFigureColumn(grid, fileCol, QString(), nameCol, kLeastNameTwips);
    int width = std::max(grid->width(), WidthForColumns(grid));
    if (mostPixels > 0 && width > mostPixels) {
        // The name gives up what the room lacks.
        const int lacking = PixelsToTwips(width - mostPixels);
        grid->setColWidth(nameCol, std::max(0, grid->colWidth(nameCol) - lacking));
        width = mostPixels;
    }
    grid->setFixedWidth(width);
    GiveRoomToColumn(grid, nameCol);
}

std::vector<int> ShareNameRoom(const std::vector<int>& wanted, int room, int least)
{
    const int count = int(wanted.size());
    std::vector<int> widths(wanted.size(), least);
    if (count == 0 || room <= least * count)
        return widths;
    long long wantedTogether = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        widths[i] = std::max(wanted[i], least);
        wantedTogether += widths[i];
    }
    if (wantedTogether <= room) {
        // Every name shows whole: what is left goes to the columns in proportion to what they want.
        const long long spare = room - wantedTogether;
        long long given = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            const long long share = i + 1 == widths.size() ? spare - given : spare * widths[i] / wantedTogether;
            given += share;
            widths[i] += int(share);
        }
        return widths;
    }
    // The columns that want least have what they want; the others share the rest equally.
    std::vector<size_t> order(wanted.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return widths[a] < widths[b]; });
    int left = room;
    for (size_t k = 0; k < order.size(); ++k) {
        const int sharing = int(order.size() - k);
        if (widths[order[k]] * sharing <= left) {
            left -= widths[order[k]];
            continue;
        }
        for (size_t m = k; m < order.size(); ++m) {
            const int share = left / int(order.size() - m);
            widths[order[m]] = share;
            left -= share;
        }
        break;
    }
    return widths;
}

namespace {

constexpr char kNameRoom[] = "NameRoomKeeper";

// Keeps the name columns of a list sharing its room as its width changes.
class NameRoomKeeper : public QObject {
public:
    NameRoomKeeper(QAbstractScrollArea* list, std::vector<int> nameCols, int leastPixels)
        : QObject(list), list_(list), nameCols_(std::move(nameCols)), leastPixels_(leastPixels)
    {
        setObjectName(QString::fromLatin1(kNameRoom));
        // The viewport takes its new size after the list: what is placed by the columns then sees both.
        list->viewport()->installEventFilter(this);
    }

    static NameRoomKeeper* of(const QWidget* list)
    {
        return dynamic_cast<NameRoomKeeper*>(
            list->findChild<QObject*>(QString::fromLatin1(kNameRoom), Qt::FindDirectChildrenOnly));
    }

    // What a change of the list's width runs.
    void setRefit(std::function<void()> refit) { refit_ = std::move(refit); }

    const std::vector<int>& nameCols() const { return nameCols_; }
    int leastPixels() const { return leastPixels_; }

    // The pixels each name column wants, measured once for the rows a fill
    // gave (a long list's names take a while): measured again after a fill
    // (`remeasure`) or when the rows are other than those measured.
    template <class Measure> const std::vector<int>& wanted(int rows, bool remeasure, Measure measure)
    {
        if (remeasure || rows != measuredRows_) {
            wanted_.clear();
            for (const int col : nameCols_)
                wanted_.push_back(measure(col));
            measuredRows_ = rows;
        }
        return wanted_;
    }

    // The same for a grid, each row's texts measured apart and kept (the
    // titles and the first kMeasuredRows rows: a hundred thousand names take a
    // while), so that a row written or removed later is measured alone.
    const std::vector<int>& wanted(const platform::ui::FlexGrid* grid, bool remeasure)
    {
        if (remeasure || grid->rows() != measuredRows_)
            measureRows(grid);
        return wanted_;
    }

    // Row `row` of the grid was written (added at its end, or changed).
    void rowWritten(const platform::ui::FlexGrid* grid, int row)
    {
        const int rows = grid->rows();
        if (measuredRows_ != rows && !(measuredRows_ == rows - 1 && row == rows - 1)) {
            measureRows(grid);
            return;
        }
        CellWidths widths(grid->font());
        for (size_t i = 0; i < nameCols_.size(); ++i) {
            std::vector<int>& twips = rowTwips_[i];
            if (nameCols_[i] < 0 || nameCols_[i] >= grid->cols() || row > int(twips.size()) || row >= measuredEnd(grid))
                continue;
            const int measured = widths.twips(grid->textMatrix(row, nameCols_[i]));
            if (row < int(twips.size()))
                twips[size_t(row)] = measured;
            else
                twips.push_back(measured);
        }
        measuredRows_ = rows;
        sumUp();
    }

    // Row `row` of the grid was removed: the row after the measured ones, if
    // any, takes its place among them.
    void rowRemoved(const platform::ui::FlexGrid* grid, int row)
    {
        if (measuredRows_ != grid->rows() + 1) {
            measuredRows_ = -1; // measured again at the next fit
            return;
        }
        CellWidths widths(grid->font());
        for (size_t i = 0; i < nameCols_.size(); ++i) {
            std::vector<int>& twips = rowTwips_[i];
            if (row >= int(twips.size()))
                continue;
            twips.erase(twips.begin() + row);
            if (int(twips.size()) < measuredEnd(grid))
                twips.push_back(widths.twips(grid->textMatrix(int(twips.size()), nameCols_[i])));
        }
        measuredRows_ = grid->rows();
        sumUp();
    }

    // Runs a fit, once at a time: the widths it sets may resize the list again.
    template <class Fit> void fit(Fit fitNow)
    {
        if (fitting_)
            return;
        fitting_ = true;
        fitNow();
        fitting_ = false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == list_->viewport() && event->type() == QEvent::Resize && refit_)
            refit_();
        return false;
    }

private:
    static constexpr int kMeasuredRows = 2000;

    static int measuredEnd(const platform::ui::FlexGrid* grid)
    {
        return std::min(grid->rows(), grid->fixedRows() + kMeasuredRows);
    }

    void measureRows(const platform::ui::FlexGrid* grid)
    {
        CellWidths widths(grid->font());
        rowTwips_.assign(nameCols_.size(), {});
        for (size_t i = 0; i < nameCols_.size(); ++i)
            if (nameCols_[i] >= 0 && nameCols_[i] < grid->cols())
                for (int row = 0; row < measuredEnd(grid); ++row)
                    rowTwips_[i].push_back(widths.twips(grid->textMatrix(row, nameCols_[i])));
        measuredRows_ = grid->rows();
        sumUp();
    }

    // Each name column wants the pixels of its widest measured text.
    void sumUp()
    {
        wanted_.clear();
        for (const std::vector<int>& twips : rowTwips_)
            wanted_.push_back(twips.empty() ? 0 : TwipsToPixels(*std::max_element(twips.begin(), twips.end())));
    }

    QAbstractScrollArea* list_;
    std::vector<int> nameCols_;
    int leastPixels_;
    std::function<void()> refit_;
    bool fitting_ = false;
    std::vector<int> wanted_;
    std::vector<std::vector<int>> rowTwips_;
    int measuredRows_ = -1;
};

// The list follows its layout's width from the width it was laid out with,
// its followers with it, and its screen takes the main window's free width.
void FollowScreenWidth(QWidget* list, std::initializer_list<QWidget*> followers)
{
    // A list in a pane beside another: the panes take the room, and the list's pane all that they gain.
    if (auto* panes = qobject_cast<QSplitter*>(list->parentWidget())) {
        for (int pane = 0; pane < panes->count(); ++pane)
            panes->setStretchFactor(pane, panes->widget(pane) == list ? 1 : 0);
        TakesRoom(panes, QWIDGETSIZE_MAX);
        return;
    }
    const int laidOut = std::max(list->minimumWidth(), list->isVisible() ? list->width() : 0);
    for (QWidget* widget : followers) {
        widget->setMinimumWidth(laidOut);
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
        widget->setSizePolicy(QSizePolicy::Ignored, widget->sizePolicy().verticalPolicy());
    }
    list->setMinimumWidth(laidOut);
    list->setMaximumWidth(QWIDGETSIZE_MAX);
    list->setSizePolicy(QSizePolicy::Ignored, list->sizePolicy().verticalPolicy());
    TakesRoom(list, QWIDGETSIZE_MAX);
}

// The pixels a list view's columns may take beside its vertical scroll bar,
// less those of the columns that are not names; kept whether or not the
// scroll bar shows.
int RoomBesideColumns(const platform::ui::ListView* list, const std::vector<int>& names)
{
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    int roomPixels = list->width() - 2 * list->frameWidth() - scrollBar;
    for (int col = 0; col < list->columnCount(); ++col)
        if (std::find(names.begin(), names.end(), col) == names.end())
            roomPixels -= TwipsToPixels(list->columnWidthTwips(col));
    return roomPixels;
}

// The name columns a grid shows, the pixels each wants and the room they share.
struct GridNames {
    std::vector<int> cols;
    std::vector<int> wanted;
    int room = 0;
};

GridNames ShownGridNames(platform::ui::FlexGrid* grid, NameRoomKeeper& keeper, bool remeasure)
{
    const std::vector<int>& measured = keeper.wanted(grid, remeasure);
    GridNames names;
    for (size_t i = 0; i < keeper.nameCols().size(); ++i)
        if (const int col = keeper.nameCols()[i]; col >= 0 && col < grid->cols() && grid->colWidth(col) != 0) {
            names.cols.push_back(col);
            names.wanted.push_back(measured[i]);
        }
    names.room = RoomBesideColumns(
        grid, [&](int col) { return std::find(names.cols.begin(), names.cols.end(), col) != names.cols.end(); });
    return names;
}

void FitGridNames(platform::ui::FlexGrid* grid, NameRoomKeeper& keeper, bool remeasure)
{
    const GridNames shown = ShownGridNames(grid, keeper, remeasure);
    const std::vector<int>& names = shown.cols;
    if (names.empty())
        return;
    const std::vector<int> widths = ShareNameRoom(shown.wanted, shown.room, keeper.leastPixels());
    for (size_t i = 0; i < names.size(); ++i)
        grid->setColWidth(names[i], PixelsToTwips(widths[i]));
}

void FitListNames(platform::ui::ListView* list, NameRoomKeeper& keeper, bool remeasure)
{
    const std::vector<int>& measured = keeper.wanted(list->count(), remeasure, [list](int col) {
        return col >= 0 && col < list->columnCount()
                   ? std::max(static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(col),
                              list->header()->sectionSizeHint(col))
                   : 0;
    });
    std::vector<int> names;
    std::vector<int> wanted;
    for (size_t i = 0; i < keeper.nameCols().size(); ++i)
        if (const int col = keeper.nameCols()[i];
            col >= 0 && col < list->columnCount() && list->columnWidthTwips(col) > 0) {
            names.push_back(col);
            wanted.push_back(measured[i]);
        }
    if (names.empty())
        return;
    const std::vector<int> widths = ShareNameRoom(wanted, RoomBesideColumns(list, names), keeper.leastPixels());
    for (size_t i = 0; i < names.size(); ++i)
        list->setColumnWidthTwips(names[i], PixelsToTwips(widths[i]));
}

} // namespace

void NamesTakeRoom(platform::ui::FlexGrid* grid, std::vector<int> nameCols, std::initializer_list<QWidget*> followers,
                   int leastNameTwips)
{
    FollowScreenWidth(grid, followers);
    auto* keeper = new NameRoomKeeper(grid, std::move(nameCols), TwipsToPixels(leastNameTwips));
    keeper->setRefit([grid, keeper] { keeper->fit([&] { FitGridNames(grid, *keeper, false); }); });
}

void NamesTakeRoom(platform::ui::ListView* list, std::vector<int> nameCols, std::initializer_list<QWidget*> followers,
                   int leastNameTwips)
{
    FollowScreenWidth(list, followers);
    auto* keeper = new NameRoomKeeper(list, std::move(nameCols), TwipsToPixels(leastNameTwips));
    keeper->setRefit([list, keeper] { keeper->fit([&] { FitListNames(list, *keeper, false); }); });
}

void FitNameColumns(platform::ui::FlexGrid* grid)
{
    if (NameRoomKeeper* keeper = NameRoomKeeper::of(grid))
        keeper->fit([&] { FitGridNames(grid, *keeper, true); });
}

void FitNameColumns(platform::ui::FlexGrid* grid, int writtenRow)
{
    if (NameRoomKeeper* keeper = NameRoomKeeper::of(grid)) {
        keeper->rowWritten(grid, writtenRow);
        keeper->fit([&] { FitGridNames(grid, *keeper, false); });
    }
}

void NameRowRemoved(platform::ui::FlexGrid* grid, int row)
{
    if (NameRoomKeeper* keeper = NameRoomKeeper::of(grid))
        keeper->rowRemoved(grid, row);
}

void FitNameColumns(platform::ui::ListView* list)
{
    if (NameRoomKeeper* keeper = NameRoomKeeper::of(list))
        keeper->fit([&] { FitListNames(list, *keeper, true); });
}

int NamesLackRoom(platform::ui::FlexGrid* grid)
{
    NameRoomKeeper* keeper = NameRoomKeeper::of(grid);
    if (!keeper)
        return 0;
    const GridNames shown = ShownGridNames(grid, *keeper, false);
    int wanted = 0;
    for (const int pixels : shown.wanted)
        wanted += std::max(pixels, keeper->leastPixels());
    return std::max(0, wanted - shown.room);
}
namespace {

// Places a total in `row` under a column from x, width pixels wide, keeping
// its figure whole (see PlaceTotalUnder); shown when `shown`.
// The box's own font size, kept from the first placing: a figure too wide for its column is drawn a little
// smaller (down to three quarters of it), and only one wider still makes the box grow to the left, so that
// neighbouring totals rarely overlap and a figure is never cut.
constexpr char kBaseSize[] = "totalBasePointSize";

// The pixels a total's box takes to show its figure whole in `font`: the
// frame and the box's own inner margin take a few pixels on each side.
int TotalPixels(const QLineEdit* total, const QFont& font)
{
    const QMargins margins = total->textMargins();
    return QFontMetrics(font).horizontalAdvance(total->text()) + margins.left() + margins.right() + 12;
}

void PlaceTotalAt(QLineEdit* total, int x, int width, const QWidget* row, bool shown)
{
    if (!total->property(kBaseSize).isValid())
        total->setProperty(kBaseSize, total->font().pointSizeF());
    const double baseSize = total->property(kBaseSize).toDouble();
    QFont font = total->font();
    for (double size = baseSize; size >= baseSize * 0.75 - 0.01; size -= 0.25) {
        font.setPointSizeF(size);
        if (TotalPixels(total, font) <= width)
            break;
    }
    if (font != total->font())
        total->setFont(font);
    const int needed = TotalPixels(total, font);
    const int boxWidth = std::max(width, needed);
    total->setGeometry(x + width - boxWidth, 0, boxWidth, row->height());
    total->setVisible(shown);
}

} // namespace

bool HoldFigure(platform::ui::FlexGrid* grid, int col, const QLineEdit* total)
{
    QFont font = total->font();
    if (const QVariant baseSize = total->property(kBaseSize); baseSize.isValid())
        font.setPointSizeF(baseSize.toDouble());
    const int needed = PixelsToTwips(TotalPixels(total, font));
    if (col < 0 || col >= grid->cols() || grid->colWidth(col) >= needed)
        return false;
    grid->setColWidth(col, needed);
    return true;
}

void PlaceTotalUnder(QLineEdit* total, const platform::ui::FlexGrid* grid, int col, const QWidget* row, bool shown)
{
    const int left = grid->x() - row->x();
    const int x = left + TwipsToPixels(grid->colPos(col));
    const int width = TwipsToPixels(grid->colWidth(col));
    PlaceTotalAt(total, x, width, row, shown && width > 0 && x >= left && x + width <= left + grid->width());
}

void PlaceTotalUnder(QLineEdit* total, const platform::ui::ListView* list, int col, const QWidget* row, bool shown)
{
    const int left = list->x() - row->x() + list->viewport()->x();
    const int x = left + list->header()->sectionViewportPosition(col);
    const int width = list->header()->sectionSize(col);
    PlaceTotalAt(total, x, width, row,
                 shown && width > 0 && x >= left && x + width <= left + list->viewport()->width());
}

namespace {

constexpr char kDropDownKeeper[] = "DropDownKeeper";

// Closes a drop-down as every drop-down closes: Esc in it or in the box it
// serves, a press of the mouse anywhere else, and the focus moving on to a
// control that is neither the drop-down (or a part of it) nor that box.
class DropDownKeeper : public QObject {
public:
    explicit DropDownKeeper(QWidget* popup) : QObject(popup), popup_(popup)
    {
        setObjectName(QString::fromLatin1(kDropDownKeeper));
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
        qApp->installEventFilter(this);
    }

    static DropDownKeeper* of(QWidget* popup)
    {
        return dynamic_cast<DropDownKeeper*>(
            popup->findChild<QObject*>(QString::fromLatin1(kDropDownKeeper), Qt::FindDirectChildrenOnly));
    }

    // The box the drop-down was last dropped under.
    void setField(const QWidget* field) { field_ = field; }
    // The control that owns the drop-down whatever box it is under (it then stands for the box).
    void setOwner(std::function<const QWidget*()> owner) { owner_ = std::move(owner); }

    // True once, for the click whose press closed the drop-down: the click on
    // its own button then leaves it closed instead of dropping it again.
    bool takeClosedByThisClick() { return std::exchange(closedByPress_, false); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            closedByPress_ = false;
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && popup_->isVisible() && holdsFocus()) {
                popup_->hide();
                if (QWidget* box = const_cast<QWidget*>(owner()); box && box->isEnabled() && box->isVisible())
                    box->setFocus(Qt::OtherFocusReason);
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint at = mouse->globalPosition().toPoint();
                if (popup_->isVisible()) {
                    if (!covers(popup_, widget, at) && !covers(owner(), widget, at)) {
                        popup_->hide();
                        closedByPress_ = true;
                        closingPress_ = mouse->timestamp();
                    }
                } else if (mouse->timestamp() != closingPress_) {
                    closedByPress_ = false; // a later press
                }
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QWidget* owner() const { return owner_ ? owner_() : field_.data(); }

    bool holdsFocus() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == popup_ || popup_->isAncestorOf(focus) || focus == owner());
    }

    bool outsideFocus(const QWidget* now) const
    {
        return now != popup_ && !popup_->isAncestorOf(now) && now != owner();
    }

    // A press on `widget` at `at` falls on `area` (in the same window).
    static bool covers(const QWidget* area, const QWidget* widget, const QPoint& at)
    {
        return area && area->isVisible() && widget->window() == area->window() &&
               area->rect().contains(area->mapFromGlobal(at));
    }

    void focusMoved(QWidget* now)
    {
        // No focus at all: the program's window went to the back; the list
        // waits for the user's return.
        if (!now || !popup_->isVisible() || !outsideFocus(now))
            return;
        if (QApplication::mouseButtons() == Qt::NoButton) {
            popup_->hide();
            return;
        }
        // A press moved it: once the press is done, it has closed the
        // drop-down and knows whether it was on the drop-down's button.
        QTimer::singleShot(0, this, [this] {
            QWidget* focus = QApplication::focusWidget();
            if (focus && popup_->isVisible() && outsideFocus(focus))
                popup_->hide();
        });
    }

    QWidget* popup_;
    QPointer<const QWidget> field_;
    std::function<const QWidget*()> owner_;
    bool closedByPress_ = false;
    quint64 closingPress_ = 0;
};

DropDownKeeper* KeeperOf(QWidget* popup)
{
    if (DropDownKeeper* keeper = DropDownKeeper::of(popup))
        return keeper;
    return new DropDownKeeper(popup);
}

} // namespace

void DropUnder(QWidget* popup, const QWidget* field, const QWidget* rightEdge, int minWidthTwips, int heightTwips)
{
    QWidget* screen = popup->parentWidget();
    const QPoint topLeft = field->mapTo(screen, QPoint(0, field->height()));
    if (rightEdge) {
        const int right = rightEdge->mapTo(screen, QPoint(rightEdge->width(), 0)).x();
        popup->setFixedWidth(std::max(right - topLeft.x(), TwipsToPixels(minWidthTwips)));
    }
    if (heightTwips > 0)
        popup->setFixedHeight(TwipsToPixels(heightTwips));
    // A list of one column is as wide as its longest item, as far as the screen allows.
    if (auto* list = qobject_cast<QAbstractItemView*>(popup);
        list && list->model() && list->model()->columnCount() == 1) {
        const int room = screen->width() - topLeft.x();
        const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                           list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        if (popup->width() < needed)
            popup->setFixedWidth(std::max(popup->width(), std::min(needed, room)));
    }
    KeeperOf(popup)->setField(field);
    popup->move(topLeft);
    popup->show();
    popup->raise();
    popup->setFocus();
}

void HideWhenFocusLeaves(QWidget* pickList, std::function<const QWidget*()> owner)
{
    KeeperOf(pickList)->setOwner(std::move(owner));
}

bool ToggleDropUnder(QWidget* popup, const QWidget* field, const QWidget* rightEdge, int minWidthTwips, int heightTwips)
{
    if (popup->isVisible()) {
        popup->hide();
        return false;
    }
    // The press of this click closed it already (a click on its own button).
    if (KeeperOf(popup)->takeClosedByThisClick())
        return false;
    DropUnder(popup, field, rightEdge, minWidthTwips, heightTwips);
    return true;
}

namespace {

// Keeps a pop-up's close button in its top right corner, inside its frame.
class CloseCorner : public QObject {
public:
    CloseCorner(QWidget* popup, QToolButton* button) : QObject(button), popup_(popup), button_(button)
    {
        popup->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == popup_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const auto* frame = qobject_cast<const QFrame*>(popup_);
        const int inset = frame ? frame->frameWidth() : 0;
        button_->move(popup_->width() - inset - button_->width(), inset);
        button_->raise();
    }

    QWidget* popup_;
    QToolButton* button_;
};

} // namespace

QToolButton* AddCloseButton(QWidget* popup)
{
    auto* button = new QToolButton(popup);
    button->setObjectName(popup->objectName() + QStringLiteral("_Close"));
    button->setText(QStringLiteral("\u00d7"));
    button->setToolTip(QStringLiteral("Close"));
    button->setFocusPolicy(Qt::NoFocus);
    const int side = popup->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    button->setFixedSize(side, side);
    QObject::connect(button, &QToolButton::clicked, popup, &QWidget::hide);
    new CloseCorner(popup, button);
    return button;
}

QLabel* MakeSidePicture(QWidget* screen, int picture, int height)
{
    constexpr int kWidth = 72;
    QPixmap side(kWidth, height);
    QPainter painter(&side);
    QLinearGradient shade(0, 0, 0, height);
    shade.setColorAt(0, QColor(0, 51, 128));
    shade.setColorAt(1, QColor(110, 160, 220));
    painter.fillRect(side.rect(), shade);
    const QPixmap scaled = SmallImages().picture(picture).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!scaled.isNull())
        painter.drawPixmap((kWidth - scaled.width()) / 2, 16, scaled);
    painter.end();
    auto* label = new QLabel(screen);
    label->setObjectName(QStringLiteral("Image2"));
    label->setPixmap(side);
    label->setAlignment(Qt::AlignTop);
    return label;
}

QVBoxLayout* SidePictureColumn(QWidget* screen, QLabel* picture)
{
    auto* content = new QVBoxLayout;
    content->setContentsMargins(12, 12, 12, 12);
    content->setSpacing(6); // else it and its rows take the picture row's 0: the buttons would touch
    auto* layout = new QHBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addLayout(content, 1);
    return content;
}

ProgressDisplay MakeProgressDisplay(QWidget* screen)
{
    ProgressDisplay progress;
    progress.bar = new QProgressBar(screen);
    progress.bar->setObjectName(QStringLiteral("ProgressBar1"));
    progress.bar->setRange(0, 100);
    progress.bar->setValue(0);
    progress.status = new QLabel(screen);
    progress.status->setObjectName(QStringLiteral("Label3"));
    for (QWidget* part : {static_cast<QWidget*>(progress.bar), static_cast<QWidget*>(progress.status)}) {
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
        part->hide();
    }
    return progress;
}

void ShowProgress(const ProgressDisplay& progress, int percent, const QString& working, const QString& finishing)
{
    progress.status->setText(working);
    progress.bar->setValue(percent);
    if (progress.bar->value() == 100)
        progress.status->setText(finishing);
    platform::ui::HandleEventsMeanwhile();
}

void ShowWaiting(const ProgressDisplay& progress, const QString& waiting)
{
    progress.status->setText(waiting);
    progress.bar->setValue(0);
}

void OnEscape(QWidget* screen, std::function<void()> onEscape)
{
    auto* escape = new EscapeKey(screen, std::move(onEscape));
    screen->installEventFilter(escape);
    for (QWidget* control : screen->findChildren<QWidget*>())
        control->installEventFilter(escape);
}

void KeepFrameFixed(QWidget* screen, QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        if (auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void FixFrameAndPlace(QWidget* screen, bool takesMainIcon)
{
    // The frame's border cannot be dragged to another size either.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        frame->adjustSize();
        frame->setFixedSize(frame->size());
    }
    PlaceForm(screen, false, nullptr, takesMainIcon);
}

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

QDate ListsDate(const ComboBox* day, const ComboBox* month, const ComboBox* year)
{
    if (day->currentIndex() < 0 || month->currentIndex() < 0 || year->currentIndex() < 0)
        return {};
    return QDate(int(LeadingNumber(year->currentText())), month->currentIndex() + 1,
                 int(LeadingNumber(day->currentText())));
}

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
