/*
 * Runs the Customer File screen: an entry form for one customer and its contact persons, a grid
 * listing customers, a search box with a pick list that floats over the grid, and two report
 * buttons. The constructor builds the widgets, sets the tab order and connects the handlers, then
 * ClearForNew puts the form in Add mode, and a grid or pick-list click calls LoadCustomer to put
 * it in Edit mode. After a save, edit or delete, ClearForNew gets a ListChange so that mendLists
 * can patch the grid and the parent-company box in place, and only a failed patch reads the whole
 * list again. Contact persons live in ContactRows from index 1 on, with CurrentContactRow the one
 * on screen; the contact fields write into that row as they change. listedIds_ holds the keys of
 * the grid's rows, so grid row r shows listedIds_[r - 1].
 */
#include "customers/frm_Customer_File.h"

#include <algorithm>
#include <array>

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "admin/DocumentNumbers.h"
#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/frm_Report.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "core/TextBoxKeys.h"
#include "masters/Lookups.h"
#include "masters/QuickAdd.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Shell.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace customers {

using platform::ui::ComboBox;
using platform::ui::CommandButton;
using platform::ui::ListBox;
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;

namespace {

constexpr core::ModeSpelling kModeSpelling = core::ModeSpelling::Title; // "Add" and "Edit"
// The first entry of the designation, department and country boxes; the parent-company box uses "-
// Select -" without the trailing blank.
const QString kSelectWithBlank = QStringLiteral("- Select - ");
// The list's columns that show whole (File #s, grades, phones, faxes, zip codes), each as wide as its widest
// text or its title; the names and addresses take the rest, and may be cut.
constexpr int kFigureCols[] = {CustomerCol::FileNo, CustomerCol::Grade, CustomerCol::Phone, CustomerCol::Fax,
                               CustomerCol::Zip};

// A list with a tick box on each entry and a fixed height of 1500 twips; used for the employees
// and the business fields.
ListBox* MakeTickList(QWidget* parent, const QString& name)
{
    auto* list = new ListBox(parent);
    list->setObjectName(name);
    list->setCheckBoxes(true);
    list->setFixedHeight(TwipsToPixels(1500));
    return list;
}

// Collects the codes of the ticked entries in list order; with nothing ticked the vector is empty,
// which UpdateCustomerButtons treats as an incomplete entry for the employees.
std::vector<int> TickedCodes(const ListBox* list)
{
    std::vector<int> codes;
    for (int index = 0; index < list->count(); ++index)
        if (list->isChecked(index))
            codes.push_back(list->itemCode(index));
    return codes;
}

// Sets every entry's tick from whether its code is in codes, so ticks left by the customer shown
// before are cleared as well.
void TickCodes(ListBox* list, const std::vector<int>& codes)
{
    for (int index = 0; index < list->count(); ++index)
        list->setChecked(index, std::find(codes.begin(), codes.end(), list->itemCode(index)) != codes.end());
}

// Selects the entry with that code; with none, nothing stays selected.
void SelectCode(ComboBox* combo, int code)
{
    core::SelectComboItem(combo, code, QString());
}

} // namespace

frm_Customer_File::frm_Customer_File(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_Customer_File"), QStringLiteral("Customer File"));
    auto* layout = new QVBoxLayout(this);
    buildEntry(layout);
    buildSearch(layout);
    // The quick-add caller is given ReloadContactCombos as its callback, to run when a designation
    // or department is added.
    quickAdd = new masters::QuickAddCaller([this] { ReloadContactCombos(); }, this);
    orderTabs();
    connectHandlers();

    TrapErrors([this] {
        // Grades are the fixed letters A to E; the grouping names are handed as text to
        // CustomerListKind by the report button, so their spelling matters there.
        for (const char* grade : {"A", "B", "C", "D", "E"})
            cmb_Grade->addItem(QLatin1String(grade));
        for (const char* grouping : {"None", "Grade", "Employee", "Country", "Business Field"})
            cmb_GroupBy->addItem(QLatin1String(grouping));
        cmb_GroupBy->setCurrentIndex(0);
        // ClearForNew runs last, after every box it fills or reads has been made.
        ClearForNew();
    });
}

