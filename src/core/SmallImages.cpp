/*
 * Draws all of the main window's pictures with QPainter when the program runs: the numbered small
 * images, the program icon and the background picture. Each small image is a lambda in one table,
 * drawn on a 16-unit grid and scaled to the pixmap's size. Its position in the table is its image
 * number, and SmallImages builds the keyed list once, on its first call. Shared helpers set a
 * rounded pen and draw repeated parts such as people, pages, rules and disks. The icon and the
 * background each draw the same shield emblem, on a 64-unit grid, at their own sizes.
 */
#include "core/SmallImages.h"

#include <cmath>
#include <functional>
#include <vector>

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace core {

namespace {

// The palette shared by the drawings; darker and lighter shades are derived from these where they
// are used.
const QColor kInk(48, 48, 56);
const QColor kBlue(47, 109, 181);
const QColor kLightBlue(150, 190, 235);
const QColor kGreen(46, 150, 60);
const QColor kRed(200, 50, 50);
const QColor kYellow(236, 186, 36);
const QColor kPaper(252, 252, 248);
const QColor kGrey(140, 140, 150);
const QColor kBrown(160, 110, 60);

using Drawing = std::function<void(QPainter&)>;

// Renders one drawing onto a transparent square pixmap. Drawings use coordinates from 0 to 16, so
// the painter is scaled by size / 16: at size 32 the point (8, 8) lands at pixel (16, 16).
QPixmap Draw(const Drawing& drawing, int size = 16)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    drawing(painter);
    return pixmap;
}

// Round caps and joins keep thin strokes smooth at 16 pixels; the width is in grid units, so it
// grows with the scale.
void Pen(QPainter& p, const QColor& colour, double width = 1.0)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A head and shoulders whose top centre is (x, y), sized by scale. With x 8, y 1.5 and scale 1.15,
// the head spans 5.125 to 10.875 across and 1.5 to 7.25 down, and the body's flat base sits at
// about 14.7.
void Person(QPainter& p, double x, double y, double scale, const QColor& colour)
{
    Pen(p, kInk, 0.8);
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QRectF(x - 2.5 * scale, y, 5 * scale, 5 * scale));
    p.setBrush(colour);
    QPainterPath body;
    // The body is twice the head's width; control points at y + 6 * scale round the shoulders, and
    // closeSubpath draws its straight base.
    body.moveTo(x - 5 * scale, y + 11.5 * scale);
    body.cubicTo(x - 5 * scale, y + 6 * scale, x + 5 * scale, y + 6 * scale, x + 5 * scale, y + 11.5 * scale);
    body.closeSubpath();
    p.drawPath(body);
}

// A sheet filling r with its top right corner cut off 3 units each way, which gives a folded
// corner.
void Page(QPainter& p, const QRectF& r)
{
    Pen(p, kInk, 0.8);
    p.setBrush(kPaper);
    QPolygonF page;
    page << r.topLeft() << QPointF(r.right() - 3, r.top()) << QPointF(r.right(), r.top() + 3) << r.bottomRight()
         << r.bottomLeft();
    p.drawPolygon(page);
}

// Draws count grey rules, step apart, from top downwards; Lines(p, 4.5, 11.5, 4.5, 3) rules y =
// 4.5, 7 and 9.5.
void Lines(QPainter& p, double left, double right, double top, int count, double step = 2.5)
{
    Pen(p, kGrey, 0.8);
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

// A disk in the upper left 11 units, leaving room at the lower right for the arrow that Arrow
// draws partly over it.
void Disk(QPainter& p)
{
    Pen(p, kInk, 0.8);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 11, 11), 1.2, 1.2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 1.5, 7, 4));
    p.setBrush(kGrey);
    p.drawRect(QRectF(4, 8.5, 6, 4));
}

