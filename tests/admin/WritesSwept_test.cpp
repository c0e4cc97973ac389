// Every write and sync that the program's own file work makes (the restore
// in place and into a sound file, the backup, the upgrade of an older file,
// Create New), failed in turn (a full disk, then an I/O error), failed from
// there on until the test frees the disk, and ended in turn (the run forked
// into a child process that ends at the call, as a kill would end it, while
// this process stays the copy that read the file before), each run followed
// by what the user meets next: the company file opens whole, old or new, or
// is refused naming it and a restore run again completes it; the copy that
// read the file before reads, saves, prints and asks through its own shared
// connection, and is refused each, naming the file, while a restore cut short
// marks it, never writing into it; a failure is told once, naming the file,
// and what is told is what is true; Log Off and Exit end; a backup replaces
// the last one whole, with the company file's contents, or not at all; a run
// that ends removes what a cut run left; no key is given twice. Beside the
// sweep, the order of the syncs that keep the restore and the backup whole.
//
// SQLite's files are counted through the tests' failing disk laid over
// SQLite's own (its syncs are not among the system calls it lets a program
// replace); the program's own writes through the program's seam for them,
// in the same series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDriver>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include "admin/BackupFiles.h"
#include "admin/FRM_BACK_UP.h"
#include "admin/FRM_RESTORE.h"
#include "admin/NewCompany.h"
#include "admin/clsHuffman.h"
#include "admin/frm_CreateCompany.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/CompanyMenus.h"
#include "core/DataRoutines.h"
#include "core/MDIForm1.h"
#include "core/RecordFiles.h"
#include "core/LoginGuard.h"
#include "core/RestoreStamp.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Login.h"
#include "core/frm_Report.h"
#include "platform/db/Db.h"
#include "platform/sys/FileWrites.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FileLists.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "support/CompanyRows.h"
#include "support/FailingDisk.h"
#include "support/Patience.h"
#include "support/ScreenFixture.h"
#include "AdminWindowFixture.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace {

using testsupport::FailingDisk;
using testsupport::ReadFile;
using testsupport::WithoutChangeCounters;

// A write, truncation, sync or removal of a file, as the order test records it.
using FileEvent = testsupport::FailingDisk::Event;
std::vector<FileEvent>* recorded = nullptr;

// What a user finds in the company file: the rows it was made with before the
// run, the backup's, or neither (refused, or a mix).
enum class Contents { Old, New, Other };

const QString kOldCustomers = QStringLiteral("Live");
const QString kNewCustomers = QStringLiteral("Backup");
constexpr int kOldCount = 30;
constexpr int kNewCount = 10;
const QString kNamesRead = QStringLiteral(
    "select ifnull(group_concat(customer_name, ','), '') from (select customer_name from customers order by "
    "customer_id)");
constexpr int kCustomerList = 10;
const QString kExitQuestion = QStringLiteral("Do you want to exit?");
const QString kCompanyCreated =
    QStringLiteral("The new company has been created. You can access it from System Task->Company->Open");
const QString kFileExists = QStringLiteral("A file of this name already exists in the chosen folder.");

QString Names(const QString& stem, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << stem + QLatin1Char(' ') + QString::number(n);
    return names.join(QLatin1Char(','));
}

Contents Classify(const QString& names)
{
    if (names == Names(kOldCustomers, kOldCount))
        return Contents::Old;
    if (names == Names(kNewCustomers, kNewCount))
        return Contents::New;
    return Contents::Other;
}

// The customers' names as a connection of its own finds them now (a journal
// left by a run cut short is played back first, as the next open of any copy
// does); nothing when SQLite refuses the file.
std::optional<QString> NamesIn(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::optional<QString> names;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, kNamesRead.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        names = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return names;
}

const QByteArray kMark("Being restored.", 16);

// What an upgrade changes in a company file: its version, its schema and its
// documents' totals; empty when SQLite refuses the file. A journal left by a
// run cut short is played back first, as the next open of any copy does.
QString Upgraded(const QString& path)
{
    sqlite3* db = nullptr;
    QString found;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "select (select user_version from pragma_user_version) || '|' ||"
                           " (select group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), ';') from"
                           "  (select * from sqlite_master order by type, name)) || '|' ||"
                           " (select ifnull(group_concat(inv_id || ':' || inv_net, ','), '') from inv_totals)",
                           -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return found;
}

bool Marked(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == kMark;
}

// The parts of a text joined by ';' that are not in another.
QString Differences(const QString& found, const QString& expected)
{
    QStringList missing;
    const QStringList wanted = expected.split(QLatin1Char(';'));
    const QStringList parts = found.split(QLatin1Char(';'));
    for (const QString& part : parts)
        if (!wanted.contains(part))
            missing << QStringLiteral("+ ") + part;
    for (const QString& part : wanted)
        if (!parts.contains(part))
            missing << QStringLiteral("- ") + part;
    return missing.join(QLatin1Char('\n'));
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

std::string Joined(const QStringList& texts)
{
    return texts.join(QStringLiteral(" / ")).toStdString();
}

// Whether the text is the message that `message` makes of some fault: the
// program's own words around it, so that a change of words moves both.
bool IsMessage(const QString& text, const std::function<QString(const QString& fault)>& message)
{
    const QString fault = QStringLiteral("\x1f");
    const QStringList around = message(fault).split(fault);
    return around.size() == 2 && text.size() >= around[0].size() + around[1].size() && text.startsWith(around[0]) &&
           text.endsWith(around[1]);
}

// Whether the text names one of the files.
bool NamesOneOf(const QString& text, const QStringList& files)
{
    for (const QString& file : files)
        if (text.contains(Shown(file)))
            return true;
    return false;
}

core::frm_Login* ShownLogin()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* login = qobject_cast<core::frm_Login*>(window); login && login->isVisible())
            return login;
    return nullptr;
}

