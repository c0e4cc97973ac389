#include "platform/ui/CommandButton.h"

#include <QPainter>
#include <QPen>

namespace platform::ui {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
}

CommandButton::CommandButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
}

CommandButton::CommandButton(const QString& caption, const QColor& backColor, QWidget* parent)
    : CommandButton(caption, parent)
{
    setBackColor(backColor);
}

void CommandButton::setBackColor(const QColor& color)
{
    backColor_ = color;
    applyColours();
}

void CommandButton::setForeColor(const QColor& color)
{
    foreColor_ = color;
    applyColours();
}

void CommandButton::applyColours()
{
    // The palette rather than a style sheet: the style keeps drawing the
    // button's bevel, focus and pressed look. Only the roles set here
    // override what the button inherits; a disabled button keeps its colour
    // and greys its caption.
    QPalette colours;
    if (backColor_.isValid())
        colours.setColor(QPalette::Button, backColor_);
    if (foreColor_.isValid()) {
        colours.setColor(QPalette::Active, QPalette::ButtonText, foreColor_);
        colours.setColor(QPalette::Inactive, QPalette::ButtonText, foreColor_);
    }
    setPalette(colours);
}

void CommandButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus() || !isEnabled())
        return;
    // The style's own dotted mark is faint on the light colours of the
    // buttons; a dark dashed frame inside the bevel stands out on each.
    QPainter painter(this);
    QPen pen(QColor(0, 0, 0));
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(4, 4, -5, -5));
}

} // namespace platform::ui
