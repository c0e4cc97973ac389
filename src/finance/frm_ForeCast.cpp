/*
 * Lets the user type forecast units (sales) or values (expenses) month by month for a chosen year
 * beside last year's figures, then store or print them. Choosing a year or an entry kind rebuilds
 * sheet_ through BuildForecastSheet, and fillGrid copies it into the grid, which only shows
 * sheet_. Figures are typed in txt_Navigate, a box laid over the current cell. While typing, the
 * totals are previewed. Enter, Tab, leaving the cell or losing the focus commits the figure into
 * sheet_ and its totals. Save stores sheet_, and Print fills a report either from sheet_ or from a
 * comparison over the chosen months.
 */
#include "finance/frm_ForeCast.h"

#include <algorithm>

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopedValueRollback>
#include <QStyle>
#include <QValidator>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/ScreenControls.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace finance {

using platform::ui::ComboBox;
using platform::ui::FlexGrid;
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;

namespace {

// The figure columns take what the window has: a longer name is cut with "…"
// in its middle and shows whole in the tool tip of its cell. A sheet of
// stored figures larger than the largest a user types widens its figure
// columns beyond the view.
constexpr int kNameWidth = 3000; // twips
constexpr int kLabelWidth = 900; // twips
constexpr int kMonthWidth = 800; // twips
// The edit box takes a number: digits and one decimal point. The cell's own
// text comes in with its thousands separators.
class MonthFigureValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Accepts an empty box and text such as "1,234.5", because commas are dropped wherever they
    // stand before the check; "1.2.3" or "12a" is refused, and so is a minus sign.
    State validate(QString& input, int&) const override
    {
        QString plain = input;
        plain.remove(QLatin1Char(','));
        if (plain.count(QLatin1Char('.')) > 1)
            return Invalid;
        for (const QChar c : plain)
            if (!c.isDigit() && c != QLatin1Char('.'))
                return Invalid;
        return Acceptable;
    }
};
// Forecast rows get blue text and last-year rows a light grey back, and fillGrid gives the same
// colour to their fixed label cells.
const QColor kUpperText(0, 0, 255);
const QColor kLastYearBack(230, 230, 230);

// The program's English month names, as the date lists show them.
QString MonthName(int month)
{
    // Uses the US English locale, so the names do not follow the user's locale; fillGrid cuts them
    // to three letters for its headers, e.g. "Jan".
    return QLocale(QLocale::English, QLocale::UnitedStates).standaloneMonthName(month, QLocale::LongFormat);
}

} // namespace

// Widgets are built and connected before the lists are filled, so the handlers that the fills fire
// find the grid ready.
frm_ForeCast::frm_ForeCast(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_ForeCast"), QStringLiteral("Forecast"));
    buildChoices();
    buildSheet();
    connectHandlers();
    TrapErrors([this] {
        // Year and month lists are filled while cmb_Entries is still empty, so the guard in
        // cmb_Year_Click builds no sheet for the year's selection; the one build happens when
        // Sales is chosen below.
        Lsub_LoadYearAndMonths();
        for (const char* text : {"Actual Period Vs Forecast", "Actual Period Vs Actual Last Year", "Forecast"})
            cmb_Print->addItem(QString::fromLatin1(text));
        cmb_Print->setListIndex(0);
        cmb_Entries->addItem(QStringLiteral("Sales"));
        cmb_Entries->addItem(QStringLiteral("Expenses"));
        cmb_Entries->setListIndex(0); // builds this year's sales sheet
    });
}

