/*
 * Parses a report's condition or formula text into a tree of nodes, then evaluates that tree for
 * each row. Parse runs a recursive-descent Parser that reads one token ahead; its levels run from
 * or, and, not and comparisons (like and in among them) down to + and single terms. bind must run
 * before evaluate: it asks a resolver for each field reference's slot and writes the slot into the
 * node, and evaluate then reads the reference from the context array that slot names. Comparisons
 * give Null where the values cannot be compared.
 */
#include "platform/report/Expression.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QRegularExpression>

namespace platform::report {

// One node type serves every operator. Ref uses name and slot, Not uses left, binary operators use
// left and right, and In uses left and list. slot is mutable so that bind, a const method, can
// write into the tree.
struct Expression::Node {
    enum class Type { Literal, Ref, Not, And, Or, Eq, Ne, Lt, Gt, Le, Ge, Like, In, Add };
    Type type = Type::Literal;
    Value literal;
    QString name;
    mutable RefSlot slot;
    std::shared_ptr<Node> left;
    std::shared_ptr<Node> right;
    std::vector<std::shared_ptr<Node>> list;
    // A like whose pattern is a constant text keeps it case-folded.
    bool constantPattern = false;
    QString foldedPattern;
    // An in whose list holds numbers only keeps them sorted, so that a long
    // list (the documents of a print) is searched, not walked, for each row.
    bool numberList = false;
    std::vector<double> sortedNumbers;
};

namespace {

using Node = Expression::Node;
using NodePtr = std::shared_ptr<Node>;
using Type = Node::Type;

// position is the 1-based character where the token starts, used only in error messages.
struct Token {
    enum class Kind { End, Ref, Number, String, Date, Symbol, Word };
    Kind kind = Kind::End;
    QString text; // symbol or word (lower case), reference name
    Value value;  // number, string, date
    int position = 0;
};

// Holds one token of lookahead in token_: the constructor reads the first, and each parse method
// calls advance only after deciding what the current token is. The levels, loosest first, are or,
// and, not, comparison, + and primary.
class Parser {
public:
    Parser(const QString& text, const QString& what) : text_(text), what_(what) { advance(); }

    NodePtr parseAll()
    {
        NodePtr node = parseOr();
        if (token_.kind != Token::Kind::End)
            fail(token_.position, QStringLiteral("\"%1\" was not expected here").arg(tokenText(token_)));
        return node;
    }

private:
    // Every parse error ends here, naming what_ and the 1-based character, so parsing stops at the
    // first error.
    [[noreturn]] void fail(int position, const QString& problem) const
    {
        throw ReportError(QStringLiteral("Error in %1 at character %2: %3.").arg(what_).arg(position).arg(problem));
    }

    QString tokenText(const Token& token) const
    {
        switch (token.kind) {
        case Token::Kind::End: return QStringLiteral("the end");
        case Token::Kind::Ref: return '{' + token.text + '}';
        case Token::Kind::Number:
        case Token::Kind::Date: return token.text;
        case Token::Kind::String: return '\'' + token.value.text + '\'';
        case Token::Kind::Symbol:
        case Token::Kind::Word: return token.text;
        }
        return QString();
    }

