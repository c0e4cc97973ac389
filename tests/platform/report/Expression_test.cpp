// The selection-formula language: the formula shapes that the screens send,
// evaluated on a small set of rows, and the errors that refuse a formula.
#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <QVariant>

#include "platform/report/Expression.h"

namespace {

using platform::report::EvalContext;
using platform::report::Expression;
using platform::report::RefKind;
using platform::report::RefSlot;
using platform::report::ReportError;
using platform::report::Value;

// One sample record: set groups the rows that a formula is tested against, id is what select
// reports when the row is chosen, and values pairs a column name with its value. A name may appear
// in more than one set (customers.customer_name is in customers and documents), and such a name
// shares one column in the fixture's table.
struct Row {
    const char* set;
    int id;
    std::vector<std::pair<const char*, QVariant>> values;
};

// A QVariant holding no value, standing for a database Null in the rows below; rows that leave a
// column out entirely get the default Value instead.
const QVariant Null;

// Rows as the company database gives them: ids as integers, dates as
// "yyyy-MM-dd" texts, Null where a bare record has nothing.
const std::vector<Row> kRows = {
    {"fields", 0, {{"business_fields.business_field_id", 0}}},
    {"fields", 1, {{"business_fields.business_field_id", 1}}},
    {"fields", 2, {{"business_fields.business_field_id", 2}}},

    {"services", 1, {{"services.service_name", "Engine oil"}, {"services.service_parentid", 3}}},
    {"services", 2, {{"services.service_name", "Oil filter"}, {"services.service_parentid", 7}}},
    {"services", 3, {{"services.service_name", "Olive OIL"}, {"services.service_parentid", 9}}},
    {"services", 4, {{"services.service_name", "Brake pads"}, {"services.service_parentid", 3}}},

    {"employees",
     1,
     {{"employees.emp_firstname", "Ann"},
      {"employees.emp_lastname", "Smith"},
      {"employees.emp_dept", 2},
      {"employees.emp_desig", 1}}},
    {"employees",
     2,
     {{"employees.emp_firstname", "Joanne"},
      {"employees.emp_lastname", "Sa"},
      {"employees.emp_dept", 2},
      {"employees.emp_desig", 1}}},
    {"employees",
     3,
     {{"employees.emp_firstname", "Ann"},
      {"employees.emp_lastname", "Smith"},
      {"employees.emp_dept", 3},
      {"employees.emp_desig", 1}}},
    {"employees",
     4,
     {{"employees.emp_firstname", "Ann"},
      {"employees.emp_lastname", Null},
      {"employees.emp_dept", 2},
      {"employees.emp_desig", 1}}},

    {"customers",
     1,
     {{"customers.customer_id", 1},
      {"customers.customer_name", "Abbot"},
      {"customers.customer_phone", "555"},
      {"customers.customer_file", "F-1"}}},
    {"customers",
     2,
     {{"customers.customer_id", 2},
      {"customers.customer_name", "Bare caller"},
      {"customers.customer_phone", "77 AB"},
      {"customers.customer_file", Null}}},
    {"customers",
     7,
     {{"customers.customer_id", 7},
      {"customers.customer_name", "Zed"},
      {"customers.customer_phone", "000"},
      {"customers.customer_file", Null}}},
    {"customers",
     8,
     {{"customers.customer_id", 8},
      {"customers.customer_name", "Pat O'Brien"},
      {"customers.customer_phone", "1"},
      {"customers.customer_file", "X-2"}}},

    {"calls",
     1,
     {{"appointments.app_employee_id", 3}, {"appointments.app_date", "2007-03-05"}, {"services.service_id", 4}}},
    {"calls",
     2,
     {{"appointments.app_employee_id", 3}, {"appointments.app_date", "2007-03-20"}, {"services.service_id", 4}}},
    {"calls",
     3,
     {{"appointments.app_employee_id", 3}, {"appointments.app_date", "2007-03-21"}, {"services.service_id", 4}}},
    {"calls",
     4,
     {{"appointments.app_employee_id", 2}, {"appointments.app_date", "2007-03-10"}, {"services.service_id", 5}}},
    {"calls", 5, {{"appointments.app_employee_id", 3}, {"appointments.app_date", Null}, {"services.service_id", 4}}},
    {"calls",
     6,
     {{"appointments.app_employee_id", 3}, {"appointments.app_date", "2007-03-04"}, {"services.service_id", 4}}},

    {"documents",
     12,
     {{"invoices.inv_id", 12},
      {"invoices.inv_type", 2},
      {"invoices.inv_date", "2006-04-01"},
      {"invoices.inv_employee_id", 3},
      {"invoices.inv_status", 2},
      {"customers.customer_name", "Xavier"},
      {"customers.customer_phone", "1"},
      {"customers.customer_file", Null}}},
    {"documents",
     15,
     {{"invoices.inv_id", 15},
      {"invoices.inv_type", 2},
      {"invoices.inv_date", "2006-12-10"},
      {"invoices.inv_employee_id", 3},
      {"invoices.inv_status", 2},
      {"customers.customer_name", "Bob"},
      {"customers.customer_phone", "2"},
      {"customers.customer_file", "FX-1"}}},
    {"documents",
     20,
     {{"invoices.inv_id", 20},
      {"invoices.inv_type", 2},
      {"invoices.inv_date", "2006-12-11"},
      {"invoices.inv_employee_id", 3},
      {"invoices.inv_status", 2},
      {"customers.customer_name", "Rex"},
      {"customers.customer_phone", "3"},
      {"customers.customer_file", Null}}},
    {"documents",
     21,
     {{"invoices.inv_id", 21},
      {"invoices.inv_type", 1},
      {"invoices.inv_date", "2006-06-01"},
      {"invoices.inv_employee_id", 3},
      {"invoices.inv_status", 2},
      {"customers.customer_name", "Max"},
      {"customers.customer_phone", "4"},
      {"customers.customer_file", Null}}},
    {"documents",
     22,
     {{"invoices.inv_id", 22},
      {"invoices.inv_type", 2},
      {"invoices.inv_date", "2006-05-01"},
      {"invoices.inv_employee_id", 3},
      {"invoices.inv_status", 2},
      {"customers.customer_name", "Bob"},
      {"customers.customer_phone", "5"},
      {"customers.customer_file", Null}}},

    {"expenses",
     1,
     {{"expenses.exp_date", "2006-04-01"},
      {"expenses.exp_category", 7},
      {"expenses.exp_mode", 1},
      {"expenses.exp_status", 3},
      {"expenses.exp_madeby", 2},
      {"expenses.exp_supplier", 5}}},
    {"expenses",
     2,
     {{"expenses.exp_date", "2006-05-15"},
      {"expenses.exp_category", 4},
      {"expenses.exp_mode", 1},
      {"expenses.exp_status", 3},
      {"expenses.exp_madeby", 2},
      {"expenses.exp_supplier", 5}}},
    {"expenses",
     3,
     {{"expenses.exp_date", "2006-05-16"},
      {"expenses.exp_category", 4},
      {"expenses.exp_mode", 1},
      {"expenses.exp_status", 2},
      {"expenses.exp_madeby", 2},
      {"expenses.exp_supplier", 5}}},
    {"expenses",
     4,
     {{"expenses.exp_date", "2006-04-10"},
      {"expenses.exp_category", 8},
      {"expenses.exp_mode", 1},
      {"expenses.exp_status", 1},
      {"expenses.exp_madeby", 2},
      {"expenses.exp_supplier", 5}}},

    {"attendance",
     1,
     {{"attendance.attendance_date", "2006-12-01"},
      {"attendance.emp_id", 4},
      {"employees.emp_firstname", "Ann"},
      {"employees.emp_lastname", "Jones"},
      {"time_entry.timing_status", 5}}},
    {"attendance",
     2,
     {{"attendance.attendance_date", "2006-12-31"},
      {"attendance.emp_id", 4},
      {"employees.emp_firstname", "Jo"},
      {"employees.emp_lastname", "Black"},
      {"time_entry.timing_status", 5}}},
    {"attendance",
     3,
     {{"attendance.attendance_date", "2007-01-01"},
      {"attendance.emp_id", 4},
      {"employees.emp_firstname", "Ann"},
      {"employees.emp_lastname", "Jones"},
      {"time_entry.timing_status", 5}}},
    {"attendance",
     4,
     {{"attendance.attendance_date", "2006-11-30"},
      {"attendance.emp_id", 5},
      {"employees.emp_firstname", "Ann"},
      {"employees.emp_lastname", "Jones"},
      {"time_entry.timing_status", 5}}},

    {"tasks", 9, {{"tasks.starting_date", "2006-04-01"}, {"tasks.project_id", 2}, {"tasks.task_id", 9}}},
    {"tasks", 10, {{"tasks.starting_date", "2007-01-05"}, {"tasks.project_id", 2}, {"tasks.task_id", 10}}},
    {"tasks", 11, {{"tasks.starting_date", "2007-01-06"}, {"tasks.project_id", 2}, {"tasks.task_id", 11}}},
};

// Turns kRows into one wide table in which every distinct column name has a single index, then
// compiles formulas against those indexes and evaluates them row by row. A row holds a default
// Value in each column it does not name, so fields rows, for instance, have nothing under
// customers.customer_name.
class FormulaFixture {
public:
    FormulaFixture()
    {
        // First pass: collect the distinct names in first-seen order, so a name's index is the
        // same for every row; business_fields.business_field_id comes first in kRows and so gets
        // index 0. The contains check keeps a name that recurs in later sets from being added
        // twice.
        for (const Row& row : kRows)
            for (const auto& [name, value] : row.values)
                if (!columns_.contains(name))
                    columns_ << name;
        // Second pass: fill each row at the indexes of the names it gives.
        for (const Row& row : kRows) {
            // Sized to the full column count, so a slot index from compile is in range for every
            // row, whichever set the row belongs to.
            std::vector<Value> values(columns_.size());
            for (const auto& [name, value] : row.values)
                values[columns_.indexOf(name)] = Value::fromVariant(value);
            // row.set points at a string literal inside the static kRows, so the pointer stays
            // valid for as long as the fixture lives.
            table_.push_back({row.set, row.id, std::move(values)});
        }
    }

