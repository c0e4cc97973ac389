// Pages laid out as they are asked for: any page, in any order, is the page
// a layout from the first row gives; the count comes piece by piece to the
// same number; a text is measured once however often it prints.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/db/Db.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "support/CompanyFixture.h"
#include "support/OtherUser.h"

namespace {

using platform::report::RenderedReport;
using platform::report::Report;

// Groups whose headers repeat on each page, totals per group and per page,
// a text that wraps on some rows, a sub-report on others, and the page count.
const char* kLong = R"({
  "format": "vm-report/1", "title": "Long",
  "formulas": [ {"name": "Company", "text": "'Long Co'"} ],
  "query": "select id, region, item, amount, note from t_sales",
  "groups": [ {"name": "region", "key": "{region}"} ],
  "sort": [ {"key": "{id}", "descending": true} ],
  "summaries": [
    {"name": "regionTotal", "of": "{amount}", "reset": "region"},
    {"name": "pageTotal", "of": "{amount}", "reset": "page"},
    {"name": "rows", "fn": "count"} ],
  "bands": [
    {"type": "pageHeader", "height": 300, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 6000, "h": 280, "value": "{@Company} + ' from ' + {item}"} ]},
    {"type": "groupHeader", "group": "region", "height": 300, "repeatOnNewPage": true, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 6000, "h": 280, "value": "'Region ' + {region} + ' ' + {#regionTotal}"} ]},
    {"type": "detail", "height": 260, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 500, "h": 260, "value": "{!RecordNumber}"},
      {"type": "field", "x": 600, "y": 0, "w": 2000, "h": 260, "value": "{item}"},
      {"type": "field", "x": 2700, "y": 0, "w": 1800, "h": 260, "value": "{note}", "wrap": true},
      {"type": "field", "x": 4600, "y": 0, "w": 1500, "h": 260, "value": "{amount}", "format": "money", "align": "right"},
      {"type": "box", "x": 0, "y": 0, "w": 6100, "h": 260, "pen": 10} ]},
    {"type": "detail", "height": 10, "suppressIf": "{amount} < 40", "objects": [
      {"type": "subreport", "name": "lines", "x": 600, "y": 0, "w": 4000, "h": 10,
       "link": {"sale": "{id}"},
       "report": {
         "query": "select part from t_parts where sale_id = :sale order by part",
         "bands": [ {"type": "detail", "height": 240, "objects": [
           {"type": "field", "x": 0, "y": 0, "w": 3000, "h": 240, "value": "'part ' + {part}"} ]} ] } } ]},
    {"type": "groupFooter", "group": "region", "height": 300, "newPageAfter": true, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 6000, "h": 280, "value": "{region} + ' total ' + {#regionTotal}"} ]},
    {"type": "reportFooter", "height": 300, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 6000, "h": 280, "value": "'All ' + {#rows} + ' rows'"} ]},
    {"type": "pageFooter", "height": 300, "objects": [
      {"type": "field", "x": 0, "y": 0, "w": 4000, "h": 280,
       "value": "'Page ' + {!PageNumber} + ' of ' + {!PageCount} + ', ' + {#pageTotal}"} ]}
  ]
})";

class PagesOnDemandTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        exec("create table t_sales (id integer primary key, region text, item text, amount real, note text)");
        exec("create table t_parts (sale_id integer, part text)");
        // Every seventh note wraps to three lines; a row has up to two parts.
        exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 480) "
             "insert into t_sales (region, item, amount, note) "
             "select 'Region' || (i % 4), printf('Item%03d', i), i % 50, "
             "case when i % 7 = 0 then 'a note long enough to take three lines in its narrow box' "
             "else 'short ' || i end from n");
        exec("insert into t_parts select id, printf('P%d-%d', id, p) from t_sales, "
             "(select 0 as p union all select 1) where p < id % 3");
    }

    std::shared_ptr<const RenderedReport> render(const char* json = kLong)
    {
        return Report::FromJson(json, "long")->render(platform::db::Connection());
    }

    // Everything a page draws, one line per operation; the mark of a page
    // count not known yet stands for count.
    static std::string Drawn(const RenderedReport& report, int page, int count = 0)
    {
        QStringList drawn;
        const auto laidOut = report.pageAt(page);
        if (!laidOut)
            return "no page";
        for (const platform::report::DrawOp& op : laidOut->ops)
            drawn << QString("%1 %2,%3 %4x%5 %6-%7 f%8/%9 %10 %11 [%12]")
                         .arg(int(op.type))
                         .arg(op.rect.x())
                         .arg(op.rect.y())
                         .arg(op.rect.width())
                         .arg(op.rect.height())
                         .arg(op.line.y1())
                         .arg(op.line.y2())
                         .arg(op.font)
                         .arg(op.flags)
                         .arg(op.color.name())
                         .arg(op.fill.name())
                         .arg(op.text);
        return drawn.join('\n').replace(platform::report::kPageCountMark, QString::number(count)).toStdString();
    }
};

