/*
 * Runs a second process of this test program on a single test, with extra environment variables,
 * so tests can exercise two copies of the program on one file. The two processes signal each other
 * through files: one touches a file with TouchFile, and the other waits for it with WaitForFile.
 * CopyPassed judges the copy from its exit status and its merged output.
 */
#include "support/CopyProcess.h"

#include <optional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include "support/CutWrite.h"
#include "support/Patience.h"

namespace testsupport {

std::unique_ptr<QProcess> StartCopy(const QString& test, const std::vector<std::pair<QString, QString>>& environment)
{
    auto copy = std::make_unique<QProcess>();
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        variables.insert(name, value);
    copy->setProcessEnvironment(variables);
    // Standard error is merged into standard output, so a failure report holds everything the copy
    // printed.
    copy->setProcessChannelMode(QProcess::MergedChannels);
    copy->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    copy->waitForStarted();
    return copy;
}

::testing::AssertionResult CopyPassed(QProcess& copy)
{
    // A copy that is still running gets up to twice the patience to end; one that has already
    // ended is judged at once.
    if (copy.state() != QProcess::NotRunning && !copy.waitForFinished(2 * kPatienceMs))
        return ::testing::AssertionFailure() << "the copy did not end";
    const QString output = QString::fromLocal8Bit(copy.readAll());
    // Besides a normal exit with code 0, the output must report one passed test; a filter that
    // matched no test exits cleanly but shows no passed test, so it fails here.
    if (copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0 ||
        !output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return ::testing::AssertionFailure() << "the copy failed: " << output.toStdString();
    return ::testing::AssertionSuccess();
}

bool WaitForFile(const QString& path, const QProcess* whileRunning)
{
    QElapsedTimer waited;
    waited.start();
    // Checks for the file every 2 ms.
    while (!QFile::exists(path)) {
        if (waited.elapsed() > kPatienceMs || (whileRunning && whileRunning->state() == QProcess::NotRunning))
            return false;
        QThread::msleep(2);
    }
    return true;
}

void TouchFile(const QString& path)
{
    QFile file(path);
    // An existing file is left as it is; a failure to create it goes unreported.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
}

void EndAtWrite(const QString& path, int write)
{
    // Kept for the rest of the copy's life: the copy ends at that write.
    static std::optional<CutWrite> ending;
    ending.emplace(path, CutWrite::At{write, std::nullopt}, CutWrite::How::Kill);
}

} // namespace testsupport
