/*
 * Painting and font helpers for the owner-drawn menus, sharing one process-wide DrawingState. That
 * state holds the target painter, the current font and the font saved at the first menu-font
 * selection. Each drawing call paints on the target set by SetTargetDC or SelectMenuFont and does
 * nothing without one. Colours travel as integers with red in the low byte, then green, then blue,
 * converted by ToQColor and ToColorRef. System colours come from the QMenu palette. Text is drawn
 * and measured with the font chosen by SelectMenuFont; SelectMenuFont(false) brings back the saved
 * one.
 */
#include "menus/modDrawing.h"

#include <cfenv>
#include <cmath>
#include <optional>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

#include "menus/Handles.h"

namespace menus {

namespace {

struct DrawingState {
    QPainter* target = nullptr;
    bool fontsMade = false;
    // Entry 0 is the menu font and entry 1 the title font; MakeFonts fills both once.
    QFont menuFonts[2];
    // The font in force before the first menu font was selected; deselecting puts it back.
    std::optional<QFont> savedFont;
    QFont current;
};

DrawingState& State()
{
    // Never destroyed: the engine may still be used while the program ends.
    static auto* state = new DrawingState;
    return *state;
}

// TextDontClip lets the one-pixel rectangles in DrawItemText show the whole text. TextShowMnemonic
// turns "&x" into an underlined x.
constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::TextDontClip;

// A run of joined lines whose very last point stays unpainted, so that a
// frame drawn over an earlier one in another colour meets it exactly.
void DrawLines(QPainter* painter, const QPen& pen, const std::vector<QPoint>& points)
{
    QPen square(pen);
    square.setCapStyle(Qt::SquareCap);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(square);
    painter->setBrush(Qt::NoBrush);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint from = points[i];
        const QPoint to = points[i + 1];
        if (from == to)
            continue;
        // Each line covers its start and stops one pixel short of its end;
        // the next line starts there.
        const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
        const QPoint end = to - step;
        // A segment one pixel long paints only its start.
        if (end == from)
            painter->drawPoint(from);
        else
            painter->drawLine(from, end);
    }
    painter->restore();
}

void MakeFonts()
{
    DrawingState& state = State();
    if (state.fontsMade)
        return;
    state.menuFonts[0] = QApplication::font("QMenu");
    // 15 twips per pixel is 96 dots per inch; at 120 dpi it becomes 12, and the title font is then
    // 150/12 = 12.5, rounded half to even to 12 pixels.
    double twipsPerPixelY = 15.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        if (screen->logicalDotsPerInchY() > 0)
            twipsPerPixelY = 1440.0 / screen->logicalDotsPerInchY();
    QFont title = state.menuFonts[0];
    title.setFamily(QStringLiteral("Tahoma"));
    title.setPixelSize(TitleFontPixelHeight(twipsPerPixelY));
    state.menuFonts[1] = title;
    state.fontsMade = true;
}

} // namespace

