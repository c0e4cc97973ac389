// The Customer File's search side driven as a user drives it: typing into
// the search box opens the pick list, a pick lists and loads that customer,
// "Search" filters the list, and the prints request their kinds and print
// the customers on paper.
#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "CustomerMasters.h"
#include "core/AppState.h"
#include "core/ReportKinds.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Report.h"
#include "customers/CustomerSearch.h"
#include "customers/frm_Customer_File.h"
#include "platform/db/Db.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "support/Controls.h"
#include "support/DamagedPage.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"

using customers::frm_Customer_File;

namespace {

// Grid column of the customer key: the bare customer (id 4) reads "4" there further down, while
// column 4 holds the name in grd_Customers.
constexpr int kColKey = 1;
constexpr int kColName = 4;

// Each test starts from the rows SetUp inserts, with the Customer File screen open and the report
// templates for kinds 9 to 14 installed; window, messages, exec and open come from ScreenFixture.
class CustomerSearchWindow : public testsupport::ScreenFixture<frm_Customer_File> {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the database exists before the inserts below reach it.
        ScreenFixture::SetUp();
        // Three filed customers with their children, and one bare customer of the sales-call dialog.
        testsupport::AddCustomerMasters();
        // Department 2 is what Ann Abbot's contact_department points at, so the customer file
        // print can show "Purchasing".
        exec("insert into departments (dept_id, dept_name) values (2, 'Purchasing')");
        // Customer 2 names customer 1 as its parent company, which the child print checks;
        // customer 3's file "F-17" is what the search "F-1" matches. Both Abbot's and Cabra's
        // names contain "ab" in some letter case, Delta's does not.
        exec("insert into customers (customer_id, customer_name, customer_parent_company, customer_file, "
             "customer_date, customer_grade, customer_phone, customer_fax, customer_address, customer_city, "
             "customer_state, customer_zip, customer_country, customer_website, customer_email, customer_notes, "
             "customer_status) values "
             "(1, 'Abbot Freight', 0, '000001', '2026-03-02', 'A', '555-0101', '555-0109', '12 Dock Road', "
             "'Harbour', 'Coast', '4100', 1, 'abbot.example', 'desk@abbot.example', 'Pays on time', 1), "
             "(2, 'Cabra Stores', 1, '000002', '2026-04-11', 'B', '555-0202', '', '7 Main Street', 'Inland', '', "
             "'2200', 4, '', 'info@cabra.example', '', 1), "
             "(3, 'Delta Mart', 0, 'F-17', '2026-05-20', 'A', '555-0303', '', '', 'Delta', '', '', 4, '', '', '', 1)");
        // Only name and phone are set, so every other column keeps its default; "Abe" still
        // matches "ab", and the tests check that this row is listed and printed although it has no
        // country, rep or business field.
        exec("insert into customers (customer_id, customer_name, customer_phone) values (4, 'Bare Abe', '555-0404')");
        // Abbot has employees 2 and 3, printed together as "Bea Lind, Cy Moss"; the bare customer
        // has no rep, so the Employee grouping prints it under "(none)".
        exec("insert into customer_reps (customer_rep_id, customer_id, emp_id) values (1, 1, 2), (2, 1, 3), "
             "(3, 2, 3), (4, 3, 2)");
        exec("insert into customer_business_fields (customer_business_fields_id, customer_id, business_field_id) "
             "values (1, 1, 1), (2, 1, 2), (3, 2, 1), (4, 3, 0)");
        // Two contacts belong to Abbot and one to Cabra, so each customer file print can be
        // checked to carry only its own contacts.
        exec("insert into contact_persons (contact_id, customer_id, contact_name, contact_designation, "
             "contact_department, contact_mobile, contact_phone, contact_extension) values "
             "(1, 1, 'Ann Abbot', 3, 2, '0700-1', '555-0111', '12'), (2, 1, 'Rob Keel', 2, 0, '0700-2', '', ''), "
             "(3, 2, 'Cara Stone', 0, 0, '0700-3', '', '')");
        // The ampersand and the apostrophe in the company name are checked on every print, so they
        // must reach the page unescaped.
        core::App().SetupCompanyName = QStringLiteral("Hill & O'Neil Ltd");
        QStringList templates;
        for (int kind = 9; kind <= 14; ++kind)
            templates << core::FindReportKind(kind)->templateName + ".rpt";
        // An assertion failing here ends SetUp before open(), so no test runs on a screen without
        // its templates.
        ASSERT_TRUE(installTemplates(templates));
        open();
    }

