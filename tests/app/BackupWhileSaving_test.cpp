// Backup and restore while another copy of the program saves on the same
// company file. The other copy is a second process of this test program,
// frozen inside the commit of a large document: its pages already spilled
// into the file and its rollback journal beside it, as in the middle of any
// save. It carries on when the test lets it, through files in a folder both
// share.
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

#include "admin/DocumentNumbers.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "platform/db/Db.h"
#include "sales/SalesRecords.h"
#include "support/CompanyFixture.h"

namespace {

const char* const kSharedFile = "VELLMARK_SHARED_COMPANY";
const char* const kSignals = "VELLMARK_SIGNALS";
constexpr int kDocuments = 200;
constexpr int kFrozenDocument = 100;
constexpr int kLongDocumentLines = 2000;
// How long the test lets the frozen copy wait once its own backup or
// restore has started; the backup or restore must wait for it.
constexpr int kHoldMs = 1000;

bool WaitFor(const QString& path, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path)) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

void Touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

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
    Touch(freeze->folder + "/inside");
    WaitFor(freeze->folder + "/go");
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

    // Starts the other copy of the program, running the named test.
    std::unique_ptr<QProcess> startCopy(const char* test)
    {
        QDir(programFolder()).mkdir("signals");
        auto copy = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kSharedFile, databasePath());
        environment.insert(kSignals, signal(""));
        copy->setProcessEnvironment(environment);
        copy->setProcessChannelMode(QProcess::MergedChannels);
        copy->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SharedFile.") + QLatin1String(test)});
        EXPECT_TRUE(copy->waitForStarted());
        return copy;
    }
    static void expectPassed(QProcess& copy)
    {
        ASSERT_TRUE(copy.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(copy.readAll());
        EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
    QString signal(const QString& name) const { return programFolder() + "/signals/" + name; }

    // Lets the frozen copy go on a while after the caller's own work started.
    std::jthread letGoLater() const
    {
        return std::jthread([go = signal("go")] {
            QThread::msleep(kHoldMs);
            Touch(go);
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
    const auto copy = startCopy("SavingCopy");
    ASSERT_TRUE(WaitFor(signal("inside")));

    // The copy is inside its commit, the file half written.
    const QString backup = programFolder() + "/Company_Backup.bk";
    std::jthread letGo = letGoLater();
    QElapsedTimer took;
    took.start();
    admin::clsHuffman coder;
    messages.expectOk();
    coder.EncodeFile(databasePath(), backup);
    const qint64 waited = took.elapsed();
    letGo.join();
    ASSERT_EQ(messages.texts(), QStringList{admin::kBackupSavedMessage});
    EXPECT_GE(waited, kHoldMs - 100) << "the backup did not wait for the save";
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
    ASSERT_TRUE(WaitFor(folder + "/restored"));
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

    const auto copy = startCopy("CopyInsideASave");
    ASSERT_TRUE(WaitFor(signal("inside")));
    std::jthread letGo = letGoLater();
    QElapsedTimer took;
    took.start();
    coder.DecodeFile(backup, workFile());
    const qint64 waited = took.elapsed();
    letGo.join();
    EXPECT_GE(waited, kHoldMs - 100) << "the restore did not wait for the save";
    // The restore came after the save: the file holds the backup's data, whole.
    expectSoundWithWholeDocuments();
    EXPECT_EQ(setting5(), "30");
    EXPECT_EQ(count("invoices"), invoicesInBackup);
    EXPECT_FALSE(QFile::exists(databasePath() + "-journal"));

    // Both copies go on saving on the restored file.
    Touch(signal("restored"));
    expectPassed(*copy);
    EXPECT_EQ(setting5(), "50");
    EXPECT_EQ(count("invoices"), invoicesInBackup + 1);
    // The key of the save the restore waited for, gone with the restore, is not given again.
    EXPECT_EQ(scalar("select max(inv_id) from invoices").toInt(), highestKeyInBackup + 2);
    exec("update settings set setting_value = '55' where setting_id = 5");
    EXPECT_EQ(setting5(), "55");
    expectSoundWithWholeDocuments();
}

} // namespace
