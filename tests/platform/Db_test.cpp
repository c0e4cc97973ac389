#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/db/ReadTest.h"
#include "platform/db/TextRules.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HeldFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/HeldLock.h"
#include "support/OtherUser.h"

using testsupport::HeldLock;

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

// Nothing may wait for the user while the company file is held (a write, or
// reads held together): the seams of the boxes and dialogs report each one
// shown then, and the tests' responder fails the test on it.
TEST_F(DbLayer, ABoxShownWhileTheFileIsHeldIsReported)
{
    QStringList held;
    platform::ui::SetHeldFileObserver([&held](const QString& shown) { held << shown; });
    const auto showEach = [this](const QString& when) {
        messages.expectOk();
        platform::ui::inform(when);
        messages.expectYes();
        platform::ui::question(when);
        messages.expectInput(QString());
        platform::ui::inputBox(when);
        openFileAnswers << QString();
        platform::ui::OpenFileName(nullptr, {.title = when, .folder = {}, .fileName = {}, .filter = {}});
    };
    showEach("before");
    {
        Transaction transaction;
        showEach("writing");
        transaction.commit();
    }
    showEach("after the commit");
    {
        ReadTogether together(Connection());
        EXPECT_TRUE(Scalar("select count(*) from departments").isValid());
        showEach("reading");
    }
    showEach("after the reads");
    EXPECT_EQ(held,
              (QStringList{"writing", "writing", "writing", "writing", "reading", "reading", "reading", "reading"}));
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(DbLayer, ASaveThatAnotherUserKeepsBusyChangesNothingAndSaysSo)
{
    struct Case {
        const char* name;
        HeldLock::Kind kind;
    };
    const Case cases[] = {
        {"another user's save: the begin waits", HeldLock::Kind::Writing},
        {"another user's read: the commit waits", HeldLock::Kind::Reading},
        {"another user's commit: even reading waits", HeldLock::Kind::Exclusive},
    };
    const auto save = [] {
        return platform::ui::TrapErrors([] {
            Transaction transaction;
            Execute("insert into departments (dept_name) values ('Busy one')");
            Execute("insert into departments (dept_name) values ('Busy two')");
            transaction.commit();
        });
    };
    const int before = count("departments");
    testsupport::SetSharedConnectionWait(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            HeldLock other(databasePath(), c.kind);
            ASSERT_TRUE(other.holding());
            messages.clear();
            messages.expectOk();
            EXPECT_FALSE(save());
            EXPECT_EQ(messages.texts(), QStringList{kDatabaseBusy});
        }
        EXPECT_EQ(count("departments"), before);
    }
    EXPECT_TRUE(save());
    EXPECT_EQ(count("departments"), before + 2);
}

TEST_F(DbLayer, ACopyWaitsForAnotherUserBetweenShortTriesUpToItsLimit)
{
    const QString to = programFolder() + "/Database/copy.db";
    QFile::copy(databasePath(), to);
    QSqlDatabase copy = OpenDatabase(to, "copy");
    Execute(copy, "update settings set setting_value = 'copy' where setting_id = 5");
    std::optional<HeldLock> other;
    std::vector<std::chrono::milliseconds> pauses;
    int letGoAt = 0;
    BusyWait wait;
    wait.pause = [&](std::chrono::milliseconds waited) {
        pauses.push_back(waited);
        if (static_cast<int>(pauses.size()) == letGoAt)
            other->release();
        QTest::qWait(20);
    };

    // Kept longer than the limit: nothing copied. It tried several times
    // within a limit shorter than a connection's busy timeout (each try
    // waits a tenth of a second, the limit leaves room for many more under
    // any load), pausing between its tries with the time waited so far, each
    // under the limit, and gave up at the first try past it.
    wait.limit = std::chrono::milliseconds(2000);
    other.emplace(to, HeldLock::Kind::Writing);
    QElapsedTimer took;
    took.start();
    EXPECT_THROW(CopyDatabase(Connection(), copy, wait), DatabaseBusy);
    EXPECT_GE(took.elapsed(), 2000);
    ASSERT_GT(pauses.size(), 1u);
    EXPECT_TRUE(std::is_sorted(pauses.begin(), pauses.end()));
    EXPECT_LT(pauses.back(), wait.limit);
    other.reset();
    EXPECT_EQ(Scalar(copy, "select setting_value from settings where setting_id = 5").toString(), "copy");

    // Let go after several tries: the copy goes through at the next.
    wait.limit = std::chrono::seconds(20);
    pauses.clear();
    letGoAt = 3;
    other.emplace(to, HeldLock::Kind::Writing);
    CopyDatabase(Connection(), copy, wait);
    EXPECT_EQ(pauses.size(), 3u);
    EXPECT_EQ(Scalar(copy, "select setting_value from settings where setting_id = 5").toString(),
              scalar("select setting_value from settings where setting_id = 5").toString());
    copy = QSqlDatabase();
    CloseDatabase("copy");
}

