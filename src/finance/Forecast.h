#pragma once

#include <array>
#include <vector>

#include <QDate>
#include <QString>

#include "core/DataRoutines.h"

// The forecast of a financial year: units of every service and product and
// money of every expense category, month by month, set beside what was
// actually sold or spent. The sheet is built here from the database as plain
// numbers; the forecast window draws it, edits it and saves it through these
// functions, and its prints fill their work tables from it.
namespace finance {

// The positions of the entries list: which sheet is shown.
enum class ForecastEntries { Sales = 0, Expenses = 1 };

// A financial year: the twelve months from month startMonth of year to the
// month before it in the next year (to December of year when it starts in
// January).
struct FinancialYear {
    int year = 0;
    int startMonth = 1;

    int endMonth() const { return startMonth == 1 ? 12 : startMonth - 1; }
    int endYear() const { return startMonth == 1 ? year : year + 1; }
    // The calendar month of month slot 0..11 and the year it belongs to.
    int monthAt(int slot) const { return (startMonth + slot - 1) % 12 + 1; }
    int yearOfMonth(int month) const { return month < startMonth ? year + 1 : year; }
    // The slot 0..11 of a calendar month.
    int slotOf(int month) const { return (month - startMonth + 12) % 12; }
    QDate firstDay() const { return QDate(year, startMonth, 1); }
    QDate lastDay() const;
    FinancialYear previous() const { return {year - 1, startMonth}; }
};

// The sheet's columns: the name, the hidden id, the row's label, twelve
// months, the row total ("Tot.Unit" or "Tot.Value") and, on the sales sheet
// only, the value total.
inline constexpr int kSheetNameCol = 0;
inline constexpr int kSheetIdCol = 1;
inline constexpr int kSheetLabelCol = 2;
inline constexpr int kSheetFirstMonthCol = 3;
inline constexpr int kSheetLastMonthCol = 14;
inline constexpr int kSheetTotalCol = 15;
inline constexpr int kSheetValueCol = 16;

// One item of the sheet with its two rows: the upper row holds the forecast
// (or, for a past year, what was actually sold or spent), the lower row the
// actual figures of the year before. Sales count units and carry their money
// beside them; expenses count money alone.
struct ForecastItem {
    int id = 0;
    QString name;
    double price = 0; // sales: the service's current unit price (a Null price counts 0)

    std::array<double, 12> upper{};
    double upperTotal = 0;
    double upperValue = 0; // sales: the money of the upper row
    std::array<double, 12> lastYear{};
    double lastYearTotal = 0;
    double lastYearValue = 0;
};

struct ForecastSheet {
    ForecastEntries entries = ForecastEntries::Sales;
    FinancialYear financialYear;
    bool editable = false; // the current calendar year or later
    std::vector<ForecastItem> items;
    // The totals row, upper rows only: money per month (on the sales sheet
    // the units' worth), the units or money of the year in the total column
    // and, for sales, the money of the year in the value column (shown as the
    // sum of the month cells as they show: ShownSum).
    std::array<double, 12> monthTotals{};
    double grandTotal = 0;
    double grandValue = 0;

