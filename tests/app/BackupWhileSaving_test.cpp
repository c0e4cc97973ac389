// Backup and restore while another copy of the program saves on the same
// company file. The other copy is a second process of this test program,
// frozen inside the commit of a large document: its pages already spilled
// into the file and its rollback journal beside it, as in the middle of any
// save. It carries on when the test lets it, through files in a folder both
// share. Last, a restore over a damaged company file, its copy killed at
// each of its writes into the file in turn.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QtEndian>

#include <sqlite3.h>

#include "admin/DocumentNumbers.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "platform/db/Db.h"
#include "sales/SalesRecords.h"
#include "support/CompanyFixture.h"
#include "support/CopyProcess.h"
#include "support/CutWrite.h"

namespace {

const char* const kSharedFile = "VELLMARK_SHARED_COMPANY";
const char* const kSignals = "VELLMARK_SIGNALS";
const char* const kKilledAtWrite = "VELLMARK_KILLED_AT_WRITE";
constexpr int kKilledExitCode = testsupport::CutWrite::kKilledExitCode;
constexpr int kDocuments = 200;
constexpr int kFrozenDocument = 100;
constexpr int kLongDocumentLines = 2000;
sqlite3* Handle(const QSqlDatabase& db)
{
    return *static_cast<sqlite3* const*>(db.driver()->handle().constData());
}

sales::DocumentEntry Document(int lines)
{
    sales::DocumentEntry document;
    document.customerId = 1;
    document.employeeId = 1;
    document.date = QDate(2026, 3, 10);
    document.choice = sales::Invoice;
    document.number = QStringLiteral("preview");
    document.lines.assign(static_cast<size_t>(lines), {1, 1, 10, true});
    document.fees = 10.0 * lines;
    document.paid = 5;
    document.status = sales::PartiallyPaid;
    return document;
}

// The commit hook of the copy: inside the commit of its long document it
// says so and waits until it is let go.
struct Freeze {
    QString folder;
    qint64 sizeBefore = 0;
    bool spilled = false;
};

int FrozenCommit(void* argument)
{
    auto* freeze = static_cast<Freeze*>(argument);
    const QString shared = qEnvironmentVariable(kSharedFile);
    // The file already holds pages of the unfinished save.
    freeze->spilled = QFileInfo(shared).size() > freeze->sizeBefore && QFile::exists(shared + "-journal");
    testsupport::TouchFile(freeze->folder + "/inside");
    testsupport::WaitForFile(freeze->folder + "/go");
    return 0;
}

// Saves a document of that many lines; the long one freezes inside its commit.
void SaveFrozenLongDocument(const QString& folder)
{
    const QSqlDatabase db = platform::db::Connection();
    // A small page cache makes the long save spill into the file before it commits.
    platform::db::Execute(db, QStringLiteral("PRAGMA cache_size = 10"));
    Freeze freeze{folder, QFileInfo(qEnvironmentVariable(kSharedFile)).size()};
    sqlite3_commit_hook(Handle(db), FrozenCommit, &freeze);
    const sales::SaveOutcome saved = sales::SaveDocument(Document(kLongDocumentLines), {}, admin::kNumberingAutomatic);
    sqlite3_commit_hook(Handle(db), nullptr, nullptr);
    ASSERT_EQ(saved.result, sales::SaveResult::Stored);
    EXPECT_TRUE(freeze.spilled) << "the copy was not frozen in the middle of writing the file";
}

class SharedFile : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The customer and the service that every saved document names.
        if (!IsCopy()) {
            exec("insert into customers(customer_id,customer_name,customer_status) values(1,'Acme',1)");
            exec("insert into services(service_id,service_name,service_status) values(1,'Audit',1)");
        }
    }

    static bool IsCopy() { return !qEnvironmentVariable(kSharedFile).isEmpty(); }

    // Starts the other copy of the program, running the named test (ended
    // at its chosen write into the company file, when one is given).
    std::unique_ptr<QProcess> startCopy(const QString& test, int killedAtWrite = 0)
    {
        QDir(programFolder()).mkdir("signals");
        auto copy = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kSharedFile, databasePath());
        environment.insert(kSignals, signal(""));
        if (killedAtWrite > 0)
            environment.insert(kKilledAtWrite, QString::number(killedAtWrite));
        copy->setProcessEnvironment(environment);
        copy->setProcessChannelMode(QProcess::MergedChannels);
        copy->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
        EXPECT_TRUE(copy->waitForStarted());
        return copy;
    }
    static void expectPassed(QProcess& copy)
    {
        ASSERT_TRUE(copy.state() == QProcess::NotRunning || copy.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(copy.readAll());
        EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
    QString signal(const QString& name) const { return programFolder() + "/signals/" + name; }

    // Lets the frozen copy go on once the coder waits for it: the backup or
    // restore must wait for its save. Whether it did is counted.
    void letGoWhenWaiting(admin::clsHuffman& coder, int& waits) const
    {
        waits = 0;
        QObject::connect(&coder, &admin::clsHuffman::Waiting, [&waits, go = signal("go")] {
            if (waits++ == 0)
                testsupport::TouchFile(go);
        });
    }

    // Integrity, and every document whole: one line and one payment each, the
    // long one all its lines, no line or payment without its document.
    void expectSoundWithWholeDocuments()
    {
        EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(scalar("select count(*) from invoices i where"
                         " (select count(*) from inv_services s where s.inv_id = i.inv_id) not in (1, :long)"
                         " or (select count(*) from inv_payments p where p.inv_id = i.inv_id) <> 1",
                         {{":long", kLongDocumentLines}})
                      .toInt(),
                  0);
        EXPECT_EQ(scalar("select count(*) from inv_services where inv_id not in (select inv_id from invoices)").toInt(),
                  0);
        EXPECT_EQ(scalar("select count(*) from inv_payments where inv_id not in (select inv_id from invoices)").toInt(),
                  0);
    }
    int longDocuments()
    {
        return scalar("select count(*) from invoices i where (select count(*) from inv_services s"
                      " where s.inv_id = i.inv_id) = :long",
                      {{":long", kLongDocumentLines}})
            .toInt();
    }
    QString setting5() { return scalar("select setting_value from settings where setting_id = 5").toString(); }
    QString workFile() const { return databasePath().chopped(3) + "_bk.db"; }
};

// The other copy: saves kDocuments documents; the kFrozenDocument-th is the
// long one that freezes inside its commit.
TEST_F(SharedFile, SavingCopy)
{
    if (!IsCopy())
        GTEST_SKIP() << "run by ABackupWhileAnotherCopySaves as the other copy";
    const QString folder = qEnvironmentVariable(kSignals);
    platform::db::OpenDatabase(qEnvironmentVariable(kSharedFile));
    for (int document = 1; document <= kDocuments; ++document) {
        SCOPED_TRACE(document);
        if (document == kFrozenDocument) {
            SaveFrozenLongDocument(folder);
            continue;
        }
        ASSERT_EQ(sales::SaveDocument(Document(1), {}, admin::kNumberingAutomatic).result, sales::SaveResult::Stored);
    }
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(SharedFile, ABackupWhileAnotherCopySavesHoldsOnlyWholeDocuments)
{
    if (IsCopy())
        GTEST_SKIP() << "a copy does not start copies";
    const auto copy = startCopy("SharedFile.SavingCopy");
    ASSERT_TRUE(testsupport::WaitForFile(signal("inside"), copy.get()));

    // The copy is inside its commit, the file half written.
    const QString backup = programFolder() + "/Company_Backup.bk";
    admin::clsHuffman coder;
    int waits = 0;
    letGoWhenWaiting(coder, waits);
    messages.expectOk();
    coder.EncodeFile(databasePath(), backup);
    ASSERT_EQ(messages.texts(), QStringList{admin::kBackupSavedMessage});
    EXPECT_GT(waits, 0) << "the backup did not wait for the save";
    expectPassed(*copy);
    ASSERT_EQ(count("invoices"), kDocuments);

    // The backup restores to a sound file holding whole documents only: those
    // saved before it, the long one included.
    coder.DecodeFile(backup, workFile());
    expectSoundWithWholeDocuments();
    EXPECT_EQ(longDocuments(), 1);
    EXPECT_GE(count("invoices"), kFrozenDocument);
}

// The other copy: frozen inside the commit of a long document while the
// restore starts, then, once the restore is done, saves one more document
// and finds the restored data.
TEST_F(SharedFile, CopyInsideASave)
{
    if (!IsCopy())
        GTEST_SKIP() << "run by ARestoreWhileAnotherCopySaves as the other copy";
    const QString folder = qEnvironmentVariable(kSignals);
    platform::db::OpenDatabase(qEnvironmentVariable(kSharedFile));
    SaveFrozenLongDocument(folder);
    ASSERT_TRUE(testsupport::WaitForFile(folder + "/restored"));
    EXPECT_EQ(setting5(), "30");
    ASSERT_EQ(sales::SaveDocument(Document(1), {}, admin::kNumberingAutomatic).result, sales::SaveResult::Stored);
    exec("update settings set setting_value = '50' where setting_id = 5");
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(SharedFile, ARestoreWhileAnotherCopySavesLeavesBothWorkingOnASoundFile)
{
    if (IsCopy())
        GTEST_SKIP() << "a copy does not start copies";
    const QString backup = programFolder() + "/Company_Backup.bk";
    admin::clsHuffman coder;
    messages.expectOk();
    coder.EncodeFile(databasePath(), backup);
    ASSERT_EQ(messages.texts(), QStringList{admin::kBackupSavedMessage});
    const int invoicesInBackup = count("invoices");
    const int highestKeyInBackup = scalar("select ifnull(max(inv_id), 0) from invoices").toInt();
    exec("update settings set setting_value = '45' where setting_id = 5");

    const auto copy = startCopy("SharedFile.CopyInsideASave");
    ASSERT_TRUE(testsupport::WaitForFile(signal("inside"), copy.get()));
    int waits = 0;
    letGoWhenWaiting(coder, waits);
    coder.DecodeFile(backup, workFile());
    EXPECT_GT(waits, 0) << "the restore did not wait for the save";
    // The restore came after the save: the file holds the backup's data, whole.
    expectSoundWithWholeDocuments();
    EXPECT_EQ(setting5(), "30");
    EXPECT_EQ(count("invoices"), invoicesInBackup);
    EXPECT_FALSE(QFile::exists(databasePath() + "-journal"));

    // Both copies go on saving on the restored file.
    testsupport::TouchFile(signal("restored"));
    expectPassed(*copy);
    EXPECT_EQ(setting5(), "50");
    EXPECT_EQ(count("invoices"), invoicesInBackup + 1);
    // The key of the save the restore waited for, gone with the restore, is not given again.
    EXPECT_EQ(scalar("select max(inv_id) from invoices").toInt(), highestKeyInBackup + 2);
    exec("update settings set setting_value = '55' where setting_id = 5");
    EXPECT_EQ(setting5(), "55");
    expectSoundWithWholeDocuments();
}

TEST(KilledRestore, Copy)
{
    const QString live = qEnvironmentVariable(kSharedFile);
    if (live.isEmpty() || qEnvironmentVariable(kKilledAtWrite).isEmpty())
        GTEST_SKIP() << "run by ARestoreOverAnyDamageKilledAtAnyWrite as the copy it kills";
    // Each write into the company file is counted; the copy ends at once, as
    // if killed, in place of its chosen one.
    const testsupport::CutWrite killed(live, {qEnvironmentVariableIntValue(kKilledAtWrite), {}},
                                       testsupport::CutWrite::How::Kill);
    const QFileInfo company(live);
    core::App().DbFolder = company.absolutePath();
    core::App().DbFileName = QLatin1Char('/') + company.completeBaseName();
    admin::clsHuffman().DecodeFile(live.chopped(3) + ".bk", live.chopped(3) + "_bk.db");
}

// Whether the program takes the file for a company database it can work on.
bool OpensAsCompanyDatabase(const QString& path)
{
    const QString connection = QStringLiteral("AfterTheKill");
    try {
        platform::db::OpenDatabase(path, connection, [](const QSqlDatabase& db) {
            if (!core::IsCompanyDatabase(db) || !platform::db::CanWrite(db))
                throw platform::db::DbError(QStringLiteral("not a company database"));
        });
    } catch (const platform::db::DbError&) {
        return false;
    }
    platform::db::CloseDatabase(connection);
    return true;
}

// The page under the first one in the schema's tree: the first page leads to it.
qsizetype SchemaPageUnderTheFirst(const QByteArray& bytes, qsizetype pageSize)
{
    EXPECT_EQ(quint8(bytes[100]), 0x05) << "the schema fits its first page";
    return (qFromBigEndian<quint32>(bytes.constData() + 108) - 1) * pageSize;
}

TEST_F(SharedFile, ARestoreOverAnyDamageKilledAtAnyWriteLeavesTheFileRefusedAndARerunCompletesIt)
{
    if (IsCopy())
        GTEST_SKIP() << "a copy does not start copies";
    // The backup holds 501 customers; the file gave 100 more, then was
    // damaged. The first of them fill several pieces of the file.
    exec("with recursive k(n) as (select 2 union all select n+1 from k where n<501)"
         " insert into customers(customer_id,customer_name,customer_address) select n,'Customer '||n,"
         "printf('%.*c',400,'x') from k");
    const QString backup = databasePath().chopped(3) + ".bk";
    admin::clsHuffman coder;
    messages.expectOk();
    coder.EncodeFile(databasePath(), backup);
    ASSERT_EQ(messages.texts(), QStringList{admin::kBackupSavedMessage});
    exec("with recursive k(n) as (select 502 union all select n+1 from k where n<601)"
         " insert into customers(customer_id,customer_name) select n,'Later '||n from k");
    const qsizetype pageSize = scalar("PRAGMA page_size").toInt();
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray sound = file.readAll();
    ASSERT_GT(sound.size(), 4 * 65536);
    const struct {
        const char* name;
        qsizetype at;
        QByteArray bytes;
    } damages[] = {
        // The header garbled, its change counter with it.
        {"a garbled header", 0, QByteArray(32, '\x33')},
        // SQLite refuses the schema while the first page stays sound.
        {"a torn schema page under a sound first page", SchemaPageUnderTheFirst(sound, pageSize) + pageSize / 2,
         QByteArray(pageSize / 2, '\0')},
        // SQLite reads the file but takes it as read-only.
        {"an unknown write version", 18, QByteArray(1, '\x07')},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        QByteArray damaged = sound;
        damaged.replace(damage.at, damage.bytes.size(), damage.bytes);
        // A change counter of its own, so that the open connection reads the file afresh.
        damaged[27] = char(quint8(damaged[27]) + 1);
        damaged[95] = damaged[27];
        int killed = 0;
        for (int write = 1; write < 100; ++write) {
            SCOPED_TRACE(write);
            ASSERT_TRUE(file.seek(0));
            ASSERT_TRUE(file.resize(0));
            ASSERT_EQ(file.write(damaged), damaged.size());
            ASSERT_TRUE(file.flush());
            ASSERT_FALSE(OpensAsCompanyDatabase(databasePath()));

            const auto copy = startCopy("KilledRestore.Copy", write);
            ASSERT_TRUE(copy->waitForFinished(60000));
            if (copy->exitCode() != kKilledExitCode) {
                // Past its last write: the copy's restore went through whole.
                expectPassed(*copy);
                break;
            }
            ++killed;
            EXPECT_FALSE(OpensAsCompanyDatabase(databasePath())) << "a killed restore left a file that opens";

            // The restore run again completes it.
            coder.DecodeFile(backup, workFile());
            EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
            EXPECT_EQ(count("customers"), 501);
            EXPECT_TRUE(QDir(programFolder() + "/Database").entryList({"*.tmp*"}, QDir::Files).isEmpty());
        }
        EXPECT_GT(killed, 4);
        EXPECT_TRUE(OpensAsCompanyDatabase(databasePath()));
        EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(count("customers"), 501);
        exec("insert into customers(customer_id,customer_name) values(9000,'After')");
        exec("delete from customers where customer_id=9000");
    }
}

} // namespace
