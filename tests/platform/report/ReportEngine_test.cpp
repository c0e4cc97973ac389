// The report engine end to end: templates of its own on a small company
// database, drawn to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/db/Db.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ValueFormats.h"
#include "support/CompanyFixture.h"
#include "support/CutText.h"

namespace {

using platform::report::Report;
using platform::report::ReportError;

// Fixture for the end-to-end tests: a t_sales table of five rows, a temporary folder for the PDFs,
// and helpers that render a report, write it as a PDF, run pdftotext on it and reduce its text to
// comparable lines.
class ReportEngineTest : public testsupport::CompanyFixture {
protected:
    // The base fixture is set up before any exec call, so the tables below go into the database
    // the base fixture provides.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // With id as an integer primary key, the five rows get ids 1 to 5 in insertion order. The
        // selection tests rely on this: ids 3, 4 and 5 are Plums, Figs and Dates.
        exec("create table t_sales (id integer primary key, region text, item text, amount real, note text)");
        const char* rows[][3] = {{"North", "Apples", "10"},
                                 {"North", "Pears", "20"},
                                 {"South", "Plums", "5"},
                                 {"South", "Figs", "150"},
                                 {"East", "Dates", "7.5"}};
        // Each row is inserted with named parameters, and the note column stays null in every row.
        for (const auto& row : rows)
            exec("insert into t_sales (region, item, amount) values (:r, :i, :a)",
                 {{":r", row[0]}, {":i", row[1]}, {":a", QString(row[2]).toDouble()}});
    }

    // Draws the report to a PDF and returns its text (one page or all), as
    // pdftotext gives it with the options.
    QString pdfText(const Report& report, int page = 0, const QStringList& options = {"-layout"})
    {
        // Each call renders again from the database, so rows a test inserts before calling are
        // always included. The page count is kept so a test can learn it before asking for single
        // pages.
        const auto rendered = report.render(platform::db::Connection());
        lastPageCount = rendered->pageCount();
        // Every call writes to the same file, so each PDF overwrites the one before it.
        const QString path = folder.path() + "/out.pdf";
        platform::report::WriteReportPdf(*rendered, path);
        QStringList arguments = options;
        // Pages are counted from 1, as pdftotext counts them; 0 means the whole document. Passing
        // the same page to -f and -l limits the output to that page.
        if (page > 0)
            arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
        // The "-" output name makes pdftotext write to standard output, which is read back below.
        arguments << path << "-";
        QProcess process;
        process.start("pdftotext", arguments);
        // Waits up to 30 seconds. A timeout is recorded as a failure, but whatever output was read
        // is still returned, so the comparisons that follow report what went wrong.
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The lines of the text with runs of blanks made single.
    static QStringList Lines(const QString& text)
    {
        // With -layout, pdftotext pads the columns with blanks. simplified() trims the ends and
        // collapses inner runs, so "  Figs      150.00   large" becomes "Figs 150.00 large". Empty
        // lines are dropped, which makes vertical spacing irrelevant to the comparisons.
        QStringList lines;
        for (QString line : text.split('\n')) {
            line = line.simplified();
            if (!line.isEmpty())
                lines << line;
        }
        return lines;
    }

    // Holds the PDFs written by pdfText and by the measuring test; it is removed together with the
    // fixture.
    QTemporaryDir folder;
    // Set by every pdfText call, and 0 until the first one.
    int lastPageCount = 0;
};

// Shared template: a page header with two formula fields, a group per region with its own total, a
// grand total, a row count, a text shown only for amounts above 100, and a page footer with the
// page count. The id column is aliased as "t_sales.id" so formulas can name it as {t_sales.id}.
const char* kGrouped = R"({
  "format": "vm-report/1", "title": "Sales",
  "formulas": [ {"name": "Company", "text": "'Template Co'"}, {"name": "Heading", "text": "'Sales by region'"} ],
  "query": "select id as \"t_sales.id\", region, item, amount from t_sales order by id",
  "groups": [ {"name": "region", "key": "{region}"} ],
  "summaries": [
    {"name": "regionTotal", "of": "{amount}", "reset": "region"},
    {"name": "grand", "of": "{amount}"},
    {"name": "rows", "fn": "count"} ],
  "bands": [
    {"type": "pageHeader", "height": 600, "objects": [
      {"type": "field", "name": "Field1", "x": 0, "y": 0, "w": 6000, "h": 300, "value": "{@Company}"},
      {"type": "field", "name": "Field2", "x": 0, "y": 300, "w": 6000, "h": 300, "value": "{@Heading}"} ]},
    {"type": "groupHeader", "group": "region", "height": 300, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 4000, "h": 280, "value": "'Region ' + {region}"} ]},
    {"type": "detail", "height": 260, "objects": [
      {"type": "field", "x": 500, "y": 0, "w": 3000, "h": 260, "value": "{item}"},
      {"type": "field", "x": 3500, "y": 0, "w": 2000, "h": 260, "value": "{amount}", "format": "money", "align": "right"},
      {"type": "text", "name": "Big", "x": 6000, "y": 0, "w": 1000, "h": 260, "text": "large", "visibleIf": "{amount} > 100"} ]},
    {"type": "groupFooter", "group": "region", "height": 300, "objects": [
      {"type": "field", "x": 500, "y": 0, "w": 3000, "h": 280, "value": "{region} + ' total'"},
      {"type": "field", "x": 3500, "y": 0, "w": 2000, "h": 280, "value": "{#regionTotal}", "format": "money", "align": "right"} ]},
    {"type": "reportFooter", "height": 300, "objects": [
      {"type": "field", "x": 500, "y": 0, "w": 3000, "h": 280, "value": "'All ' + {#rows} + ' rows'"},
      {"type": "field", "x": 3500, "y": 0, "w": 2000, "h": 280, "value": "{#grand}", "format": "money", "align": "right"} ]},
    {"type": "pageFooter", "height": 300, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 4000, "h": 280, "value": "'Page ' + {!PageNumber} + ' of ' + {!PageCount}"} ]}
  ]
})";

