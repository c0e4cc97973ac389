// What a copy is told about its company file after its own restore in place
// went wrong is what the file is. A restore on a disk with room for its work
// file but not for the restore in place leaves the file marked: the copy then
// meets it as a file restored under it (each action one message naming the
// file, nothing opened; Log Off and Exit ask, tell at most once and end), and
// the login whose OK offered the restore stands ready afterwards. A restore
// that failed before touching a file SQLite takes as read-only leaves saves
// refused naming the file; a disk failing after the true first page went in
// leaves the file restored, and so it is told.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include "admin/AdminScreens.h"
#include "admin/BackupFiles.h"
#include "admin/FRM_RESTORE.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/Login.h"
#include "core/MDIForm1.h"
#include "core/MenuWindows.h"
#include "core/LoginGuard.h"
#include "core/RestoreStamp.h"
#include "core/ScreenSwitcher.h"
#include "core/RecordFiles.h"
#include "core/WorkingDay.h"
#include "core/frm_Alerts.h"
#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "customers/CustomerScreens.h"
#include "finance/FinanceScreens.h"
#include "finance/frm_ProfitAndLoss.h"
#include "masters/MasterScreens.h"
#include "platform/db/Db.h"
#include "platform/sys/FileWrites.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FileLists.h"
#include "support/CutWrite.h"
#include "support/FailingDisk.h"
#include "support/FullDisk.h"
#include "support/Patience.h"
#include "sales/SalesScreens.h"
#include "time/TimeScreens.h"
#include "../admin/AdminWindowFixture.h"

namespace {

using testsupport::CutWrite;
using testsupport::Encoded;
using testsupport::FailingDisk;
using testsupport::ReadFile;
using testsupport::WhenRestoreWindowShows;
using testsupport::WriteFile;

// Damage that makes SQLite take the file as read-only (a write version it
// does not know), so that a restore writes in place; the change counter
// moves, so that every connection reads the damaged header afresh.
void DamageWriteVersion(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(18));
    ASSERT_EQ(file.write("\x03", 1), 1);
    ASSERT_TRUE(file.seek(24));
    const QByteArray counter = file.read(4);
    ASSERT_TRUE(file.seek(24));
    ASSERT_EQ(file.write(QByteArray(counter).replace(3, 1, QByteArray(1, char(counter[3] + 1)))), 4);
}

QByteArray FileStart(const QString& path)
{
    return ReadFile(path).left(platform::db::kRestoreUnfinishedMark.size());
}

// The main window's menu items and toolbar buttons, by object name, as the
// user finds them: visible, enabled, outside the separators.
QStringList MenuItemsAndToolbarButtons(const core::MDIForm1& main)
{
    QStringList names;
    const std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
                continue;
            if (QMenu* menu = action->menu())
                collect(menu->actions());
            else
                names << action->objectName();
        }
    };
    collect(main.menuBar()->actions());
    collect(main.tbr_Tools->actions());
    return names;
}

// Records every window shown on its own while it lives (the login, the
// splash and the main window aside); a dialog is sent away at once, so that
// one that should never have opened cannot hold the test in its loop.
class WindowsShown : public QObject {
public:
    WindowsShown() { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowsShown() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !window || !window->isWindow() || qobject_cast<QMenu*>(window) ||
            qobject_cast<core::frm_Login*>(window) || qobject_cast<core::frm_Splash*>(window) ||
            qobject_cast<core::MDIForm1*>(window))
            return false;
        names << QString::fromLatin1(window->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(window))
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};

QList<core::frm_Login*> ShownLogins()
{
    QList<core::frm_Login*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* login = qobject_cast<core::frm_Login*>(widget); login && login->isVisible())
            shown << login;
    return shown;
}

