#pragma once

#include <memory>

#include <QWidget>

#include "platform/report/Rendered.h"

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

// The report viewer: the pages of a report at 85 percent, with Print and
// Save as PDF, page and zoom buttons. A mouse click in the pages is told by
// clicked() (the report window uses it for its settings menu).
namespace platform::report {

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDefaultZoom = 0.85;

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Shows a report (nullptr shows nothing) at the default zoom.
    void setReport(std::shared_ptr<const RenderedReport> report);
    // Shows a report again (after it was drawn anew), keeping page and zoom.
    void refreshReport(std::shared_ptr<const RenderedReport> report);
    void clearReport() { setReport(nullptr); }
    const std::shared_ptr<const RenderedReport>& report() const { return report_; }
    bool hasReport() const { return report_ != nullptr; }

    QPrintPreviewWidget* preview() const { return preview_; }
    double zoomFactor() const;
    int currentPage() const;

    // The toolbar's actions; each reports its own failure in a box.
    void printReport();
    void saveAsPdf();

signals:
    void clicked(const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintRequested(QPrinter* printer);
    void updatePageLabel();
    void watchClicks();

    std::shared_ptr<const RenderedReport> report_;
    std::unique_ptr<QPrinter> printer_;
    QToolBar* toolBar_ = nullptr;
    QPrintPreviewWidget* preview_ = nullptr;
    QAction* act_Print = nullptr;
    QAction* act_SavePdf = nullptr;
    QLabel* lbl_Page = nullptr;
    QLabel* lbl_Zoom = nullptr;
};

} // namespace platform::report
