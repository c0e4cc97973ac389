#include "admin/BackupFiles.h"

#include <QDir>

#include "core/AppState.h"

namespace admin {

QString AutomaticBackupPath()
{
    const core::AppState& app = core::App();
    return QDir::cleanPath(app.DbFolder + QStringLiteral("/") + app.DbFileName + QStringLiteral("_Backup.bk"));
}

QString RestoreWorkFile()
{
    const core::AppState& app = core::App();
    return app.DbFolder + app.DbFileName + QStringLiteral("_bk.db");
}

QString WaitingText(int seconds)
{
    return QStringLiteral("Waiting for other users to finish saving ... %1 s").arg(seconds);
}

QString WithBackupExtension(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QStringLiteral(".bk"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".bk");
}

} // namespace admin