void frm_ForeCast::buildChoices()
{
    cmb_Year = core::MakeCombo(this, QStringLiteral("cmb_Year"), {.widthTwips = 1200});
    cmb_Entries = core::MakeCombo(this, QStringLiteral("cmb_Entries"), {.widthTwips = 1800});
    cmd_Save = core::MakeBoldButton(this, QStringLiteral("Save"), QStringLiteral("cmd_Save"), core::ButtonColour::Save);

    // The print choices sit in their own frame at the right of the top row; only the comparison
    // prints read its month lists.
    fra_Print = new QGroupBox(this);
    fra_Print->setObjectName(QStringLiteral("fra_Print"));
    cmb_s_MonthFrom = core::MakeCombo(fra_Print, QStringLiteral("cmb_s_MonthFrom"), {.widthTwips = 1600});
    cmb_s_MonthTo = core::MakeCombo(fra_Print, QStringLiteral("cmb_s_MonthTo"), {.widthTwips = 1600});
    cmb_Print = core::MakeCombo(fra_Print, QStringLiteral("cmb_Print"), {.widthTwips = 3600});
    cmd_Print = core::MakeBoldButton(fra_Print, QStringLiteral("Print"), QStringLiteral("cmd_Print"),
                                     core::ButtonColour::Print);
    auto* print = new QHBoxLayout(fra_Print);
    print->setSpacing(10);
    print->addWidget(core::CaptionOver(fra_Print, QStringLiteral("From Month"), cmb_s_MonthFrom));
    print->addWidget(core::CaptionOver(fra_Print, QStringLiteral("To Month"), cmb_s_MonthTo));
    print->addWidget(core::CaptionOver(fra_Print, QStringLiteral("Print"), cmb_Print));
    print->addWidget(cmd_Print, 0, Qt::AlignBottom);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(core::CaptionOver(this, QStringLiteral("Year"), cmb_Year), 0, Qt::AlignBottom);
    top->addWidget(core::CaptionOver(this, QStringLiteral("Entries"), cmb_Entries), 0, Qt::AlignBottom);
    top->addWidget(cmd_Save, 0, Qt::AlignBottom);
    top->addStretch();
    top->addWidget(fra_Print);
    // Kept so that buildSheet can put this row above the grid, so buildChoices must run first.
    choices_ = top;
}

void frm_ForeCast::buildSheet()
{
    grd_ForeCast = new FlexGrid(this);
    grd_ForeCast->setObjectName(QStringLiteral("grd_ForeCast"));
    grd_ForeCast->setMouseTracking(true);
    grd_ForeCast->setMergeCells(true);
    grd_ForeCast->setMergeCol(kSheetNameCol, true);
    // Every figure column keeps one width, whatever is typed or built into
    // it, and the sales sheet's seventeen columns stand whole in the view
    // where the main window has the room. Where it has not, the sheet scrolls
    // sideways under its names and labels, which stay in view.
    const int figures = figureColumnWidth();
    grd_ForeCast->setDefaultColWidth(figures);
    // Room for the name and label columns plus 14 figure columns (12 months, Tot.Unit and
    // Tot.Value; the id column has no width, which makes 17 columns in all), the vertical scroll
    // bar, both frame edges and one pixel.
    grd_ForeCast->setFixedSize(TwipsToPixels(kNameWidth) + TwipsToPixels(kLabelWidth) + 14 * TwipsToPixels(figures) +
                                   style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * grd_ForeCast->frameWidth() +
                                   1,
                               TwipsToPixels(8400));
    core::GivesWayToRoom(grd_ForeCast, 3000, true, kNameWidth + kLabelWidth + 3 * figures);

    // A child of the grid, so it can be laid over the current cell; it stays hidden while no cell
    // is open, and editing() reads exactly that.
    txt_Navigate = new QLineEdit(grd_ForeCast);
    txt_Navigate->setObjectName(QStringLiteral("txt_Navigate"));
    txt_Navigate->setFrame(false);
    txt_Navigate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_Navigate->setContextMenuPolicy(Qt::NoContextMenu);
    txt_Navigate->hide();
    core::InstallKeyFilter(txt_Navigate, core::KeyFilter::Decimal);
    txt_Navigate->setValidator(new MonthFigureValidator(txt_Navigate));
    // A month as it would be committed, with the totals and values that
    // follow it, stays within the largest figure; weighed before the totals
    // follow the typed text.
    core::LimitFigureBox(
        txt_Navigate,
        [this] {
            // Passes any text while the box is closed or over a cell that cannot be edited, so
            // only open month cells are limited.
            const int row = grd_ForeCast->row();
            const int col = grd_ForeCast->col();
            return !editing() || !sheet_.isEditableCell(row, col) ||
                   UpperMonthWithinLargest(sheet_, sheet_.itemOfRow(row), col - kSheetFirstMonthCol,
                                           CommittedValue(txt_Navigate->text()));
        },
        kForecastLimitMessage);
    // Tab, Shift+Tab and Esc in the box, and the box losing the focus.
    txt_Navigate->installEventFilter(this);

    // Says which figure the sheet asks for; Lsub_BuildForecastGrid sets its text for each entry
    // kind.
    lbl_Message = new QLabel(this);
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    QFont bold = lbl_Message->font();
    bold.setBold(true);
    lbl_Message->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    // Holds the window at its layout's size hint, so it follows the grid's fixed size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(choices_);
    layout->addWidget(grd_ForeCast);
    layout->addWidget(lbl_Message);
}

