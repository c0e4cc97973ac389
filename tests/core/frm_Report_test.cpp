// The report window: the request's way into a report, its failures, the
// captions, and the column layout and settings of the forecast sheet.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPushButton>

#include "core/AppState.h"
#include "core/ReportKinds.h"
#include "core/frm_Report.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportViewer.h"
#include "support/CompanyFixture.h"

namespace {

using core::App;
using core::frm_Report;
using platform::report::Report;
using platform::report::ReportError;

// A services list whose header shows its three formula fields.
const char* kServices = R"({
  "format": "vm-report/1",
  "formulas": [ {"name": "Company", "text": "'(company)'"}, {"name": "Two", "text": "'default two'"},
                {"name": "Three", "text": "7"} ],
  "query": "select service_id as \"services.service_id\", service_name as \"services.service_name\" from services",
  "sort": [ {"key": "{services.service_name}"} ],
  "bands": [
    {"type": "pageHeader", "height": 300, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 9000, "h": 280,
       "value": "'F1=' + {@Company} + ' F2=' + {@Two} + ' F3=' + {@Three}"} ]},
    {"type": "detail", "height": 260, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 5000, "h": 260, "value": "{services.service_name}"} ]} ]
})";

// The printed forecast sheet with the named objects of its column layout.
QByteArray ForecastTemplate()
{
    // Builds the header band's object list as text; every later addition to header starts with a
    // comma, so this first block must not end with one.
    QString header = R"(
      {"type": "field", "name": "Field1", "x": 0, "y": 0, "w": 10000, "h": 340, "value": "{@Company}", "align": "center", "font": {"size": 13, "bold": true}},
      {"type": "field", "name": "Field2", "x": 0, "y": 360, "w": 10000, "h": 300, "value": "{@SheetTitle}", "align": "center", "font": {"size": 11}},
      {"type": "line", "name": "Line1", "x": 0, "y": 720, "x2": 10000, "y2": 720},
      {"type": "field", "name": "ItemCaption", "x": 0, "y": 760, "w": 2300, "h": 240, "value": "{@ItemCaption}", "font": {"bold": true}},
      {"type": "text", "name": "YearCaption", "x": 2350, "y": 760, "w": 1100, "h": 240, "text": "Year", "font": {"bold": true}},
      {"type": "text", "name": "Text3", "x": 3500, "y": 760, "w": 8000, "h": 240, "text": "Months", "align": "center", "font": {"bold": true}},
      {"type": "text", "name": "Text2", "x": 11500, "y": 760, "w": 2000, "h": 240, "text": "Total", "align": "center", "font": {"bold": true}},
      {"type": "line", "name": "Line2", "x": 0, "y": 1020, "x2": 10000, "y2": 1020},
      {"type": "line", "name": "Line3", "x": 0, "y": 1320, "x2": 10000, "y2": 1320})";
    // Detail entries each end with a comma instead, so the total and label fields appended after
    // the loop close the list without a trailing comma.
    QString detail;
    // Each pass adds one month column to both bands at the same left edge, 3500 + 600·i: header
    // captions Field4..Field15 read the months lookup and detail cells Field20..Field31 read
    // month1..month12; for i = 11, Field15 and Field31 sit at 10100.
    for (int i = 0; i < 12; ++i) {
        header += QString(R"(,
      {"type": "field", "name": "Field%1", "x": %2, "y": 1050, "w": 600, "h": 240, "value": "{months.month%3}", "format": "month", "align": "right", "font": {"bold": true}})")
                      .arg(4 + i)
                      .arg(3500 + 600 * i)
                      .arg(i + 1);
        // The style makes a cell bold only on the row whose item is 'Total Values'.
        detail += QString(R"(
      {"type": "field", "name": "Field%1", "x": %2, "y": 0, "w": 600, "h": 240, "value": "{month%3}", "format": "whole", "align": "right", "style": [ {"if": "{item_name} = 'Total Values'", "bold": true} ]},)")
                      .arg(20 + i)
                      .arg(3500 + 600 * i)
                      .arg(i + 1);
    }
    // Field16 and Field17 follow the months so the captions run Field4..Field17, the fourteen
    // names the column layout test walks; their texts t1 and t2 come from the Mode formula in the
    // lookup.
    header += R"(,
      {"type": "field", "name": "Field16", "x": 10700, "y": 1050, "w": 600, "h": 240, "value": "{months.t1}", "align": "right", "font": {"bold": true}},
      {"type": "field", "name": "Field17", "x": 11300, "y": 1050, "w": 600, "h": 240, "value": "{months.t2}", "align": "right", "font": {"bold": true}})";
    // Field32 and Field33 likewise complete the detail run Field20..Field33.
    detail += R"(
      {"type": "field", "name": "Field32", "x": 10700, "y": 0, "w": 600, "h": 240, "value": "{total1}", "format": "whole", "align": "right"},
      {"type": "field", "name": "Field33", "x": 11300, "y": 0, "w": 600, "h": 240, "value": "{total2}", "format": "whole", "align": "right"},
      {"type": "field", "name": "Item", "x": 0, "y": 0, "w": 2300, "h": 240, "value": "{item_name}"},
      {"type": "field", "name": "RowLabel", "x": 2350, "y": 0, "w": 1100, "h": 240, "value": "{row_label}"})";
    // Declares kind 34, the kind the forecast requests set, and four formulas in the order
    // Company, SheetTitle, ItemCaption, Mode, so request values 1 to 3 reach the last three; with
    // Mode 1 the lookup yields the captions Tot.Unit and Tot.Value, otherwise Tot.Value and an
    // empty text.
    const QString json = QString(R"({
  "format": "vm-report/1", "kind": 34, "title": "Forecast",
  "page": {"size": "A4", "orientation": "landscape", "margins": [720, 720, 720, 720]},
  "font": {"family": "DejaVu Sans", "size": 8},
  "formulas": [ {"name": "Company", "text": "''"}, {"name": "SheetTitle", "text": "''"},
                {"name": "ItemCaption", "text": "''"}, {"name": "Mode", "text": "0"} ],
  "lookups": { "months": ["select month1, month2, month3, month4, month5, month6, month7, month8, month9,",
      "month10, month11, month12, case when :Mode = 1 then 'Tot.Unit' else 'Tot.Value' end as t1,",
      "case when :Mode = 1 then 'Tot.Value' else '' end as t2 from forecast_screen where sl_no = 1"] },
  "query": "select * from forecast_screen where sl_no > 1 order by sl_no",
  "bands": [
    {"type": "pageHeader", "height": 1400, "objects": [ %1 ]},
    {"type": "detail", "height": 260, "objects": [ %2 ]},
    {"type": "pageFooter", "height": 300, "objects": [
      {"type": "line", "name": "Line4", "x": 0, "y": 0, "x2": 10000, "y2": 0},
      {"type": "field", "x": 0, "y": 40, "w": 3000, "h": 240, "value": "'Page ' + {!PageNumber} + ' of ' + {!PageCount}"} ]} ]
})")
                             .arg(header, detail);
    return json.toUtf8();
}