    void TearDown() override
    {
        // The screen is closed before its registration is dropped and the base fixture tears the
        // database down.
        closeScreen();
        core::UnregisterScreenWindow(16);
        ScreenFixture::TearDown();
    }

    void search(const QString& text)
    {
        // Selecting all first makes the typed keys replace the previous search instead of
        // appending to it.
        window->txt_s_CustomerName->setFocus();
        window->txt_s_CustomerName->selectAll();
        // An empty text is sent as a Backspace over the selection: keyClicks with an empty string
        // would send no key at all, and the box would keep its old text.
        if (text.isEmpty())
            QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Backspace);
        else
            QTest::keyClicks(window->txt_s_CustomerName, text);
    }

    // Row 0 holds the titles and is skipped; the names are sorted so the expectations do not
    // depend on the grid's order. A list with only its empty placeholder row gives {""}.
    static QStringList names(platform::ui::FlexGrid* grid, int col)
    {
        QStringList shown;
        for (int row = 1; row < grid->rows(); ++row)
            shown << grid->textMatrix(row, col);
        shown.sort();
        return shown;
    }

    // Column 2 of the pick list holds the name. A missing name adds a failure and returns without
    // clicking, so the test goes on with whatever is loaded.
    void pick(const QString& name)
    {
        platform::ui::FlexGrid* grid = window->grd_s_Customers;
        for (int row = 1; row < grid->rows(); ++row)
            if (grid->textMatrix(row, 2) == name) {
                testsupport::ClickGridCell(grid, row, 2);
                return;
            }
        ADD_FAILURE() << "not in the pick list: " << name.toStdString();
    }

    // The report the window shows, as its viewer has it, saved as a PDF and read back as text.
    QString shownAsPdf()
    {
        const QString pdf = programFolder() + "/shown.pdf";
        // The viewer's report is written as it already stands, without rendering it again;
        // printed() below renders afresh, and the test of a customer changed after printing
        // depends on this difference.
        platform::report::WriteReportPdf(*core::frm_Report::Instance()->CRT_VIEWER->report(), pdf);
        QProcess text;
        // With "-" as the output file pdftotext writes the text to standard output; -layout keeps
        // each printed line on one text line.
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished());
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    // The report now shown, printed to PDF and read back as text.
    QString printed(const QString& pdfName)
    {
        core::frm_Report* report = core::frm_Report::Instance();
        if (!report || !report->report()) {
            ADD_FAILURE() << "no report shown";
            return {};
        }
        const QString pdf = programFolder() + "/" + pdfName + ".pdf";
        // Rendering against the current connection means the page reflects the database as it is
        // at the time of the call.
        platform::report::WriteReportPdf(*report->report()->render(core::DbConnection()), pdf);
        // When the variable is set, each PDF is also copied there for inspection; QFile::copy does
        // not overwrite a file that already exists.
        if (!qEnvironmentVariableIsEmpty("CUSTOMER_PDF_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("CUSTOMER_PDF_DIR") + "/" + pdfName + ".pdf");
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished());
        return QString::fromUtf8(text.readAllStandardOutput());
    }
};

