/*
 * Runs the expenses screen: an entry form for one expense, a search frame, and a list with unit
 * and amount totals kept under their columns. Lsub_ResetExpenseForm puts the form in Add mode,
 * refills every list and reloads the list for the default date range. Entering a list row opens
 * that expense in Edit mode. Save, Modify and Delete are enabled only when every required part is
 * set, and only in their own mode. Category ids are kept in categoryTag_ and searchCategoryTag_,
 * apart from the boxes' text; suppressCategoryChange_ stops the change handlers from clearing an
 * id while code writes the text. A timer keeps the totals lined up under the list as it scrolls or
 * resizes.
 */
#include "finance/frm_expenses.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "masters/CategoryTreeScreen.h"
#include "masters/Lookups.h"
#include "masters/QuickAdd.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace finance {

using platform::ui::ComboBox;
using platform::ui::CommandButton;
using platform::ui::TrapErrors;
using platform::ui::TreeNode;
using platform::ui::TreeView;
using platform::ui::TwipsToPixels;

namespace {

// Spelling of the mode name that entryMode() returns.
constexpr core::ModeSpelling kModeSpelling = core::ModeSpelling::Capitals; // "ADD" and "EDIT"
// The drop-down tree's size; the width also goes to ToggleDropUnder so the tree can be placed
// under its box.
constexpr int kDropDownWidth = 2865;                                       // twips
constexpr int kDropDownHeight = 1410;                                      // twips

} // namespace

