#include "platform/db/Formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <sqlite3.h>

#include "platform/db/Db.h"

namespace platform::db {

namespace {
const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kTime = QStringLiteral("HH:mm:ss");
const QString kSlot = QStringLiteral("HH:mm");
} // namespace

QString DateText(const QDate& date)
{
    return date.isValid() ? date.toString(kDate) : QString();
}

QString DateTimeText(const QDateTime& dateTime)
{
    return dateTime.isValid() ? dateTime.toString(kDateTime) : QString();
}

QString TimeText(const QTime& time)
{
    return time.isValid() ? time.toString(kTime) : QString();
}

QString SlotText(const QTime& time)
{
    return time.isValid() ? time.toString(kSlot) : QString();
}

QVariant DateValue(const QDate& date)
{
    return date.isValid() ? QVariant(DateText(date)) : QVariant();
}

QVariant DateTimeValue(const QDateTime& dateTime)
{
    return dateTime.isValid() ? QVariant(DateTimeText(dateTime)) : QVariant();
}

QVariant TimeValue(const QTime& time)
{
    return time.isValid() ? QVariant(TimeText(time)) : QVariant();
}

QDate ParseDate(const QVariant& stored)
{
    if (stored.isNull())
        return QDate();
    const QString text = stored.toString().trimmed();
    // The stored shape "yyyy-MM-dd" is read directly: lists parse a date on
    // every row.
    if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        int parts[3] = {0, 0, 0};
        const int starts[3] = {0, 5, 8};
        const int widths[3] = {4, 2, 2};
        bool digits = true;
        for (int part = 0; part < 3 && digits; ++part)
            for (int i = starts[part]; i < starts[part] + widths[part]; ++i) {
                const char16_t c = text[i].unicode();
                if (c < u'0' || c > u'9') {
                    digits = false;
                    break;
                }
                parts[part] = parts[part] * 10 + (c - u'0');
            }
        if (digits)
            return QDate(parts[0], parts[1], parts[2]);
    }
    return QDate::fromString(text.left(10), kDate);
}

QDateTime ParseDateTime(const QVariant& stored)
{
    if (stored.isNull())
        return QDateTime();
    const QString text = stored.toString().trimmed();
    if (text.size() == 10) {
        const QDate date = QDate::fromString(text, kDate);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    QDateTime dateTime = QDateTime::fromString(text.left(19), kDateTime);
    if (!dateTime.isValid())
        dateTime = QDateTime::fromString(text.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    return dateTime;
}

QTime ParseTime(const QVariant& stored)
{
    if (stored.isNull())
        return QTime();
    QString text = stored.toString().trimmed();
    // A date-time text: take its time.
    if (text.size() >= 19 && text[10] == ' ')
        text = text.mid(11, 8);
    // The stored form "HH:mm:ss", read digit by digit: long lists read
    // thousands of times.
    const auto digit = [&text](int at) {
        return text[at] >= u'0' && text[at] <= u'9' ? text[at].unicode() - u'0' : -1;
    };
    if (text.size() == 8 && text[2] == u':' && text[5] == u':') {
        const int parts[6] = {digit(0), digit(1), digit(3), digit(4), digit(6), digit(7)};
        if (std::all_of(std::begin(parts), std::end(parts), [](int part) { return part >= 0; }))
            return QTime(parts[0] * 10 + parts[1], parts[2] * 10 + parts[3], parts[4] * 10 + parts[5]);
    }
    QTime time = QTime::fromString(text, kTime);
    if (!time.isValid())
        time = QTime::fromString(text, kSlot);
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("H:mm"));
    return time;
}

namespace {

// Below this a figure is read to 15 significant digits; at and above it a
// double holds no fraction worth reading and is taken whole.
constexpr double kReadWhole = 1e15;

// A figure's decimal digits as the program reads it: to 15 significant
// digits, which takes off the last-bit noise of a binary product or sum
// (53 x 333.335 is 17666.754999999997 in binary, read 17666.755). Trailing
// zeros of the fraction are kept; the whole part has at least one digit.
struct Decimal {
    bool negative = false;
    std::string whole = "0";
    std::string fraction;
};

Decimal ReadDecimal(double value)
{
    Decimal read;
    if (!std::isfinite(value))
        return read;
    std::array<char, 400> text{};
    const bool fifteen = std::fabs(value) < kReadWhole;
    const auto [end, error] =
        fifteen ? std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, 14)
                : std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc())
        return read;
    std::string_view digits(text.data(), static_cast<size_t>(end - text.data()));
    read.negative = !digits.empty() && digits.front() == '-';
    if (read.negative)
        digits.remove_prefix(1);
    if (!fifteen) {
        const size_t point = digits.find('.');
        read.whole = std::string(digits.substr(0, point));
        if (point != std::string_view::npos)
            read.fraction = std::string(digits.substr(point + 1));
        return read;
    }
    // "d.dddddddddddddde+XX": fifteen digits and the power of ten of the first.
    const size_t mark = digits.find('e');
    std::string significant;
    for (const char c : digits.substr(0, mark))
        if (c != '.')
            significant += c;
    std::string_view power = digits.substr(mark + 1);
    const bool below = power.front() == '-';
    power.remove_prefix(1);
    int exponent = 0;
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    if (below) {
        read.whole = "0";
        read.fraction = std::string(static_cast<size_t>(exponent - 1), '0') + significant;
    } else {
        if (significant.size() < static_cast<size_t>(exponent) + 1)
            significant.append(static_cast<size_t>(exponent) + 1 - significant.size(), '0');
        read.whole = significant.substr(0, static_cast<size_t>(exponent) + 1);
        read.fraction = significant.substr(static_cast<size_t>(exponent) + 1);
    }
    return read;
}

