#include "core/MainWindowLauncher.h"

#include <QMainWindow>

#include "core/AppState.h"

namespace core {

void ShowMainWindow()
{
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("MDIForm1"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(App().AppTitle);
    window->resize(1024, 700);
    window->showMaximized();
}

} // namespace core
