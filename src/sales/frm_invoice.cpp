/*
 * Builds and runs the sales-document screen, where quotations, invoices and receipts are entered
 * and earlier ones are searched, listed, reopened and printed. The constructor makes every widget,
 * connects its handlers and then runs Form_Load, which reads the invoice numbering and resets the
 * entry. Edits to the discount, the paid boxes and the ticked service lines reach
 * RecalculateTotals and UpdateInvoiceButtons; eventsSuppressed_ stops those handlers while code
 * fills the boxes itself. A click on grd_Invoice opens the listed document through
 * OpenListedDocument. Save and Edit go through SaveDocument and EditDocument, then afterSave
 * rewrites only the saved deal's rows and shifts the running totals by their difference.
 */
#include "sales/frm_invoice.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QCloseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include "admin/DocumentNumbers.h"
#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "core/TextBoxKeys.h"
#include "masters/Lookups.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace sales {

using platform::db::FormatMoney;
using platform::ui::ComboBox;
using platform::ui::CommandButton;
using platform::ui::FlexGrid;
using platform::ui::ListItem;
using platform::ui::ListView;
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;

namespace {

constexpr int kQtyColumn = 1;    // sub-item 1 of the lines list, its "Qty" column
constexpr int kAmountColumn = 2; // sub-item 2, "Amount"

// The quantities and unit prices of the lines show whole: the names give up the room.
void FitLineFigures(ListView* lines)
{
    // Measures the columns against every row the list holds now, so it suits a list just filled or
    // a cell just edited.
    core::FitFigureColumn(lines, kQtyColumn);
    core::FitFigureColumn(lines, kAmountColumn, core::kWidestAmount);
}

// The same for figures just written, the columns already showing the others whole.
void FitLineFigures(ListView* lines, const QStringList& quantities, const QStringList& prices)
{
    // Measures only the texts passed in, so a partial rewrite costs nothing for rows it did not
    // touch.
    core::FitFigureColumn(lines, kQtyColumn, quantities);
    core::FitFigureColumn(lines, kAmountColumn, prices, core::kWidestAmount);
}

// Quantities, prices and the discount show as they are stored, every digit kept.
QString PlainNumber(double value)
{
    return ExactNumber(value);
}

// A locked box can still be read and selected; only typing into it is refused.
QLineEdit* MakeBox(QWidget* parent, const QString& name, int widthTwips, bool locked = false)
{
    // widthTwips is in twips, the same unit TwipsToPixels converts elsewhere in this file.
    QLineEdit* box = core::MakeField(parent, name, {.widthTwips = widthTwips});
    box->setReadOnly(locked);
    return box;
}

ComboBox* MakeList(QWidget* parent, const QString& name, int widthTwips)
{
    return core::MakeCombo(parent, name, {.widthTwips = widthTwips});
}

// A required field is marked as such by its caption; nothing here checks that it is filled.
QWidget* Captioned(QWidget* parent, const QString& caption, QWidget* box, bool required = false)
{
    return core::CaptionOver(parent, caption, box, required ? core::Entry::Required : core::Entry::Optional);
}

QFrame* MakeFrame(QWidget* parent, const QString& name)
{
    // Every frame made here is found later by its object name; the constructor looks up
    // fra_Customer, fra_Lines and fra_Date this way.
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// A search list refilled with "All" first, keeping its chosen position while
// the refilled list still reaches it.
void RefillKeepingPosition(ComboBox* combo, const std::vector<core::CodeName>& rows)
{
    // A list with nothing chosen reports -1, which is clamped to 0, the "All" entry.
    const int position = std::max(0, combo->currentIndex());
    core::FillComboFromRows(combo, rows, QStringLiteral("All"));
    // Example: the fourth item (position 3) was chosen, and the refilled list holds "All" plus two
    // rows, so count is 3; position 3 is out of reach and the list keeps the position
    // FillComboFromRows gave it.
    if (position > 0 && position < combo->count())
        combo->setListIndex(position);
}

// Clears a flag on every way out of a scope, an error included.
struct FlagReset {
    // The flag is held by reference, so a FlagReset must not outlive the member it guards.
    bool& flag;
    // It writes false, not the value the flag had before, so a nested FlagReset on the same flag
    // clears it when the inner scope ends.
    ~FlagReset() { flag = false; }
};

// The figure a row shows in an amount column (Amount to Balance); none where the cell is empty.
std::optional<double> ListFigure(const InvoiceListRow& row, int col)
{
    // Only the five amount columns have figures; every other column falls to the default and gives
    // none.
    switch (col) {
    case ColAmount: return row.amount;
    case ColDiscount: return row.discount;
    case ColNetAmount: return row.net;
    case ColPaid: return row.paid;
    // The balance is shown only when row.paid tests true; a row that has that but lacks a balance
    // counts its balance as 0.
    case ColBalance: return row.paid ? std::optional<double>(row.balance.value_or(0)) : std::nullopt;
    default: return std::nullopt;
    }
}

// The widest texts of an amount column: a figure's width goes with its digits
// and sign alone, so the largest and the least figure stand for every row.
QStringList WidestFigures(const std::vector<InvoiceListRow>& rows, int col)
{
    // Both stay empty until a row has a figure in this column; a column with no figures gives an
    // empty list.
    std::optional<double> largest;
    std::optional<double> least;
    for (const InvoiceListRow& row : rows)
        if (const std::optional<double> figure = ListFigure(row, col)) {
            // Example: figures 5, -20 and 300 give largest 300 and least -20; the first figure
            // seen seeds both through value_or.
            largest = std::max(largest.value_or(*figure), *figure);
            least = std::min(least.value_or(*figure), *figure);
        }
    QStringList texts;
    // At most two texts come back, largest first, and only those are measured by SizeFigureColumn.
    for (const std::optional<double>& figure : {largest, least})
        if (figure)
            texts << FormatMoney(*figure);
    return texts;
}

} // namespace

// Fills the documents list from rows in one setCells call, then sets its fixed parts, widths,
// alignment, sizes and shades; the empty case still shows the header and one numbered row.
void FillInvoiceGrid(FlexGrid* grid, const std::vector<InvoiceListRow>& rows)
{
    // The cell vector is laid out row by row with this many cells per row, so the pushes below
    // must add exactly this many per document.
    const int cols = InvoiceListColumnCount;
    std::vector<QVariant> cells;
    if (rows.empty()) {
        // The titles of the header over one numbered empty row.
        const QStringList titles = kInvoiceListHeader.split(QLatin1Char('|'));
        // Two rows of cells: the titles, then a row whose first cell holds the number 1 and whose
        // other cells are empty. Example: three titles give six cells, the titles in 0 to 2 and
        // the number in 3.
        cells.assign(size_t(titles.size()) * 2, QVariant());
        for (int col = 0; col < titles.size(); ++col)
            cells[size_t(col)] = titles[col];
        cells[size_t(titles.size())] = 1;
        grid->setCells(2, int(titles.size()), std::move(cells));
    } else {
        // One header row plus one row per document.
        cells.reserve(size_t(rows.size() + 1) * cols);
        // The header row's cells come from this text split at each '|', one cell per title.
        for (const QString& title : kInvoiceListTitles.split(QLatin1Char('|')))
            cells.emplace_back(title);
        // Row numbers start at 1, matching the grid rows below the fixed header.
        int number = 1;
        for (const InvoiceListRow& row : rows) {
            // ListTexts gives the shown text of every column, indexed by column; only the text
            // columns are taken from it.
            std::array<QString, InvoiceListColumnCount> texts = ListTexts(row);
            // This cell is column ColNo.
            cells.emplace_back(number++); // a number, aligned as the other lists number their rows
            // The hidden keys stay numbers; their text is the same.
            for (int key : {row.id, row.employeeId, row.customerId, row.modeId, row.madeById, row.statusId})
                cells.emplace_back(key);
            // The keys above fill the columns just after ColNo, and this loop fills ColNumber up
            // to ColType; so the order of the six keys must match the order of their columns, as
            // WriteInvoiceRow also assumes.
            for (int col = ColNumber; col < ColType; ++col)
                cells.emplace_back(std::move(texts[size_t(col)]));
            // The type is stored as a number, not as text.
            cells.emplace_back(row.type);
            cells.emplace_back(std::move(texts[ColNotes]));
        }
        // setCells takes the row count, the column count and the flat cells, which must number
        // rows times columns.
        grid->setCells(int(rows.size()) + 1, cols, std::move(cells));
    }
    // Whole rows are selected, and the first row and first column stay fixed as header and
    // numbering.
    grid->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    // The current cell starts at the first data cell, past the fixed row and column, and the view
    // scrolls back to it.
    grid->setCurrentCell(1, 1);
    grid->setTopRow(1);
    grid->setLeftCol(1);
    // Each width is a number in this text, split at '|', applied in column order.
    const QStringList widths = kInvoiceListWidths.split(QLatin1Char('|'));
    // A widths list longer than the grid's columns is cut off by the second test.
    for (int col = 0; col < widths.size() && col < grid->cols(); ++col)
        grid->setColWidth(col, widths[col].toInt());
    // Every column from ColAmount to ColBalance is right aligned; the range relies on those
    // columns standing next to each other.
    for (int col = ColAmount; col <= ColBalance && col < grid->cols(); ++col)
        grid->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    // Figures, dates and document numbers show whole, each column as wide as its
    // widest figure or its title; the names take the rest, and may be cut.
    for (int col = ColAmount; col <= ColBalance; ++col)
        core::SizeFigureColumn(grid, col, WidestFigures(rows, col));
    // The document number and date columns are sized without a figure list, from what the grid
    // already holds.
    core::SizeFigureColumn(grid, ColNumber);
    core::SizeFigureColumn(grid, ColDate);
    // A payment mode shows whole ("Bank Transfer"); the modes are few, each measured once.
    QStringList modes;
    // Each distinct mode is kept once, so HoldFigure measures it only once whatever the number of
    // rows.
    for (const InvoiceListRow& row : rows)
        if (!modes.contains(row.mode))
            modes << row.mode;
    for (const QString& mode : modes)
        core::HoldFigure(grid, ColMode, mode);
    // The rows are shaded by their document type; the empty row of an empty list is white.
    for (int row = 1; row < grid->rows(); ++row)
        grid->setRowBackColor(row, RowShade(rows.empty() ? 0 : rows[size_t(row - 1)].type));
}

// Writes one document into an existing grid row, cell by cell, as FillInvoiceGrid lays out a whole
// row; refreshDeal uses it after moving rows.
void WriteInvoiceRow(FlexGrid* grid, int gridRow, const InvoiceListRow& row)
{
    std::array<QString, InvoiceListColumnCount> texts = ListTexts(row);
    // The grid row itself is the number shown, so a row written at position 4 shows 4.
    grid->setCellValue(gridRow, ColNo, gridRow);
    // Keys fill consecutive columns from ColId in the same order FillInvoiceGrid pushes them.
    int col = ColId;
    for (int key : {row.id, row.employeeId, row.customerId, row.modeId, row.madeById, row.statusId})
        grid->setCellValue(gridRow, col++, key);
    for (col = ColNumber; col < ColType; ++col)
        grid->setCellValue(gridRow, col, texts[size_t(col)]);
    // As in FillInvoiceGrid, the type goes in as a number and the notes as text.
    grid->setCellValue(gridRow, ColType, row.type);
    grid->setCellValue(gridRow, ColNotes, texts[ColNotes]);
    // A written row's figures widen their columns as far as they need.
    for (int figureCol : {ColNumber, ColDate, ColAmount, ColDiscount, ColNetAmount, ColPaid, ColBalance, ColMode})
        core::HoldFigure(grid, figureCol, texts[size_t(figureCol)]);
    // The shade follows the type, the same colour the legend shows for it.
    grid->setRowBackColor(gridRow, RowShade(row.type));
}

// Shows the payments of the opened document in the drop-down history grid, widening it when its
// columns need more room than it has.
void ShowPaymentHistory(FlexGrid* grid, const std::vector<PaymentHistoryRow>& rows)
{
    std::vector<QVariant> values;
    // Each row adds six values here, one fewer than the column count; ShowListRows is given them
    // flat.
    values.reserve(rows.size() * (PaymentHistoryColumnCount - 1));
    // A payment without a mode or an employee has no key to show.
    const auto key = [](int id) { return id != 0 ? QVariant(id) : QVariant(); };
    // The mode and employee keys are empty cells when 0, the date goes in as stored, and the
    // amount as StoredAmountText gives it.
    for (const PaymentHistoryRow& row : rows)
        values.insert(values.end(),
                      {key(row.modeId), key(row.madeById), row.date, StoredAmountText(row.paid), row.mode, row.madeBy});
    core::ShowListRows(grid, kPaymentHistoryHeader, kPaymentHistoryWidths, std::move(values));
    // Only the paid column is right aligned.
    grid->setColAlignment(HistoryPaid, Qt::AlignRight | Qt::AlignVCenter);
    // Dates, amounts and the payment modes show whole; the grid widens to show every column.
    core::FitFigureColumn(grid, HistoryDate);
    core::FitFigureColumn(grid, HistoryPaid, core::kWidestAmount);
    core::FitFigureColumn(grid, HistoryMode);
    // The grid never shrinks here: its width stays at least what it was.
    grid->setFixedWidth(std::max(grid->width(), core::WidthForColumns(grid)));
}

// Fills the customer pick list with one row of id, name, phone and file per customer found.
void ShowCustomerPicks(FlexGrid* grid, const std::vector<CustomerPickRow>& rows)
{
    std::vector<QVariant> values;
    // Four values per row, one fewer than the column count, as in ShowPaymentHistory.
    values.reserve(rows.size() * (CustomerPickColumnCount - 1));
    for (const CustomerPickRow& row : rows)
        values.insert(values.end(), {row.id, row.name, row.phone, row.file});
    core::ShowListRows(grid, kCustomerPickTitles, kCustomerPickWidths, std::move(values), kCustomerPickHeader);
}

// Sets the screen up, builds the entry and search parts, lays them out, makes the two drop-down
// grids, connects every handler and finally loads the data.
frm_invoice::frm_invoice(QWidget* parent) : QWidget(parent)
{
    // The screen keeps its own icon.
    core::SetUpWorkingScreen(this, QStringLiteral("frm_invoice"), QStringLiteral("Invoices"),
                             {.takesMainIcon = false, .firstShown = [this] { placeTotals(); }});

    // buildEntry runs before buildSearch and both run before the layout below, which finds their
    // frames by name or uses the members they set.
    buildEntry();
    buildSearch();
    // The window takes its main window's width, whatever its services: their names and the list of
    // documents below, which takes the same width, show as much as the main window allows.
    core::TakesRoom(findChild<QFrame*>(QStringLiteral("fra_Lines")), QWIDGETSIZE_MAX);

    // The window's outer layout stacks the top band, the middle band, the search box, the list,
    // its totals and the legend.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    // With SetFixedSize the window takes the size its contents ask for, so it grows or shrinks
    // with them.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    layout->addLayout(top);
    // The three frames of the top band were made by buildEntry as children of this window.
    // The lines take the width the window has beside the customer and the date, so that the services' names
    // show as whole as the window allows.
    top->addWidget(findChild<QFrame*>(QStringLiteral("fra_Customer")), 0, Qt::AlignTop);
    top->addWidget(findChild<QFrame*>(QStringLiteral("fra_Lines")), 1, Qt::AlignTop);
    top->addWidget(findChild<QFrame*>(QStringLiteral("fra_Date")), 0, Qt::AlignTop);
    layout->addWidget(middleBand_);
    layout->addWidget(fra_Search);
    layout->addWidget(grd_Invoice);
    // The negative spacing cancels the layout's spacing of 6, putting the totals row straight
    // under the list.
    layout->addSpacing(-6);
    layout->addWidget(totalsRow_);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(6);
    // One swatch and caption per document type, each swatch filled with the same RowShade the
    // list's rows use.
    for (int type = Quotation; type <= Receipt; ++type) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(TwipsToPixels(300), TwipsToPixels(200));
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        QPalette shade = swatch->palette();
        shade.setColor(QPalette::Window, RowShade(type));
        swatch->setPalette(shade);
        legend->addWidget(swatch);
        // kNames is indexed by the type value, so its first, empty entry covers a type value of 0.
        static const char* const kNames[] = {"", "Quotation", "Invoice", "Receipt"};
        legend->addWidget(new QLabel(QString::fromLatin1(kNames[type]), this));
        legend->addSpacing(10);
    }
    legend->addStretch();
    layout->addLayout(legend);

