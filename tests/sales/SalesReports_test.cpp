// The printed sales documents and lists: each print of the sales-documents
// window shows its template with the company's real figures, checked in the
// text of the PDF the report window writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

#include "core/AppState.h"
#include "core/InputRoutines.h"
#include "core/Reminders.h"
#include "core/ReportKinds.h"
#include "core/frm_Report.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/report/ValueFormats.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "sales/SalesList.h"
#include "sales/SalesRecords.h"
#include "sales/frm_invoice.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "support/CutText.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"

using platform::ui::ComboBox;
using sales::frm_invoice;
using testsupport::Choose;

namespace {

class SalesReports : public testsupport::ScreenFixture<frm_invoice> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::App().FinanceStartMonth = 1;
        core::App().SetupCompanyName = QStringLiteral("Hill & O'Neil Ltd");
        // As the program installs it at start-up.
        platform::report::SetAmountInWordsFormatter([](double amount) { return core::NumberToWords(amount); });
        exec("update setup set setup_address='12 Mill Road', setup_city='Leeds', setup_phone='0113 555' "
             "where setup_id=1");
        exec(
            "insert into employees (emp_id, emp_firstname, emp_lastname) values (2, 'Bea', 'Lind'), (3, 'Cy', 'Moss')");
        exec("insert into customers (customer_id, customer_name, customer_phone, customer_file, customer_address, "
             "customer_city) values (5, 'Acme Tools', '555-0101', 'F-100', '1 High St', 'York'), "
             "(6, 'Birch Ltd', '777-0202', 'F-200', null, null)");
        exec("insert into service_category (srv_cat_id, srv_cat_name, srv_cat_parentid, srv_cat_status) values "
             "(1, 'Repair', 0, 1)");
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(7, 'Hinge', 100, 1), (8, 'Lock', 50, 1)");
        // A deal of Acme's (quotation, invoice half paid), an unpaid invoice of Birch's, an invoice of last year.
        exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
             "inv_status, inv_mode_id, inv_madeby_id, inv_type, inv_notes) values "
             "(1, '000001', 5, 2, '2026-02-01', 12.5, 0, 1, 2, 1, 'Thank You!'), "
             "(2, '000001', 5, 2, '2026-02-03', 12.5, 2, 1, 3, 2, 'Thank You!'), "
             "(3, '000002', 6, 3, '2026-03-04', 0, 3, 2, 3, 2, ''), "
             "(4, '000003', 6, 3, '2025-11-04', 0, 3, 2, 3, 2, '')");
        exec("insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) values "
             "(1, 1, 7, 10, 100), (2, 2, 7, 10, 100), (3, 2, 8, 2, 25), (4, 3, 8, 3, 50), (5, 4, 8, 1, 50)");
        exec("insert into inv_payments values (1, 2, '2026-02-03', 500, 1, 3, '2026-02-03', '2026-02-03')");
        QStringList templates;
        for (int kind = 23; kind <= 30; ++kind)
            templates << core::FindReportKind(kind)->templateName + ".rpt";
        ASSERT_TRUE(installTemplates(templates));
        open();
    }

    // The report window's caption and the text of its report as a PDF.
    QString printed(platform::ui::CommandButton* button, QString* caption)
    {
        testsupport::CloseReportWindow();
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
        core::frm_Report* report = core::frm_Report::Instance();
        if (!report || !report->report()) {
            ADD_FAILURE() << "no report shown";
            return {};
        }
        *caption = report->windowTitle();
        return shownAsPdf();
    }

    // The text of the report the window shows, saved as a PDF: its pages
    // as the viewer has them, with each page ending in a form feed.
    QString shownAsPdf()
    {
        const QString pdf = QDir(programFolder()).filePath(QStringLiteral("report.pdf"));
        QFile::remove(pdf);
        platform::report::WriteReportPdf(*core::frm_Report::Instance()->CRT_VIEWER->report(), pdf);
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(process.waitForFinished(20000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The search's dates, as the user picks them in the day, month and year lists.
    void searchDates(const QDate& from, const QDate& to)
    {
        Choose(window->cmb_s_YearFrom, QString::number(from.year()));
        Choose(window->cmb_s_MonthFrom, QLocale().monthName(from.month()));
        Choose(window->cmb_s_DayFrom, QString::number(from.day()));
        Choose(window->cmb_s_YearTo, QString::number(to.year()));
        Choose(window->cmb_s_MonthTo, QLocale().monthName(to.month()));
        Choose(window->cmb_s_DayTo, QString::number(to.day()));
    }

    static void Contains(const QString& text, std::initializer_list<const char*> parts)
    {
        for (const char* part : parts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    }
};

TEST_F(SalesReports, TheOpenedDocumentPrintsWithItsLinesTotalsAndWords)
{
    // The invoice of the deal: 1,050.00 less 12.5 %, 500 paid.
    testsupport::ClickGridCell(window->grd_Invoice, 2, 7);
    ASSERT_EQ(window->openedDocumentId(), 2);
    QString caption;
    const QString text = printed(window->cmd_View, &caption);
    EXPECT_EQ(caption, "INVOICE");
    Contains(text, {"Hill & O'Neil Ltd",
                    "12 Mill Road",
                    "Leeds",
                    "INVOICE",
                    "Acme Tools",
                    "1 High St",
                    "York",
                    "File #: F-100",
                    "000001",
                    "Feb 03, 2026",
                    "Bea Lind",
                    "Cy Moss",
                    "Cash",
                    "Partially Paid",
                    "Repair Hinge",
                    "Repair Lock",
                    "1,000.00",
                    "25.00",
                    "50.00",
                    "1,050.00",
                    "12.5 %",
                    "131.25",
                    "918.75",
                    "500.00",
                    "418.75",
                    "Thank You!"});
    EXPECT_TRUE(text.contains(core::NumberToWords(918)));
    EXPECT_FALSE(text.contains("Birch"));

    // The quotation shows no payments.
    testsupport::ClickGridCell(window->grd_Invoice, 3, 7);
    ASSERT_EQ(window->openedDocumentId(), 1);
    const QString quotation = printed(window->cmd_View, &caption);
    EXPECT_EQ(caption, "QUOTATION");
    Contains(quotation, {"QUOTATION", "875.00"});
    EXPECT_FALSE(quotation.contains("Balance"));
    EXPECT_FALSE(quotation.contains("Paid"));
}

TEST_F(SalesReports, ADocumentChangedAfterItsPrintIsMadePrintsEveryPageAsMade)
{
    // The invoice of the deal grows to a long one of two or three pages:
    // after its two lines come "Part 003" and on, each of 1 at its number.
    for (int i = 3; i <= 75; ++i)
        exec("insert into services (service_id, service_name, service_price) values (:id, :name, 1)",
             {{":id", 100 + i}, {":name", QString::asprintf("Part %03d", i)}});
    const struct {
        int lines;
        const char* fees; // 1,050.00 and the parts
    } cases[] = {{70, "3,532.00"}, {75, "3,897.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        exec("delete from inv_services where inv_services_id > 5");
        exec("delete from inv_payments where inv_pay_id > 1");
        for (int i = 3; i <= c.lines; ++i)
            exec("insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) "
                 "values (:line, 2, :service, 1, :price)",
                 {{":line", 100 + i}, {":service", 100 + i}, {":price", i}});
        testsupport::ClickGridCell(window->grd_Invoice, 2, 7);
        ASSERT_EQ(window->openedDocumentId(), 2);
        QString caption;
        const QString made = printed(window->cmd_View, &caption);
        ASSERT_EQ(caption, "INVOICE");

        // While the print is shown, another user takes lines 40 to 69 off and
        // adds a payment: his save goes through at once.
        testsupport::CloseReportWindow();
        window->cmd_View->click();
        ASSERT_TRUE(testsupport::WriteWithoutWaiting(
            databasePath(), "delete from inv_services where inv_id = 2 and inv_services_id between 140 and 169; "
                            "insert into inv_payments values (2, 2, '2026-03-09', 100, 1, 3, '2026-03-09', "
                            "'2026-03-09')"));
        const QString text = shownAsPdf();
        EXPECT_EQ(text.toStdString(), made.toStdString());
        for (int i = 3; i <= c.lines; ++i)
            EXPECT_EQ(text.count(QString::asprintf("Part %03d", i)), 1) << i;
        Contains(text, {"Repair Hinge", "Repair Lock", c.fees, "500.00"});
        EXPECT_FALSE(text.contains("600.00"));
        QStringList pages = text.split('\f');
        if (pages.last().trimmed().isEmpty())
            pages.removeLast();
        EXPECT_GE(pages.size(), 2);
        for (const QString& page : pages)
            EXPECT_TRUE(page.contains("Part") || page.contains("Balance")) << "a page of nothing:\n"
                                                                           << page.toStdString();
    }
}

TEST_F(SalesReports, ListsByGroupingWithTheirTotals)
{
    Choose(window->cmb_s_Scr_Type, "Invoice");
    QString caption;
    // This year's invoices only: Acme's half paid one and Birch's unpaid one.
    const QString plain = printed(window->cmd_Print, &caption);
    EXPECT_EQ(caption, "INVOICES");
    Contains(plain,
             {"Hill & O'Neil Ltd", "Invoices", "From Jan 01, 2026 to Mar 10, 2026", "000001", "000002", "Acme Tools",
              "Birch Ltd", "1,050.00", "918.75", "418.75", "150.00", "Documents: 2", "1,200.00", "1,068.75", "500.00"});
    EXPECT_FALSE(plain.contains("000003"));

    Choose(window->cmb_s_GroupBy, "Employees");
    const QString byEmployee = printed(window->cmd_Print, &caption);
    EXPECT_EQ(caption, "INVOICES BY EMPLOYEE");
    Contains(byEmployee, {"Invoices by employee", "Bea Lind", "Cy Moss", "Documents: 1", "Documents: 2", "1,068.75"});

    Choose(window->cmb_s_GroupBy, "Customers");
    const QString byCustomer = printed(window->cmd_Print, &caption);
    EXPECT_EQ(caption, "INVOICES BY CUSTOMER");
    Contains(byCustomer, {"Invoices by customer", "Acme Tools", "Birch Ltd", "1,200.00"});

    Choose(window->cmb_s_GroupBy, "Services");
    const QString byService = printed(window->cmd_Print, &caption);
    EXPECT_EQ(caption, "INVOICES BY SERVICE");
    // Hinge: 10 at 100; Lock: 2 at 25 and 3 at 50.
    Contains(byService,
             {"Invoices by service", "Repair Hinge", "Repair Lock", "1,000.00", "200.00", "Lines: 3", "1,200.00"});

    // The quotations list leaves out what was paid.
    Choose(window->cmb_s_Scr_Type, "Quotation");
    Choose(window->cmb_s_GroupBy, "None");
    const QString quotations = printed(window->cmd_Print, &caption);
    EXPECT_EQ(caption, "QUOTATIONS");
    Contains(quotations, {"Quotations", "875.00", "Documents: 1"});
    EXPECT_FALSE(quotations.contains("Balance"));
}

TEST_F(SalesReports, BalancesPlainAndGrouped)
{
    Choose(window->cmb_s_Scr_Type, "Invoice");
    QString caption;
    const QString plain = printed(window->cmd_Balance, &caption);
    EXPECT_EQ(caption, "BALANCES");
    Contains(plain, {"Invoice Balances", "From Jan 01, 2026 to Mar 10, 2026", "Acme Tools", "Birch Ltd", "918.75",
                     "418.75", "150.00", "Documents: 2", "1,068.75", "568.75"});

    Choose(window->cmb_s_GroupBy, "Employees");
    const QString byEmployee = printed(window->cmd_Balance, &caption);
    EXPECT_EQ(caption, "BALANCES BY EMPLOYEE");
    Contains(byEmployee, {"Bea Lind", "Cy Moss", "Documents: 1", "568.75"});

    // The button follows the type and the grouping as they stand, whichever was chosen last.
    Choose(window->cmb_s_GroupBy, "Customers");
    EXPECT_TRUE(window->cmd_Balance->isEnabled());
    Choose(window->cmb_s_Scr_Type, "Quotation");
    EXPECT_FALSE(window->cmd_Balance->isEnabled());
    Choose(window->cmb_s_Scr_Type, "Invoice");
    const QString byCustomer = printed(window->cmd_Balance, &caption);
    EXPECT_EQ(caption, "BALANCES BY CUSTOMER");
    Contains(byCustomer, {"Acme Tools", "Birch Ltd", "418.75", "568.75"});

    // "Services" has no balance list of its own: no balance print, whatever the type chosen after it.
    Choose(window->cmb_s_GroupBy, "Services");
    EXPECT_FALSE(window->cmd_Balance->isEnabled());
    Choose(window->cmb_s_Scr_Type, "Quotation");
    Choose(window->cmb_s_Scr_Type, "Invoice");
    EXPECT_FALSE(window->cmd_Balance->isEnabled());
    Choose(window->cmb_s_GroupBy, "None");
    printed(window->cmd_Balance, &caption);
    EXPECT_EQ(caption, "BALANCES");
    EXPECT_EQ(core::App().Report.ReportType, 28);
}

// Every list and balance print holds the documents of its first and last day
// and none of the days around them, in every month and grouping.
TEST_F(SalesReports, ListsHoldTheDocumentsOfTheirFirstAndLastDay)
{
    exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
         "inv_status, inv_mode_id, inv_madeby_id, inv_type) values "
         "(10, '000010', 5, 2, '2025-12-31', 0, 3, 1, 2, 2), (11, '000011', 5, 2, '2026-01-01', 0, 3, 1, 2, 2), "
         "(12, '000012', 6, 3, '2026-10-31', 0, 3, 1, 2, 2), (13, '000013', 6, 3, '2026-11-01', 0, 3, 1, 2, 2)");
    exec("insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) values "
         "(10, 10, 7, 1, 100), (11, 11, 7, 1, 100), (12, 12, 8, 1, 50), (13, 13, 8, 1, 50)");
    Choose(window->cmb_s_Scr_Type, "Invoice");
    struct Range {
        QDate from, to;
        QStringList in, out;
    };
    const Range ranges[] = {
        {{2026, 1, 1}, {2026, 10, 31}, {"000011", "000012", "000001", "000002"}, {"000010", "000013", "000003"}},
        {{2025, 12, 31}, {2025, 12, 31}, {"000010"}, {"000011", "000003", "000001"}},
        {{2026, 2, 3}, {2026, 3, 4}, {"000001", "000002"}, {"000011", "000012"}},
    };
    for (const Range& range : ranges) {
        searchDates(range.from, range.to);
        for (const char* grouping : {"None", "Employees", "Services", "Customers"}) {
            Choose(window->cmb_s_GroupBy, grouping);
            QString caption;
            std::vector<platform::ui::CommandButton*> buttons{window->cmd_Print};
            if (window->cmd_Balance->isEnabled())
                buttons.push_back(window->cmd_Balance);
            for (platform::ui::CommandButton* button : buttons) {
                const QString text = printed(button, &caption);
                SCOPED_TRACE(caption.toStdString() + " from " + range.from.toString().toStdString());
                for (const QString& number : range.in)
                    EXPECT_TRUE(text.contains(number)) << number.toStdString() << "\n" << text.toStdString();
                for (const QString& number : range.out)
                    EXPECT_FALSE(text.contains(number)) << number.toStdString() << "\n" << text.toStdString();
            }
        }
    }
}

// A document's net is its fees less the discount rounded once to the cent,
// and its balance that net less its payments: one figure on the screen, in
// the stored totals, the list and its totals, the printed document, the
// balance list and the reminders. Each document is paid to the balance the
// screen shows (or a cent beyond it) through the payment entry.
TEST_F(SalesReports, ADocumentsNetAndBalanceAreOneFigureEverywhere)
{
    testsupport::ClearSalesDocuments();
    exec("insert into services (service_id, service_name, service_price, service_parentid) values (9, 'Bolt', 5, 1)");
    struct Case {
        const char* name;
        const char* lines; // inv_services rows of document 1
        double discount;
        double firstPaid;
        const char* net;
        const char* before; // the balance before the payment entry
        const char* pay;    // typed in the payment panel; empty: the shown balance
        const char* after;
        const char* status;
    };
    const Case cases[] = {
        {"three lines of 12,349,523.50 with 5 % off",
         "(1, 1, 7, 1, 10000000), (2, 1, 8, 2, 1000000), (3, 1, 9, 1, 349523.5)", 5, 4000000, "11,732,047.33",
         "7,732,047.33", "", "0.00", "Paid"},
        {"a net of half a cent", "(1, 1, 7, 1, 2.01)", 50, 0.5, "1.01", "0.51", "", "0.00", "Paid"},
        {"paid a cent beyond", "(1, 1, 7, 1, 2.01)", 50, 0.5, "1.01", "0.51", "0.52", "-0.01", "Advance Paid"},
        {"no discount", "(1, 1, 7, 1, 100)", 0, 40, "100.00", "60.00", "", "0.00", "Paid"},
    };
    Choose(window->cmb_s_Scr_Type, "Invoice");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ClearSalesDocuments();
        exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
             "inv_status, inv_mode_id, inv_madeby_id, inv_type, inv_notes) values "
             "(1, 'B-1', 5, 2, '2026-03-02', :discount, 2, 1, 2, 2, '')",
             {{":discount", c.discount}});
        exec(QStringLiteral("insert into inv_services values %1").arg(QString::fromUtf8(c.lines)));
        exec("insert into inv_payments values (1, 1, '2026-03-02', :paid, 1, 2, null, null)", {{":paid", c.firstPaid}});
        window->cmd_Search->click();
        ASSERT_EQ(window->listedDocuments().size(), 1u);

        // Before: the screen and the reminders show the same balance.
        testsupport::ClickGridCell(window->grd_Invoice, 1, 7);
        ASSERT_EQ(window->openedDocumentId(), 1);
        EXPECT_EQ(window->txt_NetFee->text(), c.net);
        EXPECT_EQ(window->txt_Balance->text(), c.before);
        std::vector<core::InvoiceBalanceRow> open = core::ReadInvoiceBalances();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(platform::db::FormatMoney(open[0].balance.value_or(0)), c.before);

        Choose(window->cmb_Scr_Type, "Payment Balance");
        QTest::keyClicks(window->txt_CustomerPaid, *c.pay ? QString::fromUtf8(c.pay) : window->txt_Inv_Balance->text());
        EXPECT_EQ(window->txt_Paid_Balance->text(), c.after);
        messages.expectOk();
        window->cmd_Modify->click();
        EXPECT_EQ(messages.last().text, "Edited Successfully");

        // After: every place reads net | balance | status alike.
        const QString expected = QStringLiteral("%1 | %2 | %3").arg(c.net, c.after, c.status);
        const auto figures = [](const QString& net, const QString& balance, const QString& status) {
            return QStringLiteral("%1 | %2 | %3").arg(net, balance, status);
        };
        window->cmd_Search->click();
        EXPECT_EQ(figures(window->grd_Invoice->textMatrix(1, sales::ColNetAmount),
                          window->grd_Invoice->textMatrix(1, sales::ColBalance),
                          window->grd_Invoice->textMatrix(1, sales::ColStatus)),
                  expected)
            << "the list";
        EXPECT_EQ(figures(window->txt_Tot_NetFee->text(), window->txt_Tot_Balance->text(), c.status), expected)
            << "the list's totals";
        testsupport::ClickGridCell(window->grd_Invoice, 1, 7);
        EXPECT_EQ(figures(window->txt_NetFee->text(), window->txt_Balance->text(), window->txt_PaymentStatus->text()),
                  expected)
            << "the screen";
        const double gross = scalar("select sum(inv_qty * inv_price) from inv_services").toDouble();
        const double paid = scalar("select sum(inv_pay_amount) from inv_payments").toDouble();
        const double net = sales::DocumentNet(gross, c.discount);
        EXPECT_EQ(figures(platform::db::FormatMoney(net), platform::db::FormatMoney(sales::DocumentBalance(net, paid)),
                          sales::StatusText(scalar("select inv_status from invoices").toInt())),
                  expected)
            << "the record functions";
        EXPECT_EQ(figures(platform::db::FormatMoney(scalar("select inv_net from inv_totals").toDouble()),
                          platform::db::FormatMoney(scalar("select inv_balance from inv_totals").toDouble()),
                          scalar("select payment_status_name from payment_status, invoices "
                                 "where payment_status_id = inv_status")
                              .toString()),
                  expected)
            << "the stored totals";
        EXPECT_TRUE(core::ReadInvoiceBalances().empty()) << "the reminders list open balances only";

        QString caption;
        const QString document = printed(window->cmd_View, &caption);
        Contains(document, {c.net, c.after, c.status});
        const QString balances = printed(window->cmd_Balance, &caption);
        EXPECT_EQ(caption, "BALANCES");
        Contains(balances, {c.net, c.after});
        window->cmd_Add->click();
    }
}

// A line an older build stored as 53 x 333.335 is 17,666.755 (a binary
// product a hair below it): at 0 % discount its Fees, its net and its balance
// are one figure on the list and its totals, the opened document, the printed
// document (Discount 0.00) and the printed lists.
TEST_F(SalesReports, AtNoDiscountTheNetIsTheFeesOnEveryScreenAndPrint)
{
    struct Case {
        const char* name;
        double quantity;
        const char* fees;
        const char* below; // rounded on the binary product
    };
    const Case cases[] = {{"53 x 333.335", 53, "17,666.76", "17,666.75"}, {"3 x 333.335", 3, "1,000.01", "1,000.00"}};
    static const QRegularExpression money(QStringLiteral("-?[0-9][0-9,]*\\.[0-9]{2}\\b"));
    // The money figures of the first printed line that holds the pattern.
    const auto figures = [](const QString& text, const QString& pattern) {
        const QRegularExpression line(QStringLiteral("^.*%1.*$").arg(pattern), QRegularExpression::MultilineOption);
        QStringList found;
        for (auto it = money.globalMatch(line.match(text).captured()); it.hasNext();)
            found << it.next().captured();
        return found;
    };
    Choose(window->cmb_s_Scr_Type, "Invoice");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fees = QString::fromUtf8(c.fees);
        testsupport::ClearSalesDocuments();
        exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
             "inv_status, inv_mode_id, inv_madeby_id, inv_type, inv_notes) values "
             "(1, 'B-1', 5, 2, '2026-03-02', 0, 3, 1, 2, 2, '')");
        exec("insert into inv_services values (1, 1, 7, :quantity, 333.335)", {{":quantity", c.quantity}});
        window->cmd_Search->click();
        ASSERT_EQ(window->listedDocuments().size(), 1u);
        const auto cells = [this](std::initializer_list<int> cols) {
            QStringList shown;
            for (const int col : cols)
                shown << window->grd_Invoice->textMatrix(1, col);
            return shown.join(" | ");
        };
        EXPECT_EQ(cells({sales::ColAmount, sales::ColDiscount, sales::ColNetAmount}),
                  QStringLiteral("%1 | 0.00 | %1").arg(fees))
            << "the list";
        EXPECT_EQ(QStringList({window->txt_Tot_Fee->text(), window->txt_Tot_NetFee->text()}).join(" | "),
                  QStringLiteral("%1 | %1").arg(fees))
            << "the list's totals";
        testsupport::ClickGridCell(window->grd_Invoice, 1, 7);
        ASSERT_EQ(window->openedDocumentId(), 1);
        EXPECT_EQ(QStringList({window->txt_Fees->text(), window->txt_NetFee->text(), window->txt_Balance->text()})
                      .join(" | "),
                  QStringLiteral("%1 | %1 | %1").arg(fees))
            << "the opened document";

        QString caption;
        const QString document = printed(window->cmd_View, &caption);
        EXPECT_EQ(figures(document, "^ *Fees +[0-9]"), QStringList{fees}) << document.toStdString();
        EXPECT_EQ(figures(document, "Discount "), QStringList{"0.00"}) << document.toStdString();
        EXPECT_EQ(figures(document, "Net Fees "), QStringList{fees}) << document.toStdString();
        EXPECT_EQ(figures(document, "Repair Hinge"), (QStringList{"333.34", fees})) << document.toStdString();
        for (platform::ui::CommandButton* list : {window->cmd_Print, window->cmd_Balance}) {
            SCOPED_TRACE(list->objectName().toStdString());
            const QString text = printed(list, &caption);
            // Fees and net are one figure on the row and in the totals; the rest
            // (a discount, nothing paid) print 0.00.
            for (const QString& pattern : {QStringLiteral("B-1 "), QStringLiteral("Documents: 1")}) {
                const QStringList row = figures(text, pattern);
                for (const QString& figure : row)
                    EXPECT_TRUE(figure == fees || figure == "0.00") << figure.toStdString() << "\n"
                                                                    << text.toStdString();
                EXPECT_GE(row.count(fees), pattern.startsWith('B') ? 2 : 1) << text.toStdString();
            }
        }
        for (const QString& text : {document, printed(window->cmd_Print, &caption)}) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.below))) << text.toStdString();
            EXPECT_FALSE(text.contains("-0.01")) << text.toStdString();
        }
    }
}

