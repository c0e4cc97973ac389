// Throughput of the backup coder against zlib's Huffman-only deflate (and its
// inflate) on the same data in the same run: a generated company database of
// at least 64 MiB and a generated text file. Prints the ratios at the end
// (above 1: the coder is faster).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "admin/clsHuffman.h"
#include "core/CompanyDatabase.h"
#include "platform/db/Db.h"

namespace {

// The database grows until SQLite reports at least 64 MiB (67,108,864 bytes); the size is only
// checked between batches, so the file usually ends somewhat larger.
constexpr qint64 kDatabaseSize = 64LL << 20;
// Text is appended paragraph by paragraph until it reaches 24 MiB (25,165,824 bytes), so it too
// overshoots by up to one paragraph.
constexpr qint64 kTextSize = 24LL << 20;

// Words with a skewed (Zipf-like) frequency, as in business text.
class Words {
public:
    // The seed fixes the generator, so the same seed yields the same words and therefore the same
    // data on every run.
    explicit Words(unsigned seed) : random_(seed)
    {
        const char* stems[] = {"the",      "invoice",  "customer", "payment", "service", "meeting", "project",
                               "and",      "for",      "with",     "due",     "order",   "account", "office",
                               "call",     "follow",   "up",       "on",      "of",      "to",      "in",
                               "delivery", "quote",    "discount", "expense", "monthly", "report",  "sales",
                               "support",  "contract", "renewal",  "travel",  "hotel",   "fuel",    "rent",
                               "salary",   "printer",  "paper",    "repair",  "consult", "design",  "training"};
        for (const char* stem : stems)
            words_.push_back(stem);
        // Adds 400 numbered variants cycling through the 42 stems: i = 43 gives stems[43 % 42]
        // followed by 43, that is "invoice43", for 442 words in all.
        for (int i = 0; i < 400; ++i)
            words_.push_back(std::string(stems[i % std::size(stems)]) + std::to_string(i));
        std::vector<double> weights;
        // Weight 1/(i+1) makes each word rarer by rank: "the" is twice as likely as "invoice" and
        // three times as likely as "customer".
        for (std::size_t i = 0; i < words_.size(); ++i)
            weights.push_back(1.0 / double(i + 1));
        pick_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }
    std::string word() { return words_[pick_(random_)]; }
    std::string sentence(int words)
    {
        std::string text = word();
        text[0] = char(std::toupper(text[0]));
        for (int i = 1; i < words; ++i)
            text += ' ' + word();
        return text + '.';
    }
    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }
    std::mt19937& random() { return random_; }

private:
    std::mt19937 random_;
    std::vector<std::string> words_;
    std::discrete_distribution<std::size_t> pick_;
};

// Fills every column of a table with a plausible value for its name and type.
QVariant ValueFor(const QString& column, const QString& type, Words& words, int row)
{
    // The type is checked before the name, so a REAL or INT column gets a number whatever it is
    // called; REAL values run from 0 to 10,000.00 in steps of 0.01.
    if (type.contains(QStringLiteral("REAL")))
        return words.number(0, 1'000'000) / 100.0;
    if (type.contains(QStringLiteral("INT"))) {
        // Columns whose name holds status or type get 1 to 4, other integers 1 to 5000.
        if (column.contains(QStringLiteral("status")) || column.contains(QStringLiteral("type")))
            return words.number(1, 4);
        return words.number(1, 5000);
    }
    // Days stop at 28 so every month gives a valid date: numbers 18, 3, 7, 9, 5 give "2018-03-07
    // 09:05:00".
    if (column.contains(QStringLiteral("date")))
        return QStringLiteral("20%1-%2-%3 %4:%5:00")
            .arg(words.number(18, 26))
            .arg(words.number(1, 12), 2, 10, QLatin1Char('0'))
            .arg(words.number(1, 28), 2, 10, QLatin1Char('0'))
            .arg(words.number(8, 18), 2, 10, QLatin1Char('0'))
            .arg(words.number(0, 59), 2, 10, QLatin1Char('0'));
    if (column.contains(QStringLiteral("email")))
        return QString::fromStdString(words.word() + '.' + words.word() + "@example.com");
    if (column.contains(QStringLiteral("phone")) || column.contains(QStringLiteral("fax")) ||
        column.contains(QStringLiteral("mobile")))
        return QStringLiteral("+1 555 %1").arg(words.number(1000000, 9999999));
    if (column.contains(QStringLiteral("notes")) || column.contains(QStringLiteral("details")) ||
        column.contains(QStringLiteral("address")))
        return QString::fromStdString(words.sentence(words.number(4, 16)));
    // row is padded to six digits: row 42 gives "INV-000042".
    if (column.contains(QStringLiteral("number")) || column.contains(QStringLiteral("file")))
        return QStringLiteral("INV-%1").arg(row, 6, 10, QLatin1Char('0'));
    return QString::fromStdString(words.word() + ' ' + words.word());
}

