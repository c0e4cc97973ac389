#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QMap>
#include <QString>
#include <QStringList>

// A file chooser in three lists: the drives, the folders of the chosen drive
// and the files of the chosen folder that match a pattern. A "drive" is the
// root folder or a mounted volume (removable media under /media, /mnt or
// /run/media). Each list signals a change the user made; setting a path from
// the program signals nothing.
namespace platform::ui {

class DriveListBox : public QComboBox {
    Q_OBJECT

public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The drive's root folder.
    QString drive() const;
    // Chooses the drive that holds path (a folder or file, existing or not).
    void setDriveOf(const QString& path);
    // Re-reads the drives.
    void refresh();

    // The root folder of the drive that holds path.
    static QString DriveOf(const QString& path);

signals:
    void driveChanged();
};

class DirListBox : public QListWidget {
    Q_OBJECT

public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Shows the folder: the folders from the root down to it, then its
    // sub-folders. False, and nothing changed, when it cannot be read.
    bool setPath(const QString& folder);
    // The folder of an item of the list.
    QString itemPath(int row) const;
    // Opens the folder of an item, as a double-click does; signals the change.
    bool openItem(int row);

signals:
    void pathChanged();
    // The folder of an item the user opened could not be read.
    void openFailed(const QString& folder);

private:
    QString path_;
};

class FileListBox : public QListWidget {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    // Patterns such as "*.bk"; matched without regard to case.
    void setPattern(const QString& pattern);
    QString pattern() const { return pattern_; }
    QString path() const { return path_; }
    // Lists the folder's matching files by name. False, and nothing changed,
    // when the folder cannot be read.
    bool setPath(const QString& folder);
    // The full path of the file of an item.
    QString filePath(int row) const;

private:
    QString pattern_;
    QString path_;
};

} // namespace platform::ui
