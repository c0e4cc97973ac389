/*
 * Checks and stores sales calls for the sales-call dialog and supplies the dialog's reads and
 * rules. A call is written inside one transaction that first confirms its customer, employee and
 * service are still there and that the employee has no clashing call that day; a typed name
 * without a picked customer becomes a bare customer in that same transaction. Around this sit the
 * reads of one call with its customer, the customer pick query, slots and services. Pure helpers
 * set the first slot positions, keep Time From before Time To with their messages, and decide
 * which buttons are enabled.
 */
#include "customers/SalesCalls.h"

#include <algorithm>

#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/SearchText.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace customers {

using platform::db::Execute;
using platform::db::Scalar;
using platform::db::Statement;

// Built once and shared by every caller.
const QStringList& SalesCallStatusNames()
{
    static const QStringList names = {QStringLiteral("Call"), QStringLiteral("Follow up"), QStringLiteral("Meeting"),
                                      QStringLiteral("Cancel")};
    return names;
}

bool SlotsClash(int from, int to, int storedFrom, int storedTo)
{
    // Half-open slot ranges clash when the stored call covers the new start, covers the new end,
    // or lies inside the new range; calls that only touch, such as 5..8 and 8..10, do not clash.
    return (storedFrom <= from && storedTo > from) || (storedFrom < to && storedTo >= to) ||
           (storedFrom >= from && storedTo <= to);
}

namespace {

// The same three conditions as SlotsClash, over the day's calls of one party.
const QString kClashRanges =
    QStringLiteral(" and app_date=:day and ((app_time_from<=:from and app_time_to>:from)"
                   " or (app_time_from<:to and app_time_to>=:to) or (app_time_from>=:from and app_time_to<=:to))"
                   " and app_id<>:except limit 1");

bool HasClash(const QString& partyColumn, int partyId, const QDate& date, int from, int to, int exceptAppId)
{
    // partyColumn is spliced into the text and comes only from the two column names below; all
    // values are bound. A found row means a clash, and :except keeps an edited call from clashing
    // with itself.
    return Scalar(QStringLiteral("select app_id from appointments where ") + partyColumn + QStringLiteral("=:party") +
                      kClashRanges,
                  {{":party", partyId},
                   {":day", platform::db::DateText(date)},
                   {":from", from},
                   {":to", to},
                   {":except", exceptAppId}})
        .isValid();
}

// The bare customer of a typed name: the name as every customer name is
// stored, the phone trimmed, nothing else. Inside the caller's transaction.
int InsertBareCustomer(const SalesCallEntry& entry, const QString& today)
{
    // The new key is taken inside the caller's transaction.
    const int id = core::NextId(QStringLiteral("customers"), QStringLiteral("customer_id"));
    // customer_file is not set, so the dialog's customer pick query, which needs a File #, never
    // offers this customer.
    Execute(QStringLiteral("insert into customers(customer_id,customer_name,customer_date,customer_phone,"
                           "customer_status,customer_date_created,customer_date_modified)"
                           " values(:id,:name,:today,:phone,1,:today,:today)"),
            {{":id", id},
             {":name", core::ProperCase(entry.customerName.trimmed())},
             {":today", today},
             {":phone", entry.customerPhone.trimmed()}});
    return id;
}

// The call's values, as the insert and the update both bind them.
void BindCall(Statement& statement, const SalesCallEntry& entry, int customerId)
{
    // The values the insert and the update share; each caller binds :id, and the insert also
    // :today.
    statement.bind({{":customer", customerId},
                    {":employee", entry.employeeId},
                    {":service", entry.serviceId},
                    {":from", entry.timeFrom},
                    {":to", entry.timeTo},
                    {":day", platform::db::DateText(entry.date)},
                    {":status", entry.status}});
}

} // namespace

bool EmployeeHasClash(int employeeId, const QDate& date, int from, int to, int exceptAppId)
{
    return HasClash(QStringLiteral("app_employee_id"), employeeId, date, from, to, exceptAppId);
}

bool CustomerHasClash(int customerId, const QDate& date, int from, int to, int exceptAppId)
{
    return HasClash(QStringLiteral("app_customer_id"), customerId, date, from, to, exceptAppId);
}

