/*
 * Builds the paths the backup and restore windows use beside a company file, plus their waiting
 * text and backup-name ending. The company-file forms strip a trailing ".db" through Stem and
 * append a fixed suffix, while the no-argument forms take the current company from core::App().
 */
#include "admin/BackupFiles.h"

#include <QDir>

#include "core/AppState.h"

namespace admin {

namespace {

// The company file's path without its ".db".
QString Stem(const QString& companyFile)
{
    const QString extension = QStringLiteral(".db");
    // The test is case-sensitive, so only a lower-case ".db" is removed: "shop.DB" keeps its
    // ending and becomes "shop.DB_Backup.bk".
    return companyFile.endsWith(extension) ? companyFile.chopped(extension.size()) : companyFile;
}

} // namespace

QString AutomaticBackupPath()
{
    const core::AppState& app = core::App();
    return QDir::cleanPath(app.DbFolder + QStringLiteral("/") + app.DbFileName + QStringLiteral("_Backup.bk"));
}

QString AutomaticBackupPath(const QString& companyFile)
{
    return QDir::cleanPath(Stem(companyFile) + QStringLiteral("_Backup.bk"));
}

QString RestoreWorkFile()
{
    return RestoreWorkFile(core::App().DatabasePath());
}

QString RestoreWorkFile(const QString& companyFile)
{
    return Stem(companyFile) + QStringLiteral("_bk.db");
}

QString WaitingText(int seconds)
{
    return QStringLiteral("Waiting for other users to finish saving ... %1 s").arg(seconds);
}

QString WithBackupExtension(const QString& path)
{
    // An empty path stays empty instead of becoming ".bk", and an existing ending in any case
    // counts, so "save.BK" is returned unchanged.
    if (path.isEmpty() || path.endsWith(QStringLiteral(".bk"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".bk");
}

} // namespace admin
