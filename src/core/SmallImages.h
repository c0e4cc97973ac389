#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The main window's pictures: the image list of menu and toolbar pictures,
// the program's icon and the picture behind the screens. All of them are
// drawn by the program itself.
namespace core {

// An image list: pictures numbered from 1, each with a key.
class ImageList {
public:
    void add(const QString& key, const QPixmap& picture);
    int count() const { return static_cast<int>(pictures_.size()); }
    // Key and picture of number `index` (1..count()); empty when out of range.
    QString key(int index) const;
    QPixmap picture(int index) const;
    QPixmap picture(const QString& key) const;
    // The number of a key; 0 when the list has no such key.
    int indexOf(const QString& key) const;

private:
    QStringList keys_;
    QList<QPixmap> pictures_;
};

// `SmallImages`: 36 pictures of 16 by 16 pixels, keys "IMG1" to "IMG35" and
// "lt". Picture n is the one a "{IMG:n}" menu tag names.
const ImageList& SmallImages();

QIcon ProgramIcon();
// The picture drawn in the middle of the main window's client area.
QPixmap BackgroundPicture();

} // namespace core
