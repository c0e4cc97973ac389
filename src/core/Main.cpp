#include "core/Main.h"

#include <QMainWindow>

#include "core/AppState.h"
#include "platform/db/Db.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/TrapErrors.h"

namespace core {

bool Main()
{
    App().AppTitle = kProgramName;
    App().DbFolder = platform::sys::ProgramDatabaseFolder();
    App().DbFileName = QStringLiteral("/company");
    bool opened = platform::ui::TrapErrors([] { platform::db::OpenDatabase(App().DatabasePath()); });
    if (!opened)
        return false;
    auto* window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(App().AppTitle);
    window->resize(1024, 700);
    window->show();
    return true;
}

} // namespace core