void frm_ForeCast::connectHandlers()
{
    connect(cmb_Year, &ComboBox::clicked, this, &frm_ForeCast::cmb_Year_Click);
    connect(cmb_Entries, &ComboBox::clicked, this, &frm_ForeCast::cmb_Entries_Click);
    connect(cmb_Print, &ComboBox::clicked, this, &frm_ForeCast::cmb_Print_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_ForeCast::cmd_Save_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &frm_ForeCast::cmd_Print_Click);
    connect(grd_ForeCast, &FlexGrid::enterCell, this, &frm_ForeCast::grd_ForeCast_EnterCell);
    connect(grd_ForeCast, &FlexGrid::clicked, this, &frm_ForeCast::grd_ForeCast_Click);
    connect(grd_ForeCast, &FlexGrid::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint& pos) {
                // A press outside the cells gives cellAt a negative x; grd_ForeCast_Click opens an
                // edit only when this flag is set.
                pressedOnCell_ = grd_ForeCast->cellAt(pos).x() >= 0;
            });
    connect(grd_ForeCast, &FlexGrid::leaveCell, this, &frm_ForeCast::grd_ForeCast_LeaveCell);
    connect(grd_ForeCast, &FlexGrid::mouseMove, this, &frm_ForeCast::grd_ForeCast_MouseMove);
    connect(txt_Navigate, &QLineEdit::textEdited, this, &frm_ForeCast::txt_Navigate_Change);
    // Enter commits and moves to the next month, as Tab does.
    connect(txt_Navigate, &QLineEdit::returnPressed, this, [this] { TrapErrors([this] { Lsub_EnterText(); }); });
}

ForecastEntries frm_ForeCast::entries() const
{
    // Any index other than 1, including no choice at all, counts as Sales.
    return cmb_Entries->currentIndex() == 1 ? ForecastEntries::Expenses : ForecastEntries::Sales;
}

int frm_ForeCast::chosenYear() const
{
    // The year list holds plain numbers, so the leading number of the text is the year.
    return int(core::LeadingNumber(cmb_Year->currentText()));
}

bool frm_ForeCast::editing() const
{
    // The box counts as open exactly while it is not hidden; every edit handler checks this first.
    return !txt_Navigate->isHidden();
}

void frm_ForeCast::Lsub_LoadYearAndMonths()
{
    // Also run after Save, so a save brings the screen back to the current year and its default
    // months.
    const int current = platform::sys::Today().year();
    cmb_Year->clear();
    // Eleven years, five on either side of today's year; index 5 is the current year.
    for (int year = current - 5; year <= current + 5; ++year)
        cmb_Year->addItem(QString::number(year));
    cmb_s_MonthFrom->clear();
    cmb_s_MonthTo->clear();
    for (int month = 1; month <= 12; ++month) {
        cmb_s_MonthFrom->addItem(MonthName(month));
        cmb_s_MonthTo->addItem(MonthName(month));
    }
    const FinancialYear year{current, core::App().FinanceStartMonth};
    // The month lists start at the financial year's first and last months, as FinancialYear gives
    // them.
    cmb_s_MonthFrom->setListIndex(year.startMonth - 1);
    cmb_s_MonthTo->setListIndex(year.endMonth() - 1);
    cmb_Year->setListIndex(5); // the current year: builds its sheet
}

void frm_ForeCast::cmb_Year_Click()
{
    // Both lists need a choice; while either is empty, as during construction, nothing is built.
    if (cmb_Entries->currentIndex() >= 0 && cmb_Year->currentIndex() >= 0)
        TrapErrors([this] { Lsub_BuildForecastGrid(); });
}

void frm_ForeCast::cmb_Entries_Click()
{
    // Either choice rebuilds the sheet in the same way.
    cmb_Year_Click();
}

