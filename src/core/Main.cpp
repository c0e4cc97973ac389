#include "core/Main.h"

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "core/RecordFiles.h"
#include "core/ScreenControls.h"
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

void ChooseCompanyAndShowSplash(AppState& app)
{
    const int company = ReadHistoryLeadingNumber(kHistoryCurrentCompany);
    const double companyCount = ReadHistoryNumber(kHistoryCompanyCount);

    // A company switch: the old connection goes before the new one opens.
    platform::db::CloseDatabase();

    if (company == 0) {
        app.DbFileName = kSampleFileName;
        core::OpenCompanyDatabaseSayingUpgrade(platform::sys::ProgramDatabaseFolder() + kSampleFileName +
                                               QStringLiteral(".db"));
        ReadSampleDatabaseFolder(app);
    } else if (CompanyFileExists() && companyCount > 0) {
        const CompanyRecord record = ReadCompanyRecord(company);
        app.DbFolder = record.Folder;
        app.DbFileName = record.FileName;
        app.AppTitle += QStringLiteral(" - ") + record.Name;
        core::OpenCompanyDatabaseSayingUpgrade(app.DatabasePath());
    } else {
        // The companies' file is gone: the sample company, in the program's database folder.
        app.DbFileName = kSampleFileName;
        core::OpenCompanyDatabaseSayingUpgrade(platform::sys::ProgramDatabaseFolder() + kSampleFileName +
                                               QStringLiteral(".db"));
        app.DbFolder = platform::sys::ProgramDatabaseFolder();
    }

    ShowSplash();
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
    if (platform::ui::TrapErrors([&app] { ChooseCompanyAndShowSplash(app); }))
        return true;
    if (!AnyWindowShown())
        platform::sys::EndProgram();
    return false;
}

} // namespace core