// A write begun with a wait of its own (an upgrade's) tries in short tries,
// the caller's window handling its events between them, until the other
// user lets go; kept past its limit, it gives up with nothing written.
TEST_F(DbLayer, AWriteBegunWithAWaitOfItsOwnTriesUntilTheOtherUserLetsGo)
{
    std::optional<HeldLock> other;
    int pauses = 0;
    int letGoAt = 3;
    // The time waited as the program tells it at each pause.
    std::vector<std::chrono::milliseconds> waited;
    BusyWait wait;
    wait.pause = [&](std::chrono::milliseconds sofar) {
        waited.push_back(sofar);
        if (++pauses == letGoAt)
            other->release();
    };
    const auto write = [&] {
        Transaction transaction(Connection(), wait);
        Execute("update settings set setting_value = 'written' where setting_id = 5");
        transaction.commit();
    };
    other.emplace(databasePath(), HeldLock::Kind::Writing);
    write();
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(scalar("select setting_value from settings where setting_id = 5").toString(), "written");
    // Each try waited inside SQLite, as the program's clock at each pause
    // tells: its own short wait, never SQLite's whole busy timeout. A sleep
    // never ends early, so a try that waited is at least half its wait long.
    std::chrono::milliseconds before{0};
    for (const std::chrono::milliseconds sofar : waited) {
        const std::chrono::milliseconds tried = sofar - before;
        EXPECT_GE(tried, wait.eachTry / 2) << "a try that did not wait";
        EXPECT_LT(tried, kBusyTimeout - wait.eachTry) << "a try that waited the whole busy timeout";
        before = sofar;
    }

    // Kept past its limit: however long each try takes on a busy machine,
    // the program's own clock decides. It paused only before its limit, and
    // gave up with nothing written.
    exec("update settings set setting_value = 'before' where setting_id = 5");
    wait.limit = std::chrono::milliseconds(1000);
    pauses = 0;
    letGoAt = 0;
    waited.clear();
    other.emplace(databasePath(), HeldLock::Kind::Writing);
    EXPECT_THROW(write(), DatabaseBusy);
    EXPECT_TRUE(std::is_sorted(waited.begin(), waited.end()));
    EXPECT_TRUE(
        std::all_of(waited.begin(), waited.end(), [&](std::chrono::milliseconds sofar) { return sofar < wait.limit; }));
    other.reset();
    EXPECT_EQ(scalar("select setting_value from settings where setting_id = 5").toString(), "before");
}

// Inside a transaction of the caller's (an upgrade's steps), a script goes
// whole or not at all, and the caller's own writes stand.
TEST_F(DbLayer, AScriptInsideATransactionGoesWholeOrNotAtAll)
{
    Transaction transaction;
    Execute("insert into departments (dept_id, dept_name) values (60, 'Before')");
    EXPECT_THROW(ExecuteScript(Connection(), "insert into departments (dept_id, dept_name) values (61, 'Half');"
                                             "insert into no_such_table values (1);"),
                 DbError);
    ExecuteScript(Connection(), "insert into departments (dept_id, dept_name) values (62, 'Whole');"
                                "update departments set dept_name = 'Whole too' where dept_id = 60;");
    transaction.commit();
    EXPECT_EQ(testsupport::Rows("select dept_id, dept_name from departments where dept_id >= 60 order by 1"),
              "60 Whole too | 62 Whole");
}

TEST_F(DbLayer, OpeningAMissingFileIsAnErrorAndCreatesNothing)
{
    const QString missing = programFolder() + "/Database/nothing.db";
    EXPECT_THROW(OpenDatabase(missing, "other"), DbError);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(DbLayer, RowReaderGivesTheValuesAStatementGives)
{
    Execute("create table mixed (a integer, b real, c text, d blob, e text)");
    Execute("insert into mixed values (:a, :b, :c, :d, null)",
            {{":a", 42}, {":b", 2.5}, {":c", QStringLiteral("Zoë's")}, {":d", QByteArray("\x01\x00z", 3)}});
    Execute("insert into mixed values (9007199254740993, -0.1, '', null, 'x')");
    const QString sql = QStringLiteral("select a, b, c as [Name #], d, e from mixed where a >= :low or c = :low "
                                       "order by a");
    Statement statement(sql);
    statement.bind(":low", 0).exec();
    RowReader reader(Connection(), sql);
    reader.bind(":low", 0).bind(":unused", 1);
    ASSERT_EQ(reader.columnCount(), statement.columnCount());
    for (int column = 0; column < reader.columnCount(); ++column)
        EXPECT_EQ(reader.columnName(column), statement.columnName(column));
    EXPECT_EQ(reader.columnIndex("name #"), 2);
    EXPECT_EQ(reader.columnIndex("missing"), -1);
    int rows = 0;
    while (statement.next()) {
        ASSERT_TRUE(reader.next());
        ++rows;
        for (int column = 0; column < reader.columnCount(); ++column) {
            SCOPED_TRACE(column);
            const QVariant expected = statement.value(column);
            const QVariant actual = reader.value(column);
            EXPECT_EQ(actual.typeId(), expected.typeId());
            EXPECT_EQ(actual.isNull(), expected.isNull());
            EXPECT_EQ(actual, expected);
        }
    }
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.next());

    EXPECT_THROW(RowReader(Connection(), "select * from no_such_table"), DbError);
}

