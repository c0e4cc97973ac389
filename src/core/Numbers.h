#pragma once

#include <QString>

// The numbers the system gives its settings, screens, report kinds, input
// modes and numbering choices, named once. Each enum's values are the
// numbers stored in the database or used as positions in a rights string.
namespace core {

// The number behind a named value, for the functions that take the plain number.
template <typename Enum> constexpr int Number(Enum value)
{
    return static_cast<int>(value);
}

// The rows of the settings table (setting_id).
enum class Setting : int {
    DbLocation = 1,        // 0 not chosen, 1 program's database folder, 2 server folder
    ServerFolder = 2,      // the server database folder
    OfficeStart = 3,       // "HH:mm:ss"
    OfficeEnd = 4,         // "HH:mm:ss"
    AppInterval = 5,       // planner slot length in minutes
    WeekOff = 6,           // seven "0"/"1" from Sunday, "1" a day off
    DateFormat = 7,        // stored only
    BaseCurrency = 8,      // a currency_id
    FinanceStartMonth = 9, // 1 to 12
    MaxAppEmployees = 10,  // planner places
    CustomerNumbering = 11,
    InvoiceNumbering = 12,
    QuotationNumbering = 13,
    ReceiptNumbering = 14,
    ShowAlertsAtStart = 15,    // 1 shows the reminders window at start-up
    DefaultAdminPassword = 16, // pre-filled in the login at first start
};

// The working screens by the number OpenScreen takes; the number is also the
// screen's position in a login's rights string.
enum class Screen : int {
    None = 0,
    CompanyData = 5,
    ServiceCategories = 6,
    Services = 7,
    Employees = 8,
    ExpenseCategories = 9,
    BusinessFields = 10,
    Departments = 11,
    Designations = 12,
    Suppliers = 13,
    AccessRights = 14,
    CustomerFile = 16,
    Attendance = 18,
    ProjectsAndTasks = 19,
    SalesCallPlanner = 20,
    SalesDocuments = 23,
    Expenses = 25,
    Forecast = 27,
    ProfitAndLoss = 28,
    Reminders = 30, // a rights position only: the window opens from its menu item
    Backup = 31,
    Restore = 32,
    AttendanceApproval = 221, // beyond every rights string: RightsModule::AttendanceApproval governs it
};

// Modules of the rights tree (module_id, the position in a rights string)
// that govern a screen of another number.
enum class RightsModule : int {
    AttendanceApproval = 21, // screen 221
};

// The printed reports by their kind (frm_Report's ReportType); see ReportKindTable.
enum class Report : int {
    ServiceCategories = 1,
    Services = 2,
    Employees = 3,
    ExpenseCategories = 4,
    BusinessFields = 5,
    Departments = 6,
    Designations = 7,
    Suppliers = 8,
    Customer = 9,
    CustomerList = 10, // 11 to 14: the list grouped by grade, employee, country, business field
    CustomersByGrade = 11,
    CustomersByEmployee = 12,
    CustomersByCountry = 13,
    CustomersByBusinessField = 14,
    Attendance = 15,
    ProjectDays = 16,
    ProjectHourCost = 17,
    ProjectEmployeeHours = 18,
    SalesCalls = 19,
    AttendanceApproval = 20,
    AttendanceApprovalByEmployee = 21,
    AttendanceApprovalByAppliedFor = 22,
    Invoice = 23, // 23 to 30 take their caption from ReportTitle
    Invoices = 24,
    InvoicesByEmployee = 25,
    InvoicesByService = 26,
    InvoicesByCustomer = 27,
    Balances = 28,
    BalancesByEmployee = 29,
    BalancesByCustomer = 30,
    Expenses = 31,
    SalesForecast = 32,
    ExpenseForecast = 33,
    ForecastScreen = 34,
    ProfitAndLoss = 35,
};

// The key filter of a text field (FilterKey): which characters typing lets
// through besides backspace.
enum class KeyFilter : int {
    None = 0,     // everything
    Digits = 1,   // 0-9
    Letters = 2,  // letters of any alphabet
    Decimal = 3,  // digits and "."
    Phone = 4,    // digits, "," and "-"
    Name = 5,     // letters, "'", "-", "." and blank
    NameList = 6, // letters, "'", "-", ".", "," and blank
};

// What CheckTextKind asks of a text.
enum class TextKind : int {
    HasLetter = 1, // at least one letter
    Email = 2,     // the shape of an e-mail address
};

// A numbering setting (11 to 14): below 0 the number is typed by hand, 0 it
// is drawn automatically, above 0 it is drawn in that numbering format.
class NumberingChoice {
public:
    constexpr NumberingChoice() = default;
    constexpr explicit NumberingChoice(double stored) : stored_(stored) {}

    constexpr bool byHand() const { return stored_ < 0; }
    constexpr bool automatic() const { return stored_ == 0; }
    // The numbering_id of the format; 0 when there is none.
    constexpr int formatId() const { return stored_ > 0 ? static_cast<int>(stored_) : 0; }
    // The value as the setting holds it.
    constexpr double stored() const { return stored_; }

private:
    double stored_ = 0;
};

// Whether an entry form is adding a new record or editing the chosen one.
enum class EntryMode { Add, Edit };

// How a screen spells its mode where the mode is shown or stored: "ADD" and
// "EDIT", or "Add" and "Edit".
enum class ModeSpelling { Capitals, Title };

// The text of a mode: EntryModeText(EntryMode::Add, ModeSpelling::Capitals) is "ADD".
QString EntryModeText(EntryMode mode, ModeSpelling spelling);

} // namespace core