class SweptFixture;

struct Operation {
    const char* name;
    // The files as they stand before the run.
    void (SweptFixture::*prepare)();
    // The work itself, as the killed copy runs it.
    void (SweptFixture::*run)();
    // The same as the user starts it, in the copy whose calls fail.
    void (SweptFixture::*runAsUser)();
    // What the user was told by runAsUser (texts) against what the files
    // show; whether the work ended whole.
    bool (SweptFixture::*told)(const QStringList& texts);
    // What the user meets next in the files.
    void (SweptFixture::*check)();
    // Whether the copy is logged in at its main window while it runs (the
    // upgrade runs at the open, before any login).
    bool loggedIn;
};

void PrintTo(const Operation& operation, std::ostream* out)
{
    *out << operation.name;
}

class SweptFixture : public testsupport::AdminWindowFixture {
protected:
    void SetUp() override
    {
        // Every write, truncation and sync of every file SQLite writes (the
        // company file, its journal, the work files) and of the program's own
        // writes, counted in one series, the order test recording them.
        disk.emplace(FailingDisk::EveryFile{false, [](const FileEvent& event) {
                                                if (recorded)
                                                    recorded->push_back(event);
                                            }});
        platform::sys::SetFileCallTest([this](platform::sys::FileCall call, int fd) {
            // Known by its descriptor: its name now (a work file renamed over a backup has the backup's name).
            const QString file =
                recorded ? QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)) : QString();
            return disk->pass(
                call == platform::sys::FileCall::Write ? FailingDisk::Call::Write : FailingDisk::Call::Sync, file);
        });
        AdminWindowFixture::SetUp();
        ASSERT_TRUE(installTemplates({QStringLiteral("CRT_CUSTOMERS.rpt")}));
        // A damaged file is refused at the open, naming it; the checks restore it themselves.
        core::SetDamagedFileRestorer({});
        live = databasePath();
        backup = programFolder() + QStringLiteral("/Database/swept.bk");
        // The backup holds 10 customers; the company then gave 30 keys more.
        for (int n = 1; n <= kNewCount; ++n)
            exec("insert into customers(customer_id,customer_name) values(:id,:name)",
                 {{":id", n}, {":name", QStringLiteral("%1 %2").arg(kNewCustomers).arg(n)}});
        messages.expectOk();
        admin::clsHuffman().EncodeFile(live, backup);
        ASSERT_EQ(messages.texts(), QStringList{admin::kBackupSavedMessage});
        messages.clear();
        exec("delete from customers");
        for (int n = 1; n <= kOldCount; ++n)
            exec("insert into customers(customer_id,customer_name) values(:id,:name)",
                 {{":id", kNewCount + n}, {":name", QStringLiteral("%1 %2").arg(kOldCustomers).arg(n)}});
        highestKey = kNewCount + kOldCount;
        closeMain();
        platform::db::CloseDatabase();
        sound = ReadFile(live);
    }
    void TearDown() override
    {
        disk->mend();
        recorded = nullptr;
        held.reset();
        testsupport::CloseReportWindow();
        AdminWindowFixture::TearDown();
        platform::sys::SetFileCallTest({});
        disk.reset();
    }

    void closeMain()
    {
        testsupport::CloseReportWindow();
        if (main) {
            core::App().ExitConfirmed = true;
            main->close();
            delete main;
        }
        // An exit that ended the program leaves it set, as the next start would not.
        core::App().ExitConfirmed = false;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("frm_Login"))
                delete window;
    }
    // The administrator logged in at the main window, as the copy that runs the work.
    void logIn()
    {
        main = new core::MDIForm1;
        main->Load();
        core::HoldLoginStamp(core::ReadRestoreStamp(core::DbConnection()));
    }

