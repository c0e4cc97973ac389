#pragma once

#include <QDateEdit>
#include <QTimeEdit>

// The date and time pickers. A date picker drops a calendar down and raises
// closeUp() when the calendar closes; the display format uses the same
// letters as the screens give ("MMM dd, yyyy", "dddd MMM dd, yyyy").
namespace platform::ui {

class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget* parent = nullptr);

    QDate value() const { return date(); }
    void setValue(const QDate& value) { setDate(value); }
    QString customFormat() const { return displayFormat(); }
    void setCustomFormat(const QString& format) { setDisplayFormat(format); }

signals:
    // The drop-down calendar closed (whether or not a day was picked).
    void closeUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One Tab stop: Tab leaves the box, the arrow keys move between its parts.
    bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }

private:
    QWidget* popup_ = nullptr;
};

class TimePicker : public QTimeEdit {
    Q_OBJECT

public:
    explicit TimePicker(QWidget* parent = nullptr);

    QTime value() const { return time(); }
    void setValue(const QTime& value) { setTime(value); }

protected:
    // One Tab stop, as a date box.
    bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }
};

} // namespace platform::ui
