/*
 * Tells text-entry widgets and editing shortcuts apart, makes multi-line text boxes in which Tab
 * moves focus, and attaches a filter to a line edit so that text the user did not type passes
 * through FilterText with the field's mode. The filter takes over only its own field's keyboard
 * paste, context menu Paste, middle-button paste and drops; every other event reaches the field
 * unchanged.
 */
#include "core/TextBoxKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/InputRoutines.h"

namespace core {

namespace {

// The field is the QObject parent, so the filter is deleted with its field.
class PasteFilter : public QObject {
public:
    PasteFilter(QLineEdit* field, int mode) : QObject(field), field_(field), mode_(mode) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // resending_ lets the filtered drop that drop() sends back to the field reach the field's
        // own handling, instead of being filtered a second time.
        if (watched != field_ || resending_)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
                paste(QClipboard::Clipboard);
                // Returning true consumes the key, so the field's own paste never runs.
                return true;
            }
            break;
        case QEvent::ContextMenu: showMenu(static_cast<QContextMenuEvent*>(event)); return true;
        case QEvent::MouseButtonRelease:
            // The X11 selection, pasted with the middle button.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection()) {
                // Deselect first, because insert replaces selected text; the selection is then
                // pasted at the cursor.
                field_->deselect();
                paste(QClipboard::Selection);
                return true;
            }
            break;
        case QEvent::Drop: return drop(static_cast<QDropEvent*>(event));
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void paste(QClipboard::Mode mode)
    {
        if (field_->isReadOnly())
            return;
        // Nothing the filter keeps is nothing typed: the selection stays, as a swallowed key leaves it.
        const QString text = FilterText(QGuiApplication::clipboard()->text(mode), mode_);
        if (!text.isEmpty())
            field_->insert(text);
    }

    void showMenu(const QContextMenuEvent* event)
    {
        QMenu* menu = field_->createStandardContextMenu();
        if (!menu)
            return;
        // The field's own Paste item (named so where the toolkit names it) pastes through the filter.
        const QString pasteText = QLineEdit::tr("&Paste");
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("edit-paste") || action->text().startsWith(pasteText)) {
                // Removing every connection of triggered drops the field's own paste before the
                // filtered one is connected.
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
            }
        // popup does not block; the menu deletes itself once it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

    // A dropped text the filter changes is dropped as filtered; true when handled here.
    bool drop(QDropEvent* event)
    {
        const QMimeData* data = event->mimeData();
        if (!data || !data->hasText())
            return false;
        const QString text = FilterText(data->text(), mode_);
        // Text the filter leaves unchanged takes the field's normal path: returning false lets the
        // event through.
        if (text == data->text())
            return false;
        QMimeData filtered;
        filtered.setText(text);
        // The copy carries the filtered data; filtered can live on the stack because sendEvent
        // delivers the event before it returns.
        QDropEvent copy(event->position(), event->possibleActions(), &filtered, event->buttons(), event->modifiers());
        copy.setDropAction(event->dropAction());
        resending_ = true;
        QCoreApplication::sendEvent(field_, &copy);
        resending_ = false;
        // The copy's outcome is passed back to the original event, so the drag's source sees
        // whether and how the text was dropped.
        event->setDropAction(copy.dropAction());
        event->setAccepted(copy.isAccepted());
        return true;
    }

    QLineEdit* field_;
    int mode_;
    bool resending_ = false;
};

} // namespace

bool IsTextBox(const QObject* object)
{
    if (qobject_cast<const QLineEdit*>(object) || qobject_cast<const QAbstractSpinBox*>(object) ||
        qobject_cast<const QPlainTextEdit*>(object) || qobject_cast<const QTextEdit*>(object))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(object);
    // A combo box counts only when it is editable, since only then does it have a text field.
    return combo && combo->isEditable();
}

bool IsEditingKey(const QKeyEvent& key)
{
    for (const QKeySequence::StandardKey standard : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                     QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(standard))
            return true;
    return false;
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const QString& name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    // Tab and Backtab move focus instead of typing a tab character.
    box->setTabChangesFocus(true);
    return box;
}

void InstallPasteFilter(QLineEdit* field, int mode)
{
    // A mode outside 1 to 6 installs nothing, and the field's pastes stay unfiltered.
    if (mode < 1 || mode > 6)
        return;
    field->installEventFilter(new PasteFilter(field, mode));
}

} // namespace core