public:
    // ---- the operations ----

    void prepareDamaged()
    {
        // A write version SQLite does not know: a copy reads the file as read-only, and the restore writes in place.
        QByteArray damaged = sound;
        damaged[18] = 3;
        testsupport::WriteFile(live, damaged);
        before = damaged;
        platform::db::OpenDatabase(live);
    }
    void prepareSound()
    {
        testsupport::WriteFile(live, sound);
        before = sound;
        platform::db::OpenDatabase(live);
    }
    void restore() { admin::clsHuffman().DecodeFile(backup, admin::RestoreWorkFile(live)); }
    void restoreAsUser()
    {
        main->mnu_restore->trigger();
        auto* window = qobject_cast<admin::FRM_RESTORE*>(core::ScreenWindow(32));
        ASSERT_TRUE(window);
        window->Label1->setText(backup);
        window->CMD_RESTORE->click();
    }
    bool toldRestore(const QStringList& texts)
    {
        const std::optional<QString> names = NamesIn(live);
        if (names && Classify(*names) == Contents::New) {
            // Ended: nothing told, or that the disk failed as it ended, never that it did not end.
            EXPECT_LE(texts.size(), 1) << Joined(texts);
            for (const QString& text : texts)
                EXPECT_TRUE(IsMessage(
                    text,
                    [&, this](const QString& fault) { return admin::RestoredDespiteFault(live, fault).description(); }))
                    << "a restore that ended was told: " << text.toStdString();
            return texts.isEmpty();
        }
        EXPECT_EQ(texts.size(), 1) << "a restore that did not end was told: " << Joined(texts);
        // What is told is what is true: a file left marked is said not to have
        // ended, and a file left as it was is said to be unchanged.
        const bool marked = Marked(live);
        for (const QString& text : texts)
            EXPECT_TRUE(IsMessage(text,
                                  [&, this](const QString& fault) {
                                      return marked ? admin::RestoreDidNotEndMessage(live, fault)
                                                    : admin::NothingRestored(live, fault).description();
                                  }))
                << text.toStdString() << (marked ? " (the file is marked)" : " (the file stands as it was)");
        return false;
    }
    void checkRestore()
    {
        expectFileWholeOrRefused();
        // The user restores again: it completes, and leaves no work file of its own or of a cut run.
        restore();
        if (!platform::db::IsOpen())
            platform::db::OpenDatabase(live);
        EXPECT_EQ(Classify(namesInFile()), Contents::New);
        expectNoKeyGivenAgain();
        EXPECT_EQ(workFilesLeft(QFileInfo(admin::RestoreWorkFile(live)).fileName() + QStringLiteral(".*")),
                  QStringList{});
    }

    QString newBackup() const { return programFolder() + QStringLiteral("/Database/again.bk"); }
    void prepareBackup()
    {
        prepareSound();
        // The last backup, of other contents, stands where the new one goes.
        QFile::remove(newBackup());
        QFile::copy(backup, newBackup());
        lastBackup = ReadFile(newBackup());
    }
    void backUp() { admin::clsHuffman().EncodeFile(live, newBackup()); }
    void backUpAsUser()
    {
        main->mnu_backup->trigger();
        auto* window = qobject_cast<admin::FRM_BACK_UP*>(core::ScreenWindow(31));
        ASSERT_TRUE(window);
        window->txt_Path->setText(newBackup());
        window->but_gen_rpt->click();
    }
    bool toldBackup(const QStringList& texts)
    {
        if (ReadFile(newBackup()) != lastBackup) {
            EXPECT_EQ(texts, QStringList{admin::kBackupSavedMessage});
            return true;
        }
        EXPECT_EQ(texts.size(), 1) << "a backup that did not take the last one's place was told: " << Joined(texts);
        for (const QString& text : texts) {
            EXPECT_NE(text, admin::kBackupSavedMessage);
            EXPECT_TRUE(NamesOneOf(text, {live, newBackup()})) << text.toStdString();
        }
        return false;
    }
    // The backup holds, coded, the company file's own pages.
    void expectBackupOf(const QByteArray& coded, const QByteArray& company)
    {
        QByteArray decoded = coded;
        admin::clsHuffman().DecodeByte(decoded, qint32(decoded.size()));
        decoded = WithoutChangeCounters(decoded);
        const QByteArray expected = WithoutChangeCounters(company);
        qsizetype differs = 0;
        while (differs < std::min(decoded.size(), expected.size()) && decoded[differs] == expected[differs])
            ++differs;
        EXPECT_TRUE(decoded == expected) << "the backup's " << decoded.size() << " bytes differ from the company "
                                         << "file's " << expected.size() << " from byte " << differs;
    }
    void checkBackup()
    {
        EXPECT_EQ(WithoutChangeCounters(ReadFile(live)), WithoutChangeCounters(before))
            << "the backup changed the company file";
        // The backup file is the last one, whole, or the new one, whole.
        const QByteArray stands = ReadFile(newBackup());
        if (stands != lastBackup)
            expectBackupOf(stands, before);
        // The user backs up again: it completes, and no work file of the run is left.
        messages.forgetAnswers();
        messages.clear();
        messages.expectOk();
        if (!platform::db::IsOpen())
            platform::db::OpenDatabase(live);
        const QByteArray company = ReadFile(live);
        backUp();
        EXPECT_EQ(messages.texts(), QStringList{admin::kBackupSavedMessage});
        expectBackupOf(ReadFile(newBackup()), company);
        EXPECT_EQ(workFilesLeft(QStringLiteral("again.bk.*")), QStringList{});
    }

    void prepareUpgrade()
    {
        if (older.isEmpty()) {
            const QString path = programFolder() + QStringLiteral("/Database/older.db");
            testsupport::WriteEarlierCompanyFile(
                path, {},
                QStringLiteral("insert into customers(customer_id,customer_name) values(1,'Live 1');"
                               "insert into invoices (inv_id, inv_number, inv_customer_id, inv_date, inv_discount)"
                               " values (1, 'A1', 1, '2026-01-02', 0), (2, 'A2', 1, '2026-01-01', 10);"
                               "insert into inv_services (inv_id, inv_qty, inv_price) values (1, 53, 333.335),"
                               " (2, 1, 100);"
                               "insert into inv_payments (inv_id, inv_pay_amount) values (1, 40);"
                               "update inv_totals set inv_net = 0;"),
                6);
            older = ReadFile(path);
            olderUpgraded.first = Upgraded(path);
            {
                const QSqlDatabase db = platform::db::OpenDatabase(path, QStringLiteral("upgraded"));
                core::UpgradeCompanyDatabase(db);
            }
            platform::db::CloseDatabase(QStringLiteral("upgraded"));
            olderUpgraded.second = Upgraded(path);
            QFile::remove(path);
        }
        testsupport::WriteFile(live, older);
        before = older;
    }
    // The program's one open of the company file, as at a start of the program: checked, then upgraded.
    void openAtStart()
    {
        core::App().CheckedCompanyFiles.clear();
        core::OpenCompanyDatabase(live);
    }
    void upgradeAsUser()
    {
        platform::ui::TrapErrors([this] { openAtStart(); });
    }
    bool toldUpgrade(const QStringList& texts)
    {
        if (Upgraded(live) == olderUpgraded.second) {
            EXPECT_EQ(texts, QStringList{}) << "an upgrade that ended was told";
            return true;
        }
        EXPECT_EQ(texts.size(), 1) << "an upgrade that did not end was told: " << Joined(texts);
        for (const QString& text : texts)
            EXPECT_TRUE(text.contains(Shown(live))) << text.toStdString();
        return false;
    }
    void checkUpgrade()
    {
        platform::db::CloseDatabase();
        // The old version whole, or the new one whole: never the new work under the old version.
        const QString found = Upgraded(live);
        EXPECT_TRUE(found == olderUpgraded.first || found == olderUpgraded.second)
            << Differences(found, olderUpgraded.first).toStdString();
        // The next start opens it: the old version whole or the new one whole, and brought up to date.
        platform::ui::TrapErrors([this] { openAtStart(); });
        EXPECT_TRUE(platform::db::IsOpen());
        EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
        EXPECT_EQ(testsupport::Rows("select inv_id, inv_net from inv_totals order by inv_id"), "1 17666.76 | 2 90");
        EXPECT_GE(core::NextId("customers", "customer_id"), 2);
    }

    QString newCompanyFile() const { return programFolder() + QStringLiteral("/Database/swept.db"); }
    // The work names a Create New of swept.db builds its copy under, and their journals.
    QStringList sweptWorkFiles() const { return workFilesLeft(QStringLiteral(".swept.*")); }
    void prepareCreateNew()
    {
        prepareSound();
        // The companies the last run and its user made go, as their user would
        // take them away: their files and records. Whatever else a run left
        // stays for the next run to meet.
        for (int record = 1; record <= core::CompanyFileRecordCount(); ++record)
            QFile::remove(core::CompanyDatabaseFile(core::ReadCompanyRecord(record)));
        QFile::remove(core::CompanyFilePath());
        core::WriteHistoryNumber(core::kHistoryCompanyCount, 0);
    }
    admin::NewCompanyResult makeNewCompany(const QString& fileName = QStringLiteral("swept"))
    {
        admin::NewCompanyRequest request;
        request.companyName = QStringLiteral("Swept Company");
        request.fileName = fileName;
        for (const admin::ClearableModule& module : admin::ClearableModules())
            request.clearedModules.insert(module.key);
        return admin::CreateNewCompany(request, 0, [](int) {});
    }
    void createNew() { makeNewCompany(); }
    void createNewAsUser()
    {
        admin::frm_CreateCompany dialog(main);
        dialog.txt_CustomerName->setText(QStringLiteral("Swept Company"));
        dialog.txt_FileName->setText(QStringLiteral("swept"));
        dialog.cmd_Save->click();
    }
    bool toldCreateNew(const QStringList& texts)
    {
        if (core::CountedCompanyRecords() > 0) {
            EXPECT_EQ(texts, QStringList{kCompanyCreated});
            // A Create New that ended leaves no work file in the folder: neither its own nor one a cut run left.
            EXPECT_EQ(sweptWorkFiles(), QStringList{});
            return true;
        }
        EXPECT_EQ(texts.size(), 1) << "a Create New that made nothing was told: " << Joined(texts);
        for (const QString& text : texts)
            EXPECT_TRUE(NamesOneOf(text, {newCompanyFile(), live, core::CompanyFilePath(), core::HistoryFilePath(),
                                          programFolder() + QStringLiteral("/Database")}))
                << text.toStdString();
        return false;
    }
    // Listed in the Company menus, and its file whole and as made.
    void expectNewCompanyListed()
    {
        const core::CompanyMenuModel menus = core::ReadCompanyMenus();
        ASSERT_EQ(menus.open.size(), 1);
        EXPECT_EQ(menus.open.first().caption, "Swept Company");
        EXPECT_EQ(core::CompanyDatabaseFile(core::ReadCompanyRecord(menus.open.first().record)), newCompanyFile());
        expectNewCompanyMade();
    }
    void expectNewCompanyMade()
    {
        {
            const QSqlDatabase made = platform::db::OpenDatabase(newCompanyFile(), QStringLiteral("made"));
            EXPECT_EQ(platform::db::Scalar(made, "PRAGMA integrity_check").toString(), "ok");
            EXPECT_EQ(platform::db::Scalar(made, "select setup_company from setup").toString(), "Swept Company");
            EXPECT_EQ(platform::db::Scalar(made, "select count(*) from customers").toInt(), 0);
        }
        platform::db::CloseDatabase(QStringLiteral("made"));
    }
    void checkCreateNew()
    {
        EXPECT_EQ(WithoutChangeCounters(ReadFile(live)), WithoutChangeCounters(before))
            << "Create New changed the current company's file";
        if (!platform::db::IsOpen())
            platform::db::OpenDatabase(live);
        if (core::CountedCompanyRecords() > 0) {
            expectNewCompanyListed();
            // A run cut once its record was written may leave its work name:
            // the user's next Create New, of another name, takes it away.
            if (!sweptWorkFiles().isEmpty()) {
                const admin::NewCompanyResult next = makeNewCompany(QStringLiteral("swept2"));
                EXPECT_TRUE(next.created) << next.refusal.toStdString();
                EXPECT_EQ(sweptWorkFiles(), QStringList{});
            }
            return;
        }
        // Never made: nothing is listed, and the user makes the company again.
        EXPECT_TRUE(core::ReadCompanyMenus().open.isEmpty());
        const bool leftWhole = QFileInfo::exists(newCompanyFile());
        admin::NewCompanyResult again = makeNewCompany();
        if (leftWhole) {
            // A run cut once its copy had taken the name, before its record,
            // left the company whole there, unlisted: the user is told that
            // the file exists, and nothing of it is lost; its work name went.
            EXPECT_FALSE(again.created);
            EXPECT_EQ(again.refusal, kFileExists);
            expectNewCompanyMade();
            EXPECT_EQ(sweptWorkFiles(), QStringList{});
            EXPECT_TRUE(core::ReadCompanyMenus().open.isEmpty());
            // The user takes that file away and makes the company again.
            QFile::remove(newCompanyFile());
            again = makeNewCompany();
        }
        EXPECT_TRUE(again.created) << again.refusal.toStdString();
        expectNewCompanyListed();
        EXPECT_EQ(sweptWorkFiles(), QStringList{});
    }

