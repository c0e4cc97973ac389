#include "core/InputRoutines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "platform/db/Formats.h"

namespace core {

namespace {

// A letter of any alphabet ("Ł", "ó" and "ж" as well as "a").
bool IsLetter(int code)
{
    return code > 0 && code <= 0xffff && QChar(char16_t(code)).isLetter();
}
// What a name holds besides letters and blanks: "O'Brien" (also with the
// typographic apostrophe), "Smith-Jones".
bool IsNameMark(int code)
{
    return code == '\'' || code == 0x2019 || code == '-';
}
bool IsDigit(int code)
{
    return code >= '0' && code <= '9';
}

const std::array<const char*, 20> kUnits = {
    "",    "One",    "Two",    "Three",    "Four",    "Five",    "Six",     "Seven",     "Eight",    "Nine",
    "Ten", "Eleven", "Twelve", "Thirteen", "Forteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const std::array<const char*, 10> kTens = {"",      "",      "Twenty",  "Thirty", "Forty",
                                           "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

QString Words(qint64 n)
{
    if (n < 1 || n >= 1000000000)
        return QString();
    if (n < 20)
        return QString::fromLatin1(kUnits[n]);
    if (n < 100)
        return QString::fromLatin1(kTens[n / 10]) + QLatin1Char(' ') + Words(n % 10);
    if (n < 1000)
        return Words(n / 100) + QStringLiteral(" Hundred ") + Words(n % 100);
    if (n < 1000000)
        return Words(n / 1000) + QStringLiteral(" Thousand ") + Words(n % 1000);
    return Words(n / 1000000) + QStringLiteral(" Million ") + Words(n % 1000000);
}

} // namespace

qsizetype TrimmedBlankLength(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return last - first;
}

void FilterKey(int& keyCode, int mode)
{
    if (mode < 1 || mode > 6 || keyCode == kKeyBackspace)
        return;
    const int c = keyCode;
    bool allowed = false;
    switch (mode) {
    case 1: allowed = IsDigit(c); break;
    case 2: allowed = IsLetter(c); break;
    case 3: allowed = IsDigit(c) || c == '.'; break;
    case 4: allowed = IsDigit(c) || c == ',' || c == '-'; break;
    case 5: allowed = IsLetter(c) || IsNameMark(c) || c == '.' || c == ' '; break;
    case 6: allowed = IsLetter(c) || IsNameMark(c) || c == '.' || c == ',' || c == ' '; break;
    }
    if (!allowed)
        keyCode = 0;
}

QString FilterText(const QString& text, int mode)
{
    if (mode < 1 || mode > 6)
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        int code = c.unicode();
        // A backspace in a pasted text deletes nothing: it is no character to keep.
        if (code == kKeyBackspace)
            continue;
        FilterKey(code, mode);
        if (code != 0)
            kept += c;
    }
    return kept;
}

bool CheckTextKind(const QString& text, int kind)
{
    if (TrimmedBlankLength(text) == 0)
        return true;
    if (kind == 1) {
        for (const QChar c : text)
            if (IsLetter(c.unicode()))
                return true;
        return false;
    }
    if (kind != 2)
        return false;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (at <= 0 || dot <= 0)
        return false;
    if (dot == at - 1 || dot == at + 1)
        return false;
    if (text.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('@')))
        return false;
    return true;
}

QString ProperCase(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString result;
    result.reserve(text.size());
    result += text[0].toUpper();
    bool afterBlank = false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (afterBlank) {
            if (c == QLatin1Char(' '))
                continue;
            result += c.toUpper();
            afterBlank = false;
        } else {
            result += c;
            afterBlank = c == QLatin1Char(' ');
        }
    }
    return result;
}

int DaysInMonth(double month, double year)
{
    if (month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 || month == 12)
        return 31;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    if (month == 2) {
        const qint64 y = static_cast<qint64>(std::nearbyint(year));
        return (y % 400 == 0 || (y % 4 == 0 && y % 100 != 0)) ? 29 : 28;
    }
    return 0;
}

QString NumberToWords(double amount)
{
    if (!(amount >= 1) || amount >= 1000000000)
        return QString();
    return Words(static_cast<qint64>(std::floor(amount)));
}

