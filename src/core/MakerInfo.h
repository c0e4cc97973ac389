#pragma once

#include <QString>

// Who makes the program, as the splash and the about box show it (the
// screen kit's SetUpCreditWindow lays it out).
namespace core {

inline const QString kMakerName = QStringLiteral("Vellmark Systems Ltd.");
inline const QString kMakerWebAddress = QStringLiteral("www.vellmark.example");
// What the shell is asked to open for the web address.
inline const QString kMakerWebUrl = QStringLiteral("https://www.vellmark.example/");

} // namespace core