// Each test runs on the company fixture with a company name and three services; templates are
// written as NAME.rpt into the program folder's Reports directory, the path the not-found message
// names.
class ReportWindowTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The apostrophe checks that the company name reaches the first formula without breaking
        // its quoting.
        App().SetupCompanyName = "Smith's Garage";
        // Inserted out of alphabetical order, so the output shows the template's sort on
        // service_name at work.
        for (const char* name : {"Wheel balancing", "Brake pads", "Oil change"})
            exec("insert into services (service_name, service_parentid) values (:n, 1)", {{":n", name}});
    }

    void writeTemplate(const QString& name, const QByteArray& json)
    {
        QFile file(programFolder() + "/Reports/" + name + ".rpt");
        // An ASSERT inside a void helper only leaves the helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    static QStringList Texts(frm_Report* window)
    {
        // Reads the first page of the report the viewer holds, or an empty list when it holds
        // none, so a failed load gives no texts rather than a null dereference.
        return window->CRT_VIEWER->report() ? window->CRT_VIEWER->report()->pageTexts(0) : QStringList();
    }

    // After every ShowReport, success or failure, the request keeps its kind while the selection
    // formula, the title and every formula value are emptied, so nothing leaks into the next
    // launcher's request.
    static void ExpectRequestCleared(int kind)
    {
        const core::ReportRequest& request = App().Report;
        EXPECT_EQ(request.ReportType, kind);
        EXPECT_TRUE(request.ReportSelectionFormula.isEmpty());
        EXPECT_TRUE(request.ReportTitle.isEmpty());
        for (const QString& value : request.ReportFormulaValues)
            EXPECT_TRUE(value.isEmpty());
    }

    void fillForecastSheet()
    {
        // Row 1 carries the month numbers for the header lookup, starting at 4, which the month
        // format prints as Apr; rows 2 to 4 are the detail rows, read in sl_no order.
        exec("insert into forecast_screen values (1, '', '', 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 0, 0)");
        exec("insert into forecast_screen values (2, 'Forecast', 'Oil change', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "
             "12, 78, 7800)");
        exec("insert into forecast_screen values (3, 'Actual', '', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 12, 1200)");
        // This is the row the template's style prints bold.
        exec("insert into forecast_screen values (4, '', 'Total Values', 100, 200, 300, 400, 500, 600, 700, 800, "
             "900, 1000, 1100, 1200, 0, 7800)");
        writeTemplate("CRT_FORECAST_SCREEN", ForecastTemplate());
    }

    void requestForecast(const QString& mode)
    {
        // Kind 34 names the forecast template; value 3 fills the Mode formula, which picks the
        // column layout and the total captions.
        App().Report.ReportType = 34;
        App().Report.ReportFormulaValues[1] = "'Sales Forecast'";
        App().Report.ReportFormulaValues[2] = "'Services/Products'";
        App().Report.ReportFormulaValues[3] = mode;
    }
};

