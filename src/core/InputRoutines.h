#pragma once

#include <QString>

#include "core/Numbers.h"

// The rules every screen shares for typed input, names, dates, amounts in
// words and durations. They keep no state, touch no database and no control
// (the kit's ScreenControls puts them on fields and lists).
namespace core {

// Character codes as a text field's key-press handling sees them.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// The key filter of text fields. Modes 1 to 6 let through backspace and:
// 1 digits; 2 letters; 3 digits and "."; 4 digits, "," and "-"; 5 letters,
// "." and blank; 6 letters, ".", "," and blank; the name modes 5 and 6 also
// the apostrophe and the hyphen. Every other character (Enter and control
// characters included) is swallowed by setting keyCode to 0. Any other mode
// filters nothing. A letter is a letter of any alphabet.
void FilterKey(int& keyCode, int mode);

// A text as typing it character by character through FilterKey would leave
// it (a pasted text): the characters the mode lets through, in order.
QString FilterText(const QString& text, int mode);

// An empty or blank text passes; kind 1 needs a letter; kind 2 the
// shape of an e-mail address; any other kind fails.
bool CheckTextKind(const QString& text, int kind);
inline bool CheckTextKind(const QString& text, TextKind kind)
{
    return CheckTextKind(text, Number(kind));
}

// The length of a text without its leading and trailing blanks.
qsizetype TrimmedBlankLength(const QString& text);

// Capital first character and capital after each blank; runs of blanks become
// one blank; nothing trimmed, nothing lower-cased.
QString ProperCase(const QString& text);

// The days of a month (1..12; February follows the year's leap rule); 0 for another month.
int DaysInMonth(double month, double year);

// The whole part of an amount in English words, 1 to 999,999,999; the empty
// text otherwise. The words keep their stored spelling ("Forteen").
QString NumberToWords(double amount);

// Whole seconds as hours (at least two digits, not wrapped at 24), minutes
// and seconds of two digits each: "hh:mm:ss".
QString SecondsToHms(double seconds);

// The number a typed text begins with: blanks skipped, then an optional sign,
// digits with one decimal point and an optional exponent; reading stops at the
// first character that cannot continue the number. 0 when there is none.
double LeadingNumber(const QString& text);

// The number an amount as the screens show or take it begins with, after
// every "," is removed: "1,500.00" reads 1500, "23,456" 23456, "abc" 0.
double AmountValue(const QString& text);

// A stored figure written plainly (no thousands separators) in the fewest
// digits that read back as the very same number, never in exponent form:
// 12.125 stays 12.125 and a third keeps every digit it was stored with, so a
// screen that shows a figure so and reads it back writes it back unchanged.
QString ExactNumber(double value);

// An amount as a money box shows it: "###,###,##0.00", or, for an amount
// stored with more than two decimals by an older build (40.005), every
// decimal it holds, with the same thousands separators ("1,040.005").
QString StoredAmountText(double amount);

// True for an amount of whole cents: money is typed to the cent.
bool WholeCents(double amount);

} // namespace core
