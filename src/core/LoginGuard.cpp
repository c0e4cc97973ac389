#include "core/LoginGuard.h"

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/MDIForm1.h"
#include "core/RestoreStamp.h"
#include "platform/db/ReadTest.h"

namespace core {

namespace {
const QString& SharedConnection()
{
    static const QString name = QString::fromLatin1(platform::db::kDbConnectionName);
    return name;
}

// The end of a login that found the file restored: the main window goes back
// to the login as after this copy's own restore. Without one, whatever the
// login still does is refused, untold.
void EndRestoredLogin()
{
    if (MDIForm1* main = MainWindow())
        main->LogOffAfterRestore();
}

// The guard's own refusals alone: a stamp that cannot be read for another
// cause (the file busy or damaged) is left to the action's own reads and
// writes, which tell it. The mark of a restore that has not ended refuses
// only where markRefuses says.
void RequireLoginCurrentOnly(bool markRefuses)
{
    try {
        RequireLoginCurrent();
    } catch (const FileRestored&) {
        throw;
    } catch (const FileBeingRestored&) {
        if (markRefuses)
            throw;
    } catch (const platform::db::DbError&) {
    }
}

// A question waits for no stamp that cannot be read (the file busy, damaged,
// or its restore cut short): Exit and Log Off still end.
void RequireLoginCurrentToAsk()
{
    RequireLoginCurrentOnly(false);
}
} // namespace

void HoldLoginStamp(qint64 stamp)
{
    App().LoginStamp = stamp;
    platform::db::SetWriteTest(SharedConnection(), RequireLoginCurrent);
    platform::db::SetReadTest(SharedConnection(), RequireLoginCurrent);
    platform::ui::SetQuestionTest(RequireLoginCurrentToAsk);
    platform::ui::ForgetLoginEnd();
    platform::ui::SetLoginEnd(EndRestoredLogin);
}

void RequireLoginCurrent()
{
    const std::optional<qint64> held = App().LoginStamp;
    if (!held)
        return;
    qint64 stamp = 0;
    try {
        stamp = ReadRestoreStamp(DbConnection());
    } catch (const platform::db::RestoreUnfinished& marked) {
        throw FileBeingRestored(marked);
    }
    if (stamp != *held)
        throw FileRestored();
}

void RequireLoginCurrentToOpen()
{
    RequireLoginCurrentOnly(true);
}

void ReleaseLoginStamp()
{
    App().LoginStamp.reset();
    platform::db::SetWriteTest(SharedConnection(), {});
    platform::db::SetReadTest(SharedConnection(), {});
    platform::ui::SetQuestionTest({});
}

} // namespace core
