// The shipped report templates fed rows of their own: with the largest figures
// the program keeps, every money and quantity field holds -999,999,999.99 in
// its own font and each report shows every figure whole; every date field holds
// the widest date of its format; a name beside figure columns holds a name of
// ordinary length wherever those columns have room to give; with names that
// share a long beginning, each report tells them apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include <QFile>
#include <QDateTime>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "platform/db/Db.h"
#include "platform/report/Output.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ValueFormats.h"
#include "support/CompanyFixture.h"

namespace {

using namespace platform::report;

constexpr double kLargest = -999999999.99;

bool IsFigureFormat(const QString& format)
{
    return format == "money" || format == "whole" || format == "number" || format == "total";
}

// Figure fields that hold neither money nor a quantity: percentages and
// counts of sub-items keep narrower columns.
bool IsOtherFigure(const ReportObject& object)
{
    static const QStringList others = {"{achieved}", "{discount}", "{sub_count}", "{user_count}"};
    return others.contains(object.value.text()) || object.name == "Percent6";
}

bool IsMoneyOrQuantity(const ReportObject& object)
{
    return object.type == ObjectType::Field && IsFigureFormat(object.format) && !IsOtherFigure(object);
}

QString Largest(const ReportObject& object)
{
    return FormatValue(Value::fromNumber(kLargest), object.format, object.decimals);
}

void ForEachObject(const Section& section, const std::function<void(const ReportObject&)>& visit)
{
    for (const Band& band : section.bands)
        for (const ReportObject& object : band.objects) {
            visit(object);
            if (object.subreport)
                ForEachObject(*object.subreport, visit);
        }
}

void ForEachSection(const Section& section, const std::function<void(const Section&)>& visit)
{
    visit(section);
    for (const Band& band : section.bands)
        for (const ReportObject& object : band.objects)
            if (object.subreport)
                ForEachSection(*object.subreport, visit);
}

// The width `text` takes in the widest of the fonts the object prints in.
double WidestAdvance(const ReportObject& object, const QString& text)
{
    double widest = 0;
    for (const FontSpec& font : ObjectFonts(object))
        widest = std::max(widest, PageFontMetrics(ReportFont(font)).horizontalAdvance(text));
    return widest;
}

bool IsDateFormat(const QString& format)
{
    return format == "date" || format == "dmy" || format == "datetime" || format == "time" || format == "hm";
}

// The widest text a date or time field prints: each month's, every digit the
// font's widest.
double WidestDate(const ReportObject& object)
{
    double widest = 0;
    for (const FontSpec& spec : ObjectFonts(object)) {
        const QFontMetricsF metrics = PageFontMetrics(ReportFont(spec));
        QChar widestDigit = QLatin1Char('0');
        for (char digit = '1'; digit <= '9'; ++digit)
            if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
                widestDigit = QLatin1Char(digit);
        for (int month = 1; month <= 12; ++month) {
            const QDateTime moment(QDate(2026, month, 28), QTime(23, 58, 58));
            QString text = FormatValue(Value::fromDateTime(moment), object.format, object.decimals);
            for (QChar& c : text)
                if (c.isDigit())
                    c = widestDigit;
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
    }
    return widest;
}

// The column a field shows when its value is one plain reference.
QString PlainColumn(const Expression& value)
{
    static const QRegularExpression plain(QStringLiteral("^\\s*\\{([^@#!}][^}]*)\\}\\s*$"));
    const QRegularExpressionMatch match = plain.match(value.text());
    return match.hasMatch() ? match.captured(1) : QString();
}

// A stored value that the fields showing a column print sensibly: the
// largest figure for figures, a date for dates, a name otherwise.
QString SampleFor(const QStringList& formats)
{
    for (const QString& format : formats)
        if (IsFigureFormat(format) || format == "words")
            return QString::number(kLargest, 'f', 2);
    for (const QString& format : formats) {
        if (format == "other")
            return "12.5";
        if (format == "month")
            return "3";
        if (format == "hms")
            return "3600";
        if (format == "time")
            return "'09:30:00'";
        if (format == "hm")
            return "'09:30'";
        if (format == "date" || format == "dmy" || format == "datetime")
            return "'2026-03-10'";
    }
    return "'Name'";
}

// A column that holds a name of the data: a customer, an employee, a
// service, a category, a supplier, a project, a task...
bool IsNameColumn(const QString& column)
{
    static const QRegularExpression name(QStringLiteral("name|employee|supplier|category|made_?by"));
    return name.match(column.section('.', -1)).hasMatch();
}

// Feeds the engine rows in place of each query: every column that the
// template reads holds the largest figure where a figure shows it. Given
// names, the query gives one row for each, its name in every name column;
// otherwise one row.
class SampleRows {
public:
    explicit SampleRows(Template& definition, QStringList names = {})
        : definition_(definition), names_(std::move(names))
    {
        for (const Lookup& lookup : definition.lookups)
            lookupNames_.insert(lookup.name.toLower());
        ForEachObject(definition.main, [this](const ReportObject& object) {
            const QString column = PlainColumn(object.value);
            if (!column.isEmpty())
                formats_[column.toLower()] << (IsOtherFigure(object) ? QStringLiteral("other") : object.format);
        });
    }

    void apply()
    {
        feed(definition_.main);
        for (Lookup& lookup : definition_.lookups) {
            QStringList columns;
            for (const QString& reference : lookupColumns_)
                if (reference.section('.', 0, 0) == lookup.name.toLower())
                    columns << reference.section('.', 1);
            lookup.query = select(columns, lookup.name.toLower() + ".", 1);
        }
    }

private:
    void feed(Section& section)
    {
        QSet<QString> columns;
        const auto note = [&](const Expression& expression) {
            expression.forEachReference([&](const QString& reference) {
                const QString name = reference.toLower();
                if (name.startsWith('@') || name.startsWith('#') || name.startsWith('!'))
                    return;
                if (name.contains('.') && lookupNames_.contains(name.section('.', 0, 0)))
                    lookupColumns_.insert(name);
                else
                    columns.insert(name);
            });
        };
        for (const Group& group : section.groups)
            note(group.key);
        for (const SortKey& key : section.sort)
            note(key.key);
        for (const Summary& summary : section.summaries) {
            note(summary.of);
            note(summary.where);
            if (const QString column = PlainColumn(summary.of); !column.isEmpty())
                formats_[column.toLower()] << "money";
        }
        for (Band& band : section.bands) {
            note(band.suppressIf);
            for (ReportObject& object : band.objects) {
                note(object.value);
                note(object.visibleIf);
                note(object.suppressIf);
                for (const StyleRule& style : object.styles)
                    note(style.condition);
                if (object.subreport)
                    feed(*object.subreport);
                // The links read the parent's row.
                for (const auto& link : object.links)
                    note(link.second);
            }
        }
        section.query = select(QStringList(columns.begin(), columns.end()), QString(), std::max(1, int(names_.size())));
    }

    QString select(QStringList columns, const QString& prefix, int rows) const
    {
        columns.sort();
        if (columns.isEmpty())
            return "select 1 as one";
        QStringList selects;
        for (int row = 0; row < rows; ++row) {
            QStringList parts;
            for (const QString& column : columns) {
                QString sample = SampleFor(formats_.value(prefix + column));
                if (sample == "'Name'" && row < names_.size() && IsNameColumn(column))
                    sample = "'" + names_[row] + "'";
                parts << sample + " as \"" + column + "\"";
            }
            selects << "select " + parts.join(", ");
        }
        return selects.join(" union all ");
    }

    Template& definition_;
    QSet<QString> lookupNames_;
    QSet<QString> lookupColumns_;
    QHash<QString, QStringList> formats_;
    QStringList names_;
};

class TemplateFiguresTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        SetAmountInWordsFormatter([](double) { return QStringLiteral("In words"); });
    }