void frm_ForeCast::Lsub_BuildForecastGrid()
{
    // An edit still open is dropped with the sheet it belonged to.
    txt_Navigate->clear();
    txt_Navigate->hide();
    const int year = chosenYear();
    // Past years are read-only: the grid and Save stay disabled while Print is still offered.
    const bool editable = year >= platform::sys::Today().year();
    const bool sales = entries() == ForecastEntries::Sales;
    lbl_Message->setText(sales ? QStringLiteral("Enter the Service/Product Units for Forecast")
                               : QStringLiteral("Enter Expenses Value for Forecast"));
    // A failing build leaves the sheet hidden and nothing of the earlier
    // sheet that Save or Print could take for the new choice.
    grd_ForeCast->hide();
    grd_ForeCast->setEnabled(false);
    cmd_Save->setEnabled(false);
    cmd_Print->setEnabled(false);
    sheet_ = ForecastSheet{};
    grd_ForeCast->clear();
    sheet_ = BuildForecastSheet(entries(), year, core::App().FinanceStartMonth, platform::sys::Today().year());
    fillGrid();
    // Reached only when the build and the fill succeed; otherwise the hidden, disabled state set
    // above remains.
    cmd_Save->setEnabled(editable);
    grd_ForeCast->setEnabled(editable);
    cmd_Print->setEnabled(true);
    grd_ForeCast->show();
}

void frm_ForeCast::fillGrid()
{
    const ForecastSheet& sheet = sheet_;
    const int rows = sheet.rowCount();
    const int cols = sheet.columnCount();
    const bool sales = sheet.sales();
    // One value per cell, row by row: cell (r, c) sits at r × cols + c, so with 17 columns, (2, 4)
    // is at index 38.
    std::vector<QVariant> cells(size_t(rows) * size_t(cols));
    auto cell = [&](int row, int col) -> QVariant& { return cells[size_t(row) * size_t(cols) + size_t(col)]; };
    // Most figures of a large sheet are empty: those cells stay without a value.
    auto figure = [&](int row, int col, double value) {
        if (value == 0)
            return;
        // An empty text from SheetNumber also leaves the cell without a value.
        if (const QString text = SheetNumber(value); !text.isEmpty())
            cell(row, col) = text;
    };

    cell(0, kSheetNameCol) = sales ? QStringLiteral("Services/Products") : QStringLiteral("Expense Category");
    cell(0, kSheetLabelCol) = QStringLiteral("Year");
    for (int slot = 0; slot < 12; ++slot)
        cell(0, kSheetFirstMonthCol + slot) = MonthName(sheet.financialYear.monthAt(slot)).left(3);
    cell(0, kSheetTotalCol) = sales ? QStringLiteral("Tot.Unit") : QStringLiteral("Tot.Value");
    if (sales)
        cell(0, kSheetValueCol) = QStringLiteral("Tot.Value");

    const QString upperLabel = sheet.upperLabel();
    for (size_t i = 0; i < sheet.items.size(); ++i) {
        const ForecastItem& item = sheet.items[i];
        // Each item fills a pair of rows: its forecast row, and the last-year row directly below
        // it.
        const int upper = ForecastSheet::upperRowOf(int(i));
        for (int row : {upper, upper + 1}) {
            cell(row, kSheetNameCol) = item.name;
            // Name and id go on both rows, so the merged name column shows one name per item and
            // either row leads back to its item.
            cell(row, kSheetIdCol) = item.id;
        }
        cell(upper, kSheetLabelCol) = upperLabel;
        cell(upper + 1, kSheetLabelCol) = QStringLiteral("Last Year");
        for (int slot = 0; slot < 12; ++slot) {
            figure(upper, kSheetFirstMonthCol + slot, item.upper[size_t(slot)]);
            figure(upper + 1, kSheetFirstMonthCol + slot, item.lastYear[size_t(slot)]);
        }
        figure(upper, kSheetTotalCol, item.upperTotal);
        figure(upper + 1, kSheetTotalCol, item.lastYearTotal);
        // The money of a sales item is shown as every other total.
        if (sales) {
            figure(upper, kSheetValueCol, item.upperValue);
            figure(upper + 1, kSheetValueCol, item.lastYearValue);
        }
    }
    const int totals = sheet.totalsRow();
    cell(totals, kSheetNameCol) = QStringLiteral("Total Values");
    // Unlike the item figures, the totals are written even when they are 0.
    for (int slot = 0; slot < 12; ++slot)
        cell(totals, kSheetFirstMonthCol + slot) = SheetNumber(sheet.monthTotals[size_t(slot)]);
    cell(totals, kSheetTotalCol) = SheetNumber(sheet.grandTotal);
    if (sales)
        cell(totals, kSheetValueCol) = SheetNumber(ShownSum(sheet.monthTotals));

    // The figure columns keep one width, wide enough for the largest figure
    // and for every figure and total of this sheet.
    QStringList figureTexts;
    // Skips the header row; every figure text from row 1 on, from the first month to the last
    // column, is measured.
    for (int row = 1; row < rows; ++row)
        for (int col = kSheetFirstMonthCol; col < cols; ++col)
            if (const QVariant& text = cell(row, col); text.isValid())
                figureTexts << text.toString();
    const int figures = figureColumnWidth(figureTexts);

    FlexGrid* grid = grd_ForeCast;
    grid->setCells(rows, cols, std::move(cells));
    grid->setFixedRows(1);
    // The name, id and label columns stay fixed while the figures scroll sideways.
    grid->setFixedCols(3);
    grid->setColWidth(-1, -1);
    grid->setColWidth(kSheetNameCol, kNameWidth);
    // The id column stays in the grid so each row keeps its item's id, but it takes no width.
    grid->setColWidth(kSheetIdCol, 0);
    grid->setColWidth(kSheetLabelCol, kLabelWidth);
    for (int col = kSheetFirstMonthCol; col < cols; ++col) {
        grid->setColWidth(col, figures);
        grid->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }

    for (size_t i = 0; i < sheet.items.size(); ++i) {
        const int upper = ForecastSheet::upperRowOf(int(i));
        // The whole row's colour, and the label's in its fixed column.
        grid->setRowForeColor(upper, kUpperText);
        grid->setCellForeColor(upper, kSheetLabelCol, kUpperText);
        grid->setRowBackColor(upper + 1, kLastYearBack);
        grid->setCellBackColor(upper + 1, kSheetLabelCol, kLastYearBack);
        for (int col = kSheetTotalCol; col < cols; ++col) {
            grid->setCellFontBold(upper, col, true);
            grid->setCellFontBold(upper + 1, col, true);
        }
    }
    for (int col = kSheetFirstMonthCol; col < cols; ++col)
        grid->setCellFontBold(totals, col, true);
    grid->setCurrentCell(1, kSheetFirstMonthCol);
}

