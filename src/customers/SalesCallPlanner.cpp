/*
 * Reads one day of sales calls and turns it into the planner grid. ReadPlannerDay gathers the
 * slots, the placed employees with their call counts, and the calls that still show once later
 * calls have covered earlier ones. LayOutPlanner then puts the employees in rotating columns and
 * writes each call into its cells, oldest first, so a later call overwrites an earlier one where
 * they meet. PlannerLayout answers per cell with its key, text, status and colour. PickSlots turns
 * a mouse selection into free slots or a whole call for the sales-call dialog. The rotation
 * helpers move the first employee column, and SalesCallsFormula with the service list serves the
 * print.
 */
#include "customers/SalesCallPlanner.h"

#include <algorithm>
#include <utility>
#include <unordered_map>

#include <QLocale>

#include "customers/SalesCalls.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"

namespace customers {

using platform::db::Statement;

QColor StatusColour(int status)
{
    // Any status outside the four named ones falls through the switch to the free colour, so such
    // a call looks like an empty slot.
    switch (SalesCallStatus(status)) {
    case SalesCallStatus::Call: return QColor(128, 255, 128);
    case SalesCallStatus::FollowUp: return QColor(0, 255, 255);
    case SalesCallStatus::Meeting: return QColor(255, 192, 128);
    case SalesCallStatus::Cancel: return QColor(255, 128, 128);
    }
    return kPlannerFreeColour;
}

const QString& PlannerCallsSql()
{
    // Built once on first use and shared; ReadPlannerDay binds :day with platform::db::DateText,
    // the same text the insert and update of a call bind.
    static const QString sql =
        QStringLiteral("select app_id,app_employee_id,app_time_from,app_time_to,app_status,app_customer_id"
                       " from appointments where app_date=:day");
    return sql;
}

namespace {

// A call with the customer key it was stored with, kept apart from PlannerCall until that
// customer's name and phone are known.
struct DayCall {
    PlannerCall call;
    int customerId = 0;
};

// Reads the name and phone of the given customers into `found`; a customer
// that does not exist gets no entry.
void ReadCustomers(const std::vector<int>& ids, std::unordered_map<int, std::pair<QString, QString>>& found)
{
    // The keys go in as one JSON array text such as "[3,7,12]" that json_each expands into rows,
    // so any number of keys binds as a single parameter.
    QString list = QStringLiteral("[");
    for (size_t i = 0; i < ids.size(); ++i)
        list += (i ? QStringLiteral(",") : QString()) + QString::number(ids[i]);
    list += QLatin1Char(']');
    Statement customers(QStringLiteral("select customer_id,customer_name,customer_phone from customers"
                                       " where customer_id in (select value from json_each(:ids))"));
    customers.bind(QStringLiteral(":ids"), list).exec();
    while (customers.next())
        found[customers.value(0).toInt()] = {customers.value(1).toString(), customers.value(2).toString()};
}

} // namespace

PlannerDay ReadPlannerDay(const QDate& day, int maxAppEmployees)
{
    PlannerDay result;
    // Slots in timeid order; slot k becomes row k + 1 of the grid, here and in LayOutPlanner.
    Statement timings(QStringLiteral("select timeid,time_value from timings order by timeid"));
    timings.exec();
    while (timings.next())
        result.timeSlots.push_back({timings.value(0).toInt(), timings.value(1).toString()});

    // Only employees placed 1..maxAppEmployees, by place then key; a missing first or last name
    // reads as empty on its side of the blank.
    Statement employees(
        QStringLiteral("select emp_id,coalesce(emp_firstname,'')||' '||coalesce(emp_lastname,'') as emp_name"
                       " from employees where emp_order>0 and emp_order<=:max order by emp_order,emp_id"));
    employees.bind(QStringLiteral(":max"), maxAppEmployees).exec();
    // emp_id to index in result.employees, so each call can find its employee's counter and,
    // below, its row of covered flags.
    std::unordered_map<int, int> employeeIndex;
    while (employees.next()) {
        employeeIndex.emplace(employees.value(0).toInt(), int(result.employees.size()));
        result.employees.push_back({employees.value(0).toInt(), employees.value(1).toString(), 0});
    }

    // The day's calls; each counts for its employee, whatever its status and customer.
    std::vector<DayCall> calls;
    Statement statement(PlannerCallsSql());
    statement.bind(QStringLiteral(":day"), platform::db::DateText(day)).exec();
    while (statement.next()) {
        DayCall call;
        call.call.appId = statement.value(0).toInt();
        call.call.employeeId = statement.value(1).toInt();
        call.call.timeFrom = statement.value(2).toInt();
        call.call.timeTo = statement.value(3).toInt();
        call.call.status = statement.value(4).toInt();
        call.customerId = statement.value(5).toInt();
        const auto employee = employeeIndex.find(call.call.employeeId);
        if (employee != employeeIndex.end())
            ++result.employees[size_t(employee->second)].callCount;
        calls.push_back(call);
    }
    // Sorted by app_id so that a higher index is a later call; the covering walk below depends on
    // this order.
    std::sort(calls.begin(), calls.end(),
              [](const DayCall& a, const DayCall& b) { return a.call.appId < b.call.appId; });

    // A later call covers an earlier one in the cells they share, so only the
    // calls left uncovered need their customer; a call whose customer is gone
    // is not shown and covers nothing. Walking from the latest call back, the
    // customers of the calls in doubt are read at once, and the walk is done
    // again until none is in doubt.
    std::unordered_map<int, int> slotRows;
    for (size_t k = 0; k < result.timeSlots.size(); ++k)
        slotRows.emplace(result.timeSlots[k].timeId, int(k) + 1);
    // The same row count as LayOutPlanner, so a row here is the grid's row.
    const int rows = std::max<int>(2, int(result.timeSlots.size()) + 1);
    std::unordered_map<int, std::pair<QString, QString>> customers;
    std::unordered_map<int, bool> looked; // customer id -> read
    std::vector<size_t> shown;
    for (;;) {
        // One flag per employee and row, rebuilt each pass, since a customer found gone stops its
        // call from covering and may uncover earlier calls.
        std::vector<char> covered(result.employees.size() * size_t(rows), 0);
        std::vector<int> unknown;
        shown.clear();
        for (size_t i = calls.size(); i-- > 0;) {
            const PlannerCall& call = calls[i].call;
            const auto employee = employeeIndex.find(call.employeeId);
            const auto slot = slotRows.find(call.timeFrom);
            if (employee == employeeIndex.end() || slot == slotRows.end())
                continue;
            // The call spans timeTo - timeFrom rows from its first slot's row, clipped to the
            // grid: timeFrom 5 on row 3 with timeTo 7 covers rows 3 and 4.
            const int endRow = std::min(call.timeTo + slot->second - call.timeFrom, rows);
            char* cells = &covered[size_t(employee->second) * size_t(rows)];
            // Hidden when later calls already took every cell. A call whose timeTo is not above
            // timeFrom has an empty range, which all_of accepts, so it is never shown.
            if (std::all_of(cells + slot->second, cells + std::max(slot->second, endRow), [](char c) { return c; }))
                continue;
            const int customer = calls[i].customerId;
            // An unread customer counts as present for this pass, so its call covers and is
            // listed; a customer read and not found drops the call without covering anything.
            if (!looked.count(customer))
                unknown.push_back(customer);
            else if (!customers.count(customer))
                continue;
            std::fill(cells + slot->second, cells + std::max(slot->second, endRow), 1);
            shown.push_back(i);
        }
        // Each further pass adds at least one new key to looked, so the loop ends after at most
        // one pass per distinct customer of the day, plus one.
        if (unknown.empty())
            break;
        std::sort(unknown.begin(), unknown.end());
        unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
        // All doubtful customers are read in one query, then marked read whether found or not.
        ReadCustomers(unknown, customers);
        for (int customer : unknown)
            looked[customer] = true;
    }
    // shown holds indexes from the latest call back; walking it in reverse gives oldest first, the
    // order LayOutPlanner needs. After the last pass every shown call's customer was found, so
    // operator[] adds no entry.
    for (auto i = shown.rbegin(); i != shown.rend(); ++i) {
        PlannerCall call = calls[*i].call;
        const auto& [name, phone] = customers[calls[*i].customerId];
        call.customerName = name;
        call.customerPhone = phone;
        result.calls.push_back(call);
    }
    return result;
}

// Row-major cells, each starting with id 0, status 0 and empty text, which read as a free slot.
PlannerLayout::PlannerLayout(int rows, int cols) : rows_(rows), cols_(cols), cells_(size_t(rows) * size_t(cols)) {}

// find and cellId take (col, row), while the text, status and colour getters take (row, col).
const PlannerLayout::Cell* PlannerLayout::find(int col, int row) const
{
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        return nullptr;
    return &cells_[size_t(row) * size_t(cols_) + size_t(col)];
}

int PlannerLayout::cellId(int col, int row) const
{
    const Cell* cell = find(col, row);
    return cell ? cell->id : 0;
}

QString PlannerLayout::cellText(int row, int col) const
{
    const Cell* cell = find(col, row);
    return cell ? cell->text : QString();
}

int PlannerLayout::cellStatus(int row, int col) const
{
    const Cell* cell = find(col, row);
    // Headers carry keys in id but no status, so row 0 and column 0 answer 0.
    return cell && row > 0 && col > 0 ? cell->status : 0;
}

QColor PlannerLayout::cellColour(int row, int col) const
{
    if (row == 0 || col == 0)
        return kPlannerHeaderColour;
    const Cell* cell = find(col, row);
    // Only a cell holding a call's key takes a status colour; id 0 means free.
    return cell && cell->id != 0 ? StatusColour(cell->status) : kPlannerFreeColour;
}

void PlannerLayout::addCols(int cols)
{
    // Copies each row into the wider stride, reading through at() with the old cols_, which is why
    // cols_ changes only after the copy. The one caller only widens, so every old cell has a
    // place.
    std::vector<Cell> grown(size_t(rows_) * size_t(cols));
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < cols_; ++col)
            grown[size_t(row) * size_t(cols) + size_t(col)] = std::move(at(col, row));
    cells_ = std::move(grown);
    cols_ = cols;
}