    void TearDown() override
    {
        SetAmountInWordsFormatter({});
        CompanyFixture::TearDown();
    }

    Template load(const QString& name)
    {
        QFile file(programFolder() + "/Reports/" + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return ParseTemplate(file.readAll(), name);
    }

    // The report with its captions and other formula fields filled, and the
    // units columns of the forecast comparisons shown, so that every column
    // prints; null (a failure added) when it cannot be made.
    static std::shared_ptr<const RenderedReport> render(const Template& definition)
    {
        std::vector<Expression> formulas;
        for (const FormulaField& formula : definition.formulas) {
            const QString text = formula.name == "ShowQty" ? "1" : (formula.text == "''" ? "'Caption'" : formula.text);
            formulas.push_back(Expression::Parse(text, formula.name));
        }
        try {
            return RenderTemplate(definition, formulas, Expression(), platform::db::Connection());
        } catch (const ReportError& error) {
            ADD_FAILURE() << error.what();
            return nullptr;
        }
    }

    QString pdfText(const RenderedReport& report)
    {
        const QString path = programFolder() + "/largest.pdf";
        WriteReportPdf(report, path);
        QProcess process;
        process.start("pdftotext", {"-layout", path, "-"});
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

TEST_F(TemplateFiguresTest, EveryMoneyAndQuantityFieldHoldsTheLargestFigureInItsOwnFont)
{
    const QStringList names = ShippedTemplates();
    ASSERT_EQ(names.size(), 35);
    ASSERT_TRUE(installTemplates(names));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const Template definition = load(name);
        ForEachObject(definition.main, [&](const ReportObject& object) {
            if (!IsMoneyOrQuantity(object))
                return;
            const QString text = Largest(object);
            for (const FontSpec& font : ObjectFonts(object)) {
                const double width = PageFontMetrics(ReportFont(font)).horizontalAdvance(text);
                EXPECT_LE(width, object.w)
                    << (object.name.isEmpty() ? object.value.text() : object.name).toStdString()
                    << (font.bold ? " bold" : "") << " needs " << width << " twips for " << text.toStdString();
            }
        });
    }
}

TEST_F(TemplateFiguresTest, EveryDateFieldHoldsTheWidestDateOfItsFormatInItsOwnFont)
{
    const QStringList names = ShippedTemplates();
    ASSERT_TRUE(installTemplates(names));
    int dates = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ForEachObject(load(name).main, [&](const ReportObject& object) {
            if (object.type != ObjectType::Field || !IsDateFormat(object.format))
                return;
            ++dates;
            EXPECT_LE(WidestDate(object), object.w)
                << (object.name.isEmpty() ? object.value.text() : object.name).toStdString() << " ("
                << object.format.toStdString() << ")";
        });
    }
    EXPECT_GT(dates, 40);
}

// A name beside figure columns (a customer, an employee, a supplier, a
// description...) holds a name of ordinary length, 25 characters of wide
// letters, or else the columns around it have nothing left to give: each
// figure column is no wider than its widest figure, bold totals and heading
// included, each date no wider than its widest date, and no more than a
// narrow gap stands beside the name. Every figure field still holds its
// largest figure.
TEST_F(TemplateFiguresTest, ANameBesideFigureColumnsTakesTheRoomTheyDoNotNeed)
{
    const QString ordinaryName = QStringLiteral("Mohammed Wormwood-Mumford");
    ASSERT_EQ(ordinaryName.size(), 25);
    constexpr int kSpareTwips = 60; // what a column may keep beyond its widest text
    constexpr int kGapTwips = 100;  // the widest gap beside a name that wants more room
    const QStringList names = ShippedTemplates();
    ASSERT_TRUE(installTemplates(names));
    int bandsWithNames = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // The forecast sheet's month columns share the page as the report window lays them out, whatever the
        // template says.
        if (name == "CRT_FORECAST_SCREEN.rpt")
            continue;
        ForEachSection(load(name).main, [&](const Section& section) {
            // A right-aligned column: every object of the section with that right edge.
            const auto columnNeeds = [&](int right) {
                double widest = 0;
                for (const Band& band : section.bands)
                    for (const ReportObject& object : band.objects) {
                        if (object.x + object.w != right || object.align != HAlign::Right)
                            continue;
                        if (IsMoneyOrQuantity(object))
                            widest = std::max(widest, WidestAdvance(object, Largest(object)));
                        else if (object.type == ObjectType::Text)
                            widest = std::max(widest, WidestAdvance(object, object.text));
                    }
                return widest;
            };
            for (const Band& band : section.bands) {
                if (band.type != BandType::Detail)
                    continue;
                std::vector<const ReportObject*> nameFields;
                std::vector<const ReportObject*> figures;
                for (const ReportObject& object : band.objects) {
                    const QString column = PlainColumn(object.value).section('.', -1);
                    if (object.type == ObjectType::Field && object.format.isEmpty() && !column.isEmpty() &&
                        (IsNameColumn(column) || column == "details"))
                        nameFields.push_back(&object);
                    if (IsMoneyOrQuantity(object))
                        figures.push_back(&object);
                }
                if (nameFields.empty() || figures.empty())
                    continue;
                ++bandsWithNames;
                for (const ReportObject* figure : figures)
                    EXPECT_LE(WidestAdvance(*figure, Largest(*figure)), figure->w)
                        << figure->value.text().toStdString();
                for (const ReportObject* nameField : nameFields) {
                    SCOPED_TRACE(nameField->value.text().toStdString());
                    const double wanted = WidestAdvance(*nameField, ordinaryName);
                    if (wanted <= nameField->w)
                        continue;
                    for (const ReportObject* figure : figures) {
                        const double needs = columnNeeds(figure->x + figure->w);
                        EXPECT_LE(figure->w, needs + kSpareTwips)
                            << figure->value.text().toStdString() << " keeps room a name of " << wanted
                            << " twips wants; its column needs " << needs;
                    }
                    // The gaps to the nearest objects on either side of the name.
                    int leftGap = -1; // none
                    int rightGap = -1;
                    for (const ReportObject& object : band.objects) {
                        if (object.type == ObjectType::Field && IsDateFormat(object.format)) {
                            EXPECT_LE(object.w, WidestDate(object) + kSpareTwips) << object.value.text().toStdString();
                        }
                        if (const int gap = nameField->x - (object.x + object.w); gap >= 0)
                            leftGap = leftGap < 0 ? gap : std::min(leftGap, gap);
                        if (const int gap = object.x - (nameField->x + nameField->w); gap >= 0)
                            rightGap = rightGap < 0 ? gap : std::min(rightGap, gap);
                    }
                    EXPECT_LE(leftGap, kGapTwips);
                    EXPECT_LE(rightGap, kGapTwips);
                }
            }
        });
    }
    EXPECT_GE(bandsWithNames, 10);
}