protected:
    // ---- what the user meets after a run ----

    QString namesInFile() { return scalar(kNamesRead).toString(); }

    // The files of the Database folder that match the pattern.
    QStringList workFilesLeft(const QString& pattern) const
    {
        return QDir(programFolder() + QStringLiteral("/Database"))
            .entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    }

    // The program's own open of the company file: whole, old or new, or refused naming it.
    void expectFileWholeOrRefused()
    {
        held.reset();
        platform::db::CloseDatabase();
        QString refusal;
        try {
            openAtStart();
        } catch (const platform::db::DbError& error) {
            refusal = error.description();
        }
        if (refusal.isEmpty()) {
            EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
            EXPECT_NE(Classify(namesInFile()), Contents::Other) << namesInFile().toStdString();
        } else {
            EXPECT_TRUE(refusal.contains(Shown(live))) << refusal.toStdString();
        }
    }

    void expectNoKeyGivenAgain() { EXPECT_GT(core::NextId("customers", "customer_id"), highestKey); }

    // The copy's shared connection reads the customers before the run, and
    // keeps the statement it read them with.
    void readBeforeTheRun()
    {
        if (!platform::db::IsOpen())
            platform::db::OpenDatabase(live);
        held.emplace(kNamesRead);
        held->exec();
        ASSERT_TRUE(held->next());
        ASSERT_NE(Classify(held->value(0).toString()), Contents::Other);
        while (held->next()) {
        }
    }
    // A read through the statement held from before the run, while the
    // shared connection is the one it was made on; through a new statement
    // on it once the program has opened the connection anew.
    QString readAgain()
    {
        const QSqlDriver* driver = held ? held->query().driver() : nullptr;
        if (!driver || driver != platform::db::Connection().driver())
            held.emplace(kNamesRead);
        held->exec();
        QString names;
        if (held->next())
            names = held->value(0).toString();
        while (held->next()) {
        }
        return names;
    }

    bool loginEnded() const { return !core::App().LoginStamp.has_value(); }

    // What the copy that read the file before does next through its shared
    // connection: a read, a save, a print and a question each work, or are
    // told once naming the file (or that the file was restored since its
    // login, which ends it); while a restore cut short marks the file, each
    // but the question is refused and none writes over the mark.
    void expectCopyWorksOrIsRefused()
    {
        const bool marked = Marked(live);
        struct Step {
            const char* name;
            std::function<void()> work;
            bool refusedWhileMarked;
        };
        const Step steps[] = {
            {"a read through the statement held from before",
             [this] {
                 const QString names = readAgain();
                 EXPECT_NE(Classify(names), Contents::Other) << names.toStdString();
             },
             true},
            {"a save",
             [] {
                 platform::db::Transaction save;
                 platform::db::Execute(
                     QStringLiteral("update settings set setting_value = setting_value where setting_id = 5"));
                 save.commit();
             },
             true},
            {"a print",
             [] {
                 core::App().Report.ReportType = kCustomerList;
                 core::frm_Report::ShowReport(false);
             },
             true},
            {"a question", [] { platform::ui::question(kExitQuestion); }, false},
        };
        for (const Step& step : steps) {
            // Back at its login, the copy has nothing of the file open.
            if (loginEnded())
                break;
            SCOPED_TRACE(step.name);
            messages.forgetAnswers();
            messages.clear();
            messages.expectNo();
            messages.expectOk(2);
            platform::ui::TrapErrors(step.work);
            QStringList told = messages.texts();
            told.removeAll(kExitQuestion);
            EXPECT_LE(told.size(), 1) << Joined(told);
            if (marked && step.refusedWhileMarked) {
                EXPECT_EQ(told.size(), 1) << "not refused while the file is marked by a restore cut short";
            }
            for (const QString& text : told) {
                EXPECT_TRUE(text.contains(Shown(live)) || text == core::kFileRestored) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("closed"), Qt::CaseInsensitive)) << text.toStdString();
            }
            if (marked) {
                EXPECT_TRUE(Marked(live)) << "the copy wrote over the mark";
            }
            testsupport::CloseReportWindow();
        }
        held.reset();
        messages.forgetAnswers();
        messages.clear();
    }

    // Log Off asks its question and ends at the login (which may say what it
    // finds in the file, naming it), whose Cancel ends the program; a copy
    // already back at its login ends there.
    void expectLogOffEnds()
    {
        messages.forgetAnswers();
        messages.clear();
        if (main && main->isVisible()) {
            messages.expectYes();
            messages.expectOk(2);
            main->mnu_log_out->trigger();
            const QStringList afterwards = messages.texts();
            ASSERT_FALSE(afterwards.isEmpty());
            EXPECT_EQ(afterwards.first(), kExitQuestion);
            EXPECT_LE(afterwards.size(), 2) << Joined(afterwards);
            for (const QString& text : afterwards.mid(1)) {
                EXPECT_TRUE(text.contains(Shown(live))) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("closed"), Qt::CaseInsensitive)) << text.toStdString();
            }
        }
        core::frm_Login* login = ShownLogin();
        ASSERT_TRUE(login) << "the log off did not end at the login";
        EXPECT_FALSE(main && main->isVisible());
        endProgramCalls = 0;
        login->cmb_Cancel->click();
        EXPECT_GE(endProgramCalls, 1) << "the program did not end";
        endProgramCalls = 0;
        messages.forgetAnswers();
        messages.clear();
    }

    // Exit asks its question, writes the automatic backup (which may say
    // what it finds in the file, naming it) and ends the program.
    void expectExitEnds()
    {
        if (!main || !main->isVisible()) {
            expectLogOffEnds();
            return;
        }
        messages.forgetAnswers();
        messages.clear();
        messages.expectYes();
        messages.expectOk(2);
        endProgramCalls = 0;
        main->mnu_exit->trigger();
        // The automatic backup starts at its window's first tick: here at once.
        if (auto* automatic = qobject_cast<admin::FRM_BACK_UP*>(core::ScreenWindow(31)))
            automatic->Timer1->setInterval(0);

        EXPECT_TRUE(QTest::qWaitFor([this] { return endProgramCalls >= 1; }, testsupport::kPatienceMs))
            << "the program did not end";
        const QStringList afterwards = messages.texts();
        ASSERT_FALSE(afterwards.isEmpty());
        EXPECT_EQ(afterwards.first(), kExitQuestion);
        EXPECT_LE(afterwards.size(), 2) << Joined(afterwards);
        for (const QString& text : afterwards.mid(1)) {
            EXPECT_TRUE(text.contains(Shown(live)) || text == admin::kBackupSavedMessage) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("closed"), Qt::CaseInsensitive)) << text.toStdString();
        }
        endProgramCalls = 0;
        messages.forgetAnswers();
        messages.clear();
    }

    void resetAfterRun()
    {
        disk->mend();
        held.reset();
        core::ReleaseLoginStamp();
        closeMain();
        platform::db::CloseDatabase();
        messages.forgetAnswers();
        messages.clear();
    }

    std::optional<FailingDisk> disk;
    QString live;
    QString backup;
    QByteArray sound;
    QByteArray before;
    QByteArray lastBackup;
    QByteArray older;
    // Upgraded() of the older file, as it stands and once brought up to date.
    std::pair<QString, QString> olderUpgraded;
    int highestKey = 0;
    // The statement the copy read the customers with before the run.
    std::optional<platform::db::Statement> held;
};

