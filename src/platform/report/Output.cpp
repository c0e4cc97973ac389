/*
 * Paints laid-out report pages with a QPainter and sends a whole report to a printer or a PDF
 * file. RenderedReport either holds its pages in the pages vector or defers to a PageSource that
 * lays them out on demand, and pageCount() makes the source count to the end. PaintPage maps twips
 * to device dots and clips to the paper, then PaintOps walks the page's draw operations in order.
 * PaintReport and WriteReportPdf share one loop shape: set the resolution to kPageDpi, begin a
 * painter, call progress before each page, and start a new page only between pages.
 */
#include "platform/report/Output.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "platform/report/ReportError.h"

namespace platform::report {

int RenderedReport::pageCount() const
{
    if (!source)
        return static_cast<int>(pages.size());
    // A budget of 0 counts to the end, so pagesCounted() is the full count afterwards; the first
    // call may lay out the whole report.
    source->countPages(0);
    return source->pagesCounted();
}

std::shared_ptr<const RenderedPage> RenderedReport::pageAt(int index) const
{
    if (source)
        return source->page(index);
    if (index < 0 || index >= static_cast<int>(pages.size()))
        return nullptr;
    // The page lives as long as the report: a pointer that owns nothing.
    return std::shared_ptr<const RenderedPage>(std::shared_ptr<const RenderedPage>(), &pages[index]);
}

QStringList RenderedReport::pageTexts(int page) const
{
    QStringList texts;
    // pageCount() counts every page first, so the bound check guarantees that pageAt below returns
    // a page.
    if (page < 0 || page >= pageCount())
        return texts;
    for (const DrawOp& op : pageAt(page)->ops)
        if (op.type == DrawOp::Type::Text)
            texts << op.text;
    return texts;
}

namespace {

QPageLayout LayoutOf(const RenderedReport& report)
{
    // Only A3 is mapped explicitly; any other paper size gives A4.
    const QPageSize size(report.page.size == PaperSize::A3 ? QPageSize::A3 : QPageSize::A4);
    return QPageLayout(size, report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void PaintOps(QPainter& painter, const RenderedReport& report, const RenderedPage& page)
{
    // -1 and an invalid QColor match no operation, so the first text always sets its font and pen.
    int currentFont = -1;
    QColor currentColor;
    for (const DrawOp& op : page.ops) {
        switch (op.type) {
        case DrawOp::Type::Text:
            if (op.fill.isValid())
                painter.fillRect(op.rect, op.fill);
            if (op.text.isEmpty())
                break;
            // The font is copied and shrunk for this text only. currentFont is reset so that the
            // next text at its font's own size sets the font again.
            if (op.pixelSize > 0) {
                QFont smaller = report.fonts[op.font];
                smaller.setPixelSize(op.pixelSize);
                painter.setFont(smaller);
                currentFont = -1;
            } else if (op.font != currentFont) {
                painter.setFont(report.fonts[op.font]);
                currentFont = op.font;
            }
            if (op.color != currentColor) {
                painter.setPen(op.color);
                currentColor = op.color;
            }
            if (op.text.contains(kPageCountMark)) {
                // Shown while the pages are still being counted.
                painter.drawText(op.rect, op.flags, QString(op.text).replace(kPageCountMark, QChar(0x2026)));
            } else {
                painter.drawText(op.rect, op.flags, op.text);
            }
            break;
        case DrawOp::Type::Line:
            // A line or box changes the pen's width and cap. Clearing currentColor forces the next
            // text to set a fresh pen even when its colour is the same.
            painter.setPen(QPen(op.color, op.pen, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(op.line);
            currentColor = QColor();
            break;
        case DrawOp::Type::Box:
            if (op.fill.isValid())
                painter.fillRect(op.rect, op.fill);
            // The fill is painted with fillRect, and NoBrush keeps drawRect to the outline. A pen
            // of 0 means there is no outline.
            if (op.pen > 0) {
                painter.setPen(QPen(op.color, op.pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(op.rect);
                currentColor = QColor();
            }
            break;
        }
    }
}

} // namespace

void PaintPage(QPainter& painter, const RenderedReport& report, int page, double dpi)
{
    // save and restore keep the scale and the clip from building up when the same painter draws
    // page after page.
    painter.save();
    // The report is laid out in twips, at 1440 per inch. At 1200 dpi the factor is 1200/1440, so
    // 1440 twips (one inch) become 1200 dots.
    painter.scale(dpi / 1440.0, dpi / 1440.0);
    painter.setClipRect(QRectF(0, 0, report.widthTwips(), report.heightTwips()));
    if (const std::shared_ptr<const RenderedPage> laidOut = report.pageAt(page))
        PaintOps(painter, report, *laidOut);
    painter.restore();
}

void SetupPrinter(QPrinter& printer, const RenderedReport& report)
{
    printer.setFullPage(true);
    printer.setPageLayout(LayoutOf(report));
    printer.setDocName(report.title);
}

bool PaintReport(QPrinter& printer, const RenderedReport& report, const PageProgress& progress)
{
    // The resolution the texts were measured at, whatever the dialog chose.
    printer.setResolution(kPageDpi);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The report could not be sent to the printer."));
    const double dpi = printer.resolution();
    const int count = report.pageCount();
    // The printer's page range counts from 1, and 0 means no range was chosen. From 2 to 5 on a
    // 3-page report gives pages 1 to 2 counted from 0. An empty report gives to = -1, so no page
    // is drawn.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), count) - 1 : count - 1;
    for (int page = from; page <= to; ++page) {
        // Progress gets the position within the chosen range and the size of that range, not the
        // report's own page numbers.
        if (progress && !progress(page - from, to - from + 1)) {
            printer.abort();
            painter.end();
            return false;
        }
        // Beginning the painter already opened the first page, so newPage comes only before each
        // later page.
        if (page > from)
            printer.newPage();
        PaintPage(painter, report, page, dpi);
    }
    painter.end();
    return true;
}

bool WriteReportPdf(const RenderedReport& report, const QString& path, const PageProgress& progress)
{
    {
        // QPdfWriter reports nothing when it cannot write: try the file first.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw ReportError(QStringLiteral("The PDF file %1 cannot be written: %2").arg(path, probe.errorString()));
    }
    bool complete = true;
    {
        QPdfWriter writer(path);
        writer.setCreator(QStringLiteral("Vellmark Software"));
        writer.setTitle(report.title);
        writer.setPageLayout(LayoutOf(report));
        writer.setResolution(kPageDpi);
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("The PDF file %1 cannot be written.").arg(path));
        const int count = report.pageCount();
        for (int page = 0; page < count; ++page) {
            if (progress && !progress(page, count)) {
                complete = false;
                break;
            }
            if (page > 0)
                writer.newPage();
            PaintPage(painter, report, page, writer.resolution());
        }
        if (count == 0)
            painter.drawPoint(-1, -1); // an empty report is still one blank page
        painter.end();
    }
    if (!complete)
        QFile::remove(path); // half a report is no report
    return complete;
}

} // namespace platform::report