// A damaged page met partway through a query's rows is an error that names
// the file, whichever reader steps onto it; never the end of the rows.
TEST_F(DbLayer, AReadThatADamagedPageFailsPartwayIsAnErrorNamingTheFileThatLetsGoOfIt)
{
    const QString path = programFolder() + "/Database/torn.db";
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    const QString connection = QStringLiteral("Torn");
    constexpr int kRows = 2000;
    {
        const QSqlDatabase db = OpenDatabase(path, connection);
        Execute(db, "create table saved (n integer)");
        Execute(db, "create table copied (id integer primary key, body text)");
        Execute(db, "create table filler (id integer primary key, body text)");
        Execute(db, QStringLiteral("with recursive k(n) as (select 1 union all select n+1 from k where n<%1)"
                                   " insert into filler select n, printf('%.*c', 300, 'x') from k")
                        .arg(kRows));
    }
    CloseDatabase(connection);
    // The last page the rows filled, holding the last of them, garbled.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(100);
    const int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    ASSERT_TRUE(file.seek(file.size() - pageSize));
    ASSERT_EQ(file.write(QByteArray(pageSize, '\x5a')), pageSize);
    file.close();
    QSqlDatabase db = OpenDatabase(path, connection);
    sqlite3* const handle = SqliteHandle(db);

    // Told naming the file, with the file let go at once: while what failed
    // still stands (the caller's statement, its transaction ended by its own
    // guard), another user saves.
    int saves = 0;
    const auto told = [&](const DbError& error) {
        EXPECT_EQ(error.code() & 0xff, SQLITE_CORRUPT);
        EXPECT_FALSE(dynamic_cast<const DatabaseBusy*>(&error)) << "a damaged page told as a busy file";
        EXPECT_TRUE(error.description().startsWith("The company file '" + QDir::toNativeSeparators(path) +
                                                   "' could not be read: "))
            << error.description().toStdString();
    };
    const auto letGo = [&] {
        EXPECT_FALSE(InTransaction(db)) << "the next read would hold the file";
        EXPECT_EQ(sqlite3_txn_state(handle, "main"), SQLITE_TXN_NONE) << "the file is still held";
        EXPECT_TRUE(
            testsupport::WriteWithoutWaiting(path, QStringLiteral("insert into saved values (%1)").arg(++saves)));
    };
    const QString rows = QStringLiteral("select id, body from filler order by id");
    const QString copy = QStringLiteral("insert into copied select id, body from filler");
    struct Case {
        const char* name;
        bool partway; // rows were read before the damaged page
        std::function<void(int& rows)> run;
    };
    // The failing step, checked while the statement that failed still stands.
    const auto standing = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& error) {
            told(error);
            letGo();
            throw;
        }
    };
    const Case cases[] = {
        {"a statement's rows", true,
         [&](int& read) {
             Statement statement(db, rows);
             statement.exec();
             standing([&] {
                 while (statement.next())
                     ++read;
             });
         }},
        {"a row reader's rows", true,
         [&](int& read) {
             RowReader reader(db, rows);
             standing([&] {
                 while (reader.next())
                     ++read;
             });
         }},
        {"a sum read whole on the first step", false,
         [&](int&) {
             Statement statement(db, "select sum(length(body)) from filler");
             standing([&] { statement.exec(); });
         }},
        {"a statement's write that reads the page", false,
         [&](int&) {
             Statement statement(db, copy);
             standing([&] { statement.exec(); });
         }},
        {"a row reader's write that reads the page", false,
         [&](int&) {
             RowReader reader(db, copy);
             standing([&] { reader.next(); });
         }},
        {"rows read together", true,
         [&](int& read) {
             const ReadTogether together(db);
             RowReader reader(db, rows);
             while (reader.next())
                 ++read;
         }},
        {"rows read inside a write", true,
         [&](int& read) {
             Transaction transaction(db);
             Execute(db, "insert into saved values (0)");
             Statement statement(db, rows);
             statement.exec();
             while (statement.next())
                 ++read;
             transaction.commit();
         }},
        // SQLite refuses to commit a write whose read met the damaged page.
        {"a write whose failed read went unseen", false,
         [&](int&) {
             Transaction transaction(db);
             Execute(db, "insert into saved values (0)");
             try {
                 Scalar(db, "select sum(length(body)) from filler");
             } catch (const DbError&) {
             }
             transaction.commit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int read = 0;
        try {
            c.run(read);
            ADD_FAILURE() << "the rows ended after " << read << " without an error";
        } catch (const DbError& error) {
            told(error);
            if (c.partway) {
                EXPECT_GT(read, 0) << "the read did not fail partway";
                EXPECT_LT(read, kRows);
            }
        }
        letGo();
    }
    // Nothing of a failed write stayed, and the connection writes as before.
    EXPECT_EQ(Scalar(db, "select count(*) from copied").toInt(), 0);
    EXPECT_EQ(Scalar(db, "select count(*) from saved where n = 0").toInt(), 0);
    EXPECT_EQ(Execute(db, "insert into saved values (-1)"), 1);
    EXPECT_EQ(Scalar(db, "select count(*) from saved").toInt(), saves + 1);
    db = QSqlDatabase();
    CloseDatabase(connection);
}

TEST_F(DbLayer, RowReaderRunsOnePreparedInsertForEveryRow)
{
    Execute("create table work (n integer, label text, amount real)");
    RowReader insert(Connection(), "insert into work values (?, ?, ?)");
    const QVariant rows[][3] = {{1, QString(""), 2.5}, {2, QStringLiteral("Zoë's"), QVariant()}};
    for (const auto& row : rows) {
        insert.reset();
        EXPECT_FALSE(insert.bindAt(0, row[0]).bindAt(1, row[1]).bindAt(2, row[2]).next());
    }
    // The empty label is stored as an empty text, not as Null.
    EXPECT_EQ(Scalar("select group_concat(row, '|') from (select n || ':' || label || ':' || ifnull(amount, 'null')"
                     " as row from work order by n)")
                  .toString(),
              "1::2.5|2:Zoë's:null");
    EXPECT_THROW(insert.bindAt(3, 1), DbError);
    EXPECT_THROW(insert.bindAt(-1, 1), DbError);

    // A write that fails is told in SQLite's own words: nothing failed to read.
    insert.reset();
    Execute("create unique index work_n on work (n)");
    try {
        insert.bindAt(0, 1).next();
        ADD_FAILURE() << "the second row 1 was written";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.description().startsWith("UNIQUE constraint failed")) << error.description().toStdString();
    }
}

