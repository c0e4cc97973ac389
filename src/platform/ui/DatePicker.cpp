#include "platform/ui/DatePicker.h"

#include <QCalendarWidget>
#include <QEvent>

#include "platform/sys/Clock.h"

namespace platform::ui {

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("MMM dd, yyyy"));
    setDate(platform::sys::Today());
    // The calendar lives in a popup window of its own; its hiding is the
    // close-up.
    popup_ = calendarWidget()->window();
    if (popup_ && popup_ != window())
        popup_->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == popup_ && event->type() == QEvent::Hide)
        emit closeUp();
    return QDateEdit::eventFilter(watched, event);
}

TimePicker::TimePicker(QWidget* parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
}

} // namespace platform::ui
