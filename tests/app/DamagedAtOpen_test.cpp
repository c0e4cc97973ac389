// A company file found damaged where the program opens it (at start, at a
// company switch and at the login, in the program's folder or in a server
// folder) is told naming it, and a backup may be restored over it there, the
// automatic backup beside it proposed first, with the restore's progress;
// then the splash and the login follow. Declined, the program ends as a
// refused file ends it (the login window stays, at a login), and the file
// stays byte for byte as it was.
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include "admin/AdminScreens.h"
#include "admin/AdminWindowFixture.h"
#include "admin/BackupFiles.h"
#include "admin/FRM_RESTORE.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/Login.h"
#include "core/Main.h"
#include "core/RecordFiles.h"
#include "core/LoginGuard.h"
#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "platform/db/Db.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FileLists.h"
#include "support/Patience.h"

using testsupport::Encoded;
using testsupport::ReadFile;
using testsupport::WhenRestoreWindowShows;
using testsupport::WriteFile;

namespace {

template <class Window> QList<Window*> Shown()
{
    QList<Window*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            shown << window;
    return shown;
}

class DamagedAtOpen : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        admin::RegisterScreens();
        platform::sys::SetSingleInstanceSeam([] { return true; });
        // Enough customers for their table's page to be mostly rows.
        for (int customer = 1; customer <= 30; ++customer)
            exec("insert into customers (customer_name) values (:name)",
                 {{":name", QStringLiteral("Customer %1").arg(customer)}});
        customersPage = (scalar("select rootpage from sqlite_master where name = 'customers'").toInt() - 1) *
                        qsizetype(scalar("PRAGMA page_size").toInt());
        platform::db::CloseDatabase();
        core::ResetAppState();
        folder = programFolder() + "/companies/";
        QDir().mkpath(folder);
        path = folder + "acme.db";
        ASSERT_TRUE(QFile::copy(databasePath(), path));
        sound = ReadFile(path);
        core::WriteCompanyRecord(1, {"Acme", folder, "acme", 1});
        core::WriteHistoryText(core::kHistoryCurrentCompany, "1");
        core::WriteHistoryNumber(core::kHistoryCompanyCount, 1);
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<core::frm_Splash*>(widget) || qobject_cast<core::frm_Login*>(widget))
                delete widget;
        platform::sys::SetSingleInstanceSeam({});
        CompanyFixture::TearDown();
    }

    // The files beside the company file but the file itself and its automatic backup.
    QStringList filesBeside() const
    {
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        files.removeAll("acme.db");
        files.removeAll("acme_Backup.bk");
        return files;
    }

    qsizetype customersPage = 0;
    QString folder;
    QString path;
    QByteArray sound;
};

// Damage as it is found: each kind SQLite refuses or its quick check finds.
struct Damage {
    const char* name;
    std::function<void(QByteArray&, qsizetype customersPage)> make;
    const char* log; // a log left beside the file, or none
};

const QByteArray kGarbage = "a log left by a run that was cut short, long gone";

void TearCustomers(QByteArray& bytes, qsizetype page)
{
    const qsizetype size = qFromBigEndian<quint16>(bytes.constData() + 16);
    bytes.replace(page + size / 2, size / 2, QByteArray(size / 2, '\0'));
}

const Damage kDamages[] = {
    {"a torn page of customers, read as blank rows", TearCustomers, nullptr},
    {"the mark of a restore cut short",
     [](QByteArray& b, qsizetype) { b.replace(0, 16, QByteArray("Being restored.", 16)); }, nullptr},
    {"header byte 47 above 4", [](QByteArray& b, qsizetype) { b[47] = 5; }, nullptr},
    {"a garbled header", [](QByteArray& b, qsizetype) { b.replace(0, 16, QByteArray(16, '\x33')); }, nullptr},
    {"an unknown write version", [](QByteArray& b, qsizetype) { b[18] = 7; }, nullptr},
    {"a torn page with a stale write-ahead log beside", TearCustomers, "-wal"},
    {"a torn page with a stale rollback journal beside", TearCustomers, "-journal"},
};

