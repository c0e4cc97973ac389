#include "menus/Handles.h"

#include <map>

#include <QObject>
#include <QPointer>
#include <QVariant>

namespace menus {

namespace {

constexpr const char* kHandleProperty = "menuEngineHandle";
// A number the measuring treats as the end of a popup.
constexpr qint32 kReservedNumber = 4096;

qint32 NextNumber()
{
    static qint32 next = 1000;
    if (++next == kReservedNumber)
        ++next;
    return next;
}

std::map<qint32, QPointer<QObject>>& Objects()
{
    // Never destroyed: the engine may still be used while the program ends.
    static auto* objects = new std::map<qint32, QPointer<QObject>>;
    return *objects;
}

struct Picture {
    QPixmap pixmap;
    int type = kPictureBitmap;
};

std::map<qint64, qint32>& PictureNumbers()
{
    // Never destroyed: the engine may still be used while the program ends.
    static auto* numbers = new std::map<qint64, qint32>;
    return *numbers;
}

std::map<qint32, Picture>& Pictures()
{
    // Never destroyed: the engine may still be used while the program ends.
    static auto* pictures = new std::map<qint32, Picture>;
    return *pictures;
}

std::map<qint32, FontSpec>& Fonts()
{
    // Never destroyed: the engine may still be used while the program ends.
    static auto* fonts = new std::map<qint32, FontSpec>;
    return *fonts;
}

} // namespace

qint32 HandleOf(const QObject* object)
{
    if (!object)
        return 0;
    const QVariant stored = object->property(kHandleProperty);
    if (stored.isValid())
        return stored.toInt();
    const qint32 handle = NextNumber();
    auto* writable = const_cast<QObject*>(object);
    writable->setProperty(kHandleProperty, handle);
    Objects()[handle] = writable;
    return handle;
}

QObject* ObjectOfHandle(qint32 handle)
{
    const auto found = Objects().find(handle);
    return found == Objects().end() ? nullptr : found->second.data();
}

qint32 PictureHandle(const QPixmap& picture, int type)
{
    if (picture.isNull())
        return 0;
    const auto known = PictureNumbers().find(picture.cacheKey());
    if (known != PictureNumbers().end())
        return known->second;
    const qint32 handle = NextNumber();
    PictureNumbers()[picture.cacheKey()] = handle;
    Pictures()[handle] = Picture{picture, type};
    return handle;
}

bool PictureOfHandle(qint32 handle, QPixmap* picture, int* type)
{
    const auto found = Pictures().find(handle);
    if (found == Pictures().end())
        return false;
    if (picture)
        *picture = found->second.pixmap;
    if (type)
        *type = found->second.type;
    return true;
}

QFont FontFromSpec(const FontSpec& spec)
{
    // The face name carries the weight and slant the way it was asked for.
    QString family = spec.faceName;
    bool italic = false;
    bool bold = false;
    if (family.endsWith(QStringLiteral(" Italic"), Qt::CaseInsensitive)) {
        italic = true;
        family.chop(7);
    }
    if (family.endsWith(QStringLiteral(" Bold"), Qt::CaseInsensitive)) {
        bold = true;
        family.chop(5);
    }
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(spec.underline);
    if (spec.pixelHeight > 0)
        font.setPixelSize(spec.pixelHeight);
    return font;
}

qint32 CreateFontHandle(const FontSpec& spec)
{
    const qint32 handle = NextNumber();
    Fonts()[handle] = spec;
    return handle;
}

bool DeleteFontHandle(qint32 handle)
{
    return Fonts().erase(handle) > 0;
}

bool FontOfHandle(qint32 handle, FontSpec* spec)
{
    const auto found = Fonts().find(handle);
    if (found == Fonts().end())
        return false;
    if (spec)
        *spec = found->second;
    return true;
}

int LiveFontCount()
{
    return static_cast<int>(Fonts().size());
}

} // namespace menus
