// A company file found damaged where the program opens it (at start and at a
// company switch) is told naming it, and a backup may be restored over it
// there, the automatic backup beside it proposed first, with the restore's
// progress; then the splash and the login follow. Declined, the program ends
// as a refused file ends it, and the file stays byte for byte as it was.
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include "admin/AdminScreens.h"
#include "admin/AdminWindowFixture.h"
#include "admin/BackupFiles.h"
#include "admin/FRM_RESTORE.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/Main.h"
#include "core/RecordFiles.h"
#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "platform/db/Db.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FileLists.h"
#include "support/Patience.h"

using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

QByteArray Encoded(QByteArray bytes)
{
    admin::clsHuffman coder;
    coder.EncodeByte(bytes, static_cast<qint32>(bytes.size()));
    return bytes;
}

template <class Window> QList<Window*> Shown()
{
    QList<Window*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            shown << window;
    return shown;
}

// Acts once on the restore window as soon as it stands, while the open waits for it.
class WhenRestoreWindowShows : public QObject {
public:
    explicit WhenRestoreWindowShows(std::function<void(admin::FRM_RESTORE*)> act) : act_(std::move(act))
    {
        startTimer(10);
    }
    bool acted = false;

protected:
    void timerEvent(QTimerEvent*) override
    {
        const QList<admin::FRM_RESTORE*> windows = Shown<admin::FRM_RESTORE>();
        if (acted || windows.isEmpty())
            return;
        acted = true;
        act_(windows.first());
    }

private:
    std::function<void(admin::FRM_RESTORE*)> act_;
};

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

} // namespace