// Each operation's points are shared out over this many runs of the test, which ctest runs side by side.
constexpr int kShares = 6;
using Share = std::tuple<Operation, int>;

class Swept : public SweptFixture, public ::testing::WithParamInterface<Share> {
protected:
    const Operation& operation() const { return std::get<0>(GetParam()); }

    // What the user does once the disk that kept failing is freed: the work
    // again (it ends whole), Log Off or Exit, one of them at each point.
    void afterTheDiskIsFreed(int at, bool endedWhole)
    {
        const Operation& operation = this->operation();
        switch (at % 3) {
        case 0:
            if (!endedWhole && main && main->isVisible()) {
                messages.forgetAnswers();
                messages.clear();
                messages.expectOk(2);
                (this->*operation.runAsUser)();
                EXPECT_TRUE((this->*operation.told)(messages.texts())) << "run again, the work did not end";
            }
            expectLogOffEnds();
            break;
        case 1: expectLogOffEnds(); break;
        default: expectExitEnds(); break;
        }
    }

    // Runs the operation with the fault at one call and checks what the user meets next.
    void runOnce(FailingDisk::Fault fault, int at, int error)
    {
        const Operation& operation = this->operation();
        (this->*operation.prepare)();
        if (operation.loggedIn) {
            ASSERT_NO_FATAL_FAILURE(readBeforeTheRun());
            logIn();
        }
        messages.forgetAnswers();
        messages.clear();
        bool endedWhole = false;
        if (fault == FailingDisk::Fault::Kill) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                disk->failAt(at, fault);
                try {
                    (this->*operation.run)();
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), testsupport::kKilledExitCode) << "the copy did not reach call " << at;
        } else {
            messages.expectOk(2);
            disk->failAt(at, fault, error);
            (this->*operation.runAsUser)();
            const bool reached = disk->failing();
            // The disk is freed.
            disk->mend();
            EXPECT_TRUE(reached) << "the run did not reach call " << at;
            const QStringList told = messages.texts();
            for (const QString& text : told)
                EXPECT_FALSE(text.contains(QStringLiteral("closed"), Qt::CaseInsensitive)) << text.toStdString();
            endedWhole = (this->*operation.told)(told);
        }
        if (operation.loggedIn) {
            expectCopyWorksOrIsRefused();
            if (fault == FailingDisk::Fault::FailOn)
                afterTheDiskIsFreed(at, endedWhole);
            else
                expectLogOffEnds();
        }
        messages.forgetAnswers();
        messages.clear();
        messages.expectOk(4);
        (this->*operation.check)();
        resetAfterRun();
    }

    // A check that throws is a failure of its point; the next point starts afresh.
    void runCaught(FailingDisk::Fault fault, int at, int error)
    {
        try {
            runOnce(fault, at, error);
        } catch (const std::exception& thrown) {
            ADD_FAILURE() << thrown.what();
            resetAfterRun();
        }
        if (HasFatalFailure())
            resetAfterRun();
    }
};

