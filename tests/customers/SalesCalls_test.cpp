// Sales-call records and the dialog's rules: the clash rule, the stores with
// their bare customers, the slot boxes and the buttons.
#include <gtest/gtest.h>

#include "customers/SalesCalls.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

using namespace customers;

namespace {

// Every call in these tests is stored on this day unless another is given, so clash checks compare
// calls on one day.
const QDate kDay(2026, 3, 10);

class SalesCallsTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Customer 1 has a file number, which the pick-list test needs for it to be offered.
        exec("insert into customers (customer_id, customer_name, customer_phone, customer_file, customer_status) "
             "values (1, 'Acme', '555', 'F-1', 1)");
        // The employee and service the calls name.
        exec("insert into employees (emp_id, emp_firstname, emp_lastname) values (2, 'Bea', 'Lind')");
        exec("insert into services (service_id, service_name) values (1, 'Audit')");
    }

    // Stores a call for service 1 with status 1; from and to are slot ids, and the day is bound as
    // ISO text.
    void addCall(int id, int customer, int employee, int from, int to, const QDate& day = kDay)
    {
        exec("insert into appointments (app_id, app_customer_id, app_employee_id, app_service_id, app_time_from, "
             "app_time_to, app_date, app_status) values (:id, :c, :e, 1, :f, :t, :d, 1)",
             {{":id", id},
              {":c", customer},
              {":e", employee},
              {":f", from},
              {":t", to},
              {":d", day.toString(Qt::ISODate)}});
    }

    // Builds a complete dialog entry for employee 2 and service 1, from slot 3 to slot 5 on kDay.
    // With customerId 0 the name and phone are typed ones, and the insert and update tests below
    // see them turned into a bare customer.
    SalesCallEntry entry(int customerId, const QString& name = "Acme", const QString& phone = "555")
    {
        SalesCallEntry e;
        e.customerId = customerId;
        e.customerName = name;
        e.customerPhone = phone;
        e.employeeId = 2;
        e.serviceId = 1;
        e.timeFrom = 3;
        e.timeTo = 5;
        e.date = kDay;
        return e;
    }
};

} // namespace

// A new call from slot 3 to slot 5 (end exclusive) against one stored call,
// by the rule and by both stored-call tests.
TEST_F(SalesCallsTest, TheClashRuleOverlapsRangesWithExclusiveEnds)
{
    struct Case {
        int from, to;
        bool clash;
    };
    // Each case is checked against 3..5. The ranges 4..5, 2..4 and 4..8 overlap part of it, 1..9
    // holds it, and 3..5 is the same range. 5..7 starts at its exclusive end and 1..3 ends where
    // it starts, so neither of those clashes.
    const Case cases[] = {{4, 5, true}, {2, 4, true},  {4, 8, true}, {1, 9, true},
                          {3, 5, true}, {5, 7, false}, {1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.from << ".." << c.to);
        // Emptying the table each round leaves call 7 as the only stored call.
        exec("delete from appointments");
        addCall(7, 1, 2, c.from, c.to);
        EXPECT_EQ(SlotsClash(3, 5, c.from, c.to), c.clash);
        // The last argument is the app_id left out of the check: 0 leaves none out, while 7 leaves
        // out the stored call, as an edit of that call would.
        EXPECT_EQ(EmployeeHasClash(2, kDay, 3, 5, 0), c.clash);
        EXPECT_EQ(CustomerHasClash(1, kDay, 3, 5, 0), c.clash);
        // The call itself, another day, another employee or customer never clash.
        EXPECT_FALSE(EmployeeHasClash(2, kDay, 3, 5, 7));
        EXPECT_FALSE(CustomerHasClash(1, kDay, 3, 5, 7));
        EXPECT_FALSE(EmployeeHasClash(2, kDay.addDays(1), 3, 5, 0));
        EXPECT_FALSE(EmployeeHasClash(3, kDay, 3, 5, 0));
        EXPECT_FALSE(CustomerHasClash(2, kDay, 3, 5, 0));
    }
}