// Maps the colour indices to QMenu palette roles; grey text uses the disabled group, and any other
// index gives 0.
qint32 GetSysColor(int index)
{
    const QPalette palette = QApplication::palette("QMenu");
    switch (index) {
    case COLOR_MENU: return ToColorRef(palette.color(QPalette::Active, QPalette::Window));
    case COLOR_MENUTEXT: return ToColorRef(palette.color(QPalette::Active, QPalette::WindowText));
    case COLOR_HIGHLIGHT: return ToColorRef(palette.color(QPalette::Active, QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return ToColorRef(palette.color(QPalette::Active, QPalette::HighlightedText));
    case COLOR_BTNSHADOW: return ToColorRef(palette.color(QPalette::Active, QPalette::Dark));
    case COLOR_GRAYTEXT: return ToColorRef(palette.color(QPalette::Disabled, QPalette::WindowText));
    case COLOR_BTNHIGHLIGHT: return ToColorRef(palette.color(QPalette::Active, QPalette::Light));
    case COLOR_3DLIGHT: return ToColorRef(palette.color(QPalette::Active, QPalette::Midlight));
    default: return 0;
    }
}

// Example: 0x00C08040 gives red 0x40, green 0x80, blue 0xC0; the top byte is ignored.
QColor ToQColor(qint32 colour)
{
    const auto value = static_cast<quint32>(colour);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 ToColorRef(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void SetTargetDC(QPainter* painter)
{
    State().target = painter;
}

QPainter* TargetDC()
{
    return State().target;
}

QPen NewPen(int width, qint32 colour)
{
    QPen pen(ToQColor(colour));
    pen.setWidth(width);
    // Cosmetic, so the width stays in pixels under any painter transform.
    pen.setCosmetic(true);
    return pen;
}

// Right and bottom are exclusive. From left 0 to right 10, the outline drawRect(0, 0, 9, …) covers
// columns 0 to 9. Rectangles narrower or shorter than 2 are filled with the pen colour, or the
// brush colour with no pen, and empty ones draw nothing.
void DrawRect(int left, int top, int right, int bottom)
{
    QPainter* painter = State().target;
    if (!painter || right - left < 1 || bottom - top < 1)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QPen pen = painter->pen();
    if (pen.style() != Qt::NoPen && right - left >= 2 && bottom - top >= 2) {
        painter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    } else {
        painter->fillRect(QRect(left, top, right - left, bottom - top),
                          pen.style() != Qt::NoPen ? pen.color() : painter->brush().color());
    }
    painter->restore();
}

void Draw3DFrame(int left, int top, int right, int bottom, bool raised, bool sunken)
{
    QPainter* painter = State().target;
    if (!painter)
        return;
    // Unraised draws both runs in the menu colour, wiping the frame. Raised and sunken puts shadow
    // top-left and highlight bottom-right; raised alone puts them the other way round.
    const qint32 first = !raised  ? GetSysColor(COLOR_MENU)
                         : sunken ? GetSysColor(COLOR_BTNSHADOW)
                                  : GetSysColor(COLOR_BTNHIGHLIGHT);
    const qint32 second = !raised  ? GetSysColor(COLOR_MENU)
                          : sunken ? GetSysColor(COLOR_BTNHIGHLIGHT)
                                   : GetSysColor(COLOR_BTNSHADOW);
    DrawLines(painter, NewPen(1, first), {{left + 2, bottom}, {left + 2, top}, {right - 2, top}});
    // This run starts at the top-right corner the first run left unpainted.
    DrawLines(painter, NewPen(1, second), {{right - 2, top}, {right - 2, bottom}, {left + 2, bottom}});
}

// rect is also an output: it ends holding where the text went. y is the text's top, since the
// flags align to the top left.
void DrawItemText(int x, int y, Rect& rect, const QString& text, const QString& hotKeyText, int hotKeyEdge,
                  qint32 colour, bool centred, int textOffset)
{
    QPainter* painter = State().target;
    if (!painter)
        return;
    painter->save();
    painter->setPen(ToQColor(colour));
    painter->setFont(State().current);
    if (centred) {
        const int right = rect.right;
        const int measuredRight = rect.left + MeasureText(text).width();
        // Centres the measured text between textOffset and rect.right. Left 0, right 100, offset
        // 20 and width 40 give left 20 + (100-20-40)/2 = 40 and right 80.
        rect.left = textOffset + (right - textOffset - measuredRight) / 2;
        rect.right = measuredRight + rect.left;
    } else {
        rect.left = x + textOffset;
    }
    rect.top = y;
    painter->drawText(QRect(rect.left, rect.top, std::max(rect.right - rect.left, 1), 1), kTextFlags, text);
    if (!hotKeyText.isEmpty()) {
        // The hot-key text starts hotKeyEdge past the caption's left, less the offset.
        rect.left = rect.left + hotKeyEdge - textOffset;
        rect.top = y;
        painter->drawText(QRect(rect.left, rect.top, 1, 1), kTextFlags, hotKeyText);
    }
    painter->restore();
}

void DrawCheckMark(const Rect& rect, qint32 colour, int left)
{
    QPainter* painter = State().target;
    if (!painter)
        return;
    // The tick sits 6 pixels in from left and from rect.top, within an 8×7 box.
    const int x = left + 6;
    const int y = rect.top + 6;
    const QPoint points[] = {{x + 1, y + 4}, {x + 2, y + 4}, {x + 2, y + 5}, {x + 3, y + 5}, {x + 3, y + 6},
                             {x + 4, y + 6}, {x + 4, y + 4}, {x + 5, y + 4}, {x + 5, y + 2}, {x + 6, y + 2},
                             {x + 6, y + 1}, {x + 7, y + 1}, {x + 7, y}};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(NewPen(1, colour));
    painter->drawPolyline(points, static_cast<int>(std::size(points)));
    // The tip of the tick is one of its points too.
    painter->drawPoint(points[std::size(points) - 1]);
    painter->restore();
}

// The mode is forced to nearest, ties to even, and then restored, so 0.5 gives 0, 1.5 gives 2 and
// 2.5 gives 2, whatever mode the caller had.
int RoundHalfEven(double value)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const int result = static_cast<int>(std::nearbyint(value));
    std::fesetround(saved);
    return result;
}

// 7.5 points are 150 twips; at 15 twips per pixel that is 10 pixels.
int TitleFontPixelHeight(double twipsPerPixelY)
{
    // 7.5 points in pixels.
    return RoundHalfEven(150.0 / twipsPerPixelY);
}

// A non-null painter becomes the target for later drawing calls. Deselecting restores the saved
// font but keeps it for the next time. A non-zero font handle that FontOfHandle cannot read leaves
// the current font as it was. With handle 0, which of ±1 picks the title font and anything else
// the menu font; the target's font is saved on the first such call.
void SelectMenuFont(bool selectIt, QPainter* painter, int which, qint32 font)
{
    DrawingState& state = State();
    if (painter)
        state.target = painter;
    if (!selectIt) {
        if (state.savedFont)
            state.current = *state.savedFont;
        if (state.target && state.savedFont)
            state.target->setFont(*state.savedFont);
        return;
    }
    if (font == 0)
        MakeFonts();
    if (font != 0) {
        FontSpec spec;
        if (FontOfHandle(font, &spec))
            state.current = FontFromSpec(spec);
    } else {
        if (!state.savedFont)
            state.savedFont = state.target ? state.target->font() : QApplication::font("QMenu");
        state.current = state.menuFonts[std::abs(which) == 1 ? 1 : 0];
    }
    if (state.target)
        state.target->setFont(state.current);
}

QFont CurrentFont()
{
    return State().current;
}

QSize MeasureText(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(QRect(), kTextFlags, text);
    // The height is at least one line, so empty text still measures a line high.
    return QSize(bounds.width(), std::max(bounds.height(), metrics.height()));
}

QSize MeasureText(const QString& text)
{
    return MeasureText(State().current, text);
}

void DrawTransparentBitmap(const QPixmap& bitmap, int x, int y, int width, int height, int sourceX, int sourceY,
                           qint32& transparentColour)
{
    QPainter* painter = State().target;
    if (!painter || bitmap.isNull())
        return;
    QImage image = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // A negative colour asks for the top-left pixel's colour, which is also written back for the
    // caller to reuse.
    if (transparentColour < 0) {
        const QColor corner = image.pixelColor(0, 0);
        transparentColour = ToColorRef(corner);
    }
    // Pixels match on RGB alone, ignoring alpha, and matching pixels become fully transparent.
    const QRgb key = ToQColor(transparentColour).rgb() & 0x00FFFFFFu;
    for (int row = 0; row < image.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < image.width(); ++column)
            if ((line[column] & 0x00FFFFFFu) == key)
                line[column] = 0;
    }
    painter->drawImage(QPoint(x, y), image, QRect(sourceX, sourceY, width, height));
}

void DrawMenuImage(qint32 handle, int pictureType, const Rect& rect, bool disabled, int mode, int xOffset, int yOffset,
                   int cx, int cy, qint32 transparentColour)
{
    QPainter* painter = State().target;
    QPixmap picture;
    if (!painter || handle == 0 || !PictureOfHandle(handle, &picture, nullptr) || picture.isNull())
        return;
    // Types 2 and up are icons. cx or cy of 0 keeps the picture's own size.
    const bool icon = pictureType >= 2;
    const int width = cx > 0 ? cx : picture.width();
    const int height = cy > 0 ? cy : picture.height();
    const QPixmap copy = picture.size() == QSize(width, height)
                             ? picture
                             : picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto drawByRule = [&](QPainter* target, int x, int y) {
        // Mode 2, or an icon in mode 0 or 1, draws the picture as it is. Anything else keys out
        // the transparent colour, working on a copy of it so the caller's value stays unchanged.
        if (mode == 2 || (icon && (mode == 0 || mode == 1))) {
            target->drawPixmap(x, y, copy);
            return;
        }
        QPainter* saved = State().target;
        State().target = target;
        qint32 colour = transparentColour;
        DrawTransparentBitmap(copy, x, y, width, height, 0, 0, colour);
        State().target = saved;
    };
    const int x = rect.left + xOffset;
    const int y = rect.top + yOffset;
    if (!disabled) {
        drawByRule(painter, x, y);
        return;
    }
    // Embossed: the image's dark parts as a shadow-coloured shape over a
    // highlight-coloured copy one pixel right and down.
    QImage work(width, height, QImage::Format_ARGB32);
    // White is the background so that keyed-out parts, and light parts, give no shape.
    work.fill(Qt::white);
    {
        QPainter workPainter(&work);
        drawByRule(&workPainter, 0, 0);
    }
    const auto shape = [&](qint32 colour) {
        QImage layer(width, height, QImage::Format_ARGB32);
        const QColor brush = ToQColor(colour);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                // Darkness sets the alpha: black (grey 0) is opaque, and mid grey 128 gives alpha
                // 127.
                const int darkness = 255 - qGray(work.pixel(column, row));
                QColor pixel = brush;
                pixel.setAlpha(darkness);
                layer.setPixelColor(column, row, pixel);
            }
        return layer;
    };
    // The highlight layer goes down first so the shadow layer lies on top of it.
    painter->drawImage(QPoint(x + 1, y + 1), shape(GetSysColor(COLOR_BTNHIGHLIGHT)));
    painter->drawImage(QPoint(x, y), shape(GetSysColor(COLOR_BTNSHADOW)));
}

std::vector<qint32> GradientRows(qint32 colour, int rows)
{
    std::vector<qint32> result;
    qint32 k = colour;
    for (int i = 1; i <= rows; ++i) {
        // Each row darkens every channel by round(2·i/rows) more than the row before, down to 0.
        // For 4 rows the steps are 0, 1, 2, 2 (half-even), so the total darkening is 0, 1, 3, 5.
        const int d = RoundHalfEven(2.0 / rows * i);
        const auto channel = [&](int shift) { return std::clamp(((k >> shift) & 0xFF) - d, 0, 255); };
        k = channel(0) | (channel(8) << 8) | (channel(16) << 16);
        result.push_back(k);
    }
    return result;
}

void PaintGradientBar(qint32 colour, const Rect& rect)
{
    QPainter* painter = State().target;
    if (!painter || rect.right <= 0 || rect.bottom <= 0)
        return;
    // The strip is rect.right by rect.bottom, drawn at the origin; rect.left and rect.top are not
    // used.
    QImage strip(rect.right, rect.bottom, QImage::Format_RGB32);
    const std::vector<qint32> rows = GradientRows(colour, rect.bottom);
    for (int i = 0; i < rect.bottom; ++i) {
        const QRgb pixel = ToQColor(rows[static_cast<size_t>(i)]).rgb();
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(i));
        std::fill(line, line + rect.right, pixel);
    }
    painter->drawImage(QPoint(0, 0), strip);
}

} // namespace menus