void frm_Customer_File::buildEntry(QVBoxLayout* layout)
{
    using core::Entry;
    using core::KeyFilter;
    // Each text field selects its text on focus and gets a length limit and a key filter; each
    // combo is sorted and at least 2400 twips wide.
    const auto field = [this](const char* name, int maxLength, KeyFilter keys) {
        return core::MakeField(this, QString::fromLatin1(name),
                               {.keys = keys, .maxLength = maxLength, .selectOnFocus = true});
    };
    const auto list = [this](const char* name) {
        return core::MakeCombo(this, QString::fromLatin1(name), {.minWidthTwips = 2400, .sorted = true});
    };
    txt_CustomerName = field("txt_CustomerName", 50, KeyFilter::NameList);
    // The parent-company box is sorted, which the halving search in mendParentList relies on to
    // find an entry by name.
    cmb_ParentCompany = list("cmb_ParentCompany");
    txt_FileNo = field("txt_FileNo", 50, KeyFilter::None);
    dtp_File = core::MakeDatePicker(this, QStringLiteral("dtp_File"));
    cmb_Grade = list("cmb_Grade");
    txt_Phone = field("txt_Phone", 50, KeyFilter::Phone);
    lst_CompanyRep = MakeTickList(this, QStringLiteral("lst_CompanyRep"));
    txt_Fax = field("txt_Fax", 50, KeyFilter::Phone);
    txt_Address = field("txt_Address", 255, KeyFilter::None);
    txt_City = field("txt_City", 50, KeyFilter::NameList);
    txt_StateProvince = field("txt_StateProvince", 50, KeyFilter::NameList);
    lst_BusinessFields = MakeTickList(this, QStringLiteral("lst_BusinessFields"));
    txt_ZipPostalCode = field("txt_ZipPostalCode", 50, KeyFilter::Digits);
    cmb_Country = list("cmb_Country");
    txt_WebSite = field("txt_WebSite", 50, KeyFilter::None);
    txt_Email = field("txt_Email", 100, KeyFilter::None);
    txt_Notes = core::MakeTextBox(this, QStringLiteral("txt_Notes"));
    txt_Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_Notes->setFixedHeight(TwipsToPixels(900));

    txt_ContactPerson = field("txt_ContactPerson", 50, KeyFilter::NameList);
    lbl_ContactPersonNo = new QLabel(QStringLiteral("#1"), this);
    lbl_ContactPersonNo->setObjectName(QStringLiteral("lbl_ContactPersonNo"));
    lbl_ContactPersonNo->setMinimumWidth(TwipsToPixels(700));
    cmb_Designation = list("cmb_Designation");
    cmb_Department = list("cmb_Department");
    txt_ContactPersonMobile = field("txt_ContactPersonMobile", 50, KeyFilter::Phone);
    txt_ContactPersonPhone = field("txt_ContactPersonPhone", 50, KeyFilter::Phone);
    txt_ContactPersonExtension = field("txt_ContactPersonExtension", 50, KeyFilter::Digits);

    const core::EntryButtons buttons = core::MakeEntryButtons(this, {.coloured = false});
    cmd_Add = buttons.add;
    cmd_Modify = buttons.edit;
    cmd_Save = buttons.save;
    cmd_Email = core::MakeBoldButton(this, QStringLiteral("Email"), QStringLiteral("cmd_Email"));
    cmd_View = core::MakeBoldButton(this, QStringLiteral("Print Customer"), QStringLiteral("cmd_View"), 1600);
    cmd_Delete = buttons.remove;
    cmd_Left = core::MakeBoldButton(this, QStringLiteral("<<"), QStringLiteral("cmd_Left"), 500);
    cmd_Right = core::MakeBoldButton(this, QStringLiteral(">>"), QStringLiteral("cmd_Right"), 500);
    cmd_AddDesignation = core::MakeBoldButton(this, QStringLiteral("+"), QStringLiteral("cmd_AddDesignation"), 350);
    cmd_AddDepartment = core::MakeBoldButton(this, QStringLiteral("+"), QStringLiteral("cmd_AddDepartment"), 350);
    // Only Add and the two + buttons start enabled; UpdateCustomerButtons,
    // UpdateNextContactButton, ShowContactPerson and the email field's handler enable the rest
    // later.
    for (CommandButton* button : {cmd_Modify, cmd_Save, cmd_Email, cmd_View, cmd_Delete, cmd_Left, cmd_Right})
        button->setEnabled(false);

    // The customer's own fields, in two columns of caption and field, and the notes.
    core::EntryForm entry(this);
    entry.add(0, 0, QStringLiteral("Customer Name"), txt_CustomerName, Entry::Required)
        .add(1, 0, QStringLiteral("Parent Company"), cmb_ParentCompany)
        .add(2, 0, QStringLiteral("File #"), txt_FileNo, Entry::Required)
        .add(3, 0, QStringLiteral("File Date"), dtp_File)
        .add(4, 0, QStringLiteral("Grade"), cmb_Grade, Entry::Required)
        .add(5, 0, QStringLiteral("Phone #"), txt_Phone, Entry::Required)
        .add(6, 0, QStringLiteral("Fax #"), txt_Fax)
        .add(7, 0, QStringLiteral("Employee"), lst_CompanyRep, Entry::Required, 3)
        .add(0, 1, QStringLiteral("Address"), txt_Address)
        .add(1, 1, QStringLiteral("City"), txt_City)
        .add(2, 1, QStringLiteral("State/Province"), txt_StateProvince)
        .add(3, 1, QStringLiteral("Zip/Postal Code "), txt_ZipPostalCode)
        .add(4, 1, QStringLiteral("Country"), cmb_Country)
        .add(5, 1, QStringLiteral("Website"), txt_WebSite)
        .add(6, 1, QStringLiteral("Email"), core::Beside(this, {txt_Email, cmd_Email}, core::RowFill::FirstGrows))
        .add(7, 1, QStringLiteral("Business Fields"), lst_BusinessFields, Entry::Optional, 3)
        .add(0, 2, QStringLiteral("Notes"), txt_Notes, Entry::Optional, 3);
    for (int column : {1, 4})
        entry.grid()->setColumnMinimumWidth(column, TwipsToPixels(3000));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // The contact person shown by the navigator.
    core::EntryForm contact(this);
    contact.add(0, 0, QStringLiteral("Contact Person"), txt_ContactPerson, Entry::Required)
        .add(0, 1, QStringLiteral("Designation"),
             core::Beside(this, {cmb_Designation, cmd_AddDesignation}, core::RowFill::FirstGrows))
        .add(0, 2, QStringLiteral("Department"),
             core::Beside(this, {cmb_Department, cmd_AddDepartment}, core::RowFill::FirstGrows))
        .add(1, 0, QStringLiteral("Mobile #"), txt_ContactPersonMobile, Entry::Required)
        .add(1, 1, QStringLiteral("Phone #"), txt_ContactPersonPhone)
        .add(1, 2, QStringLiteral("Extension #"), txt_ContactPersonExtension);
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(cmd_Left);
    navigator->addWidget(lbl_ContactPersonNo, 0, Qt::AlignCenter);
    navigator->addWidget(cmd_Right);
    // The navigator sits in grid column 9, spans both contact rows and is centred between them.
    contact.grid()->addLayout(navigator, 0, 9, 2, 1, Qt::AlignVCenter);

    layout->addLayout(entry.grid());
    layout->addWidget(line);
    layout->addLayout(contact.grid());
    layout->addLayout(core::ButtonRow({cmd_Add, cmd_Modify, cmd_Save, cmd_Delete, cmd_View}, core::RowAlign::Left));
}