frm_expenses::frm_expenses(QWidget* parent) : QWidget(parent)
{
    // On the first showing, the totals are placed under their columns once the list has its real
    // geometry.
    core::SetUpWorkingScreen(this, QStringLiteral("frm_expenses"), QStringLiteral("Expenses"),
                             {.firstShown = [this] { Timer2_Timer(); }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buildEntry(layout);
    buildSearch(layout);
    buildList(layout);
    // After a quick add, the supplier lists and the category tree are read again so the new entry
    // can be picked.
    quickAdd = new masters::QuickAddCaller(
        [this] {
            Lsub_LoadSuppliers();
            Lsub_LoadCategoryTree();
        },
        this);
    connectHandlers();

    TrapErrors([this] {
        // The search range lists are filled and set before the reset, because the reset loads the
        // list by rangeOnly().
        setDefaultRange();
        Lsub_ResetExpenseForm();
    });
    // From here on the timer places the totals every 100 ms.
    Timer2->start();
}

void frm_expenses::buildEntry(QVBoxLayout* layout)
{
    using core::Entry;
    txt_Category = core::MakeField(this, QStringLiteral("txt_Category"), {.widthTwips = 2865, .selectOnFocus = true});
    // The box is read-only: its text comes from the tree or from an opened row, and categoryTag_
    // holds the id that is saved.
    txt_Category->setReadOnly(true);
    txt_Category->setFocusPolicy(Qt::ClickFocus); // chosen with the arrow beside it
    cmd_Down = core::MakeSideButton(this, QStringLiteral("cmd_Down"), txt_Category);
    cmd_Down->setToolTip(QStringLiteral("Choose a category"));
    cmd_AddCategory = core::MakeSideButton(this, QStringLiteral("cmd_AddCategory"), txt_Category, QStringLiteral("+"));
    cmd_AddCategory->setToolTip(QStringLiteral("Add an expense category"));
    // Units and unit price share this look: decimal keys only, at most 15 characters.
    const core::FieldLook amount{
        .widthTwips = 1500, .keys = core::KeyFilter::Decimal, .maxLength = 15, .selectOnFocus = true, .figure = true};
    txt_Unit = core::MakeField(this, QStringLiteral("txt_Unit"), amount);
    txt_UnitPrice = core::MakeField(this, QStringLiteral("txt_UnitPrice"), amount);
    // The price is stored as the list shows it, to the cent.
    core::TakeWholeCents(txt_UnitPrice);
    txt_Total = core::MakeField(this, QStringLiteral("txt_Total"), {.widthTwips = 1500, .figure = true});
    // The total is never typed; only Lsub_ComputeTotal writes it.
    txt_Total->setReadOnly(true);
    txt_Total->setEnabled(false);
    txt_Description = core::MakeField(this, QStringLiteral("txt_Description"),
                                      {.widthTwips = 4200, .maxLength = 200, .selectOnFocus = true});
    const core::FieldLook list{.widthTwips = 2865};
    cmb_Suppliers = core::MakeCombo(this, QStringLiteral("cmb_Suppliers"), list);
    cmd_AddDesignation =
        core::MakeSideButton(this, QStringLiteral("cmd_AddDesignation"), txt_Category, QStringLiteral("+"));
    cmd_AddDesignation->setToolTip(QStringLiteral("Add a supplier"));
    cmb_Mode = core::MakeCombo(this, QStringLiteral("cmb_Mode"), list);
    dtp_ExpDate = core::MakeDatePicker(this, QStringLiteral("dtp_ExpDate"), 2000);
    cmb_MadeBy = core::MakeCombo(this, QStringLiteral("cmb_MadeBy"), list);
    cmb_Status = core::MakeCombo(this, QStringLiteral("cmb_Status"), list);

    core::EntryForm form(this);
    form.add(0, 0, QStringLiteral("Category"), core::Beside(this, {txt_Category, cmd_Down, cmd_AddCategory}),
             Entry::Required)
        .add(1, 0, QStringLiteral("Units"), txt_Unit, Entry::Required)
        .add(2, 0, QStringLiteral("Unit Price"), txt_UnitPrice, Entry::Required)
        .add(3, 0, QStringLiteral("Total"), txt_Total, Entry::Required)
        .add(4, 0, QStringLiteral("Description"), txt_Description)
        .add(0, 1, QStringLiteral("Supplier"), core::Beside(this, {cmb_Suppliers, cmd_AddDesignation}), Entry::Required)
        .add(1, 1, QStringLiteral("Payment Mode"), cmb_Mode, Entry::Required)
        .add(2, 1, QStringLiteral("Date"), dtp_ExpDate, Entry::Required)
        .add(3, 1, QStringLiteral("Madeby"), cmb_MadeBy, Entry::Required)
        .add(4, 1, QStringLiteral("Status"), cmb_Status, Entry::Required);
    // Column 5 takes the spare width, so the form's columns stay packed to the left.
    form.grid()->setColumnStretch(5, 1);

    const core::EntryButtons buttons = core::MakeEntryButtons(this);
    cmd_Add = buttons.add;
    cmd_Modify = buttons.edit;
    cmd_Save = buttons.save;
    cmd_Delete = buttons.remove;

    // One tree serves both category boxes; dropDownTag_ records which box it was opened for.
    trv_DropDown = new TreeView(this);
    trv_DropDown->setObjectName(QStringLiteral("trv_DropDown"));
    trv_DropDown->setEditTriggers(QAbstractItemView::NoEditTriggers); // no node is renamed in place
    trv_DropDown->setFixedSize(TwipsToPixels(kDropDownWidth), TwipsToPixels(kDropDownHeight));
    trv_DropDown->hide();

    layout->addLayout(form.grid());
    layout->addLayout(core::ButtonRow({cmd_Add, cmd_Modify, cmd_Save, cmd_Delete}));
}

void frm_expenses::buildSearch(QVBoxLayout* layout)
{
    frame_Search = new QGroupBox(QStringLiteral("Search"), this);
    frame_Search->setObjectName(QStringLiteral("frame_Search"));
    txt_s_Category =
        core::MakeField(frame_Search, QStringLiteral("txt_s_Category"), {.widthTwips = 2400, .selectOnFocus = true});
    cmd_s_Down = core::MakeSideButton(frame_Search, QStringLiteral("cmd_s_Down"), txt_Category);
    cmd_s_Down->setToolTip(QStringLiteral("Choose a category"));
    txt_s_SearchString = core::MakeField(frame_Search, QStringLiteral("txt_s_SearchString"),
                                         {.widthTwips = 2600, .selectOnFocus = true});
    const auto list = [this](const char* name, int widthTwips) {
        return core::MakeCombo(frame_Search, QString::fromLatin1(name), {.widthTwips = widthTwips});
    };
    cmb_s_Mode = list("cmb_s_Mode", 2400);
    cmb_s_MadeBy = list("cmb_s_MadeBy", 2400);
    cmb_s_Status = list("cmb_s_Status", 2600);
    cmb_s_Suppliers = list("cmb_s_Suppliers", 2400);
    cmb_s_MonthFrom = list("cmb_s_MonthFrom", 1500);
    cmb_s_DayFrom = list("cmb_s_DayFrom", 750);
    cmb_s_YearFrom = list("cmb_s_YearFrom", 1000);
    cmb_s_MonthTo = list("cmb_s_MonthTo", 1500);
    cmb_s_DayTo = list("cmb_s_DayTo", 750);
    cmb_s_YearTo = list("cmb_s_YearTo", 1000);
    // The six range lists are grouped so Search and Print can check that the From date is not
    // after the To date before they run.
    searchRange_ = {cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo};
    cmd_Search = core::MakeBoldButton(frame_Search, QStringLiteral("Search"), QStringLiteral("cmd_Search"),
                                      core::ButtonColour::Search);
    cmd_Print = core::MakeBoldButton(frame_Search, QStringLiteral("Print"), QStringLiteral("cmd_Print"),
                                     core::ButtonColour::Print);

    auto* search = new QGridLayout(frame_Search);
    search->setHorizontalSpacing(10);
    search->setVerticalSpacing(6);
    const auto caption = [this](const char* text) { return new QLabel(QString::fromLatin1(text), frame_Search); };
    search->addWidget(caption("Category"), 0, 0);
    search->addWidget(core::Beside(frame_Search, {txt_s_Category, cmd_s_Down}), 0, 1);
    search->addWidget(caption("Search by Description or Supplier"), 0, 2);
    search->addWidget(txt_s_SearchString, 0, 3);
    search->addWidget(caption("Payment Mode"), 0, 4);
    search->addWidget(cmb_s_Mode, 0, 5);
    search->addWidget(caption("Made By"), 1, 0);
    search->addWidget(cmb_s_MadeBy, 1, 1);
    search->addWidget(caption("Status"), 1, 2);
    search->addWidget(cmb_s_Status, 1, 3);
    search->addWidget(caption("Supplier"), 1, 4);
    search->addWidget(cmb_s_Suppliers, 1, 5);
    search->addWidget(caption("Date from"), 2, 0);
    search->addWidget(core::Beside(frame_Search, {cmb_s_MonthFrom, cmb_s_DayFrom, cmb_s_YearFrom}), 2, 1);
    search->addWidget(caption("Date to"), 2, 2);
    search->addWidget(core::Beside(frame_Search, {cmb_s_MonthTo, cmb_s_DayTo, cmb_s_YearTo}), 2, 3);
    search->addLayout(core::ButtonRow({cmd_Search, cmd_Print}, core::RowAlign::Right, 6), 2, 4, 1, 2);
    layout->addWidget(frame_Search);
}

void frm_expenses::buildList(QVBoxLayout* layout)
{
    // The list, with its totals kept under their columns.
    grd_Expenses = new platform::ui::FlexGrid(this);
    grd_Expenses->setObjectName(QStringLiteral("grd_Expenses"));
    grd_Expenses->setMinimumWidth(TwipsToPixels(13000));
    grd_Expenses->setFixedHeight(TwipsToPixels(3300));
    core::GivesWayToRoom(grd_Expenses, 1500); // a smaller main window: fewer rows show
    // Mouse tracking lets mouseMove arrive with no button pressed, which is what drives the cell
    // tooltips.
    grd_Expenses->setMouseTracking(true);
    totalsRow_ = new QWidget(this);
    txt_TotalQuantity = core::MakeTotalField(totalsRow_, QStringLiteral("txt_TotalQuantity"));
    txt_TotalAmount = core::MakeTotalField(totalsRow_, QStringLiteral("txt_TotalAmount"));
    for (QLineEdit* total : {txt_TotalQuantity, txt_TotalAmount})
        total->setText(platform::db::FormatMoney(0));
    // The totals row is fixed at the height of one field, so it takes no more room than its boxes.
    totalsRow_->setFixedHeight(txt_TotalAmount->sizeHint().height());
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    layout->addWidget(grd_Expenses);
    // The negative spacing pulls the totals row up against the bottom of the list.
    layout->addSpacing(-8);
    layout->addWidget(totalsRow_);
    core::NamesTakeRoom(grd_Expenses,
                        {ExpenseCol::Category, ExpenseCol::Description, ExpenseCol::MadeBy, ExpenseCol::Supplier},
                        {totalsRow_});
}

void frm_expenses::connectHandlers()
{
    connect(cmd_Add, &QPushButton::clicked, this, &frm_expenses::cmd_Add_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_expenses::cmd_Save_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &frm_expenses::cmd_Modify_Click);
    connect(cmd_Delete, &QPushButton::clicked, this, &frm_expenses::cmd_Delete_Click);
    connect(cmd_Search, &QPushButton::clicked, this, &frm_expenses::cmd_Search_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &frm_expenses::cmd_Print_Click);
    connect(cmd_Down, &QToolButton::clicked, this, &frm_expenses::cmd_Down_Click);
    connect(cmd_s_Down, &QToolButton::clicked, this, &frm_expenses::cmd_s_Down_Click);
    connect(cmd_AddCategory, &QToolButton::clicked, this, &frm_expenses::cmd_AddCategory_Click);
    connect(cmd_AddDesignation, &QToolButton::clicked, this, &frm_expenses::cmd_AddDesignation_Click);
    connect(trv_DropDown, &TreeView::nodeClick, this, &frm_expenses::trv_DropDown_NodeClick);
    connect(txt_Category, &QLineEdit::textChanged, this, &frm_expenses::txt_Category_Change);
    connect(txt_s_Category, &QLineEdit::textChanged, this, &frm_expenses::txt_s_Category_Change);
    // Units, unit price and total stay within the largest figure, typed or pasted.
    for (QLineEdit* box : {txt_Unit, txt_UnitPrice}) {
        // The limit checks both boxes together, so a change to either is judged with the other's
        // current text; the same check decides whether a total is shown.
        core::LimitFigureBox(
            box, [this] { return FiguresWithinLargest(txt_Unit->text(), txt_UnitPrice->text()); }, kFigureLimitMessage);
        connect(box, &QLineEdit::textChanged, this, &frm_expenses::txt_Amount_Change);
    }
    connect(txt_Description, &QLineEdit::textChanged, this, [this] { TrapErrors([this] { Lsub_RefreshButtons(); }); });
    for (ComboBox* combo : {cmb_MadeBy, cmb_Mode, cmb_Status, cmb_Suppliers})
        connect(combo, &ComboBox::clicked, this, [this] { TrapErrors([this] { Lsub_RefreshButtons(); }); });
    // A new month or year refills its day list.
    core::DaysFollowMonth(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom);
    core::DaysFollowMonth(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo);
    connect(grd_Expenses, &platform::ui::FlexGrid::enterCell, this, &frm_expenses::grd_Expenses_EnterCell);
    connect(grd_Expenses, &platform::ui::FlexGrid::mouseMove, this, &frm_expenses::grd_Expenses_MouseMove);
    connect(Timer2, &QTimer::timeout, this, &frm_expenses::Timer2_Timer);
}

void frm_expenses::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The totals are placed again each time the screen is shown.
    Timer2_Timer();
}

QString frm_expenses::entryMode() const
{
    return core::EntryModeText(entryMode_, kModeSpelling);
}

void frm_expenses::setDefaultRange()
{
    core::FillDateCombos(cmb_s_DayFrom, cmb_s_MonthFrom, cmb_s_YearFrom, QString());
    core::FillDateCombos(cmb_s_DayTo, cmb_s_MonthTo, cmb_s_YearTo, QString());
    const QDate from = DefaultFromDate(platform::sys::Today(), core::App().FinanceStartMonth);
    cmb_s_MonthFrom->setListIndex(from.month() - 1);
    // If the default year is not in the list, the year list is left as it was.
    const int year = cmb_s_YearFrom->findText(QString::number(from.year()));
    if (year >= 0)
        cmb_s_YearFrom->setListIndex(year);
    cmb_s_DayFrom->setListIndex(0);
}

ExpenseSearch frm_expenses::searchFields(bool withText) const
{
    ExpenseSearch search = rangeOnly();
    // The category comes from the id picked in the tree, not from the box's text.
    search.categoryId = int(core::LeadingNumber(searchCategoryTag_));
    if (withText)
        search.text = txt_s_SearchString->text();
    // Index 0 of each search list is its "All" item, which gives an id of 0 instead of a code.
    search.modeId = cmb_s_Mode->currentIndex() > 0 ? cmb_s_Mode->currentCode() : 0;
    search.statusId = cmb_s_Status->currentIndex() > 0 ? cmb_s_Status->currentCode() : 0;
    search.madeById = cmb_s_MadeBy->currentIndex() > 0 ? cmb_s_MadeBy->currentCode() : 0;
    search.supplierId = cmb_s_Suppliers->currentIndex() > 0 ? cmb_s_Suppliers->currentCode() : 0;
    return search;
}

ExpenseEntry frm_expenses::entryFields() const
{
    ExpenseEntry entry;
    entry.categoryId = int(core::LeadingNumber(categoryTag_));
    entry.details = txt_Description->text().trimmed();
    // A figure of the opened expense still showing as it was opened is the stored one, to its last bit.
    entry.quantity =
        txt_Unit->text() == openedUnits_.shown ? openedUnits_.stored : core::LeadingNumber(txt_Unit->text());
    entry.price =
        txt_UnitPrice->text() == openedPrice_.shown ? openedPrice_.stored : core::AmountValue(txt_UnitPrice->text());
    entry.modeId = cmb_Mode->currentCode();
    entry.date = dtp_ExpDate->value();
    entry.madeById = cmb_MadeBy->currentCode();
    entry.statusId = cmb_Status->currentCode();
    entry.supplierId = cmb_Suppliers->currentCode();
    return entry;
}

void frm_expenses::Lsub_ResetExpenseForm()
{
    // The edit id and the opened figures are cleared so a new entry never reuses a stored value.
    editExpenseId_ = 0;
    openedUnits_ = {};
    openedPrice_ = {};
    Lsub_LoadExpenseGrid(rangeOnly());
    categoryTag_.clear();
    txt_Category->clear();
    txt_Total->clear();
    txt_Description->clear();
    txt_Unit->clear();
    txt_UnitPrice->clear();
    Lsub_LoadSuppliers();
    // Each master list is read once, then fills the entry list with "Select" first and the search
    // list with "All" first.
    const std::vector<core::CodeName> modes = masters::PaymentModeNames();
    core::FillComboFromRows(cmb_Mode, modes, QStringLiteral("Select"));
    core::FillComboFromRows(cmb_s_Mode, modes, QStringLiteral("All"));
    dtp_ExpDate->setValue(platform::sys::Today());
    const std::vector<core::CodeName> employees = masters::EmployeeNames();
    core::FillComboFromRows(cmb_MadeBy, employees, QStringLiteral("Select"));
    core::FillComboFromRows(cmb_s_MadeBy, employees, QStringLiteral("All"));
    const std::vector<core::CodeName> statuses = masters::PaymentStatusNames();
    core::FillComboFromRows(cmb_Status, statuses, QStringLiteral("Select"));
    core::FillComboFromRows(cmb_s_Status, statuses, QStringLiteral("All"));
    Lsub_LoadCategoryTree();
    // Back in Add mode, every action button stays off until Lsub_RefreshButtons finds the form
    // complete.
    entryMode_ = core::EntryMode::Add;
    cmd_Save->setEnabled(false);
    cmd_Modify->setEnabled(false);
    cmd_Delete->setEnabled(false);
}

void frm_expenses::Lsub_LoadSuppliers()
{
    const std::vector<core::CodeName> suppliers = masters::SupplierNames();
    core::FillComboFromRows(cmb_Suppliers, suppliers, QStringLiteral("Select"));
    core::FillComboFromRows(cmb_s_Suppliers, suppliers, QStringLiteral("All"));
}

void frm_expenses::Lsub_LoadCategoryTree()
{
    masters::ShowCategoryTree(trv_DropDown, masters::ArrangeCategoryTree(ReadExpenseCategoryRows()));
}

void frm_expenses::Lsub_LoadExpenseGrid(const ExpenseSearch& search)
{
    ExpenseList list = ReadExpenseList(search);
    // listed_ runs in step with the grid's rows: grid row r is listed_[r - 1], and row 0 is the
    // heading.
    listed_ = std::move(list.rows);
    // A reload by code opens no record.
    loadingList_ = true;
    core::ShowList(grd_Expenses, kExpenseListColumns, std::move(list.cells));
    loadingList_ = false;
    // The amounts hold any figure without the rows being read: the years of expenses make a long list.
    for (const int col : {ExpenseCol::Quantity, ExpenseCol::Price, ExpenseCol::Total})
        core::HoldFigure(grd_Expenses, col, core::kWidestAmount);
    core::FitNameColumns(grd_Expenses);
    for (const int col : {ExpenseCol::Quantity, ExpenseCol::Price, ExpenseCol::Total})
        grd_Expenses->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    // The totals come from the list that was read, not from adding up the grid's cells.
    txt_TotalQuantity->setText(platform::db::FormatTotal(list.totals.units));
    txt_TotalAmount->setText(platform::db::FormatMoney(list.totals.amount));
    // The new list may have changed the column widths, so the totals are placed again.
    Timer2_Timer();
}

void frm_expenses::Lsub_RefreshButtons()
{
    // Complete means a picked category id above 0, a total above 0, and each of the four lists
    // past its "Select" item; a total showing 0, or a list still on "Select", leaves every button
    // off.
    const bool complete = core::LeadingNumber(categoryTag_) > 0 && core::LeadingNumber(txt_Total->text()) > 0 &&
                          cmb_MadeBy->currentIndex() > 0 && cmb_Status->currentIndex() > 0 &&
                          cmb_Mode->currentIndex() > 0 && cmb_Suppliers->currentIndex() > 0;
    // Save is for Add mode only; Modify and Delete are for Edit mode only.
    cmd_Save->setEnabled(complete && entryMode_ == core::EntryMode::Add);
    cmd_Modify->setEnabled(complete && entryMode_ == core::EntryMode::Edit);
    cmd_Delete->setEnabled(complete && entryMode_ == core::EntryMode::Edit);
}

void frm_expenses::Lsub_ComputeTotal()
{
    // A total beyond the largest figure is never shown (nor saved): the box stays empty.
    const bool within = FiguresWithinLargest(txt_Unit->text(), txt_UnitPrice->text());
    txt_Total->setText(within ? TotalText(txt_Unit->text(), txt_UnitPrice->text()) : QString());
}

void frm_expenses::txt_Amount_Change()
{
    TrapErrors([this] {
        Lsub_ComputeTotal();
        // A new total reaches the buttons at once.
        Lsub_RefreshButtons();
    });
}

void frm_expenses::txt_Category_Change()
{
    TrapErrors([this] {
        // Writes made by code keep the id; any other change of the text, such as the clear in the
        // reset, drops it, so Save stays off until a node is picked.
        if (suppressCategoryChange_)
            return;
        categoryTag_.clear();
        Lsub_RefreshButtons();
    });
}

void frm_expenses::txt_s_Category_Change()
{
    TrapErrors([this] {
        if (!suppressCategoryChange_)
            searchCategoryTag_.clear();
    });
}

void frm_expenses::toggleDropDown(const QString& tag, QLineEdit* under, QWidget* rightEdge)
{
    // "1" stands for the entry box and "2" for the search box; the node click reads this to know
    // which id and text to set.
    dropDownTag_ = tag;
    // The tree drops down under the box that it serves.
    core::ToggleDropUnder(trv_DropDown, under, rightEdge, kDropDownWidth);
}

void frm_expenses::cmd_Down_Click()
{
    TrapErrors([this] { toggleDropDown(QStringLiteral("1"), txt_Category, cmd_AddCategory); });
}

void frm_expenses::cmd_s_Down_Click()
{
    TrapErrors([this] { toggleDropDown(QStringLiteral("2"), txt_s_Category, cmd_s_Down); });
}

void frm_expenses::trv_DropDown_NodeClick(TreeNode* node)
{
    TrapErrors([this, node] {
        if (!node)
            return;
        // The flag stops the setText below from clearing the id that was just set.
        suppressCategoryChange_ = true;
        const QString id = QString::number(masters::CategoryNodeId(TreeView::key(node)));
        if (dropDownTag_ == QLatin1String("1")) {
            categoryTag_ = id;
            txt_Category->setText(node->text(0));
        } else if (dropDownTag_ == QLatin1String("2")) {
            searchCategoryTag_ = id;
            txt_s_Category->setText(node->text(0));
        }
        trv_DropDown->hide();
        // The flag is cleared before the button refresh, and again after TrapErrors so that an
        // error thrown inside cannot leave it set.
        suppressCategoryChange_ = false;
        Lsub_RefreshButtons();
    });
    suppressCategoryChange_ = false;
}

void frm_expenses::grd_Expenses_EnterCell()
{
    // While Lsub_LoadExpenseGrid fills the grid, a moving current cell opens no expense.
    if (loadingList_)
        return;
    TrapErrors([this] {
        const int row = grd_Expenses->row();
        // The heading row, rows past the end of listed_, and rows without an id above 0 open
        // nothing.
        if (row < 1 || size_t(row) > listed_.size() || listed_[size_t(row - 1)].id <= 0)
            return;
        // A copy: the handlers of the fields below may reload the list.
        const ExpenseListRow expense = ListedExpenseAt(*grd_Expenses, row, listed_[size_t(row - 1)]);
        suppressCategoryChange_ = true;
        entryMode_ = core::EntryMode::Edit;
        editExpenseId_ = expense.id;
        categoryTag_ = QString::number(expense.categoryId);
        txt_Category->setText(expense.category);
        txt_Description->setText(expense.description);
        // The figures as stored, every decimal kept ("33.335"): an Edit that
        // changes neither writes each back unchanged.
        txt_Unit->setText(core::ExactNumber(expense.quantity));
        txt_UnitPrice->setText(core::StoredAmountText(expense.price));
        // The opened pairs are recorded from the text as the boxes now show it, so entryFields
        // matches it exactly when nothing was changed.
        openedUnits_ = {txt_Unit->text(), expense.quantity};
        openedPrice_ = {txt_UnitPrice->text(), expense.price};
        core::SelectComboItem(cmb_Suppliers, expense.supplierId, QString());
        core::SelectComboItem(cmb_Mode, expense.modeId, QString());
        dtp_ExpDate->setValue(expense.date);
        core::SelectComboItem(cmb_MadeBy, expense.madeById, QString());
        Lsub_ComputeTotal();
        core::SelectComboItem(cmb_Status, expense.statusId, QString());
        Lsub_RefreshButtons();
    });
    // Cleared here too, in case TrapErrors caught an error before the flag was reset.
    suppressCategoryChange_ = false;
}

void frm_expenses::grd_Expenses_MouseMove()
{
    const int row = grd_Expenses->mouseRow();
    const int col = grd_Expenses->mouseCol();
    // The mouse can be outside every cell; only a position inside the grid gets a tooltip.
    if (row >= 0 && col >= 0 && row < grd_Expenses->rows() && col < grd_Expenses->cols())
        grd_Expenses->setToolTip(grd_Expenses->textMatrix(row, col));
}

void frm_expenses::Timer2_Timer()
{
    // The totals follow their columns when the list scrolls sideways or a column is resized.
    if (grd_Expenses->cols() <= ExpenseCol::Total)
        return;
    core::PlaceTotalUnder(txt_TotalQuantity, grd_Expenses, ExpenseCol::Quantity, totalsRow_);
    core::PlaceTotalUnder(txt_TotalAmount, grd_Expenses, ExpenseCol::Total, totalsRow_);
}

void frm_expenses::cmd_Add_Click()
{
    TrapErrors([this] { Lsub_ResetExpenseForm(); });
}

void frm_expenses::cmd_Save_Click()
{
    TrapErrors([this] {
        InsertExpense(entryFields());
        platform::ui::inform(QStringLiteral("Stored Successfully"));
        // "Yes" keeps the category, supplier, mode, date, made by and status, and clears only the
        // figures and the description for the next entry.
        if (platform::ui::question(QStringLiteral("Do you want to add more expenses for the same category?"))) {
            txt_Unit->clear();
            txt_UnitPrice->clear();
            txt_Description->clear();
            Lsub_LoadExpenseGrid(rangeOnly());
            Lsub_RefreshButtons();
        } else {
            Lsub_ResetExpenseForm();
        }
    });
}

void frm_expenses::cmd_Modify_Click()
{
    TrapErrors([this] {
        // A false return means the expense was gone and the form is already reset, so no success
        // box is shown.
        if (!changeEdited([this] { UpdateExpense(editExpenseId_, entryFields()); }))
            return;
        platform::ui::inform(QStringLiteral("Edited Successfully"));
        Lsub_ResetExpenseForm();
    });
}

void frm_expenses::cmd_Delete_Click()
{
    TrapErrors([this] {
        if (!platform::ui::question(QStringLiteral("Are you sure to delete?")))
            return;
        if (!changeEdited([this] { DeleteExpense(editExpenseId_); }))
            return;
        platform::ui::inform(QStringLiteral("Deleted Successfully"));
        Lsub_ResetExpenseForm();
    });
}

// Only RecordGone is handled here; any other error goes on to the caller's TrapErrors.
bool frm_expenses::changeEdited(const std::function<void()>& change)
{
    try {
        change();
        return true;
    } catch (const platform::db::RecordGone&) {
        // Another user deleted the expense being edited: say so and start again.
        platform::ui::inform(kExpenseGone);
        Lsub_ResetExpenseForm();
        return false;
    }
}

void frm_expenses::cmd_AddCategory_Click()
{
    quickAdd->open(core::Screen::ExpenseCategories, QString(), txt_Category);
}

void frm_expenses::cmd_AddDesignation_Click()
{
    quickAdd->open(core::Screen::Suppliers, masters::kNotAuthorisedSuppliers, cmb_Suppliers);
}

void frm_expenses::cmd_Search_Click()
{
    TrapErrors([this] {
        // A range that is out of order searches nothing.
        if (!searchRange_.inOrder())
            return;
        // Search includes the free text; Print builds its selection without it.
        Lsub_LoadExpenseGrid(searchFields(true));
        if (listed_.empty())
            platform::ui::inform(QStringLiteral("No search data found"));
    });
}

void frm_expenses::cmd_Print_Click()
{
    TrapErrors(
        [this] {
            if (!searchRange_.inOrder())
                return;
            // The hourglass shows until the report window has the report.
            const platform::ui::WaitCursor wait;
            const ExpenseSearch search = searchFields(false);
            core::ReportRequest& request = core::App().Report;
            request.ReportType = core::Number(core::Report::Expenses);
            request.ReportSelectionFormula = ExpensesSelectionFormula(search);
            // Formula values 1 and 2 give the report the range's From and To dates.
            request.ReportFormulaValues[1] = ReportDateValue(search.from);
            request.ReportFormulaValues[2] = ReportDateValue(search.to);
            core::frm_Report::ShowReport();
        },
        core::kProgramExeTitle); // this box carries the program's own title
}

} // namespace finance
