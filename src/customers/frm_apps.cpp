/*
 * Runs the day planner of sales calls: a date picker, print filters and a grid with one time
 * column and one column per employee place. Form_Load fills the filter lists and calls
 * BuildDayGrid. BuildDayGrid reads the chosen day into layout_ through ReadPlannerDay and
 * LayOutPlanner, and showLayout copies the texts and colours into the grid. The timer, the
 * picker's close-up or Enter, and the side arrows all rebuild through BuildDayGrid. A left release
 * over slots goes through PickSlots, and a hand-over fills handOver_, runs frm_appointments
 * modally and rebuilds; handOverPending_ keeps the rebuilds from clearing handOver_ meanwhile.
 */
#include "customers/frm_apps.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/Rights.h"
#include "core/ScreenLook.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Report.h"
#include "customers/frm_appointments.h"
#include "masters/Lookups.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace customers {

using platform::ui::ComboBox;
using platform::ui::FlexGrid;
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;

namespace {

// Grid sizes in twips, the unit the file's other widths use; with wrapping on, the slot height
// leaves room for three text lines per cell.
constexpr int kEmployeeColumnWidth = 2200; // twips
constexpr int kTimeColumnWidth = 900;
constexpr int kHeaderRowHeight = 500;
constexpr int kSlotRowHeight = 660; // three lines: a long customer name and the phone

// The print-filter lists of cmb_Type, by its sorted position.
std::vector<core::CodeName> (*const kValueLists[])() = {CustomerNames, masters::EmployeeNames, PlannerServiceNames};

// The boxes of these handlers carry the program's own title.
const QString& PlannerTitle()
{
    // Every TrapErrors and exclaim call here that passes a title passes this one.
    return core::kProgramExeTitle;
}

// NoFocus keeps a click on an arrow from taking the focus away from the grid or the picker.
QToolButton* MakeArrow(QWidget* parent, const QString& name, Qt::ArrowType arrow, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The widgets are built before connectHandlers wires them, and Form_Load runs under TrapErrors so
// a failing first read shows a message instead of leaving the constructor; the timer starts either
// way.
frm_apps::frm_apps(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_apps"), QStringLiteral("Sales Calls"));
    setFixedSize(TwipsToPixels(15210), TwipsToPixels(9420));
    core::GivesWayToRoom(this, 6000); // the planner shows fewer rows
    buildTop();
    buildGrid();
    connectHandlers();
    TrapErrors([this] { Form_Load(); }, PlannerTitle());
    Timer1->start();
}

void frm_apps::buildTop()
{
    s_app_date = new platform::ui::DatePicker(this);
    s_app_date->setObjectName(QStringLiteral("s_app_date"));
    s_app_date->setCustomFormat(QStringLiteral("dddd MMM dd, yyyy"));
    // The longest day ("Wednesday") whole, beside the picker's button.
    s_app_date->setFixedWidth(
        std::max(TwipsToPixels(2600),
                 s_app_date->fontMetrics().horizontalAdvance(QStringLiteral("Wednesday Sep 30, 2026")) + 44));
    // Lets eventFilter see key presses in the picker, where Enter rebuilds the grid for a typed
    // day.
    s_app_date->installEventFilter(this);
    // Sorted, so the positions that cmb_Type_Click uses to index kValueLists follow the item texts
    // rather than the order Form_Load adds them in.
    cmb_Type = core::MakeCombo(this, QStringLiteral("cmb_Type"), {.widthTwips = 1550, .sorted = true});
    cmb_Value = core::MakeCombo(this, QStringLiteral("cmb_Value"), {.widthTwips = 1850, .maxVisibleItems = 20});

    // Builds one Month/Day/Year group and hands its three lists back through the reference
    // parameters, so the From and To calls assign the six member pointers; names end in the given
    // suffix, e.g. cmb_s_DayFrom.
    const auto rangeFrame = [this](const QString& title, const QString& name, const QString& end, ComboBox*& month,
                                   ComboBox*& day, ComboBox*& year) {
        auto* frame = new QGroupBox(title, this);
        frame->setObjectName(name);
        month = core::MakeCombo(frame, QStringLiteral("cmb_s_Month") + end, {.widthTwips = 1500});
        day = core::MakeCombo(frame, QStringLiteral("cmb_s_Day") + end, {.widthTwips = 620});
        year = core::MakeCombo(frame, QStringLiteral("cmb_s_Year") + end, {.widthTwips = 880});
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(4, 2, 4, 4);
        row->setSpacing(2);
        row->addWidget(month);
        row->addWidget(day);
        row->addWidget(year);
        return frame;
    };
    fra_s_DateFrom = rangeFrame(QStringLiteral("Date From"), QStringLiteral("fra_s_DateFrom"), QStringLiteral("From"),
                                cmb_s_MonthFrom, cmb_s_DayFrom, cmb_s_YearFrom);
    fra_s_DateTo = rangeFrame(QStringLiteral("Date To"), QStringLiteral("fra_s_DateTo"), QStringLiteral("To"),
                              cmb_s_MonthTo, cmb_s_DayTo, cmb_s_YearTo);
    cmd_applist = core::MakeBoldButton(this, QStringLiteral("Print"), QStringLiteral("cmd_applist"),
                                       core::ButtonColour::Print, 1000);

    imgUp = MakeArrow(this, QStringLiteral("imgUp"), Qt::UpArrow, QStringLiteral("Top"));
    imgDown = MakeArrow(this, QStringLiteral("imgDown"), Qt::DownArrow, QStringLiteral("Bottom"));
    imgLeft = MakeArrow(this, QStringLiteral("imgLeft"), Qt::LeftArrow, QStringLiteral("Scroll Left"));
    imgRight = MakeArrow(this, QStringLiteral("imgRight"), Qt::RightArrow, QStringLiteral("Scroll Right"));

    // 60000 ms is one minute; each tick rebuilds the day so calls stored elsewhere appear.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(60000);
}

void frm_apps::buildGrid()
{
    grd_Apps = new FlexGrid(this);
    grd_Apps->setObjectName(QStringLiteral("grd_Apps"));
    // Mouse tracking makes mouseMove arrive without a button held, which the slot tooltips need.
    grd_Apps->setMouseTracking(true);
    grd_Apps->setBackColor(kPlannerFreeColour);
    grd_Apps->setBackColorFixed(kPlannerHeaderColour);
    grd_Apps->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(core::CaptionOver(this, QStringLiteral("Date"), s_app_date), 0, Qt::AlignBottom);
    top->addWidget(core::CaptionOver(this, QStringLiteral("Type"), cmb_Type), 0, Qt::AlignBottom);
    top->addWidget(core::CaptionOver(this, QStringLiteral("Data"), cmb_Value), 0, Qt::AlignBottom);
    top->addWidget(fra_s_DateFrom, 0, Qt::AlignBottom);
    top->addWidget(fra_s_DateTo, 0, Qt::AlignBottom);
    top->addWidget(cmd_applist, 0, Qt::AlignBottom);
    top->addStretch();
    // A 2x2 block: Up over Down in the first column, Left over Right in the second.
    auto* arrows = new QGridLayout;
    arrows->setSpacing(0);
    arrows->addWidget(imgUp, 0, 0);
    arrows->addWidget(imgDown, 1, 0);
    arrows->addWidget(imgLeft, 0, 1);
    arrows->addWidget(imgRight, 1, 1);
    top->addLayout(arrows);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(top);
    // Stretch factor 1 gives the grid all the height left under the top row.
    layout->addWidget(grd_Apps, 1);
}

void frm_apps::connectHandlers()
{
    connect(s_app_date, &platform::ui::DatePicker::closeUp, this, &frm_apps::s_app_date_CloseUp);
    connect(Timer1, &QTimer::timeout, this, &frm_apps::Timer1_Timer);
    connect(imgLeft, &QToolButton::clicked, this, &frm_apps::imgLeft_Click);
    connect(imgRight, &QToolButton::clicked, this, &frm_apps::imgRight_Click);
    connect(imgUp, &QToolButton::clicked, this, &frm_apps::imgUp_Click);
    connect(imgDown, &QToolButton::clicked, this, &frm_apps::imgDown_Click);
    // The lambdas drop the modifiers, and for mouseUp the position too, since the handlers only
    // need the button and the press point.
    connect(
        grd_Apps, &FlexGrid::mouseDown, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& pos) { grd_Apps_MouseDown(button, pos); });
    connect(grd_Apps, &FlexGrid::mouseMove, this, &frm_apps::grd_Apps_MouseMove);
    connect(grd_Apps, &FlexGrid::mouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) { grd_Apps_MouseUp(button); });
    connect(cmb_Type, &ComboBox::clicked, this, &frm_apps::cmb_Type_Click);
    connect(cmd_applist, &QPushButton::clicked, this, &frm_apps::cmd_applist_Click);