void frm_Customer_File::buildSearch(QVBoxLayout* layout)
{
    fra_Search = new QGroupBox(this);
    fra_Search->setObjectName(QStringLiteral("fra_Search"));
    txt_s_CustomerName = core::MakeField(fra_Search, QStringLiteral("txt_s_CustomerName"),
                                         {.minWidthTwips = 3000, .maxLength = 50, .selectOnFocus = true});
    cmb_GroupBy = core::MakeCombo(fra_Search, QStringLiteral("cmb_GroupBy"), {.minWidthTwips = 1800});
    cmd_Report = core::MakeBoldButton(fra_Search, QStringLiteral("Customer List"), QStringLiteral("cmd_Report"), 1600);
    cmd_Search = core::MakeBoldButton(fra_Search, QStringLiteral("Search"), QStringLiteral("cmd_Search"));
    auto* searchRow = new QHBoxLayout(fra_Search);
    searchRow->addWidget(new QLabel(QStringLiteral("Customer Name"), fra_Search));
    searchRow->addWidget(txt_s_CustomerName);
    searchRow->addSpacing(12);
    searchRow->addWidget(new QLabel(QStringLiteral("Group By"), fra_Search));
    searchRow->addWidget(cmb_GroupBy);
    searchRow->addStretch();
    searchRow->addWidget(cmd_Report);
    searchRow->addWidget(cmd_Search);

    // The list grid is measured by figure columns and name columns; the name columns listed here
    // take the spare width and may be cut.
    grd_Customers = new platform::ui::FlexGrid(this);
    grd_Customers->setObjectName(QStringLiteral("grd_Customers"));
    grd_Customers->setMinimumHeight(TwipsToPixels(2400));
    core::GivesWayToRoom(grd_Customers, 750); // on a 1280 x 720 screen: the titles and a row or two
    core::NamesTakeRoom(grd_Customers, {CustomerCol::Name, CustomerCol::Email, CustomerCol::Address, CustomerCol::City,
                                        CustomerCol::State, CustomerCol::Country, CustomerCol::Website});

    // Floats over the list grid, outside the layouts, just under the search box.
    grd_s_Customers = new platform::ui::FlexGrid(this);
    // The pick list has a fixed size and a white background, and stays hidden until the typed text
    // finds a customer.
    grd_s_Customers->setObjectName(QStringLiteral("grd_s_Customers"));
    grd_s_Customers->setFixedSize(TwipsToPixels(5670), TwipsToPixels(2310));
    grd_s_Customers->setBackColorBkg(Qt::white);
    grd_s_Customers->hide();
    core::HideWhenFocusLeaves(grd_s_Customers, [this]() -> const QWidget* { return txt_s_CustomerName; });

    layout->addWidget(fra_Search);
    // The stretch factor 1 gives the list grid the spare height of the window.
    layout->addWidget(grd_Customers, 1);
}

void frm_Customer_File::orderTabs()
{
    // Tab goes down the left column, then the right one, then the contact person and the buttons.
    const QList<QWidget*> tabOrder = {txt_CustomerName,
                                      cmb_ParentCompany,
                                      txt_FileNo,
                                      dtp_File,
                                      cmb_Grade,
                                      txt_Phone,
                                      txt_Fax,
                                      lst_CompanyRep,
                                      txt_Address,
                                      txt_City,
                                      txt_StateProvince,
                                      txt_ZipPostalCode,
                                      cmb_Country,
                                      txt_WebSite,
                                      txt_Email,
                                      cmd_Email,
                                      lst_BusinessFields,
                                      txt_Notes,
                                      txt_ContactPerson,
                                      cmb_Designation,
                                      cmd_AddDesignation,
                                      cmb_Department,
                                      cmd_AddDepartment,
                                      cmd_Left,
                                      cmd_Right,
                                      txt_ContactPersonMobile,
                                      txt_ContactPersonPhone,
                                      txt_ContactPersonExtension,
                                      cmd_Add,
                                      cmd_Modify,
                                      cmd_Save,
                                      cmd_Delete,
                                      cmd_View,
                                      txt_s_CustomerName,
                                      cmb_GroupBy,
                                      cmd_Report,
                                      cmd_Search,
                                      grd_Customers};
    // Chains each widget to the next in the list, so Tab follows the list from the customer name
    // to the grid.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // In the notes, Tab moves focus on instead of typing a tab character.
    txt_Notes->setTabChangesFocus(true);
    platform::ui::LimitPlainText(txt_Notes, kCustomerNotesLength);
}

void frm_Customer_File::connectHandlers()
{
    // Every change of a required field reruns the button rule.
    for (QLineEdit* field : {txt_CustomerName, txt_FileNo, txt_Phone})
        connect(field, &QLineEdit::textChanged, this, [this] { TrapErrors([this] { UpdateCustomerButtons(); }); });
    // A choice in the country box also reruns the button rule.
    connect(cmb_Country, &ComboBox::clicked, this, [this] { TrapErrors([this] { UpdateCustomerButtons(); }); });
    // Ticking or unticking an employee can change whether the entry counts as complete.
    connect(lst_CompanyRep, &ListBox::itemCheck, this, [this] { TrapErrors([this] { UpdateCustomerButtons(); }); });
    // Email can be pressed only while the address has text that is not blank.
    connect(txt_Email, &QLineEdit::textChanged, this,
            [this] { cmd_Email->setEnabled(!txt_Email->text().trimmed().isEmpty()); });

    // The contact fields write into the shown row as they change.
    connect(txt_ContactPerson, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The name and mobile both decide whether >> can open a new contact row and whether the
        // entry is complete.
        TrapErrors([&] {
            shownRow().name = text;
            UpdateNextContactButton();
            UpdateCustomerButtons();
        });
    });
    // The mobile is a required contact field, so its change reruns both rules as the name's does.
    connect(txt_ContactPersonMobile, &QLineEdit::textChanged, this, [this](const QString& text) {
        TrapErrors([&] {
            shownRow().mobile = text;
            UpdateNextContactButton();
            UpdateCustomerButtons();
        });
    });
    // Phone and extension are optional, so their changes only write into the shown row.
    connect(txt_ContactPersonPhone, &QLineEdit::textChanged, this,
            [this](const QString& text) { shownRow().phone = text; });
    connect(txt_ContactPersonExtension, &QLineEdit::textChanged, this,
            [this](const QString& text) { shownRow().extension = text; });
    // The designation and department rows keep the chosen code, not the text, which lets
    // ReloadContactCombos restore the choice after a refill.
    connect(cmb_Designation, &ComboBox::clicked, this,
            [this] { shownRow().designation = cmb_Designation->currentCode(); });
    connect(cmb_Department, &ComboBox::clicked, this,
            [this] { shownRow().department = cmb_Department->currentCode(); });

    // The buttons, the list grid, the search field and the pick list each call their own handler.
    connect(cmd_Add, &QPushButton::clicked, this, &frm_Customer_File::cmd_Add_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_Customer_File::cmd_Save_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &frm_Customer_File::cmd_Modify_Click);
    connect(cmd_Delete, &QPushButton::clicked, this, &frm_Customer_File::cmd_Delete_Click);
    connect(cmd_Email, &QPushButton::clicked, this, &frm_Customer_File::cmd_Email_Click);
    connect(cmd_Left, &QPushButton::clicked, this, &frm_Customer_File::cmd_Left_Click);
    connect(cmd_Right, &QPushButton::clicked, this, &frm_Customer_File::cmd_Right_Click);
    connect(cmd_AddDesignation, &QPushButton::clicked, this, &frm_Customer_File::cmd_AddDesignation_Click);
    connect(cmd_AddDepartment, &QPushButton::clicked, this, &frm_Customer_File::cmd_AddDepartment_Click);
    connect(grd_Customers, &platform::ui::FlexGrid::clicked, this, &frm_Customer_File::grd_Customers_Click);
    connect(cmd_View, &QPushButton::clicked, this, &frm_Customer_File::cmd_View_Click);
    connect(cmd_Search, &QPushButton::clicked, this, &frm_Customer_File::cmd_Search_Click);
    connect(cmd_Report, &QPushButton::clicked, this, &frm_Customer_File::cmd_Report_Click);
    connect(txt_s_CustomerName, &QLineEdit::textChanged, this, &frm_Customer_File::txt_s_CustomerName_Change);
    connect(grd_s_Customers, &platform::ui::FlexGrid::clicked, this, &frm_Customer_File::grd_s_Customers_Click);
    // Each grid's tool tip shows the whole text of the cell under the pointer, headings included.
    for (platform::ui::FlexGrid* grid : {grd_Customers, grd_s_Customers})
        connect(grid, &platform::ui::FlexGrid::mouseMove, this,
                [grid] { grid->setToolTip(grid->textMatrix(grid->mouseRow(), grid->mouseCol())); });

    // The form sees Esc before the focused field does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires while focus is on the form or any widget inside it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &frm_Customer_File::Form_Escape);
}

