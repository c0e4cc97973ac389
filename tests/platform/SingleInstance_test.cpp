#include <gtest/gtest.h>

#include <cstdlib>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"

using namespace platform::sys;

namespace {

const char* kChildFolderVariable = "VELLMARK_SINGLE_INSTANCE_PROBE";
constexpr int kAllowed = 10;
constexpr int kRefused = 11;

// The second process's side: started with the variable set, this program
// only asks for the lock and answers by its exit code, before any test runs.
const bool kProbed = [] {
    const QString folder = qEnvironmentVariable(kChildFolderVariable);
    if (folder.isEmpty())
        return false;
    SetProgramFolder(folder);
    const bool allowed = AcquireSingleInstance();
    ReleaseSingleInstance();
    std::exit(allowed ? kAllowed : kRefused);
}();

// Runs this test program again as another process that asks for the lock of
// the given program folder; true when that copy would have been allowed to run.
bool AnotherProcessMayRun(const QString& programFolder)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildFolderVariable, programFolder);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    EXPECT_TRUE(child.waitForFinished(30000));
    EXPECT_TRUE(child.exitCode() == kAllowed || child.exitCode() == kRefused) << child.exitCode();
    return child.exitCode() == kAllowed;
}

} // namespace

TEST(SingleInstance, ASecondProcessIsRefusedWhileTheFirstRuns)
{
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    ASSERT_TRUE(AcquireSingleInstance());
    EXPECT_TRUE(AcquireSingleInstance()); // asking again (a company switch) is fine
    EXPECT_TRUE(QFile::exists(SingleInstanceLockPath()));

    EXPECT_FALSE(AnotherProcessMayRun(folder.path()));

    QTemporaryDir otherInstallation;
    EXPECT_TRUE(AnotherProcessMayRun(otherInstallation.path()));

    ReleaseSingleInstance();
    EXPECT_FALSE(QFile::exists(SingleInstanceLockPath()));
    EXPECT_TRUE(AnotherProcessMayRun(folder.path()));
    SetProgramFolder(QString());
}

TEST(SingleInstance, ALockLeftByADeadProcessIsTakenOver)
{
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    {
        // What a crashed copy leaves: a lock file naming a process that no longer runs.
        QFile stale(SingleInstanceLockPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("999999999\nvellmark\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    EXPECT_TRUE(AcquireSingleInstance());
    ReleaseSingleInstance();
    SetProgramFolder(QString());
}
