#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QtEndian>
#include <QTimer>

#include <sqlite3.h>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/Login.h"
#include "core/Main.h"
#include "core/RecordFiles.h"
#include "core/LoginGuard.h"
#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "core/frm_Upgrade.h"
#include "platform/db/Db.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/HeldLock.h"

using namespace core;

namespace {
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class MainStart : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        platform::sys::SetSingleInstanceSeam([this] { return !anotherCopyRunning; });
        // A fresh start: nothing known yet, no connection open.
        platform::db::CloseDatabase();
        ResetAppState();
    }
    void TearDown() override
    {
        platform::sys::SetSingleInstanceSeam({});
        SetDamagedFileRestorer({});
        CompanyFixture::TearDown();
    }

    void setSetting(int id, const QVariant& value)
    {
        platform::db::OpenDatabase(databasePath());
        exec("update settings set setting_value=:v where setting_id=:id", {{":v", value}, {":id", id}});
        platform::db::CloseDatabase();
    }

    // A listed company: a copy of the sample database in its own folder.
    QString makeCompany(int record, const QString& name, const QString& fileName)
    {
        const QString folder = programFolder() + "/companies/";
        QDir().mkpath(folder);
        EXPECT_TRUE(QFile::copy(databasePath(), folder + fileName + ".db"));
        WriteCompanyRecord(record, {name, folder, fileName, 1});
        return folder;
    }

    static int splashCount()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<frm_Splash*>(widget) && widget->isVisible())
                ++count;
        return count;
    }

    bool anotherCopyRunning = false;
};

TEST_F(MainStart, WithoutHistoryTheSampleCompanysSettingsDecideTheFolder)
{
    struct Case {
        QVariant setting1;
        QVariant setting2;
        bool deleteSetting1;
        QString expectedFolder; // "<db>" stands for the program's database folder
    };
    const Case cases[] = {
        {"0", QVariant(), false, ""},
        {"1", QVariant(), false, "<db>"},
        {"2", QVariant(), false, ""}, // server folder Null
        {"2", "/srv/share/data", false, "/srv/share/data"},
        {"1", QVariant(), true, ""}, // no row of setting 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "setting 1 " << (c.deleteSetting1 ? "missing" : c.setting1.toString().toStdString())
                     << ", setting 2 " << c.setting2.toString().toStdString());
        setSetting(1, c.setting1);
        setSetting(2, c.setting2);
        if (c.deleteSetting1) {
            platform::db::OpenDatabase(databasePath());
            exec("delete from settings where setting_id=1");
            platform::db::CloseDatabase();
        }
        QFile::remove(programFolder() + "/History.inf");
        App().DbFolder = "stale";

        ASSERT_TRUE(Main());
        EXPECT_TRUE(QFile::exists(programFolder() + "/History.inf"));
        EXPECT_EQ(App().AppTitle, "Vellmark Software");
        EXPECT_EQ(App().DbFileName, "/company");
        const QString expected = c.expectedFolder == "<db>" ? platform::sys::ProgramDatabaseFolder() : c.expectedFolder;
        EXPECT_EQ(App().DbFolder, expected);
        EXPECT_EQ(DbConnection().databaseName(), databasePath());
        EXPECT_TRUE(DbConnection().isOpen());
        EXPECT_EQ(splashCount(), 1);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<frm_Splash*>(widget))
                delete widget;
        platform::db::CloseDatabase();
        if (c.deleteSetting1) {
            platform::db::OpenDatabase(databasePath());
            exec("insert into settings (setting_id, setting_value) values (1, '0')");
            platform::db::CloseDatabase();
        }
    }
    EXPECT_EQ(messages.boxes().size(), 0u);
}

TEST_F(MainStart, AnUnexpectedSettingLeavesTheFolderAsItWas)
{
    setSetting(1, "7");
    App().DbFolder = "/kept";
    ASSERT_TRUE(Main());
    EXPECT_EQ(App().DbFolder, "/kept");
}

