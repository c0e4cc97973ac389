// The check of every page at a company file's open, beside another copy of
// the program that saves into the file: nothing this program does lets go of
// a lock that one of its connections holds (POSIX locks belong to the
// process, and closing any descriptor of the file drops them all), so another
// copy's commit never lands in the middle of the check, and a sound file is
// never told damaged.
#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "platform/db/Db.h"
#include "platform/db/ReadAhead.h"
#include "support/CompanyFixture.h"
#include "support/CopyProcess.h"
#include "support/OtherUser.h"

namespace {

// What the copy that saves is told through its environment.
constexpr const char* kSavedFile = "VELLMARK_SAVING_COPY_FILE";
constexpr const char* kSignals = "VELLMARK_SAVING_COPY_SIGNALS";

// Another user's save of one customer, made at once: refused while this
// process holds any lock on the file.
const QString kOneCustomer = QStringLiteral("insert into customers (customer_name) values ('Other User')");

// Another copy's save, run in a process of its own: SQLite's locks between
// connections of one process are kept by SQLite itself, not by the file's locks.
testsupport::CopyRun SaveFromAnotherProcess(const QString& path)
{
    return testsupport::RunCopy(QStringLiteral("SavingCopy.SavesOnceWithoutWaiting"), {{kSavedFile, path}});
}

class CheckBesideASavingCopy : public testsupport::CompanyFixture {};

} // namespace

TEST(SavingCopy, SavesOnceWithoutWaiting)
{
    const QString path = qEnvironmentVariable(kSavedFile);
    if (path.isEmpty() || !qEnvironmentVariable(kSignals).isEmpty())
        GTEST_SKIP() << "run by CheckBesideASavingCopy as the other copy";
    EXPECT_TRUE(testsupport::WriteWithoutWaiting(path, kOneCustomer));
}

// Saves 200 customers a commit without pause until told to stop, touching a
// file after its first commit.
TEST(SavingCopy, SavesWithoutPauseUntilToldToStop)
{
    const QString path = qEnvironmentVariable(kSavedFile);
    const QString folder = qEnvironmentVariable(kSignals);
    if (path.isEmpty() || folder.isEmpty())
        GTEST_SKIP() << "run by CheckBesideASavingCopy as the other copy";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 60000);
    const char* save = "BEGIN IMMEDIATE; "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                       "INSERT INTO customers (customer_name, customer_address, customer_email) "
                       "SELECT 'Saved ' || hex(randomblob(6)), hex(randomblob(20)), hex(randomblob(8)) FROM n; "
                       "COMMIT;";
    int commits = 0;
    while (!QFile::exists(folder + "/stop")) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, save, nullptr, nullptr, &error);
        ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
        if (++commits == 1)
            testsupport::TouchFile(folder + "/saving");
    }
    sqlite3_close(db);
    QFile counted(folder + "/commits");
    ASSERT_TRUE(counted.open(QIODevice::WriteOnly));
    counted.write(QByteArray::number(commits));
}

// A read that the program holds keeps another process's commit out while the
// check's read-ahead reads the file and after it has ended.
TEST_F(CheckBesideASavingCopy, AReadHeldKeepsAnotherProcesssCommitOutWhileAndAfterTheReadAhead)
{
    for (int customer = 1; customer <= 3; ++customer)
        exec("insert into customers (customer_name) values ('Customer')");
    // A statement stepped to its first row holds its read until it is reset.
    platform::db::RowReader reading(core::DbConnection(), QStringLiteral("select customer_id from customers"));
    ASSERT_TRUE(reading.next());
    {
        const platform::db::ReadAhead ahead(databasePath());
        const testsupport::CopyRun meanwhile = SaveFromAnotherProcess(databasePath());
        EXPECT_FALSE(meanwhile.passed()) << "another process saved while the read was held";
        EXPECT_TRUE(meanwhile.output.contains("database is locked")) << meanwhile.output.toStdString();
    }
    const testsupport::CopyRun after = SaveFromAnotherProcess(databasePath());
    EXPECT_FALSE(after.passed()) << "another process saved while the read was held";
    EXPECT_TRUE(after.output.contains("database is locked")) << after.output.toStdString();
    reading.reset();
    const testsupport::CopyRun letGo = SaveFromAnotherProcess(databasePath());
    EXPECT_TRUE(letGo.passed()) << letGo.output.toStdString();
}

// A hundred first opens of a sound file, each checked page by page, while
// another process saves into it without pause: none is told damaged.
TEST_F(CheckBesideASavingCopy, AHundredOpensOfASoundFileWhileAnotherProcessSavesAreNeverToldDamaged)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
         "INSERT INTO customers (customer_name, customer_address, customer_email) "
         "SELECT 'Customer ' || i, hex(randomblob(20)), hex(randomblob(8)) FROM n");
    platform::db::CloseDatabase();
    const QTemporaryDir signalFolder;
    ASSERT_TRUE(signalFolder.isValid());
    const QString folder = signalFolder.path();
    const std::unique_ptr<QProcess> saving =
        testsupport::StartCopy(QStringLiteral("SavingCopy.SavesWithoutPauseUntilToldToStop"),
                               {{kSavedFile, databasePath()}, {kSignals, folder}});
    ASSERT_TRUE(testsupport::WaitForFile(folder + "/saving", saving.get())) << saving->readAll().toStdString();
    int damaged = 0;
    QString firstSaid;
    for (int open = 0; open < 100; ++open) {
        core::App().CheckedCompanyFiles.clear();
        try {
            core::OpenCompanyDatabase(databasePath());
        } catch (const core::DamagedCompanyFile& error) {
            if (damaged++ == 0)
                firstSaid = error.description();
        }
        platform::db::CloseDatabase();
    }
    testsupport::TouchFile(folder + "/stop");
    EXPECT_TRUE(testsupport::CopyPassed(*saving));
    EXPECT_EQ(damaged, 0) << firstSaid.toStdString();
    QFile counted(folder + "/commits");
    ASSERT_TRUE(counted.open(QIODevice::ReadOnly));
    // The other copy saved all along, not only before the first open.
    EXPECT_GT(counted.readAll().toInt(), 100);
}