    // The payment history grid is a child of the window, not of a layout, so it can float over
    // other widgets when shown.
    grd_PaymentHistory = new FlexGrid(this);
    grd_PaymentHistory->setObjectName(QStringLiteral("grd_PaymentHistory"));
    grd_PaymentHistory->setFixedSize(TwipsToPixels(5900), TwipsToPixels(1710)); // its columns and a scroll bar
    grd_PaymentHistory->setMouseTracking(true);
    // The history grid gets its own close button; the customer list below does not.
    core::AddCloseButton(grd_PaymentHistory);
    // Both drop-down grids start hidden and are shown only on demand.
    grd_PaymentHistory->hide();
    grd_Customers = new FlexGrid(this);
    grd_Customers->setObjectName(QStringLiteral("grd_Customers"));
    grd_Customers->setFixedSize(TwipsToPixels(4995), TwipsToPixels(1830));
    grd_Customers->setMouseTracking(true);
    grd_Customers->hide();

    // Handlers are connected after every widget exists, since connectEvents uses all of them.
    connectEvents();
    // The list is as wide as the screen, never narrower than its columns were laid out, and its names take
    // the room its other columns leave (its totals placed after them, see eventFilter).
    core::NamesTakeRoom(grd_Invoice, {ColEmployee, ColCustomer, ColMadeBy}, {totalsRow_});
    // Form_Load runs last, inside TrapErrors, so an error it throws (a numbering that is not a
    // number, say) is caught there and the window still opens.
    TrapErrors([this] { Form_Load(); });
}

frm_invoice::~frm_invoice() = default;