TEST_F(MainStart, ACompanyWhoseFileIsGoneOpensTheSampleCompanyInTheProgramFolder)
{
    setSetting(1, "2");
    setSetting(2, "/srv/elsewhere");
    WriteHistoryText(kHistoryCurrentCompany, "2");
    WriteHistoryNumber(kHistoryCompanyCount, 2);
    ASSERT_FALSE(CompanyFileExists());

    ASSERT_TRUE(Main());
    EXPECT_EQ(App().AppTitle, "Vellmark Software");
    EXPECT_EQ(App().DbFolder, platform::sys::ProgramDatabaseFolder());
    EXPECT_EQ(App().DbFileName, "/company");
    EXPECT_EQ(DbConnection().databaseName(), databasePath());
}

TEST_F(MainStart, AListedCompanyNamesTheTitleAndTheDatabase)
{
    makeCompany(1, "First", "first");
    const QString folder = makeCompany(2, "Acme Trading", "acme");
    // Padded with blanks in the file, as every text field is.
    EXPECT_TRUE(ReadCompanyRecord(2).Name == "Acme Trading");
    WriteHistoryText(kHistoryCurrentCompany, "2");
    WriteHistoryNumber(kHistoryCompanyCount, 2);

    ASSERT_TRUE(Main());
    EXPECT_EQ(App().AppTitle, "Vellmark Software - Acme Trading");
    EXPECT_EQ(App().DbFolder, folder);
    EXPECT_EQ(App().DbFileName, "acme");
    EXPECT_EQ(DbConnection().databaseName(), folder + "acme.db");
    EXPECT_EQ(splashCount(), 1);
}

TEST_F(MainStart, ASwitchClosesTheOldConnectionBeforeOpeningTheNewOne)
{
    setSetting(1, "1");
    ASSERT_TRUE(Main());
    ASSERT_EQ(DbConnection().databaseName(), databasePath());

    // The user opens company 1, whose database file has gone missing.
    const QString folder = makeCompany(1, "Gone", "gone");
    QFile::remove(folder + "gone.db");
    WriteHistoryText(kHistoryCurrentCompany, "1");
    WriteHistoryNumber(kHistoryCompanyCount, 1);
    messages.expectOk();
    EXPECT_FALSE(Main());
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Information);
    EXPECT_EQ(messages.last().title, "Vellmark Software - Gone");
    EXPECT_TRUE(messages.last().text.contains("gone.db")) << messages.last().text.toStdString();
    EXPECT_FALSE(platform::db::IsOpen());
    EXPECT_EQ(splashCount(), 1); // the first run's splash is still open: the program goes on
    EXPECT_EQ(endProgramCalls, 0);

    // Back to the sample company: the title is rebuilt from the program's name.
    WriteHistoryText(kHistoryCurrentCompany, "0");
    ASSERT_TRUE(Main());
    EXPECT_EQ(App().AppTitle, "Vellmark Software");
    EXPECT_EQ(DbConnection().databaseName(), databasePath());
}

TEST_F(MainStart, AFileThatIsNoWritableCompanyDatabaseIsRefusedNamingItAndLeftUnchanged)
{
    const QString folder = programFolder() + "/companies/";
    QDir().mkpath(folder);
    // Another program's database.
    const QString foreign = folder + "foreign-source.db";
    ASSERT_TRUE(QFile(foreign).open(QIODevice::WriteOnly));
    {
        QSqlDatabase db = platform::db::OpenDatabase(foreign, "foreign");
        platform::db::Execute(db, "create table photos (id integer primary key, caption text)");
        platform::db::Execute(db, "insert into photos (caption) values ('Harbour at dusk')");
    }
    platform::db::CloseDatabase("foreign");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool readOnly;
        const char* says;
    };
    const Case cases[] = {
        {"emptied", "", false, "is not a company database"},
        {"photos", ReadFile(foreign), false, "is not a company database"},
        // SQLite refuses it as it refuses a garbled header: damage.
        {"notes", "Meeting notes, not a database\r\n", false, "is damaged"},
        {"readonly", ReadFile(databasePath()), true, "cannot be written"},
    };
    WriteHistoryText(kHistoryCurrentCompany, "1");
    WriteHistoryNumber(kHistoryCompanyCount, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + c.name + ".db";
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        }
        if (c.readOnly)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const QFile::Permissions permissions = QFile::permissions(path);
        WriteCompanyRecord(1, {"Bad", folder, c.name, 1});
        messages.clear();
        messages.expectOk();
        EXPECT_FALSE(Main());
        ASSERT_EQ(messages.boxes().size(), 1u);
        EXPECT_TRUE(messages.last().text.contains(path)) << messages.last().text.toStdString();
        EXPECT_TRUE(messages.last().text.contains(c.says)) << messages.last().text.toStdString();
        EXPECT_FALSE(platform::db::IsOpen());
        EXPECT_EQ(ReadFile(path), c.bytes);
        EXPECT_EQ(QFile::permissions(path), permissions);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "only the file and the foreign source";
        QFile::setPermissions(path, permissions | QFile::WriteOwner);
        QFile::remove(path);
    }
}

