#include <gtest/gtest.h>

#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "support/CompanyFixture.h"

using namespace platform::db;

class DbLayer : public testsupport::CompanyFixture {};

TEST_F(DbLayer, QuoteAndNulRoundTripAsBoundParameters)
{
    const QString awkward = QStringLiteral("O'Brien\u0000 x' or '1'='1");
    Execute("insert into departments (dept_id, dept_name) values (:id, :name)", {{":id", 7}, {":name", awkward}});
    Statement read("select dept_name from departments where dept_id = :id");
    read.bind(":id", 7).exec();
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value("DEPT_NAME").toString(), awkward); // columns found without regard to case
    EXPECT_EQ(Scalar("select count(*) from departments where dept_name = :n", {{":n", awkward}}).toInt(), 1);
}

TEST_F(DbLayer, FailedStatementRaisesItsDescription)
{
    try {
        Execute("insert into no_such_table values (1)");
        FAIL() << "no error raised";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.description().contains("no such table")) << error.description().toStdString();
    }
    EXPECT_THROW(Statement("select 1").value("missing"), DbError);
}

TEST_F(DbLayer, RolledBackTransactionLeavesNothing)
{
    const int before = count("departments");
    {
        Transaction transaction;
        Execute("insert into departments (dept_id, dept_name) values (50, 'Gone')");
        EXPECT_EQ(count("departments"), before + 1);
    } // not committed
    EXPECT_EQ(count("departments"), before);
    {
        Transaction transaction;
        Execute("insert into departments (dept_id, dept_name) values (51, 'Kept')");
        transaction.commit();
    }
    EXPECT_EQ(count("departments"), before + 1);
}

TEST_F(DbLayer, OpeningAMissingFileIsAnErrorAndCreatesNothing)
{
    const QString missing = programFolder() + "/Database/nothing.db";
    EXPECT_THROW(OpenDatabase(missing, "other"), DbError);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(Formats, StoredTextsAndNumberPatterns)
{
    EXPECT_EQ(DateText(QDate(2024, 2, 29)), "2024-02-29");
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9))), "2024-02-29 07:05:09");
    EXPECT_EQ(TimeText(QTime(7, 5, 9)), "07:05:09");
    EXPECT_FALSE(DateValue(QDate()).isValid());
    EXPECT_EQ(ParseDate("2024-02-29 07:05:09"), QDate(2024, 2, 29));
    EXPECT_EQ(ParseDateTime("2024-02-29"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(ParseTime("09:30"), QTime(9, 30));
    EXPECT_FALSE(ParseDate(QVariant()).isValid());

    struct Case {
        double value;
        const char* money;
        const char* whole;
    };
    const Case cases[] = {
        {0, "0.00", ""},
        {1234567.891, "1,234,567.89", "1,234,568"},
        {2.675, "2.68", "3"},
        {-1234.5, "-1,234.50", "-1,235"},
        {999.995, "1,000.00", "1,000"},
        {0.4, "0.40", ""},
        // Exact cents at every size: no rounding error that grows with the amount.
        {12345678, "12,345,678.00", "12,345,678"},
        {50000000, "50,000,000.00", "50,000,000"},
        {4999999.99, "4,999,999.99", "5,000,000"},
        {123456789012.34, "123,456,789,012.34", "123,456,789,012"},
        {999999999999.99, "999,999,999,999.99", "1,000,000,000,000"},
        {-999999999999.99, "-999,999,999,999.99", "-1,000,000,000,000"},
        // Half-cent boundaries, half away from zero.
        {0.005, "0.01", ""},
        {-0.005, "-0.01", ""},
        {1.005, "1.01", "1"},
        {0.0049, "0.00", ""},
        {-0.0049, "0.00", ""},
        {12345678.125, "12,345,678.13", "12,345,678"},
        {12345678.115, "12,345,678.12", "12,345,678"},
        {999999999999.995, "1,000,000,000,000.00", "1,000,000,000,000"},
        {0.5, "0.50", "1"},
        {-2.5, "-2.50", "-3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMoney(c.value), c.money) << c.value;
        EXPECT_EQ(FormatWhole(c.value), c.whole) << c.value;
    }
    EXPECT_EQ(RoundHalfAway(2.675, 2), 2.68);
    EXPECT_EQ(RoundHalfAway(-1.005, 2), -1.01);
    EXPECT_EQ(RoundHalfAway(12345678.125, 2), 12345678.13);
    EXPECT_EQ(RoundHalfAway(50000000, 2), 50000000.0);
    EXPECT_EQ(RoundHalfAway(1234.5, 0), 1235.0);
}
