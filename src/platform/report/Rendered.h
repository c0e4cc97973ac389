#pragma once

#include <vector>

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "platform/report/Template.h"

// A report laid out on pages: what is drawn where, in twips from the top left
// corner of the paper. Painting it on a printer, a PDF or the viewer is a
// plain walk over these operations.
namespace platform::report {

struct DrawOp {
    enum class Type { Text, Line, Box };
    Type type = Type::Text;
    QRectF rect;   // text, box
    QLineF line;   // line
    int font = -1; // index into RenderedReport::fonts
    int flags = 0; // Qt alignment and wrap flags of a text
    QString text;
    QColor color = Qt::black;
    QColor fill; // invalid: none
    double pen = 0;
};

struct RenderedPage {
    std::vector<DrawOp> ops;
};

struct RenderedReport {
    PageSpec page;
    QString title;
    std::vector<QFont> fonts; // pixel sizes in twips
    std::vector<RenderedPage> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    double widthTwips() const { return PageWidthTwips(page); }
    double heightTwips() const { return PageHeightTwips(page); }
    // The texts of a page in drawing order (tests, searching).
    QStringList pageTexts(int page) const;
};

} // namespace platform::report
