#include <gtest/gtest.h>

#include <iomanip>

#include <QLocale>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "support/CompanyFixture.h"

using namespace core;

TEST(FilterKey, ModesLetThroughTheirCharactersAndBackspaceOnly)
{
    const QString probes = QStringLiteral("5aZ.,- @");
    struct Case {
        int mode;
        QString allowed; // of the probes
    };
    const Case cases[] = {
        {1, "5"}, {2, "aZ"}, {3, "5."}, {4, "5,-"}, {5, "aZ. "}, {6, "aZ., "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        for (const QChar probe : probes) {
            int code = probe.unicode();
            FilterKey(code, c.mode);
            EXPECT_EQ(code != 0, c.allowed.contains(probe)) << "'" << probe.toLatin1() << "'";
        }
        for (int control : {kKeyEnter, kKeyEscape, 22 /* Ctrl+V */, 9, 0xe9 /* e acute */}) {
            int code = control;
            FilterKey(code, c.mode);
            EXPECT_EQ(code, 0) << "code " << control;
        }
        int backspace = kKeyBackspace;
        FilterKey(backspace, c.mode);
        EXPECT_EQ(backspace, kKeyBackspace);
    }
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
    QTest::keyClicks(&field, "1a2-3");
    EXPECT_EQ(field.text(), "123");
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "12");
    QTest::keyClick(&field, Qt::Key_Return); // types nothing, but the window's default button still sees it
    EXPECT_EQ(field.text(), "12");
    EXPECT_EQ(entered.count(), 1);
    QTest::keyClick(&field, Qt::Key_Left); // moves, types nothing: not filtered
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.text(), "1");
}

TEST(CheckTextKind, KindsOneAndTwo)
{
    struct Case {
        QString text;
        int kind;
        bool passes;
    };
    const Case cases[] = {
        {"", 1, true},
        {"   ", 2, true},
        {"12345", 1, false},
        {"123a45", 1, true},
        {"\u00e9\u00e8", 1, false}, // accented letters are not letters here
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
    for (const auto& [text, selected] : std::initializer_list<std::pair<QString, QString>>{
             {"  ab", "  "}, {"abc  ", "abc"}, {"abc", "abc"}, {"", ""}}) {
        SCOPED_TRACE('"' + text.toStdString() + '"');
        field.setText(text);
        SelectTextBoxText(&field);
        EXPECT_EQ(field.selectedText(), selected);
    }
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("Acme Ltd ");
    SelectAllText(&combo);
    EXPECT_EQ(combo.lineEdit()->selectedText(), "Acme Ltd");
}

TEST(NumberToWords, WordsAsStored)
{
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
    const std::pair<int, int> cases[] = {{1900, 28}, {2000, 29}, {2023, 28}, {2024, 29}};
    for (const auto& [year, count] : cases) {
        SCOPED_TRACE(year);
        days.clear();
        FillDayCombo(&days, 2, year, QString());
        EXPECT_EQ(days.count(), count);
        EXPECT_EQ(days.itemText(count - 1), QString::number(count));
        EXPECT_EQ(days.currentText(), "10"); // a fresh list shows today's day
    }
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
    QComboBox fresh;
    FillDayCombo(&fresh, 2, 2026, QString());
    EXPECT_EQ(fresh.currentText(), "28");
    EXPECT_EQ(messages.boxes().size(), 0u);
}

TEST_F(DateLists, FillDateCombosCentresOnTodayAndKeepsAChosenDay)
{
    // Month names stay English whatever the desktop's language.
    const QLocale desktop;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct RestoreLocale {
        QLocale saved;
        ~RestoreLocale() { QLocale::setDefault(saved); }
    } restore{desktop};
    setNow(QDateTime(QDate(2007, 6, 15), QTime(9, 0)));
    QComboBox days, months, years;
    FillDateCombos(&days, &months, &years, QString());
    ASSERT_EQ(years.count(), 21);
    EXPECT_EQ(years.itemText(0), "1997");
    EXPECT_EQ(years.itemText(20), "2017");
    EXPECT_EQ(years.currentText(), "2007");
    EXPECT_EQ(months.count(), 12);
    EXPECT_EQ(months.currentIndex(), 5);
    EXPECT_EQ(months.currentText(), "June");
    EXPECT_EQ(days.count(), 30);
    EXPECT_EQ(days.currentText(), "15");

    days.setCurrentIndex(2);
    months.setCurrentIndex(0);
    FillDateCombos(&days, &months, &years, QString());
    EXPECT_EQ(months.currentIndex(), 5);
    EXPECT_EQ(days.currentText(), "3");
}