frm_Customer_File::~frm_Customer_File() = default;

// The mode as text, from entryMode_ and the title spelling.
QString frm_Customer_File::entryMode() const
{
    return core::EntryModeText(entryMode_, kModeSpelling);
}

void frm_Customer_File::closeEvent(QCloseEvent* event)
{
    // The quick-add windows opened from here go with it.
    masters::CloseQuickAddWindows({core::Screen::Departments, core::Screen::Designations});
    // The window then closes as any QWidget does.
    QWidget::closeEvent(event);
}

void frm_Customer_File::Form_Escape()
{
    // The first Esc only closes an open pick list.
    if (grd_s_Customers->isVisible())
        grd_s_Customers->hide();
    else
        close();
}

// Grows ContactRows so that index CurrentContactRow exists, then returns that row. The reference
// is only good until ContactRows is resized again. While CurrentContactRow is 0, as in ClearForNew
// before ShowContactPerson(1), the handlers write into row 0, which readEntry never stores.
ContactPerson& frm_Customer_File::shownRow()
{
    if (ContactRows.size() <= size_t(CurrentContactRow))
        ContactRows.resize(CurrentContactRow + 1);
    return ContactRows[CurrentContactRow];
}

// Refills both contact boxes from the master tables, each with "- Select - " first; any current
// choice is lost, so ReloadContactCombos saves and restores it.
void frm_Customer_File::fillContactCombos()
{
    core::FillComboFromRows(cmb_Designation, masters::DesignationNames(), kSelectWithBlank);
    core::FillComboFromRows(cmb_Department, masters::DepartmentNames(), kSelectWithBlank);
}

// Lists the customers matching the filter into the grid and records their keys in listedIds_, then
// sizes the figure columns and fits the name columns.
void frm_Customer_File::ListCustomers(const CustomerFilter& filter)
{
    // Stays false while the rows are read, so a failing read leaves the grid marked as not listing
    // everyone, and mendLists then relists instead of patching.
    listingAll_ = false;
    // A hundred thousand customers: the rows go straight into the grid, the
    // window keeps only their keys, and the figure columns' texts are gathered
    // as the rows are read, so that sizing them walks no row again.
    std::vector<int> ids;
    std::array<core::FigureTexts, std::size(kFigureCols)> figures;
    // The callback runs once per row read, so the keys and the figure texts are gathered in a
    // single pass over the rows.
    core::ShowListQuery(grd_Customers, kCustomerListColumns, CustomerListQuery(filter),
                        [&ids, &figures](const platform::db::RowReader& row) {
                            // Grid column c shows query column c - 1, because grid column 0 holds
                            // the row number; the same shift applies to the figure columns below.
                            ids.push_back(int(row.rawValue(CustomerCol::Id - 1).integer));
                            for (size_t i = 0; i < figures.size(); ++i)
                                core::AddShownText(figures[i], row, kFigureCols[i] - 1);
                        });
    // The keys replace the old ones only after the whole read has finished.
    listedIds_ = std::move(ids);
    for (size_t i = 0; i < figures.size(); ++i)
        core::SizeFigureColumn(grd_Customers, kFigureCols[i], figures[i].texts());
    core::FitNameColumns(grd_Customers);
    // The grid counts as listing every customer only after a listing whose filter has no SQL;
    // mendLists patches only such a grid.
    listingAll_ = filter.sql.isEmpty();
}

// Returns the grid row (1-based) that shows the customer, or -1 when it is not listed.
int frm_Customer_File::listedRow(int customerId) const
{
    // The list runs in the order of the keys: halving finds the row, and a
    // list in another order is searched through.
    const auto byKey = std::lower_bound(listedIds_.begin(), listedIds_.end(), customerId);
    // For example, with keys {3, 7, 9} and customerId 7, lower_bound stops at index 1 and the row
    // is 2. On keys in another order the halving may miss, so the straight search below still
    // runs.
    if (byKey != listedIds_.end() && *byKey == customerId)
        return int(byKey - listedIds_.begin()) + 1;
    // Searches all the keys in turn.
    const auto anywhere = std::find(listedIds_.begin(), listedIds_.end(), customerId);
    return anywhere == listedIds_.end() ? -1 : int(anywhere - listedIds_.begin()) + 1;
}

