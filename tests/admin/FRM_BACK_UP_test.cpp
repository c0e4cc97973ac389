/*
 * Drives the backup window through the main window's menus, with message boxes and file dialogs
 * answered in order from answers the fixture queues. A manual backup asks for a path, encodes the
 * database with the window's clsHuffman child and closes. Exit and a company switch both open the
 * window in its automatic mode, where a one-second timer starts the backup and the program ends or
 * reopens only afterwards. Several tests hook the coder's Progress signal to act in the middle of
 * a backup, to show that the window refuses input and closing but still handles queued events.
 * Damaged or missing database files and another copy holding the file show how failures are
 * reported without losing the last good backup.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <optional>

#include "admin/AdminScreens.h"
#include "admin/FRM_BACK_UP.h"
#include "admin/frm_Numbering.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "core/RecordFiles.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "platform/db/Db.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Dialogs.h"
#include "support/HeldLock.h"
#include "support/Patience.h"
#include "AdminWindowFixture.h"

using namespace admin;
using testsupport::DamagedPastQuickCheck;
using testsupport::HeldLock;
using testsupport::kPatienceMs;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Expected text of the box shown when Create Backup is clicked before any path has been chosen.
constexpr const char* kEmptyPathText = "Select Backup File Path and then Click Create Backup Button...";

// Reads a backup and hands its bytes, with their full length, to clsHuffman::DecodeByte, then
// returns the buffer so a test can compare it with the live database file.
QByteArray Decoded(const QString& backup)
{
    QByteArray bytes = ReadFile(backup);
    clsHuffman coder;
    coder.DecodeByte(bytes, static_cast<qint32>(bytes.size()));
    return bytes;
}

// Counts only top-level widgets of type T that are shown, so a hidden leftover window does not
// count; the tests expect exactly one login or splash window, or none.
template <typename T> int VisibleCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<T*>(widget) && widget->isVisible())
            ++count;
    return count;
}

class BackupWindowTest : public testsupport::AdminWindowFixture {
protected:
    // The single-instance seam is cleared before the base teardown so that the override
    // BackupSwitchTest installs cannot carry over into the next test.
    void TearDown() override
    {
        platform::sys::SetSingleInstanceSeam({});
        AdminWindowFixture::TearDown();
    }

    // Screen 31 is the backup window's number in the screen switcher; the cast gives null once the
    // window has closed, which the tests use to see that it is gone.
    FRM_BACK_UP* backupWindow() const { return qobject_cast<FRM_BACK_UP*>(core::ScreenWindow(31)); }
    // Where the automatic backup of exit and company switch is written, in the Database folder
    // under the program folder.
    QString automaticBackup() const { return programFolder() + QStringLiteral("/Database/company_Backup.bk"); }
};

TEST_F(BackupWindowTest, ManualBackupAsksForAPathThenWritesADecodableBackupAndCloses)
{
    main->mnu_backup->trigger();
    QPointer<FRM_BACK_UP> window = backupWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(core::App().CurrentScreen, 31);
    EXPECT_EQ(window->windowTitle(), "Back up Database ...");
    EXPECT_EQ(window->lbl_select_path->text(), "Select Path and Click on Create Backup.");
    EXPECT_EQ(window->lbl_BackupDescription->text(), "Select Path Where to Store Backup");
    EXPECT_TRUE(window->txt_Path->isReadOnly());
    EXPECT_TRUE(window->txt_Path->text().isEmpty());
    // The path box is plainly read-only: a click leaves the focus where it
    // was, and it is greyed as the window is, not white as a box to type in.
    window->cmb_Browse->setFocus();
    QTest::mouseClick(window->txt_Path, Qt::LeftButton);
    EXPECT_FALSE(window->txt_Path->hasFocus());
    EXPECT_EQ(window->txt_Path->focusPolicy(), Qt::NoFocus);
    const QImage box = window->txt_Path->grab().toImage();
    // The pixel at the centre of the box must match the window's background colour, showing the
    // box is drawn greyed rather than as an editable field.
    EXPECT_EQ(QColor(box.pixel(box.width() / 2, box.height() / 2)), window->palette().color(QPalette::Window));
    EXPECT_FALSE(window->Label3->isVisible());
    EXPECT_FALSE(window->ProgressBar1->isVisible());
    EXPECT_FALSE(window->Timer1->isActive());
    for (auto* button : {window->cmb_Browse, window->cmd_close, window->but_gen_rpt})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    // Nothing chosen yet.
    messages.expectOk();
    window->but_gen_rpt->click();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().text, kEmptyPathText);
    EXPECT_EQ(messages.last().title, "Select Backup Path ...");
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Information);
    EXPECT_TRUE(window->isVisible());

    // A name without ".bk" gets it, so the database itself is never chosen;
    // a cancelled dialog keeps the path.
    const QString chosen = programFolder() + QStringLiteral("/monday");
    // Answers are taken in order: the database path itself, a name that already ends in ".BK", a
    // name with no extension, and an empty string, which a cancelled dialog returns.
    QStringList answers{databasePath(), programFolder() + "/Tuesday.BK", chosen, QString()};
    platform::ui::FileDialogRequest asked;
    // The middle callable replaces the save-file dialog: it records what was asked and returns the
    // next queued answer.
    platform::ui::SetDialogsSeam({{},
                                  [&](const platform::ui::FileDialogRequest& request) {
                                      asked = request;
                                      return answers.takeFirst();
                                  },
                                  {}});
    window->cmb_Browse->click();
    EXPECT_EQ(asked.fileName, "Company_Backup.bk");
    EXPECT_EQ(asked.filter, "Backup File (*.bk)");
    EXPECT_EQ(asked.folder, core::App().DbFolder);
    // Choosing the database file itself gives "<database>.bk", so the backup can never be written
    // over the database.
    EXPECT_EQ(window->txt_Path->text(), databasePath() + ".bk");
    window->cmb_Browse->click();
    // The extension check ignores case: "Tuesday.BK" is kept as chosen, with nothing appended.
    EXPECT_EQ(window->txt_Path->text(), programFolder() + "/Tuesday.BK");
    window->cmb_Browse->click();
    EXPECT_EQ(window->txt_Path->text(), chosen + ".bk");
    window->cmb_Browse->click();
    // The empty answer leaves the path from the third click in place.
    EXPECT_EQ(window->txt_Path->text(), chosen + ".bk");

    std::vector<int> progress;
    // Records every percentage the window's own coder reports, so the last one can be checked to
    // be 100.
    QObject::connect(window->findChild<clsHuffman*>(), &clsHuffman::Progress,
                     [&](qint16 percent) { progress.push_back(percent); });
    messages.clear();
    messages.expectOk();
    window->but_gen_rpt->click();
    EXPECT_EQ(messages.texts(), QStringList{kBackupSavedMessage});
    // The decoded backup must equal the database file once the change counters are left out of
    // both sides.
    EXPECT_EQ(testsupport::WithoutChangeCounters(Decoded(chosen + ".bk")),
              testsupport::WithoutChangeCounters(ReadFile(databasePath())));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Label3->text(), "Saving Compressed File ...");
    // After success the label keeps its last status while the bar is set back to 0.
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(core::App().CurrentScreen, 0);
    EXPECT_FALSE(backupWindow());
    EXPECT_TRUE(main->isVisible()) << "a manual backup leaves the main window open";
    EXPECT_EQ(endProgramCalls, 0);
    // Encoding leaves no temporary file behind in the program folder.
    EXPECT_TRUE(QDir(programFolder()).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

TEST_F(BackupWindowTest, WhileWritingTheWindowRefusesInputButKeepsHandlingEvents)
{
    main->mnu_backup->trigger();
    QPointer<FRM_BACK_UP> window = backupWindow();
    ASSERT_TRUE(window);
    // Set directly because the box is read-only only to the user.
    window->txt_Path->setText(programFolder() + QStringLiteral("/busy.bk"));
    bool timerRan = false;
    // Posted before the backup starts, this zero-delay timer can only fire if the backup processes
    // events along the way.
    QTimer::singleShot(0, [&] { timerRan = true; });
    int checks = 0;
    bool timerSeenDuringWork = false;
    // The lambda is tied to the window as context, so it is disconnected once the window is
    // destroyed.
    QObject::connect(window->findChild<clsHuffman*>(), &clsHuffman::Progress, window, [&](qint16) {
        timerSeenDuringWork = timerSeenDuringWork || timerRan;
        // Only the first report runs the checks; every report records whether the timer has
        // already run.
        if (checks++ > 0)
            return;
        EXPECT_TRUE(window->working());
        EXPECT_FALSE(window->but_gen_rpt->isEnabled());
        EXPECT_FALSE(window->cmb_Browse->isEnabled());
        EXPECT_FALSE(window->cmd_close->isEnabled());
        EXPECT_TRUE(window->Label3->isVisible());
        EXPECT_TRUE(window->ProgressBar1->isVisible());
        QTest::keyClick(window->txt_Path, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible()) << "Escape waits for the backup";
        // close() returns false while a backup is running.
        EXPECT_FALSE(window->close());
        // Neither the switcher nor the main window's close can take it away.
        main->mnu_restore->trigger();
        EXPECT_FALSE(core::ScreenWindow(32));
        // Answers No to the exit question, so the exit is declined and the backup goes on.
        messages.expectNo(); // the exit question comes before any screen is closed
        main->mnu_exit->trigger();
        EXPECT_TRUE(main->isVisible());
    });
    messages.expectOk();
    window->but_gen_rpt->click();
    EXPECT_GT(checks, 1);
    EXPECT_TRUE(timerSeenDuringWork) << "events are handled at the progress reports";
    // The exit question is shown before the saved message, which proves it was asked while the
    // backup was still running.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Do you want to exit?"), kBackupSavedMessage}))
        << "the exit was declined and the backup ran on";
    EXPECT_TRUE(QFile::exists(programFolder() + QStringLiteral("/busy.bk")));
    EXPECT_FALSE(backupWindow());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(BackupWindowTest, EscapeAndCloseCloseTheWindowWithoutWriting)
{
    main->mnu_backup->trigger();
    QTest::keyClick(backupWindow()->txt_Path, Qt::Key_Escape);
    EXPECT_FALSE(backupWindow());
    main->mnu_backup->trigger();
    backupWindow()->cmd_close->click();
    EXPECT_FALSE(backupWindow());
    EXPECT_EQ(core::App().CurrentScreen, 0);
    EXPECT_TRUE(messages.boxes().empty());
    // Neither way of closing the window writes a backup file.
    EXPECT_TRUE(QDir(programFolder() + "/Database").entryList({"*.bk"}, QDir::Files).isEmpty());
}

TEST_F(BackupWindowTest, ExitWritesTheAutomaticBackupBesideTheDatabaseAndEndsTheProgram)
{
    // A screen is opened first, so that the exit also has an open screen to deal with.
    main->mnu_Customer_File->trigger();
    messages.expectYes();
    main->mnu_exit->trigger();
    QPointer<FRM_BACK_UP> window = backupWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(core::App().ExitConfirmed);
    EXPECT_TRUE(main->isVisible()) << "the first close hands over to the backup window";
    EXPECT_EQ(window->lbl_BackupDescription->text(), "Performing Auto Backup . . .");
    // The automatic backup waits for this timer's first tick; nothing has been written before it.
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 1000);
    for (QWidget* control : {static_cast<QWidget*>(window->txt_Path), static_cast<QWidget*>(window->cmb_Browse),
                             static_cast<QWidget*>(window->cmd_close), static_cast<QWidget*>(window->but_gen_rpt)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(QFile::exists(automaticBackup()));

    messages.expectOk();
    // Waits up to the patience limit for the tick, the backup, the saved box and the end of the
    // program.
    QTRY_COMPARE_WITH_TIMEOUT(endProgramCalls, 1, kPatienceMs);
    EXPECT_EQ(messages.texts(), (QStringList{"Do you want to exit?", kBackupSavedMessage}));
    EXPECT_EQ(testsupport::WithoutChangeCounters(Decoded(automaticBackup())),
              testsupport::WithoutChangeCounters(ReadFile(databasePath())));
    // The QPointer is cleared, meaning the main window has been deleted.
    EXPECT_FALSE(main);
    EXPECT_EQ(core::MainWindow(), nullptr);
}

TEST_F(BackupWindowTest, AFailedAutomaticBackupIsReportedAndTheExitGoesOn)
{
    // The database file is not where the program looks for it.
    core::App().DbFileName = QStringLiteral("/missing");
    messages.expectYes();
    main->mnu_exit->trigger();
    messages.expectOk();
    QTRY_COMPARE_WITH_TIMEOUT(endProgramCalls, 1, kPatienceMs);
    EXPECT_EQ(messages.texts(), (QStringList{"Do you want to exit?", "-2147221504\r\nSource file does not exist"}));
    // A failed backup leaves neither a backup file nor a temporary file in the Database folder.
    EXPECT_TRUE(QDir(programFolder() + "/Database").entryList({"*.bk", "*.tmp"}, QDir::Files).isEmpty());
}

TEST_F(BackupWindowTest, ADamagedCompanyFileIsNeverBackedUpOverTheLastGoodBackup)
{
    clsHuffman coder;
    messages.expectOk();
    // A good automatic backup is written before any damage, so it can be checked afterwards that
    // it stays untouched.
    coder.EncodeFile(databasePath(), automaticBackup());
    ASSERT_EQ(messages.texts(), QStringList{kBackupSavedMessage});
    const QByteArray good = ReadFile(automaticBackup());

    // The company file is damaged under the running program.
    const QByteArray damaged = DamagedPastQuickCheck(databasePath(), programFolder() + "/damaged.db");
    // The connection is closed before the file is overwritten and opened again afterwards, so the
    // running program works on the damaged file.
    platform::db::CloseDatabase();
    WriteFile(databasePath(), damaged);
    platform::db::OpenDatabase(databasePath());
    // The damage message must name both the damaged database and the backup that was not written,
    // in native separators.
    const auto expectSaysDamaged = [&](const QString& backup) {
        ASSERT_FALSE(messages.boxes().empty());
        const QString said = messages.last().text;
        EXPECT_TRUE(said.contains("'" + QDir::toNativeSeparators(databasePath()) + "' is damaged"))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(backup))) << said.toStdString();
    };

    // No earlier backup: none is written.
    const QString first = programFolder() + "/first.bk";
    messages.clear();
    messages.expectOk();
    coder.EncodeFile(databasePath(), first);
    expectSaysDamaged(first);
    // With no earlier backup to keep, the damaged file produces no backup file at all.
    EXPECT_FALSE(QFile::exists(first));

    // The exit's backup keeps the last good one, and the exit goes on.
    messages.clear();
    messages.expectYes();
    main->mnu_exit->trigger();
    messages.expectOk();
    QTRY_COMPARE_WITH_TIMEOUT(endProgramCalls, 1, kPatienceMs);
    // Exactly the exit question and the damage message: no saved message follows.
    ASSERT_EQ(messages.texts().size(), 2);
    expectSaysDamaged(automaticBackup());
    // The earlier good backup is still there, byte for byte.
    EXPECT_EQ(ReadFile(automaticBackup()), good);
    EXPECT_TRUE(QDir(programFolder() + "/Database").entryList({"*.tmp"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(programFolder()).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

TEST_F(BackupWindowTest, EscapeBeforeTheFirstTickKeepsTheMainWindowWithTheExitConfirmed)
{
    messages.expectYes();
    main->mnu_exit->trigger();
    ASSERT_TRUE(backupWindow());
    // A guarded pointer, so a timer deleted along with the window reads as null rather than
    // dangling.
    const QPointer<QTimer> firstTick = backupWindow()->Timer1;
    QTest::keyClick(backupWindow()->txt_Path, Qt::Key_Escape);
    EXPECT_FALSE(backupWindow());
    // Its timer is gone with it, whatever the time the tick was due.
    EXPECT_TRUE(!firstTick || !firstTick->isActive());
    // Waits past the 1000 ms tick with some margin, so a timer that had survived would have fired
    // by now.
    QTest::qWait(1300);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(core::App().ExitConfirmed);
    EXPECT_FALSE(QFile::exists(automaticBackup()));
    EXPECT_EQ(endProgramCalls, 0);

    // The next close asks nothing and writes no backup.
    main->mnu_exit->trigger();
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to exit?"});
    EXPECT_FALSE(QFile::exists(automaticBackup()));
}

TEST_F(BackupWindowTest, LogOffWritesNoBackup)
{
    // Answers Yes to the log-off question; logging off returns to the login window without opening
    // the backup window.
    messages.expectYes();
    main->mnu_log_out->trigger();
    EXPECT_FALSE(backupWindow());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(VisibleCount<core::frm_Login>(), 1);
    EXPECT_FALSE(QFile::exists(automaticBackup()));
}

// A company switch goes through the automatic backup like an exit.
class BackupSwitchTest : public BackupWindowTest {
protected:
    void SetUp() override
    {
        BackupWindowTest::SetUp();
        // The single-instance seam is made to return true for the company switch that follows.
        platform::sys::SetSingleInstanceSeam([] { return true; });
        const QString folder = programFolder() + QStringLiteral("/companies/");
        QDir().mkpath(folder);
        // A copy of the open database is registered as company 1, "Acme", in its own folder.
        ASSERT_TRUE(QFile::copy(databasePath(), folder + QStringLiteral("acme.db")));
        core::WriteCompanyRecord(1, {QStringLiteral("Acme"), folder, QStringLiteral("acme"), 1});
        core::WriteHistoryNumber(core::kHistoryCompanyCount, 1);
        // Company 0 stays the current company until a switch completes.
        core::WriteHistoryText(core::kHistoryCurrentCompany, QStringLiteral("0"));
        main->BuildCompanyMenus();
        // The File menu has two company entries; the tests trigger the one at index 1 to switch to
        // Acme.
        ASSERT_EQ(main->mnu_File.size(), 2);
    }
};

TEST_F(BackupSwitchTest, TheSwitchWaitsForTheBackupAndThenOpensTheChosenCompany)
{
    messages.expectYes();
    main->mnu_File.at(1)->trigger();
    ASSERT_TRUE(backupWindow());
    EXPECT_TRUE(main->isVisible());
    // The switch has not been recorded yet: it waits until the backup finishes.
    EXPECT_EQ(core::ReadHistoryText(core::kHistoryCurrentCompany), "0");
    messages.expectOk();
    QTRY_VERIFY_WITH_TIMEOUT(!main, kPatienceMs);
    EXPECT_TRUE(QFile::exists(automaticBackup())) << "the backup is of the company that was open";
    EXPECT_EQ(core::ReadHistoryText(core::kHistoryCurrentCompany), "1");
    EXPECT_EQ(core::App().AppTitle, "Vellmark Software - Acme");
    // The new session starts with the exit no longer confirmed.
    EXPECT_FALSE(core::App().ExitConfirmed);
    EXPECT_EQ(VisibleCount<core::frm_Splash>(), 1);
    EXPECT_EQ(endProgramCalls, 0);
    // The splash window is deleted here so that it does not reach later tests.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<core::frm_Splash*>(widget))
            delete widget;
}

TEST_F(BackupSwitchTest, ASwitchWhoseBackupWindowIsEscapedIsDropped)
{
    messages.expectYes();
    main->mnu_File.at(1)->trigger();
    ASSERT_TRUE(backupWindow());
    QTest::keyClick(backupWindow()->txt_Path, Qt::Key_Escape);
    // Runs the pending deleteLater, so the escaped window has really been destroyed before it is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(backupWindow());
    EXPECT_TRUE(main->isVisible());
    // A later Exit ends the program instead of switching.
    main->mnu_exit->trigger();
    // The exit was already confirmed, so this exit ends the program instead of resuming the
    // dropped switch.
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(core::ReadHistoryText(core::kHistoryCurrentCompany), "0");
    EXPECT_EQ(VisibleCount<core::frm_Splash>(), 0);
}

// The employee's day is open, and another copy's save begins on the company
// file once the automatic backup has read it: the day's close finds it busy.
class BusyDayTest : public BackupSwitchTest {
protected:
    void SetUp() override
    {
        BackupSwitchTest::SetUp();
        // A non-zero attendance id marks the employee's day as open, so closing the session also
        // writes the day's close to the database.
        core::App().TodayAttendanceId = 1;
    }
    // From the backup's first progress on, another copy holds the company
    // file; then the user clicks a button, handled as the progress goes on.
    void holdTheFileOnceTheBackupHasReadIt(std::optional<HeldLock>& other, QAbstractButton* clicked = nullptr)
    {
        ASSERT_TRUE(backupWindow());
        QObject::connect(backupWindow()->findChild<clsHuffman*>(), &clsHuffman::Progress, backupWindow(),
                         [this, &other, clicked](qint16) {
                             if (other)
                                 return;
                             other.emplace(databasePath(), HeldLock::Kind::Exclusive);
                             // Waited for briefly here (the backup's snapshot set the shipped wait again).
                             testsupport::SetSharedConnectionWait(100);
                             if (clicked)
                                 QMetaObject::invokeMethod(clicked, &QAbstractButton::click, Qt::QueuedConnection);
                         });
    }
};

TEST_F(BusyDayTest, TheBusyDayDoesNotHideTheRefusalOfTheChosenCompanysFile)
{
    const QString chosen = programFolder() + "/companies/acme.db";
    // Removing the chosen company's file makes its opening fail after the switch.
    ASSERT_TRUE(QFile::remove(chosen));
    std::optional<HeldLock> other;
    messages.expectYes();
    main->mnu_File.at(1)->trigger();
    ASSERT_NO_FATAL_FAILURE(holdTheFileOnceTheBackupHasReadIt(other));
    // Three OK answers: the saved message, the busy message from the day's close, and the refusal
    // of the chosen file.
    messages.expectOk(3);
    QTRY_VERIFY_WITH_TIMEOUT(!main, kPatienceMs);
    ASSERT_TRUE(other && other->holding());
    const QStringList texts = messages.texts();
    ASSERT_EQ(texts.size(), 4) << texts.join('|').toStdString();
    EXPECT_EQ(texts.mid(0, 3), (QStringList{"Do you want to exit?", kBackupSavedMessage, platform::db::kDatabaseBusy}));
    // The last message names the company file that could not be opened.
    EXPECT_TRUE(texts[3].contains(chosen)) << texts[3].toStdString();
    EXPECT_EQ(messages.pending(), 0);
    // The chosen company could not be opened: the program ends, and starts next in the company it had open.
    EXPECT_GE(endProgramCalls, 1);
    EXPECT_EQ(core::ReadHistoryText(core::kHistoryCurrentCompany), "0");
}

TEST_F(BusyDayTest, AClickBusyWhileTheBackupRunsDoesNotHideTheBusyDayOfItsExit)
{
    // Another screen the user works in meanwhile.
    frm_Numbering numbering;
    numbering.txt_Name->setText("Files");
    numbering.txt_StartingNumber->setText("1");
    ASSERT_TRUE(numbering.cmd_Save->isEnabled());
    std::optional<HeldLock> other;
    messages.expectYes();
    main->mnu_exit->trigger();
    ASSERT_NO_FATAL_FAILURE(holdTheFileOnceTheBackupHasReadIt(other, numbering.cmd_Save));
    messages.expectOk(3);
    QTRY_COMPARE_WITH_TIMEOUT(endProgramCalls, 1, kPatienceMs);
    ASSERT_TRUE(other && other->holding());
    // The Save click, handled during the backup, is the first to meet the busy file; the day's
    // close meets it again after the saved message.
    EXPECT_EQ(messages.texts(), (QStringList{"Do you want to exit?", platform::db::kDatabaseBusy, kBackupSavedMessage,
                                             platform::db::kDatabaseBusy}))
        << messages.texts().join('|').toStdString();
    EXPECT_EQ(messages.pending(), 0);
}

} // namespace
