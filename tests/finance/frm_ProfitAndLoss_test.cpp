// The profit-and-loss window driven as a user drives it: the default period,
// the Print rule, Refresh, and both statements printed as the report.
#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include "core/AppState.h"
#include "core/frm_Report.h"
#include "finance/frm_ProfitAndLoss.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "support/ScreenFixture.h"

using finance::frm_ProfitAndLoss;
using platform::ui::ComboBox;

// A year of sales, expenses and forecasts; the clock says 10 March 2026.
class ProfitAndLossWindow : public testsupport::ScreenFixture<frm_ProfitAndLoss> {
protected:
    // The statement tests work their figures from these rows: in 2025, 30 units at 100 in sales
    // and Fuel of 4 at 125. In 2026, 12 units at 100 on invoice 2 and Office Rent of 900 in
    // January. Forecasts are 20 units in June 2026 and 40 in January 2027, with 1,800 of Office
    // Rent forecast for January 2026.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::App().FinanceStartMonth = 1;
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(1, 'Repair', 100, 1)");
        exec("insert into invoices (inv_id, inv_number, inv_date, inv_type) values "
             "(1, 'A', '2025-04-01', 2), (2, 'B', '2026-02-10', 2), (3, 'B', '2026-02-10', 3)");
        exec("insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) values "
             "(1, 1, 1, 30, 100), (2, 2, 1, 12, 100), (3, 3, 1, 12, 100)");
        exec("insert into expense_category values (1, 'Travel', 0, 1), (2, 'Fuel', 1, 1), (3, 'Office Rent', 0, 1)");
        exec("insert into expenses (exp_id, exp_category, exp_quantity, exp_price, exp_date, exp_status) values "
             "(1, 2, 4, 125, '2025-05-01', 1), (2, 3, 1, 900, '2026-01-31', 3)");
        exec("insert into forecast (forecast_id, service_id, forecast_year, forecast_month, forecast_quantity) "
             "values (1, 1, 2026, 6, 20), (2, 1, 2027, 1, 40)");
        exec("insert into expense_forecast (forecast_id, exp_cat_id, forecast_year, forecast_month, "
             "forecast_value) values (1, 3, 2026, 1, 1800)");
        // The template must be in place before any Print click, and the company name set here is
        // expected at the head of every printed statement.
        ASSERT_TRUE(installTemplates({"CRT_PROFIT_LOSS.rpt"}));
        core::App().SetupCompanyName = "Vellmark Demo";
    }

    // The report shown, printed to PDF and read back as text.
    QString printed(const QString& name)
    {
        core::frm_Report* report = core::frm_Report::Instance();
        if (!report || !report->report()) {
            ADD_FAILURE() << "no report shown";
            return {};
        }
        // The PDF is written into the program folder under the given name, so a later call with
        // the same name overwrites it; when PL_PDF_DIR is set, a copy of each is kept there.
        const QString pdf = QDir(programFolder()).filePath(name + ".pdf");
        platform::report::WriteReportPdf(*report->report()->render(core::DbConnection()), pdf);
        if (!qEnvironmentVariableIsEmpty("PL_PDF_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("PL_PDF_DIR") + "/" + name + ".pdf");
        QProcess text;
        // pdftotext with -layout and "-" writes the page text to standard output and keeps columns
        // on their lines; the NFKC normalisation folds compatibility characters into plain ones so
        // the contains() checks compare ordinary text.
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished());
        return QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }
};

TEST_F(ProfitAndLossWindow, OpensOnTheFinancialYearAndFollowsThePrintRule)
{
    // With the financial year from April and the clock on 10 March 2026, the default period runs
    // from April 2025 to March 2026.
    core::App().FinanceStartMonth = 4;
    open();
    EXPECT_EQ(window->windowTitle(), "Profit & Loss");
    EXPECT_EQ(window->cmb_Print->currentText(), "Two years");
    EXPECT_EQ(window->cmb_Print->count(), 2);
    EXPECT_EQ(window->cmb_MonthFrom->currentText(), "April");
    EXPECT_EQ(window->cmb_YearFrom->currentText(), "2025");
    EXPECT_EQ(window->cmb_MonthTo->currentText(), "March");
    EXPECT_EQ(window->cmb_YearTo->currentText(), "2026");
    EXPECT_FALSE(window->cmb_Day1->isVisible());
    EXPECT_EQ(window->Label1->text(), "Maximum Five years P&L Can Print");
    EXPECT_TRUE(window->cmd_Print->isEnabled());

    // Print is enabled only while the To month and year fall on or after the From ones: 2024 is
    // before 2025, March 2025 is before April 2025, and April 2025 equals From, which is allowed.
    testsupport::Choose(window->cmb_YearTo, "2024");
    EXPECT_FALSE(window->cmd_Print->isEnabled());
    testsupport::Choose(window->cmb_YearTo, "2025");
    EXPECT_FALSE(window->cmd_Print->isEnabled()); // March before April of the same year
    testsupport::Choose(window->cmb_MonthTo, "April");
    EXPECT_TRUE(window->cmd_Print->isEnabled());
    testsupport::Choose(window->cmb_Print, "Five Years");

    // cmd_Add puts the print choice and the To period back on their defaults, and Print is enabled
    // again.
    window->cmd_Add->click();
    EXPECT_EQ(window->cmb_Print->currentText(), "Two years");
    EXPECT_EQ(window->cmb_MonthTo->currentText(), "March");
    EXPECT_EQ(window->cmb_YearTo->currentText(), "2026");
    EXPECT_TRUE(window->cmd_Print->isEnabled());
}

