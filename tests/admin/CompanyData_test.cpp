/*
 * Tests the pure helpers of admin's company data: the start times of slots between an opening and
 * a closing time, the date pictures, the tidying of a typed setup row, the caption of a numbering
 * format and the count of planner places.
 */
#include <gtest/gtest.h>

#include "admin/CompanyData.h"

using namespace admin;

TEST(CompanyData, SlotsRunFromTheStartToTheLastSlotNotAfterTheClosingTime)
{
    struct Case {
        QTime start;
        QTime end;
        int minutes;
        int count;
        QString first;
        QString last;
    };
    // Example for the second case: 09:00 to 17:10 is 490 minutes, so 20-minute steps give 09:00
    // plus 24 more up to 17:00, that is 25 starts; 17:20 would pass the closing time.
    const Case cases[] = {
        {QTime(9, 0, 0), QTime(17, 0, 0), 30, 17, "09:00", "17:00"},
        {QTime(9, 0, 0), QTime(17, 10, 0), 20, 25, "09:00", "17:00"},
        {QTime(9, 0, 0), QTime(16, 59, 59), 10, 48, "09:00", "16:50"},
        // Seconds of both ends are cut off before the comparison.
        {QTime(9, 0, 40), QTime(9, 30, 10), 30, 2, "09:00", "09:30"},
        // The whole day at the shortest length gives the most starts.
        {QTime(0, 0, 0), QTime(23, 59, 59), 10, 144, "00:00", "23:50"},
        // A slot that would pass midnight ends the day.
        {QTime(23, 0, 0), QTime(23, 59, 59), 60, 1, "23:00", "23:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.start.toString() + " " + c.end.toString() + " " + QString::number(c.minutes)).toStdString());
        const QStringList starts = SlotTimes(c.start, c.end, c.minutes);
        // ASSERT stops the test here, so first() and last() never run on a list of the wrong size.
        ASSERT_EQ(starts.size(), c.count);
        EXPECT_EQ(starts.first(), c.first);
        EXPECT_EQ(starts.last(), c.last);
    }
    EXPECT_THROW(SlotTimes(QTime(9, 0), QTime(17, 0), 0), std::invalid_argument);
}

TEST(CompanyData, DatePicturesWriteTheDateInEnglish)
{
    const QDate date(2026, 3, 5);
    // Ordered as DatePictures lists its pictures; the fourth puts the day first and the fifth the
    // month first.
    const QStringList expected = {"05-Mar-2026", "Mar 05, 2026", "March 05, 2026", "05/03/2026", "03/05/2026"};
    ASSERT_EQ(DatePictures().size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FormatDatePicture(date, DatePictures().at(i)), expected.at(i));
    // Any letter case of the month letters means the month; other characters stand as written.
    EXPECT_EQ(FormatDatePicture(date, "dd.mmm 'yy"), "05.Mar '26");
}

TEST(CompanyData, StoredRowAndNumberingTexts)
{
    SetupRow typed;
    typed.company = "acme  trading";
    typed.phone = "  555 1234 ";
    typed.address = "12 high street";
    typed.city = "leeds";
    typed.state = "west yorkshire";
    typed.country = "Trinidad and Tobago";
    typed.zip = " LS1 ";
    typed.email = " info@acme.test ";
    // Names come back trimmed, with doubled blanks joined and each word capitalised; the country
    // keeps its case, and the zip and email are only trimmed.
    const SetupRow stored = StoredSetup(typed);
    EXPECT_EQ(stored.company, "Acme Trading");
    EXPECT_EQ(stored.phone, "555 1234");
    EXPECT_EQ(stored.address, "12 High Street");
    EXPECT_EQ(stored.city, "Leeds");
    EXPECT_EQ(stored.state, "West Yorkshire");
    EXPECT_EQ(stored.country, "Trinidad and Tobago");
    EXPECT_EQ(stored.zip, "LS1");
    EXPECT_EQ(stored.email, "info@acme.test");

    // The prefix is trimmed, a size of 0 means no padding, and a counter longer than the size
    // keeps every digit.
    EXPECT_EQ(NumberingItemText("Files", "F", 1, 4, ""), "Files [F0001]");
    EXPECT_EQ(NumberingItemText("Invoices", " INV- ", 42, 0, "/A"), "Invoices [INV-42/A]");
    EXPECT_EQ(NumberingItemText("Long", "", 1234567, 6, ""), "Long [1234567]");

    // A fraction is cut off, not rounded, and large counts stop at kMaxPlannerPlaces.
    EXPECT_EQ(PlannerPlaces(0), 0);
    EXPECT_EQ(PlannerPlaces(7.9), 7);
    EXPECT_EQ(PlannerPlaces(99999), kMaxPlannerPlaces);
}
