#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QString>

#include "platform/report/Expression.h"

// The object model of a report template (Reports/CRT_<NAME>.rpt, JSON; the
// format is described in TEMPLATES.md beside this file). All measures are
// twips (1440 per inch); font sizes are points.
namespace platform::report {

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class ObjectType { Text, Field, Line, Box, Subreport };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// A conditional change of an object's look ("the totals row in bold").
struct StyleRule {
    Expression condition;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<QColor> color;
    std::optional<QColor> fill;
};

struct Section;

struct ReportObject {
    ObjectType type = ObjectType::Text;
    QString name;
    int x = 0, y = 0, w = 0, h = 0; // line: from (x, y) to (x2, y2)
    int x2 = 0, y2 = 0;
    QString text;     // text
    Expression value; // field
    QString format;   // field: money, whole, number, date, dmy, datetime, time, hm, hms, words, month
    int decimals = -1;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false; // field or text: wraps and lets its band grow
    QColor color = Qt::black;
    QColor fill; // invalid: none
    int pen = 15;
    Expression visibleIf;
    Expression suppressIf;
    std::vector<StyleRule> styles;
    // Sub-report: its own data and bands, fed by values of the parent row.
    std::shared_ptr<Section> subreport;
    std::vector<std::pair<QString, Expression>> links;
    bool suppressIfEmpty = false;
};

enum class BandType { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };

struct Band {
    BandType type = BandType::Detail;
    QString group;       // group bands: the group's name
    int groupIndex = -1; // its position in Section::groups
    int height = 0;
    Expression suppressIf;
    bool newPageBefore = false;
    bool newPageAfter = false;
    bool repeatOnNewPage = false; // group and report headers
    std::vector<ReportObject> objects;
};

struct Group {
    enum class Order { Ascending, Descending, Original };
    QString name;
    Expression key;
    Order order = Order::Ascending;
};

struct SortKey {
    Expression key;
    bool descending = false;
};

struct Summary {
    enum class Function { Sum, Count, Min, Max, Avg };
    static constexpr int kReport = -1;
    static constexpr int kPage = -2;
    QString name;
    Function function = Function::Sum;
    Expression of; // empty for a count of rows
    Expression where;
    int reset = kReport; // a group's position, kReport or kPage
};

// The data and bands of the report or of one sub-report.
struct Section {
    QString query;
    std::vector<Group> groups;
    std::vector<SortKey> sort;
    std::vector<Summary> summaries;
    std::vector<Band> bands;
};

struct FormulaField {
    QString name;
    QString text; // the formula text: a quoted text, a number, a date or a constant expression
};

struct Lookup {
    QString name;
    QString query;
};

enum class PaperSize { A4, A3 };

struct PageSpec {
    PaperSize size = PaperSize::A4;
    bool landscape = false;
    int left = 720, top = 720, right = 720, bottom = 720;
};

struct Template {
    int kind = 0;
    QString title; // the PDF's title
    PageSpec page;
    FontSpec font; // the default of every object
    std::vector<FormulaField> formulas;
    std::vector<Lookup> lookups;
    Section main;
};

// Reads a template; "source" names it in error descriptions. Throws
// ReportError for JSON errors, unknown keys, wrong values and expressions
// that do not parse.
Template ParseTemplate(const QByteArray& json, const QString& source);

// The page in twips for a paper size and orientation.
int PageWidthTwips(const PageSpec& page);
int PageHeightTwips(const PageSpec& page);

} // namespace platform::report