// The default formula texts are replaced with setFormula before rendering; the report is then
// checked as a whole list of lines.
TEST_F(ReportEngineTest, GroupsSummariesAndHiddenFields)
{
    auto report = Report::FromJson(kGrouped, "grouped");
    // Formula fields are numbered from 1 in template order, so 1 is Company. The doubled quote
    // inside the formula's string prints as one apostrophe.
    report->setFormula(1, "'Acme''s Trading'");
    const QStringList lines = Lines(pdfText(*report));
    // Groups come in key order; each closes with its own total.
    const QStringList expected = {"Acme's Trading",     "Sales by region",   "Region East",  "Dates 7.50",
                                  "East total 7.50",    "Region North",      "Apples 10.00", "Pears 20.00",
                                  "North total 30.00",  "Region South",      "Plums 5.00",   "Figs 150.00 large",
                                  "South total 155.00", "All 5 rows 192.50", "Page 1 of 1"};
    // Although the query orders by id, the groups print East, North, South. The totals are North
    // 10 + 20 = 30 and South 5 + 150 = 155, and "large" appears only beside Figs, the one amount
    // above 100.
    EXPECT_EQ(lines, expected);
}

// The selection formula runs on the rows before grouping and summing, so left-out rows affect
// neither the groups nor any total.
TEST_F(ReportEngineTest, SelectionFormulaFiltersBeforeGroupsAndTotals)
{
    auto report = Report::FromJson(kGrouped, "grouped");
    // Ids 3 to 5 are Plums, Figs and Dates, none of them in North. That leaves 3 rows totalling 5
    // + 150 + 7.5 = 162.5.
    report->setSelectionFormula("{region} <> 'North' and {t_sales.id} in [3,4,5]");
    const QStringList lines = Lines(pdfText(*report));
    EXPECT_FALSE(lines.join('|').contains("North"));
    EXPECT_TRUE(lines.contains("All 3 rows 162.50"));

    // The formula may name formula fields beside the row's fields; the rows it
    // leaves out count nowhere, and the rows it keeps print whole.
    report->setFormula(2, "'South'");
    // Heading becomes 'South', so the second header line reads South and the formula keeps the
    // South rows. Of the others, only Plums (5) is below 6, and it is already South, so Dates
    // (7.5) drops out. That gives 2 rows and 155.
    report->setSelectionFormula("{region} = {@Heading} or {amount} < 6");
    const QStringList picked = Lines(pdfText(*report));
    const QStringList expected = {
        "Template Co",       "South",      "Region South", "Plums 5.00", "Figs 150.00 large", "South total 155.00",
        "All 2 rows 155.00", "Page 1 of 1"};
    EXPECT_EQ(picked, expected);
}

// 150 one-unit West rows push the report over several pages. The zero padding gives each item a
// distinct name, so "Item099" cannot be found inside another item's name.
TEST_F(ReportEngineTest, PageBreaksRepeatPageAndGroupHeaders)
{
    for (int i = 0; i < 150; ++i)
        exec("insert into t_sales (region, item, amount) values ('West', :i, 1)",
             {{":i", QString("Item%1").arg(i, 3, 10, QChar('0'))}});
    // The exact key text is replaced so that the region header repeats on new pages. If the
    // pattern ever stops matching, the template is left unchanged and the header checks below
    // fail.
    QByteArray json(kGrouped);
    json.replace(R"("type": "groupHeader", "group": "region",)",
                 R"("type": "groupHeader", "group": "region", "repeatOnNewPage": true,)");
    auto report = Report::FromJson(json, "grouped");
    // This first render is only there to learn the page count.
    pdfText(*report);
    ASSERT_GE(lastPageCount, 3);
    const int pages = lastPageCount;
    // Page 1 prints the headers in any case, so the loop starts at page 2. West sorts last among
    // the keys, so it is the group that runs across those pages.
    for (int page = 2; page <= pages; ++page) {
        const QStringList lines = Lines(pdfText(*report, page));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), "Template Co") << "page " << page;
        // Index 0 is the company, 1 is the heading, and 2 must be the open group's header,
        // repeated.
        EXPECT_EQ(lines[2], "Region West") << "page " << page; // the open group's header again
        EXPECT_EQ(lines.last(), QString("Page %1 of %2").arg(page).arg(pages));
    }
    // Every item printed once, in order, and nothing below the page footer.
    const QString all = pdfText(*report);
    // None of the five original items contains "Item", so this counts only the West rows, and each
    // must appear once.
    EXPECT_EQ(all.count("Item"), 150);
    EXPECT_LT(all.indexOf("Item099"), all.indexOf("Item100"));
    // 150 rows of amount 1 make the West total 150.00.
    EXPECT_TRUE(Lines(all).contains("West total 150.00"));
}