    // The tokenizer: reads the next token into token_.
    void advance()
    {
        // Whitespace between tokens is skipped. At the end of the text the token stays End, which
        // parseAll requires once the whole expression is read.
        const int length = static_cast<int>(text_.size());
        while (pos_ < length && text_[pos_].isSpace())
            ++pos_;
        token_ = Token();
        token_.position = pos_ + 1;
        if (pos_ >= length)
            return;
        const QChar c = text_[pos_];
        // The first "}" closes the field name, so names cannot contain "}". The name is trimmed:
        // "{ qty }" refers to qty.
        if (c == '{') {
            const int close = static_cast<int>(text_.indexOf('}', pos_ + 1));
            if (close < 0)
                fail(pos_ + 1, QStringLiteral("a field name is not closed with \"}\""));
            token_.kind = Token::Kind::Ref;
            token_.text = text_.mid(pos_ + 1, close - pos_ - 1).trimmed();
            if (token_.text.isEmpty())
                fail(pos_ + 1, QStringLiteral("a field name is empty"));
            pos_ = close + 1;
            return;
        }
        // A doubled quote inside a text is one quote: 'it''s' reads as it's.
        if (c == '\'') {
            QString value;
            int i = pos_ + 1;
            for (;;) {
                if (i >= length)
                    fail(pos_ + 1, QStringLiteral("a text is not closed with a quote"));
                if (text_[i] == '\'') {
                    if (i + 1 < length && text_[i + 1] == '\'') {
                        value += '\'';
                        i += 2;
                        continue;
                    }
                    break;
                }
                value += text_[i++];
            }
            token_.kind = Token::Kind::String;
            token_.value = Value::fromString(value);
            pos_ = i + 1;
            return;
        }
        // The whole literal, with its "#" signs, is kept as the token's text for error messages;
        // only the inner part is parsed.
        if (c == '#') {
            const int close = static_cast<int>(text_.indexOf('#', pos_ + 1));
            if (close < 0)
                fail(pos_ + 1, QStringLiteral("a date is not closed with \"#\""));
            const QString literal = text_.mid(pos_, close - pos_ + 1);
            token_.kind = Token::Kind::Date;
            token_.text = literal;
            token_.value = parseDate(literal.mid(1, literal.size() - 2));
            if (token_.value.isNull())
                fail(pos_ + 1, QStringLiteral("%1 is not a valid date").arg(literal));
            pos_ = close + 1;
            return;
        }
        // A dot is part of the number only when a digit follows it: "3.5" is one number, while
        // "3." gives 3 and then a "." that fails as not allowed. No sign is read, so "-2" fails at
        // "-".
        if (c.isDigit()) {
            int i = pos_;
            while (i < length && text_[i].isDigit())
                ++i;
            if (i + 1 < length && text_[i] == '.' && text_[i + 1].isDigit()) {
                ++i;
                while (i < length && text_[i].isDigit())
                    ++i;
            }
            token_.kind = Token::Kind::Number;
            token_.text = text_.mid(pos_, i - pos_);
            token_.value = Value::fromNumber(token_.text.toDouble());
            pos_ = i;
            return;
        }
        // Words are lower-cased, so AND and And both work. Only the five keywords are accepted; a
        // bare name is an error here, which is why fields must be written in braces.
        if (c.isLetter()) {
            int i = pos_;
            while (i < length && (text_[i].isLetterOrNumber() || text_[i] == '_'))
                ++i;
            token_.kind = Token::Kind::Word;
            token_.text = text_.mid(pos_, i - pos_).toLower();
            static const QStringList keywords = {QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
                                                 QStringLiteral("like"), QStringLiteral("in")};
            if (!keywords.contains(token_.text))
                fail(pos_ + 1, QStringLiteral("\"%1\" is not a known word").arg(text_.mid(pos_, i - pos_)));
            pos_ = i;
            return;
        }
        // Two-character symbols are tried first, so "<=" is not read as "<" followed by "=".
        static const QStringList twoCharacter = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        const QString pair = text_.mid(pos_, 2);
        token_.kind = Token::Kind::Symbol;
        if (twoCharacter.contains(pair)) {
            token_.text = pair;
            pos_ += 2;
            return;
        }
        if (QStringLiteral("=<>+()[],").contains(c)) {
            token_.text = QString(c);
            ++pos_;
            return;
        }
        fail(pos_ + 1, QStringLiteral("the character \"%1\" is not allowed").arg(c));
    }