TEST_F(SalesCallsTest, ATypedNameMakesOneBareCustomerWithItsCall)
{
    // customerId 0 comes with a typed name. The name is trimmed, its inner spaces collapsed and
    // each word capitalised into New Shop, and the phone is trimmed to 777. The customer takes id
    // 2, after Acme, and the call takes id 1 in the empty table.
    const StoredSalesCall stored = InsertSalesCall(entry(0, "  new  shop ", " 777 "));
    EXPECT_EQ(stored.customerId, 2);
    EXPECT_EQ(stored.appId, 1);
    // The bare customer gets status 1, the call's date, and no file number or country; the
    // pick-list test shows that a customer without a file number is not offered.
    EXPECT_EQ(scalar("select customer_name||'|'||customer_phone||'|'||customer_status||'|'||customer_date||'|'||"
                     "ifnull(customer_file,'null')||'|'||ifnull(customer_country,'null') from customers "
                     "where customer_id=2")
                  .toString(),
              "New Shop|777|1|2026-03-10|null|null");
    EXPECT_EQ(scalar("select app_customer_id||'|'||app_employee_id||'|'||app_service_id||'|'||app_time_from||'|'||"
                     "app_time_to||'|'||app_date||'|'||app_status||'|'||app_date_created from appointments")
                  .toString(),
              "2|2|1|3|5|2026-03-10|1|2026-03-10");

    // A picked customer makes none (later slots: the employee is booked in these).
    SalesCallEntry picked = entry(1);
    // Slots 5..7 start at the exclusive end of the first call's 3..5, so employee 2 is free.
    picked.timeFrom = 5;
    picked.timeTo = 7;
    InsertSalesCall(picked);
    // There are still two customers: a call for customer 1 adds only the call.
    EXPECT_EQ(count("customers"), 2);
    EXPECT_EQ(count("appointments"), 2);

    // A failing call leaves no bare customer behind.
    exec("create trigger no_calls before insert on appointments begin select raise(abort, 'calls refused'); end");
    SalesCallEntry failing = entry(0, "Other");
    failing.timeFrom = 7;
    failing.timeTo = 9;
    EXPECT_THROW(InsertSalesCall(failing), platform::db::DbError);
    EXPECT_EQ(count("customers"), 2);
}

TEST_F(SalesCallsTest, AnEditChangesTheCallAndMakesTheBareCustomerOfATypedName)
{
    addCall(5, 1, 3, 1, 2);
    // Sets a known modified date; the expected row below still holds it after the update.
    exec("update appointments set app_date_modified='2026-01-01' where app_id=5");
    SalesCallEntry changed = entry(1);
    changed.status = int(SalesCallStatus::Meeting);
    changed.date = kDay.addDays(2);
    // The update moves call 5 to employee 2 and slots 3..5, two days later; Meeting reads back as
    // status 3.
    UpdateSalesCall(5, changed);
    EXPECT_EQ(scalar("select app_employee_id||'|'||app_time_from||'|'||app_time_to||'|'||app_date||'|'||app_status||"
                     "'|'||app_date_modified from appointments where app_id=5")
                  .toString(),
              "2|3|5|2026-03-12|3|2026-01-01");

    // Updating with a typed name makes bare customer 2, Walk In, and points the call at it.
    const StoredSalesCall stored = UpdateSalesCall(5, entry(0, "walk in", "12"));
    EXPECT_EQ(stored.customerId, 2);
    EXPECT_EQ(scalar("select app_customer_id from appointments where app_id=5").toInt(), 2);
    EXPECT_EQ(scalar("select customer_name from customers where customer_id=2").toString(), "Walk In");
    const auto shown = ReadSalesCall(5);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->customerName, "Walk In");
    // No call 6 exists, so the read gives an empty optional.
    EXPECT_FALSE(ReadSalesCall(6).has_value());
}

TEST_F(SalesCallsTest, ThePickListOffersCustomersWithAFileNumberOnly)
{
    // Acme Bare matches acme but has no file number. 50% Off and 50 Mile differ only after the 50,
    // so typing 50% and finding only id 3 shows the percent sign is matched as itself.
    exec("insert into customers (customer_id, customer_name, customer_phone, customer_file, customer_status) values "
         "(2, 'Acme Bare', '555', null, 1), (3, '50% Off', '1', 'F-3', 1), (4, '50 Mile', '2', 'F-4', 1)");
    // Runs the query the function builds, binding each named parameter, and collects column 0's
    // ids in the order they are returned.
    const auto ids = [&](const QString& typed) {
        const core::SqlQuery query = SalesCallCustomerQuery(typed);
        platform::db::Statement statement(query.sql);
        for (const auto& [name, value] : query.params)
            statement.bind(name, value);
        statement.exec();
        QList<int> found;
        while (statement.next())
            found << statement.value(0).toInt();
        return found;
    };
    EXPECT_EQ(ids("acme"), QList<int>{1});
    EXPECT_EQ(ids("50%"), QList<int>{3});
    EXPECT_EQ(ids("F-4"), QList<int>{4});
    // 55 matches customer 1's phone 555; customer 2 has the same phone but no file number.
    EXPECT_EQ(ids("55"), QList<int>{1});
}

