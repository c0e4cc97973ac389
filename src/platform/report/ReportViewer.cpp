/*
 * Shows a laid-out report in a widget: a toolbar of actions sits above a PageView, a scroll area
 * that paints only the pages in view. A zero-interval timer calls countOn, which counts pages in
 * short slices, so the page total and the scroll range grow while the first pages are already
 * shown. The viewer owns the report through report_, while PageView keeps only a raw pointer to
 * it, so each change of report_ is followed by pages_->setReport. Print and Save as PDF first
 * finish the count under a progress box, then run the page-by-page output through withProgress.
 */
#include "platform/report/ReportViewer.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/report/Output.h"
#include "platform/report/ReportError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TrapErrors.h"

namespace platform::report {

// The pages one below the other on a grey ground; only the pages in view
// are painted, from the laid-out report, whenever they come into view.
class PageView : public QAbstractScrollArea {
public:
    // Pixels left above the first page, between pages and below the last; the page index maths in
    // this class all adds it to the page height.
    static constexpr int kGap = 12;

    explicit PageView(QWidget* parent) : QAbstractScrollArea(parent)
    {
        setObjectName(QStringLiteral("pvw_Report"));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        verticalScrollBar()->setSingleStep(20);
        horizontalScrollBar()->setSingleStep(20);
    }

