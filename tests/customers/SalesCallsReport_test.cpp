// The sales-calls report as the planner's print asks for it: every call of
// a range, or the calls of one customer, employee or service in it, printed
// to PDF and read back.
#include <gtest/gtest.h>

#include <QProcess>

#include "core/AppState.h"
#include "customers/SalesCallPlanner.h"
#include "platform/report/Output.h"
#include "platform/report/Rendered.h"
#include "platform/report/Report.h"
#include "support/CompanyFixture.h"

using namespace customers;

namespace {

// Each test starts from two employees, two customers, one repair category with two services and
// five calls: four in March 2026 (the 2nd, 5th, 10th and 11th) and one on Feb 28. A March 1 to 10
// range therefore keeps calls 1 to 3 and leaves out the other two.
class SalesCallsReport : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // The template is copied in first; a fatal failure here skips the test body, which would
        // otherwise open a report that is not there.
        ASSERT_TRUE(installTemplates({"CRT_APPOINTMENTS.rpt"}));
        exec("insert into employees (emp_id, emp_firstname, emp_lastname, emp_order) values "
             "(2, 'Ann', 'Lee', 1), (3, 'Bob', 'Ray', 2)");
        // Customer 1's long name and service 2's long name are what the wrap check at the end of
        // the first test looks for.
        exec("insert into customers (customer_id, customer_name, customer_phone) values "
             "(1, 'Acme Industrial Supplies Corporation', '555'), (2, 'Baker', '556')");
        exec("insert into service_category (srv_cat_id, srv_cat_name, srv_cat_parentid, srv_cat_status) values "
             "(1, 'Repair', 0, 1)");
        exec("insert into services (service_id, service_name, service_parentid) values "
             "(1, 'Boiler', 1), (2, 'Heat Pump Installation And Yearly Maintenance', 1)");
        // Slot 3 is 10:00, slot 5 10:30 ... as the sample company's timings.
        exec("insert into appointments (app_id, app_customer_id, app_employee_id, app_service_id, app_time_from, "
             "app_time_to, app_date, app_status) values "
             "(1, 1, 2, 1, 3, 5, '2026-03-02', 1), (2, 2, 3, 2, 1, 2, '2026-03-05', 2), "
             "(3, 2, 2, 1, 6, 8, '2026-03-10', 4), (4, 1, 3, 1, 2, 3, '2026-03-11', 3), "
             "(5, 2, 3, 1, 4, 5, '2026-02-28', 1)");
    }

    // The report of a formula and period, as PDF text.
    QString printed(const QString& formula, const QDate& from, const QDate& to)
    {
        auto report = platform::report::Report::Open(programFolder() + "/Reports/CRT_APPOINTMENTS.rpt");
        // Formula 1 is the company heading; the doubled apostrophe inside the quoted text prints
        // as one, so the PDF reads Miller's Garage.
        report->setFormula(1, "'Miller''s Garage'");
        // Formulas 2 and 3 give the period heading, for example From Mar 01, 2026 to Mar 10, 2026
        // in the first test.
        report->setFormula(2, SalesCallsDateValue(from));
        report->setFormula(3, SalesCallsDateValue(to));
        report->setSelectionFormula(formula);
        const QString pdf = programFolder() + "/calls.pdf";
        platform::report::WriteReportPdf(*report->render(core::DbConnection()), pdf);
        QProcess text;
        // With -layout and "-" as output, pdftotext writes the text to standard output and keeps
        // the column layout, so wrapped cells show as separate lines; the tool must be on the
        // path.
        text.start("pdftotext", {"-layout", pdf, "-"});
        // This is an EXPECT, not an ASSERT: if the process fails, the empty output is still
        // returned and every contains check after it fails too.
        EXPECT_TRUE(text.waitForFinished());
        return QString::fromUtf8(text.readAllStandardOutput());
    }
};

} // namespace

TEST_F(SalesCallsReport, PrintsTheCallsThePlannersSelectionAsksFor)
{
    const QDate from(2026, 3, 1);
    const QDate to(2026, 3, 10);
    struct Case {
        const char* name;
        int type, code;
        QStringList shown;   // texts the report prints
        QStringList omitted; // texts it must not
        const char* total;
    };
    // Type 0 code 0 selects every call. Type 0 code 1 picks customer 1, whose only call in range
    // is call 1 (Mar 02, Ann Lee). Type 1 code 3 keeps employee 3's call 2 for Baker, since call 4
    // falls on Mar 11. Type 2 code 1 keeps calls 1 and 3, because call 2 is the heat-pump service.
    const Case cases[] = {
        {"all calls of the range",
         0,
         0,
         {"Mar 02, 2026", "Mar 05, 2026", "Mar 10, 2026", "Cancel", "Follow up"},
         {"Mar 11, 2026", "Feb 28, 2026", "Meeting"},
         "Total calls: 3"},
        {"one customer", 0, 1, {"Mar 02, 2026", "10:00", "11:00", "Ann Lee"}, {"Baker", "Bob Ray"}, "Total calls: 1"},
        {"one employee", 1, 3, {"Baker", "Bob Ray", "Follow up"}, {"Acme", "Ann Lee"}, "Total calls: 1"},
        {"one service", 2, 1, {"Mar 02, 2026", "Mar 10, 2026", "Repair - Boiler"}, {"Heat Pump"}, "Total calls: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = printed(SalesCallsFormula(c.type, c.code, from, to), from, to);
        EXPECT_TRUE(text.contains("Miller's Garage"));
        EXPECT_TRUE(text.contains("SALES CALLS"));
        EXPECT_TRUE(text.contains("From Mar 01, 2026 to Mar 10, 2026"));
        EXPECT_TRUE(text.contains(c.total)) << text.toStdString();
        for (const QString& shown : c.shown)
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
        for (const QString& omitted : c.omitted)
            EXPECT_FALSE(text.contains(omitted)) << omitted.toStdString() << "\n" << text.toStdString();
    }

    // Long names and services wrap in their column instead of being cut off.
    const QString all = printed(SalesCallsFormula(0, 0, from, to), from, to);
    // The whole selection prints call 1, with the long customer name, and call 2, with the long
    // service name; their last words appear only if the cells wrap.
    EXPECT_TRUE(all.contains("Corporation")) << all.toStdString();
    EXPECT_TRUE(all.contains("Maintenance")) << all.toStdString();
}

// A phone number wider than its column wraps in it: it is never cut.
TEST_F(SalesCallsReport, APhoneNumberPrintsWhole)
{
    const QString phone = QStringLiteral("+971 4 555 0123 ext 45");
    exec("update customers set customer_phone = :phone where customer_id = 1", {{":phone", phone}});
    const QDate day(2026, 3, 2);
    // A one-day range on Mar 02 holds call 1 alone, so the only phone printed is customer 1's.
    const QString text = printed(SalesCallsFormula(0, 0, day, day), day, day);
    // U+2026 is the ellipsis character, the mark a cut-off cell would show.
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    EXPECT_TRUE(text.contains("+971 4 555")) << text.toStdString();
    EXPECT_TRUE(text.contains("ext 45")) << text.toStdString();

    // The rendered page text is checked as well, and there the phone must appear in one piece; in
    // the PDF text the wrap splits it across lines, so only its two ends are looked for.
    auto report = platform::report::Report::Open(programFolder() + "/Reports/CRT_APPOINTMENTS.rpt");
    report->setFormula(2, SalesCallsDateValue(day));
    report->setFormula(3, SalesCallsDateValue(day));
    EXPECT_TRUE(report->render(core::DbConnection())->pageTexts(0).contains(phone));
}