// An outlined arrow in the lower right corner. Pointing down, its tip is at (12.5, 15); pointing
// up, its tip is at (12.5, 7.5) and its shaft reaches down to 15.
void Arrow(QPainter& p, bool down, const QColor& colour)
{
    Pen(p, kInk, 0.7);
    p.setBrush(colour);
    QPolygonF arrow;
    if (down)
        arrow << QPointF(11, 7.5) << QPointF(14, 7.5) << QPointF(14, 11) << QPointF(15.5, 11) << QPointF(12.5, 15)
              << QPointF(9.5, 11) << QPointF(11, 11);
    else
        arrow << QPointF(12.5, 7.5) << QPointF(15.5, 11.5) << QPointF(14, 11.5) << QPointF(14, 15) << QPointF(11, 15)
              << QPointF(11, 11.5) << QPointF(9.5, 11.5);
    p.drawPolygon(arrow);
}

// A filled disk lit from the upper left: the radial gradient centred at (6, 5) runs from a lighter
// shade of colour to colour itself at radius 9, and the outline is a darker shade.
void Circle(QPainter& p, const QColor& colour)
{
    QRadialGradient shade(QPointF(6, 5), 9);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(1, colour);
    Pen(p, colour.darker(140), 0.8);
    p.setBrush(shade);
    p.drawEllipse(QRectF(1, 1, 14, 14));
}

// A folder back with a tab, in a darker yellow. When open, the front panel is tilted; when closed,
// it is drawn square over the back.
void Folder(QPainter& p, bool open)
{
    Pen(p, kInk, 0.8);
    p.setBrush(kYellow.darker(115));
    QPolygonF back;
    back << QPointF(1.5, 3) << QPointF(6, 3) << QPointF(7.5, 4.5) << QPointF(14, 4.5) << QPointF(14, 13.5)
         << QPointF(1.5, 13.5);
    p.drawPolygon(back);
    p.setBrush(kYellow);
    QPolygonF front;
    if (open)
        front << QPointF(3.5, 7) << QPointF(15.5, 7) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
    else
        front << QPointF(1.5, 6) << QPointF(14, 6) << QPointF(14, 13.5) << QPointF(1.5, 13.5);
    p.drawPolygon(front);
}

