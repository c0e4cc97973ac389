/*
 * Data routines over the shared connection that keep no state between calls and report every
 * failure by throwing DbError. ReadRows and RunQuery turn a SqlQuery into a reader or a run
 * statement, binding each parameter by name. ReadCodeNames builds on ReadRows, CodeAndNameColumns
 * and ToCode. CollectDescendantIds walks a tree table through RunQuery, and uses IdValue and
 * DecimalText so that one id always has one spelling. NextId and RequireNamedRecord serve saves
 * and are meant to run inside the save's transaction.
 */
#include "core/DataRoutines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <QSet>
#include <QStringList>

#include "core/AppState.h"

namespace core {

using platform::db::DbError;
using platform::db::Statement;

namespace {

// Turns a whole, finite id below 1e15 in size into an integer, so it is bound and printed without
// a fraction: 7.0 becomes 7, while 7.5 stays a double. Below 1e15 every whole double converts to
// qint64 exactly.
QVariant IdValue(double id)
{
    if (std::isfinite(id) && id == std::trunc(id) && std::fabs(id) < 1e15)
        return QVariant(qint64(id));
    return QVariant(id);
}

} // namespace

std::unique_ptr<platform::db::RowReader> ReadRows(const SqlQuery& query)
{
    // The values are bound before the query runs; the query itself first runs when the caller
    // calls next().
    auto reader = std::make_unique<platform::db::RowReader>(DbConnection(), query.sql);
    for (const auto& [name, value] : query.params)
        reader->bind(name, value);
    return reader;
}

CodeAndName CodeAndNameColumns(const platform::db::RowReader& reader)
{
    // The columns are found by name, so their order in the select does not matter. The message
    // names code when both columns are missing, since code is checked first.
    const CodeAndName columns{reader.columnIndex(QStringLiteral("code")), reader.columnIndex(QStringLiteral("name"))};
    if (columns.code < 0 || columns.name < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                     "ordinal. (%1)")
                          .arg(columns.code < 0 ? QStringLiteral("code") : QStringLiteral("name")));
    return columns;
}

Statement RunQuery(const SqlQuery& query)
{
    Statement statement(DbConnection(), query.sql);
    for (const auto& [name, value] : query.params)
        statement.bind(name, value);
    // The statement has already run when it is returned; the caller steps through its rows with
    // next().
    statement.exec();
    return statement;
}

// A stored number as a 32-bit code; texts that are no number and values
// beyond 32 bits fail, as every code of a list is a 32-bit number.
int ToCode(const QVariant& value)
{
    // A null value and a text that is no number fail before the range check. The value is rounded
    // to the nearest whole number: 2147483647.4 gives 2147483647, while 2147483648 throws
    // Overflow.
    if (value.isNull())
        throw DbError(QStringLiteral("Invalid use of Null"));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(number);
    if (rounded < double(std::numeric_limits<int>::min()) || rounded > double(std::numeric_limits<int>::max()))
        throw DbError(QStringLiteral("Overflow"));
    return int(rounded);
}

bool SameNumber(const QVariant& value, double number)
{
    bool ok = false;
    const double stored = value.toDouble(&ok);
    // The comparison is exact, with no tolerance. A value that does not convert to a number never
    // matches.
    return ok && stored == number;
}

// An id as it is written into keys and lists: whole numbers without a
// decimal point.
QString DecimalText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    // Only a double is reduced: 12.0 gives "12". A stored text such as "12.0" is returned as it
    // is.
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
    }
    return value.toString();
}

QString RecordGoneMessage(NamedRecord kind)
{
    const auto gone = [](const char* record) {
        return QStringLiteral("%1 no longer exists: another user may have deleted it.").arg(QLatin1String(record));
    };
    switch (kind) {
    case NamedRecord::Customer: return gone("This customer");
    case NamedRecord::Employee: return gone("This employee");
    case NamedRecord::Service: return gone("This service");
    case NamedRecord::ServiceCategory:
    case NamedRecord::ExpenseCategory: return gone("This category");
    case NamedRecord::ParentCategory: return gone("The parent category");
    case NamedRecord::Supplier: return gone("This supplier");
    case NamedRecord::Department: return gone("This department");
    case NamedRecord::Designation: return gone("This designation");
    case NamedRecord::BusinessField: return gone("This business field");
    case NamedRecord::Project: return gone("This project");
    case NamedRecord::Task: return gone("This task");
    case NamedRecord::TimeEntry: return gone("This time entry");
    case NamedRecord::TodaysAttendance: return gone("Today's attendance");
    }
    // This is reached only by a value outside the enum's members.
    return QString();
}

