// The upgrade of an older company file against another copy of the program:
// a second process of this test program, started by the test, opens the same
// file. Two copies that open it at once upgrade it once, the one that waits
// saying that the file is being brought up to date; a copy killed at any of
// its writes into the file leaves it whole at its old version or whole at
// the new one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <sqlite3.h>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/frm_Upgrade.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/CopyProcess.h"

namespace {

const char* const kUpgradedFile = "VELLMARK_UPGRADED_FILE";
const char* const kSignals = "VELLMARK_UPGRADE_SIGNALS";
const char* const kKilledAtWrite = "VELLMARK_UPGRADE_KILLED_AT_WRITE";
// Documents whose totals round differently by the database's round() (up to
// version 6) and by the one rounding (version 7): document 1 nets 4,319.31
// against 4,319.32.
const QString kDocuments =
    "insert into customers (customer_id, customer_name) values (1, 'Baker'), (41, 'Adams');"
    "insert into invoices (inv_id, inv_number, inv_customer_id, inv_date, inv_discount) values"
    " (1, 'A1', 1, '2026-01-02', 12.5), (2, 'A2', 1, '2026-01-03', 0), (3, 'A3', 41, '2026-01-04', 0);"
    "insert into inv_services (inv_services_id, inv_id, inv_qty, inv_price) values (1, 1, 40, 84.213),"
    " (2, 1, 5, 16.263), (3, 1, 15, 73.717), (4, 1, 13, 29.29), (5, 2, 53, 333.335), (6, 3, 1, 100);"
    "insert into inv_payments (inv_id, inv_pay_amount) values (1, 4000), (2, 17666.76), (3, 40);";

// Everything the file holds, its objects, rows and version, as one text.
QString Contents(const QString& path)
{
    const QString connection = QStringLiteral("Contents");
    QStringList lines;
    {
        const QSqlDatabase db = platform::db::OpenDatabase(path, connection);
        lines << "integrity " + platform::db::Scalar(db, "PRAGMA integrity_check").toString();
        lines << "version " + platform::db::Scalar(db, "PRAGMA user_version").toString();
        QStringList tables;
        platform::db::Statement objects(db, "select type, name, sql from sqlite_master order by type, name");
        objects.exec();
        while (objects.next()) {
            lines << objects.value(0).toString() + ' ' + objects.value(1).toString() + ": " +
                         objects.value(2).toString();
            if (objects.value(0).toString() == "table")
                tables << objects.value(1).toString();
        }
        for (const QString& table : tables) {
            QStringList rows;
            platform::db::Statement read(db, "select * from \"" + table + '"');
            read.exec();
            while (read.next()) {
                QStringList cells;
                for (int column = 0; column < read.columnCount(); ++column)
                    cells << read.value(column).toString();
                rows << table + ": " + cells.join('|');
            }
            rows.sort();
            lines << rows;
        }
    }
    platform::db::CloseDatabase(connection);
    return lines.join('\n');
}

// The first line where the contents differ, for a failure's message.
std::string FirstDifference(const QString& contents, const QString& from)
{
    const QStringList lines = contents.split('\n');
    const QStringList others = from.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (i >= others.size() || lines[i] != others[i])
            return lines[i].toStdString() +
                   "  (in place of: " + (i < others.size() ? others[i] : "nothing").toStdString() + ")";
    return "nothing";
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CompanyUpgrade : public testsupport::CompanyFixture {
protected:
    static bool IsCopy() { return !qEnvironmentVariable(kUpgradedFile).isEmpty(); }

    // A company file of version 6 beside the program.
    QString versionSixFile()
    {
        const QString path = programFolder() + "/Database/sixth.db";
        testsupport::WriteEarlierCompanyFile(path, {}, testsupport::TotalsRoundedByTheDatabase() + kDocuments, 6);
        return path;
    }

    QString signal(const QString& name) const { return programFolder() + "/signals/" + name; }

    // Starts the other copy on the file, running the named test.
    std::unique_ptr<QProcess> startCopy(const QString& file, const QString& test, int killedAtWrite = 0)
    {
        QDir(programFolder()).mkpath("signals");
        std::vector<std::pair<QString, QString>> environment = {{kUpgradedFile, file}, {kSignals, signal("")}};
        if (killedAtWrite > 0)
            environment.push_back({kKilledAtWrite, QString::number(killedAtWrite)});
        return testsupport::StartCopy(test, environment);
    }
};

} // namespace

// The first copy: it stops inside its upgrade, the file's write lock held,
// until the test lets it go on.
TEST(UpgradingCopy, StopsInsideItsUpgrade)
{
    const QString path = qEnvironmentVariable(kUpgradedFile);
    if (path.isEmpty() || !qEnvironmentVariable(kKilledAtWrite).isEmpty())
        GTEST_SKIP() << "run by TwoCopiesOpeningAnOlderFileUpgradeItOnce as the first copy";
    const QString folder = qEnvironmentVariable(kSignals);
    core::OpenSteps steps;
    bool stopped = false;
    steps.upgrade.progress = [&](double) {
        if (stopped)
            return;
        stopped = true;
        testsupport::TouchFile(folder + "inside");
        testsupport::WaitForFile(folder + "go");
    };
    core::OpenCompanyDatabase(path, steps);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(core::SchemaVersion(core::DbConnection()), core::kSchemaVersion);
    platform::db::CloseDatabase();
}

// The morning after an update two copies start on a file of version 6: the
// first upgrades it; the second waits behind it, saying that the file is
// being brought up to date, and opens it once the first is done, without
// upgrading it again.
TEST_F(CompanyUpgrade, TwoCopiesOpeningAnOlderFileUpgradeItOnce)
{
    if (IsCopy())
        GTEST_SKIP() << "a copy does not start copies";
    const QString path = versionSixFile();
    const auto first = startCopy(path, "UpgradingCopy.StopsInsideItsUpgrade");
    ASSERT_TRUE(testsupport::WaitForFile(signal("inside"), first.get()));

    // What the second copy's notice says while it waits; the first goes on once it says so.
    QString said;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* notice = qobject_cast<core::frm_Upgrade*>(widget);
                notice && notice->isVisible() && !notice->Label3->text().isEmpty() && said.isEmpty()) {
                said = notice->lbl_Message->text() + '\n' + notice->Label3->text();
                testsupport::TouchFile(signal("go"));
            }
    });
    watch.start(5);
    EXPECT_NO_THROW(core::OpenCompanyDatabaseSayingUpgrade(path));
    watch.stop();

    EXPECT_TRUE(said.contains("The company file is being brought up to date")) << said.toStdString();
    EXPECT_TRUE(said.contains("Waiting for another copy of the program")) << said.toStdString();
    EXPECT_FALSE(said.contains("in use")) << said.toStdString();
    EXPECT_TRUE(testsupport::CopyPassed(*first));
    // Opened up to date, without a row changed by this copy.
    ASSERT_TRUE(core::DbConnection().isOpen());
    EXPECT_EQ(sqlite3_total_changes(platform::db::SqliteHandle(core::DbConnection())), 0);
    EXPECT_EQ(core::SchemaVersion(core::DbConnection()), core::kSchemaVersion);
    EXPECT_EQ(testsupport::Rows("select inv_id, inv_net, inv_balance from inv_totals order by inv_id"),
              "1 4319.32 319.32 | 2 17666.76 0 | 3 100 60");
    EXPECT_TRUE(messages.boxes().empty());
}

