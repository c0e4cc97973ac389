// Every write and sync that the program's own file work makes (the restore
// in place and into a sound file, the backup, the upgrade of an older file,
// Create New), failed in turn (a full disk, then an I/O error) and ended in
// turn (the run forked into a child process that ends at the call, as a kill
// would end it, while this process stays the copy that read the file before),
// each run followed by what the user meets next: the company file opens
// whole, old or new, or is refused naming it and a restore run again
// completes it; a copy that read the file before never writes into a file
// left marked; a failure is told once, naming the file, and the copy can
// still ask, log off and leave; a backup replaces the last one whole or not
// at all; no key is given twice.
//
// SQLite's files are counted through a file layer of the test laid over
// SQLite's own (its syncs are not among the system calls it lets a program
// replace); the program's own writes through the program's seam for them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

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
#include "core/RestoreStamp.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Login.h"
#include "platform/db/Db.h"
#include "platform/sys/FileWrites.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FileLists.h"
#include "platform/ui/TrapErrors.h"
#include "support/CompanyRows.h"
#include "AdminWindowFixture.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << text.toStdString();
}
QT_END_NAMESPACE

namespace {

constexpr int kKilledExitCode = 86;

// What happens at the chosen call.
enum class Fault { None, Count, Fail, Kill };
struct Sweep {
    Fault fault = Fault::None;
    int at = 0;
    int calls = 0;
    int error = 0; // ENOSPC or EIO
};
Sweep sweep;

// Counts a write or sync; the error number to fail it with, or 0. A kill ends the process here.
int AtCall()
{
    if (sweep.fault == Fault::None)
        return 0;
    if (++sweep.calls != sweep.at)
        return 0;
    if (sweep.fault == Fault::Kill)
        ::_exit(kKilledExitCode);
    return sweep.fault == Fault::Fail ? sweep.error : 0;
}

// The file layer laid over SQLite's own: every write, truncation and sync of
// every file SQLite writes (the company file, its journal, the work files)
// passes AtCall first and fails as SQLite's own layer fails on that error.
struct SweptFile {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_vfs* realFiles = nullptr;
sqlite3_vfs sweptFiles;
sqlite3_io_methods sweptMethods;

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<SweptFile*>(file)->real;
}

int Failed(int error, int ioError)
{
    return error == ENOSPC ? SQLITE_FULL : ioError;
}

int SweptOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* swept = reinterpret_cast<SweptFile*>(file);
    swept->real = reinterpret_cast<sqlite3_file*>(swept + 1);
    const int opened = realFiles->xOpen(realFiles, name, swept->real, flags, outFlags);
    swept->base.pMethods = swept->real->pMethods ? &sweptMethods : nullptr;
    return opened;
}

void LayOverSqliteFiles()
{
    if (realFiles)
        return;
    realFiles = sqlite3_vfs_find(nullptr);
    sweptFiles = *realFiles;
    sweptFiles.zName = "swept";
    sweptFiles.szOsFile = int(sizeof(SweptFile)) + realFiles->szOsFile;
    sweptFiles.xOpen = SweptOpen;
    sqlite3_io_methods& m = sweptMethods;
    m.iVersion = 3;
    m.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
        return Real(f)->pMethods->xRead(Real(f), b, n, at);
    };
    m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        if (const int error = AtCall())
            return Failed(error, SQLITE_IOERR_WRITE);
        return Real(f)->pMethods->xWrite(Real(f), b, n, at);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        if (const int error = AtCall())
            return Failed(error, SQLITE_IOERR_TRUNCATE);
        return Real(f)->pMethods->xTruncate(Real(f), size);
    };
    // Counted, not made: nothing here outlives the machine, and the sweep stays quick.
    m.xSync = [](sqlite3_file*, int) { return AtCall() ? SQLITE_IOERR_FSYNC : SQLITE_OK; };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); };
    m.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
    m.xUnlock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
    m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int at, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), at, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), at, n, out);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* page) {
        return Real(f)->pMethods->xUnfetch(Real(f), at, page);
    };
    sqlite3_vfs_register(&sweptFiles, 1);
    platform::sys::SetFileCallTest([](platform::sys::FileCall) { return AtCall(); });
}

// What a user finds in the company file: the rows it was made with before the
// run, the backup's, or neither (refused, or a mix).
enum class Contents { Old, New, Other };

const QString kOldCustomers = QStringLiteral("Live");
const QString kNewCustomers = QStringLiteral("Backup");
constexpr int kOldCount = 30;
constexpr int kNewCount = 10;