TEST_P(Swept, EveryWriteAndSyncFailedAndKilledLeavesWhatTheUserMeetsNextSound)
{
    const Operation& operation = this->operation();
    // The points: every call the whole run makes.
    (this->*operation.prepare)();
    messages.expectOk();
    disk->mend();
    (this->*operation.run)();
    const int points = disk->calls();
    disk->mend();
    messages.forgetAnswers();
    messages.clear();
    platform::db::CloseDatabase();
    const int share = std::get<1>(GetParam());
    std::printf("%s: %d writes and syncs, every %dth from %d swept here\n", operation.name, points, kShares, share + 1);
    ASSERT_GT(points, 0);
    for (int at = share + 1; at <= points; at += kShares) {
        for (const int error : {ENOSPC, EIO}) {
            SCOPED_TRACE(QStringLiteral("call %1 failed with %2").arg(at).arg(std::strerror(error)).toStdString());
            runCaught(FailingDisk::Fault::Fail, at, error);
        }
        {
            // A disk that stays full at one point, that stays failing at the next.
            const int error = (at - 1) / kShares % 2 == 0 ? ENOSPC : EIO;
            SCOPED_TRACE(QStringLiteral("every call from %1 on failed with %2, then the disk freed")
                             .arg(at)
                             .arg(std::strerror(error))
                             .toStdString());
            runCaught(FailingDisk::Fault::FailOn, at, error);
        }
        SCOPED_TRACE(QStringLiteral("killed at call %1").arg(at).toStdString());
        runCaught(FailingDisk::Fault::Kill, at, 0);
    }
}

