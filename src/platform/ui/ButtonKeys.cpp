/*
 * Installs one program-wide event filter on the application that turns Return or Enter on a
 * focused, enabled push or tool button into a click. The filter is a child of the application,
 * found again by its object name, so installing twice adds nothing.
 */
#include "platform/ui/ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace platform::ui {

namespace {

class ButtonKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored so that keypad Enter counts; any other modifier, as in
        // Ctrl+Enter, lets the key through.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
            !button->hasFocus() || !button->isEnabled())
            return false;
        // A held key presses once, as a held Space does.
        if (!key->isAutoRepeat())
            button->click();
        // Repeats are swallowed as well, so a held key neither clicks again nor reaches the
        // button.
        return true;
    }
};

} // namespace

void PressFocusedButtonsWithEnter(QCoreApplication* application)
{
    const QString name = QStringLiteral("ButtonKeys");
    // The named direct child marks an earlier install.
    if (!application || application->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* keys = new ButtonKeys(application);
    keys->setObjectName(name);
    application->installEventFilter(keys);
}

} // namespace platform::ui
