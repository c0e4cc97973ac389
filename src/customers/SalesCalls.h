#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/DataRoutines.h"
#include "customers/CustomerSearch.h"

// Sales calls: the rows of `appointments` that only the sales-call dialog
// writes, the clash rule between calls of one employee or one customer, and
// the dialog's rules for its slot boxes and buttons, all without a window.
namespace customers {

// `SalesCallStatus`: the values of app_status; the Status box lists the names in this order.
enum class SalesCallStatus { Call = 1, FollowUp = 2, Meeting = 3, Cancel = 4 };
const QStringList& SalesCallStatusNames();

inline const QString kEmployeeClash = QStringLiteral("The Employee already have an Sales Call at this time!!!");
inline const QString kCustomerClash =
    QStringLiteral("The customer already have an Sales Call at this time with other Employee. Do you want to save?");
inline const QString kTimeFromOrder = QStringLiteral("The Time From should be earlier than Time To!!!");
inline const QString kTimeToOrder = QStringLiteral("The Time To should be later than Time From!!!");

// What the planner hands to the sales-call dialog, and what the dialog
// keeps of its customer. The end slot is exclusive; appId 0 is a new call.
struct SalesCallHandOver {
    int SelAppTimeFrom = 0;
    int SelAppTimeTo = 0;
    int SelAppEmployeeId = 0;
    int SelAppId = 0;
    QDate SelAppDate;
    int SelAppCustomerId = 0; // the dialog's own: 0 for a customer still to be made
};

// Two calls clash when their slot ranges (ends exclusive) overlap: the stored
// call covers the first slot, covers the last slot, or lies within the range.
bool SlotsClash(int from, int to, int storedFrom, int storedTo);

// The clash tests against the stored calls of the day; exceptAppId 0 excludes nothing.
bool EmployeeHasClash(int employeeId, const QDate& date, int from, int to, int exceptAppId);
bool CustomerHasClash(int customerId, const QDate& date, int from, int to, int exceptAppId);

// A call as the dialog holds it. customerId 0 stands for a customer typed but
// not picked, made as a bare row (name and phone only) when the call is stored.
struct SalesCallEntry {
    int customerId = 0;
    QString customerName;
    QString customerPhone;
    int employeeId = 0;
    int serviceId = 0;
    int timeFrom = 0;
    int timeTo = 0;
    QDate date;
    int status = int(SalesCallStatus::Call);
};

struct StoredSalesCall {
    int appId = 0;
    int customerId = 0;         // the bare customer's new key when one was made
    bool employeeClash = false; // refused: the employee has a call in these slots (nothing written)
};

// Stores a new call, with its bare customer first when it has none, in one
// transaction. The employee clash test runs again inside it (a refusal
// writes nothing); a customer, employee or service another user deleted
// meanwhile raises platform::db::NamedRecordGone. Throws
// platform::db::DbError (nothing stored).
StoredSalesCall InsertSalesCall(const SalesCallEntry& entry);
// Changes a call (its customer, employee, service, slots, day and status);
// a typed, unpicked name makes the bare customer as a new call does. One
// transaction with the same tests; the change date stays. Throws DbError
// (nothing changed).
StoredSalesCall UpdateSalesCall(int appId, const SalesCallEntry& entry);

// True while the call is stored (another user may have deleted it).
bool SalesCallExists(int appId);
// True while the call's customer (when picked), employee and service are stored.
bool SalesCallNamesStillThere(const SalesCallEntry& entry);

// A stored call as the dialog shows it; nothing when the call or its customer is gone.
struct ShownSalesCall {
    int customerId = 0;
    QString customerName;
    QString customerPhone;
    int status = 0;
    int serviceId = 0;
};
std::optional<ShownSalesCall> ReadSalesCall(int appId);

// The pick list under the name box: customers with a File # whose name,
// phone or File # hold the text as typed, its columns in the order of
// CustomerPickCol.
inline constexpr std::array<core::ListColumn, CustomerPickCol::Count> kSalesCallCustomerColumns{{
    {"", "No", nullptr, 300},
    {"customer_id", "customer_id", "customer Id", 0},
    {"customer_name", "Customer Name", nullptr, 1500},
    // A File # needs less than 1500; the name takes what the phone and the File # leave (the window widens it).
    {"customer_phone", "Phone No", nullptr, 1500},
    {"customer_file", "File #", nullptr, 900},
}};
core::SqlQuery SalesCallCustomerQuery(const QString& typed);

// The planner's slots in time order (the slot boxes compare list positions).
std::vector<core::CodeName> SlotTimes();
// The services a call is about, as "category-service", by category.
std::vector<core::CodeName> SalesCallServiceNames();

// The list positions the slot boxes open on for the handed-over slots. The
// boxes hold "Select" at position 0 and the slots after it; slotIds[i] is the
// key at position i + 1. -1 leaves a box without a choice.
struct SlotPositions {
    int from = -1;
    int to = -1;
};
SlotPositions InitialSlotPositions(const std::vector<int>& slotIds, int from, int to);

// The order check after a choice in Time From (fromChosen) or Time To: the
// corrected positions and the boxes shown on the way. A correction counts as
// a choice in the box it changes, so that box's check runs in turn; the
// checks end with Time From before Time To.
struct SlotOrderCheck {
    SlotPositions positions;
    QStringList messages;
};
SlotOrderCheck CheckSlotOrder(bool fromChosen, SlotPositions positions, int lastPosition);

// Which of Save, Edit and Follow Up may be pressed. A follow-up needs a
// shown call, a complete entry and a day not before the call's.
struct SalesCallButtons {
    bool save = false;
    bool edit = false;
    bool followUp = false;
};
SalesCallButtons SalesCallButtonStates(bool complete, bool editMode, const QDate& chosenDate, const QDate& callDate);

} // namespace customers