// A company database from the program's schema, filled with generated rows
// until it holds at least 64 MiB.
QByteArray MakeDatabase(const QString& path)
{
    {
        // Creates or empties the file at path; the scope closes it before the database connection
        // opens the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }
    const QString name = QStringLiteral("bench");
    {
        // The connection has its own name; db and the queries live in this scope so they are gone
        // before CloseDatabase removes the connection by that name.
        QSqlDatabase db = platform::db::OpenDatabase(path, name);
        platform::db::ExecuteScript(db, core::SchemaText());
        const QStringList tables = {"customers",    "contact_persons", "appointments", "invoices",
                                    "inv_services", "inv_payments",    "expenses",     "time_entry"};
        Words words(11);
        int row = 0;
        // Each pass is one transaction writing 2000 rows to each of the eight tables, 16,000 rows,
        // and the file size (page_count times page_size) is checked only between passes.
        while (platform::db::Scalar(db, QStringLiteral("select page_count * page_size from pragma_page_count(), "
                                                       "pragma_page_size()"))
                   .toLongLong() < kDatabaseSize) {
            platform::db::Transaction transaction(db);
            for (const QString& table : tables) {
                QStringList columns;
                QStringList types;
                QSqlQuery info(db);
                // Primary key columns (pk not 0) are left out of the insert, so their values are
                // never bound; the column list is read again on every pass.
                info.exec(QStringLiteral("select name, type, pk from pragma_table_info('%1')").arg(table));
                while (info.next())
                    if (info.value(2).toInt() == 0) {
                        columns << info.value(0).toString();
                        types << info.value(1).toString();
                    }
                QStringList marks;
                for (int i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?");
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                   .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
                // row keeps counting across tables and passes, so every inserted row gets a
                // different INV- number.
                for (int i = 0; i < 2000; ++i, ++row) {
                    for (int c = 0; c < columns.size(); ++c)
                        insert.bindValue(c, ValueFor(columns[c], types[c], words, row));
                    // A failed insert throws before the transaction is committed.
                    if (!insert.exec())
                        throw platform::db::DbError(QStringLiteral("insert failed"));
                }
            }
            transaction.commit();
        }
    }
    platform::db::CloseDatabase(name);
    // Reads the file back after the connection is closed, so the benchmarks work on the bytes as
    // SQLite left them on disk.
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Paragraphs of 2 to 6 sentences of 5 to 20 words, each ending in CRLF, drawn with seed 29.
QByteArray MakeText(const QString& path)
{
    Words words(29);
    std::string text;
    while (qint64(text.size()) < kTextSize) {
        for (int i = words.number(2, 6); i > 0; --i)
            text += words.sentence(words.number(5, 20)) + ' ';
        text += "\r\n";
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), qint64(text.size()));
    file.close();
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray Deflate(const QByteArray& input)
{
    z_stream stream{};
    // Window bits -15 give a raw deflate stream with no zlib header or checksum, and
    // Z_HUFFMAN_ONLY skips string matching, so zlib only Huffman-codes the bytes.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_HUFFMAN_ONLY);
    // deflateBound gives room for the whole output, so one Z_FINISH call must reach Z_STREAM_END;
    // anything else aborts the program.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    // Shrinks the buffer to the bytes actually written.
    output.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

// The caller passes the original size: the output buffer is exactly that big, and a stream that
// does not end within it aborts.
QByteArray Inflate(const QByteArray& input, qsizetype size)
{
    z_stream stream{};
    inflateInit2(&stream, -15);
    QByteArray output(size, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    inflateEnd(&stream);
    return output;
}

// bytes is the original data, container the coder's encoded copy and deflated zlib's output; the
// last two are made once and read by the decode benchmarks.
struct DataSet {
    std::string name;
    QByteArray bytes;
    QByteArray container;
    QByteArray deflated;
};

// Keeps each benchmark's time per iteration for the closing table.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Only iteration runs without an error are kept, as mean seconds per iteration, keyed by the
    // registered name such as "HuffmanEncode/database".
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    std::vector<DataSet> sets;
    sets.push_back({"database", MakeDatabase(folder.filePath(QStringLiteral("company.db"))), {}, {}});
    sets.push_back({"text", MakeText(folder.filePath(QStringLiteral("letters.txt"))), {}, {}});
    admin::clsHuffman coder;
    for (DataSet& set : sets) {
        // The coder works on the buffer it is handed, so the original bytes are copied first and
        // kept for comparison.
        set.container = set.bytes;
        coder.EncodeByte(set.container, qint32(set.container.size()));
        set.deflated = Deflate(set.bytes);
        // A round trip through each coder must give back the original bytes; otherwise main
        // returns 1 before any timing.
        QByteArray check = set.container;
        coder.DecodeByte(check, qint32(check.size()));
        if (check != set.bytes || Inflate(set.deflated, set.bytes.size()) != set.bytes)
            return 1;
    }

    for (const DataSet& set : sets) {
        // The registered lambda holds set by reference and the bodies hold coder by reference, so
        // sets must not grow or go away before RunSpecifiedBenchmarks.
        const auto add = [&](const std::string& what, auto body) {
            benchmark::RegisterBenchmark((what + '/' + set.name).c_str(),
                                         [&set, body](benchmark::State& state) {
                                             for (auto _ : state)
                                                 body(set);
                                             // Bytes processed counts the original size for
                                             // decoding too, so the throughput of all four
                                             // benchmarks is measured on uncompressed bytes.
                                             state.SetBytesProcessed(state.iterations() * set.bytes.size());
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(1.0);
        };
        add("HuffmanEncode", [&coder](const DataSet& data) {
            // Each iteration copies the input first, since encoding rewrites its buffer; the copy
            // is part of the timed work.
            QByteArray buffer = data.bytes;
            coder.EncodeByte(buffer, qint32(buffer.size()));
            benchmark::DoNotOptimize(buffer.data());
        });
        add("ZlibHuffmanDeflate", [](const DataSet& data) {
            QByteArray output = Deflate(data.bytes);
            benchmark::DoNotOptimize(output.data());
        });
        add("HuffmanDecode", [&coder](const DataSet& data) {
            QByteArray buffer = data.container;
            coder.DecodeByte(buffer, qint32(buffer.size()));
            benchmark::DoNotOptimize(buffer.data());
        });
        add("ZlibInflate", [](const DataSet& data) {
            QByteArray output = Inflate(data.deflated, data.bytes.size());
            benchmark::DoNotOptimize(output.data());
        });
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-10s %12s %12s %12s %14s %14s\n", "data", "bytes", "HE3 bytes", "zlib bytes", "encode ratio",
                "decode ratio");
    for (const DataSet& set : sets) {
        const auto ratio = [&](const std::string& ours, const std::string& zlib) {
            const auto a = reporter.seconds.find(ours + '/' + set.name);
            const auto b = reporter.seconds.find(zlib + '/' + set.name);
            // The ratio is zlib time over coder time: zlib at 120 ms against the coder at 80 ms
            // gives 1.50; a benchmark that failed or was filtered out gives 0.00.
            return a == reporter.seconds.end() || b == reporter.seconds.end() ? 0.0 : b->second / a->second;
        };
        std::printf("%-10s %12lld %12lld %12lld %14.2f %14.2f\n", set.name.c_str(), qint64(set.bytes.size()),
                    qint64(set.container.size()), qint64(set.deflated.size()),
                    ratio("HuffmanEncode", "ZlibHuffmanDeflate"), ratio("HuffmanDecode", "ZlibInflate"));
    }
    std::printf("(ratio = zlib time / coder time on the same data: above 1 means the coder is faster)\n");
    benchmark::Shutdown();
    return 0;
}
