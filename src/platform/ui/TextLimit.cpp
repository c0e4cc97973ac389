/*
 * Trims a plain-text box back to maxLength after each change by removing the excess just before
 * the cursor, where it was typed, then sends textChanged again once the trimmed text is in place.
 * With a limit of 10, 13 characters and the cursor at 8, characters 5 to 7 go and the cursor moves
 * to 5.
 */
#include "platform/ui/TextLimit.h"

#include <algorithm>

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace platform::ui {

void LimitPlainText(QPlainTextEdit* box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        // The characters beyond the limit go from where they were typed.
        QTextCursor cursor = box->textCursor();
        const int excess = static_cast<int>(text.size()) - maxLength;
        const int end = cursor.position();
        // When the excess is larger than the cursor position, start stops at 0 and the truncate
        // below cuts the rest from the end.
        const int start = std::max(0, end - excess);
        QString kept = text;
        kept.remove(start, end - start);
        if (kept.size() > maxLength)
            kept.truncate(maxLength);
        {
            // Blocking keeps setPlainText from running this handler again; the one emit afterwards
            // reports the trimmed text.
            const QSignalBlocker blocker(box);
            box->setPlainText(kept);
        }
        cursor = box->textCursor();
        cursor.setPosition(std::min(start, static_cast<int>(kept.size())));
        box->setTextCursor(cursor);
        emit box->textChanged();
    });
}

} // namespace platform::ui