    void setReport(const RenderedReport* report)
    {
        report_ = report;
        relayout();
    }
    double zoom() const { return zoom_; }
    void setZoom(double zoom)
    {
        // The scroll position is in pixels, and they change with the zoom, so the page at the top
        // is read before the zoom changes and scrolled back to afterwards.
        const int page = currentPage();
        zoom_ = zoom;
        relayout();
        setCurrentPage(page);
    }
    // The pages counted so far: the view grows while the report is counted.
    int pageCount() const { return report_ ? report_->pagesCounted() : 0; }
    // The page at the top of the view, counted from 1 (0 with no pages).
    int currentPage() const
    {
        if (pageCount() == 0)
            return 0;
        const int step = pageHeight() + kGap;
        // A page becomes current once its top is within a third of a step from the top of the
        // view. For example, with step 1000 a scroll value of 667 gives (667+333)/1000 = 1, so
        // page 2.
        const int page = (verticalScrollBar()->value() + step / 3) / std::max(step, 1);
        return std::clamp(page + 1, 1, pageCount());
    }
    void setCurrentPage(int page)
    {
        if (pageCount() == 0)
            return;
        page = std::clamp(page, 1, pageCount());
        // Page n starts at kGap + (n-1)*step, so this value leaves the gap above the page in view.
        verticalScrollBar()->setValue((page - 1) * (pageHeight() + kGap));
        viewport()->update();
    }
    // Pixels per inch of the pages as shown.
    double dpi() const { return logicalDpiY() * zoom_; }
    // The report is measured in twips, 1440 to the inch. For example, an 8.5 inch page is 12240
    // twips; at 96 dpi and zoom 0.85 that is 12240/1440*81.6, about 693 pixels.
    int pageWidth() const { return report_ ? int(report_->widthTwips() / 1440.0 * dpi()) : 0; }
    int pageHeight() const { return report_ ? int(report_->heightTwips() / 1440.0 * dpi()) : 0; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(viewport());
        if (!report_ || pageCount() == 0)
            return;
        const int step = pageHeight() + kGap;
        const int top = verticalScrollBar()->value();
        const int left = std::max(0, (viewport()->width() - pageWidth()) / 2) - horizontalScrollBar()->value();
        const QRect dirty = event->rect();
        // Finds the pages that meet the dirty rectangle. Page i spans kGap+i*step to
        // kGap+i*step+pageHeight, so the gap is taken off before dividing; last is clamped to the
        // pages counted so far.
        const int first = std::max(0, (top + dirty.top() - kGap) / std::max(step, 1));
        const int last = std::min(pageCount() - 1, (top + dirty.bottom()) / std::max(step, 1));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (int page = first; page <= last; ++page) {
            // Pages are centred across the viewport when it is wider than a page; otherwise they
            // move with the horizontal scroll bar.
            const QRect rect(left, kGap + page * step - top, pageWidth(), pageHeight());
            painter.fillRect(rect.translated(3, 3), palette().shadow());
            painter.fillRect(rect, Qt::white);
            painter.save();
            painter.translate(rect.topLeft());
            // Each page is drawn in its own coordinates, translated to its top left. A failure
            // while drawing is caught by TrapErrors and does not leave paintEvent; the other pages
            // are still drawn.
            ui::TrapErrors([&] { PaintPage(painter, *report_, page, dpi()); });
            painter.restore();
        }
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        updateScrollBars();
    }
    // The viewport is never scrolled itself: paintEvent places every page from the scroll bar
    // values, so any scroll just repaints.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
public:
    // Public so that the viewer can call it whenever counting has added pages and the scroll range
    // must grow.
    void relayout()
    {
        updateScrollBars();
        viewport()->update();
    }

private:
    void updateScrollBars()
    {
        // Each counted page takes its height plus one gap, and one more gap closes the bottom.
        const int height = pageCount() * (pageHeight() + kGap) + kGap;
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        // The page width plus a gap on each side; a zero range when the viewport is wide enough.
        horizontalScrollBar()->setRange(0, std::max(0, pageWidth() + 2 * kGap - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }

    const RenderedReport* report_ = nullptr;
    double zoom_ = ReportViewer::kDefaultZoom;
};

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent)
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("tlb_Viewer"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setIconSize(QSize(16, 16));
    QStyle* s = style();

    act_Print = toolBar_->addAction(QIcon::fromTheme(QStringLiteral("document-print")), tr("Print"));
    act_Print->setObjectName(QStringLiteral("act_Print"));
    act_SavePdf = toolBar_->addAction(s->standardIcon(QStyle::SP_DialogSaveButton), tr("Save as PDF"));
    act_SavePdf->setObjectName(QStringLiteral("act_SavePdf"));
    toolBar_->addSeparator();
    QAction* first = toolBar_->addAction(s->standardIcon(QStyle::SP_MediaSkipBackward), QString());
    first->setToolTip(tr("First page"));
    QAction* previous = toolBar_->addAction(s->standardIcon(QStyle::SP_MediaSeekBackward), QString());
    previous->setToolTip(tr("Previous page"));
    lbl_Page = new QLabel(toolBar_);
    lbl_Page->setObjectName(QStringLiteral("lbl_Page"));
    lbl_Page->setContentsMargins(6, 0, 6, 0);
    toolBar_->addWidget(lbl_Page);
    QAction* next = toolBar_->addAction(s->standardIcon(QStyle::SP_MediaSeekForward), QString());
    next->setToolTip(tr("Next page"));
    QAction* last = toolBar_->addAction(s->standardIcon(QStyle::SP_MediaSkipForward), QString());
    last->setToolTip(tr("Last page"));
    toolBar_->addSeparator();
    QAction* zoomOut = toolBar_->addAction(tr("Zoom Out"));
    lbl_Zoom = new QLabel(toolBar_);
    lbl_Zoom->setObjectName(QStringLiteral("lbl_Zoom"));
    lbl_Zoom->setContentsMargins(6, 0, 6, 0);
    toolBar_->addWidget(lbl_Zoom);
    QAction* zoomIn = toolBar_->addAction(tr("Zoom In"));

    pages_ = new PageView(this);
    // With interval 0 the timer fires on each turn of the event loop, and each countOn counts one
    // slice of kCountSliceMs, so input and painting run between slices.
    counter_ = new QTimer(this);
    counter_->setInterval(0);
    connect(counter_, &QTimer::timeout, this, &ReportViewer::countOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(pages_, 1);

    // Scrolling by any means changes the page shown, so the label follows the vertical scroll bar.
    connect(pages_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportViewer::updatePageLabel);
    connect(act_Print, &QAction::triggered, this, &ReportViewer::printReport);
    connect(act_SavePdf, &QAction::triggered, this, &ReportViewer::saveAsPdf);
    connect(first, &QAction::triggered, this, [this] { setCurrentPage(1); });
    connect(previous, &QAction::triggered, this, [this] { setCurrentPage(std::max(1, currentPage() - 1)); });
    // No upper bound here: PageView::setCurrentPage clamps to the pages counted.
    connect(next, &QAction::triggered, this, [this] { setCurrentPage(currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { setCurrentPage(pages_->pageCount()); });
    connect(zoomIn, &QAction::triggered, this, [this] {
        // Each step multiplies or divides the zoom by 1.25, within 0.1 to 4.0 (10 to 400 percent).
        pages_->setZoom(std::min(4.0, pages_->zoom() * 1.25));
        updatePageLabel();
    });
    connect(zoomOut, &QAction::triggered, this, [this] {
        pages_->setZoom(std::max(0.1, pages_->zoom() / 1.25));
        updatePageLabel();
    });
    watchClicks();
    updatePageLabel();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::watchClicks()
{
    // Mouse events arrive at the viewport, not at the PageView, so the filter is installed there.
    pages_->viewport()->installEventFilter(this);
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The event is passed on unchanged, so the viewport still gets it.
        emit clicked(mouse->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void ReportViewer::setReport(std::shared_ptr<const RenderedReport> report)
{
    report_ = std::move(report);
    wantedPage_ = 0;
    // Must run before pages_->setReport: a report that fails to count is reset here, and the view
    // then receives nullptr in place of a pointer to it.
    startCounting();
    act_Print->setEnabled(report_ != nullptr);
    act_SavePdf->setEnabled(report_ != nullptr);
    pages_->setReport(report_.get());
    // setZoom keeps the page at the top, so the view is then moved to page 1 explicitly.
    pages_->setZoom(kDefaultZoom);
    pages_->setCurrentPage(1);
    updatePageLabel();
}

void ReportViewer::refreshReport(std::shared_ptr<const RenderedReport> report)
{
    // At least 1, so a view that showed no pages asks for the first page of the new report.
    const int page = std::max(1, pages_->currentPage());
    report_ = std::move(report);
    startCounting();
    pages_->setReport(report_.get());
    pages_->setCurrentPage(page);
    // A page not counted yet is gone to once it is.
    wantedPage_ = page > pages_->pageCount() && !report_->pageCountKnown() ? page : 0;
    updatePageLabel();
}

bool ReportViewer::pageCountKnown() const
{
    return !report_ || report_->pageCountKnown();
}

void ReportViewer::startCounting()
{
    counter_->stop();
    if (!report_)
        return;
    // A report of some pages is counted at once; a longer one goes on
    // while its first pages are shown. One that cannot be laid out to its
    // end shows nothing.
    bool done = true;
    // TrapErrors returns false when the work threw; done is left true then, so only a successful
    // but unfinished count starts the timer.
    if (!ui::TrapErrors([&] { done = report_->countPages(kFirstCountMs); }))
        report_.reset();
    else if (!done)
        counter_->start();
}

void ReportViewer::countOn()
{
    if (!report_) {
        counter_->stop();
        return;
    }
    // The local copy keeps the report alive during countPages even if report_ is replaced
    // meanwhile, for example while an error box runs its own event loop.
    const std::shared_ptr<const RenderedReport> counting = report_;
    bool failed = false;
    bool done = true;
    if (!ui::TrapErrors([&] { done = counting->countPages(kCountSliceMs); }))
        failed = true;
    if (report_ != counting)
        return; // another report came while a box was shown
    if (failed) {
        // The report cannot be laid out to its end: nothing of it is shown.
        setReport(nullptr);
        return;
    }
    if (done)
        counter_->stop();
    // relayout changes the scroll range, so the page at the top is kept across it.
    const int page = pages_->currentPage();
    pages_->relayout();
    pages_->setCurrentPage(page);
    // When counting ends short of the wanted page, setCurrentPage clamps it to the last page.
    if (wantedPage_ > 0 && (done || wantedPage_ <= pages_->pageCount())) {
        pages_->setCurrentPage(wantedPage_);
        wantedPage_ = 0;
    }
    updatePageLabel();
}

bool ReportViewer::countAllPages()
{
    if (pageCountKnown())
        return true;
    counter_->stop();
    // A range of 0 to 0 makes the dialog a busy indicator, since the total is not known yet.
    QProgressDialog progress(tr("Counting pages"), tr("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("dlg_Progress"));
    progress.setWindowTitle(report_->title);
    progress.setWindowModality(Qt::WindowModal);
    // The box appears only if counting takes longer than half a second.
    progress.setMinimumDuration(500);
    // Each slice is followed by processEvents so the Cancel button works. A cancel restarts the
    // background timer, so the count still goes on while the pages are shown.
    while (!report_->countPages(kCountSliceMs)) {
        progress.setLabelText(tr("Counting pages: %1").arg(report_->pagesCounted()));
        QApplication::processEvents();
        if (progress.wasCanceled()) {
            counter_->start();
            return false;
        }
    }
    progress.reset();
    pages_->relayout();
    updatePageLabel();
    return true;
}

double ReportViewer::zoomFactor() const
{
    return pages_->zoom();
}

int ReportViewer::currentPage() const
{
    return pages_->currentPage();
}

void ReportViewer::setCurrentPage(int page)
{
    pages_->setCurrentPage(page);
    updatePageLabel();
}

void ReportViewer::updatePageLabel()
{
    const int pages = pages_->pageCount();
    if (pages == 0)
        lbl_Page->setText(tr("No pages"));
    else if (pageCountKnown())
        lbl_Page->setText(tr("Page %1 of %2").arg(pages_->currentPage()).arg(pages));
    else
        lbl_Page->setText(tr("Page %1 of %2+").arg(pages_->currentPage()).arg(pages));
    // For example, zoom 0.85 shows as "85%".
    lbl_Zoom->setText(QStringLiteral("%1%").arg(qRound(pages_->zoom() * 100)));
}

bool ReportViewer::withProgress(const QString& label, const std::function<void(const PageProgress&)>& work)
{
    // The maximum is at least 1, because 0 would turn the box into a busy indicator; the callback
    // sets the real count.
    QProgressDialog progress(label, tr("Cancel"), 0, std::max(1, report_->pagesCounted()), this);
    progress.setObjectName(QStringLiteral("dlg_Progress"));
    progress.setWindowTitle(report_->title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    bool cancelled = false;
    // The output calls this after each page with a 0-based index and the total; returning false
    // asks it to stop.
    work([&](int page, int count) {
        progress.setMaximum(std::max(1, count));
        progress.setValue(page);
        progress.setLabelText(tr("%1 page %2 of %3").arg(label).arg(page + 1).arg(count));
        QApplication::processEvents();
        cancelled = progress.wasCanceled();
        return !cancelled;
    });
    progress.reset();
    return !cancelled;
}

void ReportViewer::printReport()
{
    ui::TrapErrors([&] {
        // The printer dialog needs the full page range, so every page is counted first; cancelling
        // the count cancels printing.
        if (!report_ || !countAllPages())
            return;
        QPrinter printer(QPrinter::HighResolution);
        SetupPrinter(printer, *report_);
        printer.setFromTo(1, report_->pageCount());
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, report_->pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return;
        withProgress(tr("Printing"), [&](const PageProgress& progress) { PaintReport(printer, *report_, progress); });
    });
}

void ReportViewer::saveAsPdf()
{
    ui::TrapErrors([&] {
        if (!report_)
            return;
        QString name = report_->title.trimmed();
        // Every character other than a letter, a digit, a space, an underscore or a hyphen becomes
        // "_". For example, "Sales 2/3" becomes "Sales 2_3".
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _-]")), QStringLiteral("_"));
        if (name.isEmpty())
            name = QStringLiteral("Report");
        ui::FileDialogRequest request;
        request.title = tr("Save as PDF");
        request.folder = QDir::homePath();
        request.fileName = name + QStringLiteral(".pdf");
        request.filter = QStringLiteral("PDF Files (*.pdf)");
        QString path = ui::SaveFileName(this, request);
        if (path.isEmpty())
            return;
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        // Counting comes after the file is chosen, so closing the file dialog costs no counting.
        if (!countAllPages())
            return;
        withProgress(tr("Saving"), [&](const PageProgress& progress) { WriteReportPdf(*report_, path, progress); });
    });
}

} // namespace platform::report
