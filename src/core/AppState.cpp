/*
 * Keeps the one program-wide AppState, made on first use, with helpers to clear a report request,
 * build the database path, reset the state and reach the shared connection.
 */
#include "core/AppState.h"

#include "core/LoginGuard.h"
#include "platform/db/Db.h"
#include "platform/ui/Messages.h"

namespace core {

void ReportRequest::clear()
{
    ReportSelectionFormula.clear();
    for (QString& value : ReportFormulaValues)
        value.clear();
    ReportTitle.clear();
}

QString AppState::DatabasePath() const
{
    return DbFolder + DbFileName + QStringLiteral(".db");
}

namespace {
AppState& Instance()
{
    static AppState state;
    // On the first call only, the default message title is tied to AppTitle, which is read afresh
    // each time a title is needed.
    static const bool titleInstalled = [] {
        platform::ui::SetDefaultTitleProvider([] { return Instance().AppTitle; });
        return true;
    }();
    (void)titleInstalled;
    return state;
}
} // namespace

AppState& App()
{
    return Instance();
}

void ResetAppState()
{
    App() = AppState();
    ReleaseLoginStamp();
}

QSqlDatabase DbConnection()
{
    return platform::db::Connection(platform::db::kDbConnectionName);
}

} // namespace core