TEST_F(DamagedAtOpen, EachDamageIsToldNamingTheFileAndTheAutomaticBackupRestoresOverItBeforeTheSplashAndLogin)
{
    const QString automatic = admin::AutomaticBackupPath(path);
    ASSERT_EQ(automatic, folder + "acme_Backup.bk");
    WriteFile(automatic, Encoded(sound));
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        QByteArray damaged = sound;
        damage.make(damaged, customersPage);
        ASSERT_NE(damaged, sound);
        WriteFile(path, damaged);
        if (damage.log)
            WriteFile(path + damage.log, kGarbage);
        // Each kind of damage is met by a new run of the program.
        core::App().CheckedCompanyFiles.clear();
        messages.clear();
        endProgramCalls = 0;

        // Declined: the program ends as at a refused file, and the file is left as it was.
        messages.expectNo();
        EXPECT_FALSE(core::Main());
        ASSERT_EQ(messages.boxes().size(), 1u);
        const platform::ui::MessageBox told = messages.last();
        EXPECT_TRUE(told.yesNo);
        EXPECT_TRUE(told.text.contains("'" + QDir::toNativeSeparators(path) + "' is damaged"))
            << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(automatic))) << told.text.toStdString();
        EXPECT_EQ(told.title, "Vellmark Software - Acme");
        EXPECT_EQ(endProgramCalls, 1);
        EXPECT_TRUE(Shown<core::frm_Splash>().isEmpty());
        EXPECT_FALSE(platform::db::IsOpen());
        EXPECT_EQ(ReadFile(path), damaged) << "written to";

        // Accepted: the restore window stands with the automatic backup chosen and shows its progress.
        messages.clear();
        endProgramCalls = 0;
        messages.expectYes();
        QList<int> progress;
        QString chosen;
        WhenRestoreWindowShows restore([&](admin::FRM_RESTORE* window) {
            chosen = window->Label1->text();
            QObject::connect(window->findChild<admin::clsHuffman*>(), &admin::clsHuffman::Progress, window,
                             [&](qint16 percent) { progress << percent; });
            window->CMD_RESTORE->click();
        });
        EXPECT_TRUE(core::Main());
        EXPECT_TRUE(restore.acted);
        EXPECT_EQ(chosen, automatic);
        EXPECT_FALSE(progress.isEmpty());
        EXPECT_EQ(messages.boxes().size(), 1u) << messages.texts().join('|').toStdString();
        EXPECT_EQ(endProgramCalls, 0);
        EXPECT_TRUE(Shown<admin::FRM_RESTORE>().isEmpty());
        // The restored file is open, sound, with the backup's rows; no log outlives the restore.
        ASSERT_TRUE(platform::db::IsOpen());
        EXPECT_EQ(core::DbConnection().databaseName(), path);
        EXPECT_EQ(scalar("PRAGMA quick_check").toString(), "ok");
        EXPECT_EQ(count("customers"), 30);
        EXPECT_EQ(scalar("select count(*) from customers where customer_id = 0").toInt(), 0);
        EXPECT_EQ(filesBeside(), QStringList()) << filesBeside().join(' ').toStdString();
        exec("update settings set setting_value = '61' where setting_id = 5");

        // The splash stands, then gives way to the login.
        const QList<core::frm_Splash*> splashes = Shown<core::frm_Splash>();
        ASSERT_EQ(splashes.size(), 1);
        EXPECT_TRUE(splashes.first()->Timer1->isActive());
        splashes.first()->Timer1->start(0);
        QTRY_COMPARE_WITH_TIMEOUT(Shown<core::frm_Login>().size(), 1, testsupport::kPatienceMs);
        for (core::frm_Login* login : Shown<core::frm_Login>())
            delete login;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::db::CloseDatabase();
    }
}