// Makes the customer frame, the lines frame, the date frame and the middle band with its two
// interchangeable panels and its buttons; widths are in twips.
void frm_invoice::buildEntry()
{
    // The customer frame.
    auto* customer = MakeFrame(this, QStringLiteral("fra_Customer"));
    // The customer and date frames keep fixed widths, so the lines frame between them takes
    // whatever width is left.
    customer->setFixedWidth(TwipsToPixels(4530));
    txt_CustomerName = MakeBox(customer, QStringLiteral("txt_CustomerName"), 4155);
    cmb_Employees = MakeList(customer, QStringLiteral("cmb_Employees"), 4155);
    txt_NetFeeWords = core::MakeTextBox(customer, QStringLiteral("txt_NetFeeWords"));
    txt_NetFeeWords->setReadOnly(true);
    txt_NetFeeWords->setFixedSize(TwipsToPixels(4185), TwipsToPixels(840));
    auto* customerLayout = new QVBoxLayout(customer);
    customerLayout->setSpacing(6);
    customerLayout->addWidget(Captioned(customer, QStringLiteral("Customer Name"), txt_CustomerName, true));
    customerLayout->addWidget(Captioned(customer, QStringLiteral("Employee"), cmb_Employees, true));
    customerLayout->addWidget(Captioned(customer, QStringLiteral("Net Fee (In Words)"), txt_NetFeeWords));
    customerLayout->addStretch();

    // The lines frame.
    auto* lines = MakeFrame(this, QStringLiteral("fra_Lines"));
    lines->setMinimumWidth(TwipsToPixels(5235));
    // The service lines list has a tick box per row; only ticked rows count as lines (see
    // linesWith).
    lsv_Services = new ListView(lines);
    lsv_Services->setObjectName(QStringLiteral("lsv_Services"));
    lsv_Services->setCheckBoxes(true);
    lsv_Services->addColumn(QStringLiteral("Service/Product"), 2955);
    lsv_Services->addColumn(QStringLiteral("Qty"), 600);
    lsv_Services->addColumn(QStringLiteral("Amount"), 1000);
    // The names take every pixel the quantity and the price leave, beside the scroll bar.
    lsv_Services->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Names that share a long beginning keep the end that tells them apart.
    lsv_Services->setTextElideMode(Qt::ElideMiddle);
    // Quantity and amount are right aligned, so figures line up at their last digit.
    lsv_Services->setColumnAlignment(kQtyColumn, Qt::AlignRight);
    lsv_Services->setColumnAlignment(kAmountColumn, Qt::AlignRight);
    // The figure columns are sized once here, before any row exists.
    FitLineFigures(lsv_Services);
    lsv_Services->setFixedHeight(TwipsToPixels(2640));
    // txt_Navigate is the cell editor: a child of the list, placed over a cell by placeEditor and
    // hidden otherwise.
    txt_Navigate = new QLineEdit(lsv_Services);
    txt_Navigate->setObjectName(QStringLiteral("txt_Navigate"));
    txt_Navigate->setFrame(false);
    txt_Navigate->setAlignment(Qt::AlignRight);
    txt_Navigate->hide();
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(3, 3, 3, 3);
    linesLayout->addWidget(lsv_Services);

    // The date frame.
    auto* dates = MakeFrame(this, QStringLiteral("fra_Date"));
    dates->setFixedWidth(TwipsToPixels(4575));
    // The document date starts empty here; ResetInvoiceEntry sets it to today.
    dtp_Date = core::MakeDatePicker(dates, QStringLiteral("dtp_Date"), 1900);
    txt_InvNo = MakeBox(dates, QStringLiteral("txt_InvNo"), 1900);
    // The number box starts disabled; ResetInvoiceEntry enables it only when numbers are typed by
    // hand.
    txt_InvNo->setEnabled(false);
    cmb_PaymentModes = MakeList(dates, QStringLiteral("cmb_PaymentModes"), 1900);
    cmb_MadeBy = MakeList(dates, QStringLiteral("cmb_MadeBy"), 1900);
    txt_Notes = core::MakeTextBox(dates, QStringLiteral("txt_Notes"));
    txt_Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Notes->setFixedSize(TwipsToPixels(4200), TwipsToPixels(700));
    // New documents start with this text in the notes; ResetInvoiceEntry leaves the notes as they
    // are.
    txt_Notes->setPlainText(QStringLiteral("Thank You!\n"));
    auto* datesLayout = new QGridLayout(dates);
    datesLayout->setVerticalSpacing(6);
    datesLayout->addWidget(Captioned(dates, QStringLiteral("Date"), dtp_Date), 0, 0);
    datesLayout->addWidget(Captioned(dates, QStringLiteral("Invoice #"), txt_InvNo, true), 0, 1);
    datesLayout->addWidget(Captioned(dates, QStringLiteral("Payment Mode"), cmb_PaymentModes, true), 1, 0);
    datesLayout->addWidget(Captioned(dates, QStringLiteral("Made by"), cmb_MadeBy, true), 1, 1);
    datesLayout->addWidget(Captioned(dates, QStringLiteral("Notes"), txt_Notes), 2, 0, 1, 2);

    // The middle band: the type, the totals or the payment panel in one place, the buttons.
    middleBand_ = MakeFrame(this, QStringLiteral("fra_Middle"));
    // The type list holds the document types, and a fourth item, "Payment Balance", only while
    // setTypeItems has added it.
    cmb_Scr_Type = MakeList(middleBand_, QStringLiteral("cmb_Scr_Type"), 1800);
    {
        // The longest type, "Payment Balance", shows whole beside the list's arrow.
        QStyleOptionComboBox option;
        // The option carries the list's style state, so sizeFromContents answers with this list's
        // own frame and arrow.
        option.initFrom(cmb_Scr_Type);
        const QFontMetrics metrics = cmb_Scr_Type->fontMetrics();
        // The text's width plus 8 pixels of room, at the font's line height.
        const QSize text(metrics.horizontalAdvance(QStringLiteral("Payment Balance")) + 8, metrics.height());
        // The list only ever widens to this size; a width already larger is kept.
        cmb_Scr_Type->setFixedWidth(std::max(
            cmb_Scr_Type->width(),
            cmb_Scr_Type->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, cmb_Scr_Type).width()));
    }

    // fra_Invoice holds the fees, discount and net, and nests the paid part inside it.
    fra_Invoice = new QFrame(middleBand_);
    fra_Invoice->setObjectName(QStringLiteral("fra_Invoice"));
    txt_Fees = MakeBox(fra_Invoice, QStringLiteral("txt_Fees"), 1400, true);
    txt_Discount = MakeBox(fra_Invoice, QStringLiteral("txt_Discount"), 1100);
    txt_NetFee = MakeBox(fra_Invoice, QStringLiteral("txt_NetFee"), 1400, true);
    // fra_InvoiceBalance sits inside fra_Invoice, so hiding it for a quotation drops paid, balance
    // and status while the fees stay.
    fra_InvoiceBalance = new QFrame(fra_Invoice);
    fra_InvoiceBalance->setObjectName(QStringLiteral("fra_InvoiceBalance"));
    txt_Paid = MakeBox(fra_InvoiceBalance, QStringLiteral("txt_Paid"), 1300);
    cmd_ViewPayment = new CommandButton(QStringLiteral("..."), core::kScreenGrey, fra_InvoiceBalance);
    cmd_ViewPayment->setObjectName(QStringLiteral("cmd_ViewPayment"));
    cmd_ViewPayment->setToolTip(QStringLiteral("View Payment History"));
    // The button is as tall as the paid box beside it.
    cmd_ViewPayment->setFixedSize(TwipsToPixels(360), txt_Paid->sizeHint().height());
    txt_Balance = MakeBox(fra_InvoiceBalance, QStringLiteral("txt_Balance"), 1400, true);
    txt_PaymentStatus = MakeBox(fra_InvoiceBalance, QStringLiteral("txt_PaymentStatus"), 1500, true);
    txt_Discount->setAlignment(Qt::AlignRight);
    // These four boxes are sized to hold the widest figure.
    for (QLineEdit* box : {txt_Fees, txt_NetFee, txt_Paid, txt_Balance})
        core::FitFigureBox(box);
    auto* paidRow = new QWidget(fra_InvoiceBalance);
    auto* paidLayout = new QHBoxLayout(paidRow);
    paidLayout->setContentsMargins(0, 0, 0, 0);
    paidLayout->setSpacing(2);
    paidLayout->addWidget(txt_Paid);
    paidLayout->addWidget(cmd_ViewPayment);
    auto* balanceLayout = new QHBoxLayout(fra_InvoiceBalance);
    balanceLayout->setContentsMargins(0, 0, 0, 0);
    balanceLayout->addWidget(Captioned(fra_InvoiceBalance, QStringLiteral("Paid"), paidRow, true));
    balanceLayout->addWidget(Captioned(fra_InvoiceBalance, QStringLiteral("Balance"), txt_Balance, true));
    balanceLayout->addWidget(Captioned(fra_InvoiceBalance, QStringLiteral("Status"), txt_PaymentStatus));
    auto* invoiceLayout = new QHBoxLayout(fra_Invoice);
    invoiceLayout->setContentsMargins(0, 0, 0, 0);
    invoiceLayout->addWidget(Captioned(fra_Invoice, QStringLiteral("Fees"), txt_Fees, true));
    invoiceLayout->addWidget(Captioned(fra_Invoice, QStringLiteral("Discount %"), txt_Discount));
    invoiceLayout->addWidget(Captioned(fra_Invoice, QStringLiteral("Net Fees"), txt_NetFee, true));
    invoiceLayout->addWidget(fra_InvoiceBalance);
    invoiceLayout->addStretch();

    // fra_Pay_Balance is the payment panel: the invoice balance, a new payment with its date, and
    // what balance then remains.
    fra_Pay_Balance = new QFrame(middleBand_);
    fra_Pay_Balance->setObjectName(QStringLiteral("fra_Pay_Balance"));
    txt_Inv_Balance = MakeBox(fra_Pay_Balance, QStringLiteral("txt_Inv_Balance"), 1400, true);
    txt_CustomerPaid = MakeBox(fra_Pay_Balance, QStringLiteral("txt_CustomerPaid"), 1400);
    dtp_Paid = core::MakeDatePicker(fra_Pay_Balance, QStringLiteral("dtp_Paid"), 1700);
    // The minus sign is shown or hidden by RecalculateTotals through panel.minusShown.
    lbl_Minus = new QLabel(QStringLiteral("-"), fra_Pay_Balance);
    lbl_Minus->setObjectName(QStringLiteral("lbl_Minus"));
    QFont minusFont = lbl_Minus->font();
    minusFont.setBold(true);
    lbl_Minus->setFont(minusFont);
    txt_Paid_Balance = MakeBox(fra_Pay_Balance, QStringLiteral("txt_Paid_Balance"), 1400, true);
    txt_Paid_Status = MakeBox(fra_Pay_Balance, QStringLiteral("txt_Paid_Status"), 1500, true);
    for (QLineEdit* box : {txt_Inv_Balance, txt_CustomerPaid, txt_Paid_Balance})
        core::FitFigureBox(box);
    auto* minusRow = new QWidget(fra_Pay_Balance);
    auto* minusLayout = new QHBoxLayout(minusRow);
    minusLayout->setContentsMargins(0, 0, 0, 0);
    minusLayout->setSpacing(2);
    minusLayout->addWidget(lbl_Minus);
    minusLayout->addWidget(txt_Paid_Balance);
    auto* payLayout = new QHBoxLayout(fra_Pay_Balance);
    payLayout->setContentsMargins(0, 0, 0, 0);
    payLayout->addWidget(Captioned(fra_Pay_Balance, QStringLiteral("Invoice Balance"), txt_Inv_Balance));
    payLayout->addWidget(Captioned(fra_Pay_Balance, QStringLiteral("Paid"), txt_CustomerPaid));
    payLayout->addWidget(Captioned(fra_Pay_Balance, QStringLiteral("Date"), dtp_Paid));
    payLayout->addWidget(Captioned(fra_Pay_Balance, QStringLiteral("Balance"), minusRow));
    payLayout->addWidget(Captioned(fra_Pay_Balance, QStringLiteral("Status"), txt_Paid_Status));
    payLayout->addStretch();
    // The payment panel starts hidden; cmb_Scr_Type_Click decides which of the two panels shows.
    fra_Pay_Balance->hide();

    // The add, edit, save and delete buttons come from one shared maker, so they look as on other
    // entry screens.
    const core::EntryButtons entryButtons = core::MakeEntryButtons(middleBand_);
    cmd_Add = entryButtons.add;
    cmd_Modify = entryButtons.edit;
    cmd_Save = entryButtons.save;
    cmd_Delete = entryButtons.remove;
    cmd_View = core::MakeBoldButton(middleBand_, QStringLiteral("Print Invoice"), QStringLiteral("cmd_View"),
                                    core::ButtonColour::Print, 1800);
    // Delete starts disabled, and UpdateInvoiceButtons disables it again on every call.
    cmd_Delete->setEnabled(false);

    // Both panels go in the same grid cell, one over the other; only one is visible at a time.
    auto* panels = new QGridLayout;
    panels->setContentsMargins(0, 0, 0, 0);
    panels->addWidget(fra_Invoice, 0, 0);
    panels->addWidget(fra_Pay_Balance, 0, 0);
    auto* upper = new QHBoxLayout;
    upper->setSpacing(12);
    upper->addWidget(Captioned(middleBand_, QStringLiteral("Type"), cmb_Scr_Type), 0, Qt::AlignTop);
    upper->addLayout(panels, 1);
    auto* middle = new QVBoxLayout(middleBand_);
    middle->setSpacing(6);
    middle->addLayout(upper);
    // The button row order is Add, Edit, Save, Print Invoice, Delete.
    middle->addLayout(core::ButtonRow({cmd_Add, cmd_Modify, cmd_Save, cmd_View, cmd_Delete}));

    // Worked-out figures and the amount in words are read, not typed: Tab passes them by.
    for (QWidget* shown :
         std::initializer_list<QWidget*>{txt_NetFeeWords, txt_Fees, txt_NetFee, txt_Balance, txt_PaymentStatus,
                                         txt_Inv_Balance, txt_Paid_Balance, txt_Paid_Status})
        shown->setFocusPolicy(Qt::ClickFocus);
}

// Makes the search box with its name, employee, status, type and grouping filters, two date ranges
// and three buttons, then the documents list and its totals row.
void frm_invoice::buildSearch()
{
    fra_Search = new QGroupBox(QStringLiteral(" Search "), this);
    fra_Search->setObjectName(QStringLiteral("fra_Search"));
    txt_s_CustomerName = MakeBox(fra_Search, QStringLiteral("txt_s_CustomerName"), 2600);
    cmb_s_Employees = MakeList(fra_Search, QStringLiteral("cmb_s_Employees"), 2400);
    cmb_s_PaymentStatus = MakeList(fra_Search, QStringLiteral("cmb_s_PaymentStatus"), 1800);
    cmb_s_Scr_Type = MakeList(fra_Search, QStringLiteral("cmb_s_Scr_Type"), 1500);
    // Each date is three lists, month first, and both ranges share the same look.
    const core::DateListsLook dateLook{.dayTwips = 700, .monthTwips = 1400, .yearTwips = 900, .monthFirst = true};
    // The From lists get names built from "cmb_s_" and "From"; the To lists below use "To".
    const core::DateLists from =
        core::MakeDateLists(fra_Search, QStringLiteral("cmb_s_"), QStringLiteral("From"), dateLook);
    cmb_s_MonthFrom = from.month;
    cmb_s_DayFrom = from.day;
    cmb_s_YearFrom = from.year;
    const core::DateLists to =
        core::MakeDateLists(fra_Search, QStringLiteral("cmb_s_"), QStringLiteral("To"), dateLook);
    cmb_s_MonthTo = to.month;
    cmb_s_DayTo = to.day;
    cmb_s_YearTo = to.year;
    // Its items are added by Form_Load, in an order whose positions match GroupNone and
    // GroupServices.
    cmb_s_GroupBy = MakeList(fra_Search, QStringLiteral("cmb_s_GroupBy"), 1500);
    cmd_Search = core::MakeBoldButton(fra_Search, QStringLiteral("Search"), QStringLiteral("cmd_Search"),
                                      core::ButtonColour::Search);
    cmd_Print = core::MakeBoldButton(fra_Search, QStringLiteral("Print"), QStringLiteral("cmd_Print"),
                                     core::ButtonColour::Print);
    cmd_Balance = core::MakeBoldButton(fra_Search, QStringLiteral("Print Balance"), QStringLiteral("cmd_Balance"),
                                       core::ButtonColour::Print, 1700);

    // Moves a date's three lists into a row of their own, since MakeDateLists gave them fra_Search
    // as parent.
    const auto dateRow = [this](ComboBox* month, ComboBox* day, ComboBox* year) {
        auto* row = new QWidget(fra_Search);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        for (ComboBox* combo : {month, day, year}) {
            combo->setParent(row);
            layout->addWidget(combo);
        }
        layout->addStretch();
        return row;
    };
    // Row 0 holds the filters, row 1 the two date ranges and the buttons.
    auto* search = new QGridLayout(fra_Search);
    search->setHorizontalSpacing(10);
    search->setVerticalSpacing(4);
    search->addWidget(Captioned(fra_Search, QStringLiteral("Customer Name"), txt_s_CustomerName), 0, 0);
    search->addWidget(Captioned(fra_Search, QStringLiteral("Employee"), cmb_s_Employees), 0, 1);
    search->addWidget(Captioned(fra_Search, QStringLiteral("Status"), cmb_s_PaymentStatus), 0, 2);
    search->addWidget(Captioned(fra_Search, QStringLiteral("Type"), cmb_s_Scr_Type), 0, 3);
    search->addWidget(Captioned(fra_Search, QStringLiteral("Group by"), cmb_s_GroupBy), 0, 4);
    search->addWidget(
        Captioned(fra_Search, QStringLiteral("Date from"), dateRow(cmb_s_MonthFrom, cmb_s_DayFrom, cmb_s_YearFrom)), 1,
        0, 1, 2);
    search->addWidget(
        Captioned(fra_Search, QStringLiteral("Date to"), dateRow(cmb_s_MonthTo, cmb_s_DayTo, cmb_s_YearTo)), 1, 2, 1,
        2);
    search->addLayout(core::ButtonRow({cmd_Search, cmd_Print, cmd_Balance}), 1, 4, 1, 2, Qt::AlignBottom);
    // Column 5 is empty and takes the spare width, so the filter columns keep their own widths.
    search->setColumnStretch(5, 1);

    // The documents list is made here but placed by the constructor's layout.
    grd_Invoice = new FlexGrid(this);
    grd_Invoice->setObjectName(QStringLiteral("grd_Invoice"));
    // A fixed height but a minimum width: the list can grow sideways, never down.
    grd_Invoice->setFixedHeight(TwipsToPixels(2600));
    grd_Invoice->setMinimumWidth(TwipsToPixels(14100));
    core::GivesWayToRoom(grd_Invoice, 1000);
    // Mouse tracking lets mouseMove report the cell under a pointer with no button held, for the
    // tooltips set in connectEvents.
    grd_Invoice->setMouseTracking(true);
    // The totals row is laid out by hand: placeTotals moves each total under its column.
    totalsRow_ = new QWidget(this);
    txt_Tot_Fee = core::MakeTotalField(totalsRow_, QStringLiteral("txt_Tot_Fee"));
    txt_Tot_NetFee = core::MakeTotalField(totalsRow_, QStringLiteral("txt_Tot_NetFee"));
    txt_Tot_Paid = core::MakeTotalField(totalsRow_, QStringLiteral("txt_Tot_Paid"));
    txt_Tot_Balance = core::MakeTotalField(totalsRow_, QStringLiteral("txt_Tot_Balance"));
    // The row is exactly one total box tall.
    totalsRow_->setFixedHeight(txt_Tot_Fee->sizeHint().height());
}