// A figure rounded half away from zero to a number of decimals, in decimal
// digits, on the digits ReadDecimal gives: exact at every size, with no
// nudge that grows with the amount.
struct Rounded {
    bool negative = false;
    std::string whole;    // at least one digit
    std::string fraction; // exactly `decimals` digits
};

Rounded RoundDecimal(double value, int decimals)
{
    const Decimal read = ReadDecimal(value);
    std::string whole = read.whole;
    std::string fraction = read.fraction;
    const bool up = fraction.size() > static_cast<size_t>(decimals) && fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals), '0');
    if (up) {
        // Add one in the last kept place, carrying into the whole part.
        std::string all = whole + fraction;
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0 && all[static_cast<size_t>(i)] == '9'; --i)
            all[static_cast<size_t>(i)] = '0';
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[static_cast<size_t>(i)];
        whole = all.substr(0, all.size() - fraction.size());
        fraction = all.substr(all.size() - fraction.size());
    }
    const size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? std::string("0") : whole.substr(firstDigit);
    Rounded result;
    // A value that rounds to zero carries no sign.
    result.negative = read.negative && (whole != "0" || fraction.find_first_not_of('0') != std::string::npos);
    result.whole = whole;
    result.fraction = fraction;
    return result;
}

// Below this a figure within 0.4 of a unit of its last kept place (cents,
// tenths or units) rounds to that unit however it is read: its fifteen
// digits reach at least to the tenth of a cent, so the quick way and the
// decimal one agree.
constexpr double kQuickBelow = 1e12;

// The most decimals a figure is written with.
constexpr int kMostDecimals = 15;

} // namespace

double RoundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 30)
        return value;
    // A value well inside half a unit of its nearest one rounds to it, as the
    // money format's own short way has it; the prints round every row so.
    if (decimals <= 2 && std::fabs(value) < kQuickBelow) {
        const double scale = decimals == 2 ? 100.0 : decimals == 1 ? 10.0 : 1.0;
        const double units = std::round(value * scale);
        if (std::fabs(value * scale - units) <= 0.4)
            return units == 0 ? 0.0 : units / scale;
    }
    const Rounded rounded = RoundDecimal(value, decimals);
    const std::string text =
        (rounded.negative ? "-" : "") + rounded.whole + (decimals > 0 ? "." + rounded.fraction : std::string());
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

namespace {

// A figure in units of 10^-18, read as the money format reads it, so that
// the parts of a cent compare exactly; false for a figure too large to count
// so, which no amount the program keeps is.
constexpr int kFineDecimals = 18;
constexpr __int128 kFineCent = [] {
    __int128 unit = 1;
    for (int i = 2; i < kFineDecimals; ++i)
        unit *= 10;
    return unit;
}();

bool FineUnits(double value, __int128& units)
{
    if (!std::isfinite(value) || std::fabs(value) >= kReadWhole)
        return false;
    const Decimal read = ReadDecimal(value);
    __int128 result = 0;
    for (const char digit : read.whole)
        result = result * 10 + (digit - '0');
    for (size_t i = 0; i < size_t(kFineDecimals); ++i)
        result = result * 10 + (i < read.fraction.size() ? read.fraction[i] - '0' : 0);
    units = read.negative ? -result : result;
    return true;
}

long long FloorDivide(long long value, long long by)
{
    const long long quotient = value / by;
    return quotient * by > value ? quotient - 1 : quotient;
}

} // namespace

