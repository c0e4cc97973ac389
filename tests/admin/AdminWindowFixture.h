#pragma once

#include <functional>
#include <utility>

#include <QApplication>
#include <QFile>
#include <QObject>
#include <QPointer>

#include "admin/AdminScreens.h"
#include "admin/FRM_RESTORE.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "core/ScreenSwitcher.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

namespace testsupport {

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes as a backup holds them, coded by the backup's own coder.
inline QByteArray Encoded(QByteArray bytes)
{
    admin::clsHuffman().EncodeByte(bytes, static_cast<qint32>(bytes.size()));
    return bytes;
}

// Acts once on the restore window as soon as it stands, while the work that
// shows it waits for it (the window runs a loop of its own).
class WhenRestoreWindowShows : public QObject {
public:
    explicit WhenRestoreWindowShows(std::function<void(admin::FRM_RESTORE*)> act) : act_(std::move(act))
    {
        startTimer(10);
    }
    bool acted = false;

protected:
    void timerEvent(QTimerEvent*) override
    {
        if (acted)
            return;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<admin::FRM_RESTORE*>(widget); window && window->isVisible()) {
                acted = true;
                act_(window);
                return;
            }
    }

private:
    std::function<void(admin::FRM_RESTORE*)> act_;
};

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A database file made by a connection of its own; fill runs on it.
inline QByteArray MadeDatabase(const QString& path, const std::function<void(const QSqlDatabase&)>& fill)
{
    {
        QSqlDatabase db = platform::db::OpenDatabase(path, "made");
        fill(db);
    }
    platform::db::CloseDatabase("made");
    return ReadFile(path);
}

// A copy of the company whose customer table and name index disagree: a
// damage that PRAGMA quick_check does not see and integrity_check does.
inline QByteArray DamagedPastQuickCheck(const QString& live, const QString& path)
{
    QFile::copy(live, path);
    QByteArray bytes = MadeDatabase(path, [](const QSqlDatabase& db) {
        platform::db::Execute(db, "insert into customers (customer_name) values ('Qxqprobe')");
    });
    const qsizetype at = bytes.indexOf("Qxqprobe");
    bytes[at + 7] = 'f';
    WriteFile(path, bytes);
    MadeDatabase(path, [](const QSqlDatabase& db) {
        EXPECT_EQ(platform::db::Scalar(db, "PRAGMA quick_check").toString(), "ok");
        EXPECT_NE(platform::db::Scalar(db, "PRAGMA integrity_check").toString(), "ok");
    });
    return bytes;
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
