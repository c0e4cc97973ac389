/*
 * Tests the fixed-width record files in the program folder. History.inf is a run of 255-byte text
 * records, and its record 4 holds the company count as a little-endian double. company.inf is a
 * run of 767-byte records: three 255-byte texts and a two-byte status. Each test writes through
 * the core functions, then checks both the raw bytes on disk and the value read back, so the
 * layout and the round trip are both pinned.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/RecordFiles.h"
#include "support/CompanyFixture.h"

using namespace core;

// Both helpers resolve names against programFolder() from the fixture and work on raw bytes,
// bypassing the core encoding.
class RecordFiles : public testsupport::CompanyFixture {
protected:
    // A failed open is reported but does not stop the test; readAll then gives an empty array, so
    // the size checks after it fail too.
    QByteArray fileBytes(const QString& name)
    {
        QFile file(QDir(programFolder()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    // The ASSERT_TRUE returns only from this helper, not from the calling test. Tests use this
    // helper to set up files that are short, odd-cased or built by hand.
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(programFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(RecordFiles, HistoryTextRecordsArePaddedOrCutTo255Bytes)
{
    struct Case {
        QString written;
        QByteArray stored; // the whole record
        QString read;
    };
    // The third case keeps leading blanks on disk but trims both ends on read: 2 blanks + "pad" +
    // 250 blanks = 255 bytes. The fourth stores é as the single byte E9, so 4 + 251 = 255.
    const Case cases[] = {
        {"abc", "abc" + QByteArray(252, ' '), "abc"},
        {QString(300, 'x'), QByteArray(255, 'x'), QString(255, 'x')},
        {"  pad  ", "  pad" + QByteArray(250, ' '), "pad"},
        {QString::fromUtf8("Jos\u00e9"), QByteArray("Jos\xe9") + QByteArray(251, ' '), QString::fromUtf8("Jos\u00e9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << '"' << c.written.left(12).toStdString() << "\" of " << c.written.size() << " characters");
        WriteHistoryText(kHistoryLastLogin, c.written);
        const QByteArray bytes = fileBytes("History.inf");
        ASSERT_EQ(bytes.size(), 255);
        EXPECT_EQ(bytes, c.stored);
        EXPECT_EQ(ReadHistoryText(kHistoryLastLogin), c.read);
    }
}

TEST_F(RecordFiles, NamesOutsideLatin1ReadBackExactlyAndLatin1KeepsItsBytes)
{
    // Latin-1 stays one byte per character, as before.
    EXPECT_EQ(EncodeText(QString::fromUtf8("Jürgen"), 8), QByteArray("J\xFCrgen  "));
    struct Case {
        const char* text;
        int width;
        const char* back;
    };
    const Case cases[] = {
        {"Łukasz", 255, "Łukasz"},
        {"Łódź Trading", 60, "Łódź Trading"},
        {"山田 太郎", 255, "山田 太郎"},
        {"Zoë 😀 Ltd", 255, "Zoë 😀 Ltd"},
        {"Łódź", 6, "Ł"}, // cut at a whole character: mark (3) + Ł (2), ó does not fit
    };
    // Each case checks that EncodeText always fills exactly the given width, padding the bytes
    // left over after a cut.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray bytes = EncodeText(QString::fromUtf8(c.text), c.width);
        EXPECT_EQ(bytes.size(), c.width);
        EXPECT_EQ(DecodeText(bytes), QString::fromUtf8(c.back));
    }
    WriteHistoryText(kHistoryLastLogin, QString::fromUtf8("Łukasz"));
    EXPECT_EQ(ReadHistoryText(kHistoryLastLogin), QString::fromUtf8("Łukasz"));
    const CompanyRecord company{QString::fromUtf8("Łódź Trading"), "/data/", "lodz", 1};
    WriteCompanyRecord(1, company);
    EXPECT_EQ(ReadCompanyRecord(1), company);
}

TEST_F(RecordFiles, RecordFourIsALittleEndianDoubleAndGapsReadEmpty)
{
    WriteHistoryNumber(kHistoryCompanyCount, 1.0);
    const QByteArray bytes = fileBytes("History.inf");
    ASSERT_EQ(bytes.size(), 4 * 255);
    // Record 4 starts at 3 × 255 = 765. Writing it to a missing file also creates records 1 to 3,
    // which gives a 1020-byte file.
    EXPECT_EQ(bytes.mid(3 * 255, 8), QByteArray::fromHex("000000000000F03F"));
    EXPECT_EQ(ReadHistoryNumber(kHistoryCompanyCount), 1.0);
    // Records 1 to 3, never written, read as empty.
    for (int record = 1; record <= 3; ++record) {
        SCOPED_TRACE(::testing::Message() << "record " << record);
        EXPECT_EQ(ReadHistoryText(record), "");
        EXPECT_EQ(ReadHistoryLeadingNumber(record), 0);
    }
    // Writing record 3 leaves record 4 as it was.
    WriteHistoryText(kHistoryCurrentCompany, "2");
    EXPECT_EQ(ReadHistoryLeadingNumber(kHistoryCurrentCompany), 2);
    EXPECT_EQ(ReadHistoryNumber(kHistoryCompanyCount), 1.0);
}

TEST_F(RecordFiles, ReadingBeyondTheEndGivesEmptyValuesAndCreatesAMissingFile)
{
    EXPECT_FALSE(QFile::exists(programFolder() + "/History.inf"));
    EXPECT_EQ(ReadHistoryText(kHistoryLastLogin), "");
    EXPECT_TRUE(QFile::exists(programFolder() + "/History.inf"));
    EXPECT_EQ(ReadHistoryNumber(kHistoryCompanyCount), 0.0);
    EXPECT_EQ(ReadCompanyRecord(5), CompanyRecord{});
    // A cut last record reads what it holds, the rest as blank.
    writeBytes("History.inf", "7  ");
    EXPECT_EQ(ReadHistoryLeadingNumber(kHistoryLastLogin), 7);
    EXPECT_THROW(ReadHistoryText(0), RecordFileError);
}

TEST_F(RecordFiles, FileNamesAreMatchedWithoutRegardToCase)
{
    // The existing upper-case file is found and extended to two records; no History.inf is created
    // beside it.
    writeBytes("HISTORY.INF", "admin" + QByteArray(250, ' '));
    writeBytes("Company.inf", EncodeCompanyRecord({"Beta", "/b/", "beta", 1}));
    EXPECT_EQ(ReadHistoryText(kHistoryLastLogin), "admin");
    EXPECT_TRUE(CompanyFileExists());
    EXPECT_EQ(ReadCompanyRecord(1).Name, "Beta");
    WriteHistoryText(kHistoryAdminSaved, "1");
    EXPECT_FALSE(QFile::exists(programFolder() + "/History.inf"));
    EXPECT_EQ(fileBytes("HISTORY.INF").size(), 2 * 255);
}

TEST_F(RecordFiles, CompanyRecordLayout)
{
    const CompanyRecord acme{"Acme", "C:/App/Database/", "acme", 1};
    WriteCompanyRecord(1, acme);
    const QByteArray bytes = fileBytes("company.inf");
    // 767 = 3 × 255 + 2. Status 1 sits at offset 765 as the little-endian 16-bit value 01 00.
    ASSERT_EQ(bytes.size(), 767);
    EXPECT_EQ(bytes.mid(0, 255), "Acme" + QByteArray(251, ' '));
    EXPECT_EQ(bytes.mid(255, 255), "C:/App/Database/" + QByteArray(239, ' '));
    EXPECT_EQ(bytes.mid(510, 255), "acme" + QByteArray(251, ' '));
    EXPECT_EQ(bytes.mid(765, 2), QByteArray::fromHex("0100"));
    EXPECT_EQ(ReadCompanyRecord(1), acme);
    EXPECT_EQ(CompanyFileRecordCount(), 1);
}

TEST_F(RecordFiles, RemovingCompanyTwoOfThreeRewritesOnlyItsRecord)
{
    for (int k = 1; k <= 3; ++k)
        WriteCompanyRecord(k, {QString("Company %1").arg(k), "/data/", QString("c%1").arg(k), 1});
    WriteHistoryNumber(kHistoryCompanyCount, 3);
    const QByteArray before = fileBytes("company.inf");
    const QByteArray historyBefore = fileBytes("History.inf");

    CompanyRecord second = ReadCompanyRecord(2);
    second.Status = 2;
    WriteCompanyRecord(2, second);

    const QByteArray after = fileBytes("company.inf");
    // Only the two status bytes of record 2, at 767 + 765 = 1532, may change. They become 02 00,
    // and History.inf is left untouched.
    ASSERT_EQ(after.size(), 3 * 767);
    EXPECT_EQ(after.mid(0, 767), before.mid(0, 767));
    EXPECT_EQ(after.mid(2 * 767), before.mid(2 * 767));
    EXPECT_EQ(after.mid(767, 765), before.mid(767, 765));
    EXPECT_EQ(after.mid(767 + 765, 2), QByteArray::fromHex("0200"));
    EXPECT_EQ(fileBytes("History.inf"), historyBefore);
    EXPECT_EQ(ReadCompanyRecord(3).Name, "Company 3");
}

TEST_F(RecordFiles, AppendingPastAMissingRecordFillsTheGapWithEmptyRecords)
{
    // Writing record 3 into an empty file makes the count 3. Records 1 and 2 then read as a
    // default CompanyRecord.
    WriteCompanyRecord(3, {"Third", "/t/", "third", 1});
    EXPECT_EQ(CompanyFileRecordCount(), 3);
    EXPECT_EQ(ReadCompanyRecord(1), CompanyRecord{});
    EXPECT_EQ(ReadCompanyRecord(3).Name, "Third");
}
