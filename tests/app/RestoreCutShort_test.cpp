// A restore written in place over a damaged company file, cut short at the
// write of its true first page (the last it writes): the copy that restores
// killed there, beside another copy that read the file before; or its write
// failing there for a full disk, in the copy that restores.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include "admin/FRM_RESTORE.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "core/LoginGuard.h"
#include "core/RestoreStamp.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Login.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FileLists.h"
#include "support/CutWrite.h"
#include "support/OtherUser.h"
#include "support/Patience.h"
#include "../admin/AdminWindowFixture.h"

namespace {

using testsupport::CutWrite;
using testsupport::Encoded;
using testsupport::ReadFile;
using testsupport::WriteFile;

const char* const kLiveFile = "VELLMARK_CUT_RESTORE_LIVE";
const char* const kBackupFile = "VELLMARK_CUT_RESTORE_BACKUP";

// The restore in place writes the file's start twice: its mark first, its true first page last.
const CutWrite::At kTrueFirstPage{2, 0};

// Damage that makes SQLite take the file as read-only (an unknown write
// version), so that the restore writes in place. The change counter stays
// where it stood: a connection that read the file before keeps its pages.
void DamageWriteVersion(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(18));
    ASSERT_EQ(file.write("\x03", 1), 1);
}

QByteArray FileStart(const QString& path)
{
    return ReadFile(path).left(platform::db::kRestoreUnfinishedMark.size());
}

// The failure of what a copy of the program does, as its handler tells it.
std::string Refusal(const std::function<void()>& work)
{
    try {
        work();
    } catch (const platform::db::DbError& error) {
        return error.what();
    }
    return "not refused";
}

int VisibleLoginWindows()
{
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown += qobject_cast<core::frm_Login*>(widget) && widget->isVisible() ? 1 : 0;
    return shown;
}

class RestoreCutShort : public testsupport::AdminWindowFixture {
protected:
    void SetUp() override
    {
        AdminWindowFixture::SetUp();
        backup = programFolder() + QStringLiteral("/Database/friday.bk");
    }

    // The copy's login holds the file's stamp, as the login window leaves it.
    static void logIn() { core::HoldLoginStamp(core::ReadRestoreStamp(core::DbConnection())); }

    QString workFile() const { return databasePath().chopped(3) + QStringLiteral("_bk.db"); }
    QString setting5() { return scalar("select setting_value from settings where setting_id = 5").toString(); }

    QString backup;
};

// The other copy: restores the backup over the company file and is killed
// at the write of the true first page.
TEST(RestoreCutShortCopy, KilledAtTheTrueFirstPage)
{
    const QString live = qEnvironmentVariable(kLiveFile);
    if (live.isEmpty())
        GTEST_SKIP() << "run by AKillAtTheTrueFirstPage... as the copy it kills";
    const QFileInfo file(live);
    core::App().DbFolder = file.absolutePath();
    core::App().DbFileName = QLatin1Char('/') + file.completeBaseName();
    const CutWrite killed(live, kTrueFirstPage, CutWrite::How::Kill);
    admin::clsHuffman().DecodeFile(qEnvironmentVariable(kBackupFile), live.chopped(3) + QStringLiteral("_bk.db"));
    ADD_FAILURE() << "not killed: " << killed.writes() << " writes at the file's start";
}

TEST_F(RestoreCutShort, AKillAtTheTrueFirstPageLeavesTheMarkAndEveryCopyThatReadBeforeIsRefusedNamingTheFile)
{
    // The backup holds 300 other customers, over several pages.
    const auto addCustomers = [this](const char* name) {
        exec(QStringLiteral("with recursive k(n) as (select 1 union all select n+1 from k where n<300)"
                            " insert into customers(customer_name,customer_address) select '%1 '||n,"
                            "printf('%.*c',300,'x') from k")
                 .arg(QLatin1String(name)));
    };
    addCustomers("Other");
    WriteFile(backup, Encoded(ReadFile(databasePath())));
    exec("delete from customers where customer_name like 'Other %'");
    addCustomers("Own");
    // This copy is logged in and has read its customers: its connection keeps their pages.
    logIn();
    const auto ownCustomers = [] {
        return platform::db::Scalar("select count(*) from customers where customer_name like 'Own %'").toInt();
    };
    ASSERT_EQ(ownCustomers(), 300);
    ASSERT_NO_FATAL_FAILURE(DamageWriteVersion(databasePath()));
    ASSERT_EQ(ownCustomers(), 300) << "the damage was seen at once";

    // Another copy restores the backup and is killed at the write of the true first page.
    const testsupport::CopyRun copy =
        testsupport::RunCopy(QStringLiteral("RestoreCutShortCopy.KilledAtTheTrueFirstPage"),
                             {{kLiveFile, databasePath()}, {kBackupFile, backup}});
    ASSERT_EQ(copy.exitCode, CutWrite::kKilledExitCode) << copy.output.toStdString();
    ASSERT_EQ(FileStart(databasePath()), platform::db::kRestoreUnfinishedMark);

    // Each read and save of this copy is refused, naming the file; none writes over the mark.
    const QString told = platform::db::RestoreUnfinishedMessage(databasePath());
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(databasePath())));
    const struct {
        const char* name;
        std::function<void()> work;
    } cases[] = {
        {"a count of the customers read before", [&] { ownCustomers(); }},
        {"a list read row by row",
         [] {
             platform::db::RowReader rows(core::DbConnection(), "select customer_name from customers");
             while (rows.next()) {
             }
         }},
        {"a save on its own", [] { platform::db::Execute("insert into customers(customer_name) values('After')"); }},
        {"a save in a transaction",
         [] {
             platform::db::Transaction save;
             platform::db::Execute("update customers set customer_name='Renamed' where customer_name='Own 1'");
             save.commit();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal(c.work), told.toStdString());
        EXPECT_EQ(FileStart(databasePath()), platform::db::kRestoreUnfinishedMark);
    }
    // A question is still asked: Exit and Log Off end.
    messages.expectNo();
    EXPECT_FALSE(platform::ui::question(QStringLiteral("Do you want to exit?")));
    EXPECT_EQ(messages.texts().join('|').toStdString(), "Do you want to exit?");

    // The restore run again completes it; this copy then hears that the file was restored.
    admin::clsHuffman().DecodeFile(backup, workFile());
    EXPECT_THROW(ownCustomers(), core::FileRestored);
    EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(scalar("select count(*) from customers where customer_name like 'Other %'").toInt(), 300);
    EXPECT_EQ(scalar("select count(*) from customers where customer_name like 'Own %'").toInt(), 0);
}