// Connects every handler and filter; the order of some connections matters, as noted at each.
void frm_invoice::connectEvents()
{
    // The type lists react to clicked, so they answer the user's choice through this ComboBox
    // signal.
    connect(cmb_Scr_Type, &ComboBox::clicked, this, &frm_invoice::cmb_Scr_Type_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_invoice::cmd_Save_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &frm_invoice::cmd_Modify_Click);
    connect(cmd_Add, &QPushButton::clicked, this, &frm_invoice::cmd_Add_Click);
    connect(cmd_View, &QPushButton::clicked, this, &frm_invoice::cmd_View_Click);
    connect(cmd_ViewPayment, &QPushButton::clicked, this, &frm_invoice::cmd_ViewPayment_Click);
    connect(cmd_Search, &QPushButton::clicked, this, &frm_invoice::cmd_Search_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &frm_invoice::cmd_Print_Click);
    connect(cmd_Balance, &QPushButton::clicked, this, &frm_invoice::cmd_Balance_Click);
    connect(cmb_s_Scr_Type, &ComboBox::clicked, this, &frm_invoice::cmb_s_Scr_Type_Click);
    connect(cmb_s_GroupBy, &ComboBox::clicked, this, &frm_invoice::cmb_s_GroupBy_Click);
    // Every entry box's change goes to its handler, each of which returns early while
    // eventsSuppressed_ or settingPickedName_ asks it to.
    connect(txt_CustomerName, &QLineEdit::textChanged, this, &frm_invoice::txt_CustomerName_Change);
    connect(txt_s_CustomerName, &QLineEdit::textChanged, this, &frm_invoice::txt_s_CustomerName_Change);
    connect(txt_Discount, &QLineEdit::textChanged, this, &frm_invoice::txt_Discount_Change);
    connect(txt_Paid, &QLineEdit::textChanged, this, &frm_invoice::txt_Paid_Change);
    connect(txt_CustomerPaid, &QLineEdit::textChanged, this, &frm_invoice::txt_CustomerPaid_Change);
    connect(txt_NetFee, &QLineEdit::textChanged, this, &frm_invoice::txt_NetFee_Change);
    // A change of the fees only moves the buttons; the totals are worked out elsewhere and written
    // here through setQuietly.
    connect(txt_Fees, &QLineEdit::textChanged, this, [this] { TrapErrors([this] { UpdateInvoiceButtons(); }); });
    // A change of employee, payment mode or maker can enable or disable Save and Print.
    for (ComboBox* combo : {cmb_Employees, cmb_MadeBy, cmb_PaymentModes})
        connect(combo, &ComboBox::clicked, this, [this] { TrapErrors([this] { UpdateInvoiceButtons(); }); });
    connect(grd_Customers, &FlexGrid::clicked, this, &frm_invoice::grd_Customers_Click);
    // The pick list goes when the focus leaves its customer box, so it never covers the boxes under it.
    core::HideWhenFocusLeaves(grd_Customers, [this]() -> const QWidget* {
        // A target of 2 is the search box; any other value means the entry box.
        return pickListTarget_ == 2 ? txt_s_CustomerName : txt_CustomerName;
    });
    // The payments list closes with Esc, its own close, a click elsewhere and a change of type.
    core::HideWhenFocusLeaves(grd_PaymentHistory, [this]() -> const QWidget* { return cmd_ViewPayment; });
    connect(grd_Invoice, &FlexGrid::clicked, this, &frm_invoice::grd_Invoice_Click);
    connect(lsv_Services, &ListView::itemCheck, this, &frm_invoice::lsv_Services_ItemCheck);
    // LoadServiceLines learns of each row written by anything else, and of rows added or taken away.
    connect(lsv_Services->model(), &QAbstractItemModel::dataChanged, this, &frm_invoice::lineChangedBy);
    // Adding or removing rows from outside LoadServiceLines clears shownLines_, so its next call
    // sees a size that differs and rebuilds the list whole.
    for (const auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(lsv_Services->model(), rowsChanged, this, [this] {
            // Rows LoadServiceLines writes itself are not counted, since writingLines_ is set
            // then.
            if (!writingLines_)
                shownLines_.clear();
        });
    connect(lsv_Services, &ListView::itemClick, this, &frm_invoice::lsv_Services_ItemClick);
    // Each grid's tip is the text of the cell under the pointer.
    for (FlexGrid* grid : {grd_Customers, grd_PaymentHistory, grd_Invoice})
        connect(grid, &FlexGrid::mouseMove, this, [grid] {
            // The row and column are checked against the grid's size, since a pointer past the
            // last cell reports positions outside it.
            const int row = grid->mouseRow();
            const int col = grid->mouseCol();
            if (row >= 0 && col >= 0 && row < grid->rows() && col < grid->cols())
                grid->setToolTip(grid->textMatrix(row, col));
        });
    // The totals stay under their columns when the list scrolls sideways.
    connect(grd_Invoice->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeTotals(); });
    // The filter on the list and on its viewport runs placeTotals whenever either is resized or
    // moved.
    grd_Invoice->installEventFilter(this);
    grd_Invoice->viewport()->installEventFilter(this); // resized after the list's names take their room

    // The day lists follow the month and year, so a range can never name a day the month lacks.
    core::DaysFollowMonth(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
    core::DaysFollowMonth(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);

    // The discount, the paid box and the cell editor take decimal keys only.
    core::InstallKeyFilter(txt_Discount, core::KeyFilter::Decimal);
    core::InstallKeyFilter(txt_Paid, core::KeyFilter::Decimal);
    core::InstallKeyFilter(txt_Navigate, core::KeyFilter::Decimal);
    // Payments are typed to the cent, and they and their sum stay within the largest figure.
    for (QLineEdit* payment : {txt_Paid, txt_CustomerPaid})
        core::TakeWholeCents(payment);
    // The paid box alone is checked, with nothing added to it.
    core::LimitFigureBox(
        txt_Paid, [this] { return PaymentsWithinLargest(core::AmountValue(txt_Paid->text()), 0); },
        kPaymentLimitMessage);
    // The new payment is checked together with what the paid box already holds.
    core::LimitFigureBox(
        txt_CustomerPaid,
        [this] {
            return PaymentsWithinLargest(core::AmountValue(txt_Paid->text()),
                                         core::AmountValue(txt_CustomerPaid->text()));
        },
        kPaymentLimitMessage);
    // The cell editor's figure is weighed with the line's other figure and
    // every other line as they stand, as it will be counted when it is left.
    core::LimitFigureBox(
        txt_Navigate,
        [this] {
            // While the editor is hidden or has no column, any figure passes: nothing is being
            // edited.
            ListItem* item = lsv_Services->currentItem();
            if (!item || !txt_Navigate->isVisible() || editColumn_ <= 0)
                return true;
            // editColumn_ is one past the sub-item column, so subtracting 1 gives the column whose
            // figure is replaced by the typed one.
            return LinesWithinLargest(linesWith(item, editColumn_ - 1, core::AmountValue(txt_Navigate->text())));
        },
        kLineFigureLimitMessage);
    // Installed after the key filter, so Enter reaches the cell editor first.
    txt_Navigate->installEventFilter(this);
    // Esc in either name box closes the pick list through eventFilter.
    txt_CustomerName->installEventFilter(this);
    txt_s_CustomerName->installEventFilter(this);
    lsv_Services->viewport()->installEventFilter(this);
    // Each of these boxes selects its whole text on gaining the focus.
    for (QWidget* box : {static_cast<QWidget*>(txt_CustomerName), static_cast<QWidget*>(txt_Navigate),
                         static_cast<QWidget*>(txt_Discount), static_cast<QWidget*>(txt_Paid),
                         static_cast<QWidget*>(txt_CustomerPaid), static_cast<QWidget*>(txt_Notes)})
        core::InstallSelectOnFocus(box);
    // The notes take at most 250 characters.
    connect(txt_Notes, &QPlainTextEdit::textChanged, this, [this] {
        // Text beyond 250 characters is cut; setPlainText fires this handler again, which then
        // finds 250 and does nothing.
        const QString text = txt_Notes->toPlainText();
        if (text.size() > 250) {
            txt_Notes->setPlainText(text.left(250));
            // The cursor goes back to the end, where the cut text stops.
            txt_Notes->moveCursor(QTextCursor::End);
        }
    });
}

// Tells the application no screen is current, then closes as usual.
void frm_invoice::closeEvent(QCloseEvent* event)
{
    core::App().CurrentScreen = 0;
    QWidget::closeEvent(event);
}

// Keeps the totals under the list, handles Esc and Enter in the name boxes and the cell editor,
// the editor's loss of focus, and which cell a press on the lines list falls in.
bool frm_invoice::eventFilter(QObject* watched, QEvent* event)
{
    // Resize and Move are not consumed: they fall through to QWidget::eventFilter below.
    if ((watched == grd_Invoice || watched == grd_Invoice->viewport()) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeTotals();
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Esc closes the pick list and is consumed, so the name box keeps its text and the window
        // sees no Esc.
        if ((watched == txt_CustomerName || watched == txt_s_CustomerName) && key->key() == Qt::Key_Escape) {
            grd_Customers->hide();
            return true;
        }
        // Enter confirms the cell and is consumed, so no default button is pressed.
        if (watched == txt_Navigate && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            TrapErrors([this] { confirmCell(); });
            return true;
        }
    }
    // A focus change is only observed: the event still reaches the editor.
    if (watched == txt_Navigate && event->type() == QEvent::FocusOut)
        txt_Navigate_LostFocus();
    // The press is not consumed, so the list still selects and clicks as usual; editColumn_ is
    // read later by lsv_Services_ItemClick and the editor's handlers.
    if (watched == lsv_Services->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The column under the press decides which cell the editor opens on.
        const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        // A press outside the two figure columns leaves 0, meaning no cell is to be edited.
        editColumn_ = 0;
        // Example: a press strictly inside the Qty section sets editColumn_ to 2; a press exactly
        // on a section edge matches neither test and leaves 0.
        for (int column : {kQtyColumn, kAmountColumn}) {
            const int left = lsv_Services->header()->sectionViewportPosition(column);
            const int right = left + lsv_Services->header()->sectionSize(column);
            if (x > left && x < right)
                editColumn_ = column + 1;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- load and reset ---------------------------------------------------------------

void frm_invoice::Form_Load()
{
    // No document is open yet; this must be set before the type list is filled below.
    openedDocumentType_ = 0;
    // Without a numbering the screen cannot number a document: the load stops here.
    // A failed read (the file busy, say) has shown its box: the load stops without another.
    QString numbering;
    // TrapErrors reports false when the read failed, having shown its own message, so the load
    // stops quietly; a missing setting becomes empty text and reaches the number check below.
    if (!TrapErrors([&] { numbering = core::ReadSetting(core::Setting::InvoiceNumbering).value_or(QString()); }))
        return;
    bool isNumber = false;
    // The trimmed text must parse as a number; a negative value means invoice numbers are typed by
    // hand (see ResetInvoiceEntry).
    invoiceNumberingId_ = numbering.trimmed().toDouble(&isNumber);
    // A value that does not parse throws, and the rest of the load is skipped.
    if (!isNumber)
        throw platform::db::DbError(QStringLiteral("The invoice numbering (setting 12) is not a number: \"") +
                                    numbering + QStringLiteral("\""));

    // The search range is set before the lists are filled and the entry reset, so the search those
    // run uses it.
    setDefaultRange();
    // The grouping positions follow this order, matching GroupNone and GroupServices.
    for (const char* grouping : {"None", "Employees", "Services", "Customers"})
        cmb_s_GroupBy->addItem(QString::fromLatin1(grouping));
    cmb_s_GroupBy->setListIndex(GroupNone);

    // The entry type list is cleared first; positions 0 to 2 give the choice values 1 to 3 used
    // all over the screen.
    cmb_Scr_Type->clear();
    for (const char* type : {"Quotation", "Invoice", "Receipt"})
        cmb_Scr_Type->addItem(QString::fromLatin1(type));
    cmb_Scr_Type->setListIndex(0);

    // With "All" first, each position of the search type list equals the type value of the same
    // name in the entry list.
    for (const char* type : {"All", "Quotation", "Invoice", "Receipt"})
        cmb_s_Scr_Type->addItem(QString::fromLatin1(type));
    cmb_s_Scr_Type->setListIndex(0);

    // The reset fills the remaining lists and, by default, runs the first search.
    ResetInvoiceEntry();
}

// Puts the search range from the start date DefaultSearchFrom works out from today and the finance
// start month, up to today.
void frm_invoice::setDefaultRange()
{
    // The date lists are filled before a date is shown in them.
    core::FillDateCombos(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, QString());
    core::FillDateCombos(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo, QString());
    const QDate today = platform::sys::Today();
    core::ShowListsDate(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom,
                        DefaultSearchFrom(today, core::App().FinanceStartMonth));
    core::ShowListsDate(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo, today);
}

// Clears the entry for a new document, refills its lists, draws the next number when the screen
// numbers documents itself, and reloads the empty lines and history; it searches again only when
// refreshList is true.
void frm_invoice::ResetInvoiceEntry(bool refreshList)
{
    // Nothing may be edited until LoadPaymentHistory sets entryEditable_ again below.
    entryEditable_ = false;
    // The handlers stay quiet while the type list and the name box are cleared; FlagReset clears
    // the flag at the end of the block or on an error.
    eventsSuppressed_ = true;
    {
        FlagReset quiet{eventsSuppressed_};
        // Drops "Payment Balance" when setTypeItems had added it, and goes back to the first type.
        if (cmb_Scr_Type->count() > 3) {
            cmb_Scr_Type->removeItem(3);
            cmb_Scr_Type->setListIndex(0);
        }
        // No pick list target, add mode, and no opened document or picked customer.
        pickListTarget_ = 0;
        entryMode_ = core::EntryMode::Add;
        openedDocumentType_ = 0;
        openedDocumentId_ = 0;
        pickedCustomerId_ = 0;
        txt_CustomerName->clear();
    }

    // The employees are read once and fill three lists.
    const std::vector<core::CodeName> employees = masters::EmployeeNames();
    core::FillComboFromRows(cmb_Employees, employees, QStringLiteral("Select"));
    // The search list keeps its choice where the refilled list still reaches it; the entry lists
    // start at "Select".
    RefillKeepingPosition(cmb_s_Employees, employees);
    core::FillComboFromRows(cmb_MadeBy, employees, QStringLiteral("Select"));
    dtp_Date->setValue(platform::sys::Today());

    // A negative numbering means numbers are typed by hand: the box is enabled and left empty.
    numberBoxEnabled_ = invoiceNumberingId_ < 0;
    txt_InvNo->setEnabled(numberBoxEnabled_);
    // Otherwise the next number is drawn, and a failed draw shows its error in place of a number.
    txt_InvNo->setText(invoiceNumberingId_ < 0 ? QString() : core::ValueOrShownError([this] {
        return admin::DrawDocumentNumber(QStringLiteral("invoices"), QStringLiteral("inv_number"), invoiceNumberingId_);
    }));
    core::FillComboFromRows(cmb_PaymentModes, masters::PaymentModeNames(), QStringLiteral("Select"));

    // Every figure box and the payment status are emptied; the status id goes back to NoStatus to
    // match.
    for (QLineEdit* box :
         {txt_Discount, txt_Paid, txt_CustomerPaid, txt_Fees, txt_NetFee, txt_Balance, txt_PaymentStatus})
        box->clear();
    statusId_ = NoStatus;
    txt_NetFeeWords->clear();
    dtp_Paid->setValue(platform::sys::Today());
    RefillKeepingPosition(cmb_s_PaymentStatus, masters::PaymentStatusNames());
    // The lines and the payments are read for document id 0.
    LoadServiceLines(ServiceLines(0));
    LoadPaymentHistory(ReadPaymentHistory(0));
    // afterSave passes false: it rewrites the saved deal's rows itself rather than searching
    // again.
    if (refreshList)
        SearchInvoices();
}

// Shows the service lines of a document, rewriting only changed rows when the same services are
// listed in the same order, else rebuilding the list; shownLines_ remembers what was written.
void frm_invoice::LoadServiceLines(const std::vector<ServiceLineRow>& rows)
{
    // The cell editor is closed first, so it never stands over a rewritten cell.
    txt_Navigate->hide();
    // writingLines_ stays true until this returns, on every path, so lineChangedBy and the row
    // hooks ignore these writes.
    const QScopedValueRollback writing(writingLines_, true);
    // The services match when the row count, the remembered count and the list's count are all
    // equal and each service id matches in order. Example: ids 4, 7, 9 listed and 4, 7, 9 loaded
    // keep the list; 4, 9, 7 rebuild it.
    const bool sameServices =
        rows.size() == shownLines_.size() && int(rows.size()) == lsv_Services->count() &&
        std::equal(rows.begin(), rows.end(), shownLines_.begin(),
                   [](const ServiceLineRow& row, const ShownLine& shown) { return row.serviceId == shown.serviceId; });
    if (sameServices) {
        // The same services as listed (the usual case from one document to
        // the next): only the rows that differ from what was written, or that
        // were changed since, are written, and the list shows its top.
        QStringList quantities;
        QStringList prices;
        for (size_t index = 0; index < rows.size(); ++index) {
            const ServiceLineRow& row = rows[index];
            ShownLine& shown = shownLines_[index];
            // A row not marked changed whose name, quantity and price are as remembered is left as
            // it is.
            if (!shown.changed && shown.name == row.name && shown.qty == row.qty && shown.price == row.price)
                continue;
            ListItem* item = lsv_Services->item(int(index));
            // A cell is written only when its text differs, so an equal text is never written
            // again.
            const auto write = [item](int column, const QString& text) {
                if (ListView::subItem(item, column) != text)
                    ListView::setSubItem(item, column, text);
            };
            quantities << PlainNumber(row.qty);
            prices << PlainNumber(row.price);
            write(0, row.name);
            write(kQtyColumn, quantities.back());
            write(kAmountColumn, prices.back());
            // A row is ticked exactly when its quantity is above 0.
            if (ListView::isChecked(item) != (row.qty > 0))
                lsv_Services->setChecked(item, row.qty > 0);
            // What was written is remembered, and the changed mark is cleared.
            shown = {row.serviceId, row.name, row.qty, row.price, false};
        }
        // No row is current or selected afterwards, and the list shows its top.
        lsv_Services->setCurrentItem(nullptr);
        lsv_Services->clearSelection();
        lsv_Services->scrollToTop();
        // Only the figures just written are measured.
        FitLineFigures(lsv_Services, quantities, prices);
        return;
    }
    // The rebuild clears the list and its memory together, so both hold the same rows afterwards.
    lsv_Services->clear();
    shownLines_.clear();
    std::vector<ListView::KeyedTexts> texts;
    texts.reserve(rows.size());
    for (const ServiceLineRow& row : rows) {
        // Each row's key is "S" and the service id; linesWith reads the id back by dropping the
        // first character. Example: service 12 is keyed "S12" and read back as 12.
        texts.push_back({QStringLiteral("S") + QString::number(row.serviceId),
                         {row.name, PlainNumber(row.qty), PlainNumber(row.price)}});
        shownLines_.push_back({row.serviceId, row.name, row.qty, row.price, false});
    }
    // All rows go in at once, ticked afterwards by quantity.
    lsv_Services->addItems(std::move(texts));
    for (size_t index = 0; index < rows.size(); ++index)
        if (rows[index].qty > 0)
            lsv_Services->setChecked(lsv_Services->item(int(index)), true);
    FitLineFigures(lsv_Services);
}

// Marks the remembered rows of a changed range, so that LoadServiceLines writes them again instead
// of trusting what it wrote.
void frm_invoice::lineChangedBy(const QModelIndex& first, const QModelIndex& last)
{
    // Writes made by LoadServiceLines itself are not changes.
    if (writingLines_)
        return;
    // Rows of a range the model cannot name are all written again.
    const bool named = first.isValid() && last.isValid() && !first.parent().isValid();
    // A valid top-level range names its rows; any other marks every row.
    const size_t from = named ? size_t(std::max(0, first.row())) : 0;
    // The end is clamped to the remembered rows. Example: rows 2 to 5 changed with four remembered
    // give rows 2 and 3.
    const size_t to = named ? std::min(size_t(std::max(0, last.row())) + 1, shownLines_.size()) : shownLines_.size();
    for (size_t row = from; row < to; ++row)
        shownLines_[row].changed = true;
}

// The ticked lines with their figures exactly as the list shows them.
std::vector<DocumentLine> frm_invoice::lines() const
{
    return linesWith(nullptr, 0, 0);
}

// Builds the lines from the ticked rows, replacing one cell's figure with value: the one in column
// of the edited item. With edited null, no row matches and every figure is read from the list.
std::vector<DocumentLine> frm_invoice::linesWith(const ListItem* edited, int column, double value) const
{
    // Only ticked rows are lines: the totals count no other and Save stores no other.
    std::vector<DocumentLine> result;
    // Rows are taken in list order.
    for (int index = 0; index < lsv_Services->count(); ++index) {
        const ListItem* item = lsv_Services->item(index);
        if (!ListView::isChecked(item))
            continue;
        // The figure of a column: the replacement for the edited cell, else the cell's text read
        // as an amount.
        const auto figure = [&](int col) {
            return item == edited && col == column ? value : core::AmountValue(ListView::subItem(item, col));
        };
        // The service id comes from the row's key; the last field is always true here, since
        // unticked rows were skipped.
        result.push_back(
            {ListView::key(item).mid(1).toInt(), figure(kQtyColumn), figure(kAmountColumn), ListView::isChecked(item)});
    }
    return result;
}

// Keeps the payments read for a document, shows them in the history grid and takes the document's
// editability from them.
void frm_invoice::LoadPaymentHistory(PaymentHistory history)
{
    // The rows are moved into paymentHistory_, which OpenListedDocument sums and entryFields
    // counts.
    paymentHistory_ = std::move(history.rows);
    ShowPaymentHistory(grd_PaymentHistory, paymentHistory_);
    // entryEditable_ is kept, so applyTypeChoice can return to it when the type goes back to the
    // opened one.
    entryEditable_ = history.editable;
    SetEntryEditable(entryEditable_);
}

// Enables or locks the entry fields; the figure and note boxes stay readable, only typing into
// them is refused.
void frm_invoice::SetEntryEditable(bool editable)
{
    // The customer, the employee, the lines and the date are enabled or disabled together.
    for (QWidget* field : {static_cast<QWidget*>(txt_CustomerName), static_cast<QWidget*>(cmb_Employees),
                           static_cast<QWidget*>(lsv_Services), static_cast<QWidget*>(dtp_Date)})
        field->setEnabled(editable);
    // The number box is enabled only by the reset, for numbers typed by hand.
    txt_InvNo->setEnabled(txt_InvNo->isEnabled() && editable);
    // Notes, discount and paid become read-only rather than disabled.
    txt_Notes->setReadOnly(!editable);
    txt_Discount->setReadOnly(!editable);
    txt_Paid->setReadOnly(!editable);
}

// --- totals and buttons -----------------------------------------------------------

void frm_invoice::setQuietly(QLineEdit* box, const QString& text)
{
    // A box that already shows the text is left untouched.
    if (box->text() != text)
        box->setText(text);
}

// Works out the fees, net, balance and status from the ticked lines, the discount and the paid
// figure, then the payment panel's balance and status from the invoice balance and the new
// payment.
void frm_invoice::RecalculateTotals()
{
    // The fees come from the ticked lines only; the discount and the paid figure are read from
    // their boxes.
    const Totals totals =
        ComputeTotals(Fees(lines()), core::AmountValue(txt_Discount->text()), core::AmountValue(txt_Paid->text()));
    setQuietly(txt_Fees, FormatMoney(totals.fees));
    setQuietly(txt_NetFee, FormatMoney(totals.net));
    setQuietly(txt_Balance, FormatMoney(totals.balance));
    // statusId_ is what Save stores with the document.
    statusId_ = totals.status;
    txt_PaymentStatus->setText(StatusText(totals.status));

    // The panel's invoice balance is copied from the balance just written, so the panel below
    // reads the new figure.
    txt_Inv_Balance->setText(txt_Balance->text());
    // The panel works from the two texts, not from totals, so it counts the figures as shown.
    const PanelTotals panel =
        ComputePaymentPanel(core::AmountValue(txt_Inv_Balance->text()), core::AmountValue(txt_CustomerPaid->text()));
    // The minus sign shows only when the panel asks for it.
    lbl_Minus->setVisible(panel.minusShown);
    txt_Paid_Balance->setText(FormatMoney(panel.balance));
    panelStatusId_ = panel.status;
    txt_Paid_Status->setText(StatusText(panel.status));
}

// Enables Edit, Save and Print from the entry as it now stands; the rules themselves are in
// InvoiceButtons.
void frm_invoice::UpdateInvoiceButtons()
{
    // Code filling the entry suppresses this; OpenListedDocument calls it once its filling is
    // done.
    if (eventsSuppressed_)
        return;
    ButtonInputs inputs;
    inputs.customerId = pickedCustomerId_;
    inputs.fees = core::AmountValue(txt_Fees->text());
    inputs.net = core::AmountValue(txt_NetFee->text());
    inputs.employeeChosen = cmb_Employees->currentIndex() > 0;
    inputs.modeChosen = cmb_PaymentModes->currentIndex() > 0;
    inputs.madeByChosen = cmb_MadeBy->currentIndex() > 0;
    // Choice values start at 1, one past the list position.
    inputs.choice = cmb_Scr_Type->currentIndex() + 1;
    inputs.paid = core::AmountValue(txt_Paid->text());
    inputs.openedType = openedDocumentType_;
    inputs.entryEditable = entryEditable_;
    inputs.editMode = entryMode_ == core::EntryMode::Edit;
    // Every input goes in at once, so the buttons depend on nothing but this one set.
    const ButtonStates states = InvoiceButtons(inputs);
    cmd_Modify->setEnabled(states.edit);
    cmd_Save->setEnabled(states.save);
    cmd_View->setEnabled(states.print);
    // Delete is disabled on every call.
    cmd_Delete->setEnabled(false);
}

// Checks a typed discount against the login's limit, then works out the totals again.
void frm_invoice::txt_Discount_Change()
{
    // Every handler here runs inside TrapErrors, so an error shows its message and the handler
    // ends.
    TrapErrors([this] {
        // An opened document keeps the discount it was stored with; the limit
        // applies to what is typed.
        if (!eventsSuppressed_) {
            // While eventsSuppressed_ is set, as when a document is opened, the stored discount
            // goes in unchecked.
            const DiscountCheck check =
                ApplyDiscountLimit(core::AmountValue(txt_Discount->text()), core::App().Login.CurrentDiscountLimit);
            // A refused discount is replaced by the allowed one, which fires this handler again.
            if (check.refused) {
                platform::ui::inform(check.message);
                // Example: if the check refuses 15 and allows 10, the box is set to 10, the inner
                // call recalculates, and this outer call returns without recalculating a second
                // time.
                txt_Discount->setText(PlainNumber(check.allowed)); // runs this rule again, which passes
                return;
            }
        }
        RecalculateTotals();
    });
}

// A typed payment moves the buttons and the totals.
void frm_invoice::txt_Paid_Change()
{
    TrapErrors([this] {
        // The buttons are updated before the totals here; txt_CustomerPaid_Change does the two the
        // other way round.
        UpdateInvoiceButtons();
        RecalculateTotals();
    });
}

// A payment typed into the panel changes the panel's balance and status, then the buttons.
void frm_invoice::txt_CustomerPaid_Change()
{
    TrapErrors([this] {
        RecalculateTotals();
        UpdateInvoiceButtons();
    });
}

// The net in words and the buttons follow every change of the net, which RecalculateTotals writes
// only when it differs.
void frm_invoice::txt_NetFee_Change()
{
    TrapErrors([this] {
        // The words come from the net as shown in its box.
        txt_NetFeeWords->setPlainText(AmountInWords(core::AmountValue(txt_NetFee->text())));
        UpdateInvoiceButtons();
    });
}

// --- the type switch, Save and Edit ----------------------------------------------

void frm_invoice::cmb_Scr_Type_Click()
{
    // Sets the panels and the print caption for the chosen type, then, unless suppressed, refuses
    // a conversion the opened document may not take or applies the choice.
    TrapErrors([this] {
        // Any change of type closes the payment history.
        grd_PaymentHistory->hide();
        const int choice = cmb_Scr_Type->currentIndex() + 1;
        // An empty caption leaves the print button's caption as it was.
        const QString caption = PrintCaption(choice);
        if (!caption.isEmpty())
            cmd_View->setCaption(caption);
        // The payment panel shows for "Payment Balance", and for a receipt made from an opened
        // invoice; otherwise the invoice panel shows.
        const bool paymentPanel = choice == PaymentBalance || (choice == Receipt && openedDocumentType_ == Invoice);
        fra_Invoice->setVisible(!paymentPanel);
        fra_Pay_Balance->setVisible(paymentPanel);
        // A quotation hides the paid part; an invoice, or a receipt with no panel, shows it.
        if (choice == Quotation)
            fra_InvoiceBalance->hide();
        else if (choice == Invoice || (choice == Receipt && !paymentPanel))
            fra_InvoiceBalance->show();
        // The panels are set even while suppressed, so an opened document shows the right ones;
        // nothing else runs then.
        if (eventsSuppressed_)
            return;

        // A refused conversion informs the user and puts the list back to the opened document's
        // type.
        if (ConversionRefused(openedDocumentType_, choice)) {
            platform::ui::inform(kInvalidConversion);
            // Suppressed while the list is set back, so a call of this handler it triggers only
            // sets the panels.
            eventsSuppressed_ = true;
            {
                FlagReset quiet{eventsSuppressed_};
                // The opened type is a choice value, so its position is one less.
                cmb_Scr_Type->setListIndex(openedDocumentType_ - 1);
            }
            // Whatever an earlier choice changed, the screen is back in the
            // opened document's own state: its mode, lock and buttons.
            applyTypeChoice(openedDocumentType_);
            // The focus goes back to the type list.
            cmb_Scr_Type->setFocus();
            return;
        }
        applyTypeChoice(choice);
    });
}

// Applies a chosen type to the entry: a quotation drops its payment, the mode follows the
// conversion, editing is unlocked for a conversion, and the buttons follow.
void frm_invoice::applyTypeChoice(int choice)
{
    // A quotation carries no payment.
    if (choice == Quotation) {
        // Setting the paid box to "0" fires txt_Paid_Change, which works out the totals again.
        txt_Paid->setText(QStringLiteral("0"));
        txt_PaymentStatus->clear();
        statusId_ = NoStatus;
        fra_InvoiceBalance->hide();
    }
    // The mode depends on both the opened type and the choice; EntryModeFor decides it.
    entryMode_ = EntryModeFor(openedDocumentType_, choice);
    // Choosing a type other than the opened one unlocks editing; returning to it restores the lock
    // the document was loaded with. For a new document the opened type is 0, so every choice
    // unlocks.
    SetEntryEditable(choice != openedDocumentType_ ? true : entryEditable_);
    UpdateInvoiceButtons();
}

// Gathers the whole entry, including the payment panel, into one record for SaveDocument and
// EditDocument.
DocumentEntry frm_invoice::entryFields() const
{
    DocumentEntry entry;
    entry.number = txt_InvNo->text();
    entry.customerId = pickedCustomerId_;
    // The codes are taken from the lists as they are, a "Select" entry included.
    entry.employeeId = cmb_Employees->currentCode();
    entry.date = dtp_Date->value();
    entry.discount = core::AmountValue(txt_Discount->text());
    entry.notes = txt_Notes->toPlainText();
    entry.status = statusId_;
    entry.modeId = cmb_PaymentModes->currentCode();
    entry.madeById = cmb_MadeBy->currentCode();
    // The choice value, one past the list position.
    entry.choice = cmb_Scr_Type->currentIndex() + 1;
    entry.paid = core::AmountValue(txt_Paid->text());
    entry.fees = core::AmountValue(txt_Fees->text());
    entry.lines = lines();
    entry.panelInvoiceBalance = core::AmountValue(txt_Inv_Balance->text());
    entry.panelPaid = core::AmountValue(txt_CustomerPaid->text());
    entry.panelDate = dtp_Paid->value();
    entry.panelStatus = panelStatusId_;
    // The number of payments read when the document was opened goes with the entry.
    entry.loadedPayments = int(paymentHistory_.size());
    return entry;
}

// Saves the entry as a new document or a conversion, tells the outcome, and moves the focus or
// refreshes the list according to it.
void frm_invoice::cmd_Save_Click()
{
    TrapErrors([this] {
        // The opened document's id and type are passed, with the numbering id.
        const SaveOutcome outcome =
            SaveDocument(entryFields(), {openedDocumentId_, openedDocumentType_}, invoiceNumberingId_);
        // Every outcome is told, whatever follows.
        platform::ui::inform(Message(outcome.result));
        switch (outcome.result) {
        // The focus goes to the number box only when the user can type in it.
        case SaveResult::NumberMissing:
            if (txt_InvNo->isEnabled() && txt_InvNo->isVisible())
                txt_InvNo->setFocus();
            else
                cmd_Add->setFocus();
            break;
        case SaveResult::NumberExists: cmd_Add->setFocus(); break;
        // The entry is left as it stands.
        case SaveResult::PaymentTakenMeanwhile: break;
        // A stored or edited document clears the entry and refreshes its deal in the list.
        case SaveResult::Stored:
        case SaveResult::Edited: afterSave(outcome); break;
        }
    });
}

// Stores the changes to the opened document, tells the outcome, and focuses the number or
// refreshes the list.
void frm_invoice::cmd_Modify_Click()
{
    TrapErrors([this] {
        // No numbering id is passed here, unlike Save.
        const SaveOutcome outcome = EditDocument(entryFields(), {openedDocumentId_, openedDocumentType_});
        platform::ui::inform(Message(outcome.result));
        // A number problem sends the focus to the number box; every outcome but a payment taken
        // meanwhile goes on to afterSave.
        if (outcome.result == SaveResult::NumberExists || outcome.result == SaveResult::NumberMissing)
            txt_InvNo->setFocus();
        else if (outcome.result != SaveResult::PaymentTakenMeanwhile)
            afterSave(outcome);
    });
}

// A new document: the entry is cleared and the list searched again.
void frm_invoice::cmd_Add_Click()
{
    // ResetInvoiceEntry's default argument asks for the search.
    TrapErrors([this] { ResetInvoiceEntry(); });
}

// Shows the payment history under the paid box, or hides it when it is already shown.
void frm_invoice::cmd_ViewPayment_Click()
{
    // Over the middle band, under the paid box, with the focus, so that Esc closes it.
    core::ToggleDropUnder(grd_PaymentHistory, txt_Paid);
}

// --- the customer pick list -------------------------------------------------------

void frm_invoice::txt_CustomerName_Change()
{
    // Typing a customer name opens the pick list for it, unless the name was set by code.
    TrapErrors([this] {
        // Opening a document sets the name while suppressed; that is not typing.
        if (eventsSuppressed_)
            return;
        // A picked name written by grd_Customers_Click keeps the picked id and opens no list.
        if (!settingPickedName_) {
            // Another name typed after a pick is no longer the picked customer.
            pickedCustomerId_ = 0;
            // Target 1 is the entry box.
            pickListTarget_ = 1;
            ShowCustomerPickList(txt_CustomerName->text());
        }
        // The buttons follow either way, since they depend on the picked customer.
        UpdateInvoiceButtons();
    });
}

// Typing a name in the search box opens the pick list under it; it has no eventsSuppressed_ check.
void frm_invoice::txt_s_CustomerName_Change()
{
    TrapErrors([this] {
        // The name a pick writes opens no list again.
        if (settingPickedName_)
            return;
        // Target 2 is the search box.
        pickListTarget_ = 2;
        ShowCustomerPickList(txt_s_CustomerName->text());
    });
}

// Reads the customers matching text, shows them in the pick list, sizes its columns and places it
// under the box being typed in.
void frm_invoice::ShowCustomerPickList(const QString& text)
{
    // picks_ is kept, so a click on the list can find the customer of its row.
    picks_ = ReadCustomerPicks(text);
    ShowCustomerPicks(grd_Customers, picks_);
    // The name, phone and file columns are fitted to what was read.
    core::FitPickListColumns(grd_Customers, PickName, PickPhone, PickFile);
    // The list goes under whichever box pickListTarget_ names.
    core::PlaceUnder(grd_Customers, pickListTarget_ == 2 ? txt_s_CustomerName : txt_CustomerName);
    grd_Customers->show();
}

// Takes the clicked customer into the box the list serves, then closes the list and updates the
// buttons.
void frm_invoice::grd_Customers_Click()
{
    TrapErrors([this] {
        // Row 0 is the header; picked rows start at 1.
        const int row = grd_Customers->row();
        if (row < 1)
            return;
        // The empty row of a list that found nobody picks no customer.
        const bool found = size_t(row) <= picks_.size() && picks_[size_t(row - 1)].id > 0;
        const int key = found ? picks_[size_t(row - 1)].id : 0;
        const QString name = found ? picks_[size_t(row - 1)].name : QString();
        // Set before any text is written, and cleared by picking when this handler ends, so the
        // name's own change handler treats the text as picked.
        settingPickedName_ = true;
        FlagReset picking{settingPickedName_};
        // Only the entry box takes the id; the search box takes only the name.
        if (pickListTarget_ == 1) {
            pickedCustomerId_ = key > 0 ? key : 0;
            txt_CustomerName->setText(name);
        } else {
            txt_s_CustomerName->setText(name);
        }
        // The list is closed and serves no box until typing opens it again.
        pickListTarget_ = 0;
        grd_Customers->hide();
        UpdateInvoiceButtons();
    });
}

// --- the lines list and its cell editor -------------------------------------------

void frm_invoice::lsv_Services_ItemCheck(ListItem* item)
{
    // Gives a newly ticked line a quantity, refuses it when the fees would pass the largest
    // figure, and works out the totals again.
    TrapErrors([this, item] {
        // A ticked service with no quantity is one of it.
        if (item && ListView::isChecked(item) && core::AmountValue(ListView::subItem(item, kQtyColumn)) == 0)
            ListView::setSubItem(item, kQtyColumn, QStringLiteral("1"));
        // A line ticked again with its figures may not take the fees beyond the largest figure.
        if (item && ListView::isChecked(item) && !LinesWithinLargest(lines())) {
            // The line is unticked again, and the user told why.
            lsv_Services->setChecked(item, false);
            platform::ui::inform(kLineFigureLimitMessage);
        }
        // The totals follow every tick change, refused or not.
        RecalculateTotals();
    });
}

// Puts the cell editor over the current row's cell of the given sub-item column, with that cell's
// text, or hides it when there is no such cell.
void frm_invoice::placeEditor(int column)
{
    ListItem* item = lsv_Services->currentItem();
    // No current row means an empty rectangle.
    const QRect cell = item ? lsv_Services->subItemRect(item, column) : QRect();
    // An empty cell, or one whose top is at or past the viewport's bottom, cannot be edited, so
    // the editor is hidden.
    if (cell.isEmpty() || cell.top() >= lsv_Services->viewport()->geometry().bottom()) {
        txt_Navigate->hide();
        return;
    }
    // The editor sits one pixel inside the cell on each side, so the grid lines stay visible.
    txt_Navigate->setGeometry(cell.adjusted(1, 1, -1, -1));
    txt_Navigate->setText(ListView::subItem(item, column));
    txt_Navigate->show();
    // Raised so that it stands over the list's cells.
    txt_Navigate->raise();
}

// Opens the cell editor on the column the last press fell in, for ticked rows only.
void frm_invoice::lsv_Services_ItemClick()
{
    TrapErrors([this] {
        ListItem* item = lsv_Services->currentItem();
        // No editing when the press missed both figure columns, there is no current row, or it is
        // not ticked.
        if (editColumn_ <= 0 || !item || !ListView::isChecked(item))
            return;
        // editColumn_ is one past the column, so subtracting 1 gives the sub-item column.
        placeEditor(editColumn_ - 1);
        // The editor takes the focus and selects its text only when placeEditor showed it.
        if (txt_Navigate->isVisible()) {
            txt_Navigate->setFocus();
            txt_Navigate->selectAll();
        }
    });
}

// Takes the edited figure into its cell on Enter: a quantity moves the editor to the amount; an
// amount closes it.
void frm_invoice::confirmCell()
{
    ListItem* item = lsv_Services->currentItem();
    // Nothing to take when no row is current or the editor is hidden.
    if (!item || !txt_Navigate->isVisible())
        return;
    const QString text = txt_Navigate->text().trimmed();
    // Quantity: the text is stored as typed, trimmed.
    if (editColumn_ == kQtyColumn + 1) {
        ListView::setSubItem(item, kQtyColumn, text);
        FitLineFigures(lsv_Services);
        // The editor moves on to the same row's amount, as if the user had clicked it.
        editColumn_ = kAmountColumn + 1;
        placeEditor(kAmountColumn);
        txt_Navigate->selectAll();
        RecalculateTotals();
    } else {
        // Amount: stored in money format, an empty text staying empty.
        ListView::setSubItem(item, kAmountColumn, text.isEmpty() ? text : FormatMoney(core::AmountValue(text)));
        FitLineFigures(lsv_Services);
        // The editor is emptied and hidden before the list takes the focus.
        txt_Navigate->clear();
        editColumn_ = 0;
        // Hidden before the focus moves, so the focus-out that follows finds it hidden and
        // txt_Navigate_LostFocus writes nothing a second time.
        txt_Navigate->hide();
        lsv_Services->setFocus();
        RecalculateTotals();
    }
}

// Takes the editor's figure into its cell when the focus leaves it by other means than Enter, then
// hides it and works out the totals.
void frm_invoice::txt_Navigate_LostFocus()
{
    // Nothing to take when the editor is hidden, has no column, or is refusing a figure past its
    // limit.
    if (!txt_Navigate->isVisible() || editColumn_ <= 0 || core::RefusingFigure(txt_Navigate))
        return;
    TrapErrors([this] {
        ListItem* item = lsv_Services->currentItem();
        // The figure is read as an amount and written back in PlainNumber form; with no current
        // row nothing is written, but the editor still closes.
        if (item)
            ListView::setSubItem(item, editColumn_ - 1, PlainNumber(core::AmountValue(txt_Navigate->text())));
        // The figure columns are fitted again for the text just written.
        FitLineFigures(lsv_Services);
        editColumn_ = 0;
        txt_Navigate->hide();
        // What the cell now holds is counted at once.
        RecalculateTotals();
    });
}

// --- opening a listed document ---------------------------------------------------

void frm_invoice::grd_Invoice_Click()
{
    // Clicks while the list is being filled or rewritten are ignored.
    if (loadingList_)
        return;
    // The clicked row opens its document.
    TrapErrors([this] { OpenListedDocument(grd_Invoice->row()); });
}

// Fills the entry from the listed document of a grid row, or resets it for a row with none, then
// updates the buttons.
void frm_invoice::OpenListedDocument(int row)
{
    // The entry's handlers stay quiet while its boxes are filled; quiet clears the flag on every
    // way out.
    eventsSuppressed_ = true;
    // Cleared on every way out, also after an error.
    FlagReset quiet{eventsSuppressed_};
    // Grid rows start at 1, so row r shows listed_[r - 1]; a row out of range, or with id 0, has
    // no document.
    const bool hasDocument = row >= 1 && size_t(row) <= listed_.size() && listed_[size_t(row - 1)].id > 0;
    // A row with no document clears the entry, and searches again by default.
    if (!hasDocument) {
        ResetInvoiceEntry();
    } else {
        // The row is copied, not referenced.
        const InvoiceListRow document = listed_[size_t(row - 1)];
        // Its rows are read before anything of it is shown: a refused read (the
        // file restored since the list was read) leaves the entry as it was.
        const std::vector<ServiceLineRow> lines = ServiceLines(document.id);
        // The payments are read here too, so no read can fail after the entry has begun to change.
        PaymentHistory payments = ReadPaymentHistory(document.id);
        eventsSuppressed_ = true;
        // The entry is now in edit mode for this document, its type and id and its customer.
        entryMode_ = core::EntryMode::Edit;
        openedDocumentType_ = document.type;
        openedDocumentId_ = document.id;
        // The customer id comes from the row, so the name set below needs no pick.
        pickedCustomerId_ = document.customerId;
        grd_Customers->hide();
        // The name is written while suppressed, so no pick list opens.
        txt_CustomerName->setText(document.customer.trimmed());
        core::SelectComboItem(cmb_Employees, document.employeeId, QString());
        dtp_Date->setValue(document.date);
        txt_InvNo->setText(document.number.trimmed());
        core::SelectComboItem(cmb_PaymentModes, document.modeId, QString());
        core::SelectComboItem(cmb_MadeBy, document.madeById, QString());
        txt_Notes->setPlainText(document.notes.trimmed());
        // The discount as stored: the net is worked from it as the stored totals were.
        txt_Discount->setText(PlainNumber(document.discount));
        // The lines go in before the type is set and the totals worked out.
        LoadServiceLines(lines);
        // A type outside 1 to 3 is clamped, so the list always has a position to show.
        cmb_Scr_Type->setListIndex(std::clamp(document.type, 1, 3) - 1);
        // The history's editability locks or unlocks the entry.
        LoadPaymentHistory(std::move(payments));
        // The paid figure is the sum of every payment in the history.
        double paid = 0;
        for (const PaymentHistoryRow& payment : paymentHistory_)
            paid += payment.paid;
        txt_Paid->setText(StoredAmountText(paid));
        // The totals are worked out after the lines, the discount and the paid figure are all in
        // place.
        RecalculateTotals();
        // "Payment Balance" is offered only for an invoice or receipt whose balance is above 0.
        setTypeItems(core::AmountValue(txt_Balance->text()) > 0 &&
                     (document.type == Invoice || document.type == Receipt));
    }
    // Cleared before the buttons are updated, since UpdateInvoiceButtons does nothing while it is
    // set.
    eventsSuppressed_ = false;
    UpdateInvoiceButtons();
}

// Adds "Payment Balance" as the fourth type when asked and missing, or removes it when present and
// not asked for.
void frm_invoice::setTypeItems(bool withPaymentBalance)
{
    // The list holds three types without it and four with it.
    if (withPaymentBalance && cmb_Scr_Type->count() == 3)
        cmb_Scr_Type->addItem(QStringLiteral("Payment Balance"));
    else if (!withPaymentBalance && cmb_Scr_Type->count() > 3)
        cmb_Scr_Type->removeItem(3);
}

// --- the search list --------------------------------------------------------------

InvoiceSearch frm_invoice::searchFields() const
{
    InvoiceSearch search;
    // Position 0 of the search type list is "All"; nothing chosen counts as 0.
    search.type = std::max(0, cmb_s_Scr_Type->currentIndex());
    search.from = core::ListsDate(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
    search.to = core::ListsDate(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
    search.customerText = txt_s_CustomerName->text();
    // "All" in the employee and status lists means no filter, passed as 0.
    search.employeeId = cmb_s_Employees->currentIndex() > 0 ? cmb_s_Employees->currentCode() : 0;
    search.statusId = cmb_s_PaymentStatus->currentIndex() > 0 ? cmb_s_PaymentStatus->currentCode() : 0;
    return search;
}

// Clears the entry without searching, then rewrites only the saved deal in the list.
void frm_invoice::afterSave(const SaveOutcome& outcome)
{
    // The opened id is taken before the reset clears it, so the document it replaced is refreshed
    // too. Example: editing document 41 and saving as 57 refreshes both.
    const int opened = openedDocumentId_;
    // false: no search, since refreshDeal rewrites the rows.
    ResetInvoiceEntry(false);
    // Only the deal that was saved is read again, not the whole list.
    refreshDeal(outcome.number, {opened, outcome.documentId});
}

// Rewrites the listed rows of one deal: the documents of a number, and any extra ids, are read
// again and merged into the list, the grid follows the list's moves, and the totals shift by the
// difference.
void frm_invoice::refreshDeal(const QString& number, std::initializer_list<int> alsoIds)
{
    // The deal is every document carrying this number.
    std::vector<int> ids = DealDocumentIds(number);
    // An id of 0 or below, as for a document saved new, is skipped, and one already in the deal is
    // not added twice.
    for (const int id : alsoIds)
        if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    // The deal's documents that still meet the search's filters.
    const std::vector<InvoiceListRow> found = SearchInvoiceRows(searchFields(), number);

    // before holds the listed rows of the deal as they were, to take their figures off the totals.
    std::vector<InvoiceListRow> before;
    for (const int id : ids) {
        const auto at =
            std::find_if(listed_.begin(), listed_.end(), [id](const InvoiceListRow& row) { return row.id == id; });
        if (at != listed_.end())
            before.push_back(*at);
    }
    // Whether the list was empty decides below whether the grid is rebuilt.
    const bool wasEmpty = listed_.empty();
    // MergeDeal updates listed_ itself and returns the row moves it made; none means nothing
    // changed.
    const std::vector<ListChange> changes = MergeDeal(listed_, ids, found);
    if (changes.empty())
        return;

    // Clicks on the grid are ignored until loading is cleared at the end of this function.
    loadingList_ = true;
    FlagReset loading{loadingList_};
    // An empty list shows a placeholder row, so going to or from empty rebuilds the grid whole.
    if (wasEmpty || listed_.empty()) {
        FillInvoiceGrid(grd_Invoice, listed_);
    } else {
        // The rows move as the list did; then the deal's rows are written where they now stand.
        size_t first = listed_.size();
        // Each change is applied at its position plus 1, past the header row; first keeps the
        // lowest position changed.
        for (const ListChange& change : changes) {
            first = std::min(first, change.position);
            if (change.kind == ListChange::Remove)
                grd_Invoice->removeItem(int(change.position) + 1);
            else if (change.kind == ListChange::Insert)
                grd_Invoice->addItem(QString(), int(change.position) + 1);
        }
        // Every row of the deal still listed is rewritten where it now stands.
        for (const InvoiceListRow& row : found) {
            const auto at = std::find_if(listed_.begin(), listed_.end(),
                                         [&row](const InvoiceListRow& listed) { return listed.id == row.id; });
            if (at != listed_.end())
                WriteInvoiceRow(grd_Invoice, int(at - listed_.begin()) + 1, *at);
        }
        // Rows from the first change down are renumbered, since inserts and removals shifted them.
        for (int row = int(first) + 1; row < grd_Invoice->rows(); ++row)
            grd_Invoice->setCellValue(row, ColNo, row);
    }

    // The name columns take the room the figure columns leave.
    core::FitNameColumns(grd_Invoice);

    // The totals lose the deal's old figures and gain its new ones. Example: an amount total of
    // 1000 with the deal's old 100 and new 150 becomes 1050.
    const InvoiceListTotals removed = ListTotals(before);
    const InvoiceListTotals added = ListTotals(found);
    totals_.amount += added.amount - removed.amount;
    totals_.net += added.net - removed.net;
    totals_.paid += added.paid - removed.paid;
    totals_.balance += added.balance - removed.balance;
    showTotals();
}

// Shows the running totals and, when a type is chosen in the search, widens each figure column to
// hold its total before placing the totals.
void frm_invoice::showTotals()
{
    // Totals are written even for "All"; they stay hidden then (see placeTotals).
    txt_Tot_Fee->setText(FormatMoney(totals_.amount));
    txt_Tot_NetFee->setText(FormatMoney(totals_.net));
    txt_Tot_Paid->setText(FormatMoney(totals_.paid));
    txt_Tot_Balance->setText(FormatMoney(totals_.balance));
    // A total shown under its column is one of its figures: the column holds it, the names giving way.
    if (cmb_s_Scr_Type->currentIndex() > 0) {
        // widened becomes true if any column had to widen; || widened keeps HoldFigure running for
        // every column.
        bool widened = false;
        for (const auto& [total, col] : {std::pair{txt_Tot_Fee, ColAmount}, std::pair{txt_Tot_NetFee, ColNetAmount},
                                         std::pair{txt_Tot_Paid, ColPaid}, std::pair{txt_Tot_Balance, ColBalance}})
            widened = core::HoldFigure(grd_Invoice, col, total) || widened;
        // The names give way only when a column widened.
        if (widened)
            core::FitNameColumns(grd_Invoice);
    }
    placeTotals();
}

// Runs the search and fills the list, its widths and totals from what it found.
void frm_invoice::SearchInvoices()
{
    // The rows meeting the search filters replace the listed ones.
    std::vector<InvoiceListRow> rows = SearchInvoiceRows(searchFields());
    listed_ = std::move(rows);
    // Clicks are ignored while the grid is filled; loading clears the flag when this returns.
    loadingList_ = true;
    FlagReset loading{loadingList_};
    FillInvoiceGrid(grd_Invoice, listed_);
    core::FitNameColumns(grd_Invoice);
    // The totals are worked out from every listed row, not shifted as refreshDeal does.
    totals_ = ListTotals(listed_);
    showTotals();
}

// Moves each total under its column as the list now stands, hiding them when the search type is
// "All".
void frm_invoice::placeTotals()
{
    // Runs before the list exists or has its balance column, from firstShown and early events; it
    // then does nothing.
    if (!grd_Invoice || grd_Invoice->cols() <= ColBalance)
        return;
    // Each total stands under its column as the list is scrolled now.
    const bool shown = cmb_s_Scr_Type->currentIndex() > 0;
    // shown is false for "All", so the totals are hidden rather than placed.
    core::PlaceTotalUnder(txt_Tot_Fee, grd_Invoice, ColAmount, totalsRow_, shown);
    core::PlaceTotalUnder(txt_Tot_NetFee, grd_Invoice, ColNetAmount, totalsRow_, shown);
    core::PlaceTotalUnder(txt_Tot_Paid, grd_Invoice, ColPaid, totalsRow_, shown);
    core::PlaceTotalUnder(txt_Tot_Balance, grd_Invoice, ColBalance, totalsRow_, shown);
}

// Checks that the search's From date does not fall after its To date.
bool frm_invoice::datesInOrder()
{
    const QDate from = core::ListsDate(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
    const QDate to = core::ListsDate(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
    // cmb_s_DayFrom is passed along with the two dates.
    return core::DateRangeInOrder(from, to, cmb_s_DayFrom);
}

// Searches with the current filters, telling the user when nothing was found.
void frm_invoice::cmd_Search_Click()
{
    TrapErrors([this] {
        // A range out of order stops the search.
        if (!datesInOrder())
            return;
        SearchInvoices();
        if (listed_.empty())
            platform::ui::inform(QStringLiteral("No search data found"));
    });
}

// Enables the printing that the chosen search type allows, and clears the totals for "All".
void frm_invoice::cmb_s_Scr_Type_Click()
{
    TrapErrors([this] {
        const int type = cmb_s_Scr_Type->currentIndex();
        // The list can be printed only for one type, not for "All".
        cmd_Print->setEnabled(type > 0);
        enableBalancePrint();
        // "All" empties the four total boxes.
        if (type <= 0)
            for (QLineEdit* total : {txt_Tot_Fee, txt_Tot_NetFee, txt_Tot_Paid, txt_Tot_Balance})
                total->clear();
        // The totals are placed again, hidden for "All".
        placeTotals();
    });
}

// The balance print depends on the grouping as well as the type.
void frm_invoice::cmb_s_GroupBy_Click()
{
    enableBalancePrint();
}

// Enables the balance print for invoices in any grouping but by services; the search type position
// equals the Invoice type value since "All" is at position 0.
void frm_invoice::enableBalancePrint()
{
    // Balances are printed for invoices, in every grouping that has a balance list.
    cmd_Balance->setEnabled(cmb_s_Scr_Type->currentIndex() == Invoice &&
                            cmb_s_GroupBy->currentIndex() != GroupServices);
}

// Puts a report request into the application's report state and shows the report; a kind of 0 or
// below sends nothing.
void frm_invoice::sendRequest(const SalesReportRequest& request)
{
    // A request of kind 0 or less has no report to show.
    if (request.kind <= 0)
        return;
    // The request is written into the shared application state, which the report screen reads.
    core::ReportRequest& report = core::App().Report;
    report.ReportType = request.kind;
    report.ReportTitle = request.title;
    report.ReportSelectionFormula = request.formula;
    // Values from position 1 on are copied; an empty value leaves its slot in the report state
    // unwritten.
    for (size_t value = 1; value < request.values.size(); ++value)
        if (!request.values[value].isEmpty())
            report.ReportFormulaValues[value] = request.values[value];
    core::frm_Report::ShowReport();
}

// Prints the searched list, grouped as chosen, for a range in order.
void frm_invoice::cmd_Print_Click()
{
    TrapErrors([this] {
        if (!datesInOrder())
            return;
        // Nothing chosen in the grouping counts as position 0, no grouping.
        sendRequest(SalesListReport(searchFields(), Grouping(std::max(0, cmb_s_GroupBy->currentIndex()))));
    });
}

// Prints the balances of the searched documents, grouped as chosen, for a range in order.
void frm_invoice::cmd_Balance_Click()
{
    TrapErrors([this] {
        if (!datesInOrder())
            return;
        // Built from the same filters and grouping as the list print.
        sendRequest(SalesBalanceReport(searchFields(), Grouping(std::max(0, cmb_s_GroupBy->currentIndex()))));
    });
}

// Prints the opened document as the chosen type.
void frm_invoice::cmd_View_Click()
{
    // The opened id is 0 for a new document, and the choice is one past the type list's position.
    TrapErrors([this] { sendRequest(DocumentReport(openedDocumentId_, cmb_Scr_Type->currentIndex() + 1)); });
}

} // namespace sales
