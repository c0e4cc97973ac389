/*
 * Tests the input helpers of core: per-mode character filtering through FilterKey, FilterText and
 * InstallKeyFilter, then CheckTextKind, ProperCase, the select-all helpers, NumberToWords,
 * SecondsToHms, LeadingNumber and the date combo fills. The filter tests check one mode table
 * several ways: as raw key codes, as typed key events, and as pastes made with the key and from
 * the context menu. All of these must keep the same characters. The DateLists tests use a
 * CompanyFixture whose clock setNow can move, because the day lists depend on today.
 */
#include <gtest/gtest.h>

#include <iomanip>

#include <QLocale>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "support/CompanyFixture.h"
#include "support/Controls.h"

using namespace core;

TEST(FilterKey, ModesLetThroughTheirCharactersAndBackspaceOnly)
{
    // Letters of any alphabet; the name modes 5 and 6 take the apostrophe and the hyphen.
    const QString probes = QStringLiteral("5aZ.,- @'\u0141\u00e9\u0436");
    struct Case {
        int mode;
        QString allowed; // of the probes
    };
    // Each case lists which probes survive. For example, mode 3 keeps only "5" and ".", and mode 4
    // keeps "5", "," and "-".
    const Case cases[] = {
        {1, "5"},   {2, "aZ\u0141\u00e9\u0436"},     {3, "5."},
        {4, "5,-"}, {5, "aZ.- '\u0141\u00e9\u0436"}, {6, "aZ.,- '\u0141\u00e9\u0436"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        for (const QChar probe : probes) {
            int code = probe.unicode();
            // FilterKey takes the code by reference and sets it to 0 to reject the key; a kept key
            // is left unchanged.
            FilterKey(code, c.mode);
            EXPECT_EQ(code != 0, c.allowed.contains(probe)) << "'" << QString(probe).toStdString() << "'";
        }
        // Under any filtering mode, Enter, Escape, code 22 and tab (9) are zeroed. Only backspace
        // passes among the control codes.
        for (int control : {kKeyEnter, kKeyEscape, 22 /* Ctrl+V */, 9}) {
            int code = control;
            FilterKey(code, c.mode);
            EXPECT_EQ(code, 0) << "code " << control;
        }
        int backspace = kKeyBackspace;
        FilterKey(backspace, c.mode);
        EXPECT_EQ(backspace, kKeyBackspace);
    }
    // Modes outside 1 to 6 leave every code as it was, control keys included.
    for (int mode : {0, 7, -1}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        for (int control : {int('a'), int('-'), kKeyEnter, 22}) {
            int code = control;
            FilterKey(code, mode);
            EXPECT_EQ(code, control) << "code " << control;
        }
    }
}

TEST(FilterKey, InstalledOnAFieldItSwallowsTypedKeys)
{
    QLineEdit field;
    InstallKeyFilter(&field, 1);
    QSignalSpy entered(&field, &QLineEdit::returnPressed);
    // "1a2-3" loses the letter and the hyphen, leaving "123".
    QTest::keyClicks(&field, "1a2-3");
    EXPECT_EQ(field.text(), "123");
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "12");
    QTest::keyClick(&field, Qt::Key_Return); // types nothing, but the window's default button still sees it
    EXPECT_EQ(field.text(), "12");
    EXPECT_EQ(entered.count(), 1);
    // Left moves the cursor in front of the "2", and Delete then removes it, leaving "1".
    QTest::keyClick(&field, Qt::Key_Left); // moves, types nothing: not filtered
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.text(), "1");
}

namespace {

// Types a text character by character, as the keyboard sends it.
void TypeText(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        // The key is Key_unknown and carries only its text, so filtering has to go by the event's
        // text rather than its key code.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// Pastes the clipboard through the field's own context menu.
void PasteFromContextMenu(QLineEdit* field)
{
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &menuEvent);
    // The context menu opens as the active popup; the helper fails the test if none appears.
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QAction* paste = nullptr;
    // The paste action is found by its "&Paste" text; if more than one matches, the last one wins.
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Paste")))
            paste = action;
    ASSERT_TRUE(paste);
    // Triggering the action pastes the clipboard into the field. Closing the menu ends the popup
    // before the next case.
    paste->trigger();
    menu->close();
}

} // namespace