// Figures an older build stored to a fraction of a cent (discounts of
// 12.125 % and 33.3333 %, payments of 40.005, 878.755 and 100.125) print
// whole and add up: a printed document's fees less its discount are its net,
// its net less what it prints as paid is its balance, the balance the screen
// shows; and every figure column of the lists adds up to its printed total.
TEST_F(SalesReports, PrintedFiguresAddUpWhereFiguresWereStoredToAFractionOfACent)
{
    testsupport::ClearSalesDocuments();
    struct Document {
        int id;
        double discount;
        double paid;
        const char* shownDiscount;
    };
    const Document documents[] = {
        {1, 12.125, 40.005, "12.125"}, {2, 12.125, 878.755, "12.125"}, {3, 33.3333, 100.125, "33.3333"}};
    for (const Document& d : documents) {
        exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, inv_discount, "
             "inv_status, inv_mode_id, inv_madeby_id, inv_type, inv_notes) values "
             "(:id, 'B-' || :id, 5, 2, '2026-03-02', :discount, 2, 1, 2, 2, '')",
             {{":id", d.id}, {":discount", d.discount}});
        exec("insert into inv_services values (:id, :id, 7, 10, 100)", {{":id", d.id}});
        exec("insert into inv_payments values (:id, :id, '2026-03-02', :paid, 1, 2, null, null)",
             {{":id", d.id}, {":paid", d.paid}});
    }
    Choose(window->cmb_s_Scr_Type, "Invoice");
    window->cmd_Search->click();
    ASSERT_EQ(window->listedDocuments().size(), 3u);

    static const QRegularExpression money(QStringLiteral("-?[0-9][0-9,]*\\.[0-9]{2}\\b"));
    // The money figures of a printed line, in cents.
    const auto figures = [](const QString& line) {
        std::vector<long long> cents;
        for (auto it = money.globalMatch(line); it.hasNext();)
            cents.push_back(std::llround(it.next().captured().remove(',').toDouble() * 100));
        return cents;
    };
    const auto lineWith = [](const QString& text, const QString& pattern) {
        const QRegularExpression line(QStringLiteral("^.*%1.*$").arg(pattern), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(text);
        EXPECT_TRUE(match.hasMatch()) << pattern.toStdString() << "\n" << text.toStdString();
        return match.captured();
    };

    QString caption;
    for (const Document& d : documents) {
        SCOPED_TRACE(d.id);
        const auto& listed = window->listedDocuments();
        const auto row = std::find_if(listed.begin(), listed.end(), [&](const auto& r) { return r.id == d.id; });
        ASSERT_NE(row, listed.end());
        testsupport::ClickGridCell(window->grd_Invoice, int(row - listed.begin()) + 1, 7);
        ASSERT_EQ(window->openedDocumentId(), d.id);
        const QString text = printed(window->cmd_View, &caption);
        EXPECT_TRUE(text.contains(QRegularExpression(
            QStringLiteral("Discount +%1 ?%").arg(QRegularExpression::escape(QString::fromUtf8(d.shownDiscount))))))
            << text.toStdString();
        const std::vector<long long> fees = figures(lineWith(text, "Fees +[0-9]"));
        const std::vector<long long> discount = figures(lineWith(text, "Discount "));
        const std::vector<long long> net = figures(lineWith(text, "Net Fees "));
        const std::vector<long long> paid = figures(lineWith(text, "Paid +[0-9]"));
        const std::vector<long long> balance = figures(lineWith(text, "Balance +-?[0-9]"));
        ASSERT_EQ(fees.size() + discount.size() + net.size() + paid.size() + balance.size(), 5u);
        EXPECT_EQ(fees[0] - discount[0], net[0]);
        EXPECT_EQ(net[0] - paid[0], balance[0]);
        EXPECT_EQ(platform::db::FormatMoney(balance[0] / 100.0), window->txt_Balance->text());
    }

    // The lists: each document's net less its paid is its balance, and each
    // column adds up to the total below it.
    // The last three figures of each row of a list and of its totals: net, paid and balance.
    const auto lastThree = [](const std::vector<long long>& figures) {
        EXPECT_GE(figures.size(), 3u);
        return figures.size() < 3 ? std::vector<long long>(3, 0)
                                  : std::vector<long long>(figures.end() - 3, figures.end());
    };
    const auto addsUp = [&](const QString& text) {
        std::vector<long long> sums(3, 0);
        for (const Document& d : documents) {
            const QString line = lineWith(text, QStringLiteral("B-%1 ").arg(d.id));
            const std::vector<long long> row = lastThree(figures(line));
            for (size_t c = 0; c < 3; ++c)
                sums[c] += row[c];
            EXPECT_EQ(row[0] - row[1], row[2]) << line.toStdString();
        }
        EXPECT_EQ(lastThree(figures(lineWith(text, "Documents: 3"))), sums) << text.toStdString();
    };
    {
        SCOPED_TRACE("the balance list");
        addsUp(printed(window->cmd_Balance, &caption));
    }
    {
        SCOPED_TRACE("the invoice list");
        const QString list = printed(window->cmd_Print, &caption);
        addsUp(list);
        // The screen's list shows each Paid as the print does, and the same total under it.
        const auto& listed = window->listedDocuments();
        for (const Document& d : documents) {
            SCOPED_TRACE(d.id);
            const auto row = std::find_if(listed.begin(), listed.end(), [&](const auto& r) { return r.id == d.id; });
            ASSERT_NE(row, listed.end());
            const std::vector<long long> printedRow =
                lastThree(figures(lineWith(list, QStringLiteral("B-%1 ").arg(d.id))));
            EXPECT_EQ(window->grd_Invoice->textMatrix(int(row - listed.begin()) + 1, sales::ColPaid).toStdString(),
                      platform::db::FormatMoney(printedRow[1] / 100.0).toStdString());
        }
        EXPECT_EQ(
            window->txt_Tot_Paid->text().toStdString(),
            platform::db::FormatMoney(lastThree(figures(lineWith(list, "Documents: 3")))[1] / 100.0).toStdString());
    }
}