TEST_F(ReportWindowTest, RequestWithoutValuesSetsOnlyTheCompanyName)
{
    writeTemplate("CRT_SERVICES", kServices);
    App().Report.ReportType = 2;
    // The caption comes from the kind, not from the empty title, and the viewer opens at zoom
    // 0.85.
    frm_Report* window = frm_Report::ShowReport();
    ASSERT_TRUE(window->report());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "SERVICES/PRODUCTS");
    EXPECT_DOUBLE_EQ(window->CRT_VIEWER->zoomFactor(), 0.85);
    // An empty formula shows every row.
    EXPECT_EQ(Texts(window),
              (QStringList{"F1=Smith's Garage F2=default two F3=7", "Brake pads", "Oil change", "Wheel balancing"}));
    // The kind stays 2 while everything else in the request is emptied.
    ExpectRequestCleared(2);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(ReportWindowTest, ValuesFillTheirFormulaFieldsButValue10NeverDoes)
{
    writeTemplate("CRT_SERVICES", kServices);
    App().Report.ReportType = 2;
    // Each of the three names contains both an a and an e, so the filter keeps every row.
    App().Report.ReportSelectionFormula = "{services.service_name} like '*a*' and {services.service_name} like '*e*'";
    // Value n fills the formula at position n, position 0 being the company name: value 1 reaches
    // Two and value 2 reaches Three.
    App().Report.ReportFormulaValues[1] = "'Apr 01, 2006'";
    App().Report.ReportFormulaValues[2] = "42";
    App().Report.ReportFormulaValues[10] = "'never applied"; // not even parsed
    frm_Report* window = frm_Report::ShowReport();
    EXPECT_EQ(Texts(window),
              (QStringList{"F1=Smith's Garage F2=Apr 01, 2006 F3=42", "Brake pads", "Oil change", "Wheel balancing"}));
    ExpectRequestCleared(2);
}

