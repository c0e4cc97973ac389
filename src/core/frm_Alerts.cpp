#include "core/frm_Alerts.h"

#include <algorithm>
#include <array>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "core/AppState.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/MDIForm1.h"
#include "core/MenuWindows.h"
#include "core/Reminders.h"
#include "core/Rights.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"

namespace core {

namespace {

constexpr int kTwipsPerPixel = 15;

// A money cell shows its amount as money; one with no value stays empty.
QVariant MoneyCell(const std::optional<double>& amount)
{
    return amount ? QVariant(platform::db::FormatMoney(*amount)) : QVariant();
}

QFrame* VerticalLine(QWidget* parent, const QString& name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

platform::ui::FlexGrid* ListGrid(QWidget* parent, const QString& name, std::vector<int> nameCols)
{
    auto* grid = new platform::ui::FlexGrid(parent);
    grid->setObjectName(name);
    // Wider than 3840 twips, so that a customer's name and the amount beside it show without scrolling.
    grid->setFixedSize(5100 / kTwipsPerPixel, 3645 / kTwipsPerPixel);
    NamesTakeRoom(grid, std::move(nameCols));
    // The window gives each list its width (TakeRoomForNames): the layout keeps it.
    grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return grid;
}

// The amounts (first of `cols`) and the dates and numbers beside them show
// whole: their columns widen as they need and the grid widens to show every
// column without scrolling sideways.
void ShowFiguresWhole(platform::ui::FlexGrid* grid, std::initializer_list<int> cols)
{
    bool amount = true;
    for (int col : cols) {
        FitFigureColumn(grid, col, amount ? kWidestAmount : QString());
        amount = false;
    }
    grid->setFixedWidth(std::max(grid->width(), WidthForColumns(grid)));
}

// The names of each list share its room, each first as wide as its longest
// name wants; a list too narrow for its figures and its names' least width widens.
void FitNames(platform::ui::FlexGrid* grid)
{
    FitNameColumns(grid);
    if (WidthForColumns(grid) > grid->width()) {
        grid->setFixedWidth(WidthForColumns(grid));
        FitNameColumns(grid);
    }
}

// The width this window may take: the main window's working area it opens
// over, or the screen's when there is none, less a frame's border.
int RoomForWindow(const QWidget* window)
{
    constexpr int kFrameBorder = 16;
    if (const MDIForm1* main = MainWindow(); main && main->isVisible())
        return main->MdiClient->viewport()->width() - kFrameBorder;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() - kFrameBorder : window->width();
}

QLineEdit* TotalBox(QWidget* parent, const QString& name)
{
    QLineEdit* box = MakeTotalField(parent, name);
    // As wide as a total of billions, owed or overpaid, needs in the bold font.
    box->setFixedWidth(1440 / kTwipsPerPixel);
    FitFigureBox(box, QStringLiteral("-9,999,999,999.99"));
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

QPushButton* PrintButton(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(QStringLiteral("Print"), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// Asks for a report from this modal window: the right is tested, the request
// filled, and the report window shown modally until the user closes it.
void PrintReport(int rightPosition, const std::function<void(ReportRequest&)>& fill)
{
    platform::ui::TrapErrors([&] {
        if (!HasRight(rightPosition, RightTest::Granted)) {
            platform::ui::inform(kNotAuthorisedReport);
            return;
        }
        QPointer<frm_Report> window;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            fill(App().Report);
            window = frm_Report::ShowReport(true);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        if (window) {
            QEventLoop loop;
            QObject::connect(window.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
            loop.exec();
        }
    });
}

} // namespace

frm_Alerts::frm_Alerts(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frm_Alerts"));
    setWindowTitle(QStringLiteral("Reminders"));

    lbl_TodayAppointment = new QLabel(QStringLiteral("Today's Sales Calls"), this);
    lbl_TodayAppointment->setObjectName(QStringLiteral("lbl_TodayAppointment"));
    grd_TodayAppointment = ListGrid(this, QStringLiteral("grd_TodayAppointment"), {CallCustomer, CallService});
    cmb_TodayApointment = PrintButton(this, QStringLiteral("cmb_TodayApointment"));

    lbl_Invoice_due = new QLabel(QStringLiteral("Invoice Due"), this);
    lbl_Invoice_due->setObjectName(QStringLiteral("lbl_Invoice_due"));
    grd_InvoiceBalance = ListGrid(this, QStringLiteral("grd_InvoiceBalance"), {BalanceCustomer});
    txt_InvoiceBalance = TotalBox(this, QStringLiteral("txt_InvoiceBalance"));
    cmd_PrintInvoiceBalance = PrintButton(this, QStringLiteral("cmd_PrintInvoiceBalance"));

    lbl_Expense_due = new QLabel(QStringLiteral("Expenses Due"), this);
    lbl_Expense_due->setObjectName(QStringLiteral("lbl_Expense_due"));
    grd_Expenses = ListGrid(this, QStringLiteral("grd_Expenses"), {ExpenseDueCategory});
    txt_ExpenseBalance = TotalBox(this, QStringLiteral("txt_ExpenseBalance"));
    cmd_PrintExpenseBalance = PrintButton(this, QStringLiteral("cmd_PrintExpenseBalance"));

    chk_ShowReminder = new QCheckBox(QStringLiteral("Show Reminder on start up"), this);
    chk_ShowReminder->setObjectName(QStringLiteral("chk_ShowReminder"));

    // Three lists side by side, separated by lines; totals and prints under each.
    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(8);
    layout->addWidget(lbl_TodayAppointment, 0, 0);
    layout->addWidget(grd_TodayAppointment, 1, 0);
    layout->addWidget(chk_ShowReminder, 2, 0);
    layout->addWidget(cmb_TodayApointment, 3, 0, Qt::AlignRight);
    layout->addWidget(VerticalLine(this, QStringLiteral("Line1")), 0, 1, 4, 1);
    layout->addWidget(lbl_Invoice_due, 0, 2);
    layout->addWidget(grd_InvoiceBalance, 1, 2);
    layout->addWidget(txt_InvoiceBalance, 2, 2, Qt::AlignRight);
    layout->addWidget(cmd_PrintInvoiceBalance, 3, 2, Qt::AlignRight);
    layout->addWidget(VerticalLine(this, QStringLiteral("Line2")), 0, 3, 4, 1);
    layout->addWidget(lbl_Expense_due, 0, 4);
    layout->addWidget(grd_Expenses, 1, 4);
    layout->addWidget(txt_ExpenseBalance, 2, 4, Qt::AlignRight);
    layout->addWidget(cmd_PrintExpenseBalance, 3, 4, Qt::AlignRight);

    connect(cmb_TodayApointment, &QPushButton::clicked, this, &frm_Alerts::cmb_TodayApointment_Click);
    connect(cmd_PrintInvoiceBalance, &QPushButton::clicked, this, &frm_Alerts::cmd_PrintInvoiceBalance_Click);
    connect(cmd_PrintExpenseBalance, &QPushButton::clicked, this, &frm_Alerts::cmd_PrintExpenseBalance_Click);
    for (platform::ui::FlexGrid* grid : {grd_TodayAppointment, grd_InvoiceBalance, grd_Expenses})
        connect(grid, &platform::ui::FlexGrid::mouseMove, this, [this, grid] { showCellTip(grid); });
    // Tab goes down each list's column in turn: the list, what stands under it, its Print.
    QWidget* previous = grd_TodayAppointment;
    for (QWidget* next :
         std::initializer_list<QWidget*>{chk_ShowReminder, cmb_TodayApointment, grd_InvoiceBalance,
                                         cmd_PrintInvoiceBalance, grd_Expenses, cmd_PrintExpenseBalance}) {
        setTabOrder(previous, next);
        previous = next;
    }

    Form_Load();
}

void frm_Alerts::Form_Load()
{
    platform::ui::TrapErrors([&] {
        // Filled first: the lists widen to show their figures whole before the window takes its size and place.
        LoadReminders();
        adjustSize();
        TakeRoomForNames();
        PlaceForm(this, true, nullptr, true);
        chk_ShowReminder->setChecked(App().ShowAlertsAtStart == 1);
    });
}

void frm_Alerts::LoadReminders()
{
    // Each list reads on its own: a failing one is reported, keeps what it
    // showed, and the others are still filled. A busy company file stops the
    // reading: the next list would only wait for the same lock.
    platform::ui::TrapErrors([this] {
        calls_ = ReadTodaySalesCalls(App().Login.CurrentEmpId, platform::sys::Today());
        std::vector<QVariant> values;
        for (const SalesCallRow& row : calls_)
            values.insert(values.end(), {row.from, row.to, row.customer, row.phone, row.service});
        ShowListRows(grd_TodayAppointment, kSalesCallsHeader, kSalesCallsWidths, std::move(values));
        // Times and phones show whole; the customer and the service share what the grid has left.
        for (const int col : {CallFrom, CallTo, CallPhone})
            FitFigureColumn(grd_TodayAppointment, col);
        FitNames(grd_TodayAppointment);
    });
    if (platform::ui::BusyTold())
        return;

    platform::ui::TrapErrors([this] {
        balances_ = ReadInvoiceBalances();
        std::vector<QVariant> values;
        for (const InvoiceBalanceRow& row : balances_)
            values.insert(values.end(), {row.id, row.customer, MoneyCell(row.balance), row.date, row.number});
        ShowListRows(grd_InvoiceBalance, kInvoiceBalancesTitles, kInvoiceBalancesWidths, std::move(values),
                     kInvoiceBalancesHeader);
        grd_InvoiceBalance->setColAlignment(BalanceAmount, Qt::AlignRight | Qt::AlignVCenter);
        ShowFiguresWhole(grd_InvoiceBalance, {BalanceAmount, BalanceDate, BalanceNumber});
        FitNames(grd_InvoiceBalance);
    });
    txt_InvoiceBalance->setText(platform::db::FormatMoney(SumMoneyColumn(balances_)));
    // A sum of many documents may pass even a total of billions: the box widens to it.
    FitFigureBox(txt_InvoiceBalance, txt_InvoiceBalance->text());
    if (platform::ui::BusyTold())
        return;

    platform::ui::TrapErrors([this] {
        expenses_ = ReadExpensesDue();
        std::vector<QVariant> values;
        for (const ExpenseDueRow& row : expenses_)
            values.insert(values.end(), {row.category, MoneyCell(row.amount), row.date});
        ShowListRows(grd_Expenses, kExpensesDueHeader, kExpensesDueWidths, std::move(values));
        grd_Expenses->setColAlignment(ExpenseDueAmount, Qt::AlignRight | Qt::AlignVCenter);
        ShowFiguresWhole(grd_Expenses, {ExpenseDueAmount, ExpenseDueDate});
        FitNames(grd_Expenses);
    });
    txt_ExpenseBalance->setText(platform::db::FormatMoney(SumMoneyColumn(expenses_)));
    FitFigureBox(txt_ExpenseBalance, txt_ExpenseBalance->text());
}

void frm_Alerts::TakeRoomForNames()
{
    // The lists widen by what their names lack, as far as the room lets the
    // window widen; lacking more, they share that room.
    const std::array<platform::ui::FlexGrid*, 3> grids{grd_TodayAppointment, grd_InvoiceBalance, grd_Expenses};
    std::vector<int> lacking;
    int lackingTogether = 0;
    for (platform::ui::FlexGrid* grid : grids) {
        lacking.push_back(NamesLackRoom(grid));
        lackingTogether += lacking.back();
    }
    layout()->activate();
    const int free = std::max(0, RoomForWindow(this) - width());
    const std::vector<int> more = lackingTogether <= free ? lacking : ShareNameRoom(lacking, free, 0);
    for (size_t i = 0; i < grids.size(); ++i) {
        if (more[i] <= 0)
            continue;
        grids[i]->setFixedWidth(grids[i]->width() + more[i]);
        FitNameColumns(grids[i]);
    }
    adjustSize();
}

void frm_Alerts::cmb_TodayApointment_Click()
{
    PrintReport(kRightPrintSalesCalls, [](ReportRequest& request) {
        request.ReportType = Number(Report::SalesCalls);
        request.ReportSelectionFormula = SalesCallsFormula(App().Login.CurrentEmpId, platform::sys::Today());
    });
}

void frm_Alerts::cmd_PrintInvoiceBalance_Click()
{
    PrintReport(kRightPrintInvoiceBalances, [this](ReportRequest& request) {
        request.ReportType = Number(Report::Balances);
        // The report window's caption: without it the window would show the program's file name.
        request.ReportTitle = QStringLiteral("Invoice Balances");
        request.ReportSelectionFormula = InvoiceBalancesFormula(balances_);
        request.ReportFormulaValues[1] = QStringLiteral("'Invoice Balances'");
        request.ReportFormulaValues[2] = QStringLiteral("''");
        request.ReportFormulaValues[3] = QStringLiteral("''");
    });
}

void frm_Alerts::cmd_PrintExpenseBalance_Click()
{
    PrintReport(kRightPrintExpenses, [](ReportRequest& request) {
        request.ReportType = Number(Report::Expenses);
        request.ReportSelectionFormula = ExpensesDueFormula();
    });
}

void frm_Alerts::showCellTip(platform::ui::FlexGrid* grid)
{
    platform::ui::TrapErrors([&] { grid->setToolTip(grid->textMatrix(grid->mouseRow(), grid->mouseCol())); });
}

void frm_Alerts::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void frm_Alerts::Form_Unload()
{
    // A failed store leaves the copy as it was; the window closes all the same.
    platform::ui::TrapErrors([&] { StoreShowAlertsAtStart(chk_ShowReminder->isChecked()); });
}

void ShowAlerts()
{
    frm_Alerts window(QApplication::activeWindow());
    window.exec();
}

void RegisterRemindersWindow()
{
    RegisterMenuWindow(MenuWindow::Reminders, ShowAlerts);
}

} // namespace core