TEST_F(MainStart, ACompanyFileThatAnotherCopyKeepsLockedIsInUseNotForeign)
{
    const QString path = makeCompany(1, "Acme", "acme") + "acme.db";
    WriteHistoryText(kHistoryCurrentCompany, "1");
    WriteHistoryNumber(kHistoryCompanyCount, 1);
    const QByteArray sound = ReadFile(path);
    {
        // Another copy in the middle of a save: the file reads as ever.
        testsupport::HeldLock other(path, testsupport::HeldLock::Kind::Writing);
        ASSERT_TRUE(other.holding());
        ASSERT_TRUE(Main());
        EXPECT_EQ(DbConnection().databaseName(), path);
        platform::db::CloseDatabase();
    }
    {
        // Another copy in the middle of its commit for longer than the open waits.
        testsupport::HeldLock other(path, testsupport::HeldLock::Kind::Exclusive);
        ASSERT_TRUE(other.holding());
        messages.expectOk();
        EXPECT_FALSE(Main());
        ASSERT_EQ(messages.boxes().size(), 1u);
        const QString said = messages.last().text;
        EXPECT_TRUE(said.contains("'" + path + "' is in use by another copy")) << said.toStdString();
        EXPECT_TRUE(said.contains("Try again")) << said.toStdString();
        EXPECT_FALSE(said.contains("not a company database")) << said.toStdString();
        EXPECT_FALSE(platform::db::IsOpen());
    }
    EXPECT_EQ(ReadFile(path), sound);
    // Once the other copy has finished, the same file opens.
    ASSERT_TRUE(Main());
    EXPECT_EQ(DbConnection().databaseName(), path);
}

TEST_F(MainStart, AFailureWithNoWindowOpenEndsTheProgram)
{
    QFile::remove(databasePath());
    messages.expectOk();
    EXPECT_FALSE(Main());
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(splashCount(), 0);
    EXPECT_EQ(endProgramCalls, 1);
}

TEST_F(MainStart, ASecondCopyIsRefused)
{
    anotherCopyRunning = true;
    messages.expectOk();
    EXPECT_FALSE(Main());
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Critical);
    EXPECT_EQ(messages.last().title, "System is Already Running ...");
    EXPECT_EQ(messages.last().text, "System is Already in Run Mode ...");
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(splashCount(), 0);
    EXPECT_FALSE(platform::db::IsOpen());
    EXPECT_FALSE(QFile::exists(programFolder() + "/History.inf"));
}