const Operation kOperations[] = {
    {"RestoreInPlace", &SweptFixture::prepareDamaged, &SweptFixture::restore, &SweptFixture::restoreAsUser,
     &SweptFixture::toldRestore, &SweptFixture::checkRestore, true},
    {"RestoreIntoSoundFile", &SweptFixture::prepareSound, &SweptFixture::restore, &SweptFixture::restoreAsUser,
     &SweptFixture::toldRestore, &SweptFixture::checkRestore, true},
    {"Backup", &SweptFixture::prepareBackup, &SweptFixture::backUp, &SweptFixture::backUpAsUser,
     &SweptFixture::toldBackup, &SweptFixture::checkBackup, true},
    {"Upgrade", &SweptFixture::prepareUpgrade, &SweptFixture::openAtStart, &SweptFixture::upgradeAsUser,
     &SweptFixture::toldUpgrade, &SweptFixture::checkUpgrade, false},
    {"CreateNew", &SweptFixture::prepareCreateNew, &SweptFixture::createNew, &SweptFixture::createNewAsUser,
     &SweptFixture::toldCreateNew, &SweptFixture::checkCreateNew, true},
};

INSTANTIATE_TEST_SUITE_P(Operations, Swept,
                         ::testing::Combine(::testing::ValuesIn(kOperations), ::testing::Range(0, kShares)),
                         [](const ::testing::TestParamInfo<Share>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param) + 1);
                         });

// The order in which the work reaches the disk, as the file layer records it.
class SyncOrder : public SweptFixture {
protected:
    std::vector<FileEvent> record(void (SweptFixture::*prepare)(), void (SweptFixture::*run)())
    {
        (this->*prepare)();
        messages.expectOk();
        std::vector<FileEvent> events;
        recorded = &events;
        (this->*run)();
        recorded = nullptr;
        platform::db::CloseDatabase();
        return events;
    }
    // The index of the last write or truncation of the file before `to` (and after `from`), or -1.
    static qsizetype LastWriteBefore(const std::vector<FileEvent>& events, const QString& file, qsizetype to,
                                     qsizetype from = -1)
    {
        for (qsizetype i = to - 1; i > from; --i)
            if (events[i].file == file && events[i].kind != FileEvent::Sync && events[i].kind != FileEvent::Remove)
                return i;
        return -1;
    }
    // The index of the first event of that kind on the file after `from`, or -1.
    static qsizetype FirstAfter(const std::vector<FileEvent>& events, const QString& file, FileEvent::Kind kind,
                                qsizetype from = -1)
    {
        for (qsizetype i = from + 1; i < qsizetype(events.size()); ++i)
            if (events[i].file == file && events[i].kind == kind)
                return i;
        return -1;
    }
    // Whether the file is synced after the event `from` and before the event `to`.
    static bool SyncedBetween(const std::vector<FileEvent>& events, const QString& file, qsizetype from, qsizetype to)
    {
        for (qsizetype i = from + 1; i < to; ++i)
            if (events[i].file == file && events[i].kind == FileEvent::Sync)
                return true;
        return false;
    }
};

