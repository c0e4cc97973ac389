#include "core/Main.h"

#include <QFileInfo>
#include <QPointer>

#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/CompanyMenus.h"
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

QString SampleDatabasePath()
{
    return platform::sys::ProgramDatabaseFolder() + kSampleFileName + QStringLiteral(".db");
}

// The windows of one run of Main: the splash stands while the company files
// are checked (its two seconds run from its show, around the checks) and
// stands aside for the notice of an upgrade, after which the login follows
// at once.
struct StartWindows {
    QPointer<frm_Splash> splash;
    bool upgraded = false;

    // The splash goes without the login: the open it stood for did not go through.
    void withdraw()
    {
        if (splash)
            splash->withdraw();
        splash = nullptr;
    }
};

// Opens the company file at path as the program's connection. The first open
// of a file in the run checks every page of it while the splash stands. A
// damaged file is told, naming it, and the user may restore a backup over it
// from here; the restored file is then opened as any other. False when the
// user would not restore it.
bool OpenWithSplash(const QString& path, StartWindows& start)
{
    OpenSteps steps;
    steps.beforeQuickCheck = [&start] {
        if (!start.splash)
            start.splash = ShowSplash();
        else if (!start.splash->isVisible())
            start.splash->show();
    };
    steps.beforeRestoreOffer = [&start] { start.withdraw(); };
    // The notice of an upgrade stands alone, and the login follows it.
    steps.beforeUpgrade = [&start] {
        start.upgraded = true;
        if (start.splash)
            start.splash->hide();
    };
    bool opened = false;
    try {
        opened = OpenCompanyDatabaseSayingUpgrade(path, steps);
    } catch (...) {
        start.withdraw();
        throw;
    }
    if (!opened)
        start.withdraw();
    return opened;
}

// The sample company's working file in a server folder (settings 1 and 2) is
// opened here too, while the splash stands, so that it is checked, and
// brought up to date, before anyone logs in to it; the connection then goes
// back to the sample database, whose settings the login reads. A file that
// is not there is told by the login, which opens it.
bool OpenWorkingFileElsewhere(const AppState& app, StartWindows& start)
{
    const QString working = app.DatabasePath();
    if (app.DbFolder.isEmpty() || working == SampleDatabasePath() || !QFileInfo::exists(working))
        return true;
    return OpenWithSplash(working, start) && OpenWithSplash(SampleDatabasePath(), start);
}

bool ChooseCompanyAndOpen(AppState& app, StartWindows& start)
{
    const int company = ReadHistoryLeadingNumber(kHistoryCurrentCompany);
    const int companyCount = CountedCompanyRecords();

    // A company switch: the old connection goes before the new one opens.
    platform::db::CloseDatabase();

    if (company == 0) {
        app.DbFileName = kSampleFileName;
        if (!OpenWithSplash(SampleDatabasePath(), start))
            return false;
        ReadSampleDatabaseFolder(app);
        return OpenWorkingFileElsewhere(app, start);
    }
    if (CompanyFileExists() && companyCount > 0) {
        const CompanyRecord record = ReadCompanyRecord(company);
        app.DbFolder = record.Folder;
        app.DbFileName = record.FileName;
        app.AppTitle += QStringLiteral(" - ") + record.Name;
        return OpenWithSplash(app.DatabasePath(), start);
    }
    // The companies' file is gone: the sample company, in the program's database folder.
    app.DbFileName = kSampleFileName;
    app.DbFolder = platform::sys::ProgramDatabaseFolder();
    return OpenWithSplash(SampleDatabasePath(), start);
}

bool ChooseCompanyAndShowSplash(AppState& app)
{
    StartWindows start;
    if (!ChooseCompanyAndOpen(app, start))
        return false;
    if (start.upgraded && start.splash)
        start.splash->giveWay();
    else if (start.upgraded)
        ShowLoginWindow();
    else if (!start.splash)
        ShowSplash();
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