// The sub-report runs once per order, with :order_id bound from the link to each main row's id.
TEST_F(ReportEngineTest, SubreportPrintsLinkedRowsWithTheirOwnTotals)
{
    exec("create table t_orders (order_id integer primary key, customer text)");
    exec("create table t_lines (order_id integer, item text, qty real, price real)");
    // Empty Inc has no lines, so its sub-report prints only its footer, with a total of 0.
    exec("insert into t_orders values (1, 'Bolt & Co'), (2, 'Nuts Ltd'), (3, 'Empty Inc')");
    exec("insert into t_lines values (1, 'Bolt', 2, 3.5), (1, 'Washer', 10, 0.25), (2, 'Nut', 4, 1)");
    const char* json = R"({
      "format": "vm-report/1",
      "query": "select order_id as \"t_orders.order_id\", customer from t_orders order by order_id",
      "bands": [
        {"type": "detail", "height": 900, "objects": [
          {"type": "field", "x": 0, "y": 0, "w": 4000, "h": 280, "value": "'Order ' + {t_orders.order_id} + ' ' + {customer}"},
          {"type": "subreport", "name": "ctr_subreport", "x": 400, "y": 300, "w": 8000, "h": 300,
           "link": {"order_id": "{t_orders.order_id}"},
           "report": {
             "query": "select item, qty, price, qty * price as amount from t_lines where order_id = :order_id order by item",
             "summaries": [ {"name": "total", "of": "{amount}"} ],
             "bands": [
               {"type": "detail", "height": 260, "objects": [
                 {"type": "field", "x": 0, "y": 0, "w": 2000, "h": 260, "value": "{item}"},
                 {"type": "field", "x": 2000, "y": 0, "w": 1500, "h": 260, "value": "{amount}", "format": "money", "align": "right"} ]},
               {"type": "reportFooter", "height": 260, "objects": [
                 {"type": "field", "x": 0, "y": 0, "w": 3500, "h": 260, "value": "'Lines total ' + {#total}"} ]} ] } },
          {"type": "text", "x": 0, "y": 620, "w": 4000, "h": 260, "text": "End of order"} ]}
      ]
    })";
    auto report = Report::FromJson(json, "orders");
    // Names are matched exactly: the transposed name is not found.
    EXPECT_TRUE(report->hasSubreport("ctr_subreport"));
    EXPECT_FALSE(report->hasSubreport("crt_subreport"));
    const QStringList lines = Lines(pdfText(*report));
    // Line amounts are qty * price: 2 × 3.5 = 7 and 10 × 0.25 = 2.5, which add to 9.5. The footer
    // field has no format, so it prints 9.5 and 4 rather than money with two decimals.
    const QStringList expected = {"Order 1 Bolt & Co", "Bolt 7.00",         "Washer 2.50",   "Lines total 9.5",
                                  "End of order",      "Order 2 Nuts Ltd",  "Nut 4.00",      "Lines total 4",
                                  "End of order",      "Order 3 Empty Inc", "Lines total 0", "End of order"};
    EXPECT_EQ(lines, expected);
}

// A single main row whose sub-report has 150 lines and starts only 10 twips high, so it has to
// grow across several pages. Its report header is marked to repeat on each page.
TEST_F(ReportEngineTest, SubreportRunningOverPagesRepeatsItsHeader)
{
    exec("create table t_lines (line integer, item text)");
    for (int i = 1; i <= 150; ++i)
        exec("insert into t_lines values (:n, :i)", {{":n", i}, {":i", QString("Item%1").arg(i, 3, 10, QChar('0'))}});
    const char* json = R"({
      "format": "vm-report/1",
      "query": "select 'Order 1' as title",
      "bands": [
        {"type": "pageHeader", "height": 300, "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 4000, "h": 280, "text": "Company"} ]},
        {"type": "detail", "height": 600, "objects": [
          {"type": "field", "x": 0, "y": 0, "w": 4000, "h": 280, "value": "{title}"},
          {"type": "subreport", "name": "ctr_subreport", "x": 400, "y": 300, "w": 8000, "h": 10,
           "report": {
             "query": "select item from t_lines order by line",
             "bands": [
               {"type": "reportHeader", "height": 260, "repeatOnNewPage": true, "objects": [
                 {"type": "text", "x": 0, "y": 0, "w": 3000, "h": 260, "text": "Item heading"} ]},
               {"type": "detail", "height": 260, "objects": [
                 {"type": "field", "x": 0, "y": 0, "w": 3000, "h": 260, "value": "{item}"} ]},
               {"type": "reportFooter", "height": 260, "objects": [
                 {"type": "text", "x": 0, "y": 0, "w": 3000, "h": 260, "text": "Lines end"} ]} ] } },
          {"type": "text", "x": 0, "y": 320, "w": 4000, "h": 260, "text": "After the lines"} ]}
      ]
    })";
    // The sub-report has no link, so its query runs unparameterised.
    auto report = Report::FromJson(json, "lines");
    const QString all = pdfText(*report);
    // At least three pages are needed so that more than one continuation page is checked.
    ASSERT_GE(lastPageCount, 3);
    const int pages = lastPageCount;
    for (int page = 2; page <= pages; ++page) {
        const QStringList lines = Lines(pdfText(*report, page));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], "Company") << "page " << page;
        // The main page header comes first, then the sub-report's repeated heading.
        EXPECT_EQ(lines[1], "Item heading") << "page " << page;
    }
    // Once the lines have ended the heading is not repeated.
    EXPECT_EQ(all.count("Item heading"), pages);
    // "Item heading" also contains "Item", so its occurrences are subtracted before counting the
    // lines.
    EXPECT_EQ(all.count("Item") - all.count("Item heading"), 150); // every line once
    // The main band's closing text must be the last line, after all of the sub-report's pages. The
    // template has no page footer that could come after it.
    EXPECT_TRUE(Lines(all).endsWith("After the lines"));
}

