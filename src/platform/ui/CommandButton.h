#pragma once

#include <QColor>
#include <QPushButton>

// The command button of the business screens: a caption ("&" marks the
// access key), a back and a fore colour, an enabled state and a click.
// Connect to QPushButton::clicked for the click.
namespace platform::ui {

class CommandButton : public QPushButton {
    Q_OBJECT

public:
    explicit CommandButton(QWidget* parent = nullptr);
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);
    CommandButton(const QString& caption, const QColor& backColor, QWidget* parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    // An invalid colour restores the style's own.
    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor& color);
    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor& color);

protected:
    // A button with the focus shows a dark mark round its caption, plain on
    // every back colour: Enter presses that button.
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColours();

    QColor backColor_;
    QColor foreColor_;
};

} // namespace platform::ui
