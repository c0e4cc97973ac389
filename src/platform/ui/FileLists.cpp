/*
 * Provides three list widgets for finding a file. DriveListBox lists the filesystem root and
 * volumes mounted in media places. DirListBox shows the chain of folders from the root to the
 * current one, followed by its subfolders. FileListBox lists the files of one folder that match a
 * pattern. A folder is accepted only if it exists and can be listed; otherwise the list stays as
 * it was. A screen passes the drive or folder from one box to the next.
 */
#include "platform/ui/FileLists.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStorageInfo>
#include <QStyle>

namespace platform::ui {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;

bool IsMediaFolder(const QString& root)
{
    // Only volumes under these media places count as extra drives; for example, "/media/usb"
    // counts, while "/home" does not.
    for (const char* place : {"/media/", "/mnt/", "/run/media/"})
        if (root.startsWith(QLatin1String(place)))
            return true;
    return false;
}

bool Readable(const QString& folder)
{
    const QFileInfo info(folder);
    // Both read and execute permission are required, so the folder can be listed and entered.
    return info.exists() && info.isDir() && info.isReadable() && info.isExecutable();
}

// The nearest existing folder of a path that may name a file or a missing folder.
QString ExistingFolder(const QString& path)
{
    QString folder = QDir::cleanPath(QDir(path).absolutePath());
    // Climbs through the parents until an existing folder is found. For example, "/data/new/a.db",
    // where only "/data" exists, gives "/data". The root check ends the climb when nothing on the
    // path exists.
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

} // namespace

// ---- Drives ----

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    refresh();
    // Only a user's choice raises driveChanged; refresh and setDriveOf block signals and stay
    // quiet.
    connect(this, &QComboBox::activated, this, [this] { emit driveChanged(); });
}

QString DriveListBox::DriveOf(const QString& path)
{
    const QString root = QStorageInfo(ExistingFolder(path)).rootPath();
    // When no volume root is found, the filesystem root is used.
    return root.isEmpty() ? QDir::rootPath() : root;
}

void DriveListBox::refresh()
{
    // The current drive is remembered before the list is cleared, so it can be selected again
    // afterwards.
    const QString chosen = drive();
    QStringList roots{QDir::rootPath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && IsMediaFolder(volume.rootPath()))
            roots << volume.rootPath();
    QSignalBlocker quiet(this);
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QString& root : roots) {
        const QString name = QStorageInfo(root).displayName();
        // A volume with a distinct name shows it in brackets, as in "/media/usb  [STICK]"; the
        // item's data is always the bare root, which drive() returns.
        addItem(icon, name.isEmpty() || name == root ? root : root + QStringLiteral("  [") + name + ']', root);
    }
    // A remembered drive that is no longer mounted is added back by setDriveOf rather than lost.
    if (!chosen.isEmpty())
        setDriveOf(chosen);
}

QString DriveListBox::drive() const
{
    return currentData().toString();
}

void DriveListBox::setDriveOf(const QString& path)
{
    const QString root = DriveOf(path);
    QSignalBlocker quiet(this);
    // Drives are matched by the root in each item's data; a root not yet listed is appended and
    // selected.
    int index = findData(root);
    if (index < 0) {
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), root, root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

// ---- Folders ----

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { openItem(row(item)); });
}

bool DirListBox::setPath(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(QDir(folder).absolutePath());
    if (!Readable(cleaned))
        return false;
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QStringList chain;
    // Builds the chain from the root down; for example, "/srv/data" gives "/", "/srv",
    // "/srv/data".
    for (QString step = cleaned;; step = QFileInfo(step).absolutePath()) {
        chain.prepend(step);
        if (QDir(step).isRoot())
            break;
    }
    clear();
    const auto add = [this](const QIcon& icon, const QString& text, const QString& path, int depth) {
        // Three spaces per level of depth draw the tree inside a flat list.
        auto* item = new QListWidgetItem(icon, QString(depth * 3, QLatin1Char(' ')) + text, this);
        item->setData(kPathRole, path);
        return item;
    };
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString& step = chain.at(depth);
        add(open, depth == 0 ? step : QFileInfo(step).fileName(), step, depth);
    }
    // The current folder, the last in the chain, is selected, and its subfolders follow it one
    // level deeper.
    setCurrentRow(static_cast<int>(chain.size()) - 1);
    const QDir dir(cleaned);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(closed, name, dir.filePath(name), static_cast<int>(chain.size()));
    // path_ changes only after a successful rebuild; a folder that cannot be read leaves both the
    // list and path_ untouched.
    path_ = cleaned;
    return true;
}

QString DirListBox::itemPath(int row) const
{
    const QListWidgetItem* found = item(row);
    return found ? found->data(kPathRole).toString() : QString();
}

bool DirListBox::openItem(int row)
{
    const QString folder = itemPath(row);
    // Activating a row without a path, or the folder already shown, changes nothing and counts as
    // success.
    if (folder.isEmpty() || folder == path_)
        return true;
    // A folder that can no longer be read is reported through openFailed, and the list stays on
    // the old folder.
    if (!setPath(folder)) {
        emit openFailed(folder);
        return false;
    }
    emit pathChanged();
    return true;
}

// ---- Files ----

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent), pattern_(QStringLiteral("*")) {}

void FileListBox::setPattern(const QString& pattern)
{
    pattern_ = pattern;
    // When a folder is already shown, it is listed again at once with the new pattern; before the
    // first setPath the pattern is only stored.
    if (!path_.isEmpty())
        setPath(path_);
}

bool FileListBox::setPath(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(QDir(folder).absolutePath());
    if (!Readable(cleaned))
        return false;
    clear();
    const QDir dir(cleaned);
    // The pattern is a ";"-separated list of wildcards; for example, "*.db;*.bak" lists both
    // kinds, and empty parts such as a trailing ";" are skipped.
    for (const QString& name : dir.entryList(pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts), QDir::Files,
                                             QDir::Name | QDir::IgnoreCase))
        addItem(name);
    path_ = cleaned;
    return true;
}

QString FileListBox::filePath(int row) const
{
    const QListWidgetItem* found = item(row);
    // The path is rebuilt from the shown name and the folder last set.
    return found ? QDir(path_).filePath(found->text()) : QString();
}

} // namespace platform::ui
