/*
 * Builds a column of two auto-repeating arrow buttons whose clicks step an integer by one through
 * setValue. setValue keeps the value inside the range and signals only real changes, while
 * setRange narrows the value silently.
 */
#include "platform/ui/UpDown.h"

#include <algorithm>

#include <QToolButton>
#include <QVBoxLayout>

namespace platform::ui {

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeArrow = [this, layout](Qt::ArrowType arrow) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        // The arrows take no focus, so typing stays in the screen's field.
        button->setFocusPolicy(Qt::NoFocus);
        // Each arrow takes half the control's height, however low the field beside it.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        button->setMinimumHeight(0);
        button->setFixedWidth(18);
        layout->addWidget(button);
        return button;
    };
    up_ = makeArrow(Qt::UpArrow);
    down_ = makeArrow(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(down_, &QToolButton::clicked, this, &UpDown::stepDown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void UpDown::setValue(int value)
{
    value = std::clamp(value, minimum_, maximum_);
    // At a bound a step clamps back to the same value: with a maximum of 10 and a value of 10,
    // stepUp emits nothing.
    if (value == value_)
        return;
    value_ = value;
    emit valueChanged(value_);
}

void UpDown::setRange(int minimum, int maximum)
{
    minimum_ = minimum;
    // A maximum below the minimum is raised to it, so setRange(5, 2) gives 5 to 5. A value outside
    // the range is clamped without valueChanged.
    maximum_ = std::max(minimum, maximum);
    value_ = std::clamp(value_, minimum_, maximum_);
}

} // namespace platform::ui
