#pragma once

#include <functional>
#include <memory>

#include <QWidget>

#include "platform/report/Output.h"
#include "platform/report/Rendered.h"

class QAction;
class QLabel;
class QPrinter;
class QTimer;
class QToolBar;

// The report viewer: the pages of a report at 85 percent, with Print and
// Save as PDF, page and zoom buttons. A mouse click in the pages is told by
// clicked() (the report window uses it for its settings menu).
//
// Only the pages in view are drawn, as they come into view, so the first
// page of a report of thousands shows at once; the pages are counted while
// it shows ("Page 1 of 120+") until their number is known. Printing and
// saving as PDF show their progress page by page and can be cancelled.
namespace platform::report {

class PageView;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDefaultZoom = 0.85;
    // The counting done before a report shows, and each piece of it after.
    static constexpr int kFirstCountMs = 30;
    static constexpr int kCountSliceMs = 40;

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Shows a report (nullptr shows nothing) at the default zoom.
    void setReport(std::shared_ptr<const RenderedReport> report);
    // Shows a report again (after it was drawn anew), keeping page and zoom.
    void refreshReport(std::shared_ptr<const RenderedReport> report);
    void clearReport() { setReport(nullptr); }
    const std::shared_ptr<const RenderedReport>& report() const { return report_; }
    bool hasReport() const { return report_ != nullptr; }
    // False while the pages of the report shown are still being counted.
    bool pageCountKnown() const;

    double zoomFactor() const;
    int currentPage() const;
    void setCurrentPage(int page);

    // The toolbar's actions; each reports its own failure in a box.
    void printReport();
    void saveAsPdf();

signals:
    void clicked(const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePageLabel();
    void startCounting();
    void countOn();
    // Counts every page before an output, with a progress box; false when cancelled.
    bool countAllPages();
    // Runs a page-by-page output with a progress box; false when cancelled.
    bool withProgress(const QString& label, const std::function<void(const PageProgress&)>& work);
    void watchClicks();

    std::shared_ptr<const RenderedReport> report_;
    QToolBar* toolBar_ = nullptr;
    PageView* pages_ = nullptr;
    QAction* act_Print = nullptr;
    QAction* act_SavePdf = nullptr;
    QLabel* lbl_Page = nullptr;
    QLabel* lbl_Zoom = nullptr;
    QTimer* counter_ = nullptr;
    int wantedPage_ = 0; // a page to show once it is counted
};

} // namespace platform::report
