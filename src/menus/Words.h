#pragma once

#include <QtGlobal>

// Measures that hold two values keep them in the two 16-bit halves of one
// 32-bit number: a caption's width and its hot key's width, a picture's size.
namespace menus {

inline qint16 HiWord(qint32 value)
{
    return static_cast<qint16>(static_cast<quint32>(value) >> 16);
}

inline qint16 LoWord(qint32 value)
{
    return static_cast<qint16>(static_cast<quint32>(value) & 0xFFFFu);
}

inline qint32 MakeLong(qint16 low, qint16 high)
{
    return static_cast<qint32>((static_cast<quint32>(static_cast<quint16>(high)) << 16) | static_cast<quint16>(low));
}

} // namespace menus