QString PlannerHeaderText(const PlannerEmployee& employee)
{
    // Shows as the name over its count, such as "( 3 )" for three calls of the day.
    return employee.name + QStringLiteral("\r\n( ") + QString::number(employee.callCount) + QStringLiteral(" )");
}

QString PlannerCallText(const QString& customerName, const QString& customerPhone)
{
    return customerName + QStringLiteral("\r\n Phone : ") + customerPhone;
}

PlannerLayout LayOutPlanner(const PlannerDay& day, int maxAppEmployees, int firstEmployeeColumn)
{
    // A day without slots still shows one empty slot row.
    PlannerLayout layout(std::max<int>(2, int(day.timeSlots.size()) + 1), 2);
    layout.at(0, 0).text = QStringLiteral("Timing");
    std::unordered_map<int, int> slotRows; // timeId -> its first row
    for (size_t k = 0; k < day.timeSlots.size(); ++k) {
        const int row = int(k) + 1;
        layout.at(0, row).id = day.timeSlots[k].timeId;
        layout.at(0, row).text = day.timeSlots[k].timeValue;
        slotRows.emplace(day.timeSlots[k].timeId, row);
    }

    // The number of employee columns the grid may grow to; employees beyond it wrap back into
    // columns already written.
    const int places = std::min<int>(int(day.employees.size()), maxAppEmployees);
    // col is advanced before each placement, so the first employee lands on firstEmployeeColumn
    // (at least 1). Example: three places, first column 2: the employees go to columns 2, 3 and
    // then 1, the grid growing to four columns.
    int col = std::max(1, firstEmployeeColumn) - 1;
    for (const PlannerEmployee& employee : day.employees) {
        ++col;
        // Past the last column the grid grows by one, unless col is beyond the places, when it
        // wraps to column 1; a first column far to the right therefore wraps before any growth.
        if (col > layout.cols() - 1) {
            if (col > places)
                col = 1;
            else
                layout.addCols(col + 1);
        }
        layout.at(col, 0).id = employee.empId;
        layout.at(col, 0).text = PlannerHeaderText(employee);
    }
    std::unordered_map<int, int> employeeCols; // emp_id -> its first column
    // Walking right to left leaves the leftmost column for an emp_id that appears twice.
    for (int c = layout.cols() - 1; c >= 1; --c)
        if (layout.cellId(c, 0) != 0)
            employeeCols[layout.cellId(c, 0)] = c;

    // Calls arrive oldest first, so a later call's cells overwrite an earlier one's where they
    // meet.
    for (const PlannerCall& call : day.calls) {
        const auto slot = slotRows.find(call.timeFrom);
        const auto column = employeeCols.find(call.employeeId);
        if (slot == slotRows.end() || column == employeeCols.end())
            continue;
        const int startRow = slot->second;
        // Slots that the day no longer has (shorter office hours) are not shown.
        const int endRow = std::min(call.timeTo + startRow - call.timeFrom, layout.rows());
        const QString text = PlannerCallText(call.customerName, call.customerPhone);
        for (int row = startRow; row < endRow; ++row) {
            PlannerLayout::Cell& cell = layout.at(column->second, row);
            cell.id = call.appId;
            cell.status = call.status;
            cell.text = text;
        }
    }
    return layout;
}