TEST(FilterKey, TypingAndPastingKeepTheSameCharacters)
{
    struct Case {
        int mode;
        QString text;
        QString kept; // typed, pasted with the key or from the menu, and by FilterText
    };
    // Each case's kept text is expected from FilterText, from typing, and from both kinds of
    // paste. For example, mode 1 turns "12a-3\t4" into "1234", and mode 6 drops the digits and
    // newline of "Acme 2000 Ltd.\n" but keeps both spaces.
    const Case cases[] = {
        {6, "\u0141ukasz \u017b\u00f3\u0142w", "\u0141ukasz \u017b\u00f3\u0142w"},
        {6, "O'Brien", "O'Brien"},
        {6, "O\u2019Brien", "O\u2019Brien"},
        {6, "Smith-Jones, Jr.", "Smith-Jones, Jr."},
        {6, "Acme 2000 Ltd.\n", "Acme  Ltd."},
        {5, "St. John-Smith, 3rd", "St. John-Smith rd"},
        {2, "Jean-Luc", "JeanLuc"},
        {1, "12a-3\t4", "1234"},
        {3, "1,234.50", "1234.50"},
        {4, "+44 (20) 7946-0000", "44207946-0000"},
        {1, "abc", ""},
        {0, "any text, 123!", "any text, 123!"},
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " \"" << c.text.toStdString() << '"');
        EXPECT_EQ(FilterText(c.text, c.mode), c.kept);

        QLineEdit typed;
        InstallKeyFilter(&typed, c.mode);
        TypeText(&typed, c.text);
        EXPECT_EQ(typed.text(), c.kept);

        // A paste replaces the selection with the kept characters; with none kept it leaves it, as typing does.
        QLineEdit keyPasted(QStringLiteral("old"));
        InstallKeyFilter(&keyPasted, c.mode);
        keyPasted.selectAll();
        // The clipboard is set before the key paste, and the menu paste below reads the same text.
        clipboard->setText(c.text);
        QTest::keyClick(&keyPasted, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(keyPasted.text(), c.kept.isEmpty() ? QStringLiteral("old") : c.kept);

        QLineEdit menuPasted;
        InstallKeyFilter(&menuPasted, c.mode);
        ASSERT_TRUE(testsupport::ShowExposed(&menuPasted));
        PasteFromContextMenu(&menuPasted);
        EXPECT_EQ(menuPasted.text(), c.kept);
    }
}

TEST(FilterKey, EditingKeysActOnAFilteredField)
{
    QLineEdit field;
    // Ctrl+A, C, X and Z must still edit the field, even though FilterKey zeroes control codes
    // such as 22 in this mode.
    InstallKeyFilter(&field, KeyFilter::NameList);
    TypeText(&field, QStringLiteral("O'Brien"));
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field.selectedText(), "O'Brien");
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "O'Brien");
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "");
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "O'Brien");
}

TEST(CheckTextKind, KindsOneAndTwo)
{
    struct Case {
        QString text;
        int kind;
        bool passes;
    };
    // Kind 1 passes text that holds a letter, and the empty text; digits and punctuation alone
    // fail. Kind 2 needs exactly one "@" that is not first, and a "." that is neither first, last
    // nor next to the "@". Surrounding blanks are ignored and a blank text passes. Kinds 0 and 3
    // fail.
    const Case cases[] = {
        {"", 1, true},
        {"   ", 2, true},
        {"12345", 1, false},
        {"123a45", 1, true},
        {"\u00e9\u00e8", 1, true}, // a letter of any alphabet
        {"\u0416 \u0419", 1, true},
        {"12-'.", 1, false},
        {"a@b.com", 2, true},
        {"@b.com", 2, false},
        {"a@bcom", 2, false},
        {"a@.com", 2, false},
        {"a.@com", 2, false},
        {"a@b@c.com", 2, false},
        {"a@b.com.", 2, false},
        {"a@b.co@", 2, false},
        {".a@b", 2, false},
        {"first.last@host", 2, true}, // the only "." before the "@" passes
        {" a@b.com ", 2, true},
        {"abc", 3, false},
        {"abc", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text.toStdString() << "\" kind " << c.kind);
        EXPECT_EQ(CheckTextKind(c.text, c.kind), c.passes);
    }
}