// A damaged file restored in place: its mark is synced before any page is
// written, and its true first page, the last write, comes once every other
// page is synced, and is synced itself.
TEST_F(SyncOrder, TheRestoreInPlaceWritesTheTrueFirstPageOnlyOnceEveryOtherPageIsSynced)
{
    const std::vector<FileEvent> events = record(&SweptFixture::prepareDamaged, &SweptFixture::restore);
    ASSERT_EQ(Classify(NamesIn(live).value_or(QString())), Contents::New);
    const qsizetype end = qsizetype(events.size());

    const qsizetype mark = FirstAfter(events, live, FileEvent::Write);
    ASSERT_GE(mark, 0);
    EXPECT_EQ(events[mark].at, 0);
    EXPECT_EQ(events[mark].start, kMark);
    const qsizetype firstPage = FirstAfter(events, live, FileEvent::Write, mark);
    ASSERT_GE(firstPage, 0);
    EXPECT_TRUE(SyncedBetween(events, live, mark, firstPage)) << "a page was written before the mark was synced";

    const qsizetype truePage = LastWriteBefore(events, live, end);
    ASSERT_GT(truePage, firstPage);
    EXPECT_EQ(events[truePage].kind, FileEvent::Write);
    EXPECT_EQ(events[truePage].at, 0);
    EXPECT_EQ(events[truePage].start, QByteArray("SQLite format 3", 16));
    const qsizetype lastOther = LastWriteBefore(events, live, truePage);
    EXPECT_TRUE(SyncedBetween(events, live, lastOther, truePage))
        << "the true first page was written before the other pages were synced";
    EXPECT_TRUE(SyncedBetween(events, live, truePage, end)) << "the true first page was never synced";
}

// A sound file restored through SQLite's rollback journal: the journal's
// header, which makes it count, is written once the rest of the journal is
// synced, and synced before any page of the company file is written; the
// journal goes only once those pages are synced.
TEST_F(SyncOrder, TheRestoreIntoASoundFileWritesItsPagesOnlyOnceTheJournalIsSyncedAndEndsItOnlyOnceThePagesAre)
{
    const std::vector<FileEvent> events = record(&SweptFixture::prepareSound, &SweptFixture::restore);
    ASSERT_EQ(Classify(NamesIn(live).value_or(QString())), Contents::New);
    const QString journal = live + QStringLiteral("-journal");

    const qsizetype firstPage = FirstAfter(events, live, FileEvent::Write);
    ASSERT_GE(firstPage, 0);
    const qsizetype header = LastWriteBefore(events, journal, firstPage);
    ASSERT_GE(header, 0) << "the company file was written without a journal";
    EXPECT_EQ(events[header].at, 0);
    EXPECT_EQ(events[header].start.left(8), QByteArray::fromHex("d9d505f920a163d7"));
    EXPECT_TRUE(SyncedBetween(events, journal, LastWriteBefore(events, journal, header), header))
        << "the journal's header was written before the rest of the journal was synced";
    EXPECT_TRUE(SyncedBetween(events, journal, header, firstPage))
        << "the company file was written before the journal's header was synced";

    const qsizetype removed = FirstAfter(events, journal, FileEvent::Remove, firstPage);
    ASSERT_GE(removed, 0);
    EXPECT_TRUE(SyncedBetween(events, live, LastWriteBefore(events, live, removed), removed))
        << "the journal went before the company file's pages were synced";
}

TEST_F(SyncOrder, TheBackupsWorkFileIsSyncedBeforeItTakesTheBackupsName)
{
    const std::vector<FileEvent> events = record(&SweptFixture::prepareBackup, &SweptFixture::backUp);
    ASSERT_NE(ReadFile(newBackup()), lastBackup);
    const QString folder = QFileInfo(newBackup()).canonicalPath();
    const QString named = QFileInfo(newBackup()).canonicalFilePath();
    // The program's own writes: the coded backup into its work file, which
    // is synced while it still has its work name; then the folder that took
    // the new name.
    qsizetype lastWrite = -1;
    for (qsizetype i = 0; i < qsizetype(events.size()); ++i)
        if (events[i].kind == FileEvent::Write && events[i].file.startsWith(folder + QStringLiteral("/again.bk.")))
            lastWrite = i;
    ASSERT_GE(lastWrite, 0);
    const QString workFile = events[lastWrite].file;
    EXPECT_TRUE(workFile.endsWith(QStringLiteral(".tmp"))) << workFile.toStdString();
    qsizetype synced = -1;
    for (qsizetype i = lastWrite + 1; i < qsizetype(events.size()) && synced < 0; ++i) {
        EXPECT_NE(events[i].file, named) << "the work file took the backup's name before it was synced";
        if (events[i].kind == FileEvent::Sync && events[i].file == workFile)
            synced = i;
    }
    EXPECT_GE(synced, 0) << "the backup's work file was never synced under its work name";
    EXPECT_TRUE(std::any_of(events.begin() + std::max(synced, lastWrite), events.end(), [&](const FileEvent& event) {
        return event.kind == FileEvent::Sync && event.file == folder;
    })) << "the folder that took the backup's name was never synced";
}

} // namespace
