#pragma once

#include <functional>

#include <QString>

// What the backup and restore windows share: where their files go, and the
// busy mark they carry while the coder works.
namespace admin {

// The automatic backup at exit: beside the database, its name + "_Backup.bk".
QString AutomaticBackupPath();
// The same beside the company file at path (its name ending in ".db").
QString AutomaticBackupPath(const QString& companyFile);
// The stem of the restore's work file beside the database (its name + "_bk.db"):
// the work file itself is a new file the restore creates under this stem.
QString RestoreWorkFile();
QString RestoreWorkFile(const QString& companyFile);
// The status text of a backup or restore that waits for other users of the
// company file to finish their saves.
QString WaitingText(int seconds);
// A chosen backup name gets ".bk" when it has another ending: the restore's
// list shows it, and a backup never takes the place of a database file.
QString WithBackupExtension(const QString& path);

// Marks a window busy for its lifetime: on(true) now, on(false) on every way out.
class WorkingGuard {
public:
    explicit WorkingGuard(std::function<void(bool)> on) : on_(std::move(on)) { on_(true); }
    ~WorkingGuard() { on_(false); }
    WorkingGuard(const WorkingGuard&) = delete;
    WorkingGuard& operator=(const WorkingGuard&) = delete;

private:
    std::function<void(bool)> on_;
};

} // namespace admin