// The table of small images, built once. Entry n - 1 is image n, which SmallImages keys "IMGn" for
// the first 35 entries and "lt" for the last, so inserting or reordering an entry renumbers every
// image after it.
const std::vector<Drawing>& Drawings()
{
    static const std::vector<Drawing> drawings = {
        // 1: customers
        [](QPainter& p) { Person(p, 8, 1.5, 1.15, kBlue); },
        // 2: attendance, a clock
        [](QPainter& p) {
            Pen(p, kInk, 0.9);
            p.setBrush(kPaper);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            // Marks at 12, 3, 6 and 9 o'clock. Hour 3 gives angle π/2 and a tick from (13, 8) to
            // (14, 8), between radius 5 and radius 6.
            for (int hour = 0; hour < 12; hour += 3) {
                const double angle = hour * M_PI / 6;
                p.drawLine(QPointF(8 + 5 * std::sin(angle), 8 - 5 * std::cos(angle)),
                           QPointF(8 + 6 * std::sin(angle), 8 - 6 * std::cos(angle)));
            }
            // Both hands start at the centre: one points straight up, the other points down to the
            // right.
            Pen(p, kBlue, 1.4);
            p.drawLine(QPointF(8, 8), QPointF(8, 3.8));
            p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        },
        // 3: projects and tasks, a clipboard with ticks
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(kBrown);
            p.drawRoundedRect(QRectF(2, 2, 12, 13.5), 1, 1);
            p.setBrush(kPaper);
            p.drawRect(QRectF(3.5, 3.5, 9, 10.5));
            p.setBrush(kGrey);
            p.drawRect(QRectF(5.5, 1, 5, 2.5));
            Pen(p, kGreen, 1.2);
            // One tick for each rule; each tick is a short stroke down, then a longer stroke up,
            // ending left of the rules drawn at y 6, 9 and 12.
            for (double y : {6.5, 9.5, 12.5}) {
                p.drawLine(QPointF(4.5, y - 0.5), QPointF(5.5, y + 0.5));
                p.drawLine(QPointF(5.5, y + 0.5), QPointF(7, y - 1.5));
            }
            Lines(p, 8, 11.5, 6, 3, 3);
        },
        // 4: sales calls, a telephone
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(kRed);
            // The handset is one closed path: an arch across the top and an inner arch back,
            // joined by the two ear pieces.
            QPainterPath handset;
            handset.moveTo(1.5, 6);
            handset.cubicTo(1.5, 1.5, 14.5, 1.5, 14.5, 6);
            handset.lineTo(11.5, 7);
            handset.lineTo(10.5, 5);
            handset.cubicTo(9, 4.3, 7, 4.3, 5.5, 5);
            handset.lineTo(4.5, 7);
            handset.closeSubpath();
            p.drawPath(handset);
            QPainterPath base;
            base.moveTo(5, 6.5);
            base.lineTo(11, 6.5);
            base.lineTo(14, 14);
            base.lineTo(2, 14);
            base.closeSubpath();
            p.drawPath(base);
            p.setBrush(kPaper);
            p.drawEllipse(QRectF(6, 8.5, 4, 4));
        },
        // 5: attendance approval, a tick in a circle
        [](QPainter& p) {
            Circle(p, kGreen);
            // A white tick, wide enough to read against the gradient.
            Pen(p, Qt::white, 2);
            p.drawLine(QPointF(4.5, 8.5), QPointF(7, 11));
            p.drawLine(QPointF(7, 11), QPointF(11.5, 5));
        },
        // 6: invoices, a page with a total
        [](QPainter& p) {
            Page(p, QRectF(2.5, 1, 11, 14));
            Lines(p, 4.5, 11.5, 4.5, 3);
            Pen(p, kInk, 1.2);
            p.drawLine(QPointF(7.5, 12.5), QPointF(11.5, 12.5));
            Pen(p, kGreen, 1.4);
            p.drawLine(QPointF(4.5, 12.5), QPointF(6, 12.5));
        },
        // 7: expenses, a pile of coins
        [](QPainter& p) {
            // Coins are drawn from the lowest (i = 3, top at y 11.4) up to the highest (i = 0, top
            // at y 3), so each upper coin covers the rim of the coin under it.
            for (int i = 3; i >= 0; --i) {
                Pen(p, kBrown.darker(120), 0.8);
                p.setBrush(kYellow);
                p.drawEllipse(QRectF(2, 3 + i * 2.8, 12, 4.5));
            }
            // The rim line on the face of the top coin, inside its ellipse from y 3 to 7.5.
            Pen(p, kBrown, 0.8);
            p.drawEllipse(QRectF(5, 3.9, 6, 2.6));
        },
        // 8: notepad
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(QColor(255, 250, 190));
            p.drawRect(QRectF(2.5, 2.5, 11, 12.5));
            Lines(p, 4, 12, 6, 4);
            Pen(p, kInk, 1);
            // Four rings along the pad's top edge, each crossing it from y 1 to y 4.
            for (double x : {4.5, 7.0, 9.5, 12.0})
                p.drawLine(QPointF(x, 1), QPointF(x, 4));
        },
        // 9: backup, a disk and a downward arrow
        [](QPainter& p) {
            Disk(p);
            Arrow(p, true, kGreen);
        },
        // 10: calculator
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(QColor(90, 90, 100));
            p.drawRoundedRect(QRectF(2.5, 1, 11, 14.5), 1.5, 1.5);
            p.setBrush(QColor(200, 230, 200));
            p.drawRect(QRectF(4, 2.5, 8, 3));
            // Keys are drawn without an outline: a 3 by 3 grid, 3 units apart across and 2.8 down,
            // whose bottom right key is red.
            p.setPen(Qt::NoPen);
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column) {
                    p.setBrush(column == 2 && row == 2 ? kRed : kPaper);
                    p.drawRect(QRectF(4 + column * 3, 7 + row * 2.8, 2, 1.8));
                }
        },
        // 11: forecast, a rising line
        [](QPainter& p) {
            Pen(p, kInk, 0.9);
            p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5));
            p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5));
            // A rising polyline, then a filled head near its end at (13, 4), pointing up to the
            // right.
            Pen(p, kBlue, 1.6);
            QPolygonF line;
            line << QPointF(3, 12) << QPointF(6, 9) << QPointF(8.5, 10.5) << QPointF(13, 4);
            p.drawPolyline(line);
            p.setBrush(kBlue);
            Pen(p, kBlue, 0.8);
            QPolygonF head;
            head << QPointF(14.5, 2) << QPointF(14, 6.5) << QPointF(10.5, 4);
            p.drawPolygon(head);
        },
        // 12: profit and loss, bars
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(kGreen);
            p.drawRect(QRectF(2, 6, 3, 8.5));
            p.setBrush(kRed);
            p.drawRect(QRectF(6.5, 9, 3, 5.5));
            p.setBrush(kGreen);
            p.drawRect(QRectF(11, 2, 3, 12.5));
            // The base line under the bars, drawn with the last pen set, the 0.8 ink pen.
            p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
        },
        // 13: restore, a disk and an upward arrow
        [](QPainter& p) {
            Disk(p);
            Arrow(p, false, kBlue.lighter(130));
        },
        // 14: reminder, a bell
        [](QPainter& p) {
            // The bell body is two curves meeting at its crown (8, 3), closed across the bottom;
            // the two small circles are the clapper below and the loop on top.
            Pen(p, kBrown.darker(130), 0.8);
            p.setBrush(kYellow);
            QPainterPath bell;
            bell.moveTo(2, 12.5);
            bell.cubicTo(4, 11, 3.5, 3, 8, 3);
            bell.cubicTo(12.5, 3, 12, 11, 14, 12.5);
            bell.closeSubpath();
            p.drawPath(bell);
            p.drawEllipse(QRectF(6.5, 12, 3, 3));
            p.drawEllipse(QRectF(7, 1, 2, 2));
        },
        // 15: company, a building
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(QColor(180, 180, 195));
            p.drawRect(QRectF(3, 1.5, 10, 13.5));
            p.setBrush(kLightBlue);
            // Four rows of three windows, spaced 2.7 across and 2.6 down, with the door drawn
            // below them.
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 3; ++column)
                    p.drawRect(QRectF(4.5 + column * 2.7, 3 + row * 2.6, 1.6, 1.6));
            p.setBrush(kBrown);
            p.drawRect(QRectF(7, 12.5, 2, 2.5));
        },
        // 16: employees, two people
        [](QPainter& p) {
            // The green person is drawn first and higher up, so the blue one in front overlaps it.
            Person(p, 10.5, 1, 0.95, kGreen);
            Person(p, 5.5, 3.5, 0.95, kBlue);
        },
        // 17: departments, an organisation chart
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.drawLine(QPointF(8, 5), QPointF(8, 8));
            p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
            p.drawLine(QPointF(3.5, 8), QPointF(3.5, 10));
            p.drawLine(QPointF(12.5, 8), QPointF(12.5, 10));
            p.setBrush(kBlue);
            p.drawRect(QRectF(5, 1, 6, 4));
            p.setBrush(kLightBlue);
            p.drawRect(QRectF(1, 10, 5, 4));
            p.drawRect(QRectF(10, 10, 5, 4));
        },
        // 18: designations, a name badge
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(kPaper);
            p.drawRoundedRect(QRectF(1, 3.5, 14, 10), 1.5, 1.5);
            p.setBrush(kBlue);
            p.drawRect(QRectF(1, 3.5, 14, 2.5));
            // A small person on the left of the badge, and rules for the name on its right.
            Person(p, 5, 7, 0.55, kGreen);
            Lines(p, 8.5, 13, 8.5, 3, 1.8);
        },
        // 19: about, an "i" in a circle
        [](QPainter& p) {
            Circle(p, kBlue);
            // The dot and the stem of the "i" are filled without a pen.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(7, 3.3, 2.2, 2.2));
            p.drawRoundedRect(QRectF(7, 6.6, 2.2, 6.2), 0.6, 0.6);
        },
        // 20: help, a "?" in a circle
        [](QPainter& p) {
            Circle(p, kBlue);
            // The hook of the "?" is stroked with no fill; its dot is then filled without a pen.
            Pen(p, Qt::white, 1.9);
            p.setBrush(Qt::NoBrush);
            QPainterPath mark;
            mark.moveTo(5.5, 6);
            mark.cubicTo(5.5, 2.5, 11, 2.5, 10.8, 6);
            mark.cubicTo(10.6, 8, 8, 8, 8, 10);
            p.drawPath(mark);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(7, 11.3, 2, 2));
        },
        // 21: log off, a key
        [](QPainter& p) {
            Pen(p, kBrown.darker(140), 0.8);
            p.setBrush(kYellow);
            p.drawEllipse(QRectF(1, 1, 7, 7));
            QPolygonF shaft;
            // The shaft runs diagonally from the ring to the lower right; its notches form the
            // key's bit.
            shaft << QPointF(6.5, 5.5) << QPointF(15, 14) << QPointF(13.5, 15.5) << QPointF(12, 14) << QPointF(11, 15)
                  << QPointF(10, 14) << QPointF(11, 13) << QPointF(5.5, 6.5);
            p.drawPolygon(shaft);
            p.setBrush(kPaper);
            p.drawEllipse(QRectF(2.8, 2.8, 2.4, 2.4));
        },
        // 22: exit, a door and an arrow
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(kBrown);
            p.drawRect(QRectF(1.5, 1.5, 8, 13.5));
            p.setBrush(kYellow);
            p.drawEllipse(QRectF(6.5, 8, 1.5, 1.5));
            // An arrow leaving the door to the right.
            Pen(p, kRed, 1.8);
            p.drawLine(QPointF(8.5, 8), QPointF(14, 8));
            p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
            p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
        },
        // 23: switch to project, two arrows
        [](QPainter& p) {
            Pen(p, kBlue, 1.6);
            p.drawLine(QPointF(2, 5), QPointF(13, 5));
            p.drawLine(QPointF(10, 2), QPointF(13, 5));
            p.drawLine(QPointF(10, 8), QPointF(13, 5));
            Pen(p, kGreen, 1.6);
            p.drawLine(QPointF(14, 11.5), QPointF(3, 11.5));
            p.drawLine(QPointF(6, 8.5), QPointF(3, 11.5));
            p.drawLine(QPointF(6, 14.5), QPointF(3, 11.5));
        },
        // 24: services and products, a box
        [](QPainter& p) {
            Pen(p, kBrown.darker(150), 0.8);
            // An isometric box: a lighter top and two side faces, with the right face darkest.
            p.setBrush(QColor(210, 160, 100));
            QPolygonF top;
            top << QPointF(8, 1.5) << QPointF(14.5, 4.5) << QPointF(8, 7.5) << QPointF(1.5, 4.5);
            p.drawPolygon(top);
            p.setBrush(kBrown);
            QPolygonF left;
            left << QPointF(1.5, 4.5) << QPointF(8, 7.5) << QPointF(8, 15) << QPointF(1.5, 12);
            p.drawPolygon(left);
            p.setBrush(kBrown.darker(120));
            QPolygonF right;
            right << QPointF(14.5, 4.5) << QPointF(8, 7.5) << QPointF(8, 15) << QPointF(14.5, 12);
            p.drawPolygon(right);
        },
        // 25: categories, a tree
        [](QPainter& p) {
            // The connecting lines come first and the boxes after, so the ends of the lines are
            // hidden under the box edges.
            Pen(p, kInk, 0.8);
            p.drawLine(QPointF(3.5, 5), QPointF(3.5, 13));
            p.drawLine(QPointF(3.5, 8.5), QPointF(7, 8.5));
            p.drawLine(QPointF(3.5, 13), QPointF(7, 13));
            p.setBrush(kYellow);
            p.drawRect(QRectF(1.5, 1.5, 5, 3.5));
            p.setBrush(kLightBlue);
            p.drawRect(QRectF(7, 7, 7, 3));
            p.drawRect(QRectF(7, 11.5, 7, 3));
        },
        // 26: suppliers, a lorry
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(kBlue);
            p.drawRect(QRectF(1, 3, 9, 8));
            p.setBrush(kRed);
            QPolygonF cab;
            cab << QPointF(10, 5.5) << QPointF(13, 5.5) << QPointF(15, 8) << QPointF(15, 11) << QPointF(10, 11);
            p.drawPolygon(cab);
            p.setBrush(kInk);
            p.drawEllipse(QRectF(2.5, 10, 3.5, 3.5));
            p.drawEllipse(QRectF(10.5, 10, 3.5, 3.5));
        },
        // 27: business fields, a globe
        [](QPainter& p) {
            Pen(p, kBlue.darker(130), 0.8);
            p.setBrush(kLightBlue);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            // After the filled outline, the rest are strokes with no brush, so the inner ellipse
            // shows only as a meridian.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(5, 1.5, 6, 13));
            p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
            p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
            p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
            p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
        },
        // 28: access rights, a padlock
        [](QPainter& p) {
            Pen(p, kGrey.darker(140), 1.8);
            p.setBrush(Qt::NoBrush);
            // drawArc takes sixteenths of a degree: 0 to 180 * 16 is the shackle's upper half, and
            // its two legs continue down into the body drawn after them.
            p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
            p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
            p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
            Pen(p, kBrown.darker(140), 0.8);
            p.setBrush(kYellow);
            p.drawRoundedRect(QRectF(2.5, 7, 11, 8), 1, 1);
            p.setBrush(kInk);
            p.drawEllipse(QRectF(7, 9.5, 2, 2));
            p.drawRect(QRectF(7.6, 11, 0.8, 2));
        },
        // 29: company data, a cog
        [](QPainter& p) {
            Pen(p, kInk, 0.8);
            p.setBrush(kGrey);
            QPainterPath cog;
            // Eight tooth circles at radius 5.5, 45 degrees apart, plus the body circle.
            // simplified() merges the overlapping circles into one outline, so no inner edges are
            // stroked and the path's odd-even fill leaves no holes where they overlap.
            for (int tooth = 0; tooth < 8; ++tooth) {
                const double angle = tooth * M_PI / 4;
                const QPointF centre(8 + 5.5 * std::cos(angle), 8 + 5.5 * std::sin(angle));
                cog.addEllipse(centre, 1.8, 1.8);
            }
            cog.addEllipse(QPointF(8, 8), 5.5, 5.5);
            p.drawPath(cog.simplified());
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
        },
        // 30: refresh, a round arrow
        [](QPainter& p) {
            Pen(p, kGreen, 1.8);
            p.setBrush(Qt::NoBrush);
            // A 280-degree arc starting at 60 degrees, leaving an 80-degree gap on the right,
            // where the head sits.
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
            Pen(p, kGreen, 0.8);
            p.setBrush(kGreen);
            QPolygonF head;
            head << QPointF(9, 0.8) << QPointF(13.5, 3) << QPointF(9.5, 6);
            p.drawPolygon(head);
        },
        // 31: new, a page with a star
        [](QPainter& p) {
            Page(p, QRectF(2.5, 2, 10, 13));
            Lines(p, 4.5, 10.5, 8, 3);
            Pen(p, kYellow.darker(130), 0.6);
            p.setBrush(kYellow);
            QPolygonF star;
            // Ten points that alternate between outer radius 3.6 and inner radius 1.6, 36 degrees
            // apart; the - π/2 puts point 0 straight above the centre, at (12, 0.4).
            for (int point = 0; point < 10; ++point) {
                const double radius = point % 2 ? 1.6 : 3.6;
                const double angle = point * M_PI / 5 - M_PI / 2;
                star << QPointF(12 + radius * std::cos(angle), 4 + radius * std::sin(angle));
            }
            p.drawPolygon(star);
        },
        // 32: open, an open folder
        [](QPainter& p) { Folder(p, true); },
        // 33: remove, a cross
        [](QPainter& p) {
            Pen(p, kRed, 2.6);
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        },
        // 34: add, a plus
        [](QPainter& p) {
            Pen(p, kGreen, 2.8);
            p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
            p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        },
        // 35: search, a magnifying glass
        [](QPainter& p) {
            // The handle is drawn first, so the filled lens of the glass covers its inner end.
            Pen(p, kBrown.darker(130), 2.4);
            p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
            Pen(p, kInk, 1.2);
            p.setBrush(QColor(220, 235, 250));
            p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        },
        // lt: a small pointer to the left
        [](QPainter& p) {
            // A filled triangle pointing left, with its tip at (4, 8).
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            QPolygonF pointer;
            pointer << QPointF(4, 8) << QPointF(11, 3.5) << QPointF(11, 12.5);
            p.drawPolygon(pointer);
        },
    };
    return drawings;
}

} // namespace