class RestoreLeftMarked : public testsupport::AdminWindowFixture {
protected:
    void SetUp() override
    {
        AdminWindowFixture::SetUp();
        // Every window of the program, as its start registers them.
        core::RegisterRemindersWindow();
        masters::RegisterScreens();
        customers::RegisterScreens();
        finance::RegisterScreens();
        sales::RegisterScreens();
        worktime::RegisterScreens();
        // Employee 2's day: arrived, a period open on a task.
        exec("insert into employees(emp_id,emp_firstname,emp_lastname) values(2,'Bea','Lind')");
        exec("insert into projects(project_id,project_name) values(1,'Website')");
        exec("insert into tasks(task_id,project_id,task_name) values(1,1,'Pages')");
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,status)"
             " values(1,2,'2026-03-10','09:00:00',2)");
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,status)"
             " values(1,1,2,'2026-03-10','09:00:00',1)");
        exec("update settings set setting_value='0' where setting_id=15"); // no reminders at a main window's load
        backup = programFolder() + QStringLiteral("/Database/friday.bk");
        sound = ReadFile(databasePath());
        WriteFile(backup, Encoded(sound));
    }

    void TearDown() override
    {
        core::SetMainWindowOpener({});
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<core::frm_Login*>(widget))
                delete widget;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const core::ScreenEntry& screen : core::ScreenTable())
            core::UnregisterScreenWindow(screen.number);
        for (core::MenuWindow window :
             {core::MenuWindow::Reminders, core::MenuWindow::CreateCompany, core::MenuWindow::ArrivalEntry})
            core::UnregisterMenuWindow(window);
        AdminWindowFixture::TearDown();
    }

    // Logged in to the file as it stood before the damage (setting 5 changed
    // since the backup), on employee 2's day, the main window open.
    void logInToTheDay()
    {
        platform::db::CloseDatabase();
        WriteFile(databasePath(), sound);
        platform::db::OpenDatabase(databasePath());
        exec("update settings set setting_value = '45' where setting_id = 5");
        core::AppState& app = core::App();
        app.ExitConfirmed = false; // an exit before ended only in the seam
        if (!main) {
            app.Login.CurrentEmpId = 0; // the day below is set, not loaded
            main = new core::MDIForm1;
            main->Load();
        }
        main->mnu_SwitchToProject->setEnabled(true); // as a load on employee 2's day leaves it
        app.Login.CurrentEmpId = 2;
        app.TodayAttendanceId = 1;
        app.TodayInTime = QStringLiteral("09:00:00");
        app.CurrentProjectLogId = 1;
        app.CurrentTaskId = 1;
        core::HoldLoginStamp(core::ReadRestoreStamp(core::DbConnection()));
        endProgramCalls = 0;
        messages.clear();
        messages.forgetAnswers();
    }

    // The restore window with the backup chosen.
    QPointer<admin::FRM_RESTORE> restoreWindow()
    {
        main->mnu_restore->trigger();
        QPointer<admin::FRM_RESTORE> window = qobject_cast<admin::FRM_RESTORE*>(core::ScreenWindow(32));
        EXPECT_TRUE(window);
        if (window)
            choose(window);
        return window;
    }

    static void choose(admin::FRM_RESTORE* window)
    {
        const QList<QListWidgetItem*> found = window->File1->findItems("friday.bk", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        window->File1->setCurrentItem(found.first());
    }

    // The restore in place on a disk without room for it: the mark goes in,
    // the next write fails. Told once; the file stays marked.
    void restoreOnAFullDisk()
    {
        ASSERT_NO_FATAL_FAILURE(DamageWriteVersion(databasePath()));
        QPointer<admin::FRM_RESTORE> window = restoreWindow();
        ASSERT_TRUE(window);
        {
            const CutWrite full(databasePath(), {2, std::nullopt}, CutWrite::How::Fail, ENOSPC);
            messages.expectOk();
            window->CMD_RESTORE->click();
            ASSERT_TRUE(full.cut());
        }
        ASSERT_EQ(messages.texts(),
                  QStringList{admin::RestoreDidNotEndMessage(databasePath(), "database or disk is full")});
        ASSERT_EQ(FileStart(databasePath()), platform::db::kRestoreUnfinishedMark);
        messages.clear();
        messages.forgetAnswers();
    }

    QString marked() const { return platform::db::RestoreUnfinishedMessage(databasePath()); }
    QString otherCompany() const { return programFolder() + QStringLiteral("/Database/other.db"); }
    QString setting5() { return scalar("select setting_value from settings where setting_id = 5").toString(); }

    QString backup;
    QByteArray sound;
};

