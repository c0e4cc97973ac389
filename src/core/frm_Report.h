#pragma once

#include <memory>

#include <QPoint>
#include <QRect>
#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class QPushButton;

namespace platform::report {
class Report;
class ReportViewer;
} // namespace platform::report

// The report window: turns the program's ReportRequest into a report shown
// in its viewer. It exists once, beside the main window, over the screen's
// free area below the main window's menus and toolbar.
namespace core {

// Where the report window opens: inside the screen's free area, wide enough
// for a landscape page at the viewer's zoom where the area allows, centred.
QRect ReportWindowPlace(const QRect& freeArea, double logicalDpi);
// The part of a free area from `top` down (the top of the main window's
// screen area, under its menus and toolbar); the whole area when `top` lies
// outside it.
QRect AreaBelow(const QRect& freeArea, int top);

class frm_Report : public QWidget {
    Q_OBJECT
public:
    // Applies the current request in the one report window, creating and
    // showing it when it is not open (modally for a modal launcher). A window
    // already open shows the new request in place of its report. When the
    // company file is busy the window goes and nullptr is returned.
    static frm_Report* ShowReport(bool modal = false);
    // The open report window, or nullptr.
    static frm_Report* Instance();

    explicit frm_Report(QWidget* parent = nullptr);
    ~frm_Report() override;

    // The load: copies and clears the request, opens the template of its
    // kind, sets formula fields and the selection formula and shows the
    // report. A load that fails says why and keeps no report.
    void Form_Load();

    // The report shown (nullptr after a failed load).
    platform::report::Report* report() const { return report_.get(); }
    int columnMode() const { return columnMode_; }

    platform::report::ReportViewer* CRT_VIEWER = nullptr;
    QFrame* fra_Setting = nullptr;
    QComboBox* cmb_PaperSize = nullptr;
    QPushButton* cmd_Refresh = nullptr;
    QMenu* mnu_Controls = nullptr;
    QAction* mnu_ViewSetting = nullptr;

    void cmd_Refresh_Click();
    void mnu_ViewSetting_Click();
    void CRT_VIEWER_Clicked(const QPoint& globalPosition);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showControlsMenu(const QPoint& globalPosition);
    // Runs the kind-34 layout; its failure is returned, not thrown.
    QString layoutColumns();

    std::unique_ptr<platform::report::Report> report_;
    int columnMode_ = 0;
    QPoint dragOrigin_;
};

} // namespace core
