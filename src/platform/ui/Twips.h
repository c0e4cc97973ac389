#pragma once

#include <QColor>
#include <QRect>
#include <QSize>

// Measures and colours of the forms as the screens give them: sizes and
// positions in twips (1440 per inch, 15 per pixel at 96 dpi) and colours as
// Windows colour values &HBBGGRR (red in the low byte).
namespace platform::ui {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixel = 15;

// Twips to whole pixels (rounded to the nearest pixel) and back.
constexpr int TwipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
constexpr int PixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

inline QSize TwipsSize(int width, int height)
{
    return QSize(TwipsToPixels(width), TwipsToPixels(height));
}
inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// A Windows colour value &HBBGGRR as a colour: WinColor(0xC0E0FF) is RGB(255, 224, 192).
inline QColor WinColor(unsigned int value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
// A colour back to its Windows value.
inline unsigned int WinColorValue(const QColor& color)
{
    return unsigned(color.red()) | (unsigned(color.green()) << 8) | (unsigned(color.blue()) << 16);
}

} // namespace platform::ui
