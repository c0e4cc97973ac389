/*
 * A sales-call dialog opened over a planner. It shows either the call whose key the hand-over
 * carries or a blank entry, and it writes the chosen customer key back to that hand-over.
 * Construction builds the fields, wires the handlers, then fills the lists and loads the call
 * while loading_ is set, so the slot checks and the name search stay quiet. Every field change
 * recomputes which of Save, Edit and Follow Up are enabled. Typing a name lists matching customers
 * in a floating pick list, and picking one fills and locks the phone. Save and Edit ask about a
 * customer clash first, then store and accept unless the store reports an employee clash.
 */
#include "customers/frm_appointments.h"

#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/ScreenLook.h"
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
using platform::ui::TrapErrors;
using platform::ui::TwipsToPixels;

namespace {

constexpr int kFieldWidth = 2600;     // twips
constexpr int kPickListHeight = 1900; // twips
// The first item of every combo filled through FillComboFromRows, which is why position 0 counts
// as "nothing chosen" in the checks below.
const QString kSelect = QStringLiteral("Select");

// The key of a box's chosen item; 0 for "Select" or no choice.
int ChosenKey(const ComboBox* box)
{
    // currentIndex() is 0 on "Select" and -1 with no item, and both give 0; at index 3 the code of
    // that row is returned.
    return box->currentIndex() > 0 ? box->currentCode() : 0;
}

} // namespace

