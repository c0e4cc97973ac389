#include "platform/ui/TrapErrors.h"

#include <exception>

#include "platform/ui/Messages.h"

namespace platform::ui {

QString CurrentErrorDescription()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool TrapErrors(const std::function<void()>& body, const QString& title)
{
    try {
        body();
        return true;
    } catch (...) {
        inform(CurrentErrorDescription(), title);
        return false;
    }
}

} // namespace platform::ui