TEST_F(RestoreLeftMarked, EveryActionAfterTheFailedRestoreGivesOneMessageOpensNothingAndEnds)
{
    // The restore window stands (opened again): the one way to mend the file.
    enum class End { AtTheLogin, ProgramEnded, Switched, RestoreWindowStands };
    struct Case {
        std::string name;
        std::function<void()> before; // on the day, before the restore
        std::function<void(core::MDIForm1*)> act;
        QStringList answers; // "Yes" for each question expected
        QStringList told;
        End end;
    };
    const QString question = QStringLiteral("Do you want to exit?");
    const auto profitAndLoss = [] { return qobject_cast<finance::frm_ProfitAndLoss*>(core::ScreenWindow(28)); };
    std::vector<Case> cases = {
        {"F9, the expenses screen",
         {},
         [](core::MDIForm1* main) { main->mnu_expenses->trigger(); },
         {},
         {marked()},
         End::AtTheLogin},
        {"Company Data from its menu",
         {},
         [](core::MDIForm1* main) { main->mnu_CompanyData->trigger(); },
         {},
         {marked()},
         End::AtTheLogin},
        {"a print of the profit and loss screen open beside the restore",
         [profitAndLoss] {
             core::ShowScreenWindow(28);
             ASSERT_TRUE(profitAndLoss());
             ASSERT_TRUE(profitAndLoss()->cmd_Print->isEnabled());
         },
         [profitAndLoss](core::MDIForm1*) { profitAndLoss()->cmd_Print->click(); },
         {},
         {marked()},
         End::AtTheLogin},
        {"Log Off",
         {},
         [](core::MDIForm1* main) { main->mnu_log_out->trigger(); },
         {"Yes"},
         {question, marked()},
         End::AtTheLogin},
        {"Exit",
         {},
         [](core::MDIForm1* main) { main->mnu_exit->trigger(); },
         {"Yes"},
         {question, marked()},
         End::ProgramEnded},
        {"the company switch",
         [this] {
             platform::sys::SetSingleInstanceSeam([] { return true; });
             ASSERT_TRUE(QFile::copy(databasePath(), otherCompany()));
             core::WriteCompanyRecord(1, {QStringLiteral("Other"), QFileInfo(otherCompany()).absolutePath() + "/",
                                          QStringLiteral("other"), 1});
             core::WriteHistoryNumber(core::kHistoryCompanyCount, 1);
             core::WriteHistoryText(core::kHistoryCurrentCompany, QStringLiteral("0"));
             main->BuildCompanyMenus();
         },
         [](core::MDIForm1* main) { main->mnu_File.at(1)->trigger(); },
         {"Yes"},
         {question, marked()},
         End::Switched},
    };
    // Every other menu item and toolbar button, as the main window has them:
    // a new one is met here as it comes.
    const QStringList askFirst = {"mnu_log_out", "mnu_exit", "mnu_File"}; // the cases above
    const QStringList restore = {"mnu_restore", "mnu_refresh"}; // Refresh opens the current screen: the restore
    const QStringList noCompanyFile = {"mnu_calc", "mnu_notepad", "mnu_help_Tarnwick", "mnu_about"};
    ASSERT_NO_FATAL_FAILURE(logInToTheDay());
    for (const QString& item : MenuItemsAndToolbarButtons(*main)) {
        if (askFirst.contains(item) || noCompanyFile.contains(item))
            continue;
        // Before the company switch, which leaves the program on another company.
        cases.insert(cases.end() - 1, {item.toStdString(),
                                       {},
                                       [item](core::MDIForm1* main) {
                                           const QList<QAction*> found = main->findChildren<QAction*>(item);
                                           ASSERT_EQ(found.size(), 1);
                                           found.first()->trigger();
                                       },
                                       {},
                                       restore.contains(item) ? QStringList{} : QStringList{marked()},
                                       restore.contains(item) ? End::RestoreWindowStands : End::AtTheLogin});
    }
    ASSERT_GT(cases.size(), 30u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(logInToTheDay());
        if (c.before) {
            ASSERT_NO_FATAL_FAILURE(c.before());
        }
        ASSERT_NO_FATAL_FAILURE(restoreOnAFullDisk());
        QPointer<core::MDIForm1> window = main;
        QPointer<QMdiArea> screens = main->MdiClient;
        for (const QString& answer : c.answers)
            answer == "Yes" ? messages.expectYes() : messages.expectNo();
        messages.expectOk();
        const bool restoring = c.end == End::RestoreWindowStands;
        const WindowsShown shown;

        c.act(window);
        if (c.end == End::ProgramEnded)
            QTRY_COMPARE_WITH_TIMEOUT(endProgramCalls, 1, testsupport::kPatienceMs);
        if (c.end == End::Switched)
            QTRY_VERIFY_WITH_TIMEOUT(core::DbConnection().databaseName() == otherCompany(), testsupport::kPatienceMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(messages.texts().join(QStringLiteral(" | ")).toStdString(),
                  c.told.join(QStringLiteral(" | ")).toStdString());
        EXPECT_EQ(shown.names.join(QStringLiteral(", ")).toStdString(), "") << "opened";
        EXPECT_EQ(window && window->isVisible(), restoring);
        if (screens) {
            for (QMdiSubWindow* screen : screens->subWindowList())
                EXPECT_EQ(screen->isVisible(), restoring && qobject_cast<admin::FRM_RESTORE*>(screen->widget()))
                    << screen->widget()->objectName().toStdString();
        }
        if (restoring) {
            EXPECT_TRUE(core::ScreenWindow(32) && core::ScreenWindow(32)->isVisible());
        }
        EXPECT_EQ(ShownLogins().size(), c.end == End::AtTheLogin ? 1 : 0);
        EXPECT_EQ(endProgramCalls, c.end == End::ProgramEnded ? 1 : 0);
        EXPECT_EQ(core::App().LoginStamp.has_value(), restoring);
        EXPECT_EQ(FileStart(databasePath()), platform::db::kRestoreUnfinishedMark) << "written over the mark";

        int splashes = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<core::frm_Splash*>(widget)) {
                splashes += widget->isVisible() ? 1 : 0;
                delete widget;
            }
        EXPECT_EQ(splashes, c.end == End::Switched ? 1 : 0);
        delete window;
        for (core::frm_Login* login : ShownLogins())
            delete login;
        messages.clear();
        messages.forgetAnswers();
        core::ResetWorkingDay();
    }
}