TEST(Formats, StoredTextsAndNumberPatterns)
{
    EXPECT_EQ(DateText(QDate(2024, 2, 29)), "2024-02-29");
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9))), "2024-02-29 07:05:09");
    EXPECT_EQ(TimeText(QTime(7, 5, 9)), "07:05:09");
    EXPECT_FALSE(DateValue(QDate()).isValid());
    EXPECT_EQ(ParseDate("2024-02-29 07:05:09"), QDate(2024, 2, 29));
    for (const char* text : {"2023-02-29", "2024-13-01", "2024-00-10", "0000-01-01", "2024-1-05", "2024/01/05", "x"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseDate(text), QDate::fromString(QString(text).left(10), "yyyy-MM-dd"));
    }
    EXPECT_EQ(ParseDate(" 2024-01-05 "), QDate(2024, 1, 5));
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
        // Whole cents, and amounts past them.
        {0.05, "0.05", ""},
        {-0.05, "-0.05", ""},
        {-0.0, "0.00", ""},
        {-7, "-7.00", "-7"},
        {100, "100.00", "100"},
        {1000.1, "1,000.10", "1,000"},
        {123456.78, "123,456.78", "123,457"},
        {1099511627776.25, "1,099,511,627,776.25", "1,099,511,627,776"},
        // A quantity times a price, a few units of the last place off its cents.
        {3 * 19.99, "59.97", "60"},
        {0.1 + 0.2, "0.30", ""},
        {-3 * 1.1, "-3.30", "-3"},
        // Read to 15 significant digits: a binary product a hair below a half is the half.
        {53 * 333.335, "17,666.76", "17,667"},
        {3 * 333.335, "1,000.01", "1,000"},
        {-53 * 333.335, "-17,666.76", "-17,667"},
        {0.5 * 10.25 + 0.5 * 10.25 + 0.005, "10.26", "10"},
        {1.0049999999999, "1.00", "1"},
        {2000000.0049999, "2,000,000.00", "2,000,000"},
        {123456789012.355, "123,456,789,012.36", "123,456,789,012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::setprecision(15) << c.value);
        EXPECT_EQ(FormatMoney(c.value), c.money);
        EXPECT_EQ(FormatWhole(c.value), c.whole);
    }
    EXPECT_EQ(RoundHalfAway(2.675, 2), 2.68);
    EXPECT_EQ(RoundHalfAway(-1.005, 2), -1.01);
    EXPECT_EQ(RoundHalfAway(12345678.125, 2), 12345678.13);
    EXPECT_EQ(RoundHalfAway(50000000, 2), 50000000.0);
    EXPECT_EQ(RoundHalfAway(1234.5, 0), 1235.0);
    EXPECT_EQ(RoundHalfAway(53 * 333.335, 2), 17666.76);
    EXPECT_EQ(RoundHalfAway(3 * 333.335, 2), 1000.01);
    EXPECT_EQ(RoundHalfAway(100 * 152824.11 / 78876.96, 1), 193.8);
    EXPECT_EQ(RoundHalfAway(1.0 / 3, 4), 0.3333);
}