namespace {

// What the screen showed when the upgrade of a company file began: its
// first statement that is neither a read nor a pragma, on any connection
// to the file (SQLite calls the watcher as each statement starts).
struct UpgradeWatch {
    QByteArray file;
    bool begun = false;
    bool noticeShown = false;
    bool noticeExposed = false;
    int paintsBeforeBegin = 0;
    QString noticeText;
    bool splashShown = false;
    int paints = 0;
    int shows = 0;
    QList<int> progress; // the values its bar showed
};
UpgradeWatch* g_watch = nullptr;

int WatchStatement(unsigned, void*, void*, void* sqlText)
{
    const QByteArray sql = QByteArray(static_cast<const char*>(sqlText)).trimmed().toLower();
    if (!g_watch || g_watch->begun || sql.startsWith("select") || sql.startsWith("pragma"))
        return 0;
    g_watch->begun = true;
    g_watch->paintsBeforeBegin = g_watch->paints;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* notice = qobject_cast<frm_Upgrade*>(widget); notice && notice->isVisible()) {
            g_watch->noticeShown = true;
            g_watch->noticeExposed = notice->windowHandle() && notice->windowHandle()->isExposed();
            g_watch->noticeText = notice->lbl_Message->text() + '\n' + notice->lbl_File->text();
        }
        if (qobject_cast<frm_Splash*>(widget) && widget->isVisible())
            g_watch->splashShown = true;
    }
    return 0;
}

int WatchConnection(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    if (g_watch && g_watch->file == sqlite3_db_filename(db, "main"))
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, WatchStatement, nullptr);
    return SQLITE_OK;
}

// Counts the notice's paints and shows.
class NoticeEvents : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* notice = qobject_cast<frm_Upgrade*>(watched); g_watch && notice) {
            if (event->type() == QEvent::Paint) {
                ++g_watch->paints;
            } else if (event->type() == QEvent::Show) {
                ++g_watch->shows;
                QObject::connect(notice->ProgressBar1, &QProgressBar::valueChanged, notice,
                                 [](int value) { g_watch->progress << value; });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A file of an earlier version is brought up to date as it opens, which takes
// seconds on a large company: a window says so, drawn, before the step starts,
// and shows how far it has come; the login follows it, without a second splash.
TEST_F(MainStart, AnEarlierFileIsBroughtUpToDateWhileAWindowSaysSo)
{
    const QString folder = programFolder() + "/companies/";
    QDir().mkpath(folder);
    const QString path = folder + "older.db";
    testsupport::WriteEarlierCompanyFile(path, "document totals",
                                         "insert into invoices (inv_id, inv_number) values (1, 'A1');"
                                         "insert into inv_services (inv_id, inv_qty, inv_price) values (1, 2, 50);",
                                         4);
    WriteCompanyRecord(1, {"Older", folder, "older", 1});
    WriteHistoryText(kHistoryCurrentCompany, "1");
    WriteHistoryNumber(kHistoryCompanyCount, 1);

    UpgradeWatch watch;
    watch.file = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    g_watch = &watch;
    NoticeEvents events;
    qApp->installEventFilter(&events);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchConnection));
    const bool started = Main();
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(WatchConnection));

    ASSERT_TRUE(started);
    EXPECT_TRUE(watch.begun);
    EXPECT_TRUE(watch.noticeShown);
    EXPECT_TRUE(watch.noticeExposed);
    EXPECT_GT(watch.paintsBeforeBegin, 0);
    EXPECT_TRUE(watch.noticeText.contains("The company file is being brought up to date"))
        << watch.noticeText.toStdString();
    EXPECT_TRUE(watch.noticeText.contains(QDir::toNativeSeparators(path))) << watch.noticeText.toStdString();
    EXPECT_FALSE(watch.splashShown);
    EXPECT_EQ(watch.shows, 1);
    ASSERT_FALSE(watch.progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(watch.progress.begin(), watch.progress.end()));
    EXPECT_EQ(watch.progress.back(), 100);
    // Once the file is up to date the window goes and the login follows at once.
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), kSchemaVersion);
    EXPECT_EQ(scalar("select inv_gross from inv_totals where inv_id = 1").toDouble(), 100.0);
    bool loginShown = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<frm_Upgrade*>(widget) && widget->isVisible());
        loginShown |= qobject_cast<frm_Login*>(widget) && widget->isVisible();
    }
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(splashCount(), 0);

    // A file that is up to date opens without it, under the splash.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<frm_Login*>(widget))
            widget->close();
    ASSERT_TRUE(Main());
    EXPECT_EQ(watch.shows, 1);
    EXPECT_EQ(splashCount(), 1);
    qApp->removeEventFilter(&events);
    g_watch = nullptr;
}