// Never narrower than kMonthWidth; the largest figure is always measured too, so the column fits
// any figure that can be typed.
int frm_ForeCast::figureColumnWidth(const QStringList& texts) const
{
    // Measured bold, as the totals show their figures, with the cell's margins:
    // 999,999,999.99, a sales month's money, shows as 1,000,000,000.
    QFont bold = font();
    bold.setBold(true);
    return std::max(kMonthWidth, core::WidestFigureTwips(bold, texts, SheetNumber(core::kLargestFigure)));
}

void frm_ForeCast::grd_ForeCast_Click()
{
    // A click beside the cells opens nothing; the cell that was open stays committed.
    if (pressedOnCell_)
        grd_ForeCast_EnterCell();
}

void frm_ForeCast::grd_ForeCast_EnterCell()
{
    TrapErrors([this] {
        // Cells that sheet_ does not mark as editable never open the box.
        if (sheet_.isEditableCell(grd_ForeCast->row(), grd_ForeCast->col()))
            openCurrentCell();
    });
}

void frm_ForeCast::openCurrentCell()
{
    core::BeginCellEdit(grd_ForeCast, txt_Navigate);
    // Runs the preview once, so the totals follow the text the box opens with.
    txt_Navigate_Change();
}

void frm_ForeCast::grd_ForeCast_LeaveCell()
{
    TrapErrors([this] {
        // Commits only when a box is open over an editable cell; any other cell has nothing to
        // commit.
        if (editing() && sheet_.isEditableCell(grd_ForeCast->row(), grd_ForeCast->col()))
            commitEdit();
    });
}

void frm_ForeCast::grd_ForeCast_MouseMove()
{
    const int row = grd_ForeCast->mouseRow();
    const int col = grd_ForeCast->mouseCol();
    // Shows the cell's whole text as the tool tip, so names cut with "…" can be read; positions
    // outside the cells leave the tip as it was.
    if (row >= 0 && row < grd_ForeCast->rows() && col >= 0 && col < grd_ForeCast->cols())
        grd_ForeCast->setToolTip(grd_ForeCast->textMatrix(row, col));
}