// Totals written with the decimals of their figures, at least two, and
// thousands separators; the decimals a figure has, as the program reads it.
TEST(Formats, TotalsShowTheDecimalsOfTheirFigures)
{
    struct Case {
        const char* name;
        double total;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {"thousandths", 1 + 2.5 + 0.333 + 12.25, 3, "16.083"},
        {"whole units", 120824, 0, "120,824.00"},
        {"tenths", 1234567.5, 1, "1,234,567.50"},
        {"a sum's noise", 0.1 + 0.2, 1, "0.30"},
        {"below zero", -2.25, 2, "-2.25"},
        {"a thousandth alone", 0.001, 3, "0.001"},
        {"nothing", 0, 0, "0.00"},
        {"a binary product", 53 * 333.335, 3, "17,666.755"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FigureDecimals(c.total), c.decimals);
        EXPECT_EQ(FormatTotal(c.total), c.text);
    }
    EXPECT_EQ(FormatDecimals(2.675, 2), "2.68");
    EXPECT_EQ(FormatDecimals(1234.5, 0), "1,235");
    EXPECT_EQ(FormatDecimals(-0.0004, 3), "0.000");
}

// A percent of two printed figures, worked in decimal and rounded half away
// from zero to the decimals it prints with; nothing against a whole of 0.00.
TEST(Formats, PercentsAtAHalfRoundAwayFromZero)
{
    struct Case {
        const char* name;
        double part;
        double whole;
        int decimals;
        std::optional<double> percent;
    };
    const Case cases[] = {
        {"exactly 193.75", 152824.11, 78876.96, 1, 193.8},
        {"exactly 143.75", 144.67, 100.64, 1, 143.8},
        {"a half below zero", -144.67, 100.64, 1, -143.8},
        {"two decimals", 1, 3, 2, 33.33},
        {"two thirds", 2, 3, 1, 66.7},
        {"an eighth", 1, 8, 1, 12.5},
        {"the figures as printed: 1.005 is 1.01", 1.005, 2, 2, 50.5},
        {"whole percent", 1, 8, 0, 13},
        {"against 0.00", 5, 0.004, 1, std::nullopt},
        {"against nothing", 5, 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PercentOf(c.part, c.whole, c.decimals), c.percent);
    }
}