namespace {

// Raises NamedRecordGone when the call's customer, employee or service was
// deleted by another user meanwhile.
void RequireNamedRecords(const SalesCallEntry& entry)
{
    // Checked in this order, so a gone customer is reported before a gone employee or service.
    core::RequireNamedRecord(core::NamedRecord::Customer, entry.customerId);
    core::RequireNamedRecord(core::NamedRecord::Employee, entry.employeeId);
    core::RequireNamedRecord(core::NamedRecord::Service, entry.serviceId);
}

// The tests a call passes inside its write transaction, so that another
// user's call or delete cannot slip in between: the customer, employee and
// service are still there (said first: a gone record is what the user must
// mend), then the employee is free in the slots.
bool PassesStoreTests(const SalesCallEntry& entry, int exceptAppId)
{
    // A gone record throws before the clash test; a clash only returns false.
    RequireNamedRecords(entry);
    return !EmployeeHasClash(entry.employeeId, entry.date, entry.timeFrom, entry.timeTo, exceptAppId);
}

} // namespace

StoredSalesCall InsertSalesCall(const SalesCallEntry& entry)
{
    // Today's date text is taken once and used for the call's and any new customer's dates.
    const QString today = platform::db::DateText(platform::sys::Today());
    platform::db::Transaction transaction;
    StoredSalesCall stored;
    // exceptAppId 0 for a new call. On a clash nothing has been written yet, and the result
    // carries no keys.
    if (!PassesStoreTests(entry, 0)) {
        stored.employeeClash = true;
        return stored;
    }
    // A picked customer (key above 0) is used as is; otherwise the typed name is stored as a bare
    // customer first.
    stored.customerId = entry.customerId > 0 ? entry.customerId : InsertBareCustomer(entry, today);
    stored.appId = core::NextId(QStringLiteral("appointments"), QStringLiteral("app_id"));
    Statement insert(QStringLiteral("insert into appointments(app_id,app_customer_id,app_employee_id,app_service_id,"
                                    "app_time_from,app_time_to,app_date,app_status,app_date_created,"
                                    "app_date_modified) values(:id,:customer,:employee,:service,:from,:to,:day,"
                                    ":status,:today,:today)"));
    BindCall(insert, entry, stored.customerId);
    insert.bind({{":id", stored.appId}, {":today", today}}).exec();
    transaction.commit();
    return stored;
}

StoredSalesCall UpdateSalesCall(int appId, const SalesCallEntry& entry)
{
    const QString today = platform::db::DateText(platform::sys::Today());
    platform::db::Transaction transaction;
    StoredSalesCall stored;
    stored.appId = appId;
    // A call that is gone is said to be gone before anything else: another
    // user may have booked its time meanwhile.
    if (!SalesCallExists(appId))
        throw platform::db::RecordGone();
    // The call's own key is excluded so its present slots do not clash with the new ones.
    if (!PassesStoreTests(entry, appId)) {
        stored.employeeClash = true;
        return stored;
    }
    stored.customerId = entry.customerId > 0 ? entry.customerId : InsertBareCustomer(entry, today);
    Statement update(QStringLiteral("update appointments set app_customer_id=:customer,app_employee_id=:employee,"
                                    "app_service_id=:service,app_time_from=:from,app_time_to=:to,app_date=:day,"
                                    "app_status=:status where app_id=:id"));
    BindCall(update, entry, stored.customerId);
    update.bind(QStringLiteral(":id"), appId).exec();
    // The affected row count goes to RequireChanged before the commit.
    platform::db::RequireChanged(update.numRowsAffected());
    transaction.commit();
    return stored;
}

bool SalesCallNamesStillThere(const SalesCallEntry& entry)
{
    // Only NamedRecordGone turns into false; any other error passes through.
    try {
        RequireNamedRecords(entry);
    } catch (const platform::db::NamedRecordGone&) {
        return false;
    }
    return true;
}

bool SalesCallExists(int appId)
{
    return Scalar(QStringLiteral("select 1 from appointments where app_id=:id"), {{":id", appId}}).isValid();
}

std::optional<ShownSalesCall> ReadSalesCall(int appId)
{
    // The inner join with customers means a call whose customer is gone reads as no call.
    Statement statement(QStringLiteral("select customer_id,customer_name,customer_phone,app_status,app_service_id"
                                       " from appointments a,customers b"
                                       " where a.app_customer_id=b.customer_id and app_id=:id"));
    statement.bind(QStringLiteral(":id"), appId).exec();
    if (!statement.next())
        return std::nullopt;
    return ShownSalesCall{statement.value(0).toInt(), statement.value(1).toString(), statement.value(2).toString(),
                          statement.value(3).toInt(), statement.value(4).toInt()};
}

core::SqlQuery SalesCallCustomerQuery(const QString& typed)
{
    // One LIKE parameter from core::LikeContains, escaped with a backslash, matches the text
    // anywhere in name, phone or File #; only customers with a File # and status 1 are offered.
    return core::SqlQuery(
        QStringLiteral("select ") + core::SelectColumns(kSalesCallCustomerColumns) +
            QStringLiteral(" from customers where (customer_name like :text escape '\\'"
                           " or customer_phone like :text escape '\\' or customer_file like :text escape '\\')"
                           " and customer_file is not null and customer_status=1 order by customer_name"),
        {{QStringLiteral(":text"), core::LikeContains(typed)}});
}

