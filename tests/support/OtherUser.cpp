/*
 * OtherUser starts a second copy of this test program with environment variables naming the
 * company file, the statements and two signal files; in that copy RunAsOtherUser writes the
 * statements in a transaction, creates the held file, waits for the go file and commits. A busy
 * handler on this copy's shared connection creates the go file at the first refusal.
 * WriteWithoutWaiting and RunCopy cover a save made at once and a copy running one test.
 */
#include "support/OtherUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "support/CopyProcess.h"
#include "support/Patience.h"

namespace testsupport {

namespace {

// The first variable being set is what marks a process as the other user.
const char* const kSharedFile = "VELLMARK_OTHER_USER_COMPANY";
const char* const kHeldSql = "VELLMARK_OTHER_USER_SQL";
const char* const kHeldFile = "VELLMARK_OTHER_USER_HELD";
const char* const kGoFile = "VELLMARK_OTHER_USER_GO";
constexpr int kConnectionWaitMs = 5000; // the busy timeout every connection of the program has

} // namespace

::testing::AssertionResult WriteWithoutWaiting(const QString& databasePath, const QString& statements)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return ::testing::AssertionFailure() << "cannot open " << databasePath.toStdString();
    }
    // A zero timeout makes any lock held elsewhere fail the script with SQLITE_BUSY at once.
    sqlite3_busy_timeout(db, 0);
    // The stored document totals round with the program's own function.
    platform::db::RegisterFigureFunctions(db);
    const QByteArray script = ("BEGIN IMMEDIATE; " + statements + "; COMMIT;").toUtf8();
    char* error = nullptr;
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the text.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    // A failure stops the script inside the open transaction, so it is rolled back before closing.
    if (rc != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        return ::testing::AssertionFailure() << "the other user's save failed: " << message;
    return ::testing::AssertionSuccess();
}

CopyRun RunCopy(const QString& test, std::initializer_list<std::pair<const char*, QString>> environment)
{
    std::vector<std::pair<QString, QString>> variables;
    for (const auto& [name, value] : environment)
        variables.emplace_back(QString::fromLatin1(name), value);
    const std::unique_ptr<QProcess> copy = StartCopy(test, variables);
    // Twice the patience, 120 seconds, before the copy is killed and reported with exit code -1.
    if (!copy->waitForFinished(2 * kPatienceMs)) {
        copy->kill();
        copy->waitForFinished();
        return {-1, QStringLiteral("the copy did not end in time: ") + QString::fromLocal8Bit(copy->readAll())};
    }
    return {copy->exitStatus() == QProcess::NormalExit ? copy->exitCode() : -1,
            QString::fromLocal8Bit(copy->readAll())};
}

OtherUser::OtherUser(const QString& databasePath, const QString& statements)
    : folder_(QDir::tempPath() + QStringLiteral("/vellmark-other-user-XXXXXX"))
{
    held_ = folder_.filePath(QStringLiteral("held"));
    go_ = folder_.filePath(QStringLiteral("go"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kSharedFile, databasePath);
    environment.insert(kHeldSql, statements);
    environment.insert(kHeldFile, held_);
    environment.insert(kGoFile, go_);
    copy_.setProcessEnvironment(environment);
    copy_.setProcessChannelMode(QProcess::MergedChannels);
    copy_.start(QCoreApplication::applicationFilePath(), {});
    // Passing the process ends the wait early if the copy exits without ever creating the held
    // file.
    holding_ = copy_.waitForStarted() && WaitForFile(held_, &copy_);
    handle_ = *static_cast<sqlite3* const*>(platform::db::Connection().driver()->handle().data());
    // A busy handler replaces the shared connection's busy timeout; the destructor sets the
    // timeout again, which also removes this handler and its pointer to this object.
    sqlite3_busy_handler(handle_, &OtherUser::RefusedTheLock, this);
}

OtherUser::~OtherUser()
{
    sqlite3_busy_timeout(handle_, kConnectionWaitMs);
    letGo();
    copy_.waitForFinished(kPatienceMs);
}

::testing::AssertionResult OtherUser::finish()
{
    letGo();
    if (!copy_.waitForFinished(kPatienceMs))
        return ::testing::AssertionFailure() << "the other user did not finish";
    const QString output = QString::fromLocal8Bit(copy_.readAll());
    if (copy_.exitStatus() != QProcess::NormalExit || copy_.exitCode() != 0)
        return ::testing::AssertionFailure() << "the other user failed: " << output.toStdString();
    return ::testing::AssertionSuccess();
}

int OtherUser::RefusedTheLock(void* self, int tries)
{
    auto* user = static_cast<OtherUser*>(self);
    // tries is 0 at a statement's first refusal, so the go file is created then; later refusals
    // only wait.
    if (tries == 0) {
        user->toldToCommit_ = true;
        user->letGo();
    }
    QThread::msleep(2);
    // At 2 ms a try, 30000 tries give about 60 seconds before returning 0 fails the statement as
    // busy.
    return tries < kPatienceMs / 2 ? 1 : 0;
}

void OtherUser::letGo()
{
    TouchFile(go_);
}

bool RunAsOtherUser(int& exitCode)
{
    const QString shared = qEnvironmentVariable(kSharedFile);
    if (shared.isEmpty())
        return false;
    // Any return before the commit, or an exception, leaves the exit code at 1.
    exitCode = 1;
    try {
        platform::db::OpenDatabase(shared);
        platform::db::Transaction transaction;
        // Each part between semicolons runs as its own statement; empty parts are skipped.
        for (const QString& statement : qEnvironmentVariable(kHeldSql).split(';', Qt::SkipEmptyParts))
            platform::db::Execute(statement);
        TouchFile(qEnvironmentVariable(kHeldFile));
        if (!WaitForFile(qEnvironmentVariable(kGoFile))) {
            fprintf(stderr, "never told to commit\n");
            return true;
        }
        transaction.commit();
        exitCode = 0;
    } catch (const std::exception& error) {
        fprintf(stderr, "%s\n", error.what());
    }
    platform::db::CloseDatabase();
    return true;
}

} // namespace testsupport