// The "words" format has no text of its own here: it calls whatever formatter is installed
// process-wide.
TEST_F(ReportEngineTest, AmountInWordsComesFromTheInstalledFormatter)
{
    const char* json = R"({
      "format": "vm-report/1",
      "query": "select amount from t_sales where item = 'Figs'",
      "bands": [ {"type": "detail", "height": 300, "objects": [
        {"type": "field", "x": 0, "y": 0, "w": 8000, "h": 280, "value": "{amount}", "format": "words"} ]} ]
    })";
    auto report = Report::FromJson(json, "words");
    // The formatter receives 150.0, and QString::arg on it prints "150".
    platform::report::SetAmountInWordsFormatter([](double amount) { return QString("<words of %1>").arg(amount); });
    EXPECT_EQ(Lines(pdfText(*report)), QStringList{"<words of 150>"});
    // The formatter is removed again so that no later test sees it. Rendering the same template
    // without a formatter must then fail with a ReportError.
    platform::report::SetAmountInWordsFormatter({});
    EXPECT_THROW(report->render(platform::db::Connection()), ReportError);
}

TEST_F(ReportEngineTest, FaultsInTemplatesAreDescribed)
{
    // Each case pairs a template with the start of the description it must produce.
    struct Case {
        const char* json;
        const char* message;
    };
    // The messages are compared by their beginning, so text that may follow (for example a
    // parser's own detail, as in the truncated last case) can vary.
    const Case cases[] = {
        {R"({"format": "vm-report/1", "query": "select 1 as x", "bands": [ {"type": "detail", "height": 200,
            "objects": [ {"type": "field", "name": "F", "x": 0, "y": 0, "w": 100, "h": 100, "value": "{y}"} ]} ]})",
         "The field {y} named in value of the template.bands[0].objects[0] (F) in the report template t is not in the "
         "report's data."},
        {R"({"format": "vm-report/1", "query": "select 1 as x", "bands": [ {"type": "detail", "height": 200,
            "objects": [ {"type": "text", "x": 0, "y": 0, "w": 100, "h": 100, "text": "a", "visibelIf": "1"} ]} ]})",
         "The report template t is not valid: the template.bands[0].objects[0]: unknown key \"visibelIf\"."},
        {R"({"format": "vm-report/1", "query": "select x from nowhere"})",
         "The query of the report failed: no such table: nowhere"},
        {R"({"format": "vm-report/1", "query": "select :Missing as x"})",
         "The query of the report uses the parameter :Missing, which is neither a formula field nor a link."},
        {R"({"format": "vm-report/1", "query": "select 1 as x",)", "The report template t is not readable: "},
    };
    // Parsing and rendering happen in the same try, so a fault reported at either stage is checked
    // against the same message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            Report::FromJson(c.json, "t")->render(platform::db::Connection());
            // Reached only when neither parsing nor rendering threw.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ReportError& error) {
            EXPECT_TRUE(error.description().startsWith(c.message)) << error.description().toStdString();
        }
    }
}

// Formula and selection texts are checked when they are set, while unknown field names in the
// selection are found only at render time.
TEST_F(ReportEngineTest, FormulaFieldsAndSelectionFormulaAreChecked)
{
    auto report = Report::FromJson(kGrouped, "grouped");
    // The template has two formula fields, numbered 1 and 2, so 3 is out of range.
    EXPECT_EQ(report->formulaCount(), 2);
    EXPECT_THROW(report->setFormula(3, "'x'"), ReportError);
    EXPECT_THROW(report->setFormula(2, "'unclosed"), ReportError);
    // A formula field may not name a field of the report's rows.
    EXPECT_THROW(report->setFormula(2, "{region}"), ReportError);
    EXPECT_THROW(report->setSelectionFormula("{region}"), ReportError);
    // An unknown field with the table prefix is accepted when set; the error is raised once
    // rendering meets the data.
    report->setSelectionFormula("{t_sales.nothing} = 1");
    try {
        report->render(platform::db::Connection());
        ADD_FAILURE() << "unknown field accepted";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.description(), "The field {t_sales.nothing} named in the selection formula is not in the "
                                       "report's data.");
    }
}

TEST_F(ReportEngineTest, PrintedTextKeepsLetterPairsApart)
{
    // Ligatures would turn "fi" into one glyph, and a search of the PDF for "file" would find nothing.
    const char* json = R"({
      "format": "vm-report/1", "title": "Letters", "query": "select 1 as one",
      "bands": [ {"type": "detail", "height": 900, "objects": [
        {"type": "text", "x": 0, "y": 0, "w": 9000, "h": 300, "text": "Profit and Loss"},
        {"type": "text", "x": 0, "y": 300, "w": 9000, "h": 300, "text": "office file flow",
         "font": {"size": 12, "bold": true}},
        {"type": "text", "x": 0, "y": 600, "w": 9000, "h": 300, "text": "Profit", "font": {"italic": true}} ]} ]
    })";
    // Three text objects, each on its own line, with no data fields.
    const QStringList lines = Lines(pdfText(*Report::FromJson(json, "letters")));
    EXPECT_EQ(lines, (QStringList{"Profit and Loss", "office file flow", "Profit"}));
}