TEST_F(ReportWindowTest, FailedLoadShowsWhyAndLeavesNoWindowNorRequestBehind)
{
    writeTemplate("CRT_SERVICES", kServices);
    writeTemplate("CRT_CUSTOMER", kServices);
    // Kind 1 lacks its template file, kind 36 is unknown, kind 9 asks for a sub-report the
    // services template lacks, and value 3 addresses a fourth formula where the template has
    // three.
    struct Case {
        int kind;
        int value; // a formula value to set, -1 for none
        const char* formula;
        QString message;
    };
    const Case cases[] = {
        {1, -1, "", "The report template " + programFolder() + "/Reports/CRT_SERVICE_CATEGORIES.rpt was not found."},
        {36, -1, "", "There is no report of kind 36."},
        {9, -1, "", "The report has no sub-report named crt_subreport."},
        {2, 3, "", "The report has no formula field 4."},
        {2, -1, "{services.service_name} like 'x",
         "Error in the selection formula at character 30: a text is not "
         "closed with a quote."},
        {2, -1, "{services.service_nam}='x'",
         "The field {services.service_nam} named in the selection formula is "
         "not in the report's data."},
    };
    // A report shown before: the window goes with the first failed request too.
    App().Report.ReportType = 2;
    // A window opened first lets the first failing case show that a failure also closes a window
    // already open.
    ASSERT_TRUE(frm_Report::ShowReport());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        App().Report.ReportType = c.kind;
        // A stale title is set each time so that ExpectRequestCleared proves the failure path
        // empties it too.
        App().Report.ReportTitle = "LEFT OVER";
        // The unclosed quote sits at character 30: the field reference takes 23 characters and "
        // like " six more.
        App().Report.ReportSelectionFormula = c.formula;
        if (c.value >= 0)
            App().Report.ReportFormulaValues[c.value] = "'x'";
        messages.expectOk();
        frm_Report* window = frm_Report::ShowReport();
        // Exactly one message box per failure, titled with the application's title.
        ASSERT_EQ(messages.boxes().size(), 1u);
        EXPECT_EQ(messages.last().text.toStdString(), c.message.toStdString());
        EXPECT_EQ(messages.last().title, App().AppTitle);
        // The message stands alone: no empty report window is left.
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(frm_Report::Instance(), nullptr);
        ExpectRequestCleared(c.kind);
        messages.clear();
    }
    // The next launcher's request is applied as it stands.
    App().Report.ReportType = 2;
    // Since each failure cleared the request, a plain kind-2 request shows the default formula
    // texts again.
    frm_Report* window = frm_Report::ShowReport();
    EXPECT_EQ(Texts(window).first(), "F1=Smith's Garage F2=default two F3=7");
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(ReportWindowTest, SalesDocumentKindsTakeTheirCaptionFromTheTitle)
{
    writeTemplate("CRT_INVOICES", kServices);
    writeTemplate("CRT_BALANCES", kServices);
    // Kind 24 takes its caption from ReportTitle rather than from the kind.
    App().Report.ReportType = 24;
    App().Report.ReportTitle = "INVOICES BY EMPLOYEE";
    frm_Report* window = frm_Report::ShowReport();
    EXPECT_EQ(window->windowTitle(), "INVOICES BY EMPLOYEE");
    // A new request while the window is open replaces the report shown.
    App().Report.ReportType = 28;
    // An empty id list selects no service, so only the page header's text remains.
    App().Report.ReportSelectionFormula = "{services.service_id} in []";
    // The open window takes the request, and ShowReport returns the same pointer.
    EXPECT_EQ(frm_Report::ShowReport(), window);
    // Kind 28 with an empty title leaves the caption empty.
    EXPECT_EQ(window->windowTitle(), "");
    EXPECT_EQ(Texts(window), QStringList{"F1=Smith's Garage F2=default two F3=7"});
}