TEST_F(RestoreCutShort, AFullDiskAtTheTrueFirstPageIsToldOnceAndTheCopyCanRestoreAgainLogOffAndExit)
{
    const QByteArray sound = ReadFile(databasePath());
    WriteFile(backup, Encoded(sound));
    enum class Then { RestoreAgain, LogOff, Exit };
    const struct {
        const char* name;
        Then then;
    } cases[] = {{"restore again", Then::RestoreAgain}, {"log off", Then::LogOff}, {"exit", Then::Exit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logged in on the company file as it stood before the damage.
        platform::db::CloseDatabase();
        WriteFile(databasePath(), sound);
        platform::db::OpenDatabase(databasePath());
        exec("update settings set setting_value = '45' where setting_id = 5");
        if (!main) {
            main = new core::MDIForm1;
            main->Load();
        }
        logIn();
        ASSERT_NO_FATAL_FAILURE(DamageWriteVersion(databasePath()));
        endProgramCalls = 0;
        messages.clear();

        main->mnu_restore->trigger();
        QPointer<admin::FRM_RESTORE> window = qobject_cast<admin::FRM_RESTORE*>(core::ScreenWindow(32));
        ASSERT_TRUE(window);
        const QList<QListWidgetItem*> found = window->File1->findItems("friday.bk", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        window->File1->setCurrentItem(found.first());
        {
            const CutWrite full(databasePath(), kTrueFirstPage, CutWrite::How::Fail, ENOSPC);
            messages.expectOk();
            window->CMD_RESTORE->click();
            EXPECT_TRUE(full.cut());
        }
        // Told once, naming the file; the window stands, ready to run it again; the mark stays.
        EXPECT_EQ(messages.texts().join('|').toStdString(),
                  admin::RestoreDidNotEndMessage(databasePath(), "database or disk is full").toStdString());
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->CMD_RESTORE->isEnabled());
        EXPECT_EQ(FileStart(databasePath()), platform::db::kRestoreUnfinishedMark);
        // A read of the copy is refused naming the file.
        const QString told = platform::db::RestoreUnfinishedMessage(databasePath());
        EXPECT_EQ(Refusal([] { platform::db::Scalar("select count(*) from customers"); }), told.toStdString());
        messages.clear();

        switch (c.then) {
        case Then::RestoreAgain:
            window->CMD_RESTORE->click();
            EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
            EXPECT_FALSE(window && window->isVisible());
            EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
            EXPECT_EQ(setting5(), "30");
            // Back to the login, as after every restore of this copy.
            EXPECT_FALSE(main && main->isVisible());
            EXPECT_EQ(VisibleLoginWindows(), 1);
            break;
        case Then::LogOff:
            messages.expectYes();
            main->mnu_log_out->trigger();
            EXPECT_FALSE(main && main->isVisible());
            EXPECT_FALSE(window && window->isVisible());
            EXPECT_EQ(endProgramCalls, 0);
            // Nothing of a day to write: the file's state is told by the login's OK, which offers the restore.
            EXPECT_EQ(messages.texts().join('|').toStdString(), "Do you want to exit?");
            EXPECT_EQ(VisibleLoginWindows(), 1);
            break;
        case Then::Exit:
            messages.expectYes();
            messages.expectOk(); // the automatic backup cannot read the file
            main->mnu_exit->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(endProgramCalls, 1, testsupport::kPatienceMs);
            EXPECT_FALSE(main && main->isVisible());
            EXPECT_EQ(messages.texts().join('|').toStdString(), "Do you want to exit?|" + told.toStdString());
            break;
        }
        for (const QString& text : messages.texts())
            EXPECT_FALSE(text.contains("closed")) << text.toStdString();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<core::frm_Login*>(widget))
                widget->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