frm_appointments::frm_appointments(SalesCallHandOver& handOver, QWidget* planner)
    : QDialog(planner), handOver_(handOver), planner_(planner)
{
    setObjectName(QStringLiteral("frm_appointments"));
    setWindowTitle(QStringLiteral("Sales Call"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    core::PaintGrey(this);
    buildEntry();
    connectHandlers();
    // Run through TrapErrors so that an error while filling or reading is handled there; loading_
    // is cleared afterwards even if Form_Load stopped before clearing it.
    TrapErrors([this] { Form_Load(); });
    loading_ = false;
}

void frm_appointments::buildEntry()
{
    txt_CustomerName = core::MakeField(this, QStringLiteral("txt_CustomerName"), {.widthTwips = kFieldWidth});
    txt_PhoneNo = core::MakeField(this, QStringLiteral("txt_PhoneNo"),
                                  {.widthTwips = kFieldWidth, .keys = core::KeyFilter::Digits});
    dtp_Date = core::MakeDatePicker(this, QStringLiteral("dtp_Date"), kFieldWidth);
    cmb_TimeFrom = core::MakeCombo(this, QStringLiteral("cmb_TimeFrom"), {.widthTwips = kFieldWidth});
    cmb_TimeTo = core::MakeCombo(this, QStringLiteral("cmb_TimeTo"), {.widthTwips = kFieldWidth});
    cmb_Employees = core::MakeCombo(this, QStringLiteral("cmb_Employees"), {.widthTwips = kFieldWidth});
    cmb_Status = core::MakeCombo(this, QStringLiteral("cmb_Status"), {.widthTwips = kFieldWidth});
    cmb_ServiceCategory = core::MakeCombo(this, QStringLiteral("cmb_ServiceCategory"),
                                          {.widthTwips = kFieldWidth, .maxVisibleItems = 20});

    core::EntryForm form(this);
    // The time slots are not marked Required, yet UpdateSalesCallButtons still needs both of them
    // chosen before Save or Edit can be enabled.
    form.add(0, 0, QStringLiteral("Customer Name"), txt_CustomerName, core::Entry::Required)
        .add(1, 0, QStringLiteral("Phone Number"), txt_PhoneNo, core::Entry::Required)
        .add(2, 0, QStringLiteral("Date"), dtp_Date)
        .add(3, 0, QStringLiteral("Time From"), cmb_TimeFrom)
        .add(4, 0, QStringLiteral("Time To"), cmb_TimeTo)
        .add(5, 0, QStringLiteral("Employee"), cmb_Employees, core::Entry::Required)
        .add(6, 0, QStringLiteral("Status"), cmb_Status)
        .add(7, 0, QStringLiteral("Service/Product Category"), cmb_ServiceCategory, core::Entry::Required);

    cmd_Save =
        core::MakeBoldButton(this, QStringLiteral("Save"), QStringLiteral("cmd_Save"), core::ButtonColour::Save, 1100);
    cmd_Modify = core::MakeBoldButton(this, QStringLiteral("Edit"), QStringLiteral("cmd_Modify"),
                                      core::ButtonColour::AddEdit, 1100);
    cmd_followup = core::MakeBoldButton(this, QStringLiteral("Follow Up"), QStringLiteral("cmd_followup"),
                                        core::ButtonColour::AddEdit, 1300);
    // All three start disabled; the UpdateSalesCallButtons call at the end of LoadSalesCall
    // enables what the loaded fields allow.
    for (platform::ui::CommandButton* button : {cmd_Save, cmd_Modify, cmd_followup}) {
        // Enter in a box does not press a button.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setEnabled(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);
    // The dialog takes the layout's fixed size, so width() is settled by the time showEvent
    // centres the dialog and the pick list is sized to it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(form.grid());
    layout->addLayout(core::ButtonRow({cmd_Save, cmd_Modify, cmd_followup}, core::RowAlign::Right));

    // The pick list floats over the rows under the name box.
    grd_Customers = new platform::ui::FlexGrid(this);
    grd_Customers->setObjectName(QStringLiteral("grd_Customers"));
    grd_Customers->setSelectionMode(platform::ui::FlexGrid::SelectionMode::ByRow);
    grd_Customers->hide();
    core::HideWhenFocusLeaves(grd_Customers, [this]() -> const QWidget* { return txt_CustomerName; });
}

void frm_appointments::connectHandlers()
{
    connect(cmd_Save, &QPushButton::clicked, this, &frm_appointments::cmd_Save_Click);
    connect(cmd_Modify, &QPushButton::clicked, this, &frm_appointments::cmd_Modify_Click);
    connect(cmd_followup, &QPushButton::clicked, this, &frm_appointments::cmd_followup_Click);
    connect(cmb_TimeFrom, &ComboBox::clicked, this, &frm_appointments::cmb_TimeFrom_Click);
    connect(cmb_TimeTo, &ComboBox::clicked, this, &frm_appointments::cmb_TimeTo_Click);
    // These three boxes take part in no check of their own; a click only recomputes the buttons.
    for (ComboBox* box : {cmb_Employees, cmb_ServiceCategory, cmb_Status})
        connect(box, &ComboBox::clicked, this, [this] { TrapErrors([this] { UpdateSalesCallButtons(); }); });
    connect(dtp_Date, &QDateEdit::dateChanged, this, [this] { TrapErrors([this] { UpdateSalesCallButtons(); }); });
    connect(txt_CustomerName, &QLineEdit::textChanged, this, &frm_appointments::txt_CustomerName_Change);
    connect(txt_PhoneNo, &QLineEdit::textChanged, this, [this] { TrapErrors([this] { UpdateSalesCallButtons(); }); });
    connect(grd_Customers, &platform::ui::FlexGrid::clicked, this, &frm_appointments::grd_Customers_Click);
    // eventFilter watches this box for Esc and for losing focus, both of which close the pick
    // list.
    txt_CustomerName->installEventFilter(this);
}

void frm_appointments::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placed on the first show only, so later shows keep wherever the user moved it; with no
    // planner, Qt's own placement is left as it is.
    if (placed_ || !planner_)
        return;
    placed_ = true;
    // Centred on the planner, a little below its middle.
    const QRect planner(planner_->mapToGlobal(QPoint(0, 0)), planner_->size());
    // With the planner at (100, 50) sized 800×600, a 400×300 dialog and TwipsToPixels(1200) giving
    // 80, the dialog goes to x = 100 + 400 − 200 = 300 and y = 50 + 80 + 300 − 150 = 280.
    move(planner.left() + planner.width() / 2 - width() / 2,
         planner.top() + TwipsToPixels(1200) + planner.height() / 2 - height() / 2);
}

void frm_appointments::Form_Load()
{
    // While set, the signals raised by filling and setting the boxes skip checkSlotOrder and the
    // customer search.
    loading_ = true;
    core::FillComboFromRows(cmb_Employees, masters::PlannerEmployeeNames(core::App().MaxAppEmployees), kSelect);
    // The slots in time order: the order checks compare list positions.
    const std::vector<core::CodeName> times = SlotTimes();
    core::FillComboFromRows(cmb_TimeFrom, times, kSelect);
    core::FillComboFromRows(cmb_TimeTo, times, kSelect);
    core::FillComboFromRows(cmb_ServiceCategory, SalesCallServiceNames(), kSelect);
    // Status gets no "Select" item, so index 0 is the first status, and entryFields stores index +
    // 1.
    cmb_Status->clear();
    for (const QString& status : SalesCallStatusNames())
        cmb_Status->addItem(status);
    LoadSalesCall();
    loading_ = false;
}

void frm_appointments::LoadSalesCall()
{
    // An invalid hand-over date falls back to today.
    dtp_Date->setValue(handOver_.SelAppDate.isValid() ? handOver_.SelAppDate : platform::sys::Today());
    core::SelectComboItem(cmb_Employees, handOver_.SelAppEmployeeId, QString());
    // Stays false unless a stored call is read, so a key that reads nothing leaves a new entry.
    editMode_ = false;
    cmb_Status->setListIndex(0);
    if (handOver_.SelAppId > 0) {
        if (const std::optional<ShownSalesCall> call = ReadSalesCall(handOver_.SelAppId)) {
            editMode_ = true;
            txt_CustomerName->setText(call->customerName);
            // The stored call's customer replaces whatever key the hand-over came in with.
            handOver_.SelAppCustomerId = call->customerId;
            txt_PhoneNo->setText(call->customerPhone);
            // Stored statuses are 1-based: status 2 selects index 1, and anything outside 1..count
            // clears the choice.
            cmb_Status->setListIndex(call->status >= 1 && call->status <= cmb_Status->count() ? call->status - 1 : -1);
            core::SelectComboItem(cmb_ServiceCategory, call->serviceId, QString());
            grd_Customers->hide();
        }
    }

    std::vector<int> slotIds;
    // Slot keys are gathered from position 1, past "Select"; a position InitialSlotPositions gives
    // at or beyond count() clears the box instead.
    for (int position = 1; position < cmb_TimeFrom->count(); ++position)
        slotIds.push_back(cmb_TimeFrom->itemCode(position));
    const SlotPositions positions = InitialSlotPositions(slotIds, handOver_.SelAppTimeFrom, handOver_.SelAppTimeTo);
    cmb_TimeFrom->setListIndex(positions.from < cmb_TimeFrom->count() ? positions.from : -1);
    cmb_TimeTo->setListIndex(positions.to < cmb_TimeTo->count() ? positions.to : -1);
    UpdateSalesCallButtons();
}

void frm_appointments::UpdateSalesCallButtons()
{
    // All six must be set: a name and phone that are not just spaces, and four boxes moved off
    // "Select".
    const bool complete = !txt_CustomerName->text().trimmed().isEmpty() && !txt_PhoneNo->text().trimmed().isEmpty() &&
                          cmb_TimeFrom->currentIndex() > 0 && cmb_TimeTo->currentIndex() > 0 &&
                          cmb_Employees->currentIndex() > 0 && cmb_ServiceCategory->currentIndex() > 0;
    const SalesCallButtons buttons =
        SalesCallButtonStates(complete, editMode_, dtp_Date->value(), handOver_.SelAppDate);
    cmd_Save->setEnabled(buttons.save);
    cmd_Modify->setEnabled(buttons.edit);
    cmd_followup->setEnabled(buttons.followUp);
}

SalesCallEntry frm_appointments::entryFields() const
{
    SalesCallEntry entry;
    // The picked or loaded customer; 0 once the name has been typed since, because
    // txt_CustomerName_Change clears it.
    entry.customerId = handOver_.SelAppCustomerId;
    entry.customerName = txt_CustomerName->text();
    entry.customerPhone = txt_PhoneNo->text();
    entry.employeeId = ChosenKey(cmb_Employees);
    entry.serviceId = ChosenKey(cmb_ServiceCategory);
    entry.timeFrom = ChosenKey(cmb_TimeFrom);
    entry.timeTo = ChosenKey(cmb_TimeTo);
    entry.date = dtp_Date->value();
    // No status chosen (-1) gives 0.
    entry.status = cmb_Status->currentIndex() + 1;
    return entry;
}

void frm_appointments::refuseEmployeeClash()
{
    platform::ui::exclaim(kEmployeeClash);
    cmb_TimeFrom->setFocus();
}

bool frm_appointments::customerClashRefused(const SalesCallEntry& entry, int exceptEmployeeAppId)
{
    // Only a known customer can clash; a typed-in customer goes straight to the store.
    if (entry.customerId <= 0 ||
        !CustomerHasClash(entry.customerId, entry.date, entry.timeFrom, entry.timeTo, handOver_.SelAppId))
        return false;
    // When the call being edited is gone, the names it uses are gone, or the employee clashes
    // anyway, no question is asked, and the store meets the condition itself.
    if ((exceptEmployeeAppId > 0 && !SalesCallExists(exceptEmployeeAppId)) || !SalesCallNamesStillThere(entry) ||
        EmployeeHasClash(entry.employeeId, entry.date, entry.timeFrom, entry.timeTo, exceptEmployeeAppId))
        return false;
    // Asked before the store begins, so that no write waits on the answer.
    if (platform::ui::question(kCustomerClash))
        return false;
    // The user declined, so the dialog stays open on the start slot and nothing is stored.
    cmb_TimeFrom->setFocus();
    return true;
}

void frm_appointments::SaveNewSalesCall()
{
    const SalesCallEntry entry = entryFields();
    // A new call has no key of its own to leave out of the clash search, hence 0.
    if (customerClashRefused(entry, 0))
        return;
    // Stored and committed before the dialog closes; the store tests the
    // employee's slots, as another user may be booking them at once.
    const StoredSalesCall stored = InsertSalesCall(entry);
    if (stored.employeeClash)
        return refuseEmployeeClash();
    // The planner reads back the customer key that the store reports.
    handOver_.SelAppCustomerId = stored.customerId;
    accept();
}

void frm_appointments::cmd_Save_Click()
{
    TrapErrors([this] { SaveNewSalesCall(); });
}

void frm_appointments::cmd_Modify_Click()
{
    TrapErrors([this] {
        const SalesCallEntry entry = entryFields();
        // Passing the call's own key keeps its present slots from counting as a clash with itself.
        if (customerClashRefused(entry, handOver_.SelAppId))
            return;
        const StoredSalesCall stored = UpdateSalesCall(handOver_.SelAppId, entry);
        if (stored.employeeClash)
            return refuseEmployeeClash();
        handOver_.SelAppCustomerId = stored.customerId;
        accept();
    });
}

void frm_appointments::cmd_followup_Click()
{
    TrapErrors([this] {
        // Picks Status by its name, the follow-up entry of the 1-based status list, then stores a
        // new call; the loaded call is left unchanged.
        core::SelectComboItem(cmb_Status, 0, SalesCallStatusNames().at(int(SalesCallStatus::FollowUp) - 1));
        SaveNewSalesCall();
    });
}

void frm_appointments::checkSlotOrder(bool fromChosen)
{
    // Setting the boxes during loading must not raise messages or move the choices.
    if (loading_)
        return;
    // Positions are combo indexes; the last real slot is at count() − 1 because of "Select".
    const SlotOrderCheck check = CheckSlotOrder(fromChosen, {cmb_TimeFrom->currentIndex(), cmb_TimeTo->currentIndex()},
                                                cmb_TimeFrom->count() - 1);
    for (const QString& message : check.messages)
        platform::ui::exclaim(message);
    {
        // Blocked so that setting the corrected positions does not reach these click handlers
        // again.
        const QSignalBlocker fromBlocker(cmb_TimeFrom);
        const QSignalBlocker toBlocker(cmb_TimeTo);
        cmb_TimeFrom->setListIndex(check.positions.from < cmb_TimeFrom->count() ? check.positions.from : -1);
        cmb_TimeTo->setListIndex(check.positions.to < cmb_TimeTo->count() ? check.positions.to : -1);
    }
    // No choice (-1) leaves the hand-over as it was, while "Select" stores 0.
    if (cmb_TimeFrom->currentIndex() >= 0)
        handOver_.SelAppTimeFrom = ChosenKey(cmb_TimeFrom);
    if (cmb_TimeTo->currentIndex() >= 0)
        handOver_.SelAppTimeTo = ChosenKey(cmb_TimeTo);
    // After a message, focus goes back to the box the user just changed.
    if (!check.messages.isEmpty())
        (fromChosen ? cmb_TimeFrom : cmb_TimeTo)->setFocus();
    UpdateSalesCallButtons();
}

void frm_appointments::cmb_TimeFrom_Click()
{
    TrapErrors([this] { checkSlotOrder(true); });
}

void frm_appointments::cmb_TimeTo_Click()
{
    TrapErrors([this] { checkSlotOrder(false); });
}

void frm_appointments::txt_CustomerName_Change()
{
    if (loading_)
        return;
    TrapErrors([this] {
        // Every edit clears the key, including the setText made by a pick, which is why
        // grd_Customers_Click sets the key after it.
        handOver_.SelAppCustomerId = 0;
        // A pick writes the name itself, and searching on that text would reopen the list it just
        // closed.
        if (!pickingCustomer_) {
            picks_ = ReadCustomerPicks(SalesCallCustomerQuery(txt_CustomerName->text()));
            core::ShowRows(grd_Customers, kSalesCallCustomerColumns, picks_, CustomerPickCells);
            const bool found = !picks_.empty();
            if (found) {
                // Across the dialog, so that its columns fit beside the scroll bar; it never passes the
                // dialog's edge.
                const int margin = layout()->contentsMargins().left();
                // Sized to the dialog less its left margin on both sides, which, moved to that
                // margin, keeps the list inside the dialog.
                grd_Customers->setFixedSize(width() - 2 * margin, TwipsToPixels(kPickListHeight));
                core::FitPickListColumns(grd_Customers, CustomerPickCol::Name, CustomerPickCol::Phone,
                                         CustomerPickCol::FileNo, width() - 2 * margin);
                const QPoint under = txt_CustomerName->mapTo(this, QPoint(0, txt_CustomerName->height()));
                grd_Customers->move(margin, under.y());
                grd_Customers->raise();
            }
            grd_Customers->setVisible(found);
            // Typing a name unlocks a phone that an earlier pick locked.
            txt_PhoneNo->setReadOnly(false);
        }
        UpdateSalesCallButtons();
    });
}

void frm_appointments::grd_Customers_Click()
{
    TrapErrors([this] {
        const int row = grd_Customers->row();
        // Grid row r shows picks_[r − 1]; clicks on row 0, past the list or on a row without a key
        // are ignored.
        if (row < 1 || size_t(row) > picks_.size() || picks_[size_t(row - 1)].id <= 0)
            return;
        const CustomerPickRow picked = picks_[size_t(row - 1)];
        pickingCustomer_ = true;
        txt_CustomerName->setText(picked.name.trimmed());
        // Set after setText, whose change handler has just cleared the key.
        handOver_.SelAppCustomerId = picked.id;
        txt_PhoneNo->setText(picked.phone.trimmed());
        txt_PhoneNo->setReadOnly(true);
        pickingCustomer_ = false;
        grd_Customers->hide();
        UpdateSalesCallButtons();
    });
    // Cleared again outside TrapErrors, so an error in the middle of a pick cannot leave the
    // search switched off.
    pickingCustomer_ = false;
}

bool frm_appointments::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txt_CustomerName) {
        // Esc first closes the pick list; with none shown it cancels the dialog, as from every other box.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            grd_Customers->isVisible()) {
            grd_Customers->hide();
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            // The list stays for a click on one of its rows.
            QTimer::singleShot(0, this, [this] {
                if (!grd_Customers->hasFocus())
                    grd_Customers->hide();
            });
        }
    }
    // Filtered or not, every event also goes on to the base handler, so the box still loses focus
    // and gets its keys.
    return QDialog::eventFilter(watched, event);
}

} // namespace customers