TEST(ReportKinds, ForecastColumnLayoutWorkedRows)
{
    // Each row fits column = (width − 3500) / n rounded down, n = 14 in mode 1 and 13 in mode 2,
    // and last = width − 3500 − (n − 1)·column: A4 mode 1 gives 11800 / 14 → 842 and 11800 −
    // 13·842 = 854; A4 mode 2 gives 11800 / 13 → 907 and 11800 − 12·907 = 916.
    struct Case {
        const char* paper;
        int mode;
        // Text3 spans twelve columns, 12·842 = 10104; Text2 starts at 3500 + 10104 = 13604 and is
        // column + last = 1696 wide in mode 1, last alone in mode 2.
        int paperCode, width, column, last, text3Width, text2Left, text2Width;
    };
    const Case cases[] = {
        {"A4", 1, 9, 15300, 842, 854, 10104, 13604, 1696},
        {"A4", 2, 9, 15300, 907, 916, 10884, 14384, 916},
        {"A3", 1, 8, 22300, 1342, 1354, 16104, 19604, 2696},
        {"A3", 2, 8, 22300, 1446, 1448, 17352, 20852, 1448},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " mode " + std::to_string(c.mode));
        // A fresh template per case, so each layout starts from the template's own 600-wide
        // columns.
        auto report = Report::FromJson(ForecastTemplate(), "forecast");
        core::LayoutForecastColumns(*report, c.paper, c.mode);
        // These rows expect paper code 9 for A4 and 8 for A3.
        EXPECT_EQ(report->paperSize(), c.paperCode);
        for (const char* name : {"Field1", "Field2"})
            EXPECT_EQ(report->objectProperty(name, "Width"), c.width);
        for (const char* name : {"Line1", "Line2", "Line3", "Line4"})
            EXPECT_EQ(report->objectProperty(name, "Right"), c.width);
        EXPECT_EQ(report->objectProperty("Text3", "Left"), 3500);
        EXPECT_EQ(report->objectProperty("Text3", "Width"), c.text3Width);
        EXPECT_EQ(report->objectProperty("Text2", "Left"), c.text2Left);
        EXPECT_EQ(report->objectProperty("Text2", "Width"), c.text2Width);
        // The header captions from Field4 and the detail cells from Field20 must share one grid.
        for (int first : {4, 20}) {
            for (int i = 0; i < 13; ++i) {
                EXPECT_EQ(report->objectProperty(QString("Field%1").arg(first + i), "Left"), 3500 + i * c.column);
                EXPECT_EQ(report->objectProperty(QString("Field%1").arg(first + i), "Width"), c.column);
            }
            // The fourteenth field takes the width last; in mode 1 it ends exactly at the width:
            // 3500 + 13·842 + 854 = 15300.
            EXPECT_EQ(report->objectProperty(QString("Field%1").arg(first + 13), "Left"), 3500 + 13 * c.column);
            EXPECT_EQ(report->objectProperty(QString("Field%1").arg(first + 13), "Width"), c.last);
        }
        // With 14 columns the last one ends at the width; with 13 it reaches beyond.
        EXPECT_EQ(report->objectProperty("Field17", "Right"), c.mode == 1 ? c.width : c.width + c.column);
    }
    auto report = Report::FromJson(ForecastTemplate(), "forecast");
    // An unknown mode throws ReportError, and the checks after the catch show the template left as
    // it was.
    try {
        core::LayoutForecastColumns(*report, "A3", 3);
        ADD_FAILURE() << "mode 3 laid out";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.description(), "The forecast report has no column layout for column mode 3.");
    }
    EXPECT_EQ(report->objectProperty("Field4", "Left"), 3500); // the template's own layout
    EXPECT_EQ(report->objectProperty("Field4", "Width"), 600);
}

