/*
 * Gives a connection a NOCASE collation and a like function that case-fold every character, not
 * only A to Z, and gives C++ code the same two rules. NextCharacter decodes UTF-8 one character at
 * a time and Fold folds each one. CompareFolded compares folded characters as it goes. like folds
 * the whole text into a buffer and matches it against a pattern parsed into tokens, which SQLite
 * keeps between rows while the pattern argument stays the same.
 */
#include "platform/db/TextRules.h"

#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/db/Db.h"

namespace platform::db {

namespace {

// The next character of a UTF-8 text; a byte that starts no valid sequence
// stands for itself (above every character, so the order stays total).
char32_t NextCharacter(const unsigned char*& at, const unsigned char* end)
{
    const unsigned char first = *at++;
    if (first < 0x80)
        return first;
    int extra = 0;
    char32_t c = 0;
    if ((first & 0xE0) == 0xC0) {
        extra = 1;
        c = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        c = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        c = first & 0x07;
    } else {
        // A continuation byte, or a byte of 0xF8 and up, starts no sequence. It maps above
        // 0x10FFFF (a lone 0x80 becomes 0x110080), so it sorts after every character and two
        // different bytes still differ.
        return 0x110000 + first;
    }
    // Only the first byte has been consumed here, so the bytes after a cut-off or broken sequence
    // are decoded again as characters of their own.
    if (end - at < extra)
        return 0x110000 + first;
    for (int i = 0; i < extra; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0x110000 + first;
        c = (c << 6) | (at[i] & 0x3F);
    }
    at += extra;
    return c;
}

// ASCII is folded by hand without Qt. The invalid-byte values above 0x10FFFF are kept as they are,
// so they stay distinct. Every other character gets Qt's one-to-one folding.
char32_t Fold(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    if (c > 0x10FFFF)
        return c;
    return QChar::toCaseFolded(c);
}

struct FoldedReader {
    const unsigned char* at;
    const unsigned char* end;
    FoldedReader(std::string_view text) : at(reinterpret_cast<const unsigned char*>(text.data())), end(at + text.size())
    {
    }
    bool done() const { return at >= end; }
    char32_t next() { return Fold(NextCharacter(at, end)); }
};

// A like pattern as tokens: a character (case-folded), any one, any run.
struct Pattern {
    enum Kind : char { Character, One, Run };
    struct Token {
        Kind kind;
        char32_t c;
    };
    std::vector<Token> tokens;
    char32_t escape = 0;
};

// Consecutive % collapse into one Run ("a%%b" gives a, Run, b). _ becomes One. Any other
// character, and the one after an escape, becomes a Character that is already folded, as the text
// will be.
Pattern ParsePattern(std::string_view text, char32_t escape)
{
    Pattern pattern;
    pattern.escape = escape;
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        char32_t c = NextCharacter(at, end);
        if (escape != 0 && c == escape && at < end) {
            pattern.tokens.push_back({Pattern::Character, Fold(NextCharacter(at, end))});
        } else if (c == '%') {
            if (pattern.tokens.empty() || pattern.tokens.back().kind != Pattern::Run)
                pattern.tokens.push_back({Pattern::Run, 0});
        } else if (c == '_') {
            pattern.tokens.push_back({Pattern::One, 0});
        } else {
            pattern.tokens.push_back({Pattern::Character, Fold(c)});
        }
    }
    return pattern;
}

// Greedy matching with one backtracking point, the latest Run: on a mismatch, that run takes one
// more text character and matching resumes just after it. Keeping only the latest run is enough,
// because an earlier run can absorb whatever a later retry shifts. Example, "a%c" against "abc": a
// matches and the run begins at b. c fails against b, so the run takes b. Then c matches c and
// both ends are reached.
bool Match(const Pattern& pattern, const std::u32string& text)
{
    const auto& tokens = pattern.tokens;
    size_t p = 0;
    size_t t = 0;
    size_t runAt = std::u32string::npos;
    size_t runText = 0;
    while (t < text.size()) {
        if (p < tokens.size() && tokens[p].kind == Pattern::Run) {
            runAt = p++;
            runText = t;
        } else if (p < tokens.size() && (tokens[p].kind == Pattern::One ||
                                         (tokens[p].kind == Pattern::Character && tokens[p].c == text[t]))) {
            ++p;
            ++t;
        } else if (runAt != std::u32string::npos) {
            p = runAt + 1;
            t = ++runText;
        } else {
            return false;
        }
    }
    // Once the text is used up, trailing runs match the empty rest, and any other token left over
    // means no match ("ab_" against "ab").
    while (p < tokens.size() && tokens[p].kind == Pattern::Run)
        ++p;
    return p == tokens.size();
}

void FoldInto(std::u32string& folded, std::string_view text)
{
    folded.clear();
    FoldedReader reader(text);
    while (!reader.done())
        folded.push_back(reader.next());
}

int CollateFolded(void*, int leftLength, const void* left, int rightLength, const void* right)
{
    return CompareFolded(std::string_view(static_cast<const char*>(left), static_cast<size_t>(leftLength)),
                         std::string_view(static_cast<const char*>(right), static_cast<size_t>(rightLength)));
}

// A null text pointer reads as an empty text; the byte count is asked for after the text.
std::string_view TextOf(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value))) : std::string_view();
}

void LikeFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    // Any Null argument leaves the result unset, which SQLite returns as Null.
    for (int i = 0; i < count; ++i)
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            return; // NULL
    char32_t escape = 0;
    // SQL's "x LIKE p ESCAPE e" calls like(p, x, e), so values[0] is the pattern and values[1] the
    // text. The escape must decode to exactly one character, so "" and "ab" both fail.
    if (count == 3) {
        const std::string_view escapeText = TextOf(values[2]);
        const auto* at = reinterpret_cast<const unsigned char*>(escapeText.data());
        const auto* end = at + escapeText.size();
        if (at < end)
            escape = NextCharacter(at, end);
        if (escapeText.empty() || at != end) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    // The pattern is parsed once per statement while it stays the same.
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(context, 0));
    // A cached pattern that was parsed with another escape is parsed again, because SQLite ties
    // auxdata 0 to argument 0 only, and the escape is argument 2.
    if (!pattern || pattern->escape != escape) {
        pattern = new Pattern(ParsePattern(TextOf(values[0]), escape));
        sqlite3_set_auxdata(context, 0, pattern, [](void* p) { delete static_cast<Pattern*>(p); });
        // SQLite may drop the pattern at once (a pattern that changes per row).
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            const Pattern once = ParsePattern(TextOf(values[0]), escape);
            thread_local std::u32string folded;
            FoldInto(folded, TextOf(values[1]));
            sqlite3_result_int(context, Match(once, folded) ? 1 : 0);
            return;
        }
    }
    thread_local std::u32string folded;
    FoldInto(folded, TextOf(values[1]));
    sqlite3_result_int(context, Match(*pattern, folded) ? 1 : 0);
}

} // namespace

// Compares folded characters as they are decoded, by code point and not by any locale, stopping at
// the first difference. A text that runs out first sorts first, so "ab" comes before "abc", and
// "Ab" equals "aB".
int CompareFolded(std::string_view left, std::string_view right)
{
    FoldedReader a(left);
    FoldedReader b(right);
    while (!a.done() && !b.done()) {
        const char32_t x = a.next();
        const char32_t y = b.next();
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.done() && b.done())
        return 0;
    return a.done() ? -1 : 1;
}

bool LikeFolded(std::string_view pattern, std::string_view text, char32_t escape)
{
    std::u32string folded;
    FoldInto(folded, text);
    return Match(ParsePattern(pattern, escape), folded);
}

// Registering under the built-in names makes these replace SQLite's own NOCASE and like on this
// connection. The first registration that fails stops the rest, and SQLite's message for it
// becomes the DbError.
void RegisterTextRules(const QSqlDatabase& db)
{
    sqlite3* handle = SqliteHandle(db);
    constexpr int kText = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, nullptr, CollateFolded, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(handle, "like", 2, kText, nullptr, LikeFunction, nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function_v2(handle, "like", 3, kText, nullptr, LikeFunction, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)));
}

} // namespace platform::db