// Keys and pictures are appended together, so a number's key and picture share a position; a
// duplicate key is kept, and indexOf then finds the first one.
void ImageList::add(const QString& key, const QPixmap& picture)
{
    keys_ << key;
    pictures_ << picture;
}

QString ImageList::key(int index) const
{
    // Numbers start at 1, so index n reads position n - 1; an index out of range gives an empty
    // string.
    return index >= 1 && index <= count() ? keys_.at(index - 1) : QString();
}

QPixmap ImageList::picture(int index) const
{
    return index >= 1 && index <= count() ? pictures_.at(index - 1) : QPixmap();
}

QPixmap ImageList::picture(const QString& key) const
{
    return picture(indexOf(key));
}

int ImageList::indexOf(const QString& key) const
{
    // QStringList::indexOf gives -1 for a missing key, so the + 1 turns it into 0, which picture()
    // treats as out of range and answers with an empty pixmap.
    return static_cast<int>(keys_.indexOf(key)) + 1;
}

const ImageList& SmallImages()
{
    // Built on the first call by a lambda that runs at once; the function-local static is
    // initialised only once.
    static const ImageList images = [] {
        ImageList list;
        const auto& drawings = Drawings();
        for (int index = 1; index <= static_cast<int>(drawings.size()); ++index) {
            // The first 35 drawings get keys "IMG1" to "IMG35"; every later drawing gets "lt",
            // which is the last entry of the table.
            const QString key = index <= 35 ? QStringLiteral("IMG%1").arg(index) : QStringLiteral("lt");
            list.add(key, Draw(drawings[index - 1]));
        }
        return list;
    }();
    return images;
}

