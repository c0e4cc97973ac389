#pragma once

#include <vector>

#include <QString>

namespace platform::report {
class Report;
}

// The report kinds of the program and the column layout of the printed
// forecast sheet.
namespace core {

struct ReportKind {
    int kind = 0;
    QString templateName; // file name in the program folder's Reports folder, without ".rpt"
    QString caption;      // window caption; kinds 23 to 30 take ReportTitle instead
    QString subreport;    // the sub-report the template must have, or empty
};

// `ReportKindTable`: kinds 1 to 35.
const std::vector<ReportKind>& ReportKindTable();
// The kind, or nullptr for a number outside the table.
const ReportKind* FindReportKind(int kind);
// True for the sales-document kinds, whose caption is ReportTitle.
bool TakesReportTitle(int kind);
// The template file of a kind: program folder + "/Reports/" + name + ".rpt".
QString ReportTemplatePath(const ReportKind& kind);

// Kind 34: lays the fourteen month and total columns of both bands over the
// printable width of the paper ("A4" or "A3") for column mode 1 (14 columns)
// or 2 (13 columns). Any other mode, or an object the template lacks, throws
// platform::report::ReportError; what was set before stays.
void LayoutForecastColumns(platform::report::Report& report, const QString& paper, int columnMode);

} // namespace core