TEST_F(ReportEngineTest, AOneLineTextTooLongForItsBoxEndsInAnEllipsis)
{
    // Two columns side by side: a cut name must not read as one text with its neighbour.
    const char* json = R"({
      "format": "vm-report/1", "title": "Cut", "query": "select 1 as one",
      "bands": [ {"type": "detail", "height": 300, "objects": [
        {"type": "text", "x": 0, "y": 0, "w": 1200, "h": 280, "text": "Quantum Sapphire Supplies 12"},
        {"type": "text", "x": 1220, "y": 0, "w": 1000, "h": 280, "text": "Paid"},
        {"type": "text", "x": 2300, "y": 0, "w": 1200, "h": 280, "text": "9,999,999.99", "align": "right"},
        {"type": "text", "x": 3600, "y": 0, "w": 3000, "h": 280, "text": "Fits whole"} ]} ]
    })";
    // All four texts share one band row, so pdftotext puts them on a single line.
    const QStringList lines = Lines(pdfText(*Report::FromJson(json, "cut")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith("Quantum")) << lines.first().toStdString();
    // The cut name has to end in an ellipsis right before its neighbour "Paid", so the two read as
    // separate texts.
    EXPECT_TRUE(lines.first().contains(QString::fromUtf8("\u2026 Paid"))) << lines.first().toStdString();
    EXPECT_FALSE(lines.first().contains("Supplies 12"));
    // A right-aligned figure is cut at its end too, never shown as its last digits alone.
    EXPECT_TRUE(lines.first().contains(QRegularExpression(QString::fromUtf8("Paid 9,9[0-9,.]*\u2026"))))
        << lines.first().toStdString();
    // The last box is wide enough, so its text prints uncut.
    EXPECT_TRUE(lines.first().endsWith("Fits whole"));
}

// Names from the data that share a long beginning keep both their beginning
// and the end that tells them apart, in every field; a fixed caption keeps its
// beginning, and so does a name in a box too narrow for any of its end.
TEST_F(ReportEngineTest, ANameIsCutInItsMiddleAndACaptionAtItsEnd)
{
    // The query is given as a list of strings that together make one statement. The sort key fixes
    // the row order by n.
    const char* json = R"({
      "format": "vm-report/1", "title": "Names",
      "query": ["select 1 as n, 'Air Conditioning-Split Unit Installation Model 100' as name",
                "union all select 2, 'Air Conditioning-Split Unit Installation Model 200'",
                "union all select 3, 'Survey Work'"],
      "sort": [{"key": "{n}"}],
      "bands": [ {"type": "detail", "height": 300, "objects": [
        {"type": "field", "x": 0, "y": 0, "w": 1700, "h": 280, "value": "{name}"},
        {"type": "text", "x": 2500, "y": 0, "w": 1700, "h": 280, "text": "Air Conditioning-Split Unit Services"},
        {"type": "field", "x": 5000, "y": 0, "w": 330, "h": 280, "value": "{name}"} ]} ]
    })";
    // Rendered without a PDF: the page's draw operations are read directly.
    const auto rendered = Report::FromJson(json, "names")->render(platform::db::Connection());
    // The texts drawn in each column, from the top.
    std::map<int, QStringList> columns;
    // Operations are grouped by their left edge. The ordered map then holds the name column (x 0),
    // the caption (x 2500) and the narrow column (x 5000), each with its texts in drawing order.
    for (const auto& op : rendered->pageAt(0)->ops)
        columns[int(op.rect.x())] << op.text;
    // Exactly three distinct left edges means no other operation on the page starts at another x.
    ASSERT_EQ(columns.size(), 3u);
    const QStringList names = columns.begin()->second;
    ASSERT_EQ(names.size(), 3);
    for (int row = 0; row < 2; ++row) {
        // row + 1 followed by "00" rebuilds "Model 100" and "Model 200".
        const QString whole = QStringLiteral("Air Conditioning-Split Unit Installation Model %1").arg(row + 1) + "00";
        EXPECT_TRUE(testsupport::IsCutInTheMiddle(names[row], whole, 3));
    }
    // The cut forms must still tell the two models apart.
    EXPECT_NE(names[0], names[1]);
    // A name that fits prints whole, without an ellipsis.
    EXPECT_EQ(names[2], "Survey Work");
    for (const QString& caption : std::next(columns.begin())->second)
        EXPECT_TRUE(caption.startsWith("Air Conditioning") && caption.endsWith(QChar(0x2026))) << caption.toStdString();
    // Too narrow for any of a name's end: its beginning, never its end alone.
    for (const QString& narrow : std::prev(columns.end())->second)
        EXPECT_TRUE(narrow.size() > 1 && narrow.endsWith(QChar(0x2026))) << narrow.toStdString();
}

