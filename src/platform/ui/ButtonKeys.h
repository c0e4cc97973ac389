#pragma once

class QCoreApplication;

// Enter (or the keypad's Enter) on a focused push or tool button presses it,
// in every window, as Space does: a button is pressed by the key the user
// reaches for. Keys on any other control are left alone, so a grid's or a
// text box's own Enter and a dialog's default button keep working there.
namespace platform::ui {

// Installs the rule for the whole program; a second call adds nothing.
void PressFocusedButtonsWithEnter(QCoreApplication* application);

} // namespace platform::ui