TEST_F(RestoreLeftMarked, TheLoginWhoseOkOfferedTheRestoreStandsReadyAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(logInToTheDay());
    ASSERT_NO_FATAL_FAILURE(restoreOnAFullDisk());
    messages.expectYes();
    messages.expectOk();
    main->mnu_log_out->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(ShownLogins().size(), 1);
    QPointer<core::frm_Login> login = ShownLogins().first();
    messages.clear();
    messages.forgetAnswers();

    int mainWindowsOpened = 0;
    core::SetMainWindowOpener([&] { ++mainWindowsOpened; });
    // The OK finds the mark and offers the restore, which the user runs.
    messages.expectYes();
    WhenRestoreWindowShows restore([](admin::FRM_RESTORE* window) {
        choose(window);
        window->CMD_RESTORE->click();
    });
    login->txt_Password->clear();
    login->cmd_Ok->click();
    EXPECT_TRUE(restore.acted);
    ASSERT_EQ(messages.boxes().size(), 1u) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.last().yesNo);
    EXPECT_TRUE(messages.last().text.contains(QDir::toNativeSeparators(databasePath())));
    EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(setting5(), "30");

    // Ready as at a start: nothing tried, the fields filled as a start fills them.
    ASSERT_TRUE(login && login->isVisible());
    EXPECT_EQ(mainWindowsOpened, 0);
    const core::LoginFill atStart = core::InitialLoginValues();
    EXPECT_FALSE(atStart.password.isEmpty());
    EXPECT_EQ(login->txt_UserName->text(), atStart.userName);
    EXPECT_EQ(login->txt_Password->text(), atStart.password);

    messages.clear();
    login->cmd_Ok->click();
    EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(mainWindowsOpened, 1);
}

