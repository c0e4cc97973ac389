/*
 * Drives the restore window: a file list that shows only backup files, moving between drives and
 * folders, and the rejection of unusable backups with a message of their own while the database
 * stays unchanged. A restore decodes the chosen backup, puts it in place of the company file and
 * leaves the shared connection working on the restored data. Further tests make another copy hold
 * the company file, so the restore has to wait, reporting each second, or give up past its wait
 * limit. The last ones restore over damaged or read-only company files and check which keys are
 * given next and whether other connections read the restored file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QDir>
#include <QtEndian>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include "admin/AdminScreens.h"
#include "admin/BackupFiles.h"
#include "admin/FRM_RESTORE.h"
#include "admin/clsHuffman.h"
#include "admin/frm_Numbering.h"
#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/KeysGiven.h"
#include "core/MDIForm1.h"
#include "core/RestoreStamp.h"
#include "core/ScreenSwitcher.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FileLists.h"
#include "support/HeldLock.h"
#include "AdminWindowFixture.h"

using namespace admin;
using testsupport::DamagedPastQuickCheck;
using testsupport::Encoded;
using testsupport::HeldLock;
using testsupport::MadeDatabase;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Row texts are trimmed before they are compared.
QStringList Items(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text().trimmed();
    return texts;
}

class RestoreWindowTest : public testsupport::AdminWindowFixture {
protected:
    void SetUp() override
    {
        AdminWindowFixture::SetUp();
        // The cleaned path compares equal to the paths the file, folder and drive lists report.
        folder = QDir::cleanPath(core::App().DbFolder);
    }

    // Opens the restore window from the menu; 32 is its screen number, and null comes back if it
    // did not open.
    FRM_RESTORE* open()
    {
        main->mnu_restore->trigger();
        return qobject_cast<FRM_RESTORE*>(core::ScreenWindow(32));
    }

    // Chooses a file of the file list as the user does.
    static void choose(FRM_RESTORE* window, const QString& name)
    {
        // Exactly one exact match is required, so a name that is missing or listed twice fails the
        // test.
        const QList<QListWidgetItem*> found = window->File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        window->File1->setCurrentItem(found.first());
    }

    // The restore must never leave this file behind, whether it succeeds or fails.
    QString workFile() const { return folder + QStringLiteral("/company_bk.db"); }
    // Setting 5 is "30" in the database the backups are made from; tests set it to another value
    // afterwards, so reading "30" shows the backup's data is in place.
    QString setting5() { return scalar("select setting_value from settings where setting_id = 5").toString(); }

    QString folder;
};

TEST_F(RestoreWindowTest, OpensOnTheDatabaseFolderListingOnlyBackupFiles)
{
    // The file list must match ".bk" in any case and leave out "old.bk.txt" and "notes.txt".
    for (const char* name : {"b.bk", "A.BK", "notes.txt", "old.bk.txt"})
        WriteFile(folder + '/' + name, "x");
    // A folder whose name ends in ".bk" belongs in the folder list, never in the file list.
    QDir(folder).mkdir(QStringLiteral("older.bk"));

    FRM_RESTORE* window = open();
    ASSERT_TRUE(window);
    EXPECT_EQ(core::App().CurrentScreen, 32);
    EXPECT_EQ(window->windowTitle(), "Restore Database ....");
    EXPECT_EQ(window->lbl_instruct->text(), "Select Backed Up File and Click on  Restore Button");
    EXPECT_EQ(window->lbl_backup_path->text(), "Selected Back Up File Path");
    EXPECT_EQ(window->CMD_RESTORE->text(), "Restore It !");
    EXPECT_TRUE(window->Label1->text().isEmpty());
    EXPECT_FALSE(window->Label3->isVisible());
    EXPECT_FALSE(window->ProgressBar1->isVisible());
    EXPECT_EQ(window->Drive1->drive(), platform::ui::DriveListBox::DriveOf(folder));
    EXPECT_EQ(window->Dir1->path(), folder);
    EXPECT_EQ(window->File1->path(), folder);
    EXPECT_EQ(Items(window->File1), (QStringList{"A.BK", "b.bk"}));
    EXPECT_TRUE(Items(window->Dir1).contains("older.bk"));
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(RestoreWindowTest, ChoosingAFileAnotherFolderOrDrive)
{
    QDir(folder).mkpath(QStringLiteral("week/monday"));
    WriteFile(folder + "/first.bk", "x");
    WriteFile(folder + "/week/second.bk", "x");
    FRM_RESTORE* window = open();

    // Nothing chosen yet.
    messages.expectOk();
    window->CMD_RESTORE->click();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().text, "Select Backup File Path and then Click Restore Button...");
    EXPECT_EQ(messages.last().title, "Select Path ...");
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Information);

    choose(window, "first.bk");
    EXPECT_EQ(window->Label1->text(), folder + "/first.bk");
    // Another folder clears the choice and lists that folder's backups.
    const int week = static_cast<int>(Items(window->Dir1).indexOf("week"));
    ASSERT_GE(week, 0);
    // Opening a folder points the file list at it and clears the chosen path.
    window->Dir1->openItem(week);
    EXPECT_TRUE(window->Label1->text().isEmpty());
    EXPECT_EQ(window->File1->path(), folder + "/week");
    EXPECT_EQ(Items(window->File1), QStringList{"second.bk"});
    choose(window, "second.bk");
    EXPECT_EQ(window->Label1->text(), folder + "/week/second.bk");
    // So does another drive.
    emit window->Drive1->activated(window->Drive1->currentIndex());
    EXPECT_TRUE(window->Label1->text().isEmpty());
    EXPECT_EQ(window->Dir1->path(), folder + "/week") << "the drive keeps its current folder";

    // A folder that went away cannot be opened.
    const int monday = static_cast<int>(Items(window->Dir1).indexOf("monday"));
    ASSERT_GE(monday, 0);
    // The folder is removed after it was listed, so opening it afterwards fails.
    ASSERT_TRUE(QDir(folder + "/week/monday").removeRecursively());
    messages.clear();
    messages.expectOk();
    window->Dir1->openItem(monday);
    EXPECT_EQ(messages.texts(), QStringList{"Folder Can not be Accessed ..."});
    EXPECT_EQ(messages.last().title, "Drive not Accessed ...");
    // The failed folder is dropped from the list, and the current folder stays as it was.
    EXPECT_FALSE(Items(window->Dir1).contains("monday"));
    EXPECT_EQ(window->Dir1->path(), folder + "/week");
}

TEST_F(RestoreWindowTest, ABackupThatCannotBeRestoredIsReportedAndTheDatabaseIsUntouched)
{
    const QByteArray live = ReadFile(databasePath());
    QByteArray altered = Encoded(live);
    // Flips bits in one byte near the start of a valid encoding; the expected result is the
    // checksum error, not an identification error.
    altered[4] = static_cast<char>(altered[4] ^ 0x5A);
    const QString scratch = folder + "/scratch.db";
    const QByteArray damaged = DamagedPastQuickCheck(databasePath(), scratch);
    QFile::remove(scratch);
    // An empty scratch file is created for MadeDatabase to build a valid database that holds no
    // company tables.
    ASSERT_TRUE(QFile(scratch).open(QIODevice::WriteOnly));
    const QByteArray photos = MadeDatabase(scratch, [](const QSqlDatabase& db) {
        platform::db::Execute(db, "create table photos (id integer primary key, caption text)");
        platform::db::Execute(db, "insert into photos (caption) values ('Harbour at dusk')");
    });
    QFile::remove(scratch);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Each backup maps to the one message its restore must show; "gone.bk" is removed after it has
    // been chosen, and "cut.bk" loses its last encoded byte.
    const Case cases[] = {
        {"text.bk", "This is no backup, only a text.\r\n", huffman_errors::kIdentification},
        {"altered.bk", altered, huffman_errors::kChecksum},
        {"notes.bk", Encoded(QByteArray("A backup of a text, not of a company.\r\n").repeated(40)),
         kNotCompanyDatabase},
        {"gone.bk", "x", kSourceMissing},
        {"cut.bk", Encoded(live).chopped(1), huffman_errors::kDataTruncated},
        {"damaged.bk", Encoded(damaged), kDamagedDatabase},
        {"photos.bk", Encoded(photos), kNotCompanyDatabase},
        {"halfdb.bk", Encoded(live.left(live.size() / 2)), kNotCompanyDatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + '/' + c.name;
        WriteFile(path, c.bytes);
        QPointer<FRM_RESTORE> window = open();
        ASSERT_TRUE(window);
        choose(window, c.name);
        // The file vanishes between being chosen and the click.
        if (QString(c.name) == "gone.bk")
            QFile::remove(path);
        messages.clear();
        messages.expectOk();
        window->CMD_RESTORE->click();
        ASSERT_EQ(messages.boxes().size(), 1u);
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_EQ(messages.last().title, "Vellmark Software");
        // The window stays, showing where it stopped, ready for another try.
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        // The bar stays visible after a failure, showing how far the restore got.
        EXPECT_TRUE(window->ProgressBar1->isVisible());
        EXPECT_TRUE(window->CMD_RESTORE->isEnabled());
        EXPECT_FALSE(window->working());
        // The database file is unchanged byte for byte and its setting still reads as before.
        EXPECT_EQ(ReadFile(databasePath()), live);
        EXPECT_EQ(setting5(), "30");
        EXPECT_FALSE(QFile::exists(workFile()));
        window->close();
        QFile::remove(path);
    }
}

TEST_F(RestoreWindowTest, ARestorePutsTheBackupInPlaceOfTheDatabaseAndCloses)
{
    WriteFile(folder + "/friday.bk", Encoded(ReadFile(databasePath())));
    // Changed after the backup was made, so "30" after the restore shows the backup's data took
    // its place.
    exec("update settings set setting_value = '45' where setting_id = 5");
    ASSERT_EQ(setting5(), "45");

    QPointer<FRM_RESTORE> window = open();
    ASSERT_TRUE(window);
    choose(window, "friday.bk");
    int checks = 0;
    // Only the first progress report checks that every control is disabled and that Escape and
    // close are refused.
    QObject::connect(window->findChild<clsHuffman*>(), &clsHuffman::Progress, window, [&](qint16) {
        if (checks++ > 0)
            return;
        EXPECT_TRUE(window->working());
        EXPECT_EQ(window->Label3->text(), "Uncompressing Database");
        for (QWidget* control : {static_cast<QWidget*>(window->CMD_RESTORE), static_cast<QWidget*>(window->Dir1),
                                 static_cast<QWidget*>(window->File1), static_cast<QWidget*>(window->Drive1)})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        QTest::keyClick(window->File1, Qt::Key_Escape);
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
    });
    window->CMD_RESTORE->click();
    EXPECT_GT(checks, 0);
    // A successful restore closes the window without showing any message box.
    EXPECT_TRUE(messages.boxes().empty()) << "no message confirms the restore";
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Label3->text(), "Restoring Uncompressed File ...");
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(core::ScreenWindow(32));
    EXPECT_EQ(core::App().CurrentScreen, 0);
    EXPECT_FALSE(QFile::exists(workFile()));
    // The shared connection works on the restored data.
    EXPECT_EQ(setting5(), "30");
    // Writing through the shared connection also works on the restored file.
    exec("update settings set setting_value = '60' where setting_id = 5");
    EXPECT_EQ(setting5(), "60");
}

TEST_F(RestoreWindowTest, ARestoreWaitsForAnotherUsersSaveShowingThatItWaits)
{
    WriteFile(folder + "/friday.bk", Encoded(ReadFile(databasePath())));
    exec("update settings set setting_value = '45' where setting_id = 5");
    // Another copy's save stays open several times longer than a
    // connection's own wait for it.
    testsupport::SetSharedConnectionWait(150);
    HeldLock other(databasePath(), HeldLock::Kind::Writing);
    ASSERT_TRUE(other.holding());

    QPointer<FRM_RESTORE> window = open();
    ASSERT_TRUE(window);
    choose(window, "friday.bk");
    QStringList shown;
    QStringList told;
    QList<int> bars;
    // Waiting reports the seconds waited so far; the first report also checks that the window is
    // locked and ignores Escape.
    QObject::connect(window->findChild<clsHuffman*>(), &clsHuffman::Waiting, window, [&](qint32 seconds) {
        if (shown.isEmpty()) {
            EXPECT_TRUE(window->working());
            EXPECT_FALSE(window->CMD_RESTORE->isEnabled());
            QTest::keyClick(window->File1, Qt::Key_Escape);
            EXPECT_TRUE(window->isVisible()) << "Escape waits for the restore";
        }
        shown << window->Label3->text();
        told << WaitingText(seconds);
        bars << window->ProgressBar1->value();
        // The other save ends once the window has counted a whole second of
        // waiting, however long the decode before the wait took.
        if (seconds >= 1)
            other.release();
    });
    window->CMD_RESTORE->click();
    EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(other.holding()) << "the restore went through only after the other save";
    // It says so at every try, counting the seconds from 0.
    ASSERT_GE(shown.size(), 2);
    // At every try the label shows exactly WaitingText for the seconds reported.
    EXPECT_EQ(shown, told);
    EXPECT_EQ(shown.first(), WaitingText(0));
    EXPECT_NE(shown.last(), WaitingText(0)) << shown.join('|').toStdString();
    // The backup is decoded before the wait: the bar stands at 0 until the copy is made, not at 100.
    EXPECT_EQ(bars, QList<int>(bars.size(), 0));
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(setting5(), "30");
    EXPECT_TRUE(QDir(folder).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

TEST_F(RestoreWindowTest, ARestoreThatOtherUsersKeepWaitingPastItsLimitFailsAndLeavesTheDatabase)
{
    WriteFile(folder + "/friday.bk", Encoded(ReadFile(databasePath())));
    exec("update settings set setting_value = '45' where setting_id = 5");
    QPointer<FRM_RESTORE> window = open();
    ASSERT_TRUE(window);
    choose(window, "friday.bk");
    // With a 600 ms limit and a lock that is never released, the restore has to give up.
    window->findChild<clsHuffman*>()->setWaitLimit(std::chrono::milliseconds(600));
    QStringList shown;
    QObject::connect(window->findChild<clsHuffman*>(), &clsHuffman::Waiting, window,
                     [&](qint32) { shown << window->Label3->text(); });
    {
        HeldLock other(databasePath(), HeldLock::Kind::Writing);
        ASSERT_TRUE(other.holding());
        messages.expectOk();
        QElapsedTimer took;
        took.start();
        window->CMD_RESTORE->click();
        // Giving up took at least the whole limit.
        EXPECT_GE(took.elapsed(), 600);
    }
    ASSERT_FALSE(shown.isEmpty());
    // It says that it gave up and that nothing was changed, naming the file,
    // in its window and in the box; then it goes.
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().text, RestoreGaveUp(databasePath()).description());
    EXPECT_TRUE(messages.last().text.contains("gave up")) << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains("Nothing was changed"));
    EXPECT_TRUE(messages.last().text.contains(QDir::toNativeSeparators(databasePath())));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Label3->text(), kRestoreGaveUpStatus);
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(core::ScreenWindow(32));
    // The setting still reads "45": the company file was left as it was.
    EXPECT_EQ(setting5(), "45");
    EXPECT_TRUE(QDir(folder).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

// Damage as another program leaves it in the company file while this copy
// has it open: the bytes changed and the change counter (with the schema's,
// as a writer of the schema moves it) moved on to a figure of its own, so
// that the open connection reads the file, and its schema, again.
void WriteDamaged(const QString& path, QByteArray whole, qsizetype at, const QByteArray& bytes, quint8 counter)
{
    // The damage goes in at the given offset and replaces exactly as many bytes as it has.
    whole.replace(at, bytes.size(), bytes);
    // Offsets 24, 40 and 92 of the SQLite header hold the file change counter, the schema cookie
    // and the version-valid-for number; all three get the same four bytes ending in the case's
    // counter, so each case leaves values of its own.
    for (const int field : {24, 40, 92})
        whole.replace(field, 4, QByteArray("\x7e\x00\x00", 3) + char(counter));
    WriteFile(path, whole);
}

TEST_F(RestoreWindowTest, ASoundBackupRestoresOverADamagedCompanyFileKeepingTheKeysAsFarAsTheyRead)
{
    WriteFile(folder + "/friday.bk", Encoded(ReadFile(databasePath())));
    const int backupCustomers = count("customers");
    // The highest customer key the backup had given.
    const int backupGiven = core::NextId("customers", "customer_id") - 1;
    // Since the backup: customers up to 40 given, 40 gone again.
    exec("insert into customers(customer_id,customer_name) values(38,'A'),(39,'B'),(40,'C')");
    // Keys up to 40 have now been given while 39 is the highest present, so only a readable
    // keys_given table knows about 40.
    exec("delete from customers where customer_id=40");
    exec("update settings set setting_value = '45' where setting_id = 5");
    const int pageSize = scalar("PRAGMA page_size").toInt();
    // Turns a table's one-based root page into its byte offset: root page 3 with 4096-byte pages
    // starts at 8192.
    const auto page = [&](const char* table) {
        return (scalar("select rootpage from sqlite_master where name=:name", {{":name", table}}).toInt() - 1) *
               qsizetype(pageSize);
    };
    const QByteArray torn(pageSize, '\x5a');
    const QByteArray halfZeroed(pageSize / 2, '\0');
    const QByteArray sound = ReadFile(databasePath());
    // The schema takes more than the first page, which then leads to the others.
    ASSERT_EQ(quint8(sound[100]), 0x05);
    // Offset 108 holds page 1's right-most child pointer as a big-endian page number, turned into
    // a byte offset; page 2 with 4096-byte pages gives 4096.
    const qsizetype schemaPage = (qFromBigEndian<quint32>(sound.constData() + 108) - 1) * qsizetype(pageSize);
    // Keys are put ahead by this margin whenever the given keys cannot be read.
    const qint64 margin = core::kKeysUnreadMargin;
    struct Case {
        const char* name;
        qsizetype at;
        QByteArray bytes;
        const char* damaged; // a statement that the damage fails, or a check that it fails
        qint64 nextCustomer; // the key the restored file gives next
        // A write-ahead log left beside the file before this copy reads it
        // again: its connection takes to the log and holds the file.
        bool staleLog = false;
    };
    const Case cases[] = {
        // The keys given read: kept as they stand.
        {"a torn page of customers", page("customers"), torn, "select max(customer_id) from customers", 41},
        {"an unknown write version in the header", 18, QByteArray(1, '\x07'),
         "update settings set setting_value = setting_value where setting_id = 5", 41},
        // They do not: no key that the file may have given is given again.
        {"a torn page of the keys given", page("keys_given"), torn, "select sum(highest_key) from keys_given",
         39 + margin + 1},
        {"the keys page's second half zeroed", page("keys_given") + pageSize / 2, halfZeroed,
         "PRAGMA integrity_check(keys_given)", 39 + margin + 1},
        {"a garbled file header", 0, QByteArray(16, '\x33'), "select count(*) from sqlite_master",
         backupGiven + margin + 1},
        {"a torn schema page under a sound first page", schemaPage + pageSize / 2, halfZeroed,
         "select count(*) from sqlite_master", backupGiven + margin + 1},
        {"a torn page of customers with a stale write-ahead log", page("customers"), torn,
         "select max(customer_id) from customers", 41, true},
    };
    const auto damageShows = [&](const QString& statement) {
        try {
            const QString said = scalar(statement).toString();
            return statement.startsWith("PRAGMA") && said != "ok";
        } catch (const platform::db::DbError&) {
            return true;
        }
    };
    quint8 counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter rises with each case, so no two cases leave the same header values.
        ASSERT_NO_FATAL_FAILURE(WriteDamaged(databasePath(), sound, c.at, c.bytes, ++counter));
        if (c.staleLog)
            WriteFile(databasePath() + "-wal", "a write-ahead log a run cut short left, long gone");
        EXPECT_TRUE(damageShows(c.damaged)) << "not damaged";
        // A leftover journal beside the damaged file must also be gone after the restore.
        WriteFile(databasePath() + "-journal", "a journal the damaged file left");
        QPointer<FRM_RESTORE> window = open();
        ASSERT_TRUE(window);
        choose(window, "friday.bk");
        window->CMD_RESTORE->click();
        EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->isVisible());
        // The shared connection works on the restored file.
        EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(setting5(), "30");
        EXPECT_EQ(count("customers"), backupCustomers);
        // Readable keys give 41; otherwise the key is raised by the margin above the highest key
        // found, for example 39 + 10 + 1 = 50 if the margin were 10.
        EXPECT_EQ(core::NextId("customers", "customer_id"), c.nextCustomer);
        exec("update settings set setting_value = '60' where setting_id = 5");
        EXPECT_EQ(setting5(), "60");
        for (const char* log : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFile::exists(databasePath() + log)) << log;
        // The pattern also catches journal or log files left beside temporary files.
        EXPECT_TRUE(QDir(folder).entryList({"*.tmp*"}, QDir::Files).isEmpty());
        messages.clear();
        // The restore took the copy back to the login: the next login opens the main window again.
        EXPECT_FALSE(main && main->isVisible());
        // The restore returned to the login, so a new main window is made for the next case.
        delete main;
        main = new core::MDIForm1;
        main->Load();
    }
}

// Another copy keeps the pages it read for as long as the file's change
// counter stands where it read it. A restore over a file whose first sector
// is lost cannot read how far the counter went: the counter it writes must
// still be one that no copy read, whichever that was.
TEST_F(RestoreWindowTest, ACopyThatReadTheFileBeforeARestoreOverALostFirstSectorReadsTheRestoredFile)
{
    const QByteArray backup = ReadFile(databasePath());
    WriteFile(folder + "/friday.bk", Encoded(backup));
    // The copy read the file after one save since the backup, or two, or more.
    for (int saves = 1; saves <= 4; ++saves) {
        SCOPED_TRACE(saves);
        // Each round starts from the backup's bytes, and each following save moves the change
        // counter on once more.
        WriteFile(databasePath(), backup);
        for (int save = 1; save <= saves; ++save)
            exec("update settings set setting_value = :value where setting_id = 5",
                 {{":value", QString::number(40 + save)}});
        qint64 before = 0;
        {
            const QSqlDatabase other = platform::db::OpenDatabase(databasePath(), "other");
            // The second connection reads the stamp before the damage, as another copy would.
            before = core::ReadRestoreStamp(other);
        }
        {
            QFile file(databasePath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Zeroing the first 512 bytes loses the header, and with it how far the counter had
            // gone.
            file.write(QByteArray(512, '\0'));
        }
        QPointer<FRM_RESTORE> window = open();
        ASSERT_TRUE(window);
        choose(window, "friday.bk");
        window->CMD_RESTORE->click();
        EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
        const qint64 restored = core::ReadRestoreStamp(core::DbConnection());
        // The stamp the restore writes must differ from the one the other connection read,
        // whatever number of saves came before.
        EXPECT_NE(restored, before);
        {
            const QSqlDatabase other = platform::db::Connection("other");
            // The other connection sees the new stamp and reads the restored data instead of pages
            // it kept.
            EXPECT_EQ(core::ReadRestoreStamp(other), restored);
            EXPECT_EQ(platform::db::Scalar(other, "select setting_value from settings where setting_id = 5").toString(),
                      "30");
        }
        platform::db::CloseDatabase("other");
        messages.clear();
        delete main;
        main = new core::MDIForm1;
        main->Load();
    }
}

TEST_F(RestoreWindowTest, ARestoreIntoAReadOnlyCompanyFileOrFolderSaysSoNamingTheFileBeforeMakingAnything)
{
    WriteFile(folder + "/friday.bk", Encoded(ReadFile(databasePath())));
    exec("update settings set setting_value = '45' where setting_id = 5");
    const QByteArray live = ReadFile(databasePath());
    const QStringList before = QDir(folder).entryList(QDir::Files);
    // Marked read-only: without a write permission (which root would pass over).
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    // The company file is marked first, then its folder.
    for (const QString& marked : {databasePath(), folder}) {
        SCOPED_TRACE(marked.toStdString());
        const QFileDevice::Permissions writable = QFile::permissions(marked);
        QPointer<FRM_RESTORE> window = open();
        ASSERT_TRUE(window);
        choose(window, "friday.bk");
        // Marked only after the file was chosen, so listing and choosing work as usual.
        ASSERT_TRUE(QFile::setPermissions(marked, readOnly));
        messages.clear();
        messages.expectOk();
        window->CMD_RESTORE->click();
        const QStringList after = QDir(folder).entryList(QDir::Files);
        // Permissions are put back before any check, so a failing check cannot leave the file or
        // folder read-only.
        QFile::setPermissions(marked, writable);
        EXPECT_EQ(messages.texts(), QStringList{RestoreReadOnlyMessage(databasePath())});
        EXPECT_TRUE(messages.last().text.contains(QDir::toNativeSeparators(databasePath())));
        EXPECT_TRUE(messages.last().text.endsWith("Nothing was changed."));
        // Nothing new appears in the folder, not even a work or temporary file.
        EXPECT_EQ(after, before) << "nothing is made beside the company file";
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(ReadFile(databasePath()), live);
        EXPECT_EQ(setting5(), "45");
        window->close();
    }
}

TEST_F(RestoreWindowTest, AClickBusyWhileTheRestoreRunsDoesNotHideTheRestoresOwnFailure)
{
    const QString scratch = folder + "/scratch.db";
    // A backup of a damaged copy, so this restore fails at the damage check.
    WriteFile(folder + "/damaged.bk", Encoded(DamagedPastQuickCheck(databasePath(), scratch)));
    QFile::remove(scratch);
    const QByteArray live = ReadFile(databasePath());
    // Another screen the user works in meanwhile.
    frm_Numbering numbering;
    numbering.txt_Name->setText("Files");
    numbering.txt_StartingNumber->setText("1");
    ASSERT_TRUE(numbering.cmd_Save->isEnabled());
    QPointer<FRM_RESTORE> window = open();
    ASSERT_TRUE(window);
    choose(window, "damaged.bk");
    // Once the restore is under way another copy holds the company file, and
    // a click on the Save waits in the queue: the restore's progress handles it.
    std::optional<HeldLock> other;
    // On the first progress report another copy locks the file and a Save click is queued, to be
    // handled while the restore goes on.
    QObject::connect(window->findChild<clsHuffman*>(), &clsHuffman::Progress, window, [&](qint16) {
        if (other)
            return;
        other.emplace(databasePath(), HeldLock::Kind::Exclusive);
        testsupport::SetSharedConnectionWait(100);
        QMetaObject::invokeMethod(numbering.cmd_Save, &QAbstractButton::click, Qt::QueuedConnection);
    });
    messages.expectOk(2);
    window->CMD_RESTORE->click();
    ASSERT_TRUE(other && other->holding());
    other.reset();
    // The Save's busy message comes first and the restore's own damage message still follows it.
    EXPECT_EQ(messages.texts(), (QStringList{platform::db::kDatabaseBusy, kDamagedDatabase}))
        << messages.texts().join('|').toStdString();
    EXPECT_EQ(messages.pending(), 0);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ReadFile(databasePath()), live);
    // The Save never reached the numbering table.
    EXPECT_EQ(count("numbering"), 0);
}

TEST_F(RestoreWindowTest, EscapeClosesTheWindow)
{
    FRM_RESTORE* window = open();
    ASSERT_TRUE(window);
    // With no restore running, Escape closes the window and clears the current screen.
    QTest::keyClick(window->Dir1, Qt::Key_Escape);
    EXPECT_FALSE(core::ScreenWindow(32));
    EXPECT_EQ(core::App().CurrentScreen, 0);
}

} // namespace