std::vector<core::CodeName> SlotTimes()
{
    return core::ReadCodeNames(QStringLiteral("select timeid as code,time_value as name from timings order by timeid"));
}

std::vector<core::CodeName> SalesCallServiceNames()
{
    // Ordered by category key and named "category-service", without the blanks of the planner's
    // list.
    return core::ReadCodeNames(QStringLiteral("select service_id as code,srv_cat_name||'-'||service_name as name from "
                                              "service_category a,services b where a.srv_cat_id=b.service_parentid "
                                              "order by srv_cat_id"));
}

SlotPositions InitialSlotPositions(const std::vector<int>& slotIds, int from, int to)
{
    // As the boxes select by key: "Select" carries 0, a missing key leaves no choice.
    const auto position = [&](int key) {
        if (key == 0)
            return 0;
        const auto found = std::find(slotIds.begin(), slotIds.end(), key);
        // Positions are 1-based, position 0 being "Select".
        return found == slotIds.end() ? -1 : int(found - slotIds.begin()) + 1;
    };
    SlotPositions positions;
    // An equal From and To takes the next slot as To; reversed keys become the slot before To and
    // the one after From. With slots 10..13, from 12 and to 12 give positions 3 and 4.
    if (from < to)
        positions = {position(from), position(to)};
    else if (from == to)
        positions = {position(from), position(to + 1)};
    else
        positions = {position(to - 1), position(from + 1)};
    const int last = int(slotIds.size());
    // With both keys missing, as keys 20 and 25 over slots 10..12, both positions are -1 and To
    // becomes 0.
    if (positions.from == positions.to) {
        if (positions.from == last)
            positions.from = std::max(0, positions.from - 2);
        positions.to = positions.from + 1 <= last ? positions.from + 1 : -1;
    }
    return positions;
}

namespace {

// One check's shared state: the positions being moved, the messages in the order raised, the last
// slot's position, and a call count that stops the mutual recursion after 16 steps.
struct OrderRun {
    SlotPositions positions;
    QStringList messages;
    int last = 0;
    int depth = 0;
};

void CheckTo(OrderRun& run);

// For a chosen Time From, From must lie before To: From moves to the slot before To and is checked
// again; a To without a slot first takes slot 1 and is checked itself.
void CheckFrom(OrderRun& run)
{
    SlotPositions& p = run.positions;
    if (p.from < p.to || ++run.depth > 16)
        return;
    run.messages << kTimeFromOrder;
    // Time To without a slot (on "Select" or on nothing) first takes the first slot.
    if (p.to <= 0 && run.last >= 1) {
        p.to = 1;
        CheckTo(run);
    }
    const int from = p.to - 1;
    if (from != p.from && from >= 0) {
        p.from = from;
        CheckFrom(run);
    }
}

// The mirror for a chosen Time To: a From on or past the last slot steps back to the one before it
// and is checked, then To moves to the slot after From when that slot exists.
void CheckTo(OrderRun& run)
{
    SlotPositions& p = run.positions;
    if (p.from < p.to || ++run.depth > 16)
        return;
    run.messages << kTimeToOrder;
    if (p.from >= run.last && run.last >= 1) {
        p.from = run.last - 1;
        CheckFrom(run);
    }
    const int to = p.from + 1;
    if (to != p.to && to <= run.last) {
        p.to = to;
        CheckTo(run);
    }
}

} // namespace

SlotOrderCheck CheckSlotOrder(bool fromChosen, SlotPositions positions, int lastPosition)
{
    // Example with four slots, To chosen, From 4 and To 2: the To message is raised and From moves
    // to 3, whose check raises the From message and moves From to 1; To stays 2.
    OrderRun run{positions, {}, lastPosition, 0};
    if (fromChosen)
        CheckFrom(run);
    else
        CheckTo(run);
    return {run.positions, run.messages};
}

SalesCallButtons SalesCallButtonStates(bool complete, bool editMode, const QDate& chosenDate, const QDate& callDate)
{
    SalesCallButtons buttons;
    // Save for a new call, Edit for an existing one, both only once the entry is complete.
    buttons.save = complete && !editMode;
    buttons.edit = complete && editMode;
    // Follow-up needs Edit and is off when both dates are valid and the chosen date lies before
    // the call's.
    buttons.followUp = buttons.edit && !(chosenDate.isValid() && callDate.isValid() && chosenDate < callDate);
    return buttons;
}

} // namespace customers