    // A range list left without a choice starts the range again; a new month
    // or year refills its day list with that month's days.
    for (ComboBox* list : {cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo})
        connect(list, &ComboBox::clicked, this, [this, list] {
            TrapErrors([this, list] {
                // A negative index means the list has no choice; all six lists then go back to
                // their first entries.
                if (list->currentIndex() < 0)
                    ResetPrintRange();
            });
        });
    core::DaysFollowMonth(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
    core::DaysFollowMonth(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
}

void frm_apps::Form_Load()
{
    // Column 0 holds the times, so the employee columns start at 1.
    firstEmployeeColumn_ = 1;
    s_app_date->setValue(platform::sys::Today());
    cmb_Type->clear();
    cmb_Type->addItem(QStringLiteral("Employee"));
    cmb_Type->addItem(QStringLiteral("Customer"));
    cmb_Type->addItem(QStringLiteral("Service/Product"));
    cmb_Type->setListIndex(0);
    // The print range starts at today once; the rebuilds leave a range chosen by hand.
    core::FillDateCombos(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, QString());
    core::FillDateCombos(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo, QString());
    BuildDayGrid();
}

void frm_apps::BuildDayGrid()
{
    // The configured number of planner places sets how many employee columns are read and laid
    // out.
    const int places = core::App().MaxAppEmployees;
    layout_ = LayOutPlanner(ReadPlannerDay(s_app_date->value(), places), places, firstEmployeeColumn_);
    showLayout();
    // Without a pending hand-over the selection is cleared to "nothing picked": no call, today, no
    // employee, zero times.
    if (!handOverPending_) {
        handOver_.SelAppId = 0;
        handOver_.SelAppDate = platform::sys::Today();
        handOver_.SelAppEmployeeId = 0;
        handOver_.SelAppTimeFrom = 0;
        handOver_.SelAppTimeTo = 0;
    }
}

void frm_apps::showLayout()
{
    // The view stays where the user scrolled it.
    const int topRow = grd_Apps->topRow();
    const int leftCol = grd_Apps->leftCol();
    const int rows = layout_.rows();
    const int cols = layout_.cols();
    // Row-major, one entry per cell: with 3 columns, cell (2, 1) is entry 2*3+1 = 7.
    std::vector<QVariant> texts;
    texts.reserve(size_t(rows) * size_t(cols));
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            texts.emplace_back(layout_.cellText(row, col));
    // Merging stays off while cells, sizes and colours are set and is turned back on only after
    // every column's merge flag is in place.
    grd_Apps->setMergeCells(false);
    grd_Apps->setCells(rows, cols, std::move(texts));
    grd_Apps->setFixedRows(1);
    grd_Apps->setFixedCols(1);

    // Row -1 sets every row to slot height first; the header row is then set on its own, so
    // swapping the two lines would leave the header at slot height.
    grd_Apps->setRowHeight(-1, kSlotRowHeight);
    grd_Apps->setRowHeight(0, kHeaderRowHeight);
    grd_Apps->setColWidth(0, kTimeColumnWidth);
    grd_Apps->setColAlignment(0, Qt::AlignCenter);
    // The time column never merges, while employee columns do, so the slots of one call show as a
    // single block.
    grd_Apps->setMergeCol(0, false);
    for (int col = 1; col < cols; ++col) {
        grd_Apps->setColWidth(col, kEmployeeColumnWidth);
        grd_Apps->setColAlignment(col, Qt::AlignCenter);
        grd_Apps->setMergeCol(col, true);
        // cellId takes (column, row) here, unlike cellColour's (row, column); a zero id leaves the
        // header text and the slot's free back colour untouched.
        if (layout_.cellId(col, 0) != 0)
            grd_Apps->setCellForeColor(0, col, kPlannerHeaderTextColour);
        for (int row = 1; row < rows; ++row)
            if (layout_.cellId(col, row) != 0)
                grd_Apps->setCellBackColor(row, col, layout_.cellColour(row, col));
    }
    grd_Apps->setMergeCells(true);
    // Clamped for a day with fewer rows or columns: a view scrolled to row 30 over a new 20-row
    // layout lands on row 19.
    grd_Apps->setTopRow(std::min(topRow, rows - 1));
    grd_Apps->setLeftCol(std::min(leftCol, cols - 1));
}

// Lists with no entries are left alone.
void frm_apps::ResetPrintRange()
{
    for (ComboBox* list : {cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo})
        if (list->count() > 0)
            list->setListIndex(0);
}

// Returning true swallows the Enter so the picker does not handle it too; every other event goes
// on to the base filter.
bool frm_apps::eventFilter(QObject* watched, QEvent* event)
{
    // A day typed into the picker takes effect with Enter.
    if (watched == s_app_date && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            TrapErrors([this] { BuildDayGrid(); }, PlannerTitle());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frm_apps::s_app_date_CloseUp()
{
    TrapErrors([this] { BuildDayGrid(); }, PlannerTitle());
}

void frm_apps::Timer1_Timer()
{
    TrapErrors([this] { BuildDayGrid(); }, PlannerTitle());
}

void frm_apps::imgRight_Click()
{
    TrapErrors([this] {
        // The rotation is taken over the grid's current column count, and the rebuild lays the
        // employees out from the new first column.
        firstEmployeeColumn_ = RotateRight(firstEmployeeColumn_, grd_Apps->cols());
        BuildDayGrid();
    });
}

void frm_apps::imgLeft_Click()
{
    TrapErrors([this] {
        firstEmployeeColumn_ = RotateLeft(firstEmployeeColumn_, grd_Apps->cols());
        BuildDayGrid();
    });
}

void frm_apps::imgUp_Click()
{
    TrapErrors([this] {
        // Cell (1, 1) is the first slot of the first employee column, just inside the fixed header
        // row and time column.
        grd_Apps->setCurrentCell(1, 1);
        grd_Apps->setFocus();
        grd_Apps->showCell(1, 1);
    });
}

void frm_apps::imgDown_Click()
{
    TrapErrors([this] {
        // The last row is the day's last slot, in the first employee column.
        grd_Apps->setCurrentCell(grd_Apps->rows() - 1, 1);
        grd_Apps->setFocus();
        grd_Apps->showCell(grd_Apps->rows() - 1, 1);
    });
}

void frm_apps::grd_Apps_MouseDown(Qt::MouseButton button, const QPoint& pos)
{
    // Only the left button starts a pick; the release handler skips other buttons too, so merging
    // is switched back only for the button that switched it off.
    if (button != Qt::LeftButton)
        return;
    TrapErrors(
        [this, pos] {
            // Each slot can be chosen singly, inside a call's block too.
            grd_Apps->setMergeCells(false);
            // Row 0 with a column above 0 is an employee header; the corner cell (0, 0) is
            // excluded.
            const QPoint cell = grd_Apps->cellAt(pos); // (row, column)
            headerPressed_ = cell.x() == 0 && cell.y() > 0;
        },
        PlannerTitle());
}

void frm_apps::grd_Apps_MouseMove()
{
    TrapErrors(
        [this] {
            const int row = grd_Apps->mouseRow();
            const int col = grd_Apps->mouseCol();
            // Over a slot the tooltip repeats its full text, which the cell may cut off; over the
            // header row or the time column it is blank.
            grd_Apps->setToolTip(row > 0 && col > 0 ? grd_Apps->textMatrix(row, col) : QString());
        },
        PlannerTitle());
}

void frm_apps::grd_Apps_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    TrapErrors(
        [this] {
            // Merging is restored before anything else, so the blocks reappear even when the
            // release opens a screen.
            grd_Apps->setMergeCells(true);
            if (headerPressed_) {
                // Only a click on an employee's header opens the employees screen.
                headerPressed_ = false;
                // The employees screen opens only when the right test for it passes; otherwise the
                // click does nothing.
                if (core::PreTestRight(core::Number(core::Screen::Employees)))
                    core::ShowScreenWindow(core::Number(core::Screen::Employees));
                return;
            }
            // The pick spans the press row to the release row in the current column; any result
            // other than Overlap or HandOver is ignored.
            const PlannerPick pick = PickSlots(layout_, grd_Apps->row(), grd_Apps->rowSel(), grd_Apps->col());
            if (pick.kind == PlannerPick::Kind::Overlap)
                platform::ui::exclaim(kPlannerOverlap, PlannerTitle());
            else if (pick.kind == PlannerPick::Kind::HandOver)
                handOverToDialog(pick);
        },
        PlannerTitle());
}

void frm_apps::handOverToDialog(const PlannerPick& pick)
{
    // These fields are what frm_appointments reads at load; the date is the picker's day, not
    // today.
    handOver_.SelAppTimeFrom = pick.timeFrom;
    handOver_.SelAppTimeTo = pick.timeTo;
    handOver_.SelAppId = pick.appId;
    handOver_.SelAppEmployeeId = pick.employeeId;
    handOver_.SelAppDate = s_app_date->value();
    // The refreshes while the dialog is open leave the values it reads.
    struct Pending {
        bool& flag;
        explicit Pending(bool& f) : flag(f) { flag = true; }
        ~Pending() { flag = false; }
    } pending(handOverPending_);
    // With the flag up, this rebuild refreshes the grid without clearing the values just set.
    BuildDayGrid();
    {
        // The inner scope destroys the dialog before the final rebuild.
        frm_appointments dialog(handOver_, this);
        dialog.exec();
    }
    // Only the call id is cleared; the slots and customer the dialog wrote back survive the next
    // rebuild because the flag is still up until return.
    handOver_.SelAppId = 0;
    BuildDayGrid();
}

void frm_apps::cmb_Type_Click()
{
    TrapErrors([this] {
        const int type = cmb_Type->currentIndex();
        // Also rejects -1 when nothing is chosen; the value list starts with an "All" entry.
        if (type >= 0 && type < int(std::size(kValueLists)))
            core::FillComboFromRows(cmb_Value, kValueLists[type](), QStringLiteral("All"), 0, 0);
    });
}

void frm_apps::cmd_applist_Click()
{
    TrapErrors(
        [this] {
            QDate from = core::ListsDate(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
            QDate to = core::ListsDate(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
            // Either date unreadable resets all six lists to their first entries and reads both
            // dates again.
            if (!from.isValid() || !to.isValid()) {
                ResetPrintRange();
                from = core::ListsDate(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
                to = core::ListsDate(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
            }
            // An out-of-order range stops the print here, before the shared report request is
            // touched.
            if (!core::DateRangeInOrder(from, to, cmb_s_DayFrom))
                return;
            core::ReportRequest& request = core::App().Report;
            request.ReportType = core::Number(core::Report::SalesCalls);
            // Position 0 is the "All" entry, which passes code 0 to the formula.
            const int code = cmb_Value->currentIndex() > 0 ? cmb_Value->currentCode() : 0;
            request.ReportSelectionFormula = SalesCallsFormula(cmb_Type->currentIndex(), code, from, to);
            // Both range ends go into the shared request before ShowReport reads it.
            request.ReportFormulaValues[1] = SalesCallsDateValue(from);
            request.ReportFormulaValues[2] = SalesCallsDateValue(to);
            core::frm_Report::ShowReport();
        },
        PlannerTitle());
}

} // namespace customers