// A wrapped name whose row the screen's layout keeps one line high, while the
// PDF, at its own resolution, needs a second line: the row gets that line,
// and the next row prints below it.
TEST_F(ReportEngineTest, AWrappedTextGetsEveryLineThePageDrawsItOn)
{
    // One case per font size. The width either comes fixed, or is made from the text's screen
    // measurement so that the screen just fits it on one line.
    struct Case {
        const char* text;
        int size;  // points
        int width; // twips; 0: the text's width on the screen, and a twip more
    };
    // The first case uses a fixed box width; the second uses a width taken from the text at 9
    // points.
    const Case cases[] = {{"Lift Hosting Quantum Server Model 158", 8, 3180},
                          {"Evergreen Air Conditioner Installation 1500", 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Builds the report font from the same spec the template gives, so the screen measurement
        // matches what the layout uses.
        platform::report::FontSpec spec;
        spec.size = c.size;
        const QFont font = platform::report::ReportFont(spec);
        // The advance is rounded up and one twip is added, so the screen's metrics see the text
        // fitting on one line, which is the situation the test needs.
        const int width = c.width > 0 ? c.width : int(std::ceil(QFontMetricsF(font).horizontalAdvance(c.text))) + 1;
        // The table is rebuilt for each case, so only this case's two rows exist.
        exec("drop table if exists t_names");
        exec("create table t_names (n integer, name text)");
        exec("insert into t_names values (1, :name), (2, 'Next row')", {{":name", c.text}});
        // The number field is placed 100 twips to the right of the name field. Its "Next row"
        // value is the text whose position is checked in the PDF.
        const QString json = QStringLiteral(R"({
          "format": "vm-report/1", "title": "Names", "font": {"size": %1},
          "query": "select n, name from t_names order by n",
          "bands": [ {"type": "detail", "height": 260, "objects": [
            {"type": "field", "x": 0, "y": 10, "w": %2, "h": 240, "value": "{name}", "wrap": true},
            {"type": "field", "x": %3, "y": 10, "w": 600, "h": 240, "value": "{n}"} ]} ]
        })")
                                 .arg(c.size)
                                 .arg(width)
                                 .arg(width + 100);
        auto report = Report::FromJson(json.toUtf8(), "names");
        const auto rendered = report->render(platform::db::Connection());
        const auto page = rendered->pageAt(0);
        ASSERT_TRUE(page);
        // The whole name is one draw operation, even when the PDF wraps it, so it is found by full
        // text.
        const auto op = std::find_if(page->ops.begin(), page->ops.end(),
                                     [&](const platform::report::DrawOp& o) { return o.text == c.text; });
        ASSERT_NE(op, page->ops.end());

        // The room the PDF's painter takes for the text in its box, as the page draws it.
        const QString path = folder.path() + "/measure.pdf";
        // The painter is set up as the PDF output uses it: the page resolution, and a scale from
        // twips (1440 per inch) to device units of resolution / 1440.
        QPdfWriter writer(path);
        writer.setResolution(platform::report::kPageDpi);
        QPainter painter(&writer);
        painter.scale(writer.resolution() / 1440.0, writer.resolution() / 1440.0);
        painter.setFont(rendered->fonts[op->font]);
        // A box of the operation's width but practically unlimited height gives the height that
        // the operation's flags, including wrapping, need for the text.
        const QRectF needed =
            painter.boundingRect(QRectF(op->rect.topLeft(), QSizeF(op->rect.width(), 1e6)), op->flags, op->text);
        painter.end();
        EXPECT_GT(needed.height(), 300) << "the page draws the text on two lines";
        // Half a twip allows for rounding between the layout's height and the painter's
        // measurement.
        EXPECT_GE(op->rect.height() + 0.5, needed.height());

        // In the PDF the rest of the name stands above the next row.
        const QString bbox = pdfText(*report, 0, {"-bbox"});
        // Returns the edge attribute of the first word element whose text equals the given word.
        // When it is missing, the failure includes the whole bbox output.
        const auto top = [&bbox](const QString& word, const char* edge) {
            const QRegularExpression pattern(QStringLiteral("%1=\"([0-9.]+)\"[^>]*>%2</word>").arg(edge, word));
            const QRegularExpressionMatch match = pattern.match(bbox);
            EXPECT_TRUE(match.hasMatch()) << word.toStdString() << "\n" << bbox.toStdString();
            return match.captured(1).toDouble();
        };
        // The name's last word is the one that ends up on its second line.
        const QString last = QString(c.text).section(' ', -1);
        // The bottom of that word must not be below the top of the next row's first word.
        EXPECT_LE(top(last, "yMax"), top("Next", "yMin"));
    }
}

// Figures stored to a fraction of the last printed decimal: each total is
// the sum of the figures its column prints, on the page and in the report,
// in every figure format; a sum that no field prints as a figure adds the
// values as they are.
TEST_F(ReportEngineTest, PrintedColumnsAddUpToTheirPrintedTotals)
{
    // The stored values add to 10.265. Each of the first three is a half at the third decimal, so
    // the money and one-decimal formats round them away from the raw sum.
    exec("create table t_costs (id integer primary key, amount real)");
    exec("insert into t_costs (amount) values (1.005), (2.005), (3.005), (4.25)");
    struct Case {
        const char* format;
        const char* total; // of the column as printed
    };
    // Money prints 1.01, 2.01, 3.01 and 4.25, which add to 10.28. With one decimal they print 1.0,
    // 2.0, 3.0 and 4.3, which add to 10.3. As whole numbers they add to 1 + 2 + 3 + 4 = 10. The
    // plain number format and the total format keep 10.265.
    const Case cases[] = {{R"("format": "money")", "10.28"},
                          {R"("format": "number", "decimals": 1)", "10.3"},
                          {R"("format": "whole")", "10"},
                          {R"("format": "number")", "10.265"},
                          {R"("format": "total")", "10.265"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QString json = QStringLiteral(R"({
          "format": "vm-report/1", "title": "Costs",
          "query": "select id, amount from t_costs order by id",
          "summaries": [ {"name": "total", "fn": "sum", "of": "{amount}"},
                         {"name": "pageTotal", "fn": "sum", "of": "{amount}", "reset": "page"} ],
          "bands": [
            {"type": "detail", "height": 260, "objects": [
              {"type": "field", "x": 0, "y": 0, "w": 2000, "h": 260, "value": "{amount}", %1, "align": "right"} ]},
            {"type": "reportFooter", "height": 260, "objects": [
              {"type": "field", "x": 0, "y": 0, "w": 2000, "h": 260, "value": "{#total}", %1, "align": "right"} ]},
            {"type": "pageFooter", "height": 260, "objects": [
              {"type": "field", "x": 0, "y": 0, "w": 2000, "h": 260, "value": "'Page ' + {#pageTotal}"} ]} ]
        })")
                                 .arg(QString::fromUtf8(c.format));
        const QStringList lines = Lines(pdfText(*Report::FromJson(json.toUtf8(), "costs")));
        // The six lines are the four figures, the report total and the page footer.
        ASSERT_EQ(lines.size(), 6) << lines.join('|').toStdString();
        EXPECT_EQ(lines[4], c.total);
        // The page footer has no format of its own, yet must show the same total as the printed
        // column. Commas are removed because a plain concatenation prints no separators.
        EXPECT_EQ(lines[5], QStringLiteral("Page %1").arg(QString(c.total).remove(',')));
    }
}