TEST_F(CustomerSearchWindow, TypingOpensThePickListOfMatchingCustomers)
{
    platform::ui::FlexGrid* pickList = window->grd_s_Customers;
    EXPECT_FALSE(pickList->isVisible());
    // The five groupings are None, Grade, Employee, Country and Business Field, each tried in the
    // print test below.
    EXPECT_EQ(window->cmb_GroupBy->currentText(), "None");
    EXPECT_EQ(window->cmb_GroupBy->count(), 5);

    // Each typed text replaces the previous one. "ab" finds three names without regard to letter
    // case, "0303" only Delta's phone, and "F-1" only Delta's File #; "%" and "O'" must find
    // nothing, so neither acts as a wildcard or ends a quoted string.
    struct Case {
        const char* typed;
        QStringList found;
    } cases[] = {
        {"ab", {"Abbot Freight", "Bare Abe", "Cabra Stores"}}, // names, any letter case
        {"0303", {"Delta Mart"}},                              // phone
        {"F-1", {"Delta Mart"}},                               // File #
        {"zz", {}},                                            // nothing: the list closes
        {"%", {}},                                             // a wildcard only matches itself
        {"O'", {}},                                            // a quote is only a character
        {"", {"Abbot Freight", "Bare Abe", "Cabra Stores", "Delta Mart"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        search(QString::fromUtf8(c.typed));
        // The pick list is shown exactly when something matched.
        EXPECT_EQ(pickList->isVisible(), !c.found.isEmpty());
        if (!c.found.isEmpty()) {
            EXPECT_EQ(names(pickList, 2), c.found);
        }
    }
    EXPECT_EQ(pickList->textMatrix(0, 2), "Name");
    // Column 1 has width 0, so the key column is present but hidden.
    EXPECT_EQ(pickList->colWidth(1), 0);
    EXPECT_EQ(messages.boxes().size(), 0u);

    // Esc first closes the pick list, then the screen.
    QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Escape);
    EXPECT_FALSE(pickList->isVisible());
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(CustomerSearchWindow, PickListsLoadsAndNarrowsThePrintUntilTheTextChanges)
{
    search("ab");
    pick("Cabra Stores");
    EXPECT_FALSE(window->grd_s_Customers->isVisible());
    // Picking keeps the typed text in the box, records the customer's id in the tag, narrows
    // grd_Customers to that one customer and loads it for editing.
    EXPECT_EQ(window->txt_s_CustomerName->text(), "ab");
    EXPECT_EQ(window->CurrentCustomerId, 2);
    EXPECT_EQ(window->grd_s_Customers_Tag, "2");
    EXPECT_EQ(names(window->grd_Customers, kColName), QStringList{"Cabra Stores"});
    EXPECT_EQ(window->txt_CustomerName->text(), "Cabra Stores");
    EXPECT_EQ(window->entryMode(), "Edit");
    EXPECT_TRUE(window->cmd_View->isEnabled());

    // "Search" and "Customer List" keep to the pick.
    window->cmb_GroupBy->setListIndex(window->cmb_GroupBy->findText("Grade"));
    QTest::mouseClick(window->cmd_Search, Qt::LeftButton);
    EXPECT_EQ(names(window->grd_Customers, kColName), QStringList{"Cabra Stores"});
    QTest::mouseClick(window->cmd_Report, Qt::LeftButton);
    ASSERT_NE(core::frm_Report::Instance(), nullptr);
    EXPECT_EQ(core::frm_Report::Instance()->report()->selectionFormula(), "{customers.customer_id}=2");
    EXPECT_EQ(core::App().Report.ReportType, 11);
    const QString page = printed("picked");
    EXPECT_TRUE(page.contains("Cabra Stores"));
    EXPECT_FALSE(page.contains("Abbot Freight"));

    // A changed text forgets the pick: the three like terms come back.
    search("ab");
    EXPECT_TRUE(window->grd_s_Customers_Tag.isEmpty());
    // Esc closes the pick list without picking, leaving only the text for Search.
    QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Escape);
    QTest::mouseClick(window->cmd_Search, Qt::LeftButton);
    // The bare customer has no country but is listed all the same.
    EXPECT_EQ(names(window->grd_Customers, kColName), (QStringList{"Abbot Freight", "Bare Abe", "Cabra Stores"}));
    EXPECT_EQ(messages.boxes().size(), 0u);
}

TEST_F(CustomerSearchWindow, SearchFiltersTheListAndShowsOneEmptyRowWhenNothingIsFound)
{
    struct Case {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"", {"Abbot Freight", "Bare Abe", "Cabra Stores", "Delta Mart"}},
        {"  mart ", {"Delta Mart"}},
        {"_", {""}},
        {"nobody", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        search(QString::fromUtf8(c.typed));
        QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Escape);
        QTest::mouseClick(window->cmd_Search, Qt::LeftButton);
        EXPECT_EQ(names(window->grd_Customers, kColName), c.listed);
    }
    // The empty list still shows its titles and its numbered placeholder row.
    EXPECT_EQ(window->grd_Customers->textMatrix(0, 12), "Country");
    EXPECT_EQ(window->grd_Customers->textMatrix(1, 0), "1");
    EXPECT_EQ(messages.boxes().size(), 0u);

    // A bare customer's row: no File # and no country.
    search("");
    QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Escape);
    QTest::mouseClick(window->cmd_Search, Qt::LeftButton);
    platform::ui::FlexGrid* grid = window->grd_Customers;
    // The bare customer's row shows its key 4 and an empty Country column (12).
    for (int row = 1; row < grid->rows(); ++row)
        if (grid->textMatrix(row, kColName) == "Bare Abe") {
            EXPECT_EQ(grid->textMatrix(row, kColKey), "4");
            EXPECT_EQ(grid->textMatrix(row, 12), "");
        }
}