    bool sales() const { return entries == ForecastEntries::Sales; }
    int columnCount() const { return sales() ? 17 : 16; }
    // The header, two rows per item (one empty row when there is none) and the totals row.
    int rowCount() const { return items.empty() ? 3 : 2 * int(items.size()) + 2; }
    int totalsRow() const { return rowCount() - 1; }
    // The upper row of item index and back; -1 for a row that is no item's upper row.
    static int upperRowOf(int item) { return 2 * item + 1; }
    int itemOfRow(int row) const;
    // A month cell of an item's upper row, on a sheet that may be edited.
    bool isEditableCell(int row, int col) const;
    // The label of the upper rows: "Forecast" or "Actual".
    QString upperLabel() const;
};

// The sheet's texts: a month figure or total as "###,###,###" (whole
// number, thousands separators, empty for 0).
QString SheetNumber(double value);
// The sum of twelve month figures each as the sheet shows it (whole): the
// sales sheet's totals row shows and prints its value total so, that the row
// adds up as it shows.
double ShownSum(const std::array<double, 12>& months);
// What a committed cell holds: the typed number rounded to a whole number.
double CommittedValue(const QString& typed);

// The items of the sheet in its order: services named by their category and
// name, or every expense category named by its parent's name and its own.
std::vector<ForecastItem> LoadForecastItems(ForecastEntries entries);

// One figure of an item and month: units or money, and for sales the money
// of those units.
struct ForecastFigure {
    int id = 0;
    int month = 0;
    double value = 0;
    double amount = 0;
};
// The upper-row figures of a year: the forecast when editable, otherwise
// the invoices (type 2 only) or the expenses (whatever their status).
std::vector<ForecastFigure> LoadUpperFigures(ForecastEntries entries, const FinancialYear& year, bool editable);
// What was actually sold or spent in a financial year.
std::vector<ForecastFigure> LoadActualFigures(ForecastEntries entries, const FinancialYear& year);

// Builds the sheet of a year; year is editable from currentYear on.
ForecastSheet BuildForecastSheet(ForecastEntries entries, int year, int startMonth, int currentYear);
// Places figures on a sheet built with its items; a figure of an item not
// on the sheet is skipped.
void PlaceUpperFigures(ForecastSheet& sheet, const std::vector<ForecastFigure>& figures);
void PlaceLastYearFigures(ForecastSheet& sheet, const std::vector<ForecastFigure>& figures);

// The totals that follow a month of an item's upper row while it changes:
// the row's total (and, for sales, its money), the month's cell of the totals
// row and the totals row's total and value.
struct ForecastTotals {
    double rowTotal = 0;
    double rowValue = 0;
    double monthTotal = 0;
    double grandTotal = 0;
    double grandValue = 0;
    // Sales: the totals row's value as it shows, the sum of its month cells as they show.
    double shownValue = 0;
};
// The totals as they would stand with value in the month slot of item,
// without changing the sheet (the edit box's text while the user types).
ForecastTotals PreviewUpperMonth(const ForecastSheet& sheet, int item, int slot, double value);
// Puts value into the month and brings every total along.
ForecastTotals SetUpperMonth(ForecastSheet& sheet, int item, int slot, double value);
// True unless value in the month slot of item would take the month, or a
// total or value that follows it, beyond the largest figure (999,999,999.99
// either way) or further beyond it than it stands: a sheet built from larger
// stored figures still takes a month that brings them down.
bool UpperMonthWithinLargest(const ForecastSheet& sheet, int item, int slot, double value);
// Said when a typed or pasted month is refused so.
inline const QString kForecastLimitMessage =
    QStringLiteral("Forecast months and their totals may not exceed 999,999,999.99");

// Stores the upper rows of the sheet: every month of every item, updating
// the row of that item, year and month or inserting one with the next key,
// keys consecutive from one draw, all in one transaction. An item whose
// service or expense category another user deleted since the sheet was built
// raises platform::db::NamedRecordGone (tested inside the transaction).
// Throws on a failure, when nothing of the save stays.
void SaveForecast(const ForecastSheet& sheet);

// The months of a comparison print: from month fromMonth to month toMonth of
// year, beginning a year earlier when fromMonth lies after toMonth.
struct ForecastPeriod {
    int fromMonth = 1;
    int fromYear = 0;
    int toMonth = 12;
    int toYear = 0;

    static ForecastPeriod Of(int year, int fromMonth, int toMonth);
    QDate firstDay() const { return QDate(fromYear, fromMonth, 1); }
    QDate lastDay() const;
    ForecastPeriod yearEarlier() const { return {fromMonth, fromYear - 1, toMonth, toYear - 1}; }
};

// The comparisons of the print list, at their positions.
enum class ForecastPrint { AgainstForecast = 0, AgainstLastYear = 1, Sheet = 2 };

// Empties forecast_report (the connection's own copy: see
// platform::db::UsePrivateTable) and fills it with one row per item: the actual
// figures of the period beside the forecast of the period or the actual
// figures a year earlier (Null where there are none). Returns the number of
// rows written.
int FillForecastReport(ForecastEntries entries, ForecastPrint print, const ForecastPeriod& period);
// The rows that FillForecastReport writes: item, actual quantity and money,
// comparison quantity and money.
core::SqlQuery ForecastReportQuery(ForecastEntries entries, ForecastPrint print, const ForecastPeriod& period);
// Report values 1 to 6 of a comparison, the month names as the lists show them.
std::array<QString, 6> ComparisonValues(ForecastEntries entries, ForecastPrint print, const QString& fromMonthName,
                                        int fromYear, const QString& toMonthName, int toYear);

// One row of forecast_screen: the sheet's row as the screen shows it.
struct ForecastScreenRow {
    int number = 0;
    QString label;
    QString name;
    std::array<double, 12> months{};
    double total1 = 0;
    double total2 = 0;
};
// The month row followed by every row of the sheet below its header.
std::vector<ForecastScreenRow> ForecastScreenRows(const ForecastSheet& sheet);
// Replaces the rows of the connection's own forecast_screen in one transaction.
void WriteForecastScreen(const std::vector<ForecastScreenRow>& rows);
// Report values 1 to 3 of the sheet print.
std::array<QString, 3> SheetPrintValues(ForecastEntries entries);

} // namespace finance