TEST_F(DamagedAtOpen, WithoutAnAutomaticBackupOneIsChosenAndTheWindowClosedUnusedEndsTheProgramLeavingTheFile)
{
    QByteArray damaged = sound;
    TearCustomers(damaged, customersPage);
    WriteFile(path, damaged);
    WriteFile(folder + "monday.bk", Encoded(sound));

    // The window closed without a restore ends the program; nothing was written.
    messages.expectYes();
    bool emptyAtFirst = false;
    WhenRestoreWindowShows close([&](admin::FRM_RESTORE* window) {
        emptyAtFirst = window->Label1->text().isEmpty();
        QTest::keyClick(window->File1, Qt::Key_Escape);
    });
    EXPECT_FALSE(core::Main());
    EXPECT_TRUE(close.acted);
    EXPECT_TRUE(emptyAtFirst) << "no automatic backup to propose";
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("Choose the backup")) << messages.last().text.toStdString();
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(ReadFile(path), damaged);

    // Another backup chosen in the window restores.
    messages.clear();
    endProgramCalls = 0;
    messages.expectYes();
    WhenRestoreWindowShows choose([&](admin::FRM_RESTORE* window) {
        const QList<QListWidgetItem*> found = window->File1->findItems("monday.bk", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        window->File1->setCurrentItem(found.first());
        window->CMD_RESTORE->click();
    });
    EXPECT_TRUE(core::Main());
    EXPECT_TRUE(choose.acted);
    EXPECT_EQ(endProgramCalls, 0);
    EXPECT_EQ(scalar("PRAGMA quick_check").toString(), "ok");
    EXPECT_EQ(count("customers"), 30);
    EXPECT_EQ(Shown<core::frm_Splash>().size(), 1);
}

// The sample company keeps its working file in a server folder (settings 1
// and 2 of the sample database in the program's folder), a file of the
// version before this one whose customers' page is torn.
class DamagedInAServerFolder : public DamagedAtOpen {
protected:
    void SetUp() override
    {
        DamagedAtOpen::SetUp();
        core::SetMainWindowOpener([this] { ++mainWindowsOpened; });
        serverFolder = programFolder() + "/server";
        QDir().mkpath(serverFolder);
        serverFile = serverFolder + "/company.db";
        QByteArray older = sound;
        older.replace(60, 4, QByteArray(3, '\0') + char(core::kSchemaVersion - 1)); // its user_version
        serverSound = older;
        serverDamaged = older;
        TearCustomers(serverDamaged, customersPage);
        WriteFile(serverFile, serverDamaged);
        WriteFile(admin::AutomaticBackupPath(serverFile), Encoded(serverSound));
    }
    void TearDown() override
    {
        core::SetMainWindowOpener({});
        DamagedAtOpen::TearDown();
    }

    void setLocation(const QString& setting1, const QString& setting2)
    {
        {
            const QSqlDatabase db = platform::db::OpenDatabase(databasePath(), "settings");
            platform::db::Execute(db, "update settings set setting_value = :value where setting_id = 1",
                                  {{":value", setting1}});
            platform::db::Execute(db, "update settings set setting_value = :value where setting_id = 2",
                                  {{":value", setting2}});
        }
        platform::db::CloseDatabase("settings");
    }

    // The splash gives way to the login window.
    static core::frm_Login* loginAfterTheSplash()
    {
        const QList<core::frm_Splash*> splashes = Shown<core::frm_Splash>();
        if (splashes.size() != 1)
            return nullptr;
        splashes.first()->Timer1->start(0);
        if (!QTest::qWaitFor([] { return Shown<core::frm_Login>().size() == 1; }, testsupport::kPatienceMs))
            return nullptr;
        return Shown<core::frm_Login>().first();
    }

    // The first start's question answered with the server folder's file.
    void chooseTheServerFolder(core::frm_Login* login)
    {
        ASSERT_TRUE(login->fra_FirstTime->isVisible());
        login->opt_ServerPath->click();
        openFileAnswers << serverFile;
        login->cmd_Browse->click();
        login->cmd_SrvPathOk->click();
        ASSERT_FALSE(login->fra_FirstTime->isVisible());
    }

    void cleanUpWindows()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<core::frm_Splash*>(widget) || qobject_cast<core::frm_Login*>(widget))
                delete widget;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The login ends as at a log off, and the next try is a new run of the program.
        core::ReleaseLoginStamp();
        platform::db::CloseDatabase();
        core::App().CheckedCompanyFiles.clear();
    }

    QString serverFolder;
    QString serverFile;
    QByteArray serverSound;
    QByteArray serverDamaged;
    int mainWindowsOpened = 0;
};

