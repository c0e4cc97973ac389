/*
 * Turns an entry mode into the text a screen shows or stores, in capitals or in title case.
 */
#include "core/Numbers.h"

namespace core {

QString EntryModeText(EntryMode mode, ModeSpelling spelling)
{
    if (spelling == ModeSpelling::Capitals)
        return mode == EntryMode::Add ? QStringLiteral("ADD") : QStringLiteral("EDIT");
    return mode == EntryMode::Add ? QStringLiteral("Add") : QStringLiteral("Edit");
}

} // namespace core
