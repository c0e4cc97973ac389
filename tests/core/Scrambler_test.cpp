/*
 * Tests the text scrambler's round trip, its layout, the texts it cannot handle and where its key
 * comes from. TryScrambleText and TryUnscrambleText return an empty optional on text they cannot
 * handle. ScrambleText and UnscrambleText, run under the company fixture, choose a key themselves
 * or report a failure in a message box and return an empty string.
 */
#include <gtest/gtest.h>

#include "core/Scrambler.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

using namespace core;

namespace {
// Builds a string from raw UTF-16 code units, so tests can name characters by number, including 0
// and codes above 127.
QString Codes(std::initializer_list<int> codes)
{
    QString text;
    for (int code : codes)
        text += QChar(static_cast<char16_t>(code));
    return text;
}
} // namespace

TEST(Scrambler, LayoutAndLengths)
{
    struct Case {
        int length;
        int scrambledLength;
    };
    // The scrambled text is the plain length plus five, but never under 20 characters: 0 and 15
    // characters both give 20, 16 gives 21 and 40 gives 45.
    for (const Case c : {Case{0, 20}, Case{15, 20}, Case{16, 21}, Case{40, 45}}) {
        SCOPED_TRACE(::testing::Message() << c.length << " characters");
        const QString plain(c.length, QLatin1Char('a'));
        const auto scrambled = TryScrambleText(plain, 42);
        ASSERT_TRUE(scrambled);
        EXPECT_EQ(scrambled->size(), c.scrambledLength);
        EXPECT_EQ((*scrambled)[1].unicode(), 42 + c.length); // second character: key + n
        EXPECT_EQ(TryUnscrambleText(*scrambled), plain);
    }
}

TEST(Scrambler, NoiseIsIgnoredAndBlanksReadAsEmpty)
{
    const QString scrambled = *TryScrambleText("secret", 17);
    QString changed = scrambled;
    // Flipping the lowest bit at these one-based positions of the 20-character result must not
    // change what it reads back as.
    for (int position : {3, 4, 5, 12, 20})
        changed[position - 1] = QChar(static_cast<char16_t>(changed[position - 1].unicode() ^ 1));
    EXPECT_EQ(TryUnscrambleText(changed), "secret");
    EXPECT_EQ(TryUnscrambleText("     "), "");
    EXPECT_EQ(TryUnscrambleText(""), "");
}

TEST(Scrambler, RoundTripOverEveryKeyForCodesUpTo156)
{
    QString plain;
    for (int code = 1; code <= 156; ++code) // 156 characters, codes up to 156
        plain += QChar(static_cast<char16_t>(code));
    // The codes stop at 156 so that with the highest key, 99, every code plus key is at most 255,
    // the limit the next test shows.
    for (int key = 0; key <= 99; ++key) {
        SCOPED_TRACE(::testing::Message() << "key " << key);
        const auto scrambled = TryScrambleText(plain, key);
        ASSERT_TRUE(scrambled);
        EXPECT_EQ(TryUnscrambleText(*scrambled), plain);
    }
}

TEST(Scrambler, TextsThatCannotBeHandled)
{
    EXPECT_FALSE(TryScrambleText(Codes({250}), 10));              // 250 + 10 > 255
    EXPECT_FALSE(TryUnscrambleText(Codes({71, 200})));            // shorter than n + 5
    EXPECT_FALSE(TryUnscrambleText(Codes({10, 10, 1, 1, 1, 1}))); // key below zero
}

class ScramblerWithBoxes : public testsupport::CompanyFixture {};

TEST_F(ScramblerWithBoxes, HighCodesAreScrambledWithAKeyThatFits)
{
    // A leading 255 leaves only key 0 within that limit, so ScrambleText has to find that key
    // rather than fail.
    const QString plain = Codes({255, 200, 65});
    const QString scrambled = ScrambleText(plain);
    EXPECT_EQ(UnscrambleText(scrambled), plain);
}

TEST_F(ScramblerWithBoxes, BadTextShowsTheErrorBoxAndReturnsEmpty)
{
    messages.expectOk();
    EXPECT_EQ(UnscrambleText(Codes({71, 200, 1})), "");
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().title, "Vellmark Software");
}

TEST_F(ScramblerWithBoxes, CodesZeroQuoteAndHighSurviveTheDatabase)
{
    // Code 225 with key 30 reaches 255; together with codes 0 and 39 it checks that the text
    // survives the bound update and the read back unchanged.
    const QString scrambled = *TryScrambleText(Codes({0, 39, 255 - 30, 39, 0}), 30);
    exec("update rights set emp_rights = :r where rights_id = 1", {{":r", scrambled}});
    const QString stored = scalar("select emp_rights from rights where rights_id = 1").toString();
    EXPECT_EQ(stored, scrambled);
    EXPECT_EQ(TryUnscrambleText(stored), Codes({0, 39, 255 - 30, 39, 0}));
}

TEST_F(ScramblerWithBoxes, KeyComesFromTheClock)
{
    setNow(QDateTime(QDate(2026, 1, 1), QTime(13, 55, 23, 450))); // 50123.45 seconds
    EXPECT_EQ(ScrambleKeyFromClock(), 45);
    setNow(QDateTime(QDate(2026, 1, 1), QTime(0, 0, 5))); // "5"
    EXPECT_EQ(ScrambleKeyFromClock(), 5);
}