TEST_F(ProfitAndLossWindow, TwoYearsPrintsTheStatementWithItsCaptionsAndProfit)
{
    open();
    window->cmd_Print->click();
    EXPECT_TRUE(messages.texts().isEmpty());
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    EXPECT_EQ(report->windowTitle(), "PROFIT & LOSS");
    EXPECT_EQ(core::App().Report.ReportType, 35);
    // Printing fills p_l_report, three rows with this data; the five-year test relies on this
    // table being left as it was when a print is refused.
    EXPECT_EQ(count("p_l_report"), 3);

    const QString text = printed("two-years");
    // For 2025, Sales of 3,000 less Fuel of 500 is 2,500. For 2026, Sales of 12 × 100 = 1,200 less
    // Office Rent of 900 is 300. The 2026 forecast is 20 × 100 = 2,000 less 1,800, which is 200.
    // Achieve % is 1,200 / 2,000 = 60.00.
    for (const char* expected : {"Vellmark Demo", "PROFIT & LOSS",  "From January-2025 to December-2026",
                                 "2025 Actual",   "2026 Actual",    "2026 Forecast",
                                 "Achieve %",     "Sales",          "Fuel",
                                 "Office Rent",   "3,000.00",       "1,200.00",
                                 "2,000.00",      "500.00",         "900.00",
                                 "1,800.00",      "Total Expenses", "Profit / Loss",
                                 "2,500.00",      "300.00",         "200.00",
                                 "60.00"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    // The two-year layout carries an Achieve % column but no Growth % column.
    EXPECT_FALSE(text.contains("Growth %"));
}

// Sales an older build stored to a fraction of a cent (53 or 3 at 333.335,
// 17,666.755 and 1,000.005): they print rounded on their decimal value, and
// the profit is the sales less the expenses as they print.
TEST_F(ProfitAndLossWindow, AProfitIsWorkedFromTheFiguresAsTheyPrint)
{
    // With no expenses left, the 2026 Profit / Loss equals the 2026 Sales, which is why each
    // expected figure is counted twice.
    exec("delete from expenses");
    struct Case {
        double quantity;
        const char* sales;
        const char* below; // rounded on the binary product
    };
    // In decimal, 53 × 333.335 is 17,666.755 and 3 × 333.335 is 1,000.005; the binary products
    // fall just under the half, so rounding them would print the "below" strings.
    const Case cases[] = {{53, "17,666.76", "17,666.75"}, {3, "1,000.01", "1,000.00"}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sales);
        exec("update inv_services set inv_qty=:quantity, inv_price=333.335 where inv_services_id=2",
             {{":quantity", c.quantity}});
        window->cmd_Print->click();
        const QString text = printed("fraction-of-a-cent");
        // The 2026 column: Sales and Profit / Loss alike.
        EXPECT_EQ(text.count(c.sales), 2) << text.toStdString();
        EXPECT_FALSE(text.contains(c.below)) << text.toStdString();
        // The report window is closed before the next case, so the next Print shows a fresh
        // report.
        testsupport::CloseReportWindow();
    }
}

// A percent exactly at a half of its last printed decimal rounds away from
// zero: 69.60 against 640.00 is 10.875 %, worked in binary a hair below.
TEST_F(ProfitAndLossWindow, APercentAtAHalfRoundsAwayFromZero)
{
    // Sales become 1 × 69.60 and the June forecast becomes 20 × 32 = 640, so Achieve % is 69.60 /
    // 640 = 10.875 %, which must print as 10.88.
    exec("update inv_services set inv_qty=1, inv_price=69.6 where inv_services_id=2");
    exec("update services set service_price=32 where service_id=1");
    open();
    window->cmd_Print->click();
    const QString text = printed("achieved-at-a-half");
    for (const char* expected : {"69.60", "640.00", "10.88"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("10.87")) << text.toStdString();
}

TEST_F(ProfitAndLossWindow, FiveYearsPrintsAColumnPerYearAndRefusesLongerSpans)
{
    open();
    testsupport::Choose(window->cmb_Print, "Five Years");
    // Five Years from 2024 prints one column per year; 2027 has only its forecast of 40 × 100 =
    // 4,000.00, and this layout has no Achieve % column.
    testsupport::Choose(window->cmb_YearFrom, "2024");
    window->cmd_Print->click();
    ASSERT_TRUE(core::frm_Report::Instance());
    const QString text = printed("five-years");
    for (const char* expected : {"2024 Actual", "2025 Actual", "2026 Actual", "2027 Forecast", "4,000.00"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Achieve %"));
    testsupport::CloseReportWindow();

    // The row count is taken before the refused print, to show that a refused print writes nothing
    // to p_l_report.
    const int rows = count("p_l_report");
    // From 2020 stretches the period past five years, so Print answers with a box, puts the focus
    // back on the From year and shows no report.
    testsupport::Choose(window->cmb_YearFrom, "2020");
    messages.expectOk();
    window->cmd_Print->click();
    EXPECT_EQ(messages.texts(), QStringList{"Maximum Five years Profit & Loss only can print"});
    EXPECT_TRUE(window->cmb_YearFrom->hasFocus());
    EXPECT_EQ(core::frm_Report::Instance(), nullptr);
    EXPECT_EQ(count("p_l_report"), rows);
}