    // Accepts "d-Mon-yyyy" with an optional "h:mm:ss", month names in any case. For example,
    // "5-feb-2026" gives 5 Feb 2026 at midnight. A day or time that does not exist, such as 31-Feb
    // or 25:00:00, gives Null, and the caller turns Null into an error.
    static Value parseDate(const QString& inner)
    {
        static const QRegularExpression pattern(
            QStringLiteral("^\\s*(\\d{1,2})-([A-Za-z]{3})-(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2}):(\\d{2}))?\\s*$"));
        const QRegularExpressionMatch match = pattern.match(inner);
        if (!match.hasMatch())
            return Value();
        static const QStringList months = {"jan", "feb", "mar", "apr", "may", "jun",
                                           "jul", "aug", "sep", "oct", "nov", "dec"};
        // An unknown month name has index -1 and so month 0, which makes the date invalid and is
        // also tested directly.
        const int month = static_cast<int>(months.indexOf(match.captured(2).toLower())) + 1;
        const QDate date(match.captured(3).toInt(), month, match.captured(1).toInt());
        if (month == 0 || !date.isValid())
            return Value();
        QTime time(0, 0);
        if (match.hasCaptured(4)) {
            time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
            if (!time.isValid())
                return Value();
        }
        return Value::fromDateTime(QDateTime(date, time));
    }

    bool isWord(const char* word) const
    {
        return token_.kind == Token::Kind::Word && token_.text == QLatin1String(word);
    }
    bool isSymbol(const char* symbol) const
    {
        return token_.kind == Token::Kind::Symbol && token_.text == QLatin1String(symbol);
    }
    void expectSymbol(const char* symbol)
    {
        if (!isSymbol(symbol))
            fail(token_.position,
                 QStringLiteral("\"%1\" was expected, not %2").arg(QLatin1String(symbol), tokenText(token_)));
        advance();
    }