std::vector<double> SharedAmounts(const std::vector<double>& amounts, double total)
{
    const size_t count = amounts.size();
    std::vector<double> shares(count);
    std::vector<long long> cents(count);
    std::vector<__int128> rests(count);
    long long floors = 0;
    for (size_t i = 0; i < count; ++i) {
        __int128 units = 0;
        if (!FineUnits(amounts[i], units) || !(std::fabs(total) < 1e13)) {
            // Figures too large to count in cents are each rounded alone.
            for (size_t j = 0; j < count; ++j)
                shares[j] = RoundHalfAway(amounts[j], 2);
            return shares;
        }
        __int128 whole = units / kFineCent;
        __int128 rest = units % kFineCent;
        if (rest < 0) {
            whole -= 1;
            rest += kFineCent;
        }
        cents[i] = static_cast<long long>(whole);
        rests[i] = rest;
        floors += cents[i];
    }
    if (count == 0)
        return shares;
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&rests](size_t a, size_t b) { return rests[a] > rests[b]; });
    // Normally from none to every amount; a total further off is spread over
    // them all alike.
    const long long missing = std::llround(RoundHalfAway(total, 2) * 100) - floors;
    const long long each = FloorDivide(missing, static_cast<long long>(count));
    const long long extra = missing - each * static_cast<long long>(count);
    for (size_t k = 0; k < count; ++k)
        cents[order[k]] += each + (static_cast<long long>(k) < extra ? 1 : 0);
    for (size_t i = 0; i < count; ++i)
        shares[i] = static_cast<double>(cents[i]) / 100;
    return shares;
}

namespace {

// Writes the whole digits with a comma between every three, from the right.
std::size_t WriteGrouped(const char* digits, std::size_t count, char* out)
{
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            out[size++] = ',';
        out[size++] = digits[i];
    }
    return size;
}

// A rounded figure's text: sign, grouped whole digits, point and decimals.
std::size_t WriteRounded(const Rounded& rounded, char* out)
{
    std::size_t size = 0;
    if (rounded.negative)
        out[size++] = '-';
    size += WriteGrouped(rounded.whole.data(), rounded.whole.size(), out + size);
    if (!rounded.fraction.empty()) {
        out[size++] = '.';
        std::copy(rounded.fraction.begin(), rounded.fraction.end(), out + size);
        size += rounded.fraction.size();
    }
    return size;
}

} // namespace

std::size_t FormatNumberUtf8(double value, NumberPattern pattern, char* out)
{
    const int decimals = pattern == NumberPattern::Money ? 2 : 0;
    const double scale = decimals == 2 ? 100.0 : 1.0;
    // Most amounts lie close to a whole number of cents (a quantity times a
    // price is a few units of the last place off), and lists format a money
    // column on every row. Below 2^40 the shortest text that reads back as
    // such a value lies within 2^-14 of it, so it rounds to those cents as
    // long as the value lies well inside half a cent of them (0.4 cent, with
    // room for the error of value x 100): the digits are the cents' own,
    // written in place without the general rounding below.
    if (std::isfinite(value) && std::fabs(value) < kQuickBelow) {
        const long long units = std::llround(value * scale);
        if (std::fabs(value * scale - double(units)) <= 0.4) {
            if (pattern == NumberPattern::Whole && units == 0)
                return 0;
            std::array<char, 24> digits{};
            const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), std::llabs(units));
            std::size_t count = std::size_t(end - digits.data());
            std::size_t size = 0;
            if (units < 0)
                out[size++] = '-';
            // At least one whole digit before the decimals.
            const std::size_t wholeDigits = count > std::size_t(decimals) ? count - std::size_t(decimals) : 1;
            const std::size_t padding = std::size_t(decimals) + 1 > count ? std::size_t(decimals) + 1 - count : 0;
            std::array<char, 26> padded{};
            std::fill_n(padded.data(), padding, '0');
            std::copy_n(digits.data(), count, padded.data() + padding);
            count += padding;
            size += WriteGrouped(padded.data(), wholeDigits, out + size);
            if (decimals > 0) {
                out[size++] = '.';
                for (std::size_t i = wholeDigits; i < count; ++i)
                    out[size++] = padded[i];
            }
            return size;
        }
    }
    const Rounded rounded = RoundDecimal(value, decimals);
    if (rounded.whole == "0" && pattern == NumberPattern::Whole)
        return 0;
    return WriteRounded(rounded, out);
}