TEST(ProperCase, CapitalisesWordsAndFoldsBlankRuns)
{
    // The first letter of each word is raised and the rest is left as typed, so "mcDONALD" becomes
    // "McDONALD". Runs of blanks between words fold to one, a trailing blank is kept, and a tab
    // does not start a new word.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"john   smith ", "John Smith "},
        {"mcDONALD", "McDONALD"},
        {" abc def", " abc Def"},
        {"  abc", "  Abc"},
        {"a  b   c", "A B C"},
        {"x", "X"},
        {"1st street", "1st Street"},
        {"\u00e9mile zola", "\u00c9mile Zola"},
        {"tab\tsep", "Tab\tsep"},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE('"' + typed.toStdString() + '"');
        EXPECT_EQ(ProperCase(typed), stored);
    }
}

TEST(SelectAllText, SelectsTheTrimmedLengthFromTheStart)
{
    QLineEdit field;
    // The selection runs from position 0 for the trimmed length, so "  ab" selects only its two
    // leading blanks, and trailing blanks are left out.
    for (const auto& [text, selected] : std::initializer_list<std::pair<QString, QString>>{
             {"  ab", "  "}, {"abc  ", "abc"}, {"abc", "abc"}, {"", ""}}) {
        SCOPED_TRACE('"' + text.toStdString() + '"');
        field.setText(text);
        SelectTextBoxText(&field);
        EXPECT_EQ(field.selectedText(), selected);
    }
    QComboBox combo;
    combo.setEditable(true);
    // For an editable combo, SelectAllText acts on its line edit with the same trimmed-length
    // rule.
    combo.setEditText("Acme Ltd ");
    SelectAllText(&combo);
    EXPECT_EQ(combo.lineEdit()->selectedText(), "Acme Ltd");
}

