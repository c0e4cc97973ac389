#pragma once

#include <QString>

// The one rights test of the program. Character N of the login's rights
// string belongs to module (screen) N. Inside the string the screen switcher
// refuses only a "0", while the items that test a right themselves need a
// "1". A position the string does not reach, or a character that is not a
// digit, is refused for every login but the administrator's.
namespace core {

enum class RightTest {
    NotRefused, // the screen switcher: anything but "0" opens
    Granted,    // an item's own test: only "1" opens
};

inline const QString kNotAuthorisedScreen = QStringLiteral("You are not authorised to access this screen");
inline const QString kNotAuthorisedModule = QStringLiteral("You are not authorised to open this module");

// The rule itself, on given values (rightsId 1 is the administrator).
bool RightsAllow(const QString& rights, int rightsId, int position, RightTest test);
// The rule on the logged-in user's rights.
bool HasRight(int position, RightTest test);
// The position that governs a screen: its number, but for the approval
// screen, which the rights tree's module "Attendance Approval" governs.
int RightsPosition(int screen);
// (PreTestRight, which tells the user when a right is missing, is in the
// screen kit's ScreenControls.)

} // namespace core
