#include "platform/ui/CommandButton.h"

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

} // namespace platform::ui
