#include <gtest/gtest.h>

#include <QStringList>

#include "admin/DocumentNumbers.h"
#include "core/ScreenLook.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

using namespace admin;

TEST(FormatDocumentNumber, JoinsPrefixPaddedCounterAndSuffix)
{
    struct Case {
        const char* prefix;
        double number;
        double size;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {"INV-", 42, 4, "/A", "INV-0042/A"},
        {"INV-", 42, 0, "/A", "INV-42/A"},
        {"  INV ", 7, 3, " X  ", "INV007X"}, // blanks around prefix and suffix go
        {"", 1234567, 6, "", "1234567"},     // a longer counter keeps every digit
        {"", 1, 6, "", "000001"},
        {"F", 5, 2.6, "", "F005"}, // the size is rounded
        {"F", 5, -2, "", "F5"},    // no padding below 1
        {"", 12.5, 0, "", "12.5"}, // plain decimal keeps a fraction
        {"", 999999999999, 0, "", "999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatDocumentNumber(c.prefix, c.number, c.size, c.suffix), QString(c.expected))
            << c.prefix << " " << c.number << " " << c.size;
    }
}

class DocumentNumbers : public testsupport::CompanyFixture {
protected:
    void addFormat(int id, const QString& prefix, int start, int size, const QString& suffix)
    {
        exec("insert into numbering (numbering_id, numbering_name, numbering_prefix, numbering_start, numbering_size, "
             "numbering_suffix) values (:id, :name, :prefix, :start, :size, :suffix)",
             {{":id", id},
              {":name", QString("Format %1").arg(id)},
              {":prefix", prefix},
              {":start", start},
              {":size", size},
              {":suffix", suffix}});
    }
    void storeInvoices(const QStringList& numbers)
    {
        for (const QString& number : numbers)
            exec("insert into invoices (inv_id, inv_number) values ((select coalesce(max(inv_id), 0) + 1 from "
                 "invoices), :number)",
                 {{":number", number}});
    }
    QString next(double numberingId) { return DrawDocumentNumber("invoices", "inv_number", numberingId); }
};

TEST_F(DocumentNumbers, ByHandReadsNothing)
{
    // A table that does not exist shows that nothing is read.
    EXPECT_EQ(core::ValueOrShownError([] { return DrawDocumentNumber("no_such_table", "no_column", -1); }), "");
    EXPECT_EQ(DrawDocumentNumber("no_such_table", "no_column", -1), "");
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(DocumentNumbers, AutomaticCountsOnFromTheGreatestNumber)
{
    EXPECT_EQ(next(0), "000001");
    EXPECT_EQ(DrawDocumentNumber("customers", "customer_file", 0), "000001");

    storeInvoices({"000041", "000007"});
    EXPECT_EQ(next(0), "000042");

    // Numbers typed by hand or made with a prefix carry no counter and do not stall the count.
    storeInvoices({"ZZ-17", "abc"});
    EXPECT_EQ(next(0), "000042");

    // The count goes on past six digits by number, not by text order.
    storeInvoices({"999999"});
    EXPECT_EQ(next(0), "1000000");
    storeInvoices({"1000000"});
    EXPECT_EQ(next(0), "1000001");
}

TEST_F(DocumentNumbers, AFormatStartsAtItsStartAndContinuesFromItsGreatestCounter)
{
    addFormat(3, "INV-", 100, 4, "");
    EXPECT_EQ(next(3), "INV-0100");

    storeInvoices({"INV-0100", "INV-0107", "000300", "Q-0900"});
    EXPECT_EQ(next(3), "INV-0108");

    // Letter case does not matter, and numbers of another size with the same prefix count as well.
    storeInvoices({"inv-0200"});
    EXPECT_EQ(next(3), "INV-0201");
    storeInvoices({"INV-9999"});
    EXPECT_EQ(next(3), "INV-10000");
    storeInvoices({"INV-10000"});
    EXPECT_EQ(next(3), "INV-10001");
}

TEST_F(DocumentNumbers, MatchesPrefixAndSuffixAsTyped)
{
    addFormat(1, "Q", 1, 4, "/26");
    addFormat(2, "A_", 5, 3, "");
    addFormat(3, "INV", 1, 4, "");
    storeInvoices({"Q0003/26", "Q0009/25", "AB0040", "INV-0012"});

    EXPECT_EQ(next(1), "Q0004/26");
    // "_" is a character of the prefix, not a wildcard.
    EXPECT_EQ(next(2), "A_005");
    // INV-0012 matches the prefix INV, but "-0012" is no counter of it.
    EXPECT_EQ(next(3), "INV0001");

    // Prefix and suffix with nothing between them: the counter was 0.
    storeInvoices({"Q/26"});
    exec("delete from invoices where inv_number like 'Q00%'");
    EXPECT_EQ(next(1), "Q0001/26");
}

TEST_F(DocumentNumbers, TheGreatestCounterIsFoundWhereverItsNumberSortsAmongTheOthers)
{
    addFormat(1, "Z-", 1, 3, "");
    struct Case {
        const char* name;
        QStringList stored;
        double numbering;
        const char* expected;
    } cases[] = {
        // Longer texts first, but a shorter number can carry the greater counter.
        {"shorter but greater", {"000010", "99"}, 0, "000100"},
        // A number whose digits stop early sorts above the greatest full one.
        {"digits then letters", {"000001", "0005ab", "000004"}, 0, "000006"},
        {"letters only above", {"000002", "ZZZZZZ", "abcdef"}, 0, "000003"},
        // A blank or a sign ends the counter.
        {"blank and sign", {"000003", "7 ", "-00009", "+00009"}, 0, "000008"},
        {"prefix near the end of the alphabet", {"Z-001", "z-120", "Z-11", "Y-999", "Z.500", "[-900"}, 1, "Z-121"},
        {"nothing matches the prefix", {"000500", "Y-999"}, 1, "Z-001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from invoices");
        storeInvoices(c.stored);
        EXPECT_EQ(next(c.numbering), c.expected);
    }
}

TEST_F(DocumentNumbers, AFormatThatIsGoneNumbersTheWholeColumnInSixDigits)
{
    storeInvoices({"000007", "INV-0012"});
    EXPECT_EQ(next(99), "000008");
}

TEST_F(DocumentNumbers, ASaveDrawsItsNumberInsideItsOwnTransaction)
{
    addFormat(1, "INV-", 1, 4, "");
    {
        platform::db::Transaction save;
        const QString first = DrawDocumentNumber("invoices", "inv_number", 1);
        EXPECT_EQ(first, "INV-0001");
        storeInvoices({first});
        EXPECT_EQ(DrawDocumentNumber("invoices", "inv_number", 1), "INV-0002");
    } // rolled back
    EXPECT_EQ(next(1), "INV-0001");
}

TEST_F(DocumentNumbers, AFailureIsShownAndGivesTheEmptyText)
{
    messages.expectOk();
    // As the screens propose a number: the failure is shown and the number left empty.
    EXPECT_EQ(core::ValueOrShownError([] { return DrawDocumentNumber("no_such_table", "inv_number", 0); }), "");
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("no_such_table")) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Information);

    EXPECT_THROW(DrawDocumentNumber("no_such_table", "inv_number", 0), platform::db::DbError);
}
