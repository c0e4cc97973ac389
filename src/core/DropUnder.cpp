// Pop-ups dropped under their fields, which close as every drop-down does.
#include "core/ScreenLook.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "platform/ui/Twips.h"

namespace core {

using platform::ui::TwipsToPixels;

void PlaceUnder(QWidget* popup, const QWidget* field)
{
    popup->move(field->mapTo(popup->parentWidget(), QPoint(0, field->height())));
    popup->raise();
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

} // namespace core
