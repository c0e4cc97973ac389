#pragma once

#include <array>
#include <optional>

#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

// The program-level values: what the program knows about the open company,
// the login, the working day and the windows in flight. They live together
// here, in one object, with one reset.
namespace core {

inline const QString kProgramName = QStringLiteral("Vellmark Software");

// The logged-in user's values, set by the login.
struct LoginState {
    int CurrentEmpId = 0;    // 0 when the login belongs to no employee
    int CurrentRightsId = 0; // 1 = administrator
    QString CurrentEmpName;
    QString CurrentLogin;
    QString CurrentRights;           // the plain rights string
    double CurrentDiscountLimit = 0; // highest discount percent
    QDateTime LoginTime;
};

// What a screen asks the report window to show.
struct ReportRequest {
    int ReportType = 0; // kind 1..35
    QString ReportSelectionFormula;
    std::array<QString, 11> ReportFormulaValues; // value i of 0..9 goes to formula field i+1
    QString ReportTitle;
    // Clears everything but the kind.
    void clear();
};

struct AppState {
    QString AppTitle = kProgramName;
    QString DbFolder;   // the current database's folder
    QString DbFileName; // its file name without extension ("/company" for the sample company)
    QString SetupCompanyName;
    LoginState Login;
    // The company file's restore stamp as the login read it; every write tests it.
    std::optional<qint64> LoginStamp;
    // The company files that passed the open's quick check in this run (each
    // under its one name): a file is checked once a run, not at every login.
    QSet<QString> CheckedCompanyFiles;

    // The working day.
    int TodayAttendanceId = 0;
    QString TodayInTime;
    int CurrentProjectLogId = 0;
    int CurrentTaskId = 0;
    QString CurrentTaskCaption;

    // Copies of settings 3, 4, 6, 9, 10 and 15.
    QString OfficeStartTime;
    QString OfficeEndTime;
    QString WeekOffPattern;
    int FinanceStartMonth = 1;
    int MaxAppEmployees = 0;
    int ShowAlertsAtStart = 0;

    // Flow flags.
    int CurrentScreen = 0;
    bool MasterScreenOpen = false;
    bool ProjectChoicePending = false;
    bool MustChooseProject = false;
    bool ExitConfirmed = false;
    bool LoggingOff = false;

    ReportRequest Report;

    // The database file: DbFolder + DbFileName + ".db", joined without adding a separator.
    QString DatabasePath() const;
};

// The one application state of the program.
AppState& App();
// Back to the values of a fresh start (tests; the next Main starts from here too).
void ResetAppState();

// The shared connection `DbConnection`; invalid while none is open.
QSqlDatabase DbConnection();

} // namespace core
