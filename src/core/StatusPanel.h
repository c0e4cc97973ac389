#pragma once

#include <QLabel>

// A panel of the main window's status bar: a sunken text field of a set
// width in twips. It asks for its width and gives way when the window is too
// narrow, so a wide panel never holds the window open.
namespace core {

inline constexpr int kTwipsPerPixel = 15;

class StatusPanel : public QLabel {
public:
    explicit StatusPanel(QWidget* parent = nullptr);

    int widthTwips() const { return widthTwips_; }
    void setWidthTwips(int twips);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int widthTwips_ = 0;
};

// Panel 1's width for a window `windowTwips` wide: the window's width less
// the 11000 twips of panels 2 and 3 when that leaves room; otherwise it keeps
// `currentTwips`.
int StatusPanel1Width(int windowTwips, int currentTwips);

} // namespace core
