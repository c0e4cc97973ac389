// A working screen fitted to the room its main window gives, and the set-ups
// of the program's windows: the working screens' frames, the credit windows,
// side pictures, progress and the Escape key.
#include "core/ScreenLook.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "core/MakerInfo.h"
#include "core/SmallImages.h"
#include "platform/ui/Twips.h"

namespace core {

using platform::ui::TwipsToPixels;

QFont ScreenFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

namespace {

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

// The length a control laid out `laidOut` long keeps along one side when it
// gives up, down to `least`, what the screen lacks there; `lacking` is what
// is still lacking after it.
int GiveWay(int least, int laidOut, int& lacking)
{
    const int kept = std::max(least, laidOut - lacking);
    lacking -= laidOut - kept;
    return kept;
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
            KeepNaturalHeights(control);
            control->setFixedHeight(GiveWay(least.toInt(), laidOut.height(), lackingHeight));
            changed = true;
        }
        if (const QVariant least = control->property(kLeastWidth); least.isValid() && lackingWidth > 0) {
            KeepNaturalWidths(control);
            control->setFixedWidth(GiveWay(least.toInt(), laidOut.width(), lackingWidth));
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

} // namespace core
