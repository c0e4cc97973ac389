/*
 * Sizes the status bar's panels in twips, converted at 15 twips to a pixel, and works out panel
 * 1's width from the window's width.
 */
#include "core/StatusPanel.h"

namespace core {

namespace {
constexpr int kNarrowWindowTwips = 9000;
constexpr int kPanels2And3Twips = 6000 + 5000;
} // namespace

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void StatusPanel::setWidthTwips(int twips)
{
    widthTwips_ = twips;
    updateGeometry();
}

QSize StatusPanel::sizeHint() const
{
    // A panel of 6000 twips asks for 400 pixels; the Maximum policy stops it growing past that,
    // and minimumSizeHint lets it shrink to zero.
    return QSize(widthTwips_ / kTwipsPerPixel, QLabel::sizeHint().height());
}

QSize StatusPanel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

int StatusPanel1Width(int windowTwips, int currentTwips)
{
    // Between 9000 and 11000 twips the rest would not be positive: the panel keeps its width.
    if (windowTwips > kNarrowWindowTwips && windowTwips > kPanels2And3Twips)
        return windowTwips - kPanels2And3Twips;
    return currentTwips;
}

} // namespace core