// Phones and file numbers are never cut: a field that shows one wraps in its
// box when it is too long for one line.
TEST_F(TemplateFiguresTest, EveryPhoneAndFileNumberFieldWraps)
{
    static const QRegularExpression number(QStringLiteral("\\{[^}]*(phone|fax|mobile|file)[^}]*\\}"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QStringList names = ShippedTemplates();
    ASSERT_TRUE(installTemplates(names));
    int fields = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ForEachObject(load(name).main, [&](const ReportObject& object) {
            if (object.type != ObjectType::Field || !number.match(object.value.text()).hasMatch())
                return;
            ++fields;
            EXPECT_TRUE(object.wrap) << object.value.text().toStdString();
        });
    }
    EXPECT_GT(fields, 20);
}

TEST_F(TemplateFiguresTest, EveryReportPrintedWithTheLargestFiguresShowsThemWhole)
{
    const QStringList names = ShippedTemplates();
    ASSERT_TRUE(installTemplates(names));
    // A figure token with the largest figure's digits that is not one of its
    // whole forms has lost a digit or its sign.
    static const QRegularExpression figure(QStringLiteral("-?[0-9][0-9,]*(\\.[0-9]+)?"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        Template definition = load(name);
        std::set<QString> wholeForms;
        ForEachObject(definition.main, [&](const ReportObject& object) {
            if (IsMoneyOrQuantity(object))
                wholeForms.insert(Largest(object));
        });
        SampleRows(definition).apply();
        const std::shared_ptr<const RenderedReport> report = render(definition);
        if (!report)
            continue;
        // Each one-line text drawn fits its box at the size it is drawn in.
        for (int page = 0; page < report->pageCount(); ++page)
            for (const DrawOp& op : report->pageAt(page)->ops) {
                if (op.type != DrawOp::Type::Text || op.text.isEmpty() || !(op.flags & Qt::TextSingleLine))
                    continue;
                QFont font = report->fonts[op.font];
                if (op.pixelSize > 0)
                    font.setPixelSize(op.pixelSize);
                EXPECT_LE(PageFontMetrics(font).horizontalAdvance(op.text), op.rect.width() + 0.5)
                    << op.text.toStdString();
                if (wholeForms.count(op.text) > 0) {
                    EXPECT_EQ(op.pixelSize, 0)
                        << op.text.toStdString() << " drawn smaller in a box of " << op.rect.width();
                }
            }

        const QString text = pdfText(*report);
        if (!wholeForms.empty()) {
            EXPECT_TRUE(std::any_of(wholeForms.begin(), wholeForms.end(), [&](const QString& form) {
                return text.contains(form);
            })) << text.toStdString();
        }
        for (auto it = figure.globalMatch(text); it.hasNext();) {
            const QString token = it.next().captured();
            const bool looksLargest = token.contains("999") || token.contains("000,000");
            if (looksLargest) {
                EXPECT_TRUE(wholeForms.count(token) > 0) << "cut figure " << token.toStdString();
            }
        }
    }
}

// Two names that share a long beginning, in every name column of every
// report (customers, employees, services and their headings, categories,
// suppliers, projects, tasks): each report prints both, and differently,
// every name too long for its box keeping the end that tells it apart.
TEST_F(TemplateFiguresTest, EveryReportTellsApartNamesThatShareALongBeginning)
{
    const QStringList names = {"Global Camera Trading Company Branch Office 100",
                               "Global Camera Trading Company Branch Office 200"};
    const QString ellipsis(QChar(0x2026));
    const QStringList templates = ShippedTemplates();
    ASSERT_TRUE(installTemplates(templates));
    int printingNames = 0;
    for (const QString& name : templates) {
        SCOPED_TRACE(name.toStdString());
        Template definition = load(name);
        SampleRows(definition, names).apply();
        const std::shared_ptr<const RenderedReport> report = render(definition);
        if (!report)
            continue;
        // The texts that show each name, whole or cut.
        std::set<QString> shown[2];
        for (int page = 0; page < report->pageCount(); ++page)
            for (const DrawOp& op : report->pageAt(page)->ops) {
                if (op.type != DrawOp::Type::Text)
                    continue;
                const QString end = op.text.section(ellipsis, -1);
                const bool cut = op.text.contains(ellipsis);
                bool told = false;
                for (int i = 0; i < 2; ++i)
                    if (op.text.contains(names[i]) ||
                        (cut && !end.isEmpty() && names[i].endsWith(end) && !names[1 - i].endsWith(end))) {
                        shown[i].insert(op.text);
                        told = true;
                    }
                EXPECT_TRUE(told || !(cut && (op.text.contains("Global") || names[0].endsWith(end))))
                    << "a name cut so that it cannot be told apart: " << op.text.toStdString();
            }
        if (shown[0].empty() && shown[1].empty())
            continue;
        ++printingNames;
        EXPECT_FALSE(shown[0].empty());
        EXPECT_FALSE(shown[1].empty());
    }
    EXPECT_GE(printingNames, 30);
}

} // namespace
