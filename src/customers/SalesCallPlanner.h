#pragma once

#include <vector>

#include <QColor>
#include <QDate>
#include <QString>

#include "core/DataRoutines.h"

// The day planner of sales calls without its window: the day's slots, the
// employees in their planner places and their calls laid out as the grid
// shows them, the choice of slots or of a call that is handed to the
// sales-call dialog, and the print's selection formula.
namespace customers {

// The slot cells and the headers.
inline const QColor kPlannerFreeColour(255, 224, 192);
inline const QColor kPlannerHeaderColour(192, 192, 192);
inline const QColor kPlannerHeaderTextColour(0, 0, 128);

inline const QString kPlannerOverlap = QStringLiteral("The doctor already have an appointment at this time!!!");

// The colour of a call's cells by its status; the free colour for an unknown status.
QColor StatusColour(int status);

struct PlannerSlot {
    int timeId = 0;
    QString timeValue; // "HH:mm"
};

struct PlannerEmployee {
    int empId = 0;
    QString name;
    int callCount = 0; // the day's calls of every status
};

struct PlannerCall {
    int appId = 0;
    int employeeId = 0;
    int timeFrom = 0;
    int timeTo = 0; // exclusive
    int status = 0;
    QString customerName;
    QString customerPhone;
};

// What the planner reads for one day.
struct PlannerDay {
    std::vector<PlannerSlot> timeSlots;     // in timeId order
    std::vector<PlannerEmployee> employees; // placed employees in planner order
    // The day's calls that can show, oldest first: calls whose customer
    // exists and that later calls do not cover completely.
    std::vector<PlannerCall> calls;
};

// The query of one day's calls (":day" bound as a stored date).
const QString& PlannerCallsSql();

// Reads the slots, the employees whose place lies in 1..maxAppEmployees with
// the number of their calls of the day, and the calls that can show with
// their customers' names and phones. Throws platform::db::DbError.
PlannerDay ReadPlannerDay(const QDate& day, int maxAppEmployees);

// The grid of one day: row 0 the headers, column 0 the slot times, one row
// per slot and one column per placed employee. `cellId` is the planner's
// table of keys beside the grid: (0, r) the slot's timeId, (c, 0) the
// employee's emp_id, (c, r) the app_id of the call in that cell (0 free).
class PlannerLayout {
public:
    PlannerLayout() = default;
    PlannerLayout(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // 0 outside the grid.
    int cellId(int col, int row) const;
    QString cellText(int row, int col) const;
    // The status of the call in a cell; 0 for a free cell and the headers.
    int cellStatus(int row, int col) const;
    // The cell's back colour: grey for the headers, the status colour or free.
    QColor cellColour(int row, int col) const;

private:
    friend PlannerLayout LayOutPlanner(const PlannerDay& day, int maxAppEmployees, int firstEmployeeColumn);
    struct Cell {
        int id = 0;
        int status = 0;
        QString text;
    };
    Cell& at(int col, int row) { return cells_[size_t(row) * size_t(cols_) + size_t(col)]; }
    const Cell* find(int col, int row) const;
    void addCols(int cols);

    int rows_ = 0;
    int cols_ = 0;
    std::vector<Cell> cells_;
};

// Lays the day out: the employees fill columns 1 to L (L the smaller of their
// number and maxAppEmployees), the first in firstEmployeeColumn and the rest
// to its right, wrapping round to column 1. A call fills the rows of its
// slots in its employee's column; a call whose first slot or employee has no
// place is left out, and one that runs past the last slot stops there.
PlannerLayout LayOutPlanner(const PlannerDay& day, int maxAppEmployees, int firstEmployeeColumn);

// The text of an employee's header and of a call's cells.
QString PlannerHeaderText(const PlannerEmployee& employee);
QString PlannerCallText(const QString& customerName, const QString& customerPhone);

// The rotation arrows over a grid of `cols` columns (cols - 1 employee columns).
int RotateRight(int firstEmployeeColumn, int cols);
int RotateLeft(int firstEmployeeColumn, int cols);

// What a release of the mouse over the grid hands to the sales-call dialog.
struct PlannerPick {
    enum class Kind {
        Nothing, // outside the slots
        Overlap, // the selection runs into another call (kPlannerOverlap)
        HandOver,
    };
    Kind kind = Kind::Nothing;
    int timeFrom = 0;
    int timeTo = 0; // exclusive
    int employeeId = 0;
    int appId = 0; // 0: free slots, a new call
};

// The choice between the rows `row` and `rowSel` of column `col`: free slots
// hand over themselves; a selection whose top row lies in a call hands over
// that whole call, whatever its extent.
PlannerPick PickSlots(const PlannerLayout& layout, int row, int rowSel, int col);

// The print's filter kinds, in the order of the sorted type list.
enum class PlannerPrintType { Customer = 0, Employee = 1, Service = 2 };

// The selection formula of the sales-calls report: the chosen customer,
// employee or service (code above 0; 0 for "All"), then both days bounded
// from the first to the last second.
QString SalesCallsFormula(int typePosition, int code, const QDate& from, const QDate& to);
// A period's formula value: the date "MMM dd, yyyy" in single quotes.
QString SalesCallsDateValue(const QDate& date);

// The services of the print filter, as "category - service", by category and service.
std::vector<core::CodeName> PlannerServiceNames();

} // namespace customers
