#include "core/Login.h"

#include "core/Numbers.h"
#include "core/AppState.h"
#include "core/MainWindowLauncher.h"
#include "core/PasswordHash.h"
#include "core/RecordFiles.h"
#include "core/LoginGuard.h"
#include "core/RestoreStamp.h"
#include "core/Scrambler.h"
#include "platform/db/Db.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolder.h"
#include "core/frm_Upgrade.h"

namespace core {

namespace {

constexpr int kSettingDbLocation = Number(Setting::DbLocation);
constexpr int kSettingServerFolder = Number(Setting::ServerFolder);
constexpr int kSettingDefaultAdminPassword = Number(Setting::DefaultAdminPassword);

QString DefaultAdministratorPassword()
{
    if (!platform::db::IsOpen())
        return QString();
    try {
        return platform::db::Scalar(QStringLiteral("select setting_value from settings where setting_id=:setting_id"),
                                    {{QStringLiteral(":setting_id"), kSettingDefaultAdminPassword}})
            .toString();
    } catch (const platform::db::RestoreUnfinished&) {
        // Told already, or told by the OK's open, which offers the restore.
        return QString();
    }
}

std::function<void()>& MainWindowOpener()
{
    static std::function<void()> opener;
    return opener;
}

void StoreSetting(int settingId, const QString& value)
{
    platform::db::Execute(QStringLiteral("update settings set setting_value=:value where setting_id=:setting_id"),
                          {{QStringLiteral(":value"), value}, {QStringLiteral(":setting_id"), settingId}});
}

} // namespace

LoginFill InitialLoginValues()
{
    const QString lastLogin = ReadHistoryText(kHistoryLastLogin);
    const int adminSaved = ReadHistoryLeadingNumber(kHistoryAdminSaved);
    if (adminSaved == 0 || lastLogin.isEmpty())
        return {QStringLiteral("admin"), DefaultAdministratorPassword()};
    return {lastLogin, QString()};
}

void StoreLocalDatabaseLocation()
{
    StoreSetting(kSettingDbLocation, QStringLiteral("1"));
    App().DbFolder = platform::sys::ProgramDatabaseFolder();
}

void StoreServerDatabaseLocation(const QString& serverFolder)
{
    platform::db::Transaction transaction;
    StoreSetting(kSettingDbLocation, QStringLiteral("2"));
    StoreSetting(kSettingServerFolder, serverFolder);
    transaction.commit();
    App().DbFolder = serverFolder;
}

QString FolderOfFile(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

LoginResult CheckLogin(const QString& userName, const QString& password)
{
    AppState& app = App();
    // A login before this one no longer speaks for the writes (the upgrade of
    // the file just opened among them).
    ReleaseLoginStamp();
    // A fresh connection for the session; the one held before is released.
    bool restoreOffered = false;
    OpenSteps steps;
    steps.beforeRestoreOffer = [&restoreOffered] { restoreOffered = true; };
    if (!core::OpenCompanyDatabaseSayingUpgrade(app.DatabasePath(), steps))
        return LoginResult::NotOpened;
    // What was typed before the restore was typed for another file.
    if (restoreOffered)
        return LoginResult::Restored;
    // Read before anything else of the login: a restore after this read
    // refuses every write of the session, the login's own values included.
    const qint64 stamp = ReadRestoreStamp(DbConnection());

    const QString name = userName.trimmed();
    // The row is read whole and the query ended before the slow password
    // test and the rights' decoding (which may show a box), so that no read
    // of this copy keeps other copies' saves waiting meanwhile.
    QString storedPassword;
    QString storedRights;
    LoginState state;
    {
        platform::db::Statement login(
            QStringLiteral("select rights_id, a.emp_id, b.emp_firstname || ' ' || b.emp_lastname as emp_name, "
                           "emp_login, emp_password, emp_rights, emp_discount "
                           "from rights a left join employees b on a.emp_id=b.emp_id "
                           "where emp_login=:login collate nocase order by rights_id"));
        login.bind(QStringLiteral(":login"), name).exec();
        if (!login.next())
            return LoginResult::Refused;
        storedPassword = login.value(QStringLiteral("emp_password")).toString();
        storedRights = login.value(QStringLiteral("emp_rights")).toString();
        state.CurrentRightsId = login.value(QStringLiteral("rights_id")).toInt();
        state.CurrentEmpId = login.value(QStringLiteral("emp_id")).toInt();
        state.CurrentEmpName = login.value(QStringLiteral("emp_name")).toString();
        state.CurrentLogin = login.value(QStringLiteral("emp_login")).toString();
        state.CurrentDiscountLimit = login.value(QStringLiteral("emp_discount")).toDouble();
        login.query().finish();
    }
    if (!VerifyPassword(storedPassword, password))
        return LoginResult::Refused;

    WriteHistoryText(kHistoryLastLogin, name);

    state.CurrentRights = UnscrambleText(storedRights);
    state.LoginTime = platform::sys::Now();
    app.Login = state;

    app.SetupCompanyName =
        platform::db::Scalar(QStringLiteral("select setup_company from setup order by setup_id limit 1")).toString();
    HoldLoginStamp(stamp);
    return LoginResult::LoggedIn;
}

void OpenMainWindow()
{
    if (MainWindowOpener())
        MainWindowOpener()();
    else
        ShowMainWindow();
}

void SetMainWindowOpener(std::function<void()> opener)
{
    MainWindowOpener() = std::move(opener);
}

} // namespace core
