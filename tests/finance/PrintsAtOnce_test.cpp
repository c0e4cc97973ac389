// Two copies of the program on one company file print profit and loss, the
// forecast comparison and the copy of the forecast sheet at the same moment:
// the second copy fills its work table and stops before its report reads it;
// the first copy then prints a different period whole; the second goes on.
// Each report holds its own figures and none of the other's.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "core/AppState.h"
#include "core/ReportKinds.h"
#include "core/frm_Report.h"
#include "finance/Forecast.h"
#include "finance/ProfitAndLoss.h"
#include "platform/db/Db.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "support/CopyProcess.h"
#include "support/ScreenFixture.h"

namespace {

using namespace finance;

const char* const kSharedFile = "VELLMARK_SHARED_COMPANY";
const char* const kPrintName = "VELLMARK_PRINT";
const char* const kSignals = "VELLMARK_PRINT_SIGNALS";

// A print of the second copy (second = true) or of the first; each copy
// prints another period. `filled` runs between the work table's filling and
// the report's reading of it.
struct PrintCase {
    const char* name;
    std::function<void(bool second, const std::function<void()>& filled)> print;
    QStringList firstFigures;
    QStringList secondFigures;
};

void ShowReport(core::Report kind, const QStringList& values)
{
    core::ReportRequest& request = core::App().Report;
    request.clear();
    request.ReportType = core::Number(kind);
    for (int i = 0; i < values.size(); ++i)
        request.ReportFormulaValues[i + 1] = values[i];
    core::frm_Report::ShowReport();
}

void PrintProfitAndLoss(bool second, const std::function<void()>& filled)
{
    const int from = second ? 2023 : 2025;
    const ProfitLossStatement statement = Lsub_PrintTwoYears({1, from, 12, from + 1}, 2026);
    filled();
    ShowReport(core::Report::ProfitAndLoss, QStringList(statement.values.begin() + 1, statement.values.end()));
}

void PrintComparison(bool second, const std::function<void()>& filled)
{
    const int year = second ? 2024 : 2026;
    ASSERT_GT(
        FillForecastReport(ForecastEntries::Sales, ForecastPrint::AgainstForecast, ForecastPeriod::Of(year, 1, 12)), 0);
    filled();
    const auto values =
        ComparisonValues(ForecastEntries::Sales, ForecastPrint::AgainstForecast, "January", year, "December", year);
    ShowReport(core::Report::SalesForecast, QStringList(values.begin(), values.end()));
}

void PrintSheet(bool second, const std::function<void()>& filled)
{
    const ForecastSheet sheet = BuildForecastSheet(ForecastEntries::Sales, second ? 2024 : 2026, 1, 2026);
    WriteForecastScreen(ForecastScreenRows(sheet));
    filled();
    const auto values = SheetPrintValues(ForecastEntries::Sales);
    ShowReport(core::Report::ForecastScreen, QStringList(values.begin(), values.end()));
}

// Sales of 7,001 in 2023, 8,002 in 2024, 9,003 in 2025 and 6,004 in 2026 (a
// unit price of 1); a forecast of 4,005 units in 2024 and 5,006 in 2026 at
// the service's price of 10; fuel bought in 2023, rent paid in 2025.
const std::vector<PrintCase>& Cases()
{
    static const std::vector<PrintCase> cases = {
        {"ProfitAndLoss",
         PrintProfitAndLoss,
         {"9,003.00", "6,004.00", "50,060.00", "Rent"},
         {"7,001.00", "8,002.00", "40,050.00", "Fuel"}},
        {"Comparison", PrintComparison, {"6,004.00", "50,060.00"}, {"8,002.00", "40,050.00"}},
        {"Sheet", PrintSheet, {"5,006", "9,003"}, {"8,002", "7,001"}},
    };
    return cases;
}

const PrintCase* FindCase(const QString& name)
{
    for (const PrintCase& c : Cases())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

class PrintsAtOnce : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        core::App().FinanceStartMonth = 1;
        core::App().SetupCompanyName = "Vellmark Demo";
        ASSERT_TRUE(installTemplates({"CRT_PROFIT_LOSS.rpt", "CRT_FORECAST.rpt", "CRT_FORECAST_SCREEN.rpt"}));
    }

