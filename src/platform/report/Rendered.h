#pragma once

#include <memory>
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

// Stands for the page count in the texts of a page laid out before the last
// page is known; the page as handed out carries the count once it is known.
inline constexpr QChar kPageCountMark(0xE000);

// The resolution (dots per inch) that the PDF and the printer draw the pages
// at. A font's letter spacing grows with the resolution, so texts are
// measured as drawn at it (PageFontMetrics).
inline constexpr int kPageDpi = 1200;

struct DrawOp {
    enum class Type { Text, Line, Box };
    Type type = Type::Text;
    QRectF rect;   // text, box
    QLineF line;   // line
    int font = -1; // index into RenderedReport::fonts
    // A figure too wide for its box at its font's size is drawn at this
    // smaller pixel size (twips) so that it shows whole; 0: the font's own.
    int pixelSize = 0;
    int flags = 0; // Qt alignment and wrap flags of a text
    QString text;
    QColor color = Qt::black;
    QColor fill; // invalid: none
    double pen = 0;
};

struct RenderedPage {
    std::vector<DrawOp> ops;
};

// The pages of a report laid out as they are asked for. A page is the same
// whether it is asked for first, last or again; counting the pages lays the
// report out once without keeping what it draws.
class PageSource {
public:
    virtual ~PageSource() = default;
    // Counts on for about budgetMs milliseconds (0: to the end). True once
    // every page is counted.
    virtual bool countPages(int budgetMs) = 0;
    virtual bool pageCountKnown() const = 0;
    // The pages counted so far; every page once the count is known.
    virtual int pagesCounted() const = 0;
    // The page at index (counted from 0), counting up to it first; nullptr
    // past the last page. Its texts carry kPageCountMark while the count is
    // not known.
    virtual std::shared_ptr<const RenderedPage> page(int index) = 0;
};

struct RenderedReport {
    PageSpec page;
    QString title;
    std::vector<QFont> fonts; // pixel sizes in twips
    // The pages laid out already, or (when source is set) none: the source
    // lays them out as they are asked for.
    std::vector<RenderedPage> pages;
    std::shared_ptr<PageSource> source;

    // Every page: counts them to the end first when they are not yet known.
    int pageCount() const;
    bool pageCountKnown() const { return !source || source->pageCountKnown(); }
    // The pages known so far (every page once the count is known).
    int pagesCounted() const { return source ? source->pagesCounted() : static_cast<int>(pages.size()); }
    // Counts on for about budgetMs milliseconds; true once the count is known.
    bool countPages(int budgetMs) const { return !source || source->countPages(budgetMs); }
    // A page (counted from 0); nullptr past the last one.
    std::shared_ptr<const RenderedPage> pageAt(int index) const;
    double widthTwips() const { return PageWidthTwips(page); }
    double heightTwips() const { return PageHeightTwips(page); }
    // The texts of a page in drawing order (tests, searching).
    QStringList pageTexts(int page) const;
};

} // namespace platform::report