// Every way to the working file in a server folder checks it before the
// login to it, and writes nothing to it, its upgrade included, until it
// passed: at start, at a company switch to the sample company, and at the
// login after the first start's choice of the server folder.
TEST_F(DamagedInAServerFolder, EveryWayInTellsTheDamageNamingTheFileAndRestoresBeforeTheLogin)
{
    struct Way {
        const char* name;
        const char* setting1;        // 2: the server folder chosen before; 0: the first start asks
        bool atTheLogin;             // the damage is found by the login's open, not by Main's
        std::function<bool()> reach; // false when the open did not go through
    };
    const Way ways[] = {
        {"start", "2", false, [] { return core::Main(); }},
        {"company switch from a listed company", "2", false,
         [this] {
             core::WriteHistoryText(core::kHistoryCurrentCompany, "1");
             EXPECT_TRUE(core::Main());
             EXPECT_EQ(core::DbConnection().databaseName(), path);
             for (core::frm_Splash* splash : Shown<core::frm_Splash>())
                 delete splash;
             core::WriteHistoryText(core::kHistoryCurrentCompany, "0");
             return core::Main();
         }},
        {"the first start's choice of the server folder", "0", true,
         [this] {
             EXPECT_TRUE(core::Main());
             core::frm_Login* login = loginAfterTheSplash();
             EXPECT_NE(login, nullptr);
             if (!login)
                 return false;
             chooseTheServerFolder(login);
             login->cmd_Ok->click();
             return mainWindowsOpened == 1;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const auto start = [&] {
            setLocation(way.setting1, serverFolder);
            core::WriteHistoryText(core::kHistoryCurrentCompany, "0");
            messages.clear();
            endProgramCalls = 0;
            mainWindowsOpened = 0;
        };
        WriteFile(serverFile, serverDamaged);

        // Declined: nothing opened, nothing written.
        start();
        messages.expectNo();
        EXPECT_FALSE(way.reach());
        ASSERT_EQ(messages.boxes().size(), 1u) << messages.texts().join('|').toStdString();
        EXPECT_TRUE(messages.last().yesNo);
        EXPECT_TRUE(messages.last().text.contains("'" + QDir::toNativeSeparators(serverFile) + "' is damaged"))
            << messages.last().text.toStdString();
        EXPECT_TRUE(messages.last().text.contains(QDir::toNativeSeparators(admin::AutomaticBackupPath(serverFile))))
            << messages.last().text.toStdString();
        EXPECT_EQ(ReadFile(serverFile), serverDamaged) << "written to";
        EXPECT_EQ(mainWindowsOpened, 0);
        if (way.atTheLogin) {
            // The login window stays; the told damage is no failed attempt.
            EXPECT_EQ(Shown<core::frm_Login>().size(), 1);
            EXPECT_EQ(endProgramCalls, 0);
        } else {
            EXPECT_EQ(endProgramCalls, 1);
            EXPECT_TRUE(Shown<core::frm_Splash>().isEmpty());
        }
        cleanUpWindows();

        // Accepted: the automatic backup beside the server file is restored, then the login goes on to it.
        start();
        messages.expectYes();
        QString chosen;
        WhenRestoreWindowShows restore([&](admin::FRM_RESTORE* window) {
            chosen = window->Label1->text();
            window->CMD_RESTORE->click();
        });
        const bool reached = way.reach();
        EXPECT_TRUE(restore.acted);
        EXPECT_EQ(chosen, admin::AutomaticBackupPath(serverFile));
        if (way.atTheLogin) {
            // Restored from the login's OK: the login stands ready, tries nothing, and its next OK logs in.
            EXPECT_FALSE(reached);
            const QList<core::frm_Login*> logins = Shown<core::frm_Login>();
            ASSERT_EQ(logins.size(), 1);
            logins.first()->cmd_Ok->click();
        } else {
            EXPECT_TRUE(reached);
            core::frm_Login* login = loginAfterTheSplash();
            ASSERT_NE(login, nullptr);
            login->cmd_Ok->click();
        }
        EXPECT_EQ(mainWindowsOpened, 1);
        EXPECT_EQ(messages.boxes().size(), 1u) << messages.texts().join('|').toStdString();
        EXPECT_EQ(endProgramCalls, 0);
        ASSERT_TRUE(platform::db::IsOpen());
        EXPECT_EQ(core::DbConnection().databaseName(), serverFile);
        EXPECT_EQ(scalar("PRAGMA quick_check").toString(), "ok");
        EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
        EXPECT_EQ(count("customers"), 30);
        cleanUpWindows();
    }
}

} // namespace