TEST_F(ReportWindowTest, ForecastSheetPaperSizeChangesOnlyWithRefresh)
{
    fillForecastSheet();
    // Mode 1 lays out fourteen columns on A4, so Field33 starts at 3500 + 13·842 = 14446.
    requestForecast("1");
    frm_Report* window = frm_Report::ShowReport();
    ASSERT_TRUE(window->report());
    EXPECT_EQ(window->windowTitle(), "FORECAST");
    EXPECT_EQ(window->columnMode(), 1);
    EXPECT_EQ(window->report()->objectProperty("Field33", "Left"), 3500 + 13 * 842);
    // Apr is the first month caption, Tot.Unit the mode-1 caption, and 7,800 a total in the
    // whole-number format.
    const QStringList texts = Texts(window);
    EXPECT_TRUE(texts.contains("Sales Forecast"));
    EXPECT_TRUE(texts.contains("Apr"));
    EXPECT_TRUE(texts.contains("Tot.Unit"));
    EXPECT_TRUE(texts.contains("7,800"));

    // Changing the paper box alone neither re-lays the report, still code 9, nor changes the
    // viewer's page; only Refresh applies it.
    window->cmb_PaperSize->setCurrentText("A3");
    EXPECT_EQ(window->report()->paperSize(), 9);
    EXPECT_EQ(window->CRT_VIEWER->report()->page.size, platform::report::PaperSize::A4);
    window->cmd_Refresh->click();
    EXPECT_EQ(window->report()->paperSize(), 8);
    // After Refresh the A3 mode-1 grid applies, 1342 per column.
    EXPECT_EQ(window->report()->objectProperty("Field20", "Width"), 1342);
    EXPECT_EQ(window->CRT_VIEWER->report()->page.size, platform::report::PaperSize::A3);
    EXPECT_TRUE(messages.boxes().empty());

    // Closing forgets the column mode; the next load takes it from value 3 again.
    window->close();
    // The window is deleted later; flushing deferred deletes lets Instance() report it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frm_Report::Instance());
    requestForecast("2");
    window = frm_Report::ShowReport();
    EXPECT_EQ(window->columnMode(), 2);
    // The paper box is back at A4, and mode 2 puts Field33 at 3500 + 13·907 = 15291.
    EXPECT_EQ(window->cmb_PaperSize->currentText(), "A4");
    EXPECT_EQ(window->report()->objectProperty("Field33", "Left"), 3500 + 13 * 907);
}

TEST_F(ReportWindowTest, ANewRequestInTheOpenWindowIsAppliedAsAFreshOpening)
{
    fillForecastSheet();
    requestForecast("1");
    frm_Report* window = frm_Report::ShowReport();
    EXPECT_EQ(window->columnMode(), 1);
    // A plain request opens the window non-modal.
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    // The expense sheet sent while the sales sheet is shown gets its own columns.
    requestForecast("2");
    // The same window takes the new request and re-lays it in mode 2, as a fresh opening would.
    EXPECT_EQ(frm_Report::ShowReport(), window);
    EXPECT_EQ(window->columnMode(), 2);
    EXPECT_EQ(window->report()->objectProperty("Field33", "Left"), 3500 + 13 * 907);
    // A modal launcher (the reminders) can reach the window opened before.
    writeTemplate("CRT_BALANCES", kServices);
    App().Report.ReportType = 28;
    // ShowReport(true) makes the open window application-modal rather than opening a second one.
    EXPECT_EQ(frm_Report::ShowReport(true), window);
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->CRT_VIEWER->hasReport());
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(ReportWindowTest, ForecastSheetWithoutAKnownModeKeepsItsOwnLayout)
{
    fillForecastSheet();
    // Mode 3 has no layout: the error goes to a message box, yet the report is still shown with
    // the template's 600-wide columns and the request is cleared.
    requestForecast("3");
    messages.expectOk();
    frm_Report* window = frm_Report::ShowReport();
    ASSERT_EQ(messages.texts(), QStringList{"The forecast report has no column layout for column mode 3."});
    ASSERT_TRUE(window->CRT_VIEWER->hasReport()); // shown all the same
    EXPECT_EQ(window->report()->objectProperty("Field20", "Width"), 600);
    ExpectRequestCleared(34);
}

