/*
 * Maps each printed report kind to its template name and two further texts, and finds a kind's
 * template file. It also lays out the forecast report's columns for the chosen paper.
 * FindReportKind searches the table built by ReportKindTable, and ReportTemplatePath turns an
 * entry into a .rpt path under the program folder's Reports folder. LayoutForecastColumns sets the
 * paper size first and then places its fields and lines through the report's object properties.
 */
#include "core/ReportKinds.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/sys/ProgramFolder.h"

namespace core {

const std::vector<ReportKind>& ReportKindTable()
{
    // The table is built once, on the first call, so the pointers that FindReportKind returns stay
    // valid. Kinds 23 to 30 have an empty third text, and these are the kinds TakesReportTitle
    // covers.
    static const std::vector<ReportKind> table = {
        {1, "CRT_SERVICE_CATEGORIES", "SERVICES/PRODUCTS CATEGORY", ""},
        {2, "CRT_SERVICES", "SERVICES/PRODUCTS", ""},
        {3, "CRT_EMPLOYEES", "EMPLOYEES", ""},
        {4, "CRT_EXPENSE_CATEGORIES", "EXPENSES CATEGORY", ""},
        {5, "CRT_BUSINESS_FIELDS", "BUSINESS FIELDS", ""},
        {6, "CRT_DEPARTMENTS", "DEPARTMENTS", ""},
        {7, "CRT_DESIGNATIONS", "DESIGNATIONS", ""},
        {8, "CRT_SUPPLIERS", "SUPPLIERS", ""},
        {9, "CRT_CUSTOMER", "CUSTOMER FILE", "crt_subreport"},
        {10, "CRT_CUSTOMERS", "CUSTOMER LIST", ""},
        {11, "CRT_CUSTOMERS_GRADE", "CUSTOMER LIST BY GRADE", ""},
        {12, "CRT_CUSTOMERS_EMPLOYEE", "CUSTOMER LIST BY EMPLOYEE", ""},
        {13, "CRT_CUSTOMERS_COUNTRY", "CUSTOMER LIST BY COUNTRY", ""},
        {14, "CRT_CUSTOMERS_BUSINESS_FIELD", "CUSTOMER LIST BY BUSINESS FIELD", ""},
        {15, "CRT_ATTENDANCE", "ATTENDANCE", ""},
        {16, "CRT_PROJECT_DAYS", "PROJECT DAYS", ""},
        {17, "CRT_PROJECT_HOUR_COST", "PROJECT HOUR COST", ""},
        {18, "CRT_PROJECT_EMPLOYEE_HOURS", "PROJECT EMPLOYEE HOURS", ""},
        {19, "CRT_APPOINTMENTS", "SALES CALLS", ""},
        {20, "CRT_ATTENDANCE_APPROVAL", "ATTENDANCE APPROVAL", ""},
        {21, "CRT_ATTENDANCE_APPROVAL_EMPLOYEE", "ATTENDANCE APPROVAL BY EMPLOYEE", ""},
        {22, "CRT_ATTENDANCE_APPROVAL_APPLIED_FOR", "ATTENDANCE APPROVAL BY APPLIED FOR", ""},
        {23, "CRT_INVOICE", "", "ctr_subreport"},
        {24, "CRT_INVOICES", "", ""},
        {25, "CRT_INVOICES_EMPLOYEE", "", ""},
        {26, "CRT_INVOICES_SERVICE", "", ""},
        {27, "CRT_INVOICES_CUSTOMER", "", ""},
        {28, "CRT_BALANCES", "", ""},
        {29, "CRT_BALANCES_EMPLOYEE", "", ""},
        {30, "CRT_BALANCES_CUSTOMER", "", ""},
        {31, "CRT_EXPENSES", "EXPENSES", ""},
        {32, "CRT_FORECAST", "SALES FORECAST", ""},
        {33, "CRT_EXPENSE_FORECAST", "EXPENSE FORECAST", ""},
        {34, "CRT_FORECAST_SCREEN", "FORECAST", ""},
        {35, "CRT_PROFIT_LOSS", "PROFIT & LOSS", ""},
    };
    return table;
}

const ReportKind* FindReportKind(int kind)
{
    // The search is linear. An unknown kind gives nullptr, which the caller must check before use.
    for (const ReportKind& entry : ReportKindTable())
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

bool TakesReportTitle(int kind)
{
    // This range must match the entries with an empty third text in ReportKindTable.
    return kind >= 23 && kind <= 30;
}

QString ReportTemplatePath(const ReportKind& kind)
{
    // For example, kind 19 gives the program folder followed by "/Reports/CRT_APPOINTMENTS.rpt".
    return platform::sys::ProgramFolder() + QStringLiteral("/Reports/") + kind.templateName + QStringLiteral(".rpt");
}

namespace {

// Sets an object's left edge and width and moves x on by the width.
void PlaceReportField(platform::report::Report& report, const QString& name, int& x, int width)
{
    // The field is placed at x, and x comes back moved by the width, so the next field starts
    // where this one ends.
    report.setObjectProperty(name, QStringLiteral("Left"), x);
    report.setObjectProperty(name, QStringLiteral("Width"), width);
    x += width;
}

} // namespace

void LayoutForecastColumns(platform::report::Report& report, const QString& paper, int columnMode)
{
    // The left 3500 twips belong to the row captions; the columns share the rest.
    constexpr int kCaptionWidth = 3500;
    // Any paper other than "A3", including an empty text, takes the narrower 15300-twip width.
    int width = 15300;
    if (paper == QLatin1String("A3")) {
        report.setPaperSize(8);
        width = 22300;
    } else {
        report.setPaperSize(9);
    }
    // The space left for the columns is 11800 twips on the narrow paper and 18800 on A3.
    const int available = width - kCaptionWidth;
    int columns = 0;
    if (columnMode == 1)
        columns = 14;
    else if (columnMode == 2)
        columns = 13;
    else
        throw platform::report::ReportError(
            QStringLiteral("The forecast report has no column layout for column mode %1.").arg(columnMode));
    // On the narrow paper in mode 1, column = 11800 / 14 = 842 and last = 11800 - 13 * 842 = 854.
    // The last field takes the remainder of the integer division.
    const int column = available / columns;
    const int last = available - (columns - 1) * column;

    // Field1 and Field2 span the whole width, and the four lines end at its right edge.
    for (const char* name : {"Field1", "Field2"})
        report.setObjectProperty(QLatin1String(name), QStringLiteral("Width"), width);
    for (const char* name : {"Line1", "Line2", "Line3", "Line4"})
        report.setObjectProperty(QLatin1String(name), QStringLiteral("Right"), width);
    report.setObjectProperty(QStringLiteral("Text3"), QStringLiteral("Left"), kCaptionWidth);
    // Text3 spans the first twelve columns and Text2 the rest. On the narrow paper in mode 1,
    // Text3 is 10104 wide and Text2 starts at 13604 and is 1696 wide.
    report.setObjectProperty(QStringLiteral("Text3"), QStringLiteral("Width"), 12 * column);
    report.setObjectProperty(QStringLiteral("Text2"), QStringLiteral("Left"), kCaptionWidth + 12 * column);
    report.setObjectProperty(QStringLiteral("Text2"), QStringLiteral("Width"), available - 12 * column);

    // There are two rows of fields, Field4 to Field17 and Field20 to Field33. Each row starts
    // again at the caption edge.
    for (const int first : {4, 20}) {
        int x = kCaptionWidth;
        for (int i = 0; i < 13; ++i)
            PlaceReportField(report, QStringLiteral("Field%1").arg(first + i), x, column);
        // The fourteenth field of each row takes the remainder width computed as last.
        PlaceReportField(report, QStringLiteral("Field%1").arg(first + 13), x, last);
    }
}

} // namespace core
