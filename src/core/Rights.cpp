/*
 * Applies the rights rule to a given rights string, or to the logged-in user's, and maps each
 * screen to the position that governs it.
 */
#include "core/Rights.h"

#include "core/AppState.h"
#include "core/Numbers.h"

namespace core {

namespace {
constexpr int kAdministratorRightsId = 1;

bool IsAsciiDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}
} // namespace

bool RightsAllow(const QString& rights, int rightsId, int position, RightTest test)
{
    // Positions are 1-based, so position 3 tests rights.at(2); position 0, one past the end, or a
    // non-digit falls back to the administrator test.
    const bool inString = position >= 1 && position <= rights.size() && IsAsciiDigit(rights.at(position - 1));
    if (!inString)
        return rightsId == kAdministratorRightsId;
    const QChar right = rights.at(position - 1);
    // A "2", for example, opens under NotRefused but is refused under Granted.
    return test == RightTest::NotRefused ? right != QLatin1Char('0') : right == QLatin1Char('1');
}

bool HasRight(int position, RightTest test)
{
    const LoginState& login = App().Login;
    return RightsAllow(login.CurrentRights, login.CurrentRightsId, position, test);
}

int RightsPosition(int screen)
{
    return screen == Number(Screen::AttendanceApproval) ? Number(RightsModule::AttendanceApproval) : screen;
}

} // namespace core
