// The day planner's layout, selection and print formula, without its window.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "customers/SalesCallPlanner.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

using namespace customers;
using Kind = PlannerPick::Kind;

namespace {

// Six slots 09:00..11:30 with ids 1..6.
std::vector<PlannerSlot> SixSlots()
{
    // Each id gives hour 9 + (id-1)/2 and minutes "30" for even ids: id 4 gives 9 + 1 = 10 and
    // "30", "10:30".
    std::vector<PlannerSlot> timeSlots;
    for (int id = 1; id <= 6; ++id)
        timeSlots.push_back(
            {id, QString("%1:%2").arg(9 + (id - 1) / 2, 2, 10, QChar('0')).arg((id - 1) % 2 ? "30" : "00")});
    return timeSlots;
}

PlannerDay ThreeEmployees()
{
    PlannerDay day;
    day.timeSlots = SixSlots();
    // The third value is the employee's call count, printed in the header as "( 2 )".
    day.employees = {{11, "Ann Lee", 2}, {12, "Bob Ray", 1}, {13, "Cy Moss", 0}};
    return day;
}

// The emp_id heading each employee column, from column 1.
std::vector<int> HeaderIds(const PlannerLayout& layout)
{
    // cellId takes the column first and the row second, unlike cellText and cellColour, which take
    // the row first.
    std::vector<int> ids;
    for (int col = 1; col < layout.cols(); ++col)
        ids.push_back(layout.cellId(col, 0));
    return ids;
}

} // namespace

