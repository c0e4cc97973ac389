#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "core/AppState.h"
#include "core/Main.h"
#include "core/RecordFiles.h"
#include "core/frm_Splash.h"
#include "platform/db/Db.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"
#include "support/CompanyFixture.h"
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
        {"notes", "Meeting notes, not a database\r\n", false, "is not a company database"},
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