TEST(KilledUpgrade, Copy)
{
    const QString path = qEnvironmentVariable(kUpgradedFile);
    if (path.isEmpty() || qEnvironmentVariable(kKilledAtWrite).isEmpty())
        GTEST_SKIP() << "run by AnUpgradeKilledAtAnyWriteLeavesTheOldVersionOrTheNewWhole as the copy it kills";
    // The copy is killed in the middle of its upgrade, in place of its chosen write into the file.
    testsupport::EndAtWrite(path, qEnvironmentVariableIntValue(kKilledAtWrite));
    core::OpenCompanyDatabase(path);
    platform::db::CloseDatabase();
}

// An upgrade killed at each of its writes into the file in turn: the file
// then holds its old version whole (objects, rows and version as before) or
// the new one whole, as an upgrade that ran to its end leaves it.
TEST_F(CompanyUpgrade, AnUpgradeKilledAtAnyWriteLeavesTheOldVersionOrTheNewWhole)
{
    if (IsCopy())
        GTEST_SKIP() << "a copy does not start copies";
    const struct {
        const char* name;
        QString partLeftOut;
        QString statements;
        int version;
    } files[] = {
        {"version 6: the totals made again", {}, testsupport::TotalsRoundedByTheDatabase() + kDocuments, 6},
        {"version 3: the keys given, the totals, the restore stamp", "keys given",
         "drop index ix_invoices_number_trimmed; drop table restore_stamp;" +
             testsupport::TotalsRoundedByTheDatabase() + kDocuments,
         3},
    };
    for (const auto& older : files) {
        SCOPED_TRACE(older.name);
        const QString path = programFolder() + "/Database/older.db";
        QFile::remove(path);
        testsupport::WriteEarlierCompanyFile(path, older.partLeftOut, older.statements, older.version);
        const QByteArray bytes = ReadBytes(path);
        const QString before = Contents(path);
        ASSERT_TRUE(before.contains("version " + QString::number(older.version) + '\n'));
        // Where an upgrade that runs to its end leaves the file.
        core::OpenCompanyDatabase(path);
        platform::db::CloseDatabase();
        const QString after = Contents(path);
        ASSERT_TRUE(after.contains("version " + QString::number(core::kSchemaVersion) + '\n'));
        ASSERT_TRUE(after.contains("|4319.32|"));

        int killed = 0;
        for (int write = 1; write < 1000; ++write) {
            SCOPED_TRACE(write);
            QFile::remove(path + "-journal");
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
            file.close();

            const auto copy = startCopy(path, "KilledUpgrade.Copy", write);
            ASSERT_TRUE(copy->waitForFinished(60000));
            if (copy->exitCode() != testsupport::kKilledExitCode) {
                // Past its last write: the upgrade went through whole.
                EXPECT_TRUE(testsupport::CopyPassed(*copy));
                EXPECT_EQ(Contents(path), after);
                break;
            }
            ++killed;
            const QString left = Contents(path);
            EXPECT_TRUE(left == before || left == after)
                << "against the old version: " << FirstDifference(left, before)
                << "\nagainst the new version: " << FirstDifference(left, after);
        }
        EXPECT_GT(killed, 2);
    }
}
