#pragma once

#include <QWidget>

class QToolButton;

// The up-down control: two arrow buttons beside a field that step a whole
// number between a lower and an upper bound. The field itself is the
// screen's own; the screen shows the value in it when the value changes.
namespace platform::ui {

class UpDown : public QWidget {
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent = nullptr);

    int value() const { return value_; }
    // Takes the value within the bounds; a change raises valueChanged.
    void setValue(int value);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    void setRange(int minimum, int maximum);
    // Steps once up or down, as a click on an arrow does.
    void stepUp() { setValue(value_ + 1); }
    void stepDown() { setValue(value_ - 1); }

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void valueChanged(int value);

private:
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 10;
};

} // namespace platform::ui