// A list read over a damaged page of the company file says so in a box that
// names the file, never a list cut short without a word.
TEST_F(CustomerSearchWindow, AListReadOverADamagedPageSaysSoNamingTheCompanyFile)
{
    // The recursive query adds customers 5 to 800, each with 400 "x" characters of address, so the
    // table spans many pages and a full list must read its last, damaged one.
    exec("with recursive k(n) as (select 5 union all select n+1 from k where n<800)"
         " insert into customers (customer_id, customer_name, customer_address) select n, 'Later ' || n,"
         " printf('%.*c', 400, 'x') from k");
    // The table's last leaf garbled.
    ASSERT_TRUE(testsupport::DamageLastPageOf("customers"));

    search("");
    QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Escape);
    // The box is expected before the click, because it appears while Search runs.
    messages.expectOk();
    QTest::mouseClick(window->cmd_Search, Qt::LeftButton);
    ASSERT_EQ(messages.boxes().size(), 1u);
    // The box must name the company database file and carry the word "malformed" from the database
    // error.
    EXPECT_TRUE(messages.last().text.contains(databasePath())) << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains("malformed")) << messages.last().text.toStdString();
}

TEST_F(CustomerSearchWindow, ToolTipsShowTheCellUnderThePointer)
{
    platform::ui::FlexGrid* grid = window->grd_Customers;
    const QRect header = grid->cellRect(0, kColName);
    QTest::mouseMove(grid->viewport(), header.center());
    // An explicit move event is sent as well, so the grid's move handling runs and sets the
    // tooltip of the cell under the pointer, here the Name heading.
    QMouseEvent move(QEvent::MouseMove, QPointF(header.center()), grid->viewport()->mapToGlobal(header.center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    EXPECT_EQ(grid->toolTip(), "Name");
}

TEST_F(CustomerSearchWindow, CustomerListPrintsEachGroupingWithTheTypedText)
{
    struct Case {
        const char* grouping;
        int kind;
        QStringList printedTexts;
    } cases[] = {
        {"None", 10, {"CUSTOMER LIST", "Customers listed: 3"}},
        {"Grade", 11, {"CUSTOMER LIST BY GRADE", "Grade: A", "Grade: B", "Grade: (none)"}},
        {"Employee", 12, {"CUSTOMER LIST BY EMPLOYEE", "Employee: Bea Lind", "Employee: Cy Moss", "Employee: (none)"}},
        {"Country", 13, {"CUSTOMER LIST BY COUNTRY", "Country: Australia", "Country: Canada", "Country: (none)"}},
        {"Business Field",
         14,
         {"CUSTOMER LIST BY BUSINESS FIELD", "Business Field: Retail", "Business Field: Transport",
          "Business Field: (none)"}},
    };
    // The text is typed once and the pick list closed, so every grouping prints by the same text
    // with no pick.
    search("ab");
    QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Escape);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouping);
        window->cmb_GroupBy->setListIndex(window->cmb_GroupBy->findText(c.grouping));
        QTest::mouseClick(window->cmd_Report, Qt::LeftButton);
        core::frm_Report* report = core::frm_Report::Instance();
        ASSERT_NE(report, nullptr);
        ASSERT_NE(report->report(), nullptr);
        EXPECT_EQ(core::App().Report.ReportType, c.kind);
        // The formula matches the text anywhere in name, phone or File #, with "*" as wildcard;
        // Delta Mart matches none of them and must not print.
        EXPECT_EQ(report->report()->selectionFormula(),
                  "{customers.customer_name} like '*ab*' or {customers.customer_phone} like '*ab*' or "
                  "{customers.customer_file} like '*ab*'");
        EXPECT_TRUE(core::App().Report.ReportTitle.isEmpty());
        const QString page = printed(core::FindReportKind(c.kind)->templateName);
        EXPECT_TRUE(page.contains("Hill & O'Neil Ltd"));
        for (const QString& text : c.printedTexts)
            EXPECT_TRUE(page.contains(text)) << "lacks " << text.toStdString();
        // The bare customer has no grade, rep, country or business field and still prints, under
        // each grouping's "(none)" heading.
        EXPECT_TRUE(page.contains("Bare Abe"));
        EXPECT_FALSE(page.contains("Delta Mart"));
    }

    // With no text and no pick every customer is printed.
    search("");
    QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Escape);
    // Index 0 is None: without text or a pick the formula is empty and all four customers print.
    window->cmb_GroupBy->setListIndex(0);
    QTest::mouseClick(window->cmd_Report, Qt::LeftButton);
    EXPECT_TRUE(core::frm_Report::Instance()->report()->selectionFormula().isEmpty());
    const QString page = printed("all");
    EXPECT_TRUE(page.contains("Delta Mart"));
    EXPECT_TRUE(page.contains("Customers listed: 4"));
    // The address, city, state and zip print on one line joined by commas.
    EXPECT_TRUE(page.contains("12 Dock Road, Harbour, Coast 4100"));
    EXPECT_EQ(messages.boxes().size(), 0u);
}