TEST_F(ReportWindowTest, SettingsMenuOnlyForTheForecastSheet)
{
    writeTemplate("CRT_SERVICES", kServices);
    App().Report.ReportType = 2;
    frm_Report* window = frm_Report::ShowReport();
    // A click on a non-forecast report shows no settings menu.
    window->CRT_VIEWER_Clicked(QPoint(100, 100));
    EXPECT_FALSE(window->mnu_Controls->isVisible());

    fillForecastSheet();
    requestForecast("2");
    frm_Report::ShowReport();
    // The settings frame starts hidden for the forecast sheet.
    EXPECT_FALSE(window->fra_Setting->isVisible());
    // Emitting the viewer's signal reaches the handler called directly before, so the click
    // connection is exercised as well.
    emit window->CRT_VIEWER->clicked(QPoint(100, 100));
    EXPECT_TRUE(window->mnu_Controls->isVisible());
    // The item's text follows the frame: Show while it is hidden, Hide while it is shown.
    EXPECT_EQ(window->mnu_ViewSetting->text(), "Show Settings");
    window->mnu_Controls->hide();
    window->mnu_ViewSetting->trigger();
    EXPECT_TRUE(window->fra_Setting->isVisible());
    // The frame is moved, hidden and shown again to check that it keeps its position across
    // toggles.
    window->fra_Setting->move(300, 200);
    window->CRT_VIEWER_Clicked(QPoint(100, 100));
    EXPECT_EQ(window->mnu_ViewSetting->text(), "Hide Settings");
    window->mnu_Controls->hide();
    window->mnu_ViewSetting->trigger();
    EXPECT_FALSE(window->fra_Setting->isVisible());
    window->mnu_ViewSetting->trigger();
    EXPECT_EQ(window->fra_Setting->pos(), QPoint(300, 200));
}

} // namespace

// The place spans the free area's full height and is centred at the width the first row's comment
// works out; a free area narrower than that width is taken whole.
TEST(ReportWindowPlace, InsideTheFreeAreaAndWideEnoughForALandscapePage)
{
    struct Case {
        const char* name;
        QRect freeArea;
        double dpi;
        QRect place;
    };
    const Case cases[] = {
        // 11.69 in x 96 dpi x 85 % + 120 = 1073 wide, centred; the task bar's strip stays free.
        {"wide screen", QRect(0, 0, 1920, 1040), 96, QRect(423, 0, 1073, 1040)},
        {"menu bar above", QRect(0, 28, 1600, 972), 96, QRect(263, 28, 1073, 972)},
        {"narrow screen", QRect(0, 0, 1024, 740), 96, QRect(0, 0, 1024, 740)},
        {"second screen", QRect(1920, 0, 1280, 1000), 96, QRect(2023, 0, 1073, 1000)},
        {"high dpi", QRect(0, 0, 2560, 1400), 144, QRect(505, 0, 1550, 1400)},
    };
    // High dpi: 11.69·144·0.85 + 120 ≈ 1550.9 → 1550, left (2560 − 1550) / 2 = 505; second screen:
    // 1920 + (1280 − 1073) / 2 → 2023, the half pixel dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = core::ReportWindowPlace(c.freeArea, c.dpi);
        EXPECT_EQ(place, c.place);
        // Every place must also lie inside its free area.
        EXPECT_TRUE(c.freeArea.contains(place));
    }
}
