/*
 * Tests clsHuffman's in-place byte coding, its string and file wrappers and the errors it raises.
 * The in-memory tests build containers two ways: by running the coder through Run, or by hand
 * through Container and BitSink, which lay out the same header, code table, code bits and data
 * bits. CodeLengths and DataPartSize read that layout back, and Raised predicts the Progress
 * events. The file tests use a company fixture to back up, restore and copy the open database.
 * They check message boxes, the row count in designations and the .tmp work files that are left
 * behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "admin/clsHuffman.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"
#include "support/HeldLock.h"
#include "AdminWindowFixture.h"

using namespace admin;
using testsupport::HeldLock;
namespace errors = admin::huffman_errors;

namespace {

// The worked examples: the texts abc and abracadabra coded.
const char* const kAbc = "4845330D600300000003006102620263010D0D";
const char* const kAbracadabra = "4845330D660B000000050061016203630364037203BA071A730D";

// The buffer after an in-place operation, with each Progress percentage in the order it was
// raised.
struct Coded {
    QByteArray bytes;
    std::vector<int> progress;
};

// Works on a copy of the input through any clsHuffman member that codes a buffer in place with a
// byte count. The whole buffer size is passed, so every byte is used.
Coded Run(const QByteArray& input, void (clsHuffman::*operation)(QByteArray&, qint32))
{
    clsHuffman coder;
    Coded coded{input, {}};
    // The coder lives only in this call, so the connection and the capture by reference of coded
    // end with it.
    QObject::connect(&coder, &clsHuffman::Progress, [&](qint16 percent) { coded.progress.push_back(percent); });
    (coder.*operation)(coded.bytes, static_cast<qint32>(coded.bytes.size()));
    return coded;
}

Coded Encode(const QByteArray& input)
{
    return Run(input, &clsHuffman::EncodeByte);
}
Coded Decode(const QByteArray& container)
{
    return Run(container, &clsHuffman::DecodeByte);
}

// Decodes a container that must be refused; the buffer must stay as it was.
HuffmanError Refused(const QByteArray& container)
{
    clsHuffman coder;
    QByteArray buffer = container;
    // Only a HuffmanError counts as a refusal. Any other exception leaves this function and fails
    // the test.
    try {
        coder.DecodeByte(buffer, static_cast<qint32>(buffer.size()));
    } catch (const HuffmanError& error) {
        EXPECT_EQ(buffer, container);
        return error;
    }
    // An accepted container returns an empty error, so the caller's comparison of descriptions
    // fails as well.
    ADD_FAILURE() << "container accepted: " << container.toHex().toStdString();
    return HuffmanError(QString(), QString());
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Packs bits from the low bit of each byte upwards, as the container does.
struct BitSink {
    QByteArray bytes;
    int count = 0;
    void put(int bit)
    {
        // A fresh zero byte starts at bit counts 0, 8, 16 and so on. For example, bits 1, 0, 1
        // give the single byte 0x05.
        if (count % 8 == 0)
            bytes.append('\0');
        if (bit)
            bytes[bytes.size() - 1] = static_cast<char>(bytes.back() | (1 << (count % 8)));
        ++count;
    }
    void put(const std::vector<int>& bits)
    {
        for (int bit : bits)
            put(bit);
    }
};

// A coded container written by hand from a set of codes (index = byte value,
// empty = no code).
QByteArray Container(const std::vector<std::vector<int>>& codes, const QByteArray& input)
{
    // After the four identification bytes come an XOR checksum of the input, the length, the entry
    // count, the table pairs, the code bits and the data bits.
    QByteArray container = Bytes({72, 69, 51, 13});
    // The checksum is the XOR of every input byte, so an empty input gives 0.
    char checksum = 0;
    for (char byte : input)
        checksum = static_cast<char>(checksum ^ byte);
    container.append(checksum);
    const qint32 length = static_cast<qint32>(input.size());
    // The length and the entry count are written in host byte order. The offsets used in the
    // damage tests assume this.
    container.append(reinterpret_cast<const char*>(&length), 4);
    // Only non-empty codes count as table entries. Their byte values are written in ascending
    // order, because the loop walks the index.
    const auto entries =
        static_cast<qint16>(std::count_if(codes.begin(), codes.end(), [](auto& c) { return !c.empty(); }));
    container.append(reinterpret_cast<const char*>(&entries), 2);
    BitSink codeBits;
    BitSink dataBits;
    for (int byte = 0; byte < static_cast<int>(codes.size()); ++byte) {
        if (codes[byte].empty())
            continue;
        container.append(static_cast<char>(byte));
        container.append(static_cast<char>(codes[byte].size()));
        codeBits.put(codes[byte]);
    }
    // Every input byte must have a non-empty code in codes. A missing one would add no data bits.
    for (char byte : input)
        dataBits.put(codes[static_cast<unsigned char>(byte)]);
    // Code bits and data bits are padded separately to whole bytes, which is what DataPartSize
    // assumes.
    return container + codeBits.bytes + dataBits.bytes;
}

// A fixed seed gives the same bytes on every run, so the sizes and progress sequences below are
// repeatable.
QByteArray RandomBytes(int count, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// Byte k appears Fibonacci(k + 1) times, shuffled: the lightest values get
// very long codes.
QByteArray FibonacciBytes(int values)
{
    QByteArray bytes;
    qint64 previous = 1;
    qint64 current = 1;
    for (int value = 0; value < values; ++value) {
        // Each value appears as many times as previous holds: 1, 1, 2, 3, 5, and so on. This adds
        // up to about 3.5 million bytes for 31 values.
        bytes.append(QByteArray(static_cast<qsizetype>(previous), static_cast<char>(value)));
        const qint64 next = previous + current;
        previous = current;
        current = next;
    }
    // The fixed seed keeps the shuffled order, and with it the coded output, the same on every
    // run.
    std::shuffle(bytes.begin(), bytes.end(), std::mt19937(7));
    return bytes;
}

// The code lengths of a coded container's table.
std::vector<int> CodeLengths(const QByteArray& container)
{
    // The entry count is the two bytes at offsets 9 and 10, low byte first. Table pair i starts at
    // 11 + 2i, so its code length is at 12 + 2i.
    const int entries = static_cast<unsigned char>(container[9]) | (static_cast<unsigned char>(container[10]) << 8);
    std::vector<int> lengths;
    for (int i = 0; i < entries; ++i)
        lengths.push_back(static_cast<unsigned char>(container[12 + 2 * i]));
    return lengths;
}

int LongestCode(const QByteArray& container)
{
    const std::vector<int> lengths = CodeLengths(container);
    return *std::max_element(lengths.begin(), lengths.end());
}

// The size of the data bits of a coded container.
qsizetype DataPartSize(const QByteArray& container)
{
    const std::vector<int> lengths = CodeLengths(container);
    int codeBits = 0;
    for (int length : lengths)
        codeBits += length;
    // For example, 3 entries with lengths 1, 2 and 2 make 5 code bits, which take 1 byte. The data
    // part is then the size minus 11 minus 6 minus 1.
    return container.size() - 11 - 2 * static_cast<qsizetype>(lengths.size()) - (codeBits + 7) / 8;
}

// The expected event sequence: each percentage rounded half to even, raised
// when it differs from the last one raised (0 at the start), then 100.
std::vector<int> Raised(const std::vector<double>& computed)
{
    std::vector<int> raised;
    int last = 0;
    for (double value : computed) {
        // nearbyint uses the current rounding mode, which by default rounds to nearest and sends
        // halves to the even number, so 12.5 gives 12.
        const int percent = static_cast<int>(std::nearbyint(value));
        if (percent != last)
            raised.push_back(last = percent);
    }
    // The closing 100 is added only when the schedule did not already reach it.
    if (last != 100)
        raised.push_back(100);
    return raised;
}

} // namespace

TEST(clsHuffman, WorkedExamplesByteForByte)
{
    struct Case {
        QByteArray input;
        QByteArray container;
        std::vector<int> encodeProgress;
    };
    // Each small input gives 7, 12 and 100. The first phase computes only 0, which equals the
    // starting value and is not raised. The stored forms raise nothing.
    const Case cases[] = {
        {"abc", QByteArray::fromHex(kAbc), {7, 12, 100}},
        {"abracadabra", QByteArray::fromHex(kAbracadabra), {7, 12, 100}},
        // c is lighter than both candidates a and b, which weigh the same: it
        // takes a's place, so c = 10, b = 11, a = 0.
        {"aabbc", QByteArray::fromHex("4845330D630500000003006101620263020E7C"), {7, 12, 100}},
        {"", QByteArray::fromHex("4845300D"), {}},
        {"aaaa", QByteArray::fromHex("4845300D61616161"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.constData());
        const Coded encoded = Encode(c.input);
        EXPECT_EQ(encoded.bytes.toHex(' '), c.container.toHex(' ')) << c.input.constData();
        EXPECT_EQ(encoded.progress, c.encodeProgress) << c.input.constData();
        EXPECT_EQ(Decode(c.container).bytes, c.input) << c.input.constData();
    }
    // The abc container is far shorter than 10000 bytes, so decoding computes only 89 at its first
    // data byte, then ends with 100.
    EXPECT_EQ(Decode(cases[0].container).progress, (std::vector<int>{89, 100}));
    EXPECT_TRUE(Decode(cases[3].container).progress.empty());
}

TEST(clsHuffman, RoundTrips)
{
    QByteArray everyValue;
    for (int value = 0; value < 256; ++value)
        everyValue.append(static_cast<char>(value));
    QByteArray text;
    // Three thousand invoice lines of repeated wording give a skewed byte distribution.
    for (int i = 0; i < 3000; ++i)
        text += QByteArray("Invoice ") + QByteArray::number(i * 7919 % 10007) + " for Smith & Sons, paid in full.\r\n";
    // This puts a value every 97 bytes of 300000 zeros, so nearly all of the weight is on one
    // byte.
    QByteArray sparse(300000, '\0');
    for (int i = 0; i < sparse.size(); i += 97)
        sparse[i] = static_cast<char>(i % 251);
    struct Case {
        const char* name;
        QByteArray input;
        char form; // '0' stored, '3' coded
    };
    const Case cases[] = {
        {"empty", "", '0'},
        {"one byte", "x", '0'},
        {"one repeated value", QByteArray(100000, '\xff'), '0'},
        {"two values", "abababababbbbbbbbbbbbbbbbba", '3'},
        {"every value once", everyValue, '3'},
        {"random", RandomBytes(200000, 1), '3'},
        {"text", text, '3'},
        {"mostly zeros", sparse, '3'},
        {"long codes", FibonacciBytes(31), '3'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Coded encoded = Encode(c.input);
        ASSERT_GE(encoded.bytes.size(), 4) << c.name;
        EXPECT_EQ(encoded.bytes.left(4), QByteArray("HE") + c.form + '\r') << c.name;
        const Coded decoded = Decode(encoded.bytes);
        EXPECT_TRUE(decoded.bytes == c.input) << c.name;
        if (c.form == '3') {
            EXPECT_EQ(decoded.progress.back(), 100) << c.name;
        }
    }
    // No code beats 8 bits a byte on random data, so the coded form is kept
    // with its data part no larger than the input.
    const QByteArray random = Encode(RandomBytes(200000, 1)).bytes;
    EXPECT_LE(DataPartSize(random), 200000);
    // This is 11 header bytes, 256 table pairs of 2 bytes, 256 × 8 code bits in 256 bytes, and 256
    // data bytes.
    EXPECT_EQ(Encode(everyValue).bytes.size(), 11 + 2 * 256 + 256 + 256); // every code is 8 bits
    // The lightest of the 31 Fibonacci-weighted values gets a code at least 29 bits long.
    EXPECT_GE(LongestCode(Encode(FibonacciBytes(31)).bytes), 29);
}

TEST(clsHuffman, DecodesCodesOfAnyLengthUpTo255Bits)
{
    // Byte k < 255 has the code of k ones and a zero, byte 255 has 255 ones:
    // a complete tree as deep as the format allows.
    std::vector<std::vector<int>> codes(256);
    // Byte 0 gets the code 0, byte 1 gets 10, byte 2 gets 110, and byte 255 gets 255 ones with no
    // zero. No code is a prefix of another, and every path is used.
    for (int byte = 0; byte < 256; ++byte) {
        codes[byte].assign(std::min(byte, 255), 1);
        if (byte < 255)
            codes[byte].push_back(0);
    }
    QByteArray input = Bytes({255, 0, 254, 1, 128, 255, 3, 0, 0, 200});
    // This appends the first ten bytes thirty times, giving 310 bytes in all.
    for (int i = 0; i < 30; ++i)
        input += input.left(10);
    // The container is built by hand, because no frequency table the encoder sees would be likely
    // to yield these codes.
    EXPECT_EQ(Decode(Container(codes, input)).bytes, input);
}

TEST(clsHuffman, ProgressFollowsTheSchedule)
{
    // Exact halves go to the even neighbour: 1000 / 2800 x 7 = 2.5 gives 2,
    // 1000 / 2000 x 7 = 3.5 gives 4.
    EXPECT_EQ(Encode(RandomBytes(2800, 3)).progress, (std::vector<int>{2, 5, 7, 12, 100}));
    EXPECT_EQ(Encode(RandomBytes(2000, 3)).progress, (std::vector<int>{4, 7, 12, 100}));

    const QByteArray input = RandomBytes(123457, 5);
    const double n = input.size();
    std::vector<double> computed;
    // Encoding runs in three phases: every 1000 bytes it scales up to 7, then every 10000 bytes
    // from 7 to 12, then every 10000 bytes from 12 to 100.
    for (int i = 0; i < input.size(); i += 1000)
        computed.push_back(i / n * 7);
    for (int i = 0; i < input.size(); i += 10000)
        computed.push_back(i / n * 5 + 7);
    for (int i = 0; i < input.size(); i += 10000)
        computed.push_back(i / n * 88 + 12);
    // An odd input size makes many percentages fall between integers, so the rounding is put to
    // the test.
    const Coded encoded = Encode(input);
    EXPECT_EQ(encoded.progress, Raised(computed));

    // Decoding: after each data byte whose position (from 1) is a multiple of
    // 10000 (the code table ends long before 10000), except the last byte,
    // where decoding ends; then the checksum.
    const double size = encoded.bytes.size();
    computed.clear();
    // Data-byte positions are counted in the container, so the scale to 89 uses the coded size.
    for (int position = 10000; position < encoded.bytes.size(); position += 10000)
        computed.push_back(position / size * 89);
    for (int i = 0; i < input.size(); i += 10000)
        computed.push_back(i / n * 11 + 89);
    EXPECT_EQ(Decode(encoded.bytes).progress, Raised(computed));
}

TEST(clsHuffman, DamagedContainersAreRefused)
{
    const QByteArray abracadabra = QByteArray::fromHex(kAbracadabra);
    const QByteArray abc = QByteArray::fromHex(kAbc);
    // The bytes are taken by value, so each case gets its own changed copy.
    const auto changed = [](QByteArray bytes, int at, int value) {
        bytes[at] = static_cast<char>(value);
        return bytes;
    };
    // These codes are indexed by byte value, which is why there are 100 entries to reach 'c'.
    const std::vector<std::vector<int>> abcCodes = [] {
        std::vector<std::vector<int>> codes(100);
        codes['a'] = {1, 0};
        codes['b'] = {1, 1};
        return codes;
    }();
    auto incomplete = abcCodes;
    incomplete['c'] = {0, 0}; // leaves the code 01 unused
    // Three codes of 255 bits each: all zeros, all ones, and a zero followed by 254 ones.
    std::vector<std::vector<int>> tooDeep(3);
    tooDeep[0].assign(255, 0);
    tooDeep[1].assign(255, 1);
    tooDeep[2].assign(255, 1);
    tooDeep[2][0] = 0;

    struct Case {
        const char* name;
        QByteArray container;
        QString description;
    };
    // The offsets follow the layout that Container writes: 4 is the checksum, 5 to 8 the length
    // with 8 its high byte on a little-endian host, 9 and 10 the entry count, and table pairs
    // start at 11.
    const Case cases[] = {
        {"empty buffer", "", errors::kIdentification},
        {"too short", "HE3", errors::kIdentification},
        {"other letters", changed(abc, 0, 'X'), errors::kIdentification},
        {"no carriage return", changed(abc, 3, 10), errors::kIdentification},
        {"unknown form", changed(abc, 2, '1'), errors::kIdentification},
        {"cut in the header", abracadabra.left(8), errors::kHeaderTruncated},
        {"cut in the code table", abracadabra.left(14), errors::kTableTruncated},
        {"cut in the code bits", abracadabra.left(22), errors::kTableTruncated},
        {"cut in the data", abracadabra.left(25), errors::kDataTruncated},
        {"no data at all", abracadabra.left(23), errors::kDataTruncated},
        {"wrong checksum", changed(abracadabra, 4, 0x67), errors::kChecksum},
        {"length zero", changed(abc, 5, 0), errors::kBadLength},
        {"negative length", changed(abc, 8, 0x80), errors::kBadLength},
        {"length beyond the data", changed(abracadabra, 5, 200), errors::kDataTruncated},
        {"length short of the data", changed(abracadabra, 5, 5), errors::kTrailingData},
        {"trailing garbage", abracadabra + '\0', errors::kTrailingData},
        {"bits after the last code", changed(abracadabra, 25, 0x8D), errors::kTrailingData},
        {"one table entry", changed(abc, 9, 1), errors::kBadTable},
        {"257 table entries", changed(changed(abc, 9, 1), 10, 1), errors::kBadTable},
        {"values out of order", changed(abc, 13, 0x60), errors::kBadTable},
        {"repeated value", changed(abc, 13, 0x61), errors::kBadTable},
        {"code length 0", changed(abc, 12, 0), errors::kBadTable},
        {"two equal codes", changed(abc, 17, 0x05), errors::kBadTable},
        {"a code that is a prefix of another", changed(abc, 17, 0x1D), errors::kBadTable},
        {"bits after the last code bit", changed(abc, 17, 0x2D), errors::kBadTable},
        {"incomplete tree", Container(incomplete, "abc"), errors::kBadTable},
        {"more nodes than a tree holds", Container(tooDeep, Bytes({0, 1, 2})), errors::kBadTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HuffmanError error = Refused(c.container);
        EXPECT_EQ(error.description(), c.description) << c.name;
        EXPECT_EQ(QString::fromUtf8(error.what()), c.description) << c.name;
        // Identification failures name a different source from all the other decode errors.
        const QString source = c.description == errors::kIdentification ? QStringLiteral("HuffmanDecode()")
                                                                        : QStringLiteral("clsHuffman.Decode()");
        EXPECT_EQ(error.source(), source) << c.name;
    }
    // The error number matches the number that EncodeFile shows in its box at the start of the
    // message text.
    EXPECT_EQ(Refused(changed(abracadabra, 4, 0x67)).number(), -2147221504);
}

TEST(clsHuffman, ByteCountsOutsideTheBufferAreRefused)
{
    clsHuffman coder;
    QByteArray buffer("abc");
    // A byte count beyond the buffer or below zero is refused, and the buffer is left unchanged.
    EXPECT_THROW(coder.EncodeByte(buffer, 4), HuffmanError);
    EXPECT_THROW(coder.DecodeByte(buffer, -1), HuffmanError);
    EXPECT_EQ(buffer, "abc");
    // Only the first ByteLen bytes are coded.
    QByteArray longer("abcdef");
    // The whole buffer is replaced by the container for its first three bytes, so "def" is gone.
    coder.EncodeByte(longer, 3);
    EXPECT_EQ(longer, QByteArray::fromHex(kAbc));
}

TEST(clsHuffman, StringsCodeOneCharacterPerByte)
{
    clsHuffman coder;
    const QString coded = coder.EncodeString(QStringLiteral("abc"));
    EXPECT_EQ(coded.toLatin1(), QByteArray::fromHex(kAbc));
    // Every character is in the Latin-1 range, so each one fits in one byte and the round trip
    // keeps it.
    const QString text = QStringLiteral("Caf\u00e9 M\u00fcller, 12 \u00a3");
    EXPECT_EQ(coder.DecodeString(coder.EncodeString(text)), text);
    // A string without a container's identification is refused, not passed through.
    EXPECT_THROW(coder.DecodeString(QStringLiteral("plain text")), HuffmanError);
}

// ---------------------------------------------------------------- files

class clsHuffmanFiles : public testsupport::CompanyFixture {
protected:
    // programFolder, databasePath, count, exec and messages come from CompanyFixture.
    QString path(const QString& name) const { return programFolder() + QStringLiteral("/") + name; }
    static QByteArray ReadFile(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // This drops the last three characters of the database path and appends "_bk.db". For example,
    // a path ending in X.db gives X_bk.db.
    QString workFile() const { return databasePath().chopped(3) + QStringLiteral("_bk.db"); }
    // Lists the .tmp files in the program folder and its Database subfolder. The tests expect none
    // after each operation.
    QStringList leftovers() const
    {
        return QDir(programFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files) +
               QDir(programFolder() + QStringLiteral("/Database")).entryList({QStringLiteral("*.tmp")}, QDir::Files);
    }
    int designations() { return count(QStringLiteral("designations")); }
    void addDesignation() { exec(QStringLiteral("insert into designations (desig_name) values ('Restored away')")); }
};

TEST_F(clsHuffmanFiles, EncodeFileWritesTheBackupAndReplacesAnOlderOne)
{
    const QString backup = path(QStringLiteral("Company_Backup.bk"));
    // An old backup larger than the new one shows that the file is truncated, since left-over
    // bytes would fail decoding as trailing data.
    WriteFile(backup, QByteArray(5'000'000, 'x')); // longer than the new backup
    clsHuffman coder;
    std::vector<int> progress;
    QObject::connect(&coder, &clsHuffman::Progress, [&](qint16 percent) { progress.push_back(percent); });
    // The test expects a single box, acknowledged with OK, that reports success.
    messages.expectOk();
    coder.EncodeFile(databasePath(), backup);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().text,
              "Your database is now Backed up and saved.\r\nRemember to Back your database everyday");
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Information);
    EXPECT_EQ(messages.last().title, "Vellmark Software");
    // The comparison goes through WithoutChangeCounters on both sides, not byte for byte.
    EXPECT_EQ(testsupport::WithoutChangeCounters(Decode(ReadFile(backup)).bytes),
              testsupport::WithoutChangeCounters(ReadFile(databasePath())));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(clsHuffmanFiles, EncodeFileReportsFailuresInABox)
{
    clsHuffman coder;
    const QString backup = path(QStringLiteral("Company_Backup.bk"));
    messages.expectOk();
    // The box text is the error number, a carriage return and line feed, then the description. A
    // missing source leaves no backup behind.
    coder.EncodeFile(path(QStringLiteral("missing.db")), backup);
    EXPECT_EQ(messages.last().text, "-2147221504\r\nSource file does not exist");
    EXPECT_EQ(messages.last().title, "Vellmark Software");
    EXPECT_FALSE(QFile::exists(backup));

    messages.expectOk();
    // The folder does not exist, so writing the backup fails with the path in the message.
    const QString nowhere = path(QStringLiteral("no folder/Company_Backup.bk"));
    coder.EncodeFile(databasePath(), nowhere);
    EXPECT_EQ(messages.last().text, "76\r\nPath not found (" + nowhere + ")");
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(clsHuffmanFiles, DecodeFileRestoresTheDatabaseThroughTheOpenConnection)
{
    const QString backup = path(QStringLiteral("Company_Backup.bk"));
    clsHuffman coder;
    messages.expectOk();
    coder.EncodeFile(databasePath(), backup);
    // The row added after the backup must disappear when the restore succeeds.
    const int before = designations();
    addDesignation();
    ASSERT_EQ(designations(), before + 1);

    std::vector<int> progress;
    QObject::connect(&coder, &clsHuffman::Progress, [&](qint16 percent) { progress.push_back(percent); });
    // The restore goes through the open connection: it stays open, the row count goes back, and no
    // work file is left.
    coder.DecodeFile(backup, workFile());
    EXPECT_TRUE(platform::db::IsOpen());
    EXPECT_EQ(designations(), before);
    EXPECT_FALSE(QFile::exists(workFile()));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(clsHuffmanFiles, DecodeFileLeavesTheDatabaseAloneOnAnyFailure)
{
    clsHuffman coder;
    const QString backup = path(QStringLiteral("Company_Backup.bk"));
    messages.expectOk();
    coder.EncodeFile(databasePath(), backup);
    addDesignation();
    const int current = designations();
    const QByteArray good = ReadFile(backup);

    const QString damaged = path(QStringLiteral("damaged.bk"));
    QByteArray altered = good;
    // Flipping one bit of the checksum byte leaves every other part intact, so only the checksum
    // check fails.
    altered[4] = static_cast<char>(altered[4] ^ 0x01);
    WriteFile(damaged, altered);
    const QString cut = path(QStringLiteral("cut.bk"));
    // Dropping the last byte cuts the data bits short.
    WriteFile(cut, good.left(good.size() - 1));
    const QString notABackup = path(QStringLiteral("notes.bk"));
    WriteFile(notABackup, "Meeting notes, not a backup\r\n");
    const QString textBackup = path(QStringLiteral("text.bk"));
    // This is a valid container whose content is not a company database. It decodes, then
    // DecodeFile refuses it.
    WriteFile(textBackup, Encode("Meeting notes coded like a backup, but no database\r\n").bytes);

    struct Case {
        QString file;
        QString source;
        QString description;
    };
    const Case cases[] = {
        {path(QStringLiteral("missing.bk")), "clsHuffman.DecodeFile()", "Source file does not exist"},
        {damaged, "clsHuffman.Decode()", errors::kChecksum},
        {cut, "clsHuffman.Decode()", errors::kDataTruncated},
        {notABackup, "HuffmanDecode()", errors::kIdentification},
        {textBackup, "clsHuffman.DecodeFile()", kNotCompanyDatabase},
    };
    // Each failure must throw before the database changes, and must leave no work file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            coder.DecodeFile(c.file, workFile());
            ADD_FAILURE() << "restored from " << c.file.toStdString();
        } catch (const HuffmanError& error) {
            EXPECT_EQ(error.source(), c.source) << c.file.toStdString();
            EXPECT_EQ(error.description(), c.description) << c.file.toStdString();
        }
        EXPECT_EQ(designations(), current) << c.file.toStdString();
        EXPECT_FALSE(QFile::exists(workFile())) << c.file.toStdString();
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(clsHuffmanFiles, DecodeFileNeverTouchesAFileAtTheWorkFileName)
{
    // A company created with the file name "<name>_bk" lives exactly where the
    // work file's name points.
    const QByteArray otherCompany = "another company's database";
    WriteFile(workFile(), otherCompany);
    clsHuffman coder;
    const QString backup = path(QStringLiteral("Company_Backup.bk"));
    messages.expectOk();
    coder.EncodeFile(databasePath(), backup);
    const QString textBackup = path(QStringLiteral("text.bk"));
    WriteFile(textBackup, Encode("no database in here\r\n").bytes);

    // A failed restore leaves the file at the work file name as it was.
    EXPECT_THROW(coder.DecodeFile(textBackup, workFile()), HuffmanError);
    EXPECT_EQ(ReadFile(workFile()), otherCompany);
    addDesignation();
    const int added = designations();
    // A successful restore also leaves that file alone, so the restore must work under names of
    // its own.
    coder.DecodeFile(backup, workFile());
    EXPECT_EQ(designations(), added - 1);
    EXPECT_EQ(ReadFile(workFile()), otherCompany);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(clsHuffmanFiles, ABackupWaitsForAnotherUsersCommitAndPastItsLimitSaysTheFileIsBusy)
{
    const QString backup = path(QStringLiteral("Company_Backup.bk"));
    WriteFile(backup, "the last backup");
    clsHuffman coder;
    std::vector<qint32> waited;
    // Waiting reports seconds while the backup waits for the lock.
    QObject::connect(&coder, &clsHuffman::Waiting, [&](qint32 seconds) { waited.push_back(seconds); });
    {
        // Another copy's commit holds the file past the limit.
        coder.setWaitLimit(std::chrono::milliseconds(500));
        HeldLock other(databasePath(), HeldLock::Kind::Exclusive);
        ASSERT_TRUE(other.holding());
        messages.expectOk();
        coder.EncodeFile(databasePath(), backup);
        EXPECT_EQ(messages.texts(), QStringList{platform::db::kDatabaseBusy});
        EXPECT_EQ(ReadFile(backup), "the last backup");
        // The wait was reported before the backup gave up, and the old backup was kept.
        EXPECT_FALSE(waited.empty());
    }
    // Let go while the backup waits (at its first pause): it goes through.
    coder.setWaitLimit(std::chrono::seconds(20));
    waited.clear();
    HeldLock other(databasePath(), HeldLock::Kind::Exclusive);
    // A slot with no parameters may connect to Waiting. It releases the lock at the first report,
    // while the earlier connection still records into waited.
    QObject::connect(&coder, &clsHuffman::Waiting, [&] { other.release(); });
    messages.clear();
    messages.expectOk();
    coder.EncodeFile(databasePath(), backup);
    EXPECT_EQ(messages.texts(), QStringList{kBackupSavedMessage});
    EXPECT_FALSE(waited.empty());
    EXPECT_EQ(testsupport::WithoutChangeCounters(Decode(ReadFile(backup)).bytes),
              testsupport::WithoutChangeCounters(ReadFile(databasePath())));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(clsHuffmanFiles, TheNextBackupOrRestoreRemovesWorkFilesLeftBehindButNoneInUse)
{
    const QString backup = path(QStringLiteral("Company_Backup.bk"));
    const QByteArray database = ReadFile(databasePath());
    // Full copies that killed backups and restores left, some with the
    // rollback journal of their last transaction, and journals whose work
    // file is gone.
    const QStringList leftByBackups = {backup + ".0badf00d.tmp", backup + ".0badf00d.tmp-journal",
                                       backup + ".00c0ffee.tmp", backup + ".feedf00d.tmp-journal"};
    const QStringList leftByRestores = {workFile() + ".1234abcd.tmp", workFile() + ".1234abcd.tmp-journal",
                                        workFile() + ".feedbeef.tmp-journal"};
    // Files of other names: no work files of these kinds.
    const QStringList others = {backup + ".tmp",
                                backup + ".notes.tmp",
                                backup + ".0BADF00D.tmp",
                                backup + ".tmp-journal",
                                backup + ".0badf00d.tmp-journal.old",
                                path(QStringLiteral("Other.bk.0badf00d.tmp")),
                                path(QStringLiteral("Other.bk.0badf00d.tmp-journal")),
                                workFile() + ".0badf00d.tmp.old",
                                workFile() + ".0badf00d.tmp.old-journal"};
    // Every planted file holds a full copy of the database, so only its name tells a work file
    // from the others.
    for (const QString& file : leftByBackups + leftByRestores + others)
        WriteFile(file, database);

    // This backup waits for another user's commit. Meanwhile a second backup
    // of the same file starts (and soon gives up): it must not take the first
    // one's work file, or its journal, from under it.
    HeldLock other(databasePath(), HeldLock::Kind::Exclusive);
    clsHuffman running;
    int checks = 0;
    QString runningJournal;
    QObject::connect(&running, &clsHuffman::Waiting, [&](qint32) {
        // Only the first Waiting report runs the check. Later reports come from the same wait and
        // return at once.
        if (checks++ > 0)
            return;
        // The other user lets go once the second backup has given up.
        const auto letGo = qScopeGuard([&] { other.release(); });
        // Its own work file, the one new file beside the backup (those left
        // by killed backups are gone by now).
        QStringList inUse;
        // By now the running backup has removed the leftovers of killed backups, so the only new
        // .tmp is its own work file.
        for (const QFileInfo& file : QDir(programFolder()).entryInfoList({QStringLiteral("*.tmp")}, QDir::Files))
            if (!others.contains(file.filePath()))
                inUse << file.filePath();
        ASSERT_EQ(inUse.size(), 1) << inUse.join(' ').toStdString();
        runningJournal = inUse.first() + "-journal";
        // A journal for the running work file must survive the second backup's clean-up just as
        // the work file does.
        WriteFile(runningJournal, "the running copy's journal");
        clsHuffman second;
        // With a zero wait limit, the second backup gives up at once with the busy box.
        second.setWaitLimit(std::chrono::milliseconds(0));
        second.EncodeFile(databasePath(), backup);
        EXPECT_TRUE(QFile::exists(inUse.first())) << "another copy's work file in use was removed";
        EXPECT_TRUE(QFile::exists(runningJournal)) << "another copy's journal in use was removed";
    });
    // Two boxes are expected: the busy box from the second backup, then the success box from the
    // running one.
    messages.expectOk(2);
    running.EncodeFile(databasePath(), backup);
    EXPECT_GT(checks, 0);
    EXPECT_EQ(messages.texts(), (QStringList{platform::db::kDatabaseBusy, kBackupSavedMessage}));
    EXPECT_EQ(testsupport::WithoutChangeCounters(Decode(ReadFile(backup)).bytes),
              testsupport::WithoutChangeCounters(database));
    // A backup removes only leftovers named after the backup file, and keeps those named after the
    // restore's work file.
    for (const QString& file : leftByBackups)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    for (const QString& file : leftByRestores)
        EXPECT_TRUE(QFile::exists(file)) << "a backup leaves the restore's files";

    // The restore clears its own kind of leftovers. Files whose names differ in case, suffix or
    // base name stay untouched.
    running.DecodeFile(backup, workFile());
    for (const QString& file : leftByRestores)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    for (const QString& file : others)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

TEST_F(clsHuffmanFiles, CopyFileCopiesThroughMemory)
{
    clsHuffman coder;
    const QString copy = path(QStringLiteral("copy.db"));
    // A missing source creates no copy.
    coder.CopyFile(path(QStringLiteral("missing.db")), copy);
    EXPECT_FALSE(QFile::exists(copy));
    // An existing larger file at the target is overwritten, and the content must end up equal to
    // the database.
    WriteFile(copy, QByteArray(3'000'000, 'z'));
    coder.CopyFile(databasePath(), copy);
    EXPECT_EQ(ReadFile(copy), ReadFile(databasePath()));
}