// Words of the given text repeated up to exactly "length" characters.
QString FullLength(const QString& words, int length)
{
    // Whole copies of the words are appended until the length is reached, then the last one is
    // cut: FullLength("ab ", 5) grows "" to "ab ", then "ab ab ", and returns "ab ab".
    QString text;
    while (text.size() < length)
        text += words;
    return text.left(length);
}

// Text of the PDF's first page within the twips from "left" to "right" of
// the page, without spaces and line breaks: a value wrapped in its column
// reads whole here.
QString Column(const QString& pdf, double left, double right)
{
    QProcess text;
    // -layout: without it pdftotext joins a line that ends in "-" to the next and drops the "-".
    text.start("pdftotext",
               {"-layout", "-f", "1", "-l", "1", "-x", QString::number(static_cast<int>(left / 20)), "-y", "0", "-W",
                QString::number(static_cast<int>((right - left) / 20)), "-H", "1200", pdf, "-"});
    EXPECT_TRUE(text.waitForFinished());
    return QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression("\\s"));
}

QString Squeezed(QString text)
{
    // Removing all whitespace lets a value wrapped over several lines be compared whole.
    return text.remove(QRegularExpression("\\s"));
}

TEST_F(CustomerSearchWindow, EveryValueAtItsFullLengthPrintsWholeUnderItsHeading)
{
    // Each value has the full length of its field: the File # is 13 + 37 = 50 characters, the
    // email 88 + 12 = 100, the address and notes 255.
    const QString file = "CF-0123/2026-" + QString(37, QLatin1Char('8'));
    const QString name = FullLength("Northwind Trading ", 50);
    const QString phone = FullLength("555-0101,", 50);
    const QString fax = FullLength("666-0202,", 50);
    const QString email = QString(88, QLatin1Char('m')) + "@example.com";
    const QString website = "www." + QString(42, QLatin1Char('w')) + ".com";
    const QString country = FullLength("Republic Of Farland ", 50);
    const QString address = FullLength("Harbour Lanes ", 255);
    const QString notes = FullLength("Pays late in winter ", 255);
    // None of these values contains a quote, so building the SQL text by concatenation keeps it
    // valid.
    exec("insert into locations (location_id, location_name) values (900, '" + country + "')");
    exec("insert into customers (customer_id, customer_name, customer_file, customer_date, customer_grade, "
         "customer_phone, customer_fax, customer_address, customer_city, customer_state, customer_zip, "
         "customer_country, customer_website, customer_email, customer_notes, customer_status) values (5, '" +
         name + "', '" + file + "', '2026-06-01', 'E', '" + phone + "', '" + fax + "', '" + address + "', '" +
         FullLength("Cityvilles ", 50) + "', '" + FullLength("Statelands ", 50) + "', '" + QString(50, '4') +
         "', 900, '" + website + "', '" + email + "', '" + notes + "', 1)");
    exec("insert into customer_reps (customer_rep_id, customer_id, emp_id) values (9, 5, 2)");
    exec("insert into contact_persons (contact_id, customer_id, contact_name, contact_mobile, contact_phone) values "
         "(9, 5, 'Long Mobile', '" +
         FullLength("0700-1,", 50) + "', '" + FullLength("0800-2,", 50) + "')");

    // The customer list: each value whole in the column of its heading.
    window->cmb_GroupBy->setListIndex(0);
    QTest::mouseClick(window->cmd_Report, Qt::LeftButton);
    const QString page = printed("CRT_CUSTOMERS");
    const QString pdf = programFolder() + "/CRT_CUSTOMERS.pdf";
    const struct {
        const char* heading;
        int x, w;
        QString value;
    } columns[] = {{"File#", 600, 1500, file},       {"Name", 2250, 2700, name},   {"Phone#", 5750, 1600, phone},
                   {"Fax#", 7500, 1600, fax},        {"Email", 9250, 2600, email}, {"Website", 12000, 1900, website},
                   {"Country", 14050, 1348, country}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.heading);
        // Each column's x is offset by 720 twips before cropping, so the heading and the whole
        // value are both expected inside the same strip.
        const QString column = Column(pdf, 720 + c.x, 720 + c.x + c.w);
        EXPECT_TRUE(column.contains(QString::fromUtf8(c.heading))) << column.toStdString();
        EXPECT_TRUE(column.contains(Squeezed(c.value))) << column.toStdString();
    }
    EXPECT_TRUE(Squeezed(page).contains("Notes:" + Squeezed(notes)));
    EXPECT_TRUE(Squeezed(page).contains(Squeezed(address + ", " + FullLength("Cityvilles ", 50))));
    // The bare customer has no address: the next customer follows on the next line.
    const QStringList lines = page.split('\n');
    const qsizetype bare = lines.indexOf(QRegularExpression(".*Bare Abe.*"));
    ASSERT_GE(bare, 0);
    ASSERT_LT(bare + 1, lines.size());
    EXPECT_TRUE(lines[bare + 1].contains("Cabra Stores")) << lines[bare + 1].toStdString();

    // The customer file: the values in their columns, Mobile # and Phone # apart.
    core::frm_Report::Instance()->close();
    search("Northwind");
    pick(name);
    ASSERT_TRUE(window->cmd_View->isEnabled());
    QTest::mouseClick(window->cmd_View, Qt::LeftButton);
    ASSERT_EQ(core::App().Report.ReportType, 9);
    // Only the written PDF is used here, cropped column by column below.
    printed("CRT_CUSTOMER");
    const QString file9 = programFolder() + "/CRT_CUSTOMER.pdf";
    const struct {
        const char* what;
        int x, w;
        QString value;
    } fields[] = {{"phone", 1900, 3300, phone},
                  {"email", 1900, 3300, email},
                  {"website", 1900, 3300, website},
                  {"address", 7266, 3200, address},
                  {"country", 7266, 3200, country},
                  {"mobile", 6500, 1500, FullLength("0700-1,", 50)},
                  {"contact phone", 8150, 1500, FullLength("0800-2,", 50)}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        EXPECT_TRUE(Column(file9, 720 + f.x, 720 + f.x + f.w).contains(Squeezed(f.value)));
    }
    EXPECT_EQ(messages.boxes().size(), 0u);
}