    // Parses and binds a formula as the report does.
    Expression compile(const QString& formula) const
    {
        // Parse throws ReportError on a syntax fault; the second argument is the phrase the
        // message uses for the formula, as in "Error in the selection formula at character 25".
        Expression expression = Expression::Parse(formula, "the selection formula");
        // bind asks for each braced field name, passed without its braces since columns_ holds the
        // bare names. Returning nullopt refuses the name, which produces the "is not in the
        // report's data" error seen in the last refused case.
        expression.bind([this](const QString& name) -> std::optional<RefSlot> {
            // indexOf returns a qsizetype, narrowed to int; it is -1 when the name is absent.
            const int index = static_cast<int>(columns_.indexOf(name));
            if (index < 0)
                return std::nullopt;
            // A Column slot makes evaluation read context.row[index].
            return RefSlot{RefKind::Column, index};
        });
        return expression;
    }

    // The ids of the set's rows that the formula selects.
    std::vector<int> select(const QString& formula, const char* set) const
    {
        // Compiled once, before the loop, so a refused formula throws before any row is looked at.
        const Expression expression = compile(formula);
        std::vector<int> ids;
        for (const auto& row : table_) {
            // Set names are compared as text rather than as pointers, because the caller's literal
            // need not be the same object as the one stored in kRows.
            if (QLatin1String(row.set) != QLatin1String(set))
                continue;
            // A fresh context for each row, holding only that row's values.
            EvalContext context;
            // Points into table_; this stays valid because select is const and the table never
            // changes during the loop.
            context.row = row.values.data();
            // An empty formula selects every row without any evaluation (case 1). test counts only
            // a true result, so a Null outcome drops the row just as false does: in case 4,
            // employee 4's Null last name makes the joined name Null.
            if (expression.isEmpty() || expression.test(context))
                ids.push_back(row.id);
        }
        // The ids come out in kRows order, so every expected list below must be written in that
        // order, e.g. {1, 2, 7, 8}.
        return ids;
    }

private:
    // One converted record: its set name, its id, and one Value per fixture column.
    struct TableRow {
        const char* set;
        int id;
        std::vector<Value> values;
    };
    // A name's position in this list is its slot index.
    QStringList columns_;
    std::vector<TableRow> table_;
};

// Each case names one set, and only that set's rows are tested. Case 4 traced: "Ann Smith" matches
// '*ann s*' without regard to case for employees 1 and 3, but employee 3 is in department 3.
// "Joanne Sa" contains "anne s", not "ann s", so only employee 1 is left.
TEST(Expression, TheFormulaShapesOfTheScreens)
{
    // selected lists the ids that the formula must choose, in table order.
    struct Case {
        const char* formula;
        const char* set;
        std::vector<int> selected;
    };
    const Case cases[] = {
        // 1: empty selects every record.
        {"", "customers", {1, 2, 7, 8}},
        // 2: single-name lists leave out the "none" row 0.
        {"{business_fields.business_field_id}>0", "fields", {1, 2}},
        // 3: like without regard to case, and an id list.
        {"{services.service_name} like '*oil*' and {services.service_parentid} in [3,5,9,8]", "services", {1, 3}},
        // 4: "+" joins the names before like; a Null last name selects nothing.
        {"{employees.emp_firstname}+' '+{employees.emp_lastname} like '*ann s*' and {employees.emp_dept}=2 and "
         "{employees.emp_desig}=1",
         "employees",
         {1}},
        // 5
        {"{customers.customer_id}=7", "customers", {7}},
        // 6: a bare customer (Null File #) is still found by name or phone.
        {"{customers.customer_name} like '*ab*' or {customers.customer_phone} like '*ab*' or "
         "{customers.customer_file} like '*ab*'",
         "customers",
         {1, 2}},
        // 7: date-only rows against date-time bounds, first and last day in.
        {"{appointments.app_employee_id}=3 and {appointments.app_date}>=#5-Mar-2007 00:00:00# and "
         "{appointments.app_date}<=#20-Mar-2007 23:59:59#",
         "calls",
         {1, 2}},
        {"{appointments.app_employee_id}=3 and {appointments.app_date}>=#05-Mar-2007 00:00:00# and "
         "{appointments.app_date}<=#05-Mar-2007 23:59:59#",
         "calls",
         {1}},
        // 8: one bound only.
        {"{services.service_id}=4 and {appointments.app_date}<=#20-Mar-2007 23:59:59#", "calls", {1, 2, 6}},
        // 9: the parenthesised or-group; Null File # in an or that is otherwise false.
        {"{invoices.inv_type}=2 and {invoices.inv_date}>=#1-Apr-2006# and {invoices.inv_date}<=#10-Dec-2006# and "
         "({customers.customer_name} like '*x*' or {customers.customer_phone} like '*x*' or "
         "{customers.customer_file} like '*x*') and {invoices.inv_employee_id}=3 and {invoices.inv_status}=2",
         "documents",
         {12, 15}},
        // 10
        {"{invoices.inv_id}=0", "documents", {}},
        // 11: a list, and the empty list of the reminders.
        {"{invoices.inv_id} in [12,15,20]", "documents", {12, 15, 20}},
        {"{invoices.inv_id} in []", "documents", {}},
        // 12
        {"{expenses.exp_date}>=#01-Apr-2006# and {expenses.exp_date}<=#15-May-2006# and {expenses.exp_category} in "
         "[4,7,9] and {expenses.exp_mode}=1 and {expenses.exp_status}=3 and {expenses.exp_madeby}=2 and "
         "{expenses.exp_supplier}=5",
         "expenses",
         {1, 2}},
        // 13
        {"{expenses.exp_status}=2 or {expenses.exp_status}=3", "expenses", {1, 2, 3}},
        // 14
        {"{attendance.attendance_date}>=#1-Dec-2006# and {attendance.attendance_date}<=#31-Dec-2006# and "
         "{attendance.emp_id}=4",
         "attendance",
         {1, 2}},
        // 15: the typed name is used untrimmed: "* jo*" needs a blank before "jo".
        {"{attendance.attendance_date}>=#1-Dec-2006# and {attendance.attendance_date}<=#31-Dec-2006# and "
         "{employees.emp_firstname}+' '+{employees.emp_lastname} like '* jo*' and {time_entry.timing_status}=5",
         "attendance",
         {1}},
        // 16
        {"{tasks.starting_date}>=#1-Apr-2006# and {tasks.starting_date}<=#5-Jan-2007# and {tasks.project_id}=2 and "
         "{tasks.task_id}=9",
         "tasks",
         {9}},
        // A doubled quote is one quote; keywords in any case; "?" is one character.
        {"{customers.customer_name} LIKE '*o''brien' OR {customers.customer_id} = 7", "customers", {7, 8}},
        {"{customers.customer_file} like 'F-?'", "customers", {1}},
        {"{customers.customer_id} <> 1 and {customers.customer_id} < 8", "customers", {2, 7}},
    };
    // One fixture serves every case; it is const because compile and select are const.
    const FormulaFixture fixture;
    for (const Case& c : cases) {
        // Puts the failing formula into gtest's output.
        SCOPED_TRACE(c.formula);
        // The vectors are compared element by element, so a right set in the wrong order also
        // fails.
        EXPECT_EQ(fixture.select(c.formula, c.set), c.selected);
    }
}

// Null propagates through not and or as SQL's three-valued logic does, and only a true outcome
// selects the row.
TEST(Expression, ThreeValuedLogicWithNull)
{
    // The same fixture rows as the screens' test.
    const FormulaFixture fixture;
    // Customer 7 has a Null File #: "not (File # like ...)" is Null, not true.
    EXPECT_EQ(fixture.select("not ({customers.customer_file} like '*F*')", "customers"), (std::vector<int>{8}));
    // Customer 1's "F-1" matches '*', so the row is true. Customer 2's Null file gives Null or
    // false, which is Null, so the row is dropped. Customer 7 gives Null or true, which is true.
    // Customer 8's "X-2" matches. The result is {1, 7, 8}.
    EXPECT_EQ(fixture.select("{customers.customer_file} like '*' or {customers.customer_id}=7", "customers"),
              (std::vector<int>{1, 7, 8}));
}

// "in" over a list of numbers, as the reminders' balance print sends one id
// per listed document: the same outcome for every kind of value, in any order
// and with repeats, and a list of thousands of ids over thousands of rows
// without walking the list for each row.
TEST(Expression, InListsOfNumbers)
{
    // Each case pairs one subject value with the expected outcome of the whole formula.
    struct Case {
        const char* formula;
        Value subject;
        std::optional<bool> selected; // nullopt: Null
    };
    // Case-by-case examples: " 15 " is found among the numbers, 'B' matches 'b' without regard to
    // case, true matches 1, and a Null subject gives Null rather than false.
    const Case cases[] = {
        {"{x} in [20,12,12,15]", Value::fromNumber(12), true},
        {"{x} in [20,12,12,15]", Value::fromNumber(13), false},
        {"{x} in [7,2.5]", Value::fromNumber(2.5), true},
        {"{x} in [20,12,15]", Value::fromString(QStringLiteral(" 15 ")), true}, // a text holding a number
        {"{x} in [20,12,15]", Value::fromString(QStringLiteral("abc")), false},
        {"{x} in [1,0]", Value::boolean(true), true},
        {"{x} in [2]", Value::boolean(true), false},
        {"{x} in ['b', 12]", Value::fromString(QStringLiteral("B")), true}, // texts and numbers mixed
        {"{x} in ['b', 12]", Value::fromNumber(12), true},
        {"{x} in [20,12]", Value(), std::nullopt},
        {"{x} in []", Value::fromNumber(12), false},
    };
    // Each formula is parsed and bound on its own, with no fixture table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        Expression expression = Expression::Parse(QString::fromLatin1(c.formula), QStringLiteral("the formula"));
        // Every name binds to column 0, so {x} reads whatever context.row points at.
        expression.bind([](const QString&) -> std::optional<RefSlot> { return RefSlot{RefKind::Column, 0}; });
        EvalContext context;
        // A single-element row: the case's own subject is column 0.
        context.row = &c.subject;
        // evaluate is used rather than test, so a Null result can be told apart from false.
        const Value result = expression.evaluate(context);
        if (c.selected)
            EXPECT_EQ(result.isTrue(), *c.selected);
        else
            EXPECT_TRUE(result.isNull());
    }