    void TearDown() override
    {
        testsupport::CloseReportWindow();
        CompanyFixture::TearDown();
    }

    void fill()
    {
        exec("insert into service_category values (1, 'Parts', 0, 1)");
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(1, 'Repair', 10, 1)");
        exec("insert into invoices (inv_id, inv_number, inv_date, inv_type) values (1, 'A', '2023-06-01', 2), "
             "(2, 'B', '2024-06-01', 2), (3, 'C', '2025-06-01', 2), (4, 'D', '2026-02-01', 2)");
        exec("insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) values "
             "(1, 1, 1, 7001, 1), (2, 2, 1, 8002, 1), (3, 3, 1, 9003, 1), (4, 4, 1, 6004, 1)");
        exec("insert into forecast (forecast_id, service_id, forecast_year, forecast_month, forecast_quantity) "
             "values (1, 1, 2024, 6, 4005), (2, 1, 2026, 6, 5006)");
        exec("insert into expense_category values (1, 'Fuel', 0, 1), (2, 'Rent', 0, 1)");
        exec("insert into expenses (exp_id, exp_category, exp_quantity, exp_price, exp_date, exp_status) values "
             "(1, 1, 1, 30, '2023-03-01', 1), (2, 2, 1, 900, '2025-01-31', 1)");
    }

    // The report shown, written as a PDF and read back as text.
    QString printedText(const QString& name)
    {
        core::frm_Report* report = core::frm_Report::Instance();
        if (!report || !report->report()) {
            ADD_FAILURE() << "no report shown";
            return {};
        }
        const QString pdf = QDir(programFolder()).filePath(name + ".pdf");
        platform::report::WriteReportPdf(*report->report()->render(core::DbConnection()), pdf);
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished());
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    static void ExpectOnly(const QString& text, const QStringList& own, const QStringList& other)
    {
        for (const QString& figure : own)
            EXPECT_TRUE(text.contains(figure)) << "missing " << figure.toStdString() << "\n" << text.toStdString();
        for (const QString& figure : other)
            EXPECT_FALSE(text.contains(figure)) << "the other copy's " << figure.toStdString() << "\n"
                                                << text.toStdString();
    }
};

// The second copy: fills its work table, says so, waits, then prints.
TEST_F(PrintsAtOnce, SecondCopy)
{
    const PrintCase* print = FindCase(qEnvironmentVariable(kPrintName));
    if (!print)
        GTEST_SKIP() << "run by EachReportHoldsItsOwnRows as its second copy";
    const QDir handshake(qEnvironmentVariable(kSignals));
    platform::db::OpenDatabase(qEnvironmentVariable(kSharedFile));
    print->print(true, [&] {
        QFile(handshake.filePath("filled")).open(QIODevice::WriteOnly);
        ASSERT_TRUE(testsupport::WaitForFile(handshake.filePath("go")));
    });
    ExpectOnly(printedText("second"), print->secondFigures, print->firstFigures);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(PrintsAtOnce, EachReportHoldsItsOwnRows)
{
    if (!qEnvironmentVariable(kPrintName).isEmpty())
        GTEST_SKIP() << "a copy does not start copies";
    fill();
    for (const PrintCase& print : Cases()) {
        SCOPED_TRACE(print.name);
        QTemporaryDir handshake;
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kSharedFile, databasePath());
        environment.insert(kPrintName, print.name);
        environment.insert(kSignals, handshake.path());
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PrintsAtOnce.SecondCopy"});
        ASSERT_TRUE(second.waitForStarted());

        // The second copy's rows are in its work table, its report not yet shown.
        ASSERT_TRUE(testsupport::WaitForFile(QDir(handshake.path()).filePath("filled"), &second));
        print.print(false, [] {});
        ExpectOnly(printedText(QStringLiteral("first-") + print.name), print.firstFigures, print.secondFigures);
        testsupport::CloseReportWindow();
        QFile(QDir(handshake.path()).filePath("go")).open(QIODevice::WriteOnly);

        ASSERT_TRUE(second.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(second.readAll());
        EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
    EXPECT_TRUE(messages.boxes().empty());
}

} // namespace