TEST(NumberToWords, WordsAsStored)
{
    // Amounts below 1, negatives, NaN and amounts of 1,000,000,000 and over give an empty string.
    // Fractions are dropped, so 15.75 gives "Fifteen". A round group leaves a trailing blank, as
    // 20 gives "Twenty " and 20000 gives "Twenty  Thousand ".
    const std::pair<double, QString> cases[] = {
        {0, ""},
        {0.75, ""},
        {-5, ""},
        {1, "One"},
        {14, "Forteen"},
        {15.75, "Fifteen"},
        {20, "Twenty "},
        {57, "Fifty Seven"},
        {96, "Ninety Six"},
        {100, "One Hundred "},
        {114, "One Hundred Forteen"},
        {2345, "Two Thousand Three Hundred Forty Five"},
        {20000, "Twenty  Thousand "},
        {1000000, "One Million "},
        {999999999, "Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine"},
        {999999999.99, "Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine"},
        {1000000000, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& [amount, words] : cases) {
        SCOPED_TRACE(::testing::Message() << std::setprecision(12) << amount);
        EXPECT_EQ(NumberToWords(amount), words);
    }
}

TEST(SecondsToHms, HoursAreNotWrapped)
{
    // Hours are not taken modulo 24: 90061 seconds is 25 h 1 m 1 s, and 360000 seconds needs three
    // hour digits.
    const std::pair<double, QString> cases[] = {
        {0, "00:00:00"},    {59, "00:00:59"},    {60, "00:01:00"},
        {3725, "01:02:05"}, {90061, "25:01:01"}, {360000, "100:00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(SecondsToHms(seconds), text);
    }
}

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith)
{
    // Leading blanks are skipped, and so are blanks inside the number ("1 2" gives 12). A comma or
    // a second point ends the number. An exponent with digits is applied ("1e3x" gives 1000) but a
    // bare "e" is not. No digits at all gives 0.
    const std::pair<QString, double> cases[] = {
        {"", 0},    {"abc", 0},  {"2   ", 2},    {"  12abc", 12}, {"1,234", 1}, {"3.5.1", 3.5},
        {"-4", -4}, {"1 2", 12}, {"1e3x", 1000}, {"2e", 2},       {".5", 0.5},  {"-", 0},
    };
    for (const auto& [text, number] : cases) {
        SCOPED_TRACE('"' + text.toStdString() + '"');
        EXPECT_DOUBLE_EQ(LeadingNumber(text), number);
    }
}

// The date lists depend on today: the fixture's fixed clock (10 March 2026).
class DateLists : public testsupport::CompanyFixture {};

TEST_F(DateLists, FebruaryFollowsTheLeapRule)
{
    QComboBox days;
    // 1900 is divisible by 100 but not by 400, so February has 28 days. 2000 is divisible by 400,
    // so it has 29.
    const std::pair<int, int> cases[] = {{1900, 28}, {2000, 29}, {2023, 28}, {2024, 29}};
    for (const auto& [year, count] : cases) {
        SCOPED_TRACE(year);
        days.clear();
        FillDayCombo(&days, 2, year, QString());
        EXPECT_EQ(days.count(), count);
        EXPECT_EQ(days.itemText(count - 1), QString::number(count));
        EXPECT_EQ(days.currentText(), "10"); // a fresh list shows today's day
    }
    // Month 13 gives an empty list. With "All" as the first item, April's 30 days make 31 entries.
    FillDayCombo(&days, 13, 2024, QString());
    EXPECT_EQ(days.count(), 0);
    FillDayCombo(&days, 4, 2024, "All");
    EXPECT_EQ(days.count(), 31);
    EXPECT_EQ(days.itemText(0), "All");
}

TEST_F(DateLists, AChosenDayIsKeptOrFallsBackToTodayWithinTheMonth)
{
    QComboBox days; // today is the 10th
    FillDayCombo(&days, 1, 2026, QString());
    // Index 30 in January is the 31st. March also has a 31st, so it is kept. April has none, so
    // the list falls back to today's 10th.
    days.setCurrentIndex(30); // the 31st
    FillDayCombo(&days, 3, 2026, QString());
    EXPECT_EQ(days.currentText(), "31");
    FillDayCombo(&days, 4, 2026, QString());
    EXPECT_EQ(days.currentText(), "10");

    // Today the 31st, the 31st chosen, the month changed to a 30-day month:
    // the month's last day rather than a failure.
    setNow(QDateTime(QDate(2026, 5, 31), QTime(9, 0)));
    FillDayCombo(&days, 5, 2026, QString());
    days.setCurrentIndex(30);
    FillDayCombo(&days, 6, 2026, QString());
    EXPECT_EQ(days.currentText(), "30");
    // A fresh February list with today on the 31st has no such day and shows the month's last day,
    // 28.
    QComboBox fresh;
    FillDayCombo(&fresh, 2, 2026, QString());
    EXPECT_EQ(fresh.currentText(), "28");
    EXPECT_EQ(messages.boxes().size(), 0u);
}

TEST_F(DateLists, FillDateCombosCentresOnTodayAndKeepsAChosenDay)
{
    // Month names stay English whatever the desktop's language.
    const QLocale desktop;
    // The German default is set before the fill. RestoreLocale puts the desktop locale back when
    // the test leaves scope, even after a failed assertion returns early.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct RestoreLocale {
        QLocale saved;
        ~RestoreLocale() { QLocale::setDefault(saved); }
    } restore{desktop};
    setNow(QDateTime(QDate(2007, 6, 15), QTime(9, 0)));
    QComboBox days, months, years;
    FillDateCombos(&days, &months, &years, QString());
    // The years run from ten before to ten after the current year 2007, so 1997 to 2017 makes 21
    // entries.
    ASSERT_EQ(years.count(), 21);
    EXPECT_EQ(years.itemText(0), "1997");
    EXPECT_EQ(years.itemText(20), "2017");
    EXPECT_EQ(years.currentText(), "2007");
    EXPECT_EQ(months.count(), 12);
    EXPECT_EQ(months.currentIndex(), 5);
    EXPECT_EQ(months.currentText(), "June");
    EXPECT_EQ(days.count(), 30);
    EXPECT_EQ(days.currentText(), "15");

    // The 3rd is chosen and the month moved to January. The refill re-centres the month on June
    // (index 5) but keeps the chosen day 3.
    days.setCurrentIndex(2);
    months.setCurrentIndex(0);
    FillDateCombos(&days, &months, &years, QString());
    EXPECT_EQ(months.currentIndex(), 5);
    EXPECT_EQ(days.currentText(), "3");
}
