#include "core/frm_Report.h"

#include <QMdiArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "core/InputRoutines.h"
#include "core/ReportKinds.h"
#include "core/SearchText.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/LoginEnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace core {

namespace {

QPointer<frm_Report>& OpenWindow()
{
    static QPointer<frm_Report> window;
    return window;
}

constexpr int kTwipsPerPixel = 15;

// The hourglass while the window works; restored on every way out.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (active)
            QApplication::restoreOverrideCursor();
        active = false;
    }
    bool active = true;
};

} // namespace

QRect ReportWindowPlace(const QRect& freeArea, double logicalDpi)
{
    // A landscape page (11.69 inches) at the viewer's 85 % with the window's
    // frame, the viewer's margins and its scroll bar beside it.
    const int wanted = static_cast<int>(11.69 * logicalDpi * platform::report::ReportViewer::kDefaultZoom) + 120;
    QRect place = freeArea;
    place.setWidth(std::min(freeArea.width(), std::max(1000, wanted)));
    place.moveLeft(freeArea.left() + (freeArea.width() - place.width()) / 2);
    return place;
}

QRect AreaBelow(const QRect& freeArea, int top)
{
    QRect area = freeArea;
    if (top > freeArea.top() && top < freeArea.bottom())
        area.setTop(top);
    return area;
}

frm_Report* frm_Report::Instance()
{
    return OpenWindow().data();
}

