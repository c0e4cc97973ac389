/*
 * Resolves the program folder from an override kept in a static, falling back to the executable's
 * folder when the override is empty.
 */
#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>

namespace platform::sys {

namespace {
QString& FolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    return QCoreApplication::applicationDirPath();
}

QString ProgramDatabaseFolder() { return ProgramFolder() + QStringLiteral("/Database"); }

void SetProgramFolder(const QString& folder)
{
    QString cleaned = folder;
    // Trailing slashes are cut so that "/Database" joins cleanly; a lone "/" is kept.
    while (cleaned.size() > 1 && cleaned.endsWith('/'))
        cleaned.chop(1);
    FolderOverride() = cleaned;
}

} // namespace platform::sys