TEST(PlannerLayoutTest, EmployeesFillTheirColumnsFromTheFirstColumnAndWrapRound)
{
    struct Case {
        const char* name;
        int employees;
        int maxPlaces;
        int first;
        std::vector<int> ids;
    };
    // The first column tells where the first employee goes, and the ones after it wrap round: with
    // three employees and first 2, column 1 holds the third (13). A first column beyond the places
    // starts again at 1, and no employee still leaves one column with id 0.
    const Case cases[] = {
        {"from column 1", 3, 5, 1, {11, 12, 13}},
        {"first in column 2", 3, 5, 2, {13, 11, 12}},
        {"first in column 3", 3, 5, 3, {12, 13, 11}},
        {"a first column beyond the places starts again at 1", 3, 5, 7, {11, 12, 13}},
        {"fewer employees than places", 2, 5, 1, {11, 12}},
        {"no placed employee: one empty column", 0, 5, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlannerDay day = ThreeEmployees();
        day.employees.resize(c.employees);
        const PlannerLayout layout = LayOutPlanner(day, c.maxPlaces, c.first);
        // Seven rows: the heading row and one row per slot of the six.
        EXPECT_EQ(layout.rows(), 7);
        EXPECT_EQ(HeaderIds(layout), c.ids);
    }

    const PlannerLayout layout = LayOutPlanner(ThreeEmployees(), 5, 1);
    EXPECT_EQ(layout.cellText(0, 0), "Timing");
    EXPECT_EQ(layout.cellText(2, 0), "09:30");
    // The time column's cells carry the slot's id, row 6 holding slot 6.
    EXPECT_EQ(layout.cellId(0, 6), 6);
    EXPECT_EQ(layout.cellText(0, 1), "Ann Lee\r\n( 2 )");
    EXPECT_EQ(layout.cellText(0, 3), "Cy Moss\r\n( 0 )");
    EXPECT_EQ(layout.cellColour(0, 2), kPlannerHeaderColour);
    EXPECT_EQ(layout.cellColour(3, 2), kPlannerFreeColour);
}

TEST(PlannerLayoutTest, TheArrowsRotateTheFirstColumnRound)
{
    // Four grid columns: three employee columns.
    EXPECT_EQ(RotateRight(1, 4), 2);
    EXPECT_EQ(RotateRight(3, 4), 1);
    EXPECT_EQ(RotateLeft(3, 4), 2);
    EXPECT_EQ(RotateLeft(1, 4), 3);
    // The empty column of a planner without employees stays put.
    EXPECT_EQ(RotateRight(1, 2), 1);
    EXPECT_EQ(RotateLeft(1, 2), 1);
}

TEST(PlannerLayoutTest, CallsFillTheirSlotsAsBlocksInTheColourOfTheirStatus)
{
    PlannerDay day = ThreeEmployees();
    // Each call is {id, employee, first slot, end slot, status, customer, phone}; the end slot is
    // not filled, so Acme's 2 to 4 fills rows 2 and 3.
    day.calls = {
        {1, 11, 2, 4, 1, "Acme", "555"},  // Call, slots 2 and 3
        {2, 12, 1, 2, 2, "Baker", "556"}, // Follow up
        {3, 12, 3, 4, 3, "Cole", "557"},  // Meeting
        {4, 13, 5, 7, 4, "Dunn", "558"},  // Cancel, the last two slots
        {5, 11, 5, 9, 1, "Eyre", "559"},  // runs past the last slot: clipped
        {6, 14, 1, 3, 1, "Ghost", "560"}, // an employee without a column
        {7, 11, 1, 1, 1, "Empty", "561"}, // an end not after its start
        {8, 11, 9, 10, 1, "Late", "562"}, // a first slot the day lacks
        {9, 12, 3, 4, 4, "Cole2", "563"}, // a later call in the same cell wins
    };
    const PlannerLayout layout = LayOutPlanner(day, 5, 1);
    struct Cell {
        int row, col, id;
        const char* text;
        QColor colour;
    };
    // Calls with no column, an empty span or a first slot the day lacks leave their cells free, as
    // rows 1 and 4 of column 1 show; Eyre is cut at row 6.
    const Cell cells[] = {
        {1, 1, 0, "", kPlannerFreeColour},
        {2, 1, 1, "Acme\r\n Phone : 555", QColor(128, 255, 128)},
        {3, 1, 1, "Acme\r\n Phone : 555", QColor(128, 255, 128)},
        {4, 1, 0, "", kPlannerFreeColour},
        {1, 2, 2, "Baker\r\n Phone : 556", QColor(0, 255, 255)},
        {3, 2, 9, "Cole2\r\n Phone : 563", QColor(255, 128, 128)},
        {5, 3, 4, "Dunn\r\n Phone : 558", QColor(255, 128, 128)},
        {6, 3, 4, "Dunn\r\n Phone : 558", QColor(255, 128, 128)},
        {5, 1, 5, "Eyre\r\n Phone : 559", QColor(128, 255, 128)},
        {6, 1, 5, "Eyre\r\n Phone : 559", QColor(128, 255, 128)},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << cell.row << "," << cell.col);
        EXPECT_EQ(layout.cellId(cell.col, cell.row), cell.id);
        EXPECT_EQ(layout.cellText(cell.row, cell.col), cell.text);
        EXPECT_EQ(layout.cellColour(cell.row, cell.col), cell.colour);
    }
    EXPECT_EQ(layout.rows(), 7);
    // Cole2, listed after Cole in the same cell, sets both the cell's id and its status 4.
    EXPECT_EQ(layout.cellStatus(3, 2), 4);
}

