#include "platform/report/ReportViewer.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/report/Output.h"
#include "platform/report/ReportError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TrapErrors.h"

namespace platform::report {

ReportViewer::ReportViewer(QWidget* parent)
    : QWidget(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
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

    preview_ = new QPrintPreviewWidget(printer_.get(), this);
    preview_->setObjectName(QStringLiteral("pvw_Report"));
    preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview_->setZoomFactor(kDefaultZoom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(preview_, 1);

    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &ReportViewer::paintRequested);
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &ReportViewer::updatePageLabel);
    connect(act_Print, &QAction::triggered, this, &ReportViewer::printReport);
    connect(act_SavePdf, &QAction::triggered, this, &ReportViewer::saveAsPdf);
    connect(first, &QAction::triggered, this, [this] {
        preview_->setCurrentPage(1);
        updatePageLabel();
    });
    connect(previous, &QAction::triggered, this, [this] {
        preview_->setCurrentPage(std::max(1, preview_->currentPage() - 1));
        updatePageLabel();
    });
    connect(next, &QAction::triggered, this, [this] {
        preview_->setCurrentPage(std::min(preview_->pageCount(), preview_->currentPage() + 1));
        updatePageLabel();
    });
    connect(last, &QAction::triggered, this, [this] {
        preview_->setCurrentPage(preview_->pageCount());
        updatePageLabel();
    });
    connect(zoomIn, &QAction::triggered, this, [this] {
        preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview_->setZoomFactor(std::min(4.0, preview_->zoomFactor() * 1.25));
        updatePageLabel();
    });
    connect(zoomOut, &QAction::triggered, this, [this] {
        preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview_->setZoomFactor(std::max(0.1, preview_->zoomFactor() / 1.25));
        updatePageLabel();
    });
    watchClicks();
    updatePageLabel();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::watchClicks()
{
    for (QAbstractScrollArea* area : preview_->findChildren<QAbstractScrollArea*>())
        area->viewport()->installEventFilter(this);
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        emit clicked(mouse->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void ReportViewer::setReport(std::shared_ptr<const RenderedReport> report)
{
    report_ = std::move(report);
    if (report_)
        SetupPrinter(*printer_, *report_);
    act_Print->setEnabled(report_ != nullptr);
    act_SavePdf->setEnabled(report_ != nullptr);
    preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview_->setZoomFactor(kDefaultZoom);
    preview_->updatePreview();
    preview_->setCurrentPage(1);
    updatePageLabel();
}

void ReportViewer::refreshReport(std::shared_ptr<const RenderedReport> report)
{
    const int page = preview_->currentPage();
    report_ = std::move(report);
    if (report_)
        SetupPrinter(*printer_, *report_);
    preview_->updatePreview();
    preview_->setCurrentPage(std::max(1, std::min(page, preview_->pageCount())));
    updatePageLabel();
}

double ReportViewer::zoomFactor() const
{
    return preview_->zoomFactor();
}

int ReportViewer::currentPage() const
{
    return preview_->currentPage();
}

void ReportViewer::paintRequested(QPrinter* printer)
{
    if (!report_)
        return;
    ui::TrapErrors([&] { PaintReport(*printer, *report_); });
}

void ReportViewer::updatePageLabel()
{
    const int pages = report_ ? report_->pageCount() : 0;
    lbl_Page->setText(pages == 0 ? tr("No pages") : tr("Page %1 of %2").arg(preview_->currentPage()).arg(pages));
    lbl_Zoom->setText(QStringLiteral("%1%").arg(qRound(preview_->zoomFactor() * 100)));
}

void ReportViewer::printReport()
{
    ui::TrapErrors([&] {
        if (!report_)
            return;
        QPrinter printer(QPrinter::HighResolution);
        SetupPrinter(printer, *report_);
        printer.setFromTo(1, report_->pageCount());
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, report_->pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return;
        PaintReport(printer, *report_);
    });
}

void ReportViewer::saveAsPdf()
{
    ui::TrapErrors([&] {
        if (!report_)
            return;
        QString name = report_->title.trimmed();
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
        WriteReportPdf(*report_, path);
    });
}

} // namespace platform::report