int RotateRight(int firstEmployeeColumn, int cols)
{
    // Moves the first employee one column right, back to 1 after the last: with cols 4, column 3
    // goes to 1 and 1 to 2.
    return firstEmployeeColumn >= cols - 1 ? 1 : firstEmployeeColumn + 1;
}

int RotateLeft(int firstEmployeeColumn, int cols)
{
    // The reverse: column 1 goes to the last employee column, never below 1 even on a grid without
    // employee columns.
    return firstEmployeeColumn > 1 ? firstEmployeeColumn - 1 : std::max(1, cols - 1);
}

PlannerPick PickSlots(const PlannerLayout& layout, int row, int rowSel, int col)
{
    PlannerPick pick;
    // The selection may run either way; its bottom is clipped to the last row.
    const int top = std::min(row, rowSel);
    const int bottom = std::min(std::max(row, rowSel), layout.rows() - 1);
    // Nothing for the header row or column, a column outside the grid, or a slot row without a
    // timeId (the empty row of a day with no slots).
    if (top < 1 || col < 1 || col >= layout.cols() || layout.cellId(0, top) == 0)
        return pick;
    const int chosen = layout.cellId(col, top);
    // Another call below the top row inside the selection makes it an overlap; free cells and
    // cells of the top row's own call pass.
    for (int r = top + 1; r <= bottom; ++r) {
        const int id = layout.cellId(col, r);
        if (id != 0 && id != chosen) {
            pick.kind = PlannerPick::Kind::Overlap;
            return pick;
        }
    }
    if (chosen == 0) {
        // Free slots: from the top slot's timeId to one past the bottom's, so rows with timeIds 11
        // to 13 give 11 and 14.
        pick.timeFrom = layout.cellId(0, top);
        pick.timeTo = layout.cellId(0, bottom) + 1;
    } else {
        // The whole call around the top row, whatever the selection's extent.
        for (int r = top; r >= 1 && layout.cellId(col, r) == chosen; --r)
            pick.timeFrom = layout.cellId(0, r);
        // Both loops walk out from the top row while the column keeps the call's key, taking the
        // first timeId and one past the last of that run.
        for (int r = top; r < layout.rows() && layout.cellId(col, r) == chosen; ++r)
            pick.timeTo = layout.cellId(0, r) + 1;
    }
    pick.kind = PlannerPick::Kind::HandOver;
    // The employee comes from the column header, and appId 0 marks a new call.
    pick.employeeId = layout.cellId(col, 0);
    pick.appId = chosen;
    return pick;
}