    static NodePtr make(Type type, NodePtr left = nullptr, NodePtr right = nullptr)
    {
        auto node = std::make_shared<Node>();
        node->type = type;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Left-associative: "a or b or c" becomes Or(Or(a, b), c). parseAnd does the same for and.
    NodePtr parseOr()
    {
        NodePtr node = parseAnd();
        while (isWord("or")) {
            advance();
            node = make(Type::Or, node, parseAnd());
        }
        return node;
    }

    NodePtr parseAnd()
    {
        NodePtr node = parseNot();
        while (isWord("and")) {
            advance();
            node = make(Type::And, node, parseNot());
        }
        return node;
    }

    NodePtr parseNot()
    {
        // not binds tighter than and and applies to a whole comparison, and it can repeat ("not
        // not x").
        if (isWord("not")) {
            advance();
            return make(Type::Not, parseNot());
        }
        return parseComparison();
    }

    // At most one comparison is read, so "a = b = c" leaves the second "=" unread and parseAll
    // fails on it.
    NodePtr parseComparison()
    {
        NodePtr left = parseSum();
        static const std::pair<const char*, Type> operators[] = {{"=", Type::Eq}, {"<>", Type::Ne}, {"<", Type::Lt},
                                                                 {">", Type::Gt}, {"<=", Type::Le}, {">=", Type::Ge}};
        for (const auto& [symbol, type] : operators) {
            if (isSymbol(symbol)) {
                advance();
                return make(type, left, parseSum());
            }
        }
        if (isWord("like")) {
            advance();
            NodePtr node = make(Type::Like, left, parseSum());
            // Only a text literal is folded here, once. Any other pattern is evaluated and folded
            // for each row.
            if (node->right->type == Type::Literal && node->right->literal.kind == Value::Kind::String) {
                node->constantPattern = true;
                node->foldedPattern = node->right->literal.text.toCaseFolded();
            }
            return node;
        }
        if (isWord("in")) {
            advance();
            NodePtr node = make(Type::In, left);
            // An empty list "[]" is allowed. Its numberList is true with no numbers, so no
            // non-Null subject is found in it.
            expectSymbol("[");
            if (!isSymbol("]")) {
                node->list.push_back(parseSum());
                while (isSymbol(",")) {
                    advance();
                    node->list.push_back(parseSum());
                }
            }
            expectSymbol("]");
            // NaN is kept out because it has no place in a sorted order, which binary_search
            // needs.
            node->numberList = std::all_of(node->list.begin(), node->list.end(), [](const NodePtr& element) {
                return element->type == Type::Literal && element->literal.kind == Value::Kind::Number &&
                       !std::isnan(element->literal.number);
            });
            if (node->numberList) {
                for (const NodePtr& element : node->list)
                    node->sortedNumbers.push_back(element->literal.number);
                std::sort(node->sortedNumbers.begin(), node->sortedNumbers.end());
            }
            return node;
        }
        return left;
    }

    NodePtr parseSum()
    {
        NodePtr node = parsePrimary();
        while (isSymbol("+")) {
            advance();
            node = make(Type::Add, node, parsePrimary());
        }
        return node;
    }

    NodePtr parsePrimary()
    {
        switch (token_.kind) {
        case Token::Kind::Ref: {
            NodePtr node = make(Type::Ref);
            node->name = token_.text;
            advance();
            return node;
        }
        case Token::Kind::Number:
        case Token::Kind::String:
        case Token::Kind::Date: {
            NodePtr node = make(Type::Literal);
            node->literal = token_.value;
            advance();
            return node;
        }
        case Token::Kind::Symbol:
            // Parentheses start again from the loosest level, so any expression may be nested.
            if (isSymbol("(")) {
                advance();
                NodePtr node = parseOr();
                expectSymbol(")");
                return node;
            }
            break;
        default: break;
        }
        // fail is [[noreturn]], so no value is returned after it.
        fail(token_.position,
             QStringLiteral("a field, a number, a text or a date was expected, not %1").arg(tokenText(token_)));
    }

    QString text_;
    QString what_;
    int pos_ = 0;
    Token token_;
};

// The logical reading of a value: conditions as they are, numbers non-zero.
Value Logic(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::Bool: return v;
    case Value::Kind::Number: return Value::boolean(v.number != 0);
    default: return Value();
    }
}

// -1, 0 or 1; nothing when the two values cannot be compared (Null, a text
// that is not a date against a date).
std::optional<int> Compare(const Value& a, const Value& b)
{
    return CompareValues(a, b);
}

} // namespace

// Returns nothing when either value is Null. A date needs the other value to be a date, or a text
// that ParseStoredDateTime accepts; a date against a number is never comparable.
std::optional<int> CompareValues(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    // Two texts compare without regard to case by Qt's rule, not by the database's CompareFolded.
    if (a.kind == Value::Kind::String && b.kind == Value::Kind::String)
        return sign(QString::compare(a.text, b.text, Qt::CaseInsensitive), 0);
    const bool aDate = a.kind == Value::Kind::DateTime;
    const bool bDate = b.kind == Value::Kind::DateTime;
    if (aDate || bDate) {
        qint64 left = a.stamp;
        qint64 right = b.stamp;
        if (!aDate && (a.kind != Value::Kind::String || !ParseStoredDateTime(a.text, left)))
            return std::nullopt;
        if (!bDate && (b.kind != Value::Kind::String || !ParseStoredDateTime(b.text, right)))
            return std::nullopt;
        return sign(left, right);
    }
    const bool aNumber = a.kind == Value::Kind::Number || a.kind == Value::Kind::Bool;
    const bool bNumber = b.kind == Value::Kind::Number || b.kind == Value::Kind::Bool;
    if (aNumber && bNumber)
        return sign(a.number, b.number);
    // A text that reads as a number after trimming compares numerically, so " 12 " equals 12. A
    // text that does not falls through to the text comparison below.
    if (aNumber || bNumber) {
        // A text holding a number compares as that number.
        bool ok = false;
        const double other = (aNumber ? b.text : a.text).trimmed().toDouble(&ok);
        if (ok)
            return aNumber ? sign(a.number, other) : sign(other, b.number);
    }
    const int result = QString::compare(a.plainText(), b.plainText(), Qt::CaseInsensitive);
    return sign(result, 0);
}

// Unlike CompareValues, this always gives an order: Nulls sort first and equal each other, and
// values that CompareValues cannot compare are ordered by their plain text.
int CompareForSort(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (const std::optional<int> order = CompareValues(a, b))
        return *order;
    const int result = QString::compare(a.plainText(), b.plainText(), Qt::CaseInsensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

namespace {

// Both texts arrive already case-folded. "*" matches any run and "?" any one character, with no
// escape, so a "*" in the pattern always matches a run. Only the latest "*" is kept as the
// backtracking point, as in the database's like matcher.
bool MatchFolded(const QString& subject, const QString& pattern)
{
    // Iterative glob match with one backtracking point for the last "*".
    qsizetype s = 0, p = 0, starP = -1, starS = 0;
    const qsizetype sn = subject.size(), pn = pattern.size();
    while (s < sn) {
        if (p < pn && pattern[p] == '*') {
            starP = p++;
            starS = s;
        } else if (p < pn && (pattern[p] == '?' || pattern[p] == subject[s])) {
            ++p;
            ++s;
        } else if (starP >= 0) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < pn && pattern[p] == '*')
        ++p;
    return p == pn;
}

Value Evaluate(const Node& node, const EvalContext& context)
{
    switch (node.type) {
    case Type::Literal: return node.literal;
    // The slot's kind picks the context array and its index picks the entry, so the index must lie
    // within that array. An array the context leaves null gives Null.
    case Type::Ref: {
        const Value* source = nullptr;
        switch (node.slot.kind) {
        case RefKind::Column: source = context.row; break;
        case RefKind::Formula: source = context.formulas; break;
        case RefKind::Summary: source = context.summaries; break;
        case RefKind::Special: source = context.specials; break;
        case RefKind::Lookup: source = context.lookups; break;
        }
        return source ? source[node.slot.index] : Value();
    }
    case Type::Not: {
        const Value v = Logic(Evaluate(*node.left, context));
        return v.isNull() ? v : Value::boolean(!v.isTrue());
    }
    // False wins over Null: "Null and false" is false, while "Null and true" is Null. The right
    // side is not evaluated when the left is false.
    case Type::And: {
        const Value left = Logic(Evaluate(*node.left, context));
        if (!left.isNull() && !left.isTrue())
            return left;
        const Value right = Logic(Evaluate(*node.right, context));
        if (!right.isNull() && !right.isTrue())
            return right;
        return left.isNull() || right.isNull() ? Value() : Value::boolean(true);
    }
    // True wins over Null: "Null or true" is true, while "Null or false" is Null. The right side
    // is not evaluated when the left is true.
    case Type::Or: {
        const Value left = Logic(Evaluate(*node.left, context));
        if (left.isTrue())
            return left;
        const Value right = Logic(Evaluate(*node.right, context));
        if (right.isTrue())
            return right;
        return left.isNull() || right.isNull() ? Value() : Value::boolean(false);
    }
    case Type::Eq:
    case Type::Ne:
    case Type::Lt:
    case Type::Gt:
    case Type::Le:
    case Type::Ge: {
        // A comparison the values do not allow gives Null, so "{a} <> 1" with a Null {a} is Null,
        // not true.
        const std::optional<int> order = Compare(Evaluate(*node.left, context), Evaluate(*node.right, context));
        if (!order)
            return Value();
        const int c = *order;
        switch (node.type) {
        case Type::Eq: return Value::boolean(c == 0);
        case Type::Ne: return Value::boolean(c != 0);
        case Type::Lt: return Value::boolean(c < 0);
        case Type::Gt: return Value::boolean(c > 0);
        case Type::Le: return Value::boolean(c <= 0);
        default: return Value::boolean(c >= 0);
        }
    }
    case Type::Like: {
        const Value subject = Evaluate(*node.left, context);
        if (subject.isNull())
            return Value();
        // With a text-literal pattern, only the subject is folded for each row and the right node
        // is never evaluated.
        if (node.constantPattern)
            return Value::boolean(MatchFolded(subject.plainText().toCaseFolded(), node.foldedPattern));
        const Value pattern = Evaluate(*node.right, context);
        if (pattern.isNull())
            return Value();
        return Value::boolean(WildcardMatch(subject.plainText(), pattern.plainText()));
    }
    case Type::In: {
        const Value subject = Evaluate(*node.left, context);
        if (subject.isNull())
            return Value();
        const bool numeric = subject.kind == Value::Kind::Number || subject.kind == Value::Kind::Bool;
        // The binary search is taken only for a number or boolean subject against an all-number
        // list. Any other case walks the list with Compare, where an element that cannot be
        // compared counts as no match.
        if (node.numberList && numeric && !std::isnan(subject.number))
            return Value::boolean(
                std::binary_search(node.sortedNumbers.begin(), node.sortedNumbers.end(), subject.number));
        for (const NodePtr& element : node.list) {
            const std::optional<int> order = Compare(subject, Evaluate(*element, context));
            if (order && *order == 0)
                return Value::boolean(true);
        }
        // Once the subject is not Null, in gives false rather than Null, even when no element
        // could be compared.
        return Value::boolean(false);
    }
    case Type::Add: {
        const Value left = Evaluate(*node.left, context);
        const Value right = Evaluate(*node.right, context);
        if (left.isNull() || right.isNull())
            return Value();
        // Only two numbers are added. Any other non-Null pair, a boolean included, is joined as
        // plain text, so 'No. ' + 5 gives a text.
        if (left.kind == Value::Kind::Number && right.kind == Value::Kind::Number)
            return Value::fromNumber(left.number + right.number);
        return Value::fromString(left.plainText() + right.plainText());
    }
    }
    return Value();
}

// Pre-order: the node, then left, then right, then the list elements in order.
void Visit(const Node& node, const std::function<void(const Node&)>& visit)
{
    visit(node);
    if (node.left)
        Visit(*node.left, visit);
    if (node.right)
        Visit(*node.right, visit);
    for (const NodePtr& element : node.list)
        Visit(*element, visit);
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

Expression Expression::Parse(const QString& text, const QString& what)
{
    Expression expression;
    expression.text_ = text;
    expression.what_ = what;
    // A blank text gives an expression with no tree: it evaluates to Null, is constant, is not a
    // condition, and bind does nothing.
    if (text.trimmed().isEmpty())
        return expression;
    Parser parser(text, what);
    expression.root_ = parser.parseAll();
    return expression;
}

// Judged only by the root. A literal, a field or a sum is a value even when it holds a boolean, so
// "{flag}" alone is not a condition.
bool Expression::isCondition() const
{
    if (!root_)
        return false;
    switch (root_->type) {
    case Type::Literal:
    case Type::Ref:
    case Type::Add: return false;
    default: return true;
    }
}

// True when the tree has no field reference anywhere, and for a blank expression.
bool Expression::isConstant() const
{
    bool constant = true;
    if (root_)
        Visit(*root_, [&](const Node& node) {
            if (node.type == Type::Ref)
                constant = false;
        });
    return constant;
}

// Each reference is resolved on its own, so a field named twice is asked for twice. An unknown
// field throws at once; references already visited keep their new slots. Binding again overwrites
// every slot.
void Expression::bind(const Resolver& resolver) const
{
    if (!root_)
        return;
    Visit(*root_, [&](const Node& node) {
        if (node.type != Type::Ref)
            return;
        const std::optional<RefSlot> slot = resolver(node.name);
        if (!slot)
            throw ReportError(
                QStringLiteral("The field {%1} named in %2 is not in the report's data.").arg(node.name, what_));
        node.slot = *slot;
    });
}

// Names come in visit order, and a field named twice is reported twice.
void Expression::forEachReference(const std::function<void(const QString&)>& visit) const
{
    if (root_)
        Visit(*root_, [&](const Node& node) {
            if (node.type == Type::Ref)
                visit(node.name);
        });
}

Value Expression::evaluate(const EvalContext& context) const
{
    return root_ ? Evaluate(*root_, context) : Value();
}

// Folds both texts, then matches with "*" and "?" as MatchFolded does. A Like node with a
// text-literal pattern gets the same result with its pattern folded once.
bool WildcardMatch(const QString& subject, const QString& pattern)
{
    return MatchFolded(subject.toCaseFolded(), pattern.toCaseFolded());
}

} // namespace platform::report
