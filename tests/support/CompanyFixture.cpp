/*
 * Gives each test its own program folder in a temporary directory, with Database and Reports
 * subfolders, and points the program's folder, clock, shell and dialog seams at the fixture so
 * their calls are recorded in its lists or answered from them. SetUp then resets the application
 * state and opens the shared connection on a fresh copy of the sample database. TearDown undoes
 * this in a fixed order: windows are closed and deleted while the database is still open, then the
 * connection is closed, every seam is cleared, and the folder is removed last. The statement
 * helpers and path getters work only between SetUp and TearDown, since they use folder_ and the
 * open connection.
 */
#include "support/CompanyFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "platform/db/Db.h"
#include "platform/db/ReadTest.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Dialogs.h"

namespace testsupport {

namespace {
// Hands a dialog the next scripted answer; when the list is used up the test fails, but the dialog
// still gets an empty text, which counts as Cancel, so the program runs on.
QString TakeFirst(QStringList& answers)
{
    if (answers.isEmpty()) {
        ADD_FAILURE() << "unexpected file dialog";
        return QString();
    }
    return answers.takeFirst();
}
} // namespace

QDateTime CompanyFixture::FixedNow()
{
    return QDateTime(QDate(2026, 3, 10), QTime(10, 15, 30));
}

void CompanyFixture::SetUp()
{
    // A new directory for every test; resetting folder_ in TearDown deletes it and everything
    // written into it.
    folder_ = std::make_unique<QTemporaryDir>();
    // ASSERT_TRUE returns from SetUp on failure, so no seam is laid over a folder that does not
    // exist.
    ASSERT_TRUE(folder_->isValid());
    QDir(folder_->path()).mkpath(QStringLiteral("Database"));
    QDir(folder_->path()).mkpath(QStringLiteral("Reports"));
    platform::sys::SetProgramFolder(folder_->path());
    now_ = FixedNow();
    // The clock reads now_ on every call, so setNow changes what the program sees from its next
    // reading on; the lambda holds this, so the clock is cleared in TearDown before the fixture
    // goes.
    platform::sys::SetClock([this] { return now_; });
    platform::sys::SetShellSeam({
        [this](const QString& target) {
            shellOpened << target;
            return true;
        },
        [this](const QString& program, const QStringList& arguments) {
            // A start is recorded as one text, with the program and its arguments joined by single
            // blanks: program "x" with arguments {"a", "b"} gives "x a b", and a program without
            // arguments is recorded alone.
            programsStarted << (arguments.isEmpty() ? program : program + ' ' + arguments.join(' '));
            return true;
        },
        [this] { ++endProgramCalls; },
    });
    platform::ui::SetDialogsSeam({
        [this](const platform::ui::FileDialogRequest&) { return TakeFirst(openFileAnswers); },
        [this](const platform::ui::FileDialogRequest&) { return TakeFirst(saveFileAnswers); },
        [this](const platform::ui::FileDialogRequest&) { return TakeFirst(folderAnswers); },
    });
    // Reset before DbFolder and DbFileName are set below, so the reset cannot clear them.
    core::ResetAppState();
    // Hashing the administrator's password is slow on purpose, so the sample
    // database is made once per test process and copied for every test.
    static QTemporaryDir templateFolder;
    // The static folder lives for the whole process, so only the first test finds no template and
    // builds it; every later test only copies it.
    const QString templatePath = templateFolder.path() + QStringLiteral("/company.db");
    if (!QFile::exists(templatePath))
        core::CreateSampleCompanyDatabase(templatePath);
    // QFile::copy does not overwrite, and this succeeds only because the Database folder of the
    // fresh directory is empty.
    ASSERT_TRUE(QFile::copy(templatePath, databasePath()));
    // Makes the copy readable and writable by its owner, so the program can write to it.
    QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    core::App().DbFolder = platform::sys::ProgramDatabaseFolder();
    core::App().DbFileName = QStringLiteral("/company");
    // Opened last, after the folder, seams and application state it relies on are in place.
    platform::db::OpenDatabase(databasePath());
}

void CompanyFixture::TearDown()
{
    // Windows left open by a test are closed before the database goes; the
    // main window goes without its exit question.
    core::App().ExitConfirmed = true;
    // QPointer becomes null when its widget is deleted, so the windows that closing deletes are
    // skipped below instead of being deleted twice.
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows << widget;
    for (const auto& widget : windows)
        if (widget)
            widget->close();
    // Runs the deletions that closing queued with deleteLater, before the remaining windows are
    // deleted by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only windows without a parent are deleted here; a child window goes with its parent, and its
    // pointer is null by the time the loop reaches it.
    for (const auto& widget : windows)
        if (widget && !widget->parentWidget())
            delete widget.data();
    // Closed only after every window is gone, so no window's teardown reaches a closed connection.
    platform::db::CloseDatabase();
    core::ResetAppState();
    platform::sys::SetClock({});
    platform::sys::SetShellSeam({});
    platform::ui::SetDialogsSeam({});
    platform::sys::SetProgramFolder(QString());
    folder_.reset();
}

void CompanyFixture::setNow(const QDateTime& now)
{
    now_ = now;
}

QString CompanyFixture::programFolder() const
{
    return folder_->path();
}

::testing::AssertionResult CompanyFixture::installTemplates(const QStringList& fileNames) const
{
    // Stops at the first name that cannot be copied, and the failure names it; because QFile::copy
    // does not overwrite, installing the same name twice also fails.
    const QDir shipped(QStringLiteral(VELLMARK_SOURCE_DIR "/data/Reports"));
    for (const QString& name : fileNames)
        if (!QFile::copy(shipped.filePath(name), programFolder() + QStringLiteral("/Reports/") + name))
            return ::testing::AssertionFailure() << "cannot install " << name.toStdString();
    return ::testing::AssertionSuccess();
}

QStringList CompanyFixture::ShippedTemplates()
{
    // Only files that match CRT_*.rpt are listed; subfolders and other files are left out.
    return QDir(QStringLiteral(VELLMARK_SOURCE_DIR "/data/Reports"))
        .entryList({QStringLiteral("CRT_*.rpt")}, QDir::Files);
}

QString CompanyFixture::databasePath() const
{
    return folder_->path() + QStringLiteral("/Database/company.db");
}

// The test's own statements see the file as it is, whatever the login holds.
void CompanyFixture::exec(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> params)
{
    const platform::db::UntestedStatements untested;
    platform::db::Execute(sql, params);
}

QVariant CompanyFixture::scalar(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> params)
{
    const platform::db::UntestedStatements untested;
    return platform::db::Scalar(sql, params);
}

int CompanyFixture::count(const QString& table)
{
    const platform::db::UntestedStatements untested;
    // The table name is joined into the statement as it stands, so it must be a plain table name.
    return platform::db::Scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

} // namespace testsupport
