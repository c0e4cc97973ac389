#pragma once

class QPlainTextEdit;

namespace platform::ui {

// Holds a multi-line box to at most maxLength characters, as a line box's
// maximum length does: typing or pasting beyond it keeps only what fits.
void LimitPlainText(QPlainTextEdit* box, int maxLength);

} // namespace platform::ui