void frm_ForeCast::txt_Navigate_Change()
{
    TrapErrors([this] {
        const int row = grd_ForeCast->row();
        const int slot = grd_ForeCast->col() - kSheetFirstMonthCol;
        if (!editing() || !sheet_.isEditableCell(row, grd_ForeCast->col()))
            return;
        // The typed text stands for the cell until it is committed.
        const ForecastTotals totals =
            PreviewUpperMonth(sheet_, sheet_.itemOfRow(row), slot, core::AmountValue(txt_Navigate->text()));
        showTotals(row, slot, totals);
    });
}

void frm_ForeCast::commitEdit()
{
    // closingEdit_ stops a second commit from the FocusOut that closing the box causes.
    if (!editing() || closingEdit_)
        return;
    const int row = grd_ForeCast->row();
    const int slot = grd_ForeCast->col() - kSheetFirstMonthCol;
    // Read before EndCellEdit closes the box; the cell then shows the committed value as
    // SheetNumber formats it, not the typed text.
    const double value = CommittedValue(txt_Navigate->text());
    {
        const QScopedValueRollback<bool> closing(closingEdit_, true);
        core::EndCellEdit(grd_ForeCast, txt_Navigate, [value](const QString&) { return SheetNumber(value); });
    }
    // SetUpperMonth stores the value into sheet_ and returns the totals to show.
    showTotals(row, slot, SetUpperMonth(sheet_, sheet_.itemOfRow(row), slot, value));
}

void frm_ForeCast::discardEdit()
{
    if (!editing() || closingEdit_)
        return;
    const int row = grd_ForeCast->row();
    const int slot = grd_ForeCast->col() - kSheetFirstMonthCol;
    {
        const QScopedValueRollback<bool> closing(closingEdit_, true);
        // The grid takes the focus first, so hiding the box leaves the focus on it; closingEdit_
        // keeps the resulting FocusOut from committing.
        grd_ForeCast->setFocus(Qt::OtherFocusReason);
        txt_Navigate->clear();
        txt_Navigate->hide();
    }
    // The totals counted the typed figure while it was typed: they go back to the cell's.
    const int item = sheet_.itemOfRow(row);
    showTotals(row, slot, PreviewUpperMonth(sheet_, item, slot, sheet_.items[size_t(item)].upper[size_t(slot)]));
}

bool frm_ForeCast::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other objects, and every event while the box is closed or closing, pass on
    // unchanged.
    if (watched != txt_Navigate || !editing() || closingEdit_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab move on through the months as Enter does, Esc
        // drops what was typed; Ctrl+Tab still goes to the next window.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so keypad keys count as plain ones; Shift+Tab can arrive as
        // Key_Backtab with Shift held, so both Backtab and a shifted Tab step back.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool shifted = modifiers == Qt::ShiftModifier;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (shifted || modifiers == Qt::NoModifier)) {
            const int step = key->key() == Qt::Key_Backtab || shifted ? -1 : 1;
            TrapErrors([this, step] { moveEdit(step); });
            // Consumed, so Qt does not also move the focus along the tab chain.
            return true;
        }
        if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            TrapErrors([this] { discardEdit(); });
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A click or a key that takes the focus elsewhere keeps what was
        // typed. While the window itself is left (another window, a menu,
        // a message) the box stays open with its text.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            TrapErrors([this] { commitEdit(); });
    }
    return QWidget::eventFilter(watched, event);
}

void frm_ForeCast::showTotals(int row, int slot, const ForecastTotals& totals)
{
    FlexGrid* grid = grd_ForeCast;
    const int totalsRow = sheet_.totalsRow();
    // Rewrites only the edited row's total, plus the totals row's month cell and grand total (and,
    // for sales, both value cells); every other cell keeps its text.
    grid->setTextMatrix(row, kSheetTotalCol, SheetNumber(totals.rowTotal));
    grid->setTextMatrix(totalsRow, kSheetFirstMonthCol + slot, SheetNumber(totals.monthTotal));
    grid->setTextMatrix(totalsRow, kSheetTotalCol, SheetNumber(totals.grandTotal));
    if (sheet_.sales()) {
        // The sales sheet's money follows the units at the services' current prices.
        grid->setTextMatrix(row, kSheetValueCol, SheetNumber(totals.rowValue));
        grid->setTextMatrix(totalsRow, kSheetValueCol, SheetNumber(totals.shownValue));
    }
}

