/*
 * WaitForFile polls every 2 ms until the file exists, kPatienceMs passes or the given process
 * stops; Touch makes an empty file where none exists.
 */
#include "support/Patience.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace testsupport {

bool WaitForFile(const QString& path, const QProcess* whileRunning)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path)) {
        if (waited.elapsed() > kPatienceMs || (whileRunning && whileRunning->state() == QProcess::NotRunning))
            return QFile::exists(path);
        QThread::msleep(2);
    }
    return true;
}

void Touch(const QString& path)
{
    QFile file(path);
    // An existing file is left as it is.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
}

} // namespace testsupport
