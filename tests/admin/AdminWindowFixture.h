#pragma once

#include <QFile>
#include <QPointer>

#include <utility>

#include "admin/AdminScreens.h"
#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "core/ScreenSwitcher.h"
#include "support/CompanyFixture.h"

namespace testsupport {

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A backup codes a snapshot of the database: the same pages, only the
// header's change counters (bytes 24-27, 40-43 and 92-99) moved on.
inline QByteArray WithoutChangeCounters(QByteArray database)
{
    for (const auto& [from, length] : {std::pair{24, 4}, std::pair{40, 4}, std::pair{92, 8}})
        if (database.size() >= from + length)
            database.replace(from, length, QByteArray(length, '\0'));
    return database;
}

// The sample company with the administrator logged on, the administration's
// screens registered and the main window open, so that the screens open
// through its menus as they do for the user.
class AdminWindowFixture : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        admin::RegisterScreens();
        core::LoginState& login = core::App().Login;
        login.CurrentLogin = QStringLiteral("Admin");
        login.CurrentRightsId = 1;
        login.CurrentRights = QString(32, QLatin1Char('1'));
        main = new core::MDIForm1;
        main->Load();
    }

    void TearDown() override
    {
        for (int screen : {31, 32})
            core::UnregisterScreenWindow(screen);
        CompanyFixture::TearDown();
    }

    QPointer<core::MDIForm1> main;
};

} // namespace testsupport
