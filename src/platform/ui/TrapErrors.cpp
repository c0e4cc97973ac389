#include "platform/ui/TrapErrors.h"

#include <exception>

#include "platform/db/Db.h"
#include "platform/ui/Messages.h"

namespace platform::ui {

QString CurrentErrorDescription()
{
    try {
        throw;
    } catch (const db::DatabaseBusy&) {
        // SQLite says only "database is locked"; the user is told whose work
        // it is and that the failed work changed nothing.
        return db::kDatabaseBusy;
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