// Quantities with decimals, as the screen takes them: the line amounts of a
// document, printed on it and in the list by service, add up to its Fees.
TEST_F(SalesReports, PrintedLineAmountsAddUpToTheFees)
{
    // Birch's invoice: half a lock and half a hinge at 10.25 each.
    exec("update inv_services set inv_qty=0.5, inv_price=10.25 where inv_services_id=4");
    exec("insert into inv_services (inv_services_id, inv_id, inv_service_id, inv_qty, inv_price) values "
         "(6, 3, 7, 0.5, 10.25)");
    window->cmd_Search->click();
    const auto& listed = window->listedDocuments();
    const auto row = std::find_if(listed.begin(), listed.end(), [](const auto& r) { return r.id == 3; });
    ASSERT_NE(row, listed.end());
    testsupport::ClickGridCell(window->grd_Invoice, int(row - listed.begin()) + 1, 7);
    ASSERT_EQ(window->openedDocumentId(), 3);
    EXPECT_EQ(window->txt_Fees->text(), "10.25");

    static const QRegularExpression money(QStringLiteral("-?[0-9][0-9,]*\\.[0-9]{2}\\b"));
    // The last money figure of every printed line that holds the pattern, in cents.
    const auto lastFigures = [](const QString& text, const QString& pattern) {
        std::vector<long long> cents;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.contains(QRegularExpression(pattern))) {
                QString last;
                for (auto it = money.globalMatch(line); it.hasNext();)
                    last = it.next().captured();
                if (!last.isEmpty())
                    cents.push_back(std::llround(last.remove(',').toDouble() * 100));
            }
        return cents;
    };
    QString caption;
    const QString document = printed(window->cmd_View, &caption);
    // The lines in the order they were entered: the earlier takes the odd cent.
    EXPECT_EQ(lastFigures(document, "Repair (Lock|Hinge)"), (std::vector<long long>{513, 512}))
        << document.toStdString();
    EXPECT_EQ(lastFigures(document, "^ *Fees +[0-9]"), std::vector<long long>{1025}) << document.toStdString();

    Choose(window->cmb_s_Scr_Type, "Invoice");
    Choose(window->cmb_s_GroupBy, "Services");
    const QString byService = printed(window->cmd_Print, &caption);
    const std::vector<long long> lines = lastFigures(byService, "000002");
    ASSERT_EQ(lines.size(), 2u) << byService.toStdString();
    EXPECT_EQ(lines[0] + lines[1], 1025) << byService.toStdString();
}