TEST(SalesCallRulesTest, TheSlotBoxesOpenOnTheHandedOverSlots)
{
    const std::vector<int> slotIds = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        int from, to;
        int fromPosition, toPosition;
    };
    // Results are box positions, not slot ids. Slot 9, past the last of the eight, gives a To
    // position of -1, and slot 20 gives a From position of -1.
    const Case cases[] = {
        {"in order", 3, 5, 3, 5},
        {"equal: one slot", 4, 4, 4, 5},
        {"reversed", 6, 4, 3, 7},
        {"to the end of the day: no Time To", 7, 9, 7, -1},
        {"nothing handed over", 0, 0, 0, 1},
        {"slotIds the day lacks", 20, 20, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SlotPositions positions = InitialSlotPositions(slotIds, c.from, c.to);
        EXPECT_EQ(positions.from, c.fromPosition);
        EXPECT_EQ(positions.to, c.toPosition);
    }
}

TEST(SalesCallRulesTest, TheOrderCheckCorrectsTheBoxesUntilFromIsBeforeTo)
{
    struct Case {
        const char* name;
        bool fromChosen;
        int from, to;
        int fromAfter, toAfter;
        QStringList messages;
    };
    // When From was chosen and lands after To, From moves to one before To: 5 with 3 becomes 2 and
    // 3. When To was chosen before From, To moves to one after From: 3 with 2 becomes 3 and 4. If
    // that would pass slot 8, as with To 2 and From 8, From moves back to 1 instead, with both
    // messages. A To on Select, position 0, is set after From: 5 and 0 become 5 and 6.
    const Case cases[] = {
        {"from before to", true, 2, 5, 2, 5, {}},
        {"from after to", true, 5, 3, 2, 3, {kTimeFromOrder}},
        {"from with to on Select", true, 5, 0, 5, 6, {kTimeFromOrder, kTimeToOrder}},
        {"from with no to", true, 0, -1, 0, 1, {kTimeFromOrder}},
        {"to before from", false, 3, 2, 3, 4, {kTimeToOrder}},
        {"to with from on the last slot", false, 8, 2, 1, 2, {kTimeToOrder, kTimeFromOrder}},
        {"to after from", false, 3, 4, 3, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SlotOrderCheck check = CheckSlotOrder(c.fromChosen, {c.from, c.to}, 8);
        EXPECT_EQ(check.positions.from, c.fromAfter);
        EXPECT_EQ(check.positions.to, c.toAfter);
        EXPECT_EQ(check.messages, c.messages);
        // Whatever the input, the check leaves From before To.
        EXPECT_LT(check.positions.from, check.positions.to);
    }
}

TEST(SalesCallRulesTest, FollowUpNeedsAShownCompleteCallAndNoEarlierDay)
{
    const QDate call(2026, 3, 10);
    struct Case {
        const char* name;
        bool complete, edit;
        QDate chosen;
        bool save, modify, followUp;
    };
    // Save is on only for a new complete call, and Modify only for a shown complete one. Follow up
    // also needs a chosen day no earlier than the call's, so one day back turns it off. An
    // incomplete entry turns all three off.
    const Case cases[] = {
        {"new call, complete", true, false, call, true, false, false},
        {"new call, a later day", true, false, call.addDays(3), true, false, false},
        {"shown call, same day", true, true, call, false, true, true},
        {"shown call, a later day", true, true, call.addDays(1), false, true, true},
        {"shown call, an earlier day", true, true, call.addDays(-1), false, true, false},
        {"incomplete", false, true, call.addDays(1), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SalesCallButtons buttons = SalesCallButtonStates(c.complete, c.edit, c.chosen, call);
        EXPECT_EQ(buttons.save, c.save);
        EXPECT_EQ(buttons.edit, c.modify);
        EXPECT_EQ(buttons.followUp, c.followUp);
    }
}
