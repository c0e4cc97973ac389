#pragma once

#include <vector>

#include <QFont>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

class QPainter;
class QPixmap;

// The small drawing routines with which the menu engine measures and paints:
// one target painter that all of them draw on, rectangles, frames, item text
// with its hot-key column, the check mark, the two menu fonts, images drawn
// normal, transparent or embossed, and the side bar's gradient.
namespace menus {

// Colours are 0x00BBGGRR values, red in the low byte, as the side-bar tags
// write them. The desktop's colours are read by these names.
enum SysColorIndex {
    COLOR_MENU = 4,
    COLOR_MENUTEXT = 7,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DLIGHT = 22,
};

qint32 GetSysColor(int index);
QColor ToQColor(qint32 colour);
qint32 ToColorRef(const QColor& colour);

// A rectangle by its edges; right and bottom lie just outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

void SetTargetDC(QPainter* painter);
QPainter* TargetDC();

QPen NewPen(int width, qint32 colour);
// Outline with the painter's pen and fill with its brush, right and bottom
// edges excluded.
void DrawRect(int left, int top, int right, int bottom);
void Draw3DFrame(int left, int top, int right, int bottom, bool raised, bool sunken);
void DrawItemText(int x, int y, Rect& rect, const QString& text, const QString& hotKeyText, int hotKeyEdge,
                  qint32 colour, bool centred, int textOffset);
void DrawCheckMark(const Rect& rect, qint32 colour, int left);

// selectIt true: the given font (a side-bar font number), else menu font
// (which 0) or title font (1 or -1). selectIt false: back to the font the
// first target held.
void SelectMenuFont(bool selectIt, QPainter* painter, int which, qint32 font);
// The font selected last: what the measuring measures with.
QFont CurrentFont();
// A number to the nearest whole number, halves going to the even neighbour.
int RoundHalfEven(double value);
// The title font's height in pixels for a screen of so many twips per pixel.
int TitleFontPixelHeight(double twipsPerPixelY);
// Text measured as a single line, "&" marking a mnemonic: width and height.
QSize MeasureText(const QString& text);
QSize MeasureText(const QFont& font, const QString& text);

void DrawMenuImage(qint32 handle, int pictureType, const Rect& rect, bool disabled, int mode, int xOffset, int yOffset,
                   int cx, int cy, qint32 transparentColour);
void DrawTransparentBitmap(const QPixmap& bitmap, int x, int y, int width, int height, int sourceX, int sourceY,
                           qint32& transparentColour);
// The colour of each row of a gradient strip so many rows high, from the top.
std::vector<qint32> GradientRows(qint32 colour, int rows);
void PaintGradientBar(qint32 colour, const Rect& rect);

} // namespace menus