// Texts compare without regard to the case of any letter, in the collation and in like.
TEST_F(DbLayer, EveryLetterComparesWithoutRegardToCase)
{
    struct Case {
        const char* sql;
        QVariant expected;
    };
    const Case cases[] = {
        {"select 'JÜRGEN' = 'Jürgen' collate nocase", 1},
        {"select 'CAFÉ' = 'Café' collate nocase", 1},
        {"select 'ŁÓDŹ' = 'łódź' collate nocase", 1},
        {"select 'ΣΟΦΙΑ' = 'σοφια' collate nocase", 1},
        {"select 'Jürgen' = 'Jurgen' collate nocase", 0},
        {"select 'apple' < 'Banana' collate nocase", 1},
        {"select 'abc' < 'ABCD' collate nocase", 1},
        {"select 'Über Supplies' like '%über%'", 1},
        {"select 'ÉCOLE' like 'é_ole'", 1},
        {"select 'Łx' like '_X'", 1},
        {"select 'Łx' like '_'", 0},
        {"select '50% off' like '50\\%%' escape '\\'", 1},
        {"select '500 off' like '50\\%%' escape '\\'", 0},
        {"select 'a_b' like 'A\\_B' escape '\\'", 1},
        {"select 'axb' like 'A\\_B' escape '\\'", 0},
        {"select 'abc' like '%%%c'", 1},
        {"select 'abc' like ''", 0},
        {"select null like 'a'", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QVariant result = Scalar(QString::fromUtf8(c.sql));
        if (c.expected.isNull())
            EXPECT_TRUE(result.isNull());
        else
            EXPECT_EQ(result.toInt(), c.expected.toInt());
    }
    EXPECT_THROW(Scalar("select 'a' like 'a' escape 'xy'"), DbError);

    // Stored rows: an index on a case-blind column finds every spelling.
    Execute("create table names (name text collate nocase)");
    Execute("create index names_name on names (name)");
    for (const char* name : {"Über Supplies", "ÜBER SUPPLIES", "Uber", "Zed", "apple"})
        Execute("insert into names values (:n)", {{":n", QString::fromUtf8(name)}});
    EXPECT_EQ(Scalar("select count(*) from names where name = 'über supplies'").toInt(), 2);
    EXPECT_EQ(Scalar("select count(distinct name) from names").toInt(), 4);
}

TEST_F(DbLayer, ShownDateGivesWhatSqlitesDateParsingGives)
{
    const QVariant cases[] = {
        QStringLiteral("2026-02-15"),
        QStringLiteral("2024-02-29"),
        QStringLiteral("2025-12-31"),
        QStringLiteral("2026-01-01"),
        QStringLiteral("2025-02-29"),
        QStringLiteral("2026-02-31"),
        QStringLiteral("2026-13-01"),
        QStringLiteral("2026-00-10"),
        QStringLiteral("2026-04-00"),
        QStringLiteral("2026-02-15 23:59:59"),
        QStringLiteral("2026-2-5"),
        QStringLiteral("0999-05-01"),
        QStringLiteral("abcd-ef-gh"),
        QStringLiteral(""),
        2461086.5,
        QVariant(),
    };
    const QString expected = QStringLiteral("select ") + ShownDateSql(QStringLiteral(":d"));
    for (const QVariant& stored : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        const QVariant shown = Scalar("select shown_date(:d)", {{":d", stored}});
        const QVariant parsed = Scalar(expected, {{":d", stored}});
        EXPECT_EQ(shown.isNull(), parsed.isNull());
        EXPECT_EQ(shown.toString(), parsed.toString());
    }
    EXPECT_EQ(Scalar("select shown_date('2026-02-05')").toString(), "Feb 05, 2026");
}

// The figures that stored triggers and the prints round in SQL are rounded by
// the one rounding: round_half_away gives what RoundHalfAway gives on every
// value, also where SQLite's own round() decides a half the other way
// (4319.314999999999, lines of 4,936.36 less 12.5 %, is 4,319.32, not 4,319.31).
TEST_F(DbLayer, TheSqlRoundingIsTheOneRounding)
{
    const double fees = 40 * 84.213 + 5 * 16.263 + 15 * 73.717 + 13 * 29.29;
    std::vector<double> values = {0,
                                  -0.0,
                                  fees - fees * 12.5 / 100.0,
                                  53 * 333.335,
                                  -53 * 333.335,
                                  3 * 333.335,
                                  11732047.325,
                                  12349523.5 - 12349523.5 * 5 / 100.0,
                                  1.005,
                                  -1.005,
                                  2.675,
                                  0.125,
                                  843658986.7349999,
                                  503295993.99499995,
                                  -47884515.794999994,
                                  5000000000000.005,
                                  999999999999.995,
                                  123456789012345.67,
                                  4503599627370497.0,
                                  1e300};
    // Amounts as documents make them: a gross less a discount, less what was paid.
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<long long> cents(1, 100000000000LL);
    std::uniform_int_distribution<long long> thousandths(1, 1000000000LL);
    const double discounts[] = {5, 12.5, 7, 3.3, 10, 15, 33.33, 0};
    for (int i = 0; i < 20000; ++i) {
        const double gross = i % 3 ? double(cents(random)) / 100 : double(thousandths(random) % 1000) * 333.335;
        const double net = gross - gross * discounts[i % 8] / 100.0;
        values.push_back(i % 2 ? net : net - double(cents(random) % 1000000000) / 100);
    }
    Statement round("select round_half_away(:value, 2), round_half_away(:value, 0)");
    int differing = 0;
    for (const double value : values) {
        round.bind(":value", value).exec();
        ASSERT_TRUE(round.next());
        const double sql = round.value(0).toDouble();
        const double whole = round.value(1).toDouble();
        if (RoundHalfAway(value, 2) != sql || RoundHalfAway(value, 0) != whole ||
            FormatMoney(value) != FormatMoney(sql)) {
            ADD_FAILURE() << std::setprecision(17) << value << ": " << RoundHalfAway(value, 2) << " against " << sql;
            if (++differing == 10)
                break;
        }
    }
    EXPECT_EQ(Scalar("select round_half_away(:v, 2)", {{":v", fees - fees * 12.5 / 100.0}}).toDouble(), 4319.32);
    EXPECT_EQ(Scalar("select round_half_away(:v, 2)", {{":v", 53 * 333.335}}).toDouble(), 17666.76);
}

// A connection's write test runs inside every write: in a transaction's
// begin, and for a write made outside any transaction in one of its own. When
// it refuses, nothing is written; reads are never tested.
TEST_F(DbLayer, AConnectionsWriteTestRunsInsideEveryWriteAndRefusesWithNothingWritten)
{
    struct Refused : DbError {
        Refused() : DbError(QStringLiteral("refused")) {}
    };
    int tests = 0;
    bool refuse = false;
    SetWriteTest(QString::fromLatin1(kDbConnectionName), [&] {
        ++tests;
        // Inside the write transaction, with the write lock held.
        EXPECT_TRUE(InTransaction());
        if (refuse)
            throw Refused();
    });
    struct Case {
        const char* name;
        std::function<void()> write;
        int testsEach;
    };
    const Case cases[] = {
        {"a transaction of several statements",
         [] {
             Transaction transaction;
             Execute("insert into departments (dept_id, dept_name) values (60, 'A')");
             Execute("insert into departments (dept_id, dept_name) values (61, 'B')");
             transaction.commit();
         },
         1},
        {"a statement on its own", [] { Execute("insert into departments (dept_id, dept_name) values (60, 'A')"); }, 1},
        {"a row reader's insert",
         [] {
             RowReader insert(Connection(), "insert into departments (dept_id, dept_name) values (?, ?)");
             insert.bindAt(0, 60).bindAt(1, QStringLiteral("A")).next();
             insert.reset();
             insert.bindAt(0, 61).bindAt(1, QStringLiteral("B")).next();
         },
         2},
    };
    const int before = count("departments");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refuse = true;
        tests = 0;
        EXPECT_THROW(c.write(), Refused);
        EXPECT_EQ(tests, 1);
        EXPECT_EQ(count("departments"), before);
        EXPECT_FALSE(InTransaction());

        refuse = false;
        tests = 0;
        c.write();
        EXPECT_EQ(tests, c.testsEach);
        EXPECT_GT(count("departments"), before);
        EXPECT_FALSE(InTransaction());
        Execute("delete from departments where dept_id in (60, 61)");
    }
    // Reads, alone or in a statement that returns rows, are not tested.
    refuse = true;
    tests = 0;
    EXPECT_NO_THROW(Scalar("select count(*) from departments"));
    RowReader rows(Connection(), "select dept_id from departments");
    EXPECT_NO_THROW(while (rows.next()){});
    EXPECT_EQ(tests, 0);

    // Without a test, a write runs as it stands: a pragma that no transaction takes goes through.
    SetWriteTest(QString::fromLatin1(kDbConnectionName), {});
    EXPECT_NO_THROW(Execute("PRAGMA journal_mode=DELETE"));
    EXPECT_NO_THROW(Execute("insert into departments (dept_id, dept_name) values (62, 'C')"));
    EXPECT_EQ(count("departments"), before + 1);
}

