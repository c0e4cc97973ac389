#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// What the backup and restore windows share: where their files go and how
// their frame looks.
namespace admin {

// The automatic backup at exit: beside the database, its name + "_Backup.bk".
QString AutomaticBackupPath();
// The stem of the restore's work file beside the database (its name + "_bk.db"):
// the work file itself is a new file the restore creates under this stem.
QString RestoreWorkFile();
// A chosen backup name gets ".bk" when it has another ending: the restore's
// list shows it, and a backup never takes the place of a database file.
QString WithBackupExtension(const QString& path);

// The decoration down the left side of both windows (`Image2`), with picture n of SmallImages on it.
QLabel* MakeSidePicture(QWidget* form, int picture, int height);
// The coder's progress display (`ProgressBar1`, 0 to 100, and its status text
// `Label3`), hidden at first but keeping its room in the layout.
void MakeProgressDisplay(QWidget* form, QProgressBar*& bar, QLabel*& status);
// One progress report: the status text, the bar, the finishing text at 100;
// then the event loop runs once so that the window repaints and answers input.
void ShowProgress(QProgressBar* bar, QLabel* status, int percent, const QString& working, const QString& finishing);
// The window as a child of the main window: a fixed border, neither minimise
// nor maximise button, at the top left, with the main window's icon.
void PlaceChildWindow(QWidget* form);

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