    // Every other id of 40,000 listed, tested on all 40,000 rows.
    constexpr int kIds = 40000;
    // The ids run downward from 40000 by steps of 2, i.e. 40000, 39998, …, 2, which is 20000 even
    // ids in descending order.
    QStringList ids;
    for (int id = kIds; id > 0; id -= 2)
        ids << QString::number(id);
    // The joined list becomes one formula, "{x} in [40000,39998,…,2]".
    Expression expression =
        Expression::Parse(QStringLiteral("{x} in [") + ids.join(QLatin1Char(',')) + ']', QStringLiteral("the formula"));
    // The same one-column binding as above.
    expression.bind([](const QString&) -> std::optional<RefSlot> { return RefSlot{RefKind::Column, 0}; });
    int selected = 0;
    // Every id from 1 to 40000 is tried as the subject, once each.
    for (int id = 1; id <= kIds; ++id) {
        const Value subject = Value::fromNumber(id);
        EvalContext context;
        context.row = &subject;
        // Only even ids should pass; each one that does is counted, and an odd one fails with its
        // id shown.
        if (expression.test(context)) {
            ++selected;
            EXPECT_EQ(id % 2, 0) << id;
        }
    }
    // 40000 / 2 = 20000, the number of listed ids, so no listed id was missed.
    EXPECT_EQ(selected, kIds / 2);
}