// A sum of figures that print with their own decimals (quantities) is their
// sum to the most decimals they have, without the noise of its additions; the
// total format writes it with those decimals, at least two, and separators.
TEST_F(ReportEngineTest, APlainSumPrintsWithTheDecimalsOfItsFigures)
{
    struct Case {
        const char* name;
        const char* values;
        const char* total;
    };
    // Worked sums: 1 + 2.5 + 0.333 + 12.25 = 16.083, with three decimals; 120819 + 5 = 120,824,
    // with two decimals and separators; 0.1 + 0.2 + 0.3 + 0.4 = 1.00, not a value just under one;
    // and -1.25 + 0.125 = -1.125.
    const Case cases[] = {
        {"thousandths", "(1), (2.5), (0.333), (12.25)", "16.083"},
        {"whole units in thousands", "(120819), (5)", "120,824.00"},
        {"tenths whose binary sum falls short", "(0.1), (0.2), (0.3), (0.4)", "1.00"},
        {"below zero", "(-1.25), (0.125)", "-1.125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is rebuilt for each case, so earlier values never enter the sum.
        exec("drop table if exists t_units");
        exec("create table t_units (id integer primary key, units real)");
        exec(QStringLiteral("insert into t_units (units) values %1").arg(QString::fromUtf8(c.values)));
        const QByteArray json = R"({
          "format": "vm-report/1", "title": "Units",
          "query": "select id, units from t_units order by id",
          "summaries": [ {"name": "total", "fn": "sum", "of": "{units}"} ],
          "bands": [
            {"type": "detail", "height": 260, "objects": [
              {"type": "field", "x": 0, "y": 0, "w": 2000, "h": 260, "value": "{units}", "format": "number"} ]},
            {"type": "reportFooter", "height": 260, "objects": [
              {"type": "field", "x": 0, "y": 0, "w": 2000, "h": 260, "value": "{#total}", "format": "total"} ]} ]
        })";
        // The report footer's total is the last line of the text.
        const QStringList lines = Lines(pdfText(*Report::FromJson(json, "units")));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), c.total) << lines.join('|').toStdString();
    }
}

// The figure and date boxes are much narrower than their texts, while the name's box is wide
// enough only for part of the name.
TEST_F(ReportEngineTest, AFigureOrDateTooWideForItsFieldPrintsWhole)
{
    // A cut amount or date would misstate it: only texts show an ellipsis.
    const char* json = R"({
      "format": "vm-report/1", "title": "Whole", "query": "select 9999999.99 as amount, '2026-12-28' as day, 'Quantum Sapphire Supplies 12' as name",
      "bands": [ {"type": "detail", "height": 900, "objects": [
        {"type": "field", "x": 0, "y": 0, "w": 500, "h": 280, "value": "{amount}", "format": "money"},
        {"type": "field", "x": 0, "y": 300, "w": 500, "h": 280, "value": "{day}", "format": "date"},
        {"type": "field", "x": 0, "y": 600, "w": 1200, "h": 280, "value": "{name}"} ]} ]
    })";
    const QStringList lines = Lines(pdfText(*Report::FromJson(json, "whole")));
    ASSERT_EQ(lines.size(), 3);
    // The money figure prints whole despite its 500-twip box.
    EXPECT_EQ(lines[0], "9,999,999.99");
    EXPECT_FALSE(lines[1].contains(QString::fromUtf8("\u2026"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("2026")) << lines[1].toStdString();
    // The text field beside them is the only one that gets cut.
    EXPECT_TRUE(testsupport::IsCutInTheMiddle(lines[2], "Quantum Sapphire Supplies 12"));
}

// A figure that does not fit is drawn at a smaller pixel size instead of being clipped. The
// operation's pixelSize is what records this.
TEST_F(ReportEngineTest, AFigureWiderThanItsBoxIsDrawnSmallerToShowWhole)
{
    // Drawn at its own size and clipped to its box, -11,732,047.33 would show as "1,732,047.33" and read as
    // another figure; drawn smaller it fits, right-aligned on its neighbours' line.
    const char* json = R"({
      "format": "vm-report/1", "title": "Figures",
      "query": "select -11732047.33 as net, -999999999.99 as big, 12.5 as small, 1123461270 as units",
      "bands": [ {"type": "detail", "height": 1300, "objects": [
        {"type": "field", "x": 0, "y": 0, "w": 1180, "h": 260, "value": "{net}", "format": "money",
         "align": "right", "font": {"bold": true}},
        {"type": "field", "x": 1200, "y": 0, "w": 1000, "h": 260, "value": "{big}", "format": "money",
         "align": "right", "valign": "center"},
        {"type": "field", "x": 2300, "y": 0, "w": 1000, "h": 260, "value": "{small}", "format": "money",
         "align": "right"},
        {"type": "field", "x": 0, "y": 300, "w": 700, "h": 260, "value": "{units}", "format": "whole",
         "align": "right", "style": [ {"if": "{small} > 1", "bold": true} ]},
        {"type": "field", "x": 0, "y": 600, "w": 600, "h": 260, "value": "{big}", "format": "number",
         "decimals": 2, "align": "right", "valign": "bottom"},
        {"type": "field", "x": 0, "y": 900, "w": 1000, "h": 260, "value": "'Quantum Sapphire Supplies'"} ]} ]
    })";
    // The template checks bold, centred, styled and bottom-aligned figures, one that fits, and a
    // literal text.
    const auto report = Report::FromJson(json, "figures");
    const auto rendered = report->render(platform::db::Connection());
    const auto page = rendered->pageAt(0);
    ASSERT_TRUE(page);
    struct Case {
        const char* text;
        bool smaller;
    };
    // The units value (1123461270) is shown as a whole number with separators. The last case is
    // the big value printed by the number format, which has no separators here.
    const Case cases[] = {{"-11,732,047.33", true},
                          {"-999,999,999.99", true},
                          {"12.50", false},
                          {"1,123,461,270", true},
                          {"-999999999.99", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto op = std::find_if(page->ops.begin(), page->ops.end(),
                                     [&](const platform::report::DrawOp& o) { return o.text == c.text; });
        ASSERT_NE(op, page->ops.end());
        QFont font = rendered->fonts[op->font];
        // A pixelSize of 0 means the operation is drawn in its font as given. Only 12.50 fits its
        // box, so it is the one case that stays unreduced.
        EXPECT_EQ(op->pixelSize > 0, c.smaller);
        if (op->pixelSize > 0) {
            // The reduced size must be below the font's own pixel size. The font is then set to
            // that size for the width check.
            EXPECT_LT(op->pixelSize, font.pixelSize());
            font.setPixelSize(op->pixelSize);
        }
        // Measured with the page's metrics at the size actually drawn, the text must fit inside
        // its box.
        EXPECT_LE(platform::report::PageFontMetrics(font).horizontalAdvance(op->text), op->rect.width());
        // Right-aligned in its own box as before.
        EXPECT_TRUE(op->flags & Qt::AlignRight);
    }
    // A name is still cut at its box.
    EXPECT_TRUE(testsupport::IsCutInTheMiddle(rendered->pageTexts(0).last(), "Quantum Sapphire Supplies"))
        << rendered->pageTexts(0).join('|').toStdString();

    // The same figures have to appear in the PDF text.
    const QString text = pdfText(*report);
    for (const Case& c : cases)
        EXPECT_TRUE(text.contains(QRegularExpression("(^|\\s)" + QRegularExpression::escape(c.text) + "(\\s|$)")))
            << c.text << "\n"
            << text.toStdString();
}

