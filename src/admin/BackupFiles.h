#pragma once

#include <functional>

#include <QObject>
#include <QPixmap>
#include <QString>

class QWidget;

// What the backup and restore windows share: where their files go and how
// their frame looks.
namespace admin {

// The automatic backup at exit: beside the database, its name + "_Backup.bk".
QString AutomaticBackupPath();
// The restore's work file beside the database: its name + "_bk.db".
QString RestoreWorkFile();
// A chosen backup name without any extension gets ".bk", so that the restore's list shows it.
QString WithBackupExtension(const QString& path);

// The decoration down the left side of both windows, with a picture on it.
QPixmap SidePicture(const QPixmap& picture, int height);
// A child window with a fixed border and neither minimise nor maximise button.
void FixChildFrame(QWidget* form);

} // namespace admin

namespace admin {

// Lets a window see the Escape key before its controls do: the key is taken
// from every control of the window and handed to onEscape.
class EscapeKey : public QObject {
public:
    EscapeKey(QWidget* form, std::function<void()> onEscape);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onEscape_;
};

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