QString SecondsToHms(double seconds)
{
    // Durations are never negative; a negative or unreadable value shows as no time.
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? static_cast<qint64>(std::floor(seconds)) : 0;
    const qint64 minutes = whole / 60;
    // Written digit by digit into one buffer: long lists show a duration on every row.
    char16_t text[24];
    int size = 0;
    char16_t hours[20];
    int hourDigits = 0;
    for (qint64 rest = minutes / 60; rest > 0 || hourDigits < 2; rest /= 10)
        hours[hourDigits++] = char16_t(u'0' + rest % 10);
    while (hourDigits > 0)
        text[size++] = hours[--hourDigits];
    for (const qint64 part : {minutes % 60, whole % 60}) {
        text[size++] = u':';
        text[size++] = char16_t(u'0' + part / 10);
        text[size++] = char16_t(u'0' + part % 10);
    }
    return QString(reinterpret_cast<const QChar*>(text), size);
}

double LeadingNumber(const QString& text)
{
    QString number;
    bool digits = false;
    bool point = false;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' '))
            continue;
        if (c.unicode() < 128 && IsDigit(c.unicode())) {
            number += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // An exponent continues the number only when digits follow it.
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < text.size() && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+')))
            exponent += text[j++];
        bool exponentDigits = false;
        while (j < text.size() && text[j].unicode() < 128 && IsDigit(text[j].unicode())) {
            exponent += text[j++];
            exponentDigits = true;
        }
        if (exponentDigits)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

double AmountValue(const QString& text)
{
    return LeadingNumber(QString(text).remove(QLatin1Char(',')));
}

namespace {

// True when rounding the figure to `digits` significant digits may meet a tie
// (the figure exactly halfway between two), which std::to_chars rounds to
// even and QString::number away from zero. A figure m / 2^n (m odd) ends its
// exact decimals with a 5 in the nth place: a tie needs that place just
// beyond the digits kept.
bool MayTie(double value, int digits)
{
    int exponent = 0;
    const double fraction = std::frexp(std::abs(value), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int decimals = 53 - exponent - std::countr_zero(mantissa);
    if (decimals <= 0)
        return false; // a whole number: its digits beyond those kept are written as an exponent
    const int leading = static_cast<int>(std::floor(std::log10(std::abs(value))));
    return std::abs(decimals + leading - digits) <= 1;
}

// ExactNumber's usual case without QString's detour through the locale (a
// long list writes thousands): the text QString::number gives, or empty when
// it would take an exponent or may round a tie.
QString QuickExactNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QString();
    char text[32];
    for (int digits = 15; digits <= 17; ++digits) {
        const auto written = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, digits);
        if (written.ec != std::errc() || std::find(text, written.ptr, 'e') != written.ptr || MayTie(value, digits))
            return QString();
        double back = 0;
        std::from_chars(text, written.ptr, back);
        if (back == value || digits == 17)
            return QString::fromLatin1(text, written.ptr - text);
    }
    return QString();
}

} // namespace

QString ExactNumber(double value)
{
    if (QString quick = QuickExactNumber(value); !quick.isEmpty())
        return quick;
    // Fifteen digits show every typed figure; a computed one (a third) may need up to seventeen.
    int digits = 15;
    while (digits < 17 && QString::number(value, 'g', digits).toDouble() != value)
        ++digits;
    QString text = QString::number(value, 'g', digits);
    if (!text.contains(QLatin1Char('e')))
        return text;
    // A very small or very large figure is written out in full, never in exponent form.
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
    text = QString::number(value, 'f', std::max(0, digits - 1 - exponent));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString StoredAmountText(double amount)
{
    // A sum of payments carries the noise of its additions; nine decimals
    // hold every figure that was ever typed.
    const double figure = platform::db::RoundHalfAway(amount, 9);
    if (!std::isfinite(figure) || WholeCents(figure))
        return platform::db::FormatMoney(amount);
    QString text = QString::number(std::abs(figure), 'f', 9);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    for (qsizetype at = point - 3; at > 0; at -= 3)
        text.insert(at, QLatin1Char(','));
    return figure < 0 ? QLatin1Char('-') + text : text;
}

bool WholeCents(double amount)
{
    return platform::db::RoundHalfAway(amount, 2) == amount;
}

} // namespace core