// A second restore over the marked file that still finds no room (for its
// work file, or for the restore in place) says that the file still cannot be
// opened and what to do; the mark stays.
TEST_F(RestoreLeftMarked, ASecondRestoreStillWithoutRoomSaysTheFileStillCannotBeOpenedAndWhatToDo)
{
    for (const auto& c : testsupport::RestoreFullDiskWays(admin::RestoreWorkFile(databasePath()), databasePath())) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(logInToTheDay());
        ASSERT_NO_FATAL_FAILURE(restoreOnAFullDisk());
        const QByteArray marked = ReadFile(databasePath());
        QPointer<admin::FRM_RESTORE> window = restoreWindow();
        ASSERT_TRUE(window);
        messages.expectOk();
        ASSERT_TRUE(c.full([&] { window->CMD_RESTORE->click(); }));
        const QString told = messages.texts().join('|');
        EXPECT_EQ(told.toStdString(), admin::RestoreStillNotEndedMessage(databasePath(), c.fault).toStdString());
        for (const char* said : {"still cannot be opened", "make room on the disk", "restore the backup again"})
            EXPECT_TRUE(told.contains(said)) << said;
        EXPECT_FALSE(told.contains("Nothing was changed")) << told.toStdString();
        EXPECT_EQ(FileStart(databasePath()), platform::db::kRestoreUnfinishedMark);
        EXPECT_EQ(ReadFile(databasePath()), marked);
        delete window;
        delete main;
        for (core::frm_Login* login : ShownLogins())
            delete login;
        messages.clear();
        messages.forgetAnswers();
    }
}

// A restore that failed before it touched a file SQLite takes as read-only
// (its work file found no room): the copy's saves are refused naming the
// file and saying what to do, never in SQLite's bare words.
TEST_F(RestoreLeftMarked, SavesIntoAFileTakenReadOnlyForItsHeaderAreRefusedNamingItAndSayingWhatToDo)
{
    core::HoldLoginStamp(core::ReadRestoreStamp(core::DbConnection()));
    ASSERT_NO_FATAL_FAILURE(DamageWriteVersion(databasePath()));
    const QByteArray damaged = ReadFile(databasePath());
    {
        const CutWrite full({admin::RestoreWorkFile(databasePath()), QStringLiteral(".tmp")}, {1, std::nullopt},
                            CutWrite::How::Fail, ENOSPC);
        QPointer<admin::FRM_RESTORE> window = restoreWindow();
        ASSERT_TRUE(window);
        messages.expectOk();
        window->CMD_RESTORE->click();
        ASSERT_TRUE(full.cut());
    }
    ASSERT_EQ(messages.boxes().size(), 1u);
    ASSERT_TRUE(messages.last().text.contains("Nothing was changed")) << messages.last().text.toStdString();
    ASSERT_EQ(ReadFile(databasePath()), damaged);
    messages.clear();

    const std::string told =
        QStringLiteral("The company file '%1' cannot be saved to: its header is damaged. Nothing was changed: "
                       "restore a backup over it.")
            .arg(QDir::toNativeSeparators(databasePath()))
            .toStdString();
    const struct {
        const char* name;
        std::function<void()> save;
    } saves[] = {
        {"a save on its own", [] { platform::db::Execute("insert into customers(customer_name) values('After')"); }},
        {"a save in a transaction",
         [] {
             platform::db::Transaction save;
             platform::db::Execute("update settings set setting_value='15' where setting_id=5");
             save.commit();
         }},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        try {
            s.save();
            ADD_FAILURE() << "saved";
        } catch (const platform::db::DbError& error) {
            EXPECT_EQ(error.what(), told);
        }
    }
    EXPECT_EQ(ReadFile(databasePath()), damaged);
}

