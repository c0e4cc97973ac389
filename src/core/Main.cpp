#include "core/Main.h"

#include <QPointer>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/InputRoutines.h"
#include "core/RecordFiles.h"
#include "core/ScreenControls.h"
#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "platform/db/Db.h"
#include "platform/report/ValueFormats.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/Shell.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "core/frm_Upgrade.h"

namespace core {

namespace {

const QString kSampleFileName = QStringLiteral("/company");

QVariant SettingRow(int settingId, bool* found)
{
    platform::db::Statement query(
        QStringLiteral("select setting_id,setting_value from settings where setting_id=:setting_id"));
    query.bind(QStringLiteral(":setting_id"), settingId).exec();
    *found = query.next();
    return *found ? query.value(QStringLiteral("setting_value")) : QVariant();
}

// The sample company's settings 1 and 2 say where its working database lies.
void ReadSampleDatabaseFolder(AppState& app)
{
    bool found = false;
    const QVariant location = SettingRow(Number(Setting::DbLocation), &found);
    if (!found) {
        app.DbFolder.clear();
        return;
    }
    if (location.isNull())
        return;
    bool isNumber = false;
    const double value = location.toString().trimmed().toDouble(&isNumber);
    if (!isNumber)
        return;
    if (value == 0) {
        app.DbFolder.clear();
    } else if (value == 1) {
        app.DbFolder = platform::sys::ProgramDatabaseFolder();
    } else if (value == 2) {
        const QVariant folder = SettingRow(Number(Setting::ServerFolder), &found);
        app.DbFolder = (found && !folder.isNull()) ? folder.toString() : QString();
    }
    // Any other value leaves the folder as it was.
}

// Opens the company file at path as the program's connection, checking
// every page while the splash stands: its two seconds run from its show,
// around the check. A damaged file is told, naming it, and the user may
// restore a backup over it from here; the restored file is then opened as any
// other. False when the user would not restore it.
bool OpenCheckedWithSplash(const QString& path)
{
    QPointer<frm_Splash> splash;
    OpenSteps steps;
    steps.quickCheck = true;
    steps.beforeQuickCheck = [&splash] { splash = ShowSplash(); };
    // The notice of an upgrade stands alone, and the login follows it.
    bool upgraded = false;
    steps.beforeUpgrade = [&splash, &upgraded] {
        upgraded = true;
        if (splash)
            splash->hide();
    };
    try {
        OpenCompanyDatabaseSayingUpgrade(path, steps);
    } catch (const DamagedCompanyFile& damaged) {
        if (splash)
            splash->withdraw();
        const DamagedFileRestorer& restore = DamagedFileRestorerSet();
        if (!restore)
            throw;
        return restore(damaged) && OpenCheckedWithSplash(path);
    } catch (...) {
        if (splash)
            splash->withdraw();
        throw;
    }
    if (upgraded && splash)
        splash->giveWay();
    else if (upgraded)
        ShowLoginWindow();
    else if (!splash)
        splash = ShowSplash();
    return true;
}

bool ChooseCompanyAndShowSplash(AppState& app)
{
    const int company = ReadHistoryLeadingNumber(kHistoryCurrentCompany);
    const double companyCount = ReadHistoryNumber(kHistoryCompanyCount);

    // A company switch: the old connection goes before the new one opens.
    platform::db::CloseDatabase();

    if (company == 0) {
        app.DbFileName = kSampleFileName;
        if (!OpenCheckedWithSplash(platform::sys::ProgramDatabaseFolder() + kSampleFileName + QStringLiteral(".db")))
            return false;
        ReadSampleDatabaseFolder(app);
    } else if (CompanyFileExists() && companyCount > 0) {
        const CompanyRecord record = ReadCompanyRecord(company);
        app.DbFolder = record.Folder;
        app.DbFileName = record.FileName;
        app.AppTitle += QStringLiteral(" - ") + record.Name;
        return OpenCheckedWithSplash(app.DatabasePath());
    } else {
        // The companies' file is gone: the sample company, in the program's database folder.
        app.DbFileName = kSampleFileName;
        app.DbFolder = platform::sys::ProgramDatabaseFolder();
        return OpenCheckedWithSplash(platform::sys::ProgramDatabaseFolder() + kSampleFileName + QStringLiteral(".db"));
    }
    return true;
}

} // namespace

bool Main()
{
    if (!platform::sys::AcquireSingleInstance()) {
        platform::ui::critical(QStringLiteral("System is Already in Run Mode ..."),
                               QStringLiteral("System is Already Running ..."));
        platform::sys::EndProgram();
        return false;
    }
    // Reports print amounts in the program's own words.
    platform::report::SetAmountInWordsFormatter([](double amount) { return NumberToWords(amount); });
    AppState& app = App();
    app.AppTitle = kProgramName;
    bool shown = false;
    if (platform::ui::TrapErrors([&] { shown = ChooseCompanyAndShowSplash(app); }) && shown)
        return true;
    if (!AnyWindowShown())
        platform::sys::EndProgram();
    return false;
}

} // namespace core