namespace {

QString FormulaDay(const QDate& date)
{
    // The C locale keeps the month abbreviation in English whatever the system locale, as the
    // formula's # dates need.
    return QLocale::c().toString(date, QStringLiteral("d-MMM-yyyy"));
}

} // namespace

QString SalesCallsFormula(int typePosition, int code, const QDate& from, const QDate& to)
{
    QString formula;
    // Code 0 ("All") or a type position outside PlannerPrintType leaves formula empty, so only the
    // dates remain.
    if (code > 0) {
        switch (PlannerPrintType(typePosition)) {
        case PlannerPrintType::Customer: formula = QStringLiteral("{appointments.app_customer_id}="); break;
        case PlannerPrintType::Employee: formula = QStringLiteral("{appointments.app_employee_id}="); break;
        case PlannerPrintType::Service: formula = QStringLiteral("{services.service_id}="); break;
        }
        if (!formula.isEmpty())
            formula += QString::number(code);
    }
    if (!formula.isEmpty())
        formula += QStringLiteral(" and ");
    // Both days are inclusive: the first from midnight, the last up to its final second.
    formula += QStringLiteral("{appointments.app_date}>=#") + FormulaDay(from) + QStringLiteral(" 00:00:00#");
    formula += QStringLiteral(" and {appointments.app_date}<=#") + FormulaDay(to) + QStringLiteral(" 23:59:59#");
    return formula;
}

QString SalesCallsDateValue(const QDate& date)
{
    // The C locale again keeps the month name independent of the system locale.
    return QLatin1Char('\'') + QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy")) + QLatin1Char('\'');
}

std::vector<core::CodeName> PlannerServiceNames()
{
    // Services joined to their category; a service without a matching category row is left out by
    // the join.
    return core::ReadCodeNames(
        QStringLiteral("select service_id as code,srv_cat_name||' - '||service_name as name from services a,"
                       "service_category b where a.service_parentid=b.srv_cat_id order by srv_cat_name,service_name"));
}

} // namespace customers