// A copy that starts while another copy brings the company file up to date
// waits behind it, saying so, with Cancel: Cancel gives the start up as a
// declined restore does. The program ends, no box is shown, and the file is
// left byte for byte as it was.
TEST_F(MainStart, CancelWhileWaitingBehindAnotherCopysUpgradeEndsTheProgramAndLeavesTheFile)
{
    const QString folder = programFolder() + "/companies/";
    QDir().mkpath(folder);
    const QString path = folder + "older.db";
    testsupport::WriteEarlierCompanyFile(path, {}, {}, 6);
    WriteCompanyRecord(1, {"Older", folder, "older", 1});
    WriteHistoryText(kHistoryCurrentCompany, "1");
    WriteHistoryNumber(kHistoryCompanyCount, 1);
    const QByteArray before = ReadFile(path);
    // Another copy holds the file's write lock, as its upgrade holds it.
    testsupport::HeldLock other(path, testsupport::HeldLock::Kind::Writing);
    ASSERT_TRUE(other.holding());

    // The user clicks Cancel once the notice says that it waits.
    QString said;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* notice = qobject_cast<frm_Upgrade*>(widget);
            if (!notice || !notice->isVisible() || notice->Label3->text().isEmpty() || !said.isEmpty())
                continue;
            said = notice->Label3->text();
            auto* cancel = notice->findChild<QPushButton*>("cmd_Cancel");
            if (!cancel || !cancel->isVisible()) {
                ADD_FAILURE() << "no Cancel on the notice";
                other.release();
                return;
            }
            EXPECT_EQ(cancel->text(), "Cancel");
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    user.start(5);
    EXPECT_FALSE(Main());
    user.stop();

    EXPECT_TRUE(said.contains("Waiting for another copy of the program")) << said.toStdString();
    EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(splashCount(), 0);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
    EXPECT_FALSE(platform::db::IsOpen());
    other.release();
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(QFile::exists(path + "-journal"));
}

namespace {

// Whether the splash stood, its two seconds running, when the quick check of
// the company file began.
struct QuickCheckWatch {
    QByteArray file;
    int checks = 0;
    bool splashStood = false;
};
QuickCheckWatch* g_quickCheck = nullptr;

int WatchQuickCheck(unsigned, void*, void*, void* sqlText)
{
    const QByteArray sql = QByteArray(static_cast<const char*>(sqlText)).trimmed().toLower();
    if (!g_quickCheck || !sql.startsWith("pragma quick_check"))
        return 0;
    ++g_quickCheck->checks;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<frm_Splash*>(widget); splash && splash->isVisible())
            g_quickCheck->splashStood = splash->Timer1->isActive();
    return 0;
}

int WatchQuickCheckConnection(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    if (g_quickCheck && g_quickCheck->file == sqlite3_db_filename(db, "main"))
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, WatchQuickCheck, nullptr);
    return SQLITE_OK;
}

} // namespace