// Patches the list grid for one changed customer and returns false whenever the grid must be
// listed again instead. Added and Edited use the stored row read by mendLists; Deleted uses only
// the key.
bool frm_Customer_File::mendGrid(ListChange change, int customerId, const CustomerListRow& stored)
{
    platform::ui::FlexGrid* grid = grd_Customers;
    // A grid showing its one empty row is refilled.
    if (listedIds_.empty() || grid->cols() != CustomerCol::Count || grid->rows() != int(listedIds_.size()) + 1)
        return false;
    // The check above ensures the grid has exactly one header row plus one row per key, so a key's
    // index plus 1 is its row.
    if (change == ListChange::Deleted) {
        const int row = listedRow(customerId);
        // A deleted customer that is not listed leaves the grid as it was, and the patch still
        // counts as done.
        if (row < 0)
            return true; // not listed: nothing to take away
        // Removing the last row would leave the grid with none, so the grid is listed again
        // instead.
        if (listedIds_.size() <= 1)
            return false;
        listedIds_.erase(listedIds_.begin() + (row - 1));
        grid->removeItem(row);
        // The name columns drop what they held for that row; the rows below then get their numbers
        // again, e.g. deleting row 2 of 4 renumbers the old rows 3 and 4 as 2 and 3.
        core::NameRowRemoved(grid, row);
        for (int below = row; below < grid->rows(); ++below)
            grid->setCellValue(below, 0, below);
    } else {
        // An edited customer keeps its row; an added one that is not found gets a new last row, so
        // listedIds_ stays in key order for listedRow.
        int row = listedRow(customerId);
        if (row < 0) {
            // A new key is the greatest: the row goes at the end.
            listedIds_.push_back(stored.id);
            // The new row's number in column 0 equals its index.
            row = grid->rows();
            grid->setRows(row + 1);
            grid->setCellValue(row, 0, row);
        }
        // The stored cells fill the row from the key column onward, in the order CustomerListCells
        // gives them.
        int col = CustomerCol::Id;
        for (QVariant& cell : CustomerListCells(stored))
            grid->setCellValue(row, col++, std::move(cell));
        // Each figure column is given the row's new text.
        for (const int figureCol : kFigureCols)
            core::HoldFigure(grid, figureCol, grid->textMatrix(row, figureCol));
        // Only this row's names are measured: a save is not to read the whole list again.
        core::FitNameColumns(grid, row);
    }
    // Afterward the first data cell becomes current and the grid scrolls back to its top-left
    // corner; std::min keeps these at 0 when the grid has no row or column beyond the header.
    grid->setCurrentCell(std::min(1, grid->rows() - 1), std::min(1, grid->cols() - 1));
    grid->setTopRow(grid->fixedRows());
    grid->setLeftCol(grid->fixedCols());
    return true;
}