// Calls 21 (slots 2 to 4) and 22 (slot 5) both sit in Ann's column 1; free slots are 1 and 6.
TEST(PlannerLayoutTest, ASelectionHandsOverFreeSlotsOrAWholeCall)
{
    PlannerDay day = ThreeEmployees();
    day.calls = {{21, 11, 2, 5, 1, "Acme", "555"}, {22, 11, 5, 6, 3, "Baker", "556"}};
    const PlannerLayout layout = LayOutPlanner(day, 5, 1);
    struct Case {
        const char* name;
        int row, rowSel, col;
        Kind kind;
        int from, to, employee, appId;
    };
    // A hand-over's end is one past the last slot: one free row 1 gives 1 to 2, and rows 4 up to 2
    // give 2 to 5. A selection that starts in a free slot and reaches a call, crosses from one
    // call into another, or runs up from a call is an overlap; the heading row and the time column
    // give nothing.
    const Case cases[] = {
        {"one free slot", 1, 1, 1, Kind::HandOver, 1, 2, 11, 0},
        {"free slots dragged upwards", 4, 2, 2, Kind::HandOver, 2, 5, 12, 0},
        {"the last slot of the day", 6, 6, 1, Kind::HandOver, 6, 7, 11, 0},
        {"a click inside a call takes all of it", 3, 3, 1, Kind::HandOver, 2, 5, 11, 21},
        {"from a call down into free slots: the call alone", 5, 6, 1, Kind::HandOver, 5, 6, 11, 22},
        {"from a free slot into a call", 1, 2, 1, Kind::Overlap, 0, 0, 0, 0},
        {"from one call into the next", 4, 5, 1, Kind::Overlap, 0, 0, 0, 0},
        {"from a call up into free slots", 2, 1, 1, Kind::Overlap, 0, 0, 0, 0},
        {"the header row", 0, 6, 1, Kind::Nothing, 0, 0, 0, 0},
        {"the time column", 2, 2, 0, Kind::Nothing, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlannerPick pick = PickSlots(layout, c.row, c.rowSel, c.col);
        EXPECT_EQ(pick.kind, c.kind);
        if (c.kind == Kind::HandOver) {
            EXPECT_EQ(pick.timeFrom, c.from);
            EXPECT_EQ(pick.timeTo, c.to);
            EXPECT_EQ(pick.employeeId, c.employee);
            EXPECT_EQ(pick.appId, c.appId);
        }
    }

    // The empty column of a planner without employees hands over employee 0.
    day.employees.clear();
    const PlannerPick pick = PickSlots(LayOutPlanner(day, 5, 1), 3, 3, 1);
    EXPECT_EQ(pick.kind, Kind::HandOver);
    EXPECT_EQ(pick.employeeId, 0);
    EXPECT_EQ(pick.timeFrom, 3);
}

TEST(PlannerLayoutTest, ThePrintFormulaAlwaysBoundsBothDays)
{
    struct Case {
        const char* name;
        int type, code;
        QDate from, to;
        const char* formula;
    };
    // Type 1 filters by employee, type 2 by service, and type 0 by customer unless the code is 0;
    // the dates always run from 00:00:00 of the first day to 23:59:59 of the last, across a change
    // of year as well.
    const Case cases[] = {
        {"an employee",
         1,
         3,
         {2007, 3, 5},
         {2007, 3, 20},
         "{appointments.app_employee_id}=3 and {appointments.app_date}>=#5-Mar-2007 00:00:00# and "
         "{appointments.app_date}<=#20-Mar-2007 23:59:59#"},
        {"all, on the first of January",
         0,
         0,
         {2016, 1, 1},
         {2016, 1, 1},
         "{appointments.app_date}>=#1-Jan-2016 00:00:00# and {appointments.app_date}<=#1-Jan-2016 23:59:59#"},
        {"a customer",
         0,
         42,
         {2026, 3, 1},
         {2026, 3, 31},
         "{appointments.app_customer_id}=42 and {appointments.app_date}>=#1-Mar-2026 00:00:00# and "
         "{appointments.app_date}<=#31-Mar-2026 23:59:59#"},
        {"a service",
         2,
         4,
         {2026, 12, 9},
         {2027, 1, 2},
         "{services.service_id}=4 and {appointments.app_date}>=#9-Dec-2026 00:00:00# and "
         "{appointments.app_date}<=#2-Jan-2027 23:59:59#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SalesCallsFormula(c.type, c.code, c.from, c.to), c.formula);
    }
    // The quoted date form is "MMM dd, yyyy", with a two-digit day.
    EXPECT_EQ(SalesCallsDateValue(QDate(2007, 3, 5)), "'Mar 05, 2007'");
}

class PlannerDayTest : public testsupport::CompanyFixture {};

// The day read from the company: the placed employees in order with the
// number of their calls of the day, nobody else, and the calls that show:
// those whose customer exists and that later calls do not cover.
TEST_F(PlannerDayTest, ReadsThePlacedEmployeesWithTheCallsThatShow)
{
    // With five places, the orders -1, 0 and 6 are left out and Bob (order 1) comes before Ann
    // (order 2).
    exec("insert into employees (emp_id, emp_firstname, emp_lastname, emp_order) values "
         "(2, 'Ann', 'Lee', 2), (3, 'Bob', 'Ray', 1), (4, 'Hid', 'Den', -1), (5, 'Off', 'Side', 0), "
         "(6, 'Far', 'Out', 6)");
    exec("insert into customers (customer_id, customer_name, customer_phone) values (1, 'Acme', '555')");
    // Ann has five calls on the 10th. Call 7's customer 99 does not exist, so it leaves call 2
    // showing, while calls 8 (slot 2) and 9 (slot 1) together cover call 1's slots 1 and 2. Bob's
    // only call that day also lacks a customer.
    exec("insert into appointments (app_id, app_customer_id, app_employee_id, app_time_from, app_time_to, app_date, "
         "app_status) values (1, 1, 2, 1, 3, '2026-03-10', 4), (2, 1, 2, 4, 5, '2026-03-10', 1), "
         "(3, 1, 3, 1, 2, '2026-03-11', 1), (4, 1, 4, 1, 2, '2026-03-10', 1), (5, 1, 5, 2, 3, '2026-03-10', 1), "
         "(6, 99, 3, 6, 7, '2026-03-10', 1), "
         // Ann's later calls: one without a customer over call 2, two that cover call 1 between them.
         "(7, 99, 2, 4, 5, '2026-03-10', 1), (8, 1, 2, 2, 3, '2026-03-10', 2), (9, 1, 2, 1, 2, '2026-03-10', 3)");
    const PlannerDay day = ReadPlannerDay(QDate(2026, 3, 10), 5);
    EXPECT_EQ(day.timeSlots.size(), 17u);
    EXPECT_EQ(day.timeSlots.front().timeValue, "09:00");
    ASSERT_EQ(day.employees.size(), 2u);
    EXPECT_EQ(day.employees[0].name, "Bob Ray");
    EXPECT_EQ(day.employees[0].callCount, 1); // its call without a customer still counts
    EXPECT_EQ(day.employees[1].name, "Ann Lee");
    EXPECT_EQ(day.employees[1].callCount, 5); // the cancelled call too
    std::vector<int> ids;
    for (const PlannerCall& call : day.calls)
        ids.push_back(call.appId);
    EXPECT_EQ(ids, (std::vector<int>{2, 8, 9}));
    EXPECT_EQ(day.calls.front().customerName, "Acme");

    const PlannerLayout layout = LayOutPlanner(day, 5, 1);
    // Ann is in column 2, behind Bob: call 9 in slot 1, call 8 in slot 2, nothing in slot 3, since
    // call 8's end is not filled, call 2 in slot 4, and slot 5 free.
    const std::vector<int> annsColumn = {9, 8, 0, 2, 0};
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(layout.cellId(2, row), annsColumn[size_t(row - 1)]);
        EXPECT_EQ(layout.cellId(1, row), 0);
    }
}

TEST_F(PlannerDayTest, TheDaysCallsAreFoundThroughTheirIndex)
{
    // SQLite's plan rows name each step in "detail"; the day's calls must be looked up through
    // ix_appointments_date once, with no step that scans a whole table.
    platform::db::Statement plan("explain query plan " + PlannerCallsSql());
    plan.bind(":day", "2026-03-10").exec();
    QStringList steps;
    while (plan.next())
        steps << plan.value("detail").toString();
    EXPECT_TRUE(steps.filter("ix_appointments_date").size() == 1) << steps.join(" | ").toStdString();
    EXPECT_TRUE(steps.filter(QRegularExpression("^SCAN")).isEmpty()) << steps.join(" | ").toStdString();
}