QString FormatNumber(double value, NumberPattern pattern)
{
    std::array<char, kNumberTextRoom> text;
    return QString::fromLatin1(text.data(), qsizetype(FormatNumberUtf8(value, pattern, text.data())));
}

int FigureDecimals(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= kReadWhole)
        return 0;
    // The fifteen digits "d.dddddddddddddde+XX" without building a string: a
    // list asks this of every row.
    std::array<char, 32> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), std::fabs(value), std::chars_format::scientific, 14);
    if (error != std::errc())
        return 0;
    const char* mark = std::find(text.data(), end, 'e');
    int exponent = 0;
    std::from_chars(mark + 2, end, exponent);
    if (mark[1] == '-')
        exponent = -exponent;
    // The last digit that is not a trailing zero, counted from the first.
    int last = 0;
    for (const char* at = text.data(); at < mark; ++at)
        if (*at != '.' && *at != '0')
            last = int(at - text.data()) - (at > text.data() ? 1 : 0);
    return std::max(0, last - exponent);
}

QString FormatDecimals(double value, int decimals)
{
    std::array<char, kNumberTextRoom> text;
    const Rounded rounded = RoundDecimal(value, std::clamp(decimals, 0, kMostDecimals));
    return QString::fromLatin1(text.data(), qsizetype(WriteRounded(rounded, text.data())));
}

QString FormatTotal(double total)
{
    return FormatDecimals(total, std::max(2, FigureDecimals(total)));
}

std::optional<double> PercentOf(double part, double whole, int decimals)
{
    decimals = std::clamp(decimals, 0, 6);
    const double partCents = RoundHalfAway(part, 2) * 100;
    const double wholeCents = RoundHalfAway(whole, 2) * 100;
    if (!std::isfinite(partCents) || !std::isfinite(wholeCents) || std::llround(wholeCents) == 0)
        return std::nullopt;
    if (std::fabs(partCents) >= 1e15 || std::fabs(wholeCents) >= 1e15)
        return RoundHalfAway(100.0 * part / whole, decimals);
    // 100 x part / whole in units of the last decimal kept, on whole cents:
    // the quotient and its remainder decide a half exactly.
    __int128 scale = 100;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const __int128 numerator = __int128(std::llround(partCents)) * scale;
    const __int128 denominator = std::llround(wholeCents);
    const bool negative = (numerator < 0) != (denominator < 0) && numerator != 0;
    const __int128 top = numerator < 0 ? -numerator : numerator;
    const __int128 bottom = denominator < 0 ? -denominator : denominator;
    __int128 units = top / bottom;
    if (2 * (top % bottom) >= bottom)
        ++units;
    // Both exact, so the quotient is the double nearest the decimal percent.
    const double result = double(static_cast<long long>(units)) / double(static_cast<long long>(scale / 100));
    return negative ? -result : result;
}

bool StoredDateDigits(std::string_view text, int& year, int& month, int& day)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return false;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t widths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part)
        for (std::size_t i = starts[part]; i < starts[part] + widths[part]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            parts[part] = parts[part] * 10 + (text[i] - '0');
        }
    year = parts[0];
    month = parts[1];
    day = parts[2];
    return true;
}

QString ShownDateSql(const QString& column)
{
    return QStringLiteral("substr('JanFebMarAprMayJunJulAugSepOctNovDec',(cast(strftime('%m',%1) as integer)-1)*3+1,"
                          "3)||' '||strftime('%d, %Y',%1)")
        .arg(column);
}

namespace {

// "yyyy-MM-dd" of a real day, as a date without SQLite's parser.
bool PlainDate(std::string_view text, int& year, int& month, int& day)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    auto number = [&](size_t from, size_t length, int& value) {
        value = 0;
        for (size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day))
        return false;
    return year >= 1000 && month >= 1 && month <= 12 && day >= 1 && day <= QDate(year, month, 1).daysInMonth();
}

void ShownDateFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    int year = 0;
    int month = 0;
    int day = 0;
    if (sqlite3_value_type(values[0]) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
        const std::string_view stored(text, size_t(sqlite3_value_bytes(values[0])));
        if (PlainDate(stored, year, month, day)) {
            // "Feb 15, 2026"
            char shown[12] = {kMonths[(month - 1) * 3],
                              kMonths[(month - 1) * 3 + 1],
                              kMonths[(month - 1) * 3 + 2],
                              ' ',
                              stored[8],
                              stored[9],
                              ',',
                              ' ',
                              stored[0],
                              stored[1],
                              stored[2],
                              stored[3]};
            sqlite3_result_text(context, shown, 12, SQLITE_TRANSIENT);
            return;
        }
    }
    // Anything else (Null, a date with a time, a number) as SQLite reads it.
    sqlite3* db = sqlite3_context_db_handle(context);
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = (QStringLiteral("select ") + ShownDateSql(QStringLiteral("?1"))).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
        return;
    }
    sqlite3_bind_value(statement, 1, values[0]);
    if (sqlite3_step(statement) == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
    sqlite3_finalize(statement);
}

void RoundHalfAwayFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, RoundHalfAway(sqlite3_value_double(values[0]), sqlite3_value_int(values[1])));
}

void PercentOfFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(values[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    const std::optional<double> percent =
        PercentOf(sqlite3_value_double(values[0]), sqlite3_value_double(values[1]), sqlite3_value_int(values[2]));
    if (percent)
        sqlite3_result_double(context, *percent);
    else
        sqlite3_result_null(context);
}

// The lines of one line_share() aggregation.
struct LineShares {
    std::vector<std::pair<sqlite3_int64, std::optional<double>>> lines;
    sqlite3_int64 wanted = 0;
    std::optional<double> total;
};

LineShares** LineSharesSlot(sqlite3_context* context, bool make)
{
    return static_cast<LineShares**>(sqlite3_aggregate_context(context, make ? int(sizeof(LineShares*)) : 0));
}

void LineShareStep(sqlite3_context* context, int, sqlite3_value** values)
{
    LineShares** slot = LineSharesSlot(context, true);
    if (!slot) {
        sqlite3_result_error_nomem(context);
        return;
    }
    try {
        if (!*slot) {
            *slot = new LineShares;
            (*slot)->wanted = sqlite3_value_int64(values[2]);
        }
        LineShares& shares = **slot;
        std::optional<double> amount;
        if (sqlite3_value_type(values[0]) != SQLITE_NULL)
            amount = sqlite3_value_double(values[0]);
        shares.lines.emplace_back(sqlite3_value_int64(values[1]), amount);
        if (!shares.total && sqlite3_value_type(values[3]) != SQLITE_NULL)
            shares.total = sqlite3_value_double(values[3]);
    } catch (...) {
        sqlite3_result_error_nomem(context);
    }
}

void LineShareFinal(sqlite3_context* context)
{
    LineShares** slot = LineSharesSlot(context, false);
    const std::unique_ptr<LineShares> shares(slot ? *slot : nullptr);
    if (!shares) {
        sqlite3_result_null(context);
        return;
    }
    try {
        std::stable_sort(shares->lines.begin(), shares->lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<double> amounts;
        amounts.reserve(shares->lines.size());
        double sum = 0;
        for (const auto& line : shares->lines) {
            amounts.push_back(line.second.value_or(0));
            sum += amounts.back();
        }
        const std::vector<double> shared = SharedAmounts(amounts, shares->total.value_or(sum));
        for (size_t i = 0; i < shares->lines.size(); ++i)
            if (shares->lines[i].first == shares->wanted && shares->lines[i].second) {
                sqlite3_result_double(context, shared[i]);
                return;
            }
        sqlite3_result_null(context);
    } catch (...) {
        sqlite3_result_error_nomem(context);
    }
}

} // namespace

bool RegisterFigureFunctions(sqlite3* connection)
{
    constexpr int kind = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(connection, "round_half_away", 2, kind, nullptr, RoundHalfAwayFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(connection, "percent_of", 3, kind, nullptr, PercentOfFunction, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(connection, "line_share", 4, kind, nullptr, nullptr, LineShareStep,
                                      LineShareFinal, nullptr) == SQLITE_OK;
}

void RegisterFigureFunctions(const QSqlDatabase& db)
{
    sqlite3* connection = SqliteHandle(db);
    if (!RegisterFigureFunctions(connection))
        throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
}

void RegisterShownDate(const QSqlDatabase& db)
{
    sqlite3* connection = SqliteHandle(db);
    if (sqlite3_create_function_v2(connection, "shown_date", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   ShownDateFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(connection)));
}

} // namespace platform::db