// The disk fails from the last sync of the restore in place on, after the
// file's true first page went in, and the mark cannot go back either: the
// file reads restored, and that is what the user hears, once; the copy goes
// back to the login as after its restore. With the fault mended, the copy
// logged in again restores again, logs off and exits as ever.
TEST_F(RestoreLeftMarked, ADiskFailingAfterTheTrueFirstPageTellsTheFileRestoredAndTheCopyGoesOn)
{
    enum class Then { RestoreAgain, LogOff, Exit };
    const struct {
        const char* name;
        Then then;
    } cases[] = {{"restore again", Then::RestoreAgain}, {"log off", Then::LogOff}, {"exit", Then::Exit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(logInToTheDay());
        ASSERT_NO_FATAL_FAILURE(DamageWriteVersion(databasePath()));
        QPointer<core::MDIForm1> window = main;
        QPointer<admin::FRM_RESTORE> restoring = restoreWindow();
        ASSERT_TRUE(restoring);
        {
            // The syncs of the restore in place: after the mark, after the pages, after the true first page.
            const FailingDisk failing(databasePath(), FailingDisk::Call::Sync, 3);
            messages.expectOk();
            restoring->CMD_RESTORE->click();
            EXPECT_TRUE(failing.failing());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(messages.texts(),
                      QStringList{admin::RestoredDespiteFault(databasePath(), "disk I/O error").description()});
            EXPECT_NE(FileStart(databasePath()), platform::db::kRestoreUnfinishedMark);
            EXPECT_FALSE(restoring && restoring->isVisible());
            EXPECT_FALSE(window && window->isVisible());
            EXPECT_EQ(ShownLogins().size(), 1);
        }
        EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(setting5(), "30");
        EXPECT_EQ(scalar("select out_time from attendance where attendance_id=1").toString(), "")
            << "the day read before was written";
        delete window;
        for (core::frm_Login* login : ShownLogins())
            delete login;
        messages.clear();
        messages.forgetAnswers();

        // Logged in again on the restored file, the disk mended.
        core::App().Login.CurrentEmpId = 0;
        main = new core::MDIForm1;
        main->Load();
        core::HoldLoginStamp(core::ReadRestoreStamp(core::DbConnection()));
        window = main;
        switch (c.then) {
        case Then::RestoreAgain:
            restoring = restoreWindow();
            ASSERT_TRUE(restoring);
            restoring->CMD_RESTORE->click();
            EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
            EXPECT_EQ(ShownLogins().size(), 1);
            break;
        case Then::LogOff:
            messages.expectYes();
            main->mnu_log_out->trigger();
            EXPECT_EQ(messages.texts(), QStringList{"Do you want to exit?"});
            EXPECT_EQ(ShownLogins().size(), 1);
            break;
        case Then::Exit:
            messages.expectYes();
            messages.expectOk();
            main->mnu_exit->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(endProgramCalls, 1, testsupport::kPatienceMs);
            EXPECT_EQ(messages.texts(), (QStringList{"Do you want to exit?", admin::kBackupSavedMessage}));
            break;
        }
        EXPECT_FALSE(window && window->isVisible());
        delete window;
        for (core::frm_Login* login : ShownLogins())
            delete login;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        messages.clear();
        messages.forgetAnswers();
    }
}

} // namespace
