#include "platform/sys/SingleInstance.h"

#include <memory>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "platform/sys/ProgramFolder.h"

namespace platform::sys {

namespace {

struct LockState {
    std::unique_ptr<QLockFile> lock;
    std::function<bool()> seam;
};

LockState& State()
{
    static LockState state;
    return state;
}

} // namespace

QString SingleInstanceLockPath()
{
    // One lock per installation: copies started from other folders are other programs.
    const QString folder = QFileInfo(ProgramFolder()).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir::temp().filePath(QStringLiteral("vellmark-%1.lock").arg(QString::fromLatin1(hash)));
}

bool AcquireSingleInstance()
{
    LockState& state = State();
    if (state.seam)
        return state.seam();
    if (state.lock && state.lock->isLocked())
        return true;
    state.lock = std::make_unique<QLockFile>(SingleInstanceLockPath());
    // The lock is never stale by age: a copy may run for days. A lock whose
    // process no longer runs is still recognised as stale and taken over.
    state.lock->setStaleLockTime(0);
    if (state.lock->tryLock(0))
        return true;
    state.lock.reset();
    return false;
}

void ReleaseSingleInstance()
{
    LockState& state = State();
    if (state.lock)
        state.lock->unlock();
    state.lock.reset();
}

void SetSingleInstanceSeam(std::function<bool()> acquire)
{
    State().seam = std::move(acquire);
}

} // namespace platform::sys
