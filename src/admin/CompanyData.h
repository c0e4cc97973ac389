#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include "core/DataRoutines.h"
#include "core/Numbers.h"

// The company's own data (the one row of `setup`), its settings 3 to 14 and
// the planner's time slots, as the company data screen reads and saves them.
namespace admin {

// The rows of table `settings` that the company data screen keeps.
inline constexpr int kSettingOfficeStart = core::Number(core::Setting::OfficeStart);
inline constexpr int kSettingOfficeEnd = core::Number(core::Setting::OfficeEnd);
inline constexpr int kSettingAppInterval = core::Number(core::Setting::AppInterval);
inline constexpr int kSettingWeekOff = core::Number(core::Setting::WeekOff);
inline constexpr int kSettingDateFormat = core::Number(core::Setting::DateFormat);
inline constexpr int kSettingBaseCurrency = core::Number(core::Setting::BaseCurrency);
inline constexpr int kSettingFinanceStartMonth = core::Number(core::Setting::FinanceStartMonth);
inline constexpr int kSettingMaxAppEmployees = core::Number(core::Setting::MaxAppEmployees);
inline constexpr int kSettingCustomerNumbering =
    core::Number(core::Setting::CustomerNumbering); // then 12 invoices, 13 quotations, 14 receipts

// The largest number of planner places the program keeps.
inline constexpr int kMaxPlannerPlaces = 32767;

// The company's row of `setup`; a column without a value reads as the empty text.
struct SetupRow {
    QString company;
    QString phone;
    QString fax;
    QString address;
    QString city;
    QString state;
    QString country;
    bool hasCountry = false; // false when setup_country is null
    QString zip;
    QString email;
};

// The first row of `setup`; nothing when the table is empty.
std::optional<SetupRow> ReadSetupRow();

// One of the settings the company data screen keeps, as stored (a null value
// reads as the empty text).
struct StoredSetting {
    core::Setting id = core::Setting::OfficeStart;
    QString value;
};
// Settings 3 to 14 in the order of their numbers; a missing row is left out.
std::vector<StoredSetting> ReadCompanySettings();

// The stored text of a time setting as a time; throws naming `what` when it is none.
QTime StoredTime(const QString& value, const QString& what);
// The stored text of a whole-number setting; throws naming `what` when it is
// no number or beyond 32 bits.
int StoredWhole(const QString& value, const QString& what);

// The currencies for the base currency list ("Euro(EUR)"), by name.
std::vector<core::CodeName> ReadCurrencies();

// What the company data screen saves: the texts as typed, the settings as chosen.
struct CompanyEntry {
    SetupRow setup; // country: the listed name of the chosen country
    QTime officeStart;
    QTime officeEnd;
    QString appInterval;                // the slot length's text ("10" ... "60")
    QString weekOff;                    // seven "0"/"1" from Sunday
    std::optional<QString> datePicture; // nothing keeps the stored setting 7
    int baseCurrency = 0;
    int financeStartMonth = 1; // 1..12
    double maxAppEmployees = 0;
    std::array<int, 4> numbering{}; // settings 11 to 14
};

// The row as it is stored: names and places in proper case, numbers and the
// e-mail address trimmed, the country as listed.
SetupRow StoredSetup(const SetupRow& typed);

// The slot starts "HH:mm" from the start to the closing time, both cut to the
// minute, every `minutes`; the closing time is included when it lies on the
// grid. Throws when minutes is not above 0.
QStringList SlotTimes(const QTime& start, const QTime& end, int minutes);

// The number of planner places a typed number keeps: at least 0, at most kMaxPlannerPlaces.
int PlannerPlaces(double typed);

// Stores the entry in one transaction: the setup row (row 1 is written when
// the table has none), settings 3 to 14 and the rebuilt `timings`. Then
// SetupCompanyName takes the stored name. A failure throws and changes nothing.
void SaveCompanyEntry(const CompanyEntry& entry);

// The in-memory copies of the office hours, the financial year's first month
// and the planner places take the saved values.
void RefreshSettingCopies(const CompanyEntry& entry);

// The five date pictures of setting 7, in the order the screen lists them.
const QStringList& DatePictures();
// A date written with a date picture ("dd-MMM-yyyy", "dd/mm/yyyy", ...):
// d the day, m or M the month (three or more letters its English name), y the year.
QString FormatDatePicture(const QDate& date, const QString& picture);

// True when at least one sales call is recorded.
bool AppointmentsExist();

// A numbering format as the numbering lists show it: its name and its first number in square brackets.
QString NumberingItemText(const QString& name, const QString& prefix, double start, double size, const QString& suffix);

} // namespace admin