// A connection's read test runs on a read that has begun, outside a write
// transaction, whenever the file changed since the test last passed (another
// user's save, say): a read of a file left as it was costs no test. A refused
// read lets go of the file at once, though its statement still stands, and
// the next read is tested again.
TEST_F(DbLayer, AConnectionsReadTestRunsWhenTheFileChangedAndARefusedReadLetsGoOfIt)
{
    struct Refused : DbError {
        Refused() : DbError(QStringLiteral("refused")) {}
    };
    const QString anotherSave = QStringLiteral("update setup set setup_company=setup_company||'.'");
    int tests = 0;
    bool refuse = false;
    SetReadTest(QString::fromLatin1(kDbConnectionName), [&] {
        ++tests;
        if (refuse)
            throw Refused();
    });
    struct Case {
        const char* name;
        // Reads, keeping what it read with in kept.
        std::function<void(std::shared_ptr<void>& kept)> read;
    };
    const Case cases[] = {
        {"a statement with rows",
         [](std::shared_ptr<void>& kept) {
             auto statement = std::make_shared<Statement>(QStringLiteral("select dept_id from departments"));
             kept = statement;
             statement->exec();
         }},
        {"a statement without a row",
         [](std::shared_ptr<void>& kept) {
             auto statement = std::make_shared<Statement>(QStringLiteral("select * from departments where dept_id<0"));
             kept = statement;
             statement->exec();
         }},
        {"a row reader's first row",
         [](std::shared_ptr<void>& kept) {
             auto rows = std::make_shared<RowReader>(Connection(), QStringLiteral("select dept_id from departments"));
             kept = rows;
             rows->next();
         }},
        {"a row reader's list read whole",
         [](std::shared_ptr<void>& kept) {
             auto rows = std::make_shared<RowReader>(Connection(), QStringLiteral("select dept_id from departments"));
             kept = rows;
             while (rows->next()) {
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<void> kept;
        ASSERT_TRUE(testsupport::WriteWithoutWaiting(databasePath(), anotherSave));
        tests = 0;
        c.read(kept);
        EXPECT_EQ(tests, 1);
        kept.reset();
        c.read(kept);
        EXPECT_EQ(tests, 1) << "the file is as it was";
        kept.reset();

        ASSERT_TRUE(testsupport::WriteWithoutWaiting(databasePath(), anotherSave));
        refuse = true;
        EXPECT_THROW(c.read(kept), Refused);
        EXPECT_TRUE(testsupport::WriteWithoutWaiting(databasePath(), anotherSave)) << "the refused read let go";
        kept.reset();
        EXPECT_THROW(c.read(kept), Refused) << "tested again";
        kept.reset();
        refuse = false;
        c.read(kept);
        kept.reset();
    }

    // Inside a write transaction the write test answers for the reads; while
    // statements are untested, neither test runs.
    tests = 0;
    ASSERT_TRUE(testsupport::WriteWithoutWaiting(databasePath(), anotherSave));
    {
        Transaction transaction;
        Scalar(QStringLiteral("select count(*) from departments"));
        transaction.commit();
    }
    EXPECT_EQ(tests, 0);
    SetWriteTest(QString::fromLatin1(kDbConnectionName), [&] { ++tests; });
    {
        const UntestedStatements untested;
        Execute(QStringLiteral("update setup set setup_company=setup_company"));
        Scalar(QStringLiteral("select count(*) from departments"));
    }
    EXPECT_EQ(tests, 0);
    Scalar(QStringLiteral("select count(*) from departments"));
    EXPECT_EQ(tests, 1) << "the file changed by the connection's own write";
    SetWriteTest(QString::fromLatin1(kDbConnectionName), {});
    SetReadTest(QString::fromLatin1(kDbConnectionName), {});
}

// A document's line amounts shared out of its fees: each line takes the cent
// below or above its exact amount and the lines add up to the fees as shown.
TEST(Formats, SharedAmountsAddUpToTheTotalAsShown)
{
    struct Case {
        const char* name;
        std::vector<double> amounts;
        double total;
        std::vector<double> shares;
    };
    const double half = 0.5 * 10.25;
    const double third = 10.0 / 3;
    const Case cases[] = {
        {"lines that round alone already add up keep their own rounding",
         {1.234, 2.345, 0.5},
         1.234 + 2.345 + 0.5,
         {1.23, 2.35, 0.5}},
        {"two halves of a cent: the earlier line takes the upper cent", {half, half}, 10.25, {5.13, 5.12}},
        {"the cents missing are spread, never all put on one line",
         std::vector<double>(10, half),
         51.25,
         {5.13, 5.13, 5.13, 5.13, 5.13, 5.12, 5.12, 5.12, 5.12, 5.12}},
        {"thirds: the one cent over goes to the first", {third, third, third}, 10, {3.34, 3.33, 3.33}},
        {"the line nearest its upper cent takes it", {1.004, 1.0049, 1.003}, 1.004 + 1.0049 + 1.003, {1.0, 1.01, 1.0}},
        {"the decimal value decides, as the page rounds it", {53 * 333.335}, 53 * 333.335, {17666.76}},
        {"two binary products a hair below their halves", {3 * 333.335, 3 * 333.335}, 6 * 333.335, {1000.01, 1000.0}},
        {"a line of a whole number of cents stays as it is", {12.5, half, half}, 22.75, {12.5, 5.13, 5.12}},
        {"no lines", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> shares = SharedAmounts(c.amounts, c.total);
        EXPECT_EQ(shares, c.shares);
    }
}

// The prints work figures in SQL from figures as they print: the rounding of
// the money format, never the database's own round().
TEST_F(DbLayer, FigureFunctionsWorkFiguresAsThePagePrintsThem)
{
    const double stored = 53 * 333.335; // 17666.754999999997, read 17666.755
    EXPECT_EQ(FormatMoney(stored), "17,666.76");
    EXPECT_EQ(Scalar("select round_half_away(:v, 2)", {{":v", stored}}).toDouble(), 17666.76);
    EXPECT_EQ(Scalar("select round_half_away(:v, 2)", {{":v", -stored}}).toDouble(), -17666.76);
    EXPECT_EQ(Scalar("select round_half_away(2.675, 2)").toDouble(), 2.68);
    EXPECT_TRUE(Scalar("select round_half_away(null, 2)").isNull());

    // Percents of printed figures, as PercentOf gives them.
    EXPECT_EQ(Scalar("select percent_of(152824.11, 78876.96, 1)").toDouble(), 193.8);
    EXPECT_EQ(Scalar("select percent_of(144.67, 100.64, 1)").toDouble(), 143.8);
    EXPECT_EQ(Scalar("select percent_of(1, 3, 2)").toDouble(), 33.33);
    EXPECT_TRUE(Scalar("select percent_of(1, 0.004, 1)").isNull());
    EXPECT_TRUE(Scalar("select percent_of(null, 3, 1)").isNull());

    // Each line's share, as SharedAmounts gives it over the document's lines in key order.
    Execute("create temp table lines(doc integer, line_id integer, qty real, price real)");
    Execute("insert into lines values (1, 12, 0.5, 10.25), (1, 11, 0.5, 10.25), (2, 20, 3, 33.335), (1, 13, null, 4)");
    Statement shares("select l.line_id, (select line_share(x.qty * x.price, x.line_id, l.line_id, null) from lines x "
                     "where x.doc = l.doc) from lines l order by l.line_id");
    shares.exec();
    std::vector<std::pair<int, QVariant>> got;
    while (shares.next())
        got.emplace_back(shares.value(0).toInt(), shares.value(1));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].second.toDouble(), 5.13);
    EXPECT_EQ(got[1].second.toDouble(), 5.12);
    EXPECT_TRUE(got[2].second.isNull()); // a line without an amount prints none
    EXPECT_EQ(got[3].second.toDouble(), 100.01);
    // A total given shares the lines out of it as it is shown.
    EXPECT_EQ(
        Scalar("select line_share(x.qty * x.price, x.line_id, 12, 10.254) from lines x where x.doc = 1").toDouble(),
        5.12);
}
