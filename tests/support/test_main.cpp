// The entry point of every test executable: a widgets application offscreen,
// then GoogleTest; or, started as another user of a company file by a test
// of two users at once, that user's part alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/ButtonKeys.h"
#include "support/OtherUser.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // The program's own key rules, as its start installs them.
    platform::ui::PressFocusedButtonsWithEnter(&application);
    if (int exitCode = 0; testsupport::RunAsOtherUser(exitCode))
        return exitCode;
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