// Positions in the messages are 1-based characters of the formula. "{customers.customer_id}=" is
// 24 characters long, so the missing operand is reported at 25, the end. In
// "{customers.customer_name} like '*ab*" the unclosed text is reported at 32, where its opening
// quote stands.
TEST(Expression, RefusedFormulasAreDescribed)
{
    struct Case {
        const char* formula;
        const char* message;
    };
    // Every entry but the last fails in Parse; the last parses and is refused by bind.
    const Case cases[] = {
        {"{customers.customer_id}=",
         "Error in the selection formula at character 25: a field, a number, a text or a date was expected, not the "
         "end."},
        {"{customers.customer_name} like '*ab*",
         "Error in the selection formula at character 32: a text is not closed with a quote."},
        {"{invoices.inv_date}>=#1-Avr-2006#",
         "Error in the selection formula at character 22: #1-Avr-2006# is not a valid date."},
        {"{invoices.inv_date}>=#30-Feb-2006#",
         "Error in the selection formula at character 22: #30-Feb-2006# is not a valid date."},
        {"{invoices.inv_date}>=#1-Apr-2006 25:00:00#",
         "Error in the selection formula at character 22: #1-Apr-2006 25:00:00# is not a valid date."},
        {"{invoices.inv_date}>=#1-Apr-2006", "Error in the selection formula at character 22: a date is not closed "
                                             "with \"#\"."},
        {"({invoices.inv_id}=1", "Error in the selection formula at character 21: \")\" was expected, not the end."},
        {"{invoices.inv_id} in [1,2", "Error in the selection formula at character 26: \"]\" was expected, not the "
                                      "end."},
        {"{invoices.inv_id}=1 xor {invoices.inv_id}=2",
         "Error in the selection formula at character 21: \"xor\" is not a known word."},
        {"{customers.customer_id", "Error in the selection formula at character 1: a field name is not closed with "
                                   "\"}\"."},
        {"{invoices.inv_id}=1; 2", "Error in the selection formula at character 20: the character \";\" is not "
                                   "allowed."},
        {"{invoices.inv_id}=1 2", "Error in the selection formula at character 21: \"2\" was not expected here."},
        {"{customers.customer_fil} like '*x*'",
         "The field {customers.customer_fil} named in the selection formula is not in the report's data."},
    };
    // The fixture supplies the binding, which is needed for the unknown-field case.
    const FormulaFixture fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // Any exception other than ReportError escapes the try, and gtest reports it as a failure
        // of the test.
        try {
            // compile must throw; reaching the next line means the formula was accepted.
            fixture.compile(c.formula);
            ADD_FAILURE() << "accepted";
        } catch (const ReportError& error) {
            // Compared as std::string so that gtest prints both messages readably when they
            // differ.
            EXPECT_EQ(error.description().toStdString(), c.message);
        }
    }
}

} // namespace