// The selected rows straddle row 4096. Each column's texts repeat, so rows on both sides of that
// boundary must still read as their own values.
TEST_F(ReportEngineTest, RowsPastABlockOfRowsAndRepeatedTextsPrintAsStored)
{
    // More rows than one block of a query's rows holds (4,096); a column repeating
    // its texts in pairs, one alternating two texts, one cycling through three.
    exec("create table t_long (id integer primary key, pair text, alternate text, cycle text)");
    // Worked row 4096: 4096 % 4 = 0 gives North, it is even, and 4096 % 3 = 1 gives Beta, so the
    // line is "North Even Beta".
    exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 4200) "
         "insert into t_long select i, case when i % 4 < 2 then 'North' else 'South' end, "
         "case i % 2 when 0 then 'Even' else 'Odd' end, "
         "case i % 3 when 0 then 'Alpha' when 1 then 'Beta' else 'Gamma' end from n");
    const char* json = R"({
      "format": "vm-report/1", "title": "Long", "query": "select * from t_long order by id",
      "bands": [ {"type": "detail", "height": 260, "objects": [
        {"type": "field", "x": 0, "y": 0, "w": 9000, "h": 260,
         "value": "{pair} + ' ' + {alternate} + ' ' + {cycle}"} ]} ]
    })";
    // The expected lines are built from the same modulo rules as the insert, for ids 4093 to 4099.
    QStringList expected;
    for (int i = 4093; i <= 4099; ++i)
        expected << QStringLiteral("%1 %2 %3")
                        .arg(i % 4 < 2 ? "North" : "South", i % 2 == 0 ? "Even" : "Odd",
                             i % 3 == 0 ? "Alpha" : (i % 3 == 1 ? "Beta" : "Gamma"));
    auto report = Report::FromJson(json, "long");
    // Only ids 4093 to 4099 pass, which gives seven lines in id order.
    report->setSelectionFormula("{id} > 4092 and {id} < 4100");
    EXPECT_EQ(Lines(pdfText(*report)), expected);
}

// Positions are set by object name and property name; Right and Width are derived from each other
// through Left.
TEST_F(ReportEngineTest, ObjectPropertiesByName)
{
    auto report = Report::FromJson(kGrouped, "grouped");
    report->setObjectProperty("Field1", "Left", 1000);
    report->setObjectProperty("Field1", "Width", 2500);
    // Left 1000 plus Width 2500 makes Right 3500.
    EXPECT_EQ(report->objectProperty("Field1", "Right"), 3500);
    report->setObjectProperty("Field2", "Right", 9000);
    // Field2 keeps Left 0, so setting Right to 9000 makes its Width 9000.
    EXPECT_EQ(report->objectProperty("Field2", "Width"), 9000);
    // An unknown object name and an unknown property name are both refused with a ReportError.
    EXPECT_THROW(report->setObjectProperty("Nothing", "Left", 1), ReportError);
    EXPECT_THROW(report->setObjectProperty("Field1", "Colour", 1), ReportError);
    EXPECT_EQ(report->paperSize(), 9);
    report->setPaperSize(8);
    // The paper code set on the report reaches the rendered page, and code 8 gives an A3 page.
    EXPECT_EQ(report->render(platform::db::Connection())->page.size, platform::report::PaperSize::A3);
}

} // namespace