// The list by service shares out the line amounts of the documents it prints
// alone: a document of another year or of another type, however many lines
// finer than the cent it holds, adds no work to the print (counted in the
// database's own steps: fewer than one for each of its lines).
// Customers, employees and services whose names share a long beginning: every
// list and balance print shows both of each pair, each keeping the end that
// tells it apart.
TEST_F(SalesReports, NamesThatShareALongBeginningPrintApart)
{
    exec("update customers set customer_name = 'Global Camera Trading Company Model ' || "
         "(customer_id - 4) || '00 Limited'");
    exec("update employees set emp_firstname = 'Abdullah Mohammed', emp_lastname = "
         "case emp_id when 2 then 'Al Mansouri Bin Rashid Ibrahim' else 'Al Mansouri Bin Rashid Hassan' end "
         "where emp_id in (2, 3)");
    exec("update service_category set srv_cat_name = 'Air Conditioning-Services' where srv_cat_id = 1");
    exec("update services set service_name = 'Air Conditioning-Split Unit Maintenance Model ' || "
         "(service_id - 6) || '00'");
    const QStringList customers = {"Global Camera Trading Company Model 100 Limited",
                                   "Global Camera Trading Company Model 200 Limited"};
    const QStringList employees = {"Abdullah Mohammed Al Mansouri Bin Rashid Ibrahim",
                                   "Abdullah Mohammed Al Mansouri Bin Rashid Hassan"};
    const QStringList services = {"Air Conditioning-Services Air Conditioning-Split Unit Maintenance Model 100",
                                  "Air Conditioning-Services Air Conditioning-Split Unit Maintenance Model 200"};
    struct Case {
        const char* caption;
        const char* groupBy;
        bool balance;
        std::vector<QStringList> names;
    };
    const Case cases[] = {
        {"INVOICES", "None", false, {customers, employees}},
        {"INVOICES BY EMPLOYEE", "Employees", false, {customers, employees}},
        {"INVOICES BY CUSTOMER", "Customers", false, {customers, employees}},
        {"INVOICES BY SERVICE", "Services", false, {customers, services}},
        {"BALANCES", "None", true, {customers, employees}},
        {"BALANCES BY EMPLOYEE", "Employees", true, {customers, employees}},
        {"BALANCES BY CUSTOMER", "Customers", true, {customers, employees}},
    };
    Choose(window->cmb_s_Scr_Type, "Invoice");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Choose(window->cmb_s_GroupBy, c.groupBy);
        QString caption;
        printed(c.balance ? window->cmd_Balance : window->cmd_Print, &caption);
        ASSERT_EQ(caption, c.caption);
        const auto& report = *core::frm_Report::Instance()->CRT_VIEWER->report();
        QStringList texts;
        for (int page = 0; page < report.pageCount(); ++page)
            texts << report.pageTexts(page);
        for (const QStringList& pair : c.names)
            EXPECT_TRUE(testsupport::ShowsBothApart(texts, pair[0], pair[1]));
    }
}

