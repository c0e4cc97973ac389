#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "platform/report/ReportError.h"
#include "platform/report/Value.h"

// The report formula language: record-selection formulas, formula-field
// texts and the conditions and values of template objects.
//
//   expr     := and { "or" and }
//   and      := not { "and" not }
//   not      := "not" not | cmp
//   cmp      := sum [ ("=" | "<>" | "<" | ">" | "<=" | ">=") sum
//                   | "like" sum | "in" "[" [ sum { "," sum } ] "]" ]
//   sum      := primary { "+" primary }
//   primary  := "{" reference "}" | number | 'text' ('' is one quote)
//             | #d-Mon-yyyy# | #d-Mon-yyyy HH:mm:ss# | "(" expr ")"
//
// Keywords are read without regard to case. Evaluation uses three-valued
// logic: a comparison with Null is Null, "false and Null" is false, "true or
// Null" is true, and a record is selected only when its formula is true.
namespace platform::report {

// Where a reference reads its value from once it is bound.
enum class RefKind { Column, Formula, Summary, Special, Lookup };
struct RefSlot {
    RefKind kind = RefKind::Column;
    int index = 0;
};

// The values an expression reads while it is evaluated; each array is
// indexed by the slots its references were bound to.
struct EvalContext {
    const Value* row = nullptr;
    const Value* formulas = nullptr;
    const Value* summaries = nullptr;
    const Value* specials = nullptr;
    const Value* lookups = nullptr;
};

// Turns the text between braces ("customers.customer_id", "@Company") into a
// slot; nothing when the name is unknown.
using Resolver = std::function<std::optional<RefSlot>(const QString& reference)>;

class Expression {
public:
    struct Node;

    Expression();
    ~Expression();
    Expression(const Expression&);
    Expression& operator=(const Expression&);

    // Parses text; "what" names the text in error descriptions ("the
    // selection formula", "formula field 3"). Throws ReportError.
    static Expression Parse(const QString& text, const QString& what);

    bool isEmpty() const { return root_ == nullptr; }
    const QString& text() const { return text_; }
    // True when the expression is a condition (a comparison, like, in, and,
    // or, not), as a record-selection formula must be.
    bool isCondition() const;
    // True when the expression reads no references (a constant).
    bool isConstant() const;

    // Binds every reference; an unknown one throws ReportError.
    void bind(const Resolver& resolver) const;
    // Calls visit for every reference name of the expression.
    void forEachReference(const std::function<void(const QString&)>& visit) const;

    // The value; an empty expression gives Null.
    Value evaluate(const EvalContext& context) const;
    // A condition's outcome: only true counts (false and Null do not).
    bool test(const EvalContext& context) const { return evaluate(context).isTrue(); }

private:
    std::shared_ptr<Node> root_;
    QString text_;
    QString what_;
};

// Compares two values as the formula language does (numbers, texts without
// regard to case, dates, stored date texts against dates); nothing for Null
// or values that cannot be compared.
std::optional<int> CompareValues(const Value& a, const Value& b);
// The order of sorting and grouping: Null first, then as CompareValues, and
// values that cannot be compared by their texts.
int CompareForSort(const Value& a, const Value& b);

// Wildcard match of the like operator: "*" any run of characters, "?" one
// character, without regard to case.
bool WildcardMatch(const QString& subject, const QString& pattern);

} // namespace platform::report