TEST_F(CustomerSearchWindow, TypedQuotesStayInsideTheFormulaText)
{
    // The text is trimmed, and its quote is doubled inside the formula so it stays part of the
    // searched text.
    EXPECT_EQ(customers::CustomerListFormula(0, " O'Neil "),
              "{customers.customer_name} like '*O''Neil*' or {customers.customer_phone} like '*O''Neil*' or "
              "{customers.customer_file} like '*O''Neil*'");
    search("O'Neil");
    QTest::keyClick(window->txt_s_CustomerName, Qt::Key_Escape);
    QTest::mouseClick(window->cmd_Report, Qt::LeftButton);
    ASSERT_NE(core::frm_Report::Instance()->report(), nullptr);
    // The print runs without error and finds no customer, since no name, phone or File # contains
    // "O'Neil".
    EXPECT_TRUE(printed("quote").contains("Customers listed: 0"));
    EXPECT_EQ(messages.boxes().size(), 0u);
}

TEST_F(CustomerSearchWindow, PrintCustomerPrintsTheLoadedCustomerWithItsContactPersons)
{
    // Print Customer stays disabled until a customer has been picked and loaded.
    EXPECT_FALSE(window->cmd_View->isEnabled());
    search("Abbot");
    pick("Abbot Freight");
    ASSERT_TRUE(window->cmd_View->isEnabled());
    QTest::mouseClick(window->cmd_View, Qt::LeftButton);

    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->report(), nullptr);
    EXPECT_EQ(report->windowTitle(), "CUSTOMER FILE");
    EXPECT_EQ(core::App().Report.ReportType, 9);
    EXPECT_EQ(report->report()->selectionFormula(), "{customers.customer_id}=1");
    const QString page = printed("CRT_CUSTOMER");
    // The date stored as 2026-03-02 prints as "Mar 02, 2026", and the reps and business fields
    // print as comma-joined lists.
    for (const char* text :
         {"Hill & O'Neil Ltd", "CUSTOMER FILE", "Abbot Freight", "File # 000001", "Mar 02, 2026", "12 Dock Road",
          "Harbour", "Australia", "desk@abbot.example", "Bea Lind, Cy Moss", "Retail, Transport", "Pays on time",
          "Contact Persons", "Ann Abbot", "Manager", "Purchasing", "0700-1", "Rob Keel", "Buyer"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    // Cara Stone belongs to Cabra, so neither she nor Cabra, though Cabra's parent is Abbot,
    // appears on Abbot's file.
    EXPECT_FALSE(page.contains("Cara Stone"));
    EXPECT_FALSE(page.contains("Cabra Stores"));

    // The child customer names its parent.
    search("Cabra");
    pick("Cabra Stores");
    QTest::mouseClick(window->cmd_View, Qt::LeftButton);
    const QString child = printed("child");
    EXPECT_TRUE(child.contains("Abbot Freight"));
    EXPECT_TRUE(child.contains("Cara Stone"));
    EXPECT_FALSE(child.contains("Ann Abbot"));
    EXPECT_EQ(messages.boxes().size(), 0u);
}

TEST_F(CustomerSearchWindow, ACustomerChangedAfterItsFileIsPrintedPrintsEveryPageAsMade)
{
    // Abbot Freight's contact persons run onto a second page.
    for (int i = 1; i <= 80; ++i)
        exec("insert into contact_persons (contact_id, customer_id, contact_name) values (:id, 1, :name)",
             {{":id", 100 + i}, {":name", QString::asprintf("Contact %02d", i)}});
    search("Abbot");
    pick("Abbot Freight");
    ASSERT_TRUE(window->cmd_View->isEnabled());
    QTest::mouseClick(window->cmd_View, Qt::LeftButton);
    const QString made = printed("made");
    // pdftotext ends each page with a form feed, so two of them mean at least two pages.
    ASSERT_GE(made.count('\f'), 2);

    // Shown again; meanwhile another user takes half of them off, adds one
    // and renames the customer: his save goes through at once.
    core::frm_Report::Instance()->close();
    // The report is shown anew; the other user's write then deletes contacts 141 to 180, half of
    // the 80, adds one and renames the customer.
    QTest::mouseClick(window->cmd_View, Qt::LeftButton);
    ASSERT_TRUE(testsupport::WriteWithoutWaiting(
        databasePath(),
        "delete from contact_persons where contact_id > 140; "
        "insert into contact_persons (contact_id, customer_id, contact_name) values (200, 1, 'Zed Late'); "
        "update customers set customer_name = 'Abbot Renamed' where customer_id = 1"));
    const QString text = shownAsPdf();
    // The viewer's pages must match the first print exactly, with each contact once and nothing of
    // the later write, so every page must have been made from the data read before that write.
    EXPECT_EQ(text.toStdString(), made.toStdString());
    for (int i = 1; i <= 80; ++i)
        EXPECT_EQ(text.count(QString::asprintf("Contact %02d", i)), 1) << i;
    EXPECT_FALSE(text.contains("Zed Late"));
    EXPECT_FALSE(text.contains("Renamed"));
    EXPECT_EQ(messages.boxes().size(), 0u);
}

} // namespace