void RequireNamedRecord(NamedRecord kind, int id)
{
    // The check returns before any read, so a record that is not named costs no query.
    if (id <= 0)
        return;
    struct Place {
        const char* table;
        const char* key;
    };
    // The lambda is called at once to map the kind to its table and key. ParentCategory falls
    // through to the throw, because its table depends on the tree the caller checks.
    const auto place = [kind]() -> Place {
        switch (kind) {
        case NamedRecord::Customer: return {"customers", "customer_id"};
        case NamedRecord::Employee: return {"employees", "emp_id"};
        case NamedRecord::Service: return {"services", "service_id"};
        case NamedRecord::ServiceCategory: return {"service_category", "srv_cat_id"};
        case NamedRecord::ExpenseCategory: return {"expense_category", "exp_cat_id"};
        case NamedRecord::ParentCategory: break; // the caller names the tree
        case NamedRecord::Supplier: return {"suppliers", "supplier_id"};
        case NamedRecord::Department: return {"departments", "dept_id"};
        case NamedRecord::Designation: return {"designations", "desig_id"};
        case NamedRecord::BusinessField: return {"business_fields", "business_field_id"};
        case NamedRecord::Project: return {"projects", "project_id"};
        case NamedRecord::Task: return {"tasks", "task_id"};
        case NamedRecord::TimeEntry: return {"time_entry", "time_entry_id"};
        case NamedRecord::TodaysAttendance: return {"attendance", "attendance_id"};
        }
        throw platform::db::DbError(QStringLiteral("No table for the record kind"));
    }();
    platform::db::RequireRecord(QLatin1String(place.table), QLatin1String(place.key), id, RecordGoneMessage(kind));
}

// The table name is pasted into the text for max() and also bound as :table for the keys_given
// lookup.
int NextId(const QString& table, const QString& column)
{
    // The column's maximum and the highest key the table ever held (kept by
    // the triggers of keys_given): a key whose row went is not given again.
    Statement highest(DbConnection(), QStringLiteral("select (select max(") + column + QStringLiteral(") from ") +
                                          table +
                                          QStringLiteral("),(select highest_key from keys_given"
                                                         " where table_name=:table)"));
    highest.bind(QStringLiteral(":table"), table).exec();
    double next = 1;
    // Each null value is skipped and next starts at 1. For example, max(id)=41 and highest_key=57
    // give 58, and an empty table with no keys_given row gives 1.
    if (highest.next()) {
        for (int i = 0; i < 2; ++i) {
            const QVariant value = highest.value(i);
            if (value.isNull())
                continue;
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok)
                throw DbError(QStringLiteral("Type mismatch"));
            next = std::max(next, std::nearbyint(number + 1));
        }
    }
    // The check is made on the double, before narrowing, so a key past the int range throws
    // instead of wrapping.
    if (next > double(std::numeric_limits<int>::max()))
        throw DbError(QStringLiteral("Overflow"));
    return int(next);
}

std::optional<QString> ReadSetting(int id)
{
    Statement statement =
        RunQuery({QStringLiteral("select setting_id,setting_value from settings where setting_id=:id"), {{":id", id}}});
    // A missing row gives an empty text, which is different from a stored null; the null gives no
    // value.
    if (!statement.next())
        return QString();
    const QVariant value = statement.value(QStringLiteral("setting_value"));
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

std::vector<CodeName> ReadCodeNames(const SqlQuery& query)
{
    auto reader = ReadRows(query);
    std::vector<CodeName> rows;
    // With no rows the function returns before the column check, so an empty result never throws
    // for missing columns.
    if (!reader->next())
        return rows;
    const CodeAndName columns = CodeAndNameColumns(*reader);
    // The first row has already been read by next(), hence the do-while loop.
    do {
        const int code = ToCode(reader->value(columns.code));
        const QVariant name = reader->value(columns.name);
        if (name.isNull())
            throw DbError(QStringLiteral("Invalid use of Null"));
        rows.push_back({code, name.toString()});
    } while (reader->next());
    return rows;
}

void CollectDescendantIds(const QString& table, const QString& idColumn, const QString& parentColumn, double id,
                          QString& acc)
{
    const QString sql = QStringLiteral("select ") + idColumn + QStringLiteral(" from ") + table +
                        QStringLiteral(" where ") + parentColumn + QStringLiteral("=:id");
    // The SQL is built once, and each parent runs it again with its own bound id.
    const auto childrenOf = [&sql](const QVariant& parent) {
        Statement statement = RunQuery({sql, {{":id", parent}}});
        std::vector<QVariant> children;
        while (statement.next())
            children.push_back(statement.value(0));
        return children;
    };
    // The root goes through IdValue, so a whole id is bound as an integer and written without a
    // fraction.
    const QVariant root = IdValue(id);
    const QString rootText = DecimalText(root);
    // The root is written only into an empty acc; a caller extending an earlier list adds only
    // descendants.
    if (acc.isEmpty())
        acc = rootText + QLatin1Char(',');
    // Depth first, each child before its next sibling. An id met again
    // means the parent links run in a circle: it is not followed twice.
    QSet<QString> visited{rootText};
    // The tree is walked with an explicit stack of levels instead of recursion. Each level holds
    // one parent's children and the index of the next child. For root 3 with children 5 and 8,
    // where 5 has child 9, acc becomes "3,5,9,8,".
    struct Level {
        std::vector<QVariant> children;
        size_t next = 0;
    };
    std::vector<Level> levels;
    levels.push_back({childrenOf(root), 0});
    while (!levels.empty()) {
        // The level is fetched again on each pass, because the push_back below can move the
        // vector's elements.
        Level& level = levels.back();
        if (level.next >= level.children.size()) {
            levels.pop_back();
            continue;
        }
        const QVariant child = level.children[level.next++];
        const QString childText = DecimalText(child);
        // Ids are compared by their text, so a child met again through a cycle is skipped along
        // with its subtree.
        if (visited.contains(childText))
            continue;
        visited.insert(childText);
        acc += childText + QLatin1Char(',');
        levels.push_back({childrenOf(child), 0});
    }
}

} // namespace core