// The open at start checks every page of the company file while the splash
// stands (a second or more on a large company, inside its two seconds); a
// damaged file goes to the restore offered at the open, and the program goes
// on only once it was restored.
TEST_F(MainStart, TheQuickCheckRunsWhileTheSplashStandsAndADamagedFileGoesToTheRestoreOffered)
{
    const QString path = makeCompany(1, "Acme", "acme") + "acme.db";
    WriteHistoryText(kHistoryCurrentCompany, "1");
    WriteHistoryNumber(kHistoryCompanyCount, 1);
    const QByteArray sound = ReadFile(path);
    QuickCheckWatch watch;
    watch.file = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    g_quickCheck = &watch;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchQuickCheckConnection));

    ASSERT_TRUE(Main());
    EXPECT_EQ(watch.checks, 1);
    EXPECT_TRUE(watch.splashStood);
    EXPECT_EQ(splashCount(), 1);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<frm_Splash*>(widget))
            delete widget;
    platform::db::CloseDatabase();
    // The file passed its check in this run: it is checked again at the next start.
    ResetAppState();

    // A torn page: its lost cells read as rows of key 0, which only the check finds.
    const qsizetype pageSize = qFromBigEndian<quint16>(sound.constData() + 16);
    const qsizetype settingsPage = [&] {
        const QSqlDatabase db = platform::db::OpenDatabase(path, "probe");
        return (platform::db::Scalar(db, "select rootpage from sqlite_master where name = 'settings'").toInt() - 1) *
               pageSize;
    }();
    platform::db::CloseDatabase("probe");
    QByteArray damaged = sound;
    damaged.replace(settingsPage + pageSize / 2, pageSize / 2, QByteArray(pageSize / 2, '\0'));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    struct Case {
        const char* name;
        bool restore; // the restorer's answer: restored, or declined
    };
    const Case cases[] = {{"declined", false}, {"restored", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList offered;
        SetDamagedFileRestorer([&](const DamagedCompanyFile& found) {
            offered << found.path();
            EXPECT_TRUE(found.description().contains("'" + QDir::toNativeSeparators(path) + "' is damaged"))
                << found.description().toStdString();
            EXPECT_EQ(splashCount(), 0) << "the splash stands aside while the user decides";
            EXPECT_FALSE(platform::db::IsOpen());
            EXPECT_EQ(ReadFile(path), damaged) << "written to before the restore";
            if (!c.restore)
                return false;
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(sound);
            return true;
        });
        endProgramCalls = 0;
        watch.checks = 0;
        EXPECT_EQ(Main(), c.restore);
        EXPECT_EQ(offered, QStringList{path});
        EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
        if (c.restore) {
            // The restored file is checked again, and the splash follows.
            EXPECT_EQ(watch.checks, 2);
            EXPECT_EQ(splashCount(), 1);
            EXPECT_EQ(DbConnection().databaseName(), path);
            EXPECT_EQ(endProgramCalls, 0);
        } else {
            EXPECT_EQ(splashCount(), 0);
            EXPECT_FALSE(platform::db::IsOpen());
            EXPECT_EQ(endProgramCalls, 1);
            EXPECT_EQ(ReadFile(path), damaged);
        }
    }
    SetDamagedFileRestorer({});

    // Without a restore to offer, the damage is told naming the file (at the next start).
    platform::db::CloseDatabase();
    ResetAppState();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    messages.expectOk();
    EXPECT_FALSE(Main());
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("'" + QDir::toNativeSeparators(path) + "' is damaged"))
        << messages.last().text.toStdString();
    EXPECT_EQ(ReadFile(path), damaged);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(WatchQuickCheckConnection));
    g_quickCheck = nullptr;
}

// The sample company's working file in a server folder is checked while the
// splash of the start stands, once in a run of the program: not again at the
// login, at a later login of the day or at a company switch back to it.
TEST_F(MainStart, AServerFoldersWorkingFileIsCheckedOnceARunWhileTheSplashStands)
{
    const QString server = programFolder() + "/server";
    QDir().mkpath(server);
    const QString working = server + "/company.db";
    ASSERT_TRUE(QFile::copy(databasePath(), working));
    setSetting(1, "2");
    setSetting(2, server);
    QuickCheckWatch watch;
    watch.file = QFile::encodeName(QFileInfo(working).canonicalFilePath());
    g_quickCheck = &watch;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchQuickCheckConnection));

    ASSERT_TRUE(Main());
    EXPECT_EQ(watch.checks, 1);
    EXPECT_TRUE(watch.splashStood);
    EXPECT_EQ(App().DbFolder, server);
    // The login window reads its settings from the sample database, as ever.
    EXPECT_EQ(DbConnection().databaseName(), databasePath());
    for (int login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        ASSERT_EQ(CheckLogin("admin", "1234"), LoginResult::LoggedIn);
        EXPECT_EQ(DbConnection().databaseName(), working);
        ReleaseLoginStamp();
    }
    ASSERT_TRUE(Main());
    EXPECT_EQ(watch.checks, 1);

    // The next run of the program checks it again.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<frm_Splash*>(widget))
            delete widget;
    ResetAppState();
    ASSERT_TRUE(Main());
    EXPECT_EQ(watch.checks, 2);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(WatchQuickCheckConnection));
    g_quickCheck = nullptr;
}
