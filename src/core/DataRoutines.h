#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "core/Numbers.h"
#include "platform/db/Db.h"

// The common data routines: queries with their bound values, the keys of new
// rows, settings, look-up rows and category trees, read from the shared
// connection. They keep no state, touch no control and show no box: an
// error throws platform::db::DbError for the handler to show. The kit's
// ScreenControls fills combos, lists, grids and trees from these queries.
//
// Table and column names (NextId, CollectDescendantIds) and the SQL texts
// come from the program's own code only. Any value from input or stored data
// goes into a query as a bound parameter: pass SqlQuery{sql, {{":name", v}}}.
namespace core {

// The title of the boxes that carry no title of their own.
inline const QString kProgramExeTitle = QStringLiteral("Hesper");

// A query with its bound values.
struct SqlQuery {
    SqlQuery(const QString& text) : sql(text) {}
    SqlQuery(const char* text) : sql(QString::fromUtf8(text)) {}
    SqlQuery(const QString& text, std::vector<platform::db::Param> values) : sql(text), params(std::move(values)) {}
    QString sql;
    std::vector<platform::db::Param> params;
};

// A query's rows one after the other, straight from SQLite (the query runs
// on the first next()).
std::unique_ptr<platform::db::RowReader> ReadRows(const SqlQuery& query);
// A query run through a statement.
platform::db::Statement RunQuery(const SqlQuery& query);

// Where a look-up query (columns `code` and `name`, any order, any letter
// case) has its two columns; throws DbError when one is missing.
struct CodeAndName {
    int code;
    int name;
};
CodeAndName CodeAndNameColumns(const platform::db::RowReader& reader);
// A stored number as a 32-bit code; texts that are no number and values
// beyond 32 bits throw DbError, as every code of a list is a 32-bit number.
int ToCode(const QVariant& value);
// A stored value that reads as the number.
bool SameNumber(const QVariant& value, double number);
// An id as it is written into keys and lists: whole numbers without a
// decimal point.
QString DecimalText(const QVariant& value);

// The records a save may name. A save checks, inside its transaction, that
// each record it names is still there: another user may have deleted it
// meanwhile, and a row naming nothing would vanish from every list.
enum class NamedRecord {
    Customer,
    Employee,
    Service,
    ServiceCategory,
    ExpenseCategory,
    ParentCategory, // of a service or expense category
    Supplier,
    Department,
    Designation,
    BusinessField,
    Project,
    Task,
    TimeEntry,
    TodaysAttendance, // the logged-in employee's day that the close writes
};
// What the save says when the record is gone.
QString RecordGoneMessage(NamedRecord kind);
// Raises platform::db::NamedRecordGone (with RecordGoneMessage) unless the
// record keyed id exists. An id of 0 or below names none and passes.
void RequireNamedRecord(NamedRecord kind, int id);

// The key of a new row: one above both the column's maximum and the highest
// key the table ever held (keys_given), 1 for a table that never held one, so
// no key is given twice. Nothing is reserved: drawn inside the transaction
// that writes the row. An error throws platform::db::DbError, so the save
// that draws the key rolls back.
int NextId(const QString& table, const QString& column);

// The stored text of a setting; the empty text when the row is missing; no
// value when the stored value is null. A failed read throws
// platform::db::DbError for the handler to show.
std::optional<QString> ReadSetting(int id);
inline std::optional<QString> ReadSetting(Setting id)
{
    return ReadSetting(Number(id));
}

// One row of a look-up list: the key a combo or list box keeps and the name it shows.
struct CodeName {
    int code = 0;
    QString name;
    bool operator==(const CodeName&) const = default;
};

// The rows of a query with the columns `code` and `name`, with the checks of
// FillComboFromQuery: throws DbError on a failing query, a missing column, a
// null code or name, or a code that is no 32-bit number.
std::vector<CodeName> ReadCodeNames(const SqlQuery& query);

// Extends acc with id and all its descendants in a tree table, depth first,
// each followed by "," ("3,5,9,8,"); id itself is written only when acc
// starts empty. A node met twice (a cycle in the parent links) is not
// followed again. A failed read throws platform::db::DbError; acc keeps
// what was collected.
void CollectDescendantIds(const QString& table, const QString& idColumn, const QString& parentColumn, double id,
                          QString& acc);

} // namespace core