// A copy of the program already running: its own connection, which read the
// customers before the run and keeps their pages.
class RunningCopy {
public:
    explicit RunningCopy(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RunningCopy() { sqlite3_close_v2(db_); }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    // The customers' names joined, or nothing when the read is refused.
    std::optional<QString> read()
    {
        sqlite3_stmt* statement = nullptr;
        std::optional<QString> names;
        if (sqlite3_prepare_v2(db_,
                               "select ifnull(group_concat(customer_name, ','), '') from (select customer_name from "
                               "customers order by customer_id)",
                               -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            names = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return names;
    }
    // A save that changes a page and commits; whether it went through.
    bool save()
    {
        return sqlite3_exec(db_, "update settings set setting_value = setting_value where setting_id = 5", nullptr,
                            nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* db_ = nullptr;
};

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

class Swept;

struct Operation {
    const char* name;
    // The files as they stand before the run.
    void (Swept::*prepare)();
    // The work itself, as the killed copy runs it.
    void (Swept::*run)();
    // The same as the user starts it, in the copy whose call fails.
    void (Swept::*runAsUser)();
    // What the user meets next; killed: the copy ended at the call.
    void (Swept::*check)(bool killed);
    // Whether the copy is logged in at its main window while it runs.
    bool loggedIn;
};

void PrintTo(const Operation& operation, std::ostream* out)
{
    *out << operation.name;
}

// Each operation's points are shared out over this many runs of the test, which ctest runs side by side.
constexpr int kShares = 6;
using Share = std::tuple<Operation, int>;

class Swept : public testsupport::AdminWindowFixture, public ::testing::WithParamInterface<Share> {
protected:
    void SetUp() override
    {
        LayOverSqliteFiles();
        AdminWindowFixture::SetUp();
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
        sound = testsupport::ReadFile(live);
    }
    void TearDown() override
    {
        sweep = {};
        copy.reset();
        AdminWindowFixture::TearDown();
    }

    void closeMain()
    {
        if (main) {
            core::App().ExitConfirmed = true;
            main->close();
            core::App().ExitConfirmed = false;
            delete main;
        }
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
    void checkRestore(bool)
    {
        expectFileWholeOrRefused();
        // The user restores again: it completes.
        restore();
        if (!platform::db::IsOpen())
            platform::db::OpenDatabase(live);
        EXPECT_EQ(Classify(namesInFile()), Contents::New);
        expectNoKeyGivenAgain();
    }

    QString newBackup() const { return programFolder() + QStringLiteral("/Database/again.bk"); }
    void prepareBackup()
    {
        prepareSound();
        // The last backup, of other contents, stands where the new one goes.
        QFile::remove(newBackup());
        QFile::copy(backup, newBackup());
        lastBackup = testsupport::ReadFile(newBackup());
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
    void checkBackup(bool)
    {
        EXPECT_EQ(testsupport::ReadFile(live), before) << "the backup changed the company file";
        // The backup file is the last one, whole, or the new one, whole.
        const QByteArray stands = testsupport::ReadFile(newBackup());
        if (stands != lastBackup) {
            QByteArray decoded = stands;
            admin::clsHuffman().DecodeByte(decoded, qint32(decoded.size()));
            EXPECT_EQ(decoded.size(), sound.size());
        }
        // The user backs up again: it completes, and no work file of the run is left.
        messages.forgetAnswers();
        messages.clear();
        messages.expectOk();
        backUp();
        EXPECT_EQ(messages.texts(), QStringList{admin::kBackupSavedMessage});
        EXPECT_TRUE(QDir(programFolder() + "/Database").entryList({"again.bk.*"}, QDir::Files).isEmpty());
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
            older = testsupport::ReadFile(path);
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
    void checkUpgrade(bool)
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
    void prepareCreateNew()
    {
        prepareSound();
        QFile::remove(newCompanyFile());
        QFile::remove(core::CompanyFilePath());
        for (const QString& left :
             QDir(programFolder() + "/Database").entryList({".swept-*"}, QDir::Files | QDir::Hidden))
            QFile::remove(programFolder() + "/Database/" + left);
        core::WriteHistoryNumber(core::kHistoryCompanyCount, 0);
    }
    admin::NewCompanyResult makeNewCompany()
    {
        admin::NewCompanyRequest request;
        request.companyName = QStringLiteral("Swept Company");
        request.fileName = QStringLiteral("swept");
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
    // Listed in the Company menus, and its file whole and as made.
    void expectNewCompanyListed()
    {
        const core::CompanyMenuModel menus = core::ReadCompanyMenus();
        ASSERT_EQ(menus.open.size(), 1);
        EXPECT_EQ(menus.open.first().caption, "Swept Company");
        EXPECT_EQ(core::CompanyDatabaseFile(core::ReadCompanyRecord(menus.open.first().record)), newCompanyFile());
        {
            const QSqlDatabase made = platform::db::OpenDatabase(newCompanyFile(), QStringLiteral("made"));
            EXPECT_EQ(platform::db::Scalar(made, "PRAGMA integrity_check").toString(), "ok");
            EXPECT_EQ(platform::db::Scalar(made, "select setup_company from setup").toString(), "Swept Company");
            EXPECT_EQ(platform::db::Scalar(made, "select count(*) from customers").toInt(), 0);
        }
        platform::db::CloseDatabase(QStringLiteral("made"));
    }
    void checkCreateNew(bool)
    {
        EXPECT_EQ(testsupport::ReadFile(live), before) << "Create New changed the current company's file";
        if (core::CountedCompanyRecords() > 0) {
            expectNewCompanyListed();
            return;
        }
        // Never made: nothing is listed, and when the run left a file under
        // the name, the user makes the company again under that name.
        EXPECT_TRUE(core::ReadCompanyMenus().open.isEmpty());
        if (!QFile::exists(newCompanyFile()))
            return;
        ASSERT_EQ(core::CountedCompanyRecords(), 0);
        if (!platform::db::IsOpen())
            platform::db::OpenDatabase(live);
        const admin::NewCompanyResult again = makeNewCompany();
        EXPECT_TRUE(again.created) << again.refusal.toStdString();
        expectNewCompanyListed();
    }

protected:
    // ---- what the user meets after a run ----

    QString namesInFile()
    {
        return scalar("select ifnull(group_concat(customer_name, ','), '') from (select customer_name from customers "
                      "order by customer_id)")
            .toString();
    }

    // The copy that read the file before the run, then the program's own open.
    void expectFileWholeOrRefused()
    {
        const bool marked = Marked(live);
        const std::optional<QString> read = copy->read();
        if (marked) {
            EXPECT_FALSE(read) << "a copy read a file marked by a restore cut short";
        } else if (read) {
            EXPECT_NE(Classify(*read), Contents::Other) << read->toStdString();
        }
        if (marked) {
            EXPECT_FALSE(copy->save()) << "a copy saved into a file marked by a restore cut short";
            EXPECT_TRUE(Marked(live)) << "a copy's save removed the mark";
        }
        copy.reset();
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
            EXPECT_TRUE(refusal.contains(QDir::toNativeSeparators(live))) << refusal.toStdString();
        }
    }

    void expectNoKeyGivenAgain() { EXPECT_GT(core::NextId("customers", "customer_id"), highestKey); }

    // The copy whose call failed: told once, in words naming the file; it
    // still asks its question and logs off, and its login then ends the program.
    void expectToldOnceAndFree(const QStringList& names)
    {
        const QStringList texts = messages.texts();
        if (!texts.isEmpty() &&
            !texts.contains(QStringLiteral("The new company has been created. You can access it "
                                           "from System Task->Company->Open")) &&
            !texts.contains(admin::kBackupSavedMessage)) {
            EXPECT_EQ(texts.size(), 1) << texts.join(" / ").toStdString();
            bool named = false;
            for (const QString& name : names)
                named = named || texts.first().contains(QDir::toNativeSeparators(name));
            EXPECT_TRUE(named) << texts.join(" / ").toStdString();
        }
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(QStringLiteral("closed"), Qt::CaseInsensitive)) << text.toStdString();
        if (!operation().loggedIn || !main || !main->isVisible())
            return;
        messages.forgetAnswers();
        messages.clear();
        messages.expectYes();
        messages.expectOk();
        main->mnu_log_out->trigger();
        // The question first; the login that follows may say what it finds in the file, naming it.
        const QStringList afterwards = messages.texts();
        ASSERT_FALSE(afterwards.isEmpty());
        EXPECT_EQ(afterwards.first(), QStringLiteral("Do you want to exit?"));
        for (const QString& text : afterwards.mid(1)) {
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(live))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("closed"), Qt::CaseInsensitive)) << text.toStdString();
        }
        QWidget* login = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("frm_Login") && window->isVisible())
                login = window;
        EXPECT_TRUE(login) << "the log off did not end";
        if (auto* form = qobject_cast<core::frm_Login*>(login)) {
            endProgramCalls = 0;
            form->cmb_Cancel->click();
            EXPECT_GE(endProgramCalls, 1) << "the program did not end";
            endProgramCalls = 0;
        }
        messages.forgetAnswers();
        messages.clear();
    }

    // Runs the operation with the fault at one call and checks what the user meets next.
    void runOnce(Fault fault, int at, int error)
    {
        const Operation& operation = this->operation();
        (this->*operation.prepare)();
        copy.emplace(live);
        ASSERT_TRUE(copy->read());
        messages.forgetAnswers();
        messages.clear();
        if (fault == Fault::Kill) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                sweep = {Fault::Kill, at, 0, 0};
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
            ASSERT_EQ(WEXITSTATUS(status), kKilledExitCode) << "the copy did not reach call " << at;
        } else {
            if (operation.loggedIn)
                logIn();
            messages.expectOk(2);
            sweep = {fault, at, 0, error};
            (this->*operation.runAsUser)();
            sweep = {};
            expectToldOnceAndFree({live, backup, newBackup(), admin::RestoreWorkFile(live), newCompanyFile(),
                                   core::CompanyFilePath(), core::HistoryFilePath()});
        }
        messages.forgetAnswers();
        messages.clear();
        messages.expectOk(4);
        (this->*operation.check)(fault == Fault::Kill);
        closeMain();
        copy.reset();
        platform::db::CloseDatabase();
        messages.forgetAnswers();
        messages.clear();
    }

    const Operation& operation() const { return std::get<0>(GetParam()); }

    // A check that throws is a failure of its point; the next point starts afresh.
    void runCaught(Fault fault, int at, int error)
    {
        try {
            runOnce(fault, at, error);
        } catch (const std::exception& thrown) {
            ADD_FAILURE() << thrown.what();
            sweep = {};
            core::ReleaseLoginStamp();
            closeMain();
            copy.reset();
            platform::db::CloseDatabase();
            messages.forgetAnswers();
            messages.clear();
        }
    }

    QString live;
    QString backup;
    QByteArray sound;
    QByteArray before;
    QByteArray lastBackup;
    QByteArray older;
    // Upgraded() of the older file, as it stands and once brought up to date.
    std::pair<QString, QString> olderUpgraded;
    int highestKey = 0;
    std::optional<RunningCopy> copy;
};

TEST_P(Swept, EveryWriteAndSyncFailedAndKilledLeavesWhatTheUserMeetsNextSound)
{
    const Operation& operation = this->operation();
    // The points: every call the whole run makes.
    (this->*operation.prepare)();
    messages.expectOk();
    sweep = {Fault::Count, 0, 0, 0};
    (this->*operation.run)();
    const int points = sweep.calls;
    sweep = {};
    messages.forgetAnswers();
    messages.clear();
    platform::db::CloseDatabase();
    const int share = std::get<1>(GetParam());
    std::printf("%s: %d writes and syncs, every %dth from %d swept here\n", operation.name, points, kShares, share + 1);
    ASSERT_GT(points, 0);
    for (int at = share + 1; at <= points; at += kShares) {
        for (const int error : {ENOSPC, EIO}) {
            SCOPED_TRACE(QStringLiteral("call %1 failed with %2").arg(at).arg(std::strerror(error)).toStdString());
            runCaught(Fault::Fail, at, error);
        }
        SCOPED_TRACE(QStringLiteral("killed at call %1").arg(at).toStdString());
        runCaught(Fault::Kill, at, 0);
    }
}

const Operation kOperations[] = {
    {"RestoreInPlace", &Swept::prepareDamaged, &Swept::restore, &Swept::restoreAsUser, &Swept::checkRestore, true},
    {"RestoreIntoSoundFile", &Swept::prepareSound, &Swept::restore, &Swept::restoreAsUser, &Swept::checkRestore, true},
    {"Backup", &Swept::prepareBackup, &Swept::backUp, &Swept::backUpAsUser, &Swept::checkBackup, true},
    {"Upgrade", &Swept::prepareUpgrade, &Swept::openAtStart, &Swept::upgradeAsUser, &Swept::checkUpgrade, false},
    {"CreateNew", &Swept::prepareCreateNew, &Swept::createNew, &Swept::createNewAsUser, &Swept::checkCreateNew, true},
};

INSTANTIATE_TEST_SUITE_P(Operations, Swept,
                         ::testing::Combine(::testing::ValuesIn(kOperations), ::testing::Range(0, kShares)),
                         [](const ::testing::TestParamInfo<Share>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param) + 1);
                         });

} // namespace