void frm_ForeCast::Lsub_EnterText()
{
    // Enter moves forward just as Tab does.
    moveEdit(1);
}

void frm_ForeCast::moveEdit(int step)
{
    if (!editing())
        return;
    commitEdit();
    int row = grd_ForeCast->row();
    int col = grd_ForeCast->col();
    if (step > 0) {
        if (col < kSheetLastMonthCol) {
            ++col;
        } else if (row < grd_ForeCast->rows() - 3) {
            row += 2;
            col = kSheetFirstMonthCol;
        }
    } else if (col > kSheetFirstMonthCol) {
        --col;
    } else if (row > 1) {
        row -= 2;
        col = kSheetLastMonthCol;
    }
    grd_ForeCast->setCurrentCell(row, col);
    // The box reopens even when the cell did not change at either end of the sheet.
    openCurrentCell();
}

void frm_ForeCast::cmd_Save_Click()
{
    TrapErrors([this] {
        // A figure still being typed is committed first, so that it is saved too.
        if (editing())
            commitEdit();
        SaveForecast(sheet_);
        platform::ui::inform(QStringLiteral("Stored Successfully"));
        // Reloading the lists rebuilds the sheet for the current year with the same entry kind.
        Lsub_LoadYearAndMonths();
    });
}

void frm_ForeCast::cmb_Print_Click()
{
    TrapErrors([this] {
        const bool wholeSheet = cmb_Print->currentIndex() == int(ForecastPrint::Sheet);
        if (wholeSheet) {
            // The sheet print covers all twelve months, so the month lists are set to the first
            // and the last month and then locked.
            cmb_s_MonthFrom->setListIndex(0);
            cmb_s_MonthTo->setListIndex(11);
        }
        cmb_s_MonthFrom->setEnabled(!wholeSheet);
        cmb_s_MonthTo->setEnabled(!wholeSheet);
    });
}

void frm_ForeCast::cmd_Print_Click()
{
    TrapErrors([this] {
        // The list index is cast straight to ForecastPrint, so the order of the print list must
        // follow that enum.
        const auto print = ForecastPrint(cmb_Print->currentIndex());
        if (print == ForecastPrint::Sheet)
            Lsub_PrintForecastScreen();
        else if (cmb_Print->currentIndex() >= 0)
            printComparison(print);
    });
}

void frm_ForeCast::printComparison(ForecastPrint print)
{
    const int year = chosenYear();
    const ForecastPeriod period =
        ForecastPeriod::Of(year, cmb_s_MonthFrom->currentIndex() + 1, cmb_s_MonthTo->currentIndex() + 1);
    // A count of 0 rows written for the report means there is nothing to print.
    if (FillForecastReport(entries(), print, period) == 0) {
        platform::ui::plain(QStringLiteral("Record not found"), core::kProgramExeTitle);
        return;
    }
    const std::array<QString, 6> values = ComparisonValues(entries(), print, cmb_s_MonthFrom->currentText(),
                                                           period.fromYear, cmb_s_MonthTo->currentText(), year);
    core::ReportRequest& request = core::App().Report;
    request.ReportType =
        core::Number(entries() == ForecastEntries::Sales ? core::Report::SalesForecast : core::Report::ExpenseForecast);
    request.ReportSelectionFormula.clear();
    for (size_t i = 0; i < values.size(); ++i)
        request.ReportFormulaValues[i + 1] = values[i];
    core::frm_Report::ShowReport();
}

void frm_ForeCast::Lsub_PrintForecastScreen()
{
    const std::array<QString, 3> values = SheetPrintValues(entries());
    // The screen's rows are written before ShowReport is called.
    WriteForecastScreen(ForecastScreenRows(sheet_));
    core::ReportRequest& request = core::App().Report;
    request.ReportType = core::Number(core::Report::ForecastScreen);
    request.ReportSelectionFormula.clear();
    for (size_t i = 0; i < values.size(); ++i)
        request.ReportFormulaValues[i + 1] = values[i];
    core::frm_Report::ShowReport();
}

} // namespace finance
