/*
 * Drives the login window through its widgets as a user would and checks what each path leaves
 * behind: the login state in App(), the history entries, the settings rows written by the
 * first-start frame, the boxes recorded by the fixture's message responder and the counters for
 * main windows opened and program ends. The LoginWindow fixture replaces the main-window opener
 * with a counter in SetUp and clears it in TearDown, so most tests see a successful login as a
 * count rather than a real window. open() shows the login window and finds it among the visible
 * top-level widgets. logIn() fills both fields and clicks OK, and the click's whole handling,
 * boxes included, finishes before the checks that follow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/Login.h"
#include "core/RecordFiles.h"
#include "core/frm_Login.h"
#include "core/frm_Upgrade.h"
#include "platform/db/Db.h"
#include "platform/sys/ProgramFolder.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/HeldLock.h"
#include "support/OtherUser.h"

using namespace core;

class LoginWindow : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        SetMainWindowOpener([this] { ++mainWindowsOpened; });
    }
    void TearDown() override
    {
        // Cleared before the base teardown so no later test keeps a lambda that captures this
        // fixture, which is gone once the test ends.
        SetMainWindowOpener({});
        CompanyFixture::TearDown();
    }

    frm_Login* open()
    {
        ShowLoginWindow();
        // ShowLoginWindow returns nothing, so the window is found by type; the visibility check
        // skips a login window hidden by an earlier login in the same test, as when open() is
        // called a second time.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* login = qobject_cast<frm_Login*>(widget); login && login->isVisible())
                return login;
        // ADD_FAILURE rather than a fatal assertion, since fatal gtest assertions only work in
        // void functions; callers that need the window assert on the null result.
        ADD_FAILURE() << "no login window";
        return nullptr;
    }

    static void logIn(frm_Login* window, const QString& name, const QString& password)
    {
        // The text is set directly rather than typed, so leading and trailing spaces reach the
        // login exactly as given.
        window->txt_UserName->setText(name);
        window->txt_Password->setText(password);
        QTest::mouseClick(window->cmd_Ok, Qt::LeftButton);
    }

    // Counts calls to the replaced opener; tests compare it with 0, 1 or 2 to tell how many logins
    // got through.
    int mainWindowsOpened = 0;
};

TEST_F(LoginWindow, LooksLikeTheProgramAndPrefillsTheAdministrator)
{
    App().AppTitle = "Vellmark Software - Acme";
    frm_Login* window = open();
    ASSERT_TRUE(window);
    // With the database folder set, the first-start frame stays hidden, the title is taken from
    // App().AppTitle as it was before opening, and the fields come prefilled with admin and its
    // password.
    EXPECT_EQ(window->windowTitle(), "Vellmark Software - Acme");
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 0, 0x80));
    EXPECT_EQ(window->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(window->txt_Password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(window->fra_FirstTime->isVisible());
    EXPECT_TRUE(window->txt_UserName->isVisible());
    EXPECT_EQ(window->txt_UserName->text(), "admin");
    EXPECT_EQ(window->txt_Password->text(), "1234");
    for (const char* name : {"txt_UserName", "txt_Password", "cmd_Ok", "cmb_Cancel", "fra_FirstTime", "opt_LocalPath",
                             "opt_ServerPath", "txt_ServerPath", "cmd_Browse", "cmd_SrvPathOk", "cmd_SrvPathCancel"}) {
        SCOPED_TRACE(name);
        // Each widget is looked up by object name, so renaming one breaks this check even if its
        // member pointer still works.
        EXPECT_TRUE(window->findChild<QWidget*>(name));
    }
    // OK and Cancel stand apart.
    EXPECT_GE(window->cmb_Cancel->geometry().left() - window->cmd_Ok->geometry().right(), 6);
}

TEST_F(LoginWindow, NameInAnotherCaseLogsInPasswordInAnotherCaseFails)
{
    testsupport::AddEmployee(2, "Jane", "Doe");
    testsupport::AddLogin(2, 2, "Jane", "Secret", "10110", 15);
    frm_Login* window = open();

    // Scripts an OK answer for the one box the wrong password should raise.
    messages.expectOk();
    // The name matches despite its case and surrounding spaces, but the password is compared
    // exactly, so this try fails and nothing is logged in.
    logIn(window, " jANE ", "secret");
    EXPECT_EQ(messages.texts(), QStringList{"Invalid user name or password"});
    EXPECT_EQ(messages.last().title, "Vellmark Software");
    EXPECT_EQ(App().Login.CurrentRightsId, 0);
    EXPECT_EQ(window->txt_UserName->text(), " jANE "); // the fields keep what was typed

    logIn(window, " jANE ", "Secret");
    EXPECT_EQ(mainWindowsOpened, 1);
    EXPECT_FALSE(window->isVisible());
    const LoginState& state = App().Login;
    EXPECT_EQ(state.CurrentRightsId, 2);
    EXPECT_EQ(state.CurrentEmpId, 2);
    EXPECT_EQ(state.CurrentEmpName, "Jane Doe");
    EXPECT_EQ(state.CurrentLogin, "Jane"); // as stored
    EXPECT_EQ(state.CurrentRights, "10110");
    EXPECT_EQ(state.CurrentDiscountLimit, 15);
    // LoginTime must come from the fixture's fixed clock for this comparison to hold.
    EXPECT_EQ(state.LoginTime, FixedNow());
    EXPECT_EQ(App().SetupCompanyName, "Sample Company");
    EXPECT_EQ(ReadHistoryText(kHistoryLastLogin), "jANE"); // as typed, trimmed
    EXPECT_TRUE(DbConnection().isOpen());
    EXPECT_EQ(messages.boxes().size(), 1u);
}

TEST_F(LoginWindow, ANameWithAccentsLogsInInAnyCase)
{
    testsupport::AddEmployee(3, "Jürgen", "Weiß");
    testsupport::AddLogin(3, 3, "Jürgen", "Pw", "10110", 0);
    frm_Login* window = open();
    // Case folding has to cover non-ASCII letters: JÜRGEN matches the stored Jürgen, and
    // CurrentLogin keeps the stored spelling.
    logIn(window, "JÜRGEN", "Pw");
    EXPECT_EQ(mainWindowsOpened, 1);
    EXPECT_EQ(App().Login.CurrentRightsId, 3);
    EXPECT_EQ(App().Login.CurrentLogin, "Jürgen");
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(LoginWindow, TheLoginWindowIsGoneBeforeTheMainWindowShows)
{
    frm_Login* window = open();
    bool visibleAtOpening = true;
    // Replaces the fixture's counter with one that also records whether the login window was still
    // visible at the moment the main window opens.
    SetMainWindowOpener([&] {
        ++mainWindowsOpened;
        visibleAtOpening = window->isVisible();
    });
    logIn(window, "admin", "1234");
    EXPECT_EQ(mainWindowsOpened, 1);
    EXPECT_FALSE(visibleAtOpening) << "the reminders would show with the login window behind them";
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LoginWindow, ThreeFailuresAreAnnouncedAndTheFourthEndsTheProgram)
{
    frm_Login* window = open();
    // A database that cannot be opened is reported and not counted.
    App().DbFileName = "/missing";
    // The box for the unopenable file must name missing.db, so the .db extension is added to
    // DbFileName when the file is opened.
    messages.expectOk();
    logIn(window, "admin", "1234");
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("missing.db")) << messages.last().text.toStdString();
    // The failed open must leave no connection open.
    EXPECT_FALSE(platform::db::IsOpen());
    App().DbFileName = "/company";

    messages.clear();
    // Three OK answers for the three announced failures; the fourth attempt raises no box to
    // answer.
    messages.expectOk(3);
    // Each wrong password adds one box and leaves the program running; counting starts here
    // because the open failure above was not counted.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(::testing::Message() << "attempt " << attempt);
        logIn(window, "admin", "wrong");
        EXPECT_EQ(messages.boxes().size(), static_cast<size_t>(attempt));
        EXPECT_EQ(endProgramCalls, 0);
    }
    logIn(window, "admin", "wrong");
    EXPECT_EQ(messages.boxes().size(), 3u); // the fourth ends the program without a box
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(mainWindowsOpened, 0);
}

// The login's open waits behind another copy's upgrade of the file, its
// notice saying so with Cancel; meanwhile a click on the login window reaches
// nothing. Cancel leaves the login as a declined restore leaves it: standing,
// with no box and no failed attempt counted, and the file byte for byte as it
// was; once the other copy is done, OK logs in.
TEST_F(LoginWindow, CancelWhileWaitingBehindAnotherCopysUpgradeLeavesTheLoginStandingAndTheFile)
{
    testsupport::AddEmployee(2, "Jane", "Doe");
    testsupport::AddLogin(2, 2, "Jane", "Secret", "10110", 15);
    frm_Login* window = open();
    // Sets an older schema version so logging in upgrades the file, as the last check of this test
    // shows, and the upgrade needs the write lock held below.
    exec("PRAGMA user_version = 6");
    // The file's bytes before the attempt, kept to prove afterwards that cancelling changed
    // nothing.
    const QByteArray before = [&] {
        QFile read(databasePath());
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }();
    // Another copy holds the file's write lock, as its upgrade holds it.
    testsupport::HeldLock other(databasePath(), testsupport::HeldLock::Kind::Writing);
    ASSERT_TRUE(other.holding());

    QList<frm_Upgrade*> notices;
    QString said;
    // Fires every 5 ms while the click inside logIn waits behind the notice, acting as the user.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* notice = qobject_cast<frm_Upgrade*>(widget);
            // Only a visible notice that already shows its message counts; an empty Label3 means
            // it has not yet said what it is waiting for.
            if (!notice || !notice->isVisible() || notice->Label3->text().isEmpty())
                continue;
            if (!notices.contains(notice))
                notices << notice;
            // The first notice is acted on once; later ticks only record whether another notice
            // appeared, which would mean the OK click started a second login.
            if (!said.isEmpty())
                continue;
            said = notice->Label3->text();
            auto* cancel = notice->findChild<QPushButton*>("cmd_Cancel");
            // Without Cancel the wait would not end, so the lock is released to let the login
            // finish and the test fail instead of hanging.
            if (!cancel || !cancel->isVisible()) {
                ADD_FAILURE() << "no Cancel on the notice";
                other.release();
                return;
            }
            // The user clicks OK again, then Cancel.
            if (QApplication::activeModalWidget() == notice)
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                                  window->cmd_Ok->mapTo(window, window->cmd_Ok->rect().center()));
            else
                ADD_FAILURE() << "the login window takes input while the notice waits";
            // Cancel ends the wait, after which the login's click handling and then logIn return.
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    user.start(5);
    logIn(window, "Jane", "Secret");
    // Stopped before the checks so no later tick acts on a notice.
    user.stop();

    EXPECT_TRUE(said.contains("Waiting for another copy of the program")) << said.toStdString();
    EXPECT_EQ(notices.size(), 1) << "the click on the login window reached it";
    EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(mainWindowsOpened, 0);
    EXPECT_EQ(endProgramCalls, 0);
    // Cancel must leave the database closed, as after a failed open.
    EXPECT_FALSE(platform::db::IsOpen());
    // Releasing the lock lets the file be read for comparison and lets the second login upgrade
    // it.
    other.release();
    QFile read(databasePath());
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), before);

    // With the lock free, the same credentials log in and the upgrade brings the file to the
    // current schema version.
    logIn(window, "Jane", "Secret");
    EXPECT_EQ(mainWindowsOpened, 1);
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), kSchemaVersion);
}

TEST_F(LoginWindow, TheAdministratorWithoutEmployeeANullLastNameAndAnEmptySetup)
{
    frm_Login* window = open();
    // The built-in admin has no employee row, so its employee id is 0 and its name empty, and its
    // rights hold one '1' per module.
    logIn(window, "admin", "1234");
    EXPECT_EQ(mainWindowsOpened, 1);
    EXPECT_EQ(App().Login.CurrentRightsId, 1);
    EXPECT_EQ(App().Login.CurrentEmpId, 0);
    EXPECT_EQ(App().Login.CurrentEmpName, "");
    // The stored spelling Admin, though admin was typed.
    EXPECT_EQ(App().Login.CurrentLogin, "Admin");
    EXPECT_EQ(App().Login.CurrentRights, QString(ModuleCount(platform::db::kDbConnectionName), '1'));

    // A null last name leaves the whole name empty, not just the first name, and an empty setup
    // table gives an empty company name without a box.
    testsupport::AddEmployee(3, "Cher", QVariant());
    testsupport::AddLogin(3, 3, "Cher", "pw", "1", 0);
    exec("delete from setup");
    window = open();
    logIn(window, "cher", "pw");
    EXPECT_EQ(mainWindowsOpened, 2);
    EXPECT_EQ(App().Login.CurrentEmpId, 3);
    EXPECT_EQ(App().Login.CurrentEmpName, "");
    EXPECT_EQ(App().SetupCompanyName, "");
    EXPECT_EQ(messages.boxes().size(), 0u);
}

namespace {

// Answers the boxes as scripted, but first lets another copy of the program
// save without waiting for any lock, as a user of it would while the box waits.
class SaveWhileShown : public platform::ui::MessageResponder {
public:
    SaveWhileShown(testsupport::ScriptedResponder& answers, QString databasePath)
        : answers_(answers), path_(std::move(databasePath))
    {
        platform::ui::SetMessageResponder(this);
    }
    // Restores the fixture's scripted responder rather than whatever was installed before, so this
    // object must be destroyed while that responder still exists.
    ~SaveWhileShown() override { platform::ui::SetMessageResponder(&answers_); }

    platform::ui::Answer respond(const platform::ui::MessageBox& box) override
    {
        // Writes from another connection each time a box is shown; if the login still held a read
        // on the file, this write would fail, and saved keeps the reason.
        saved = testsupport::WriteWithoutWaiting(path_, "update setup set setup_company='Saved meanwhile'");
        return answers_.respond(box);
    }

    ::testing::AssertionResult saved = ::testing::AssertionFailure() << "no box was shown";

private:
    testsupport::ScriptedResponder& answers_;
    QString path_;
};

} // namespace

TEST_F(LoginWindow, ALoginWhoseRightsCannotBeReadHoldsNoReadWhileItsBoxIsShown)
{
    testsupport::AddEmployee(3, "Cher", "Bono");
    testsupport::AddLogin(3, 3, "Cher", "pw", "1", 0);
    // A rights string that cannot be read makes the login show a box instead of logging in.
    exec("update rights set emp_rights='x' where rights_id=3");
    frm_Login* window = open();
    SaveWhileShown shown(messages, databasePath());
    messages.expectOk();
    logIn(window, "cher", "pw");
    // The write made while the box was up must have succeeded, so the read of the rights was
    // finished before the box appeared.
    EXPECT_TRUE(shown.saved);
    EXPECT_EQ(messages.texts(), QStringList{"Invalid procedure call or argument"});
}

TEST_F(LoginWindow, QuotedTextInTheNameFindsNothing)
{
    frm_Login* window = open();
    messages.expectOk();
    // The quotes are matched as plain text, so no login row matches and the usual invalid-login
    // box appears with nothing logged in.
    logIn(window, "x' or '1'='1", "1234");
    EXPECT_EQ(messages.texts(), QStringList{"Invalid user name or password"});
    EXPECT_EQ(App().Login.CurrentRightsId, 0);
    EXPECT_EQ(mainWindowsOpened, 0);
}

TEST_F(LoginWindow, FirstStartLocal)
{
    // An empty database folder makes the login window show the first-start frame instead of the
    // login fields.
    App().DbFolder.clear();
    frm_Login* window = open();
    EXPECT_TRUE(window->fra_FirstTime->isVisible());
    EXPECT_FALSE(window->txt_UserName->isVisible());
    EXPECT_TRUE(window->opt_LocalPath->isChecked());
    EXPECT_FALSE(window->cmd_Browse->isEnabled());
    EXPECT_TRUE(window->txt_ServerPath->isReadOnly());

    // Local is the default choice; OK writes '1' to setting 1, sets the folder to the program's
    // database folder and switches to the prefilled login fields.
    QTest::mouseClick(window->cmd_SrvPathOk, Qt::LeftButton);
    EXPECT_EQ(scalar("select setting_value from settings where setting_id=1").toString(), "1");
    EXPECT_EQ(App().DbFolder, platform::sys::ProgramDatabaseFolder());
    EXPECT_FALSE(window->fra_FirstTime->isVisible());
    EXPECT_EQ(window->txt_UserName->text(), "admin");
    EXPECT_EQ(window->txt_Password->text(), "1234");
    logIn(window, "admin", "1234");
    EXPECT_EQ(mainWindowsOpened, 1);
    EXPECT_EQ(messages.boxes().size(), 0u);
}

TEST_F(LoginWindow, FirstStartServer)
{
    App().DbFolder.clear();
    frm_Login* window = open();
    window->opt_ServerPath->click();
    EXPECT_TRUE(window->cmd_Browse->isEnabled());

    messages.expectOk();
    // OK with the server option but no path is refused with a box, writes '0' to setting 1, leaves
    // setting 2 null and keeps the frame showing.
    QTest::mouseClick(window->cmd_SrvPathOk, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Select the serverpath"});
    EXPECT_EQ(scalar("select setting_value from settings where setting_id=1").toString(), "0");
    EXPECT_TRUE(scalar("select setting_value from settings where setting_id=2").isNull());
    EXPECT_TRUE(window->fra_FirstTime->isVisible());
    EXPECT_EQ(App().DbFolder, "");

    // Answers for the two file dialogs: the first is cancelled with an empty name, the second
    // picks a file whose folder, not the file itself, goes into the path field.
    openFileAnswers << ""
                    << "/srv/o'share/company.db";
    QTest::mouseClick(window->cmd_Browse, Qt::LeftButton); // cancelled: no error, nothing chosen
    EXPECT_EQ(window->txt_ServerPath->text(), "");
    QTest::mouseClick(window->cmd_Browse, Qt::LeftButton);
    EXPECT_EQ(window->txt_ServerPath->text(), "/srv/o'share");

    window->opt_LocalPath->click();
    EXPECT_FALSE(window->cmd_Browse->isEnabled());
    window->opt_ServerPath->click();
    QTest::mouseClick(window->cmd_SrvPathOk, Qt::LeftButton);
    // With a path chosen, OK records '2' in setting 1 and the folder, quote included, in setting
    // 2, and uses it as the database folder.
    EXPECT_EQ(scalar("select setting_value from settings where setting_id=1").toString(), "2");
    EXPECT_EQ(scalar("select setting_value from settings where setting_id=2").toString(), "/srv/o'share");
    EXPECT_EQ(App().DbFolder, "/srv/o'share");
    EXPECT_FALSE(window->fra_FirstTime->isVisible());
    // Only the earlier refusal produced a box.
    EXPECT_EQ(messages.boxes().size(), 1u);
}

TEST_F(LoginWindow, PrefillFollowsTheAdministratorSavedFlag)
{
    struct Case {
        QString lastLogin;
        QString adminSaved;
        QString name;
        QString password;
    };
    // Only a saved flag of "1" together with a last login prefills that name with an empty
    // password; any other flag, or an empty last login, falls back to admin and the default
    // password.
    const Case cases[] = {
        {"", "", "admin", "1234"},  {"Jane", "", "admin", "1234"},  {"Jane", "1", "Jane", ""},
        {"", "1", "admin", "1234"}, {"Jane", "0", "admin", "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "last login \"" << c.lastLogin.toStdString() << "\", saved \""
                                          << c.adminSaved.toStdString() << '"');
        WriteHistoryText(kHistoryLastLogin, c.lastLogin);
        WriteHistoryText(kHistoryAdminSaved, c.adminSaved);
        // Built directly without ShowLoginWindow, so the prefill must happen when the window is
        // constructed.
        frm_Login window;
        EXPECT_EQ(window.txt_UserName->text(), c.name);
        EXPECT_EQ(window.txt_Password->text(), c.password);
    }
    // The default password is the company's setting 16, not a built-in one.
    exec("update settings set setting_value='9876' where setting_id=16");
    // Clears the flag so the default password applies.
    WriteHistoryText(kHistoryAdminSaved, "");
    frm_Login window;
    EXPECT_EQ(window.txt_Password->text(), "9876");
}

TEST_F(LoginWindow, EnterMovesOnAndLogsInEscAndCancelEndTheProgram)
{
    frm_Login* window = open();
    // Key focus needs an active window, so the test waits for activation before sending keys.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->txt_UserName->setFocus();
    QTest::keyClick(window->txt_UserName, Qt::Key_Return);
    EXPECT_TRUE(window->txt_Password->hasFocus());
    // Runs the events queued by the focus change before the selection is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->txt_Password->selectedText(), "1234"); // selected when it gets the focus

    // Escape and Cancel each end the program once here, but the window stays open, so Return can
    // still log in below.
    QTest::keyClick(window->cmd_Ok, Qt::Key_Escape);
    EXPECT_EQ(endProgramCalls, 1);
    QTest::mouseClick(window->cmb_Cancel, Qt::LeftButton);
    EXPECT_EQ(endProgramCalls, 2);

    // Return in the password field logs in with the prefilled admin credentials.
    QTest::keyClick(window->txt_Password, Qt::Key_Return);
    EXPECT_EQ(mainWindowsOpened, 1);
    EXPECT_EQ(App().Login.CurrentRightsId, 1);
}

TEST_F(LoginWindow, TheRealMainWindowOpensMaximisedWithTheTitle)
{
    // Restores the real opener so the actual main window is created.
    SetMainWindowOpener({});
    exec("update settings set setting_value='0' where setting_id=15"); // no reminders at start-up
    frm_Login* window = open();
    logIn(window, "admin", "1234");
    QWidget* main = nullptr;
    // The main window is found by object name, since nothing the test calls returns it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "MDIForm1" && widget->isVisible())
            main = widget;
    ASSERT_TRUE(main);
    EXPECT_EQ(main->windowTitle(), App().AppTitle);
    EXPECT_TRUE(main->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(messages.boxes().size(), 0u);
}