TEST_F(PagesOnDemandTest, PagesAskedInAnyOrderAreThePagesLaidOutInOrder)
{
    const auto inOrder = render();
    const int count = inOrder->pageCount();
    ASSERT_GE(count, 15);
    std::vector<std::string> expected;
    for (int page = 0; page < count; ++page)
        expected.push_back(Drawn(*inOrder, page));
    EXPECT_EQ(Drawn(*inOrder, count), "no page");
    EXPECT_NE(expected.back().find("All 480 rows"), std::string::npos);

    struct Order {
        const char* name;
        std::vector<int> pages;
    };
    std::vector<int> backwards(count);
    for (int page = 0; page < count; ++page)
        backwards[page] = count - 1 - page;
    std::vector<int> jumps = {count - 1, 0, count / 2, 1, count - 2, count / 2 - 1, count / 2 + 1, count / 3};
    std::vector<int> twice = {5, 5, 3, 5, 4, 3};
    const Order orders[] = {{"last to first", backwards}, {"jumping about", jumps}, {"again and again", twice}};
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        // A fresh report: the pages are asked for before they are all counted.
        const auto report = render();
        EXPECT_FALSE(report->pageCountKnown());
        for (const int page : order.pages) {
            SCOPED_TRACE(page);
            EXPECT_EQ(Drawn(*report, page, count), expected[page]);
        }
    }
}

TEST_F(PagesOnDemandTest, PagesLaidOutAfterTheDataChangedShowTheDataAsMade)
{
    const auto before = render();
    const int count = before->pageCount();
    std::vector<std::string> expected;
    for (int page = 0; page < count; ++page)
        expected.push_back(Drawn(*before, page));

    // Made with its first page only; then another user changes rows of the
    // report and of its sub-report, his save going through at once.
    const auto report = render();
    ASSERT_FALSE(report->pageCountKnown());
    ASSERT_TRUE(testsupport::WriteWithoutWaiting(
        databasePath(), "delete from t_parts where sale_id % 2 = 0; update t_parts set part = 'changed'; "
                        "update t_sales set item = 'changed', amount = amount + 1, note = 'changed'; "
                        "insert into t_sales (region, item, amount, note) values ('Region1', 'new', 45, 'new')"));
    for (int page = count - 1; page >= 0; --page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Drawn(*report, page, count), expected[page]);
    }
    EXPECT_EQ(report->pageCount(), count);
}

TEST_F(PagesOnDemandTest, PagesCountedPieceByPieceComeToTheCountOfTheWholeLayout)
{
    // Rows enough that counting them, from data already read, takes more than one piece of a millisecond.
    exec("insert into t_sales (region, item, amount, note) select region, item || 'b', amount, note from t_sales");
    exec("insert into t_sales (region, item, amount, note) select region, item || 'c', amount, note from t_sales");
    exec("insert into t_sales (region, item, amount, note) select region, item || 'd', amount, note from t_sales");
    const auto report = render();
    const int first = report->pagesCounted();
    EXPECT_GE(first, 1);
    EXPECT_FALSE(report->pageCountKnown());
    // Before the count is known the page footer carries its mark.
    EXPECT_TRUE(report->source->page(0)->ops.back().text.contains(platform::report::kPageCountMark));
    int counted = first;
    int pieces = 0;
    while (!report->countPages(1)) {
        EXPECT_GE(report->pagesCounted(), counted);
        counted = report->pagesCounted();
        ++pieces;
    }
    EXPECT_GE(pieces, 1) << "counted in one piece: the test shows nothing";

    // The whole layout, page after page until there is none.
    const auto whole = render();
    int pages = 0;
    while (whole->pageAt(pages))
        ++pages;
    EXPECT_EQ(report->pagesCounted(), pages);
    EXPECT_EQ(report->pageCount(), pages);
    const QString last = QString("Page %1 of %1, ").arg(pages);
    EXPECT_TRUE(report->pageTexts(pages - 1).last().startsWith(last))
        << report->pageTexts(pages - 1).last().toStdString();
    EXPECT_TRUE(report->pageTexts(0).last().startsWith(QString("Page 1 of %1, ").arg(pages)));
}

TEST_F(PagesOnDemandTest, ATextIsMeasuredOnceHoweverOftenItPrints)
{
    // Every row: the same long text that wraps, the same long text cut to
    // its box, and a short text of its own that takes one line.
    const char* json = R"({
      "format": "vm-report/1",
      "query": "select item, 'one and the same long remark that wraps over several lines of its box' as remark from t_sales",
      "bands": [ {"type": "detail", "height": 260, "objects": [
        {"type": "field", "x": 0, "y": 0, "w": 2000, "h": 260, "value": "{remark}", "wrap": true},
        {"type": "field", "x": 2100, "y": 0, "w": 1500, "h": 260, "value": "{remark}"},
        {"type": "field", "x": 3700, "y": 0, "w": 3000, "h": 260, "value": "{item}", "wrap": true} ]} ]
    })";
    const long long before = platform::report::TextsMeasured();
    const auto report = render(json);
    const int count = report->pageCount();
    ASSERT_GE(count, 5);
    for (int page = count - 1; page >= 0; --page)
        report->pageAt(page);
    EXPECT_EQ(platform::report::TextsMeasured() - before, 3);
    const QStringList texts = report->pageTexts(count - 1);
    EXPECT_TRUE(texts.contains("Item480"));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.contains(QChar(0x2026)); }))
        << "the cut text shows an ellipsis";
}

} // namespace
