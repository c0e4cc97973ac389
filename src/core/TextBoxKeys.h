#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QWidget;

// How the text boxes of every screen answer the keyboard and the clipboard:
// the standard editing keys act on the box that has the focus, pasted text
// passes the box's key filter, and Tab leaves a multi-line box as it leaves
// any other field.
namespace core {

// True for a control the user types text into: a text field, a multi-line
// box, an editable combo box or a spin or date field.
bool IsTextBox(const QObject* object);

// True for the standard editing keys of a text box: select all, copy, cut,
// paste, undo and redo.
bool IsEditingKey(const QKeyEvent& key);

// A multi-line text box with its object name. Tab and Shift+Tab move the
// focus on, as from every other field; they type no tab character.
QPlainTextEdit* MakeTextBox(QWidget* parent, const QString& name);

// Text pasted into the field (its paste key, its context menu's Paste, the
// middle button) or dropped on it passes FilterText with the given mode: the
// field takes what typing the same text would have let in.
void InstallPasteFilter(QLineEdit* field, int mode);

} // namespace core