TEST_F(SalesReports, TheListByServiceSharesOutThePrintedDocumentsAlone)
{
    struct Case {
        const char* name;
        const char* date;
        int type;
    };
    const Case cases[] = {
        {"an invoice of last year", "2025-06-01", sales::Invoice},
        {"a quotation of this year", "2026-02-10", sales::Quotation},
        {"a receipt of this year", "2026-02-11", sales::Receipt},
    };
    constexpr int kLines = 2000;
    Choose(window->cmb_s_Scr_Type, "Invoice");
    Choose(window->cmb_s_GroupBy, "Services");
    sqlite3* db = platform::db::SqliteHandle(core::DbConnection());
    // The print's steps and its text.
    const auto print = [&] {
        long long steps = 0;
        sqlite3_progress_handler(
            db, 1,
            [](void* counted) {
                ++*static_cast<long long*>(counted);
                return 0;
            },
            &steps);
        QString caption;
        const QString text = printed(window->cmd_Print, &caption);
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        return std::pair{steps, text};
    };
    const auto [alone, plain] = print();
    Contains(plain, {"Repair Hinge", "Repair Lock", "Lines: 3", "1,200.00"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("insert into invoices (inv_id, inv_number, inv_customer_id, inv_employee_id, inv_date, "
                            "inv_discount, inv_status, inv_mode_id, inv_madeby_id, inv_type, inv_notes) values "
                            "(9, '000009', 6, 3, '%1', 0, 3, 2, 3, %2, '')")
                 .arg(QString::fromLatin1(c.date))
                 .arg(c.type));
        exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                            "insert into inv_services (inv_id, inv_service_id, inv_qty, inv_price) "
                            "select 9, 8, 0.5, 10.25 from n")
                 .arg(kLines));
        const auto [steps, text] = print();
        EXPECT_LT(steps - alone, kLines) << steps << " steps against " << alone;
        EXPECT_FALSE(text.contains("000009")) << text.toStdString();
        Contains(text, {"Lines: 3", "1,200.00"});
        exec("delete from inv_services where inv_id = 9");
        exec("delete from invoices where inv_id = 9");
    }
}

} // namespace
