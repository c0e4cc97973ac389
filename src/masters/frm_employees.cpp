/*
 * The employees screen builds an entry strip, a search box and a list grid, then starts in add
 * mode with every employee listed. rows_ holds what the grid shows. A grid click maps its row to
 * rows_ through listedRow, and loadRow fills the boxes, switches to Edit mode and remembers the
 * employee's id and place. Save (Add mode) and Edit (Edit mode) each build an EmployeeEntry from
 * the boxes, ask before taking a place another employee holds, write, and reset the form. loading_
 * keeps UpdateEmployeeButtons quiet while the form fills itself. Search and Print both take their
 * filter from search().
 */
#include "masters/frm_employees.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
#include "core/frm_Report.h"
#include "masters/Lookups.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "platform/ui/Twips.h"

namespace masters {

using platform::ui::ComboBox;
using platform::ui::CommandButton;
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;
using platform::ui::WinColor;

namespace {

constexpr core::ModeSpelling kModeSpelling = core::ModeSpelling::Capitals; // "ADD" and "EDIT"
// The window's designed size (twips) and the pixels its margins take on either side.
constexpr int kDesignedWidth = 9045;
constexpr int kDesignedHeight = 7890;
// It is subtracted twice from the designed width below, so a widget that fills the inside plus
// both margins comes to exactly kDesignedWidth.
constexpr int kMargin = 10;

// The same cap holds for the first-name, last-name and search-name boxes.
constexpr int kNameLength = 50;
constexpr int kEmployeesReport = core::Number(core::Report::Employees);

// It is read on every call, not kept. It bounds the places offered in the App. Order box and is
// passed to the list read, the add, the edit path and the print.
int MaxAppEmployees()
{
    return core::App().MaxAppEmployees;
}

} // namespace

frm_employees::frm_employees(QWidget* parent) : QWidget(parent)
{
    core::SetUpWorkingScreen(this, QStringLiteral("frm_employees"), QStringLiteral("Employees"), {.verdana = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(10);
    buildEntry(layout);
    buildSearch(layout);
    // The window keeps its designed size at least; it widens with the main window, the names taking the room.
    const int above = layout->sizeHint().height();
    grd_Employee = new platform::ui::FlexGrid(this);
    grd_Employee->setObjectName(QStringLiteral("grd_Employee"));
    grd_Employee->setBackColorBkg(Qt::white);
    grd_Employee->setMinimumWidth(TwipsToPixels(kDesignedWidth) - 2 * kMargin);
    grd_Employee->setFixedHeight(TwipsToPixels(kDesignedHeight) - above - layout->spacing());
    layout->addWidget(grd_Employee);
    // With SetFixedSize the window takes the layout's size hint, so it never shrinks below the
    // grid's minimum width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    core::NamesTakeRoom(grd_Employee, {kEmpColFirstName, kEmpColLastName, kEmpColDepartment, kEmpColDesignation});
    connectHandlers();

    // The reset fills every box, and each fill fires EntryChanged. loading_ makes
    // UpdateEmployeeButtons return at once until the reset, which sets the buttons itself, is
    // done.
    loading_ = true;
    TrapErrors([this] { ResetEmployeeForm(); });
    loading_ = false;
}

void frm_employees::buildEntry(QVBoxLayout* layout)
{
    // The employee's entries and the buttons that act on them.
    auto* entries = new QWidget(this);
    entries->setObjectName(QStringLiteral("Frame1"));
    // One look is shared by the four entry lists: a minimum width and up to 15 visible rows.
    const core::FieldLook list{.minWidthTwips = 1800, .maxVisibleItems = 15};
    cmb_Title = core::MakeCombo(entries, QStringLiteral("cmb_Title"), list);
    txt_FirstName = core::MakeField(entries, QStringLiteral("txt_FirstName"), {.maxLength = kNameLength});
    txt_LastName = core::MakeField(entries, QStringLiteral("txt_LastName"), {.maxLength = kNameLength});
    cmb_Department = core::MakeCombo(entries, QStringLiteral("cmb_Department"), list);
    cmb_Designation = core::MakeCombo(entries, QStringLiteral("cmb_Designation"), list);
    cmb_Order = core::MakeCombo(entries, QStringLiteral("cmb_Order"), list);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(6);
    // It stores each star label in lbl_Star by index: 0 Title, 1 First Name, 2 Last Name, 3
    // Department, 4 Designation. App. Order gets no star.
    const auto starred = [&](int index, const QString& caption) {
        return core::StarredCaption(entries, new QLabel(caption), lbl_Star[size_t(index)], QStringLiteral("lbl_Star"));
    };
    fields->addWidget(starred(0, QStringLiteral("Title")), 0, 0);
    fields->addWidget(cmb_Title, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("App. Order"), entries), 0, 3);
    fields->addWidget(cmb_Order, 0, 4);
    fields->addWidget(starred(1, QStringLiteral("First Name")), 1, 0);
    fields->addWidget(txt_FirstName, 1, 1);
    fields->addWidget(starred(2, QStringLiteral("Last Name")), 1, 3);
    fields->addWidget(txt_LastName, 1, 4);
    fields->addWidget(starred(3, QStringLiteral("Department")), 2, 0);
    fields->addWidget(cmb_Department, 2, 1);
    fields->addWidget(starred(4, QStringLiteral("Designation")), 2, 3);
    fields->addWidget(cmb_Designation, 2, 4);
    // Column 2 is a fixed gap between the two label/field pairs. Only the field columns 1 and 4
    // stretch.
    fields->setColumnMinimumWidth(2, 16);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);

    const core::EntryButtons entryButtons = core::MakeEntryButtons(entries, {.verdana = true});
    cmd_Add = entryButtons.add;
    cmd_Modify = entryButtons.edit;
    cmd_Save = entryButtons.save;
    cmd_Delete = entryButtons.remove;
    QHBoxLayout* buttons = core::ButtonRow({cmd_Add, cmd_Modify, cmd_Save, cmd_Delete}, core::RowAlign::Right, 12);
    buttons->addStretch();

    auto* entryLayout = new QVBoxLayout(entries);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setSpacing(12);
    entryLayout->addLayout(fields);
    entryLayout->addLayout(buttons);
    // The entries keep the window's designed width when the list widens the window.
    entries->setFixedWidth(TwipsToPixels(kDesignedWidth) - 2 * kMargin);
    layout->addWidget(entries, 0, Qt::AlignLeft);
}

void frm_employees::buildSearch(QVBoxLayout* layout)
{
    // The search: name, department and designation, with the print of what is found.
    fra_Search = new QGroupBox(QStringLiteral("Search"), this);
    fra_Search->setObjectName(QStringLiteral("fra_Search"));
    const core::FieldLook list{.minWidthTwips = 1800, .maxVisibleItems = 15};
    txt_s_EmployeeName = core::MakeField(fra_Search, QStringLiteral("txt_s_EmployeeName"), {.maxLength = kNameLength});
    cmb_s_Department = core::MakeCombo(fra_Search, QStringLiteral("cmb_s_Department"), list);
    cmb_s_Designation = core::MakeCombo(fra_Search, QStringLiteral("cmb_s_Designation"), list);
    // All three search fields get the same minimum width, so the three stretching columns start
    // even.
    for (QWidget* field : std::initializer_list<QWidget*>{txt_s_EmployeeName, cmb_s_Department, cmb_s_Designation})
        field->setMinimumWidth(TwipsToPixels(1600));
    cmd_Search =
        core::MakeScreenButton(fra_Search, QStringLiteral("Search"), QStringLiteral("cmd_Search"), 0xFFFF80, 1200, 435);
    cmd_Print =
        core::MakeScreenButton(fra_Search, QStringLiteral("Print"), QStringLiteral("cmd_Print"), 0x80FF80, 1200, 435);
    auto* searchLayout = new QGridLayout(fra_Search);
    searchLayout->setHorizontalSpacing(8);
    searchLayout->setVerticalSpacing(2);
    searchLayout->addWidget(new QLabel(QStringLiteral("Name"), fra_Search), 0, 0);
    searchLayout->addWidget(new QLabel(QStringLiteral("Department"), fra_Search), 0, 1);
    searchLayout->addWidget(new QLabel(QStringLiteral("Designation"), fra_Search), 0, 2);
    searchLayout->addWidget(txt_s_EmployeeName, 1, 0);
    searchLayout->addWidget(cmb_s_Department, 1, 1);
    searchLayout->addWidget(cmb_s_Designation, 1, 2);
    searchLayout->addWidget(cmd_Search, 1, 3);
    searchLayout->addWidget(cmd_Print, 1, 4);
    // Only the three field columns stretch; Search and Print keep their size.
    for (int column = 0; column < 3; ++column)
        searchLayout->setColumnStretch(column, 1);
    layout->addWidget(fra_Search);
}

void frm_employees::connectHandlers()
{
    connect(cmd_Add, &QPushButton::clicked, this, &frm_employees::cmd_Add_Click);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_employees::cmd_Save_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &frm_employees::cmd_Modify_Click);
    connect(cmd_Delete, &QPushButton::clicked, this, &frm_employees::cmd_Delete_Click);
    connect(cmd_Search, &QPushButton::clicked, this, &frm_employees::cmd_Search_Click);
    connect(cmd_Print, &QPushButton::clicked, this, &frm_employees::cmd_Print_Click);
    connect(grd_Employee, &platform::ui::FlexGrid::clicked, this, &frm_employees::grd_Employee_Click);
    connect(grd_Employee, &platform::ui::FlexGrid::mouseMove, this, &frm_employees::grd_Employee_MouseMove);
    // A click on the titles selects a column, not an employee.
    connect(grd_Employee, &platform::ui::FlexGrid::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint& pos) {
                pressedRow_ = grd_Employee->cellAt(pos).x();
            });
    // Every entry change goes through EntryChanged, so Save and Edit are re-checked after each
    // keystroke or list pick.
    for (ComboBox* list : {cmb_Title, cmb_Department, cmb_Designation, cmb_Order})
        connect(list, &ComboBox::clicked, this, &frm_employees::EntryChanged);
    connect(txt_FirstName, &QLineEdit::textChanged, this, &frm_employees::EntryChanged);
    connect(txt_LastName, &QLineEdit::textChanged, this, &frm_employees::EntryChanged);

    // The tab order chains from Title to App. Order, the box beside it on the same row, then runs
    // through the remaining fields, the buttons, the search and finally the grid.
    QWidget* previous = cmb_Title;
    for (QWidget* next :
         std::initializer_list<QWidget*>{cmb_Order, txt_FirstName, txt_LastName, cmb_Department, cmb_Designation,
                                         cmd_Add, cmd_Modify, cmd_Save, cmd_Delete, txt_s_EmployeeName,
                                         cmb_s_Department, cmb_s_Designation, cmd_Search, cmd_Print, grd_Employee}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

// The list is reloaded with an empty search. The entry lists get "Select" and the search lists get
// "All" at index 0, so index 0 means "nothing chosen" in entryComplete and search(). Departments
// and designations are read once and fill both pairs of lists.
void frm_employees::ResetEmployeeForm()
{
    LoadEmployeeList();
    chosenEmployee_.clear();
    core::FillComboFromRows(cmb_Title, TitleNames(), QStringLiteral("Select"));
    txt_FirstName->clear();
    txt_LastName->clear();
    const std::vector<core::CodeName> departments = DepartmentNames();
    const std::vector<core::CodeName> designations = DesignationNames();
    core::FillComboFromRows(cmb_Department, departments, QStringLiteral("Select"));
    core::FillComboFromRows(cmb_Designation, designations, QStringLiteral("Select"));
    core::FillComboFromRows(cmb_s_Department, departments, QStringLiteral("All"));
    core::FillComboFromRows(cmb_s_Designation, designations, QStringLiteral("All"));
    // The order box lists places 1 to MaxAppEmployees with the hide entry last, and that last
    // entry is selected. With a maximum of 3 it holds 1, 2, 3 and the hide entry, and index 3 is
    // selected.
    cmb_Order->clear();
    for (int place = 1; place <= MaxAppEmployees(); ++place)
        cmb_Order->addItem(QString::number(place), place);
    cmb_Order->addItem(kHideText, kHiddenPlace);
    cmb_Order->setListIndex(cmb_Order->count() - 1);
    // Both buttons stay off until entryComplete holds. The mode goes back to Add, so only Save can
    // become enabled next.
    cmd_Modify->setEnabled(false);
    cmd_Save->setEnabled(false);
    entryMode_ = core::EntryMode::Add;
}

// rows_ is replaced before the grid is filled from it, so a grid row always refers to the rows_
// entry at the same place.
void frm_employees::LoadEmployeeList(const EmployeeSearch& search)
{
    rows_ = ReadEmployeeList(search, MaxAppEmployees());
    core::ShowRowCells(grd_Employee, EmployeeListHeader(), EmployeeListWidths(), rows_);
    // Places and "Hide" share the column: centred, they read as one column.
    grd_Employee->setColAlignment(kEmpColPlace, Qt::AlignCenter);
    core::FitNameColumns(grd_Employee);
}

// Grid row 1 is rows_[0], since row 0 holds the titles. Row 3 gives rows_[2]; row 0, or any row
// past rows_.size(), gives nullptr.
const EmployeeListRow* frm_employees::listedRow(int row) const
{
    return row >= 1 && size_t(row) <= rows_.size() ? &rows_[size_t(row - 1)] : nullptr;
}

// Both names must be non-blank after trimming, and department and designation must be past their
// "Select" entry. Title and place are not required.
bool frm_employees::entryComplete() const
{
    return !txt_FirstName->text().trimmed().isEmpty() && !txt_LastName->text().trimmed().isEmpty() &&
           cmb_Department->currentIndex() > 0 && cmb_Designation->currentIndex() > 0;
}

// Save is offered only in Add mode and Edit only in Edit mode, and each only when the entry is
// complete.
void frm_employees::UpdateEmployeeButtons()
{
    if (loading_)
        return;
    const bool complete = entryComplete();
    cmd_Save->setEnabled(complete && entryMode_ == core::EntryMode::Add);
    cmd_Modify->setEnabled(complete && entryMode_ == core::EntryMode::Edit);
}

void frm_employees::EntryChanged()
{
    TrapErrors([this] { UpdateEmployeeButtons(); });
}

// With a maximum of 3 the box holds four entries. Index 0 gives place 1 and index 2 gives place 3.
// Index 3 (the hide entry), or -1 when nothing is selected, gives kHiddenPlace.
int frm_employees::chosenPlace() const
{
    const int index = cmb_Order->currentIndex();
    // The last position is "Hide"; position k stands for place k + 1.
    if (index < 0 || index >= cmb_Order->count() - 1)
        return kHiddenPlace;
    return index + 1;
}

// The names are taken as typed. Only the completeness check trims them.
EmployeeEntry frm_employees::entry() const
{
    EmployeeEntry entry;
    entry.titleId = cmb_Title->currentCode();
    entry.firstName = txt_FirstName->text();
    entry.lastName = txt_LastName->text();
    entry.deptId = cmb_Department->currentCode();
    entry.desigId = cmb_Designation->currentCode();
    entry.place = chosenPlace();
    return entry;
}

// A search list on "All" (index 0) sends 0, meaning no filter on that field. The name is trimmed.
EmployeeSearch frm_employees::search() const
{
    EmployeeSearch search;
    search.name = txt_s_EmployeeName->text().trimmed();
    search.deptId = cmb_s_Department->currentIndex() > 0 ? cmb_s_Department->currentCode() : 0;
    search.desigId = cmb_s_Designation->currentIndex() > 0 ? cmb_s_Designation->currentCode() : 0;
    return search;
}

// A hidden place is never held, so no question is asked. exceptEmpId is the employee being edited,
// or 0 when adding, so his own place does not count as held. The result is true only when someone
// holds the place and the user agrees to replace him.
bool frm_employees::confirmReplace(int place, int exceptEmpId) const
{
    if (place == kHiddenPlace)
        return false;
    const std::optional<QString> holder = PlaceHolderName(place, exceptEmpId);
    if (!holder)
        return false;
    return platform::ui::question(QStringLiteral("This place assigned to ") + *holder +
                                  QStringLiteral(". You want to replace?"));
}

void frm_employees::cmd_Add_Click()
{
    TrapErrors([this] { ResetEmployeeForm(); });
}

// The guard repeats the conditions that enable Save. An existing employee is refused before the
// place question, so the user is never asked about a place for an entry that cannot be stored.
void frm_employees::cmd_Save_Click()
{
    TrapErrors([this] {
        if (entryMode_ != core::EntryMode::Add || !entryComplete())
            return;
        const EmployeeEntry employee = entry();
        const auto refuse = [this] {
            platform::ui::inform(QStringLiteral("This employee already exists"));
            txt_FirstName->setFocus();
        };
        if (EmployeeExists(employee))
            return refuse();
        // The question comes before the write. The answer only sets the replace flag that
        // AddEmployee receives.
        const bool replace = confirmReplace(employee.place, 0);
        // The store tests again: another user may have added the employee meanwhile.
        if (AddEmployee(employee, MaxAppEmployees(), replace) == 0)
            return refuse();
        ResetEmployeeForm();
        platform::ui::inform(QStringLiteral("Stored successfully!!!"));
    });
}

// An empty chosenEmployee_ converts to 0, which the guard rejects. previousPlace_ gives the store
// the place the employee had when he was taken from the list: MaxAppEmployees + 1 if he was
// hidden.
void frm_employees::cmd_Modify_Click()
{
    TrapErrors([this] {
        const int empId = chosenEmployee_.toInt();
        if (entryMode_ != core::EntryMode::Edit || empId <= 0 || !entryComplete())
            return;
        const EmployeeEntry employee = entry();
        const bool replace = confirmReplace(employee.place, empId);
        ChangeEmployee(empId, employee, previousPlace_.toInt(), replace);
        ResetEmployeeForm();
        platform::ui::inform(QStringLiteral("Stored successfully!!!"));
    });
}

void frm_employees::cmd_Delete_Click()
{
    TrapErrors([this] {
        // Without a chosen employee there is nothing to delete.
        const int empId = chosenEmployee_.toInt();
        if (empId <= 0)
            return;
        // Both refusals show the link's message and send focus back to Title.
        const auto refuse = [this](EmployeeLink link) {
            platform::ui::inform(EmployeeLinkMessage(link));
            cmb_Title->setFocus();
        };
        // The links are checked before the confirmation, so the user is not asked to confirm a
        // delete that would be refused.
        if (const EmployeeLink link = FindEmployeeLink(empId); link != EmployeeLink::None)
            return refuse(link);
        if (!platform::ui::question(QStringLiteral("Are you sure to delete?")))
            return;
        // The delete tests the links again: another user may have booked the employee meanwhile.
        const EmployeeLink link = DeleteEmployee(empId);
        if (link != EmployeeLink::None)
            return refuse(link);
        platform::ui::inform(QStringLiteral("Deleted successfully"));
        ResetEmployeeForm();
    });
}

void frm_employees::cmd_Search_Click()
{
    TrapErrors([this] {
        LoadEmployeeList(search());
        // The read may give a single row with empId 0 instead of no rows. Both cases count as
        // finding nothing.
        if (rows_.empty() || rows_.front().empId == 0)
            platform::ui::inform(QStringLiteral("No search result found"));
    });
}

void frm_employees::cmd_Print_Click()
{
    // The print's failure box carries the program's own name, not the company's.
    TrapErrors(
        [this] {
            // The hourglass while a report request is built.
            const platform::ui::WaitCursor wait;
            // The request lives in the shared App().Report. The formula, the formula value at
            // index 1 and the report type must all be set before ShowReport, which shows the
            // report from that request.
            core::ReportRequest& request = core::App().Report;
            request.ReportSelectionFormula = EmployeeSelectionFormula(search());
            request.ReportFormulaValues[1] = QString::number(MaxAppEmployees());
            request.ReportType = kEmployeesReport;
            core::frm_Report::ShowReport();
        },
        core::kProgramExeTitle);
}

void frm_employees::grd_Employee_Click()
{
    TrapErrors([this] {
        const int row = grd_Employee->row();
        // A click is ignored if the current row is a title row, or if the mouse was pressed on the
        // titles.
        const bool onTitles = pressedRow_ >= 0 && pressedRow_ < grd_Employee->fixedRows();
        if (row < grd_Employee->fixedRows() || onTitles)
            return;
        const EmployeeListRow* chosen = listedRow(row);
        // A row with no employee, such as the empty row a search can list, clears the form instead
        // of loading it.
        if (!chosen || chosen->empId <= 0) {
            ResetEmployeeForm();
            return;
        }
        // loading_ keeps the box changes inside loadRow from re-checking the buttons one at a
        // time. A single UpdateEmployeeButtons runs once the row is in.
        loading_ = true;
        loadRow(*chosen);
        loading_ = false;
        UpdateEmployeeButtons();
    });
    // This is repeated outside TrapErrors so that a failure inside loadRow cannot leave loading_
    // set.
    loading_ = false;
}

void frm_employees::loadRow(const EmployeeListRow& row)
{
    entryMode_ = core::EntryMode::Edit;
    chosenEmployee_ = QString::number(row.empId);
    core::SelectComboItem(cmb_Title, row.titleId, QString());
    txt_FirstName->setText(row.firstName.trimmed());
    txt_LastName->setText(row.lastName.trimmed());
    core::SelectComboItem(cmb_Department, row.deptId, QString());
    core::SelectComboItem(cmb_Designation, row.desigId, QString());
    const int place = row.place;
    // count() - 1 equals MaxAppEmployees, so only places 1 to MaxAppEmployees are selected
    // directly. With a maximum of 3, place 2 selects index 1 and records "2". Place 5 or
    // kHiddenPlace selects the hide entry and records "4".
    if (place != kHiddenPlace && place >= 1 && place < cmb_Order->count()) {
        cmb_Order->setListIndex(place - 1);
        previousPlace_ = QString::number(place);
    } else {
        cmb_Order->setListIndex(cmb_Order->count() - 1);
        previousPlace_ = QString::number(MaxAppEmployees() + 1);
    }
}

void frm_employees::grd_Employee_MouseMove()
{
    TrapErrors([this] {
        // The tooltip takes the full text of the hovered cell. Positions outside the grid leave
        // the previous tooltip in place.
        const int row = grd_Employee->mouseRow();
        const int col = grd_Employee->mouseCol();
        if (row >= 0 && row < grd_Employee->rows() && col >= 0 && col < grd_Employee->cols())
            grd_Employee->setToolTip(grd_Employee->textMatrix(row, col));
    });
}

QString frm_employees::EntryMode() const
{
    return core::EntryModeText(entryMode_, kModeSpelling);
}

} // namespace masters
