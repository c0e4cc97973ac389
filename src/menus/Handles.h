#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QtGlobal>

class QObject;

// The menu engine keeps what it draws with under plain numbers, as its store
// does: windows, popups and items, pictures, and the rotated side-bar fonts.
namespace menus {

// A window's, popup's or item's number: given at the first request, kept for
// the object's life, never 0 and never 4096 (a number the measuring stops at).
qint32 HandleOf(const QObject* object);
// The object that has a number; nullptr when none has it (or it is gone).
QObject* ObjectOfHandle(qint32 handle);

// Picture kinds, as the painter tells them apart.
enum PictureType { kPictureBitmap = 1, kPictureIcon = 3 };

// A picture's number, the same for every copy of one picture.
qint32 PictureHandle(const QPixmap& picture, int type = kPictureBitmap);
// The picture of a number and its kind; false when the number is no picture.
bool PictureOfHandle(qint32 handle, QPixmap* picture, int* type);

// A font made by the side-bar builder: the face name as asked for (" Bold"
// and " Italic" appended to it), its height in pixels, underline, and the
// angle of its text in tenths of a degree (900 runs from bottom to top).
struct FontSpec {
    QString faceName;
    int pixelHeight = 0;
    bool underline = false;
    int escapement = 0;
};

QFont FontFromSpec(const FontSpec& spec);
qint32 CreateFontHandle(const FontSpec& spec);
// Deletes a font; false when the number names no live font.
bool DeleteFontHandle(qint32 handle);
// The font of a number; false when there is none.
bool FontOfHandle(qint32 handle, FontSpec* spec);
// How many fonts are alive: the engine owns them and must not lose any.
int LiveFontCount();

} // namespace menus