namespace {

// The program's emblem: a white V on a blue shield with a gold bar.
void Emblem(QPainter& p, const QRectF& box)
{
    // save and restore keep the translation and scaling local, so the caller's painter state is
    // the same afterwards.
    p.save();
    p.translate(box.topLeft());
    // The emblem is drawn on a 64-unit grid; scaling by box size / 64 fits it to any box, for
    // example 0.25 for the 16-pixel icon.
    p.scale(box.width() / 64.0, box.height() / 64.0);
    QPainterPath shield;
    shield.moveTo(6, 4);
    shield.lineTo(58, 4);
    shield.lineTo(58, 30);
    shield.cubicTo(58, 46, 44, 56, 32, 61);
    shield.cubicTo(20, 56, 6, 46, 6, 30);
    shield.closeSubpath();
    // A vertical gradient, lighter at the top and darker at the bottom.
    QLinearGradient fill(0, 0, 0, 64);
    fill.setColorAt(0, kBlue.lighter(120));
    fill.setColorAt(1, kBlue.darker(140));
    p.setPen(QPen(kBlue.darker(180), 2));
    p.setBrush(fill);
    p.drawPath(shield);
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    // A gold bar across the shield, above the white letter, which runs from y 22 to y 52.
    p.drawRect(QRectF(6, 12, 52, 5));
    QPolygonF letter;
    letter << QPointF(15, 22) << QPointF(24, 22) << QPointF(32, 42) << QPointF(40, 22) << QPointF(49, 22)
           << QPointF(35, 52) << QPointF(29, 52);
    p.setBrush(Qt::white);
    p.drawPolygon(letter);
    p.restore();
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    // Four sizes of the same emblem, each drawn at its own pixel size rather than scaled from one
    // pixmap; QIcon picks among them by size.
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        Emblem(painter, QRectF(0, 0, size, size));
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap BackgroundPicture()
{
    QPixmap pixmap(420, 300);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Everything after this line, text included, is drawn at 55 percent opacity, so the picture
    // stays faint behind the screens.
    painter.setOpacity(0.55);
    // A 128-unit emblem at x 146 is centred in the 420-pixel width, since 146 + 64 = 210.
    Emblem(painter, QRectF(146, 10, 128, 128));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(36);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(90, 90, 110));
    // Title and subtitle are centred across the full width, below the emblem, which ends at y 138.
    painter.drawText(QRectF(0, 150, 420, 50), Qt::AlignCenter, QStringLiteral("Vellmark Software"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(15);
    painter.setFont(line);
    painter.drawText(QRectF(0, 205, 420, 30), Qt::AlignCenter,
                     QStringLiteral("Customers \u00b7 Sales \u00b7 Expenses \u00b7 Time"));
    return pixmap;
}

} // namespace core
