#pragma once

#include <QString>

#include "core/Numbers.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QScreen;
class QWidget;

// The routines every screen shares for typed input, names, the three-list date
// pickers, window placement, amounts in words and durations. They keep no
// state and touch no database.
namespace core {

// Character codes as a text field's key-press handling sees them.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// The key filter of text fields. Modes 1 to 6 let through backspace and:
// 1 digits; 2 letters; 3 digits and "."; 4 digits, "," and "-"; 5 letters,
// "." and blank; 6 letters, ".", "," and blank. Every other character (Enter
// and control characters included) is swallowed by setting keyCode to 0.
// Any other mode filters nothing. Letters are the ASCII letters only.
void FilterKey(int& keyCode, int mode);

// Filters the characters typed into a text field (or an editable combo box's
// field) through FilterKey with the given mode, for the field's whole life.
void InstallKeyFilter(QLineEdit* field, int mode);
void InstallKeyFilter(QComboBox* combo, int mode);
inline void InstallKeyFilter(QLineEdit* field, KeyFilter keys)
{
    InstallKeyFilter(field, Number(keys));
}
inline void InstallKeyFilter(QComboBox* combo, KeyFilter keys)
{
    InstallKeyFilter(combo, Number(keys));
}

// The character code of a key press as a text field's key-press handling
// receives it (Enter 13, backspace 8, Ctrl+V 22, ...); 0 for keys that type
// nothing (arrows, Delete, function keys).
int KeyPressCode(const QKeyEvent& event);

// An empty or blank text passes; kind 1 needs an ASCII letter; kind 2 the
// shape of an e-mail address; any other kind fails.
bool CheckTextKind(const QString& text, int kind);
inline bool CheckTextKind(const QString& text, TextKind kind)
{
    return CheckTextKind(text, Number(kind));
}

// Capital first character and capital after each blank; runs of blanks become
// one blank; nothing trimmed, nothing lower-cased.
QString ProperCase(const QString& text);

// Selects from the first character as many characters as the text has
// without its leading and trailing blanks (text boxes and combo boxes).
void SelectAllText(QWidget* control);
void SelectTextBoxText(QLineEdit* textBox);
// Runs SelectAllText each time the field gets the focus.
void InstallSelectOnFocus(QWidget* control);

// centre: in the middle of container (the screen; the form's own screen when
// null); otherwise at the top left of its parent (an MDI child's top left in
// the main window's work area). takeIcon: the form takes the main window's icon.
void PlaceForm(QWidget* form, bool centre, QScreen* container, bool takeIcon);

// The days of a month (1..12; February follows the year's leap rule); 0 for another month.
int DaysInMonth(double month, double year);

// Refills a day list with 1..the month's last day (after firstItem, when not
// blank). A chosen position that still exists is kept; otherwise the list
// shows today's day, at most the month's last day.
void FillDayCombo(QComboBox* dayCombo, double month, double year, const QString& firstItem);
// Years from ten before to ten after the current year (the current one shown),
// the twelve month names (the current month chosen), and the current month's days.
void FillDateCombos(QComboBox* dayCombo, QComboBox* monthCombo, QComboBox* yearCombo, const QString& firstItem);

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

} // namespace core