frm_Report* frm_Report::ShowReport(bool modal)
{
    frm_Report* window = Instance();
    if (!window) {
        window = new frm_Report;
        OpenWindow() = window;
    } else {
        // A new request replaces the report shown as a fresh opening would,
        // so the forecast sheet takes its column mode from the new request.
        window->columnMode_ = 0;
    }
    // A modal launcher must reach the window even when a modeless one opened
    // it before; the modality of a shown window changes only while hidden.
    const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
    if (window->windowModality() != modality) {
        window->hide();
        window->setWindowModality(modality);
    }
    // A report that could not be made (the file busy or damaged, its template
    // wrong) leaves no empty viewer behind: its message says what failed.
    window->Form_Load();
    if (!window->report()) {
        delete window;
        return nullptr;
    }
    // Within the screen's free area (never over a task bar or off the
    // screen), wide enough for a landscape page where the screen allows.
    if (!window->isVisible()) {
        QScreen* screen = QApplication::primaryScreen();
        if (QWidget* active = QApplication::activeWindow())
            screen = active->screen();
        if (screen) {
            // Below the main window's menus and toolbar, which stay in reach.
            QRect freeArea = screen->availableGeometry();
            if (const MDIForm1* main = MainWindow(); main && main->isVisible() && main->screen() == screen)
                freeArea = AreaBelow(freeArea, main->MdiClient->mapToGlobal(QPoint(0, 0)).y());
            // move() places the frame, resize() the inside: room is left for
            // the frame's border and title bar.
            const QRect place = ReportWindowPlace(freeArea, screen->logicalDotsPerInchX());
            window->resize(place.width() - 16, place.height() - 40);
            window->move(place.topLeft());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

frm_Report::frm_Report(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frm_Report"));
    setAttribute(Qt::WA_DeleteOnClose);

    CRT_VIEWER = new platform::report::ReportViewer(this);
    CRT_VIEWER->setObjectName(QStringLiteral("CRT_VIEWER"));
    // The viewer fills the whole inner area, whatever the window's size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CRT_VIEWER);

    // The settings of kind 34 float over the viewer at their design place.
    fra_Setting = new QFrame(this);
    fra_Setting->setObjectName(QStringLiteral("fra_Setting"));
    fra_Setting->setFrameShape(QFrame::StyledPanel);
    fra_Setting->setFrameShadow(QFrame::Raised);
    fra_Setting->setAutoFillBackground(true);
    fra_Setting->setGeometry(2355 / kTwipsPerPixel, 3435 / kTwipsPerPixel, 4440 / kTwipsPerPixel, 915 / kTwipsPerPixel);
    fra_Setting->setCursor(Qt::SizeAllCursor);
    cmb_PaperSize = new QComboBox(fra_Setting);
    cmb_PaperSize->setObjectName(QStringLiteral("cmb_PaperSize"));
    cmb_PaperSize->setCursor(Qt::ArrowCursor);
    cmd_Refresh = new QPushButton(QStringLiteral("Refresh"), fra_Setting);
    cmd_Refresh->setObjectName(QStringLiteral("cmd_Refresh"));
    cmd_Refresh->setCursor(Qt::ArrowCursor);
    auto* settings = new QHBoxLayout(fra_Setting);
    settings->addWidget(cmb_PaperSize, 1);
    settings->addWidget(cmd_Refresh);
    fra_Setting->installEventFilter(this);
    fra_Setting->hide();

    mnu_Controls = new QMenu(this);
    mnu_Controls->setObjectName(QStringLiteral("mnu_Controls"));
    mnu_ViewSetting = mnu_Controls->addAction(QStringLiteral("Show Settings"));
    mnu_ViewSetting->setObjectName(QStringLiteral("mnu_ViewSetting"));

    connect(cmd_Refresh, &QPushButton::clicked, this, &frm_Report::cmd_Refresh_Click);
    connect(mnu_ViewSetting, &QAction::triggered, this, &frm_Report::mnu_ViewSetting_Click);
    connect(CRT_VIEWER, &platform::report::ReportViewer::clicked, this, &frm_Report::CRT_VIEWER_Clicked);
}

frm_Report::~frm_Report()
{
    if (OpenWindow() == this)
        OpenWindow() = nullptr;
}

void frm_Report::Form_Load()
{
    QString failure;
    QString layoutFailure;
    {
        WaitCursor wait;
        cmb_PaperSize->clear();
        cmb_PaperSize->addItems({QStringLiteral("A4"), QStringLiteral("A3")});
        cmb_PaperSize->setCurrentIndex(0);

        // The request is taken whole and cleared at once, so that a failed
        // load leaves nothing behind for the next launcher.
        ReportRequest request = App().Report;
        App().Report.clear();
        report_.reset();
        CRT_VIEWER->clearReport();
        setWindowTitle(QString());

        try {
            const ReportKind* kind = FindReportKind(request.ReportType);
            if (!kind)
                throw platform::report::ReportError(
                    QStringLiteral("There is no report of kind %1.").arg(request.ReportType));
            if (kind->kind != 34)
                fra_Setting->hide();
            std::unique_ptr<platform::report::Report> report =
                platform::report::Report::Open(ReportTemplatePath(*kind));
            setWindowTitle(TakesReportTitle(kind->kind) ? request.ReportTitle : kind->caption);
            if (!kind->subreport.isEmpty() && !report->hasSubreport(kind->subreport))
                throw platform::report::ReportError(
                    QStringLiteral("The report has no sub-report named %1.").arg(kind->subreport));

            // The company name goes into formula field 1 as a quoted text.
            request.ReportFormulaValues[0] =
                QLatin1Char('\'') + FormulaText(App().SetupCompanyName) + QLatin1Char('\'');
            for (int i = 0; i <= 9; ++i)
                if (!request.ReportFormulaValues[i].isEmpty())
                    report->setFormula(i + 1, request.ReportFormulaValues[i]);
            report->setSelectionFormula(request.ReportSelectionFormula);
            report_ = std::move(report);

            if (kind->kind == 34) {
                if (columnMode_ == 0)
                    columnMode_ = static_cast<int>(LeadingNumber(request.ReportFormulaValues[3]));
                layoutFailure = layoutColumns();
            }
            CRT_VIEWER->setReport(report_->render(DbConnection()));
            // Pages that cannot be laid out were told by the viewer, which keeps nothing of them.
            if (!CRT_VIEWER->hasReport())
                report_.reset();
        } catch (...) {
            // The end of the login is told by the launcher's handler, which then ends it.
            if (platform::ui::CurrentErrorEndsLogin())
                throw;
            failure = platform::ui::CurrentErrorDescription();
            report_.reset();
            CRT_VIEWER->clearReport();
        }
    }
    if (!layoutFailure.isEmpty())
        platform::ui::inform(layoutFailure);
    if (report_)
        return;
    // The message stands alone, over no empty viewer.
    hide();
    if (!failure.isEmpty())
        platform::ui::inform(failure);
}

QString frm_Report::layoutColumns()
{
    try {
        LayoutForecastColumns(*report_, cmb_PaperSize->currentText(), columnMode_);
    } catch (...) {
        return platform::ui::CurrentErrorDescription();
    }
    return QString();
}

void frm_Report::cmd_Refresh_Click()
{
    platform::ui::TrapErrors([&] {
        if (!report_)
            return;
        const QString layoutFailure = layoutColumns();
        if (!layoutFailure.isEmpty())
            platform::ui::inform(layoutFailure);
        WaitCursor wait;
        CRT_VIEWER->refreshReport(report_->render(DbConnection()));
    });
}

void frm_Report::showControlsMenu(const QPoint& globalPosition)
{
    mnu_ViewSetting->setText(fra_Setting->isVisible() ? QStringLiteral("Hide Settings")
                                                      : QStringLiteral("Show Settings"));
    mnu_Controls->popup(globalPosition);
}

void frm_Report::CRT_VIEWER_Clicked(const QPoint& globalPosition)
{
    platform::ui::TrapErrors([&] {
        if (App().Report.ReportType == 34)
            showControlsMenu(globalPosition);
    });
}

void frm_Report::mnu_ViewSetting_Click()
{
    platform::ui::TrapErrors([&] {
        fra_Setting->setVisible(!fra_Setting->isVisible());
        if (fra_Setting->isVisible())
            fra_Setting->raise();
    });
}

bool frm_Report::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != fra_Setting)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            dragOrigin_ = mouse->position().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() & Qt::LeftButton)
            fra_Setting->move(fra_Setting->pos() + mouse->position().toPoint() - dragOrigin_);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        dragOrigin_ = QPoint();
        if (mouse->button() == Qt::RightButton)
            platform::ui::TrapErrors([&] { showControlsMenu(mouse->globalPosition().toPoint()); });
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

void frm_Report::closeEvent(QCloseEvent* event)
{
    // The next kind-34 load takes the column mode afresh from its request.
    columnMode_ = 0;
    QWidget::closeEvent(event);
}

} // namespace core