// Patches the parent-company box for one changed customer: Edited and Deleted remove the old
// entry, Added and Edited add the stored name.
void frm_Customer_File::mendParentList(ListChange change, int customerId, const QString& name)
{
    ComboBox* combo = cmb_ParentCompany;
    // Signals are blocked, so removing, adding and clearing entries runs none of the box's
    // handlers.
    const QSignalBlocker quiet(combo);
    if (change == ListChange::Edited || change == ListChange::Deleted) {
        // The entry is found by its name where the list keeps it in order
        // (after "- Select -"), else by its code.
        int index = -1;
        // loadedName_ is the name as loaded, before any rename, so an edit finds the entry under
        // its old name. The search starts after the leading items.
        int low = std::min(combo->leadingItems(), combo->count());
        int high = combo->count();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            // Finds the first entry not less than the name, ignoring case. For example, with "-
            // Select -", "Acme", "Beta", "Beta" and the name "beta", low ends at index 2.
            if (QString::compare(combo->itemText(middle), loadedName_, Qt::CaseInsensitive) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        // Among entries with the same name, only the one with this customer's code is taken.
        for (int at = low;
             at < combo->count() && QString::compare(combo->itemText(at), loadedName_, Qt::CaseInsensitive) == 0; ++at)
            if (combo->itemCode(at) == customerId) {
                index = at;
                break;
            }
        // When the name search fails (for example when the entries are not in order), the entry is
        // found by its code.
        if (index < 0)
            index = platform::ui::FindComboCode(combo, customerId);
        if (index >= 0)
            combo->removeItem(index);
    }
    // An edited customer returns under its new name, which may sort to another place.
    if (change == ListChange::Added || change == ListChange::Edited)
        combo->addItem(name, customerId);
    // No entry stays chosen after the patch.
    combo->setCurrentIndex(-1);
}

// Patches the grid and the parent-company box for one change; false tells ClearForNew to list
// everything and refill the box.
bool frm_Customer_File::mendLists(ListChange change, int customerId)
{
    // A patch is only possible while the grid lists every customer; otherwise the change could
    // belong in a listing filtered differently.
    if (change == ListChange::Everything || !listingAll_)
        return false;
    // Nothing comes from the Add button: the lists stay and only the parent company's choice is
    // cleared.
    if (change == ListChange::Nothing) {
        const QSignalBlocker quiet(cmb_ParentCompany);
        cmb_ParentCompany->setCurrentIndex(-1);
        return true;
    }
    CustomerListRow stored;
    if (change != ListChange::Deleted) {
        // The filter adds an SQL condition with the key bound as :id, so only this customer's row
        // is read.
        const std::vector<CustomerListRow> found =
            ReadCustomerList({QStringLiteral(" and customer_id=:id"), {{QStringLiteral(":id"), customerId}}});
        // A customer that can no longer be read (another user may have deleted it) leads to a full
        // relisting.
        if (found.empty())
            return false;
        stored = found.front();
    }
    if (!mendGrid(change, customerId, stored))
        return false;
    mendParentList(change, customerId, stored.name);
    return true;
}

// Puts the form in Add mode for a new customer, after patching or relisting the lists for the
// change just made.
void frm_Customer_File::ClearForNew(ListChange change, int customerId)
{
    entryMode_ = core::EntryMode::Add;
    // Set to 0 first: the contact fields cleared below then write into row 0, which is never
    // stored, and ShowContactPerson saves nothing back.
    CurrentContactRow = 0;
    // Row 0 is unused and row 1 is the first contact person shown.
    ContactRows.assign(2, ContactPerson{});
    // A patched grid keeps the parent-company box's names; a relisting refills the box.
    const bool mended = mendLists(change, customerId);
    if (!mended)
        ListCustomers();

    txt_ContactPerson->clear();
    fillContactCombos();
    txt_ContactPersonMobile->clear();
    txt_ContactPersonPhone->clear();
    txt_ContactPersonExtension->clear();
    ShowContactPerson(1);

    txt_CustomerName->clear();
    // After a patch the box already holds every name, so only its first entry is chosen.
    if (mended)
        SelectCode(cmb_ParentCompany, 0); // "- Select -", wherever the names sort
    else
        core::FillComboFromQuery(cmb_ParentCompany, CustomerNamesQuery(), QStringLiteral("- Select -"));
    // The grade goes back to the first entry, "A".
    cmb_Grade->setListIndex(0);

    // A failed read shows its box and numbers automatically.
    QString numbering;
    platform::ui::TrapErrors(
        [&] { numbering = core::ReadSetting(core::Setting::CustomerNumbering).value_or(QString()); });
    // A negative id leaves the File # to be typed by hand. Otherwise the box is locked and shows
    // the number drawn for the setting.
    CustomerNumberingId = core::LeadingNumber(numbering);
    txt_FileNo->setEnabled(CustomerNumberingId < 0);
    txt_FileNo->setText(core::ValueOrShownError([this] {
        return admin::DrawDocumentNumber(QStringLiteral("customers"), QStringLiteral("customer_file"),
                                         CustomerNumberingId);
    }));

    dtp_File->setValue(platform::sys::Today());
    txt_Phone->clear();
    txt_Fax->clear();
    // After a save the employee and business-field lists only lose their ticks.
    const auto untick = [](ListBox* list) {
        for (int index = 0; index < list->count(); ++index)
            if (list->isChecked(index))
                list->setChecked(index, false);
        list->setCurrentRow(list->count() > 0 ? 0 : -1);
    };
    // After a patch from a save, edit or delete, the lists only lose their ticks. After the Add
    // button or a relisting they are filled again from the tables.
    if (mended && change != ListChange::Nothing)
        untick(lst_CompanyRep);
    else
        core::FillListFromRows(lst_CompanyRep, masters::EmployeeNames());
    txt_Address->clear();
    txt_ZipPostalCode->clear();
    txt_City->clear();
    txt_StateProvince->clear();
    if (mended && change != ListChange::Nothing)
        untick(lst_BusinessFields);
    else
        core::FillListFromRows(lst_BusinessFields, BusinessFieldNames());
    // The country box is refilled in every case, which leaves no country chosen.
    core::FillComboFromRows(cmb_Country, masters::CountryNames(), kSelectWithBlank);
    txt_WebSite->clear();
    txt_Email->clear();
    txt_Notes->clear();
    UpdateCustomerButtons();
}

// Shows the stored customer CurrentCustomerId in Edit mode, with its contact persons from #1.
void frm_Customer_File::LoadCustomer()
{
    entryMode_ = core::EntryMode::Edit;
    const std::optional<StoredCustomer> stored = ReadCustomer(CurrentCustomerId);
    // A customer that can no longer be read leaves the form cleared for a new one.
    if (!stored) {
        ClearForNew();
        UpdateCustomerButtons();
        return;
    }
    const CustomerEntry& customer = stored->entry;
    // Kept so that mendParentList can find the box's entry after a rename.
    loadedName_ = customer.name;
    txt_CustomerName->setText(customer.name);
    SelectCode(cmb_ParentCompany, customer.parentCompany.value_or(0));
    // A customer made by the sales-call dialog is offered the next number.
    txt_FileNo->setText(stored->fileNoMissing ? core::ValueOrShownError([this] {
        return admin::DrawDocumentNumber(QStringLiteral("customers"), QStringLiteral("customer_file"),
                                         CustomerNumberingId);
    })
                                              : customer.fileNo);
    // A stored file date that is not valid shows today instead.
    dtp_File->setValue(customer.fileDate.isValid() ? customer.fileDate : platform::sys::Today());
    // The grade is matched by its text; a grade not in the box falls back to the first entry.
    core::SelectComboItem(cmb_Grade, 0, customer.grade);
    if (cmb_Grade->currentIndex() < 0)
        cmb_Grade->setListIndex(0);
    txt_Phone->setText(customer.phone);
    txt_Fax->setText(customer.fax);
    txt_Address->setText(customer.address);
    txt_City->setText(customer.city);
    txt_StateProvince->setText(customer.state);
    txt_ZipPostalCode->setText(customer.zip);
    SelectCode(cmb_Country, customer.country);
    txt_WebSite->setText(customer.website);
    txt_Email->setText(customer.email);
    txt_Notes->setPlainText(customer.notes);
    TickCodes(lst_CompanyRep, customer.representatives);
    TickCodes(lst_BusinessFields, customer.businessFields);

    // Stored contact k goes to row k + 1, so row 0 stays empty. For example, three contacts fill
    // rows 1 to 3 and the label shows "#1/3".
    ContactRows.assign(2, ContactPerson{});
    for (size_t k = 0; k < customer.contacts.size(); ++k) {
        if (ContactRows.size() <= k + 1)
            ContactRows.resize(k + 2);
        ContactRows[k + 1] = customer.contacts[k];
    }
    // Set to 0 so that ShowContactPerson does not save the previous customer's field texts into
    // the rows just loaded.
    CurrentContactRow = 0;
    ShowContactPerson(1);
    UpdateCustomerButtons();
}

// Shows contact row n, after saving the fields into the row shown before. Rows are added up to n,
// so >> past the last row opens an empty one: from "#2/2", n = 3 grows ContactRows to four rows
// and shows "#3/3".
void frm_Customer_File::ShowContactPerson(int n)
{
    if (ContactRows.size() <= size_t(n))
        ContactRows.resize(n + 1);
    // Row 0 is never saved into; it is current only while the form is being cleared or loaded.
    if (CurrentContactRow > 0) {
        ContactPerson& row = ContactRows[CurrentContactRow];
        row.name = txt_ContactPerson->text();
        row.designation = cmb_Designation->currentCode();
        row.department = cmb_Department->currentCode();
        row.mobile = txt_ContactPersonMobile->text();
        row.phone = txt_ContactPersonPhone->text();
        row.extension = txt_ContactPersonExtension->text();
    }
    CurrentContactRow = n;
    // << goes back no further than row 1.
    cmd_Left->setEnabled(n > 1);
    // The label counts rows from 1, so the last index is also the count shown.
    const int last = int(ContactRows.size()) - 1;
    lbl_ContactPersonNo->setText(QStringLiteral("#%1/%2").arg(n).arg(last));

    // Copied first: the fields' change handlers write into the row while it is shown.
    const ContactPerson shown = ContactRows[n];
    txt_ContactPerson->setText(shown.name);
    txt_ContactPersonMobile->setText(shown.mobile);
    txt_ContactPersonPhone->setText(shown.phone);
    txt_ContactPersonExtension->setText(shown.extension);
    SelectCode(cmb_Designation, shown.designation);
    SelectCode(cmb_Department, shown.department);
    UpdateNextContactButton();
}

// >> is enabled only while the shown contact has both a name and a mobile, so a new row opens only
// after the one shown is filled.
void frm_Customer_File::UpdateNextContactButton()
{
    cmd_Right->setEnabled(!txt_ContactPerson->text().trimmed().isEmpty() &&
                          !txt_ContactPersonMobile->text().trimmed().isEmpty());
}

// Enables the buttons from whether the required fields are filled and from the mode: Save in Add
// mode; Edit, Delete and Print Customer in Edit mode.
void frm_Customer_File::UpdateCustomerButtons()
{
    // Of the contact persons, only the one on screen is checked here.
    const bool complete = !txt_CustomerName->text().trimmed().isEmpty() && !txt_FileNo->text().trimmed().isEmpty() &&
                          !txt_Phone->text().trimmed().isEmpty() && !txt_ContactPerson->text().trimmed().isEmpty() &&
                          !txt_ContactPersonMobile->text().trimmed().isEmpty() && lst_CompanyRep->checkedCount() > 0;
    const bool editing = entryMode_ == core::EntryMode::Edit;
    cmd_Save->setEnabled(complete && !editing);
    cmd_Modify->setEnabled(complete && editing);
    cmd_Delete->setEnabled(complete && editing);
    cmd_View->setEnabled(complete && editing);
}

// Refills the designation and department boxes after a quick add, keeping the shown row's choices.
void frm_Customer_File::ReloadContactCombos()
{
    // The rows hold ids, so the shown row keeps its choice whatever was added meanwhile.
    const int designation = cmb_Designation->currentCode();
    const int department = cmb_Department->currentCode();
    fillContactCombos();
    SelectCode(cmb_Designation, designation);
    SelectCode(cmb_Department, department);
}

// Gathers the form into a CustomerEntry for SaveCustomer or EditCustomer.
CustomerEntry frm_Customer_File::readEntry() const
{
    CustomerEntry entry;
    entry.name = txt_CustomerName->text();
    // When no entry is chosen (index -1, as ClearForNew and the patches leave the box), the
    // customer has no parent company.
    if (cmb_ParentCompany->currentIndex() >= 0)
        entry.parentCompany = cmb_ParentCompany->currentCode();
    else
        entry.parentCompany.reset();
    entry.fileNo = txt_FileNo->text();
    entry.fileDate = dtp_File->value();
    // The grade is stored as its text.
    entry.grade = cmb_Grade->currentText();
    entry.phone = txt_Phone->text();
    entry.fax = txt_Fax->text();
    entry.address = txt_Address->text();
    entry.city = txt_City->text();
    entry.state = txt_StateProvince->text();
    entry.zip = txt_ZipPostalCode->text();
    entry.country = cmb_Country->currentCode();
    entry.website = txt_WebSite->text();
    entry.email = txt_Email->text();
    entry.notes = txt_Notes->toPlainText();
    entry.representatives = TickedCodes(lst_CompanyRep);
    entry.businessFields = TickedCodes(lst_BusinessFields);
    // The shown row holds what is typed now; row 0 is never stored.
    entry.contacts.assign(ContactRows.begin() + 1, ContactRows.end());
    // The contacts passed on are rows 1 and up, including a trailing empty row opened with >>.
    return entry;
}

// Shows the message for a failed check and moves focus to the field to correct; true only when the
// check passed, and the caller stops on false.
bool frm_Customer_File::reportCheck(CustomerCheck check, const QString& duplicateFileText)
{
    switch (check) {
    case CustomerCheck::Passed: return true;
    case CustomerCheck::DuplicateName:
        platform::ui::inform(kCustomerExists);
        txt_CustomerName->setFocus();
        return false;
    case CustomerCheck::DuplicateFile:
        platform::ui::inform(duplicateFileText);
        // In Add mode focus goes to the File # only when that box can take it, that is when the
        // number is typed by hand.
        if (entryMode_ == core::EntryMode::Add) {
            // When the number is drawn, the box is disabled and focus stays where it was.
            if (txt_FileNo->isVisible() && txt_FileNo->isEnabled())
                txt_FileNo->setFocus();
        } else {
            txt_CustomerName->setFocus();
        }
        return false;
    }
    return false;
}

// Keeps the grid as it is, reloads the employee and business-field lists, and clears the form.
void frm_Customer_File::cmd_Add_Click()
{
    TrapErrors([this] { ClearForNew(ListChange::Nothing); });
}

void frm_Customer_File::cmd_Save_Click()
{
    TrapErrors([this] {
        // The numbering id goes with the entry; SaveCustomer returns the check and, on success,
        // the new key.
        const SaveOutcome outcome = SaveCustomer(readEntry(), CustomerNumberingId);
        // On a failed check the form keeps what was typed.
        if (!reportCheck(outcome.check, kCustomerFileExistsOnSave))
            return;
        // The new key lets mendLists read the saved row and add it to the grid.
        CurrentCustomerId = outcome.customerId;
        platform::ui::inform(QStringLiteral("Stored Successfully"));
        ClearForNew(ListChange::Added, CurrentCustomerId);
    });
}

void frm_Customer_File::cmd_Modify_Click()
{
    TrapErrors([this] {
        // Stores the form over CurrentCustomerId; a failed check leaves the form as typed.
        const CustomerCheck check = EditCustomer(CurrentCustomerId, readEntry());
        if (!reportCheck(check, kCustomerFileExistsOnEdit))
            return;
        platform::ui::inform(QStringLiteral("Edited Successfully"));
        // The edited row is read back and the grid and parent-company box are patched.
        ClearForNew(ListChange::Edited, CurrentCustomerId);
    });
}

// Deletes the shown customer after a confirmation, unless it has invoices.
void frm_Customer_File::cmd_Delete_Click()
{
    TrapErrors([this] {
        // The invoice refusal is shared by the check before the question and the one inside the
        // delete.
        const auto refuse = [this] {
            platform::ui::inform(kCustomerHasInvoices);
            txt_CustomerName->setFocus();
        };
        // Customers with invoices are refused before the question is asked.
        if (CustomerHasInvoices(CurrentCustomerId))
            return refuse();
        if (!platform::ui::question(QStringLiteral("Are you sure to delete?")))
            return;
        // The delete asks again inside its transaction: a document may have been saved meanwhile.
        if (!DeleteCustomer(CurrentCustomerId))
            return refuse();
        // The grid row and the parent-company entry are removed through the Deleted patch.
        platform::ui::inform(QStringLiteral("Deleted Successfully"));
        ClearForNew(ListChange::Deleted, CurrentCustomerId);
    });
}

void frm_Customer_File::cmd_Email_Click()
{
    // An address of the wrong shape is left alone without a word.
    if (core::CheckTextKind(txt_Email->text(), core::TextKind::Email))
        platform::sys::ShellOpen(QStringLiteral("mailto:") + txt_Email->text().trimmed());
}

// << is enabled only for rows above 1, so this never shows row 0.
void frm_Customer_File::cmd_Left_Click()
{
    TrapErrors([this] {
        ShowContactPerson(CurrentContactRow - 1);
        txt_ContactPerson->setFocus();
    });
}

void frm_Customer_File::cmd_Right_Click()
{
    TrapErrors([this] {
        // The new row may be an empty one just opened; focus goes to its name.
        ShowContactPerson(CurrentContactRow + 1);
        txt_ContactPerson->setFocus();
    });
}

// Opens the Designations screen, or its not-authorised message, for the designation box.
void frm_Customer_File::cmd_AddDesignation_Click()
{
    quickAdd->open(core::Screen::Designations, masters::kNotAuthorisedDesignations, cmb_Designation);
}

// The same for the Departments screen and the department box.
void frm_Customer_File::cmd_AddDepartment_Click()
{
    quickAdd->open(core::Screen::Departments, masters::kNotAuthorisedDepartments, cmb_Department);
}

// Loads the customer of the clicked grid row.
void frm_Customer_File::grd_Customers_Click()
{
    TrapErrors([this] {
        const int row = grd_Customers->row();
        // A click on the header row or a row beyond the keys gives key 0, which LoadCustomer then
        // passes to ReadCustomer.
        CurrentCustomerId = row >= 1 && size_t(row) <= listedIds_.size() ? listedIds_[size_t(row - 1)] : 0;
        LoadCustomer();
    });
}

// The key of the customer last picked from the pick list, read as the leading number of its tag
// text.
int frm_Customer_File::pickedCustomerId() const
{
    return int(core::LeadingNumber(grd_s_Customers_Tag));
}

void frm_Customer_File::placePickList()
{
    // Maps the search field's lower left corner into the form's coordinates, since the pick list
    // is a child of the form and lies outside the layouts.
    const QPoint under = txt_s_CustomerName->mapTo(this, QPoint(0, txt_s_CustomerName->height()));
    grd_s_Customers->move(under);
    // Raised so that it covers the list grid.
    grd_s_Customers->raise();
}

void frm_Customer_File::txt_s_CustomerName_Change()
{
    TrapErrors([this] {
        // Any typing drops the earlier pick, so Search and Customer List then use the typed text.
        grd_s_Customers_Tag.clear();
        // The rows are kept in picks_ so that a click can find the picked row's key.
        picks_ = ReadCustomerPicks(CustomerPickQuery(txt_s_CustomerName->text()));
        core::ShowRows(grd_s_Customers, kCustomerPickColumns, picks_, CustomerPickCells);
        core::FitPickListColumns(grd_s_Customers, CustomerPickCol::Name, CustomerPickCol::Phone,
                                 CustomerPickCol::FileNo);
        // The list is placed and shown only when something is found, and hidden when nothing is.
        const bool found = !picks_.empty();
        if (found)
            placePickList();
        grd_s_Customers->setVisible(found);
    });
}

void frm_Customer_File::grd_s_Customers_Click()
{
    TrapErrors([this] {
        const int row = grd_s_Customers->row();
        // The header row or a row past the picks gives 0, which picks nothing.
        const int key = row >= 1 && size_t(row) <= picks_.size() ? picks_[size_t(row - 1)].id : 0;
        if (key > 0) {
            CurrentCustomerId = key;
            // The tag keeps the pick for Search and Customer List until the search text changes.
            grd_s_Customers_Tag = QString::number(key);
            // The grid is listed for the pick first; LoadCustomer then fills the form from the
            // stored customer.
            cmd_Search_Click();
            LoadCustomer();
        }
    });
    // Hidden after any click, even a failed one, since this runs outside TrapErrors.
    grd_s_Customers->hide();
}

void frm_Customer_File::cmd_Search_Click()
{
    // Lists the picked customer when there is one, otherwise the customers matching the typed
    // text.
    TrapErrors([this] { ListCustomers(SearchFilter(pickedCustomerId(), txt_s_CustomerName->text())); });
}

void frm_Customer_File::cmd_Report_Click()
{
    TrapErrors([this] {
        core::ReportRequest& request = core::App().Report;
        // Built from the pick or the typed text, as Search filters.
        const QString formula = CustomerListFormula(pickedCustomerId(), txt_s_CustomerName->text());
        // With neither a pick nor a text the request keeps its (cleared) formula: every customer.
        if (!formula.isEmpty())
            request.ReportSelectionFormula = formula;
        // The group-by text chooses the kind of report.
        request.ReportType = CustomerListKind(cmb_GroupBy->currentText());
        core::frm_Report::ShowReport();
    });
}

void frm_Customer_File::cmd_View_Click()
{
    TrapErrors([this] {
        core::ReportRequest& request = core::App().Report;
        // Prints the one customer shown, chosen by its key.
        request.ReportType = kReportCustomer;
        request.ReportSelectionFormula = CustomerFormula(CurrentCustomerId);
        core::frm_Report::ShowReport();
    });
}

} // namespace customers
