/*
 * Holds one report template and the parsed expressions it runs with, and renders them against a
 * database. The formula fields are stored twice: as texts in template_.formulas and as parsed
 * expressions in formulas_, kept parallel and addressed by positions counted from 1. Every edit
 * changes the template_ copy in place, so a later render() uses it. Reports are made through Open
 * or FromJson, which parse the JSON template and then parse each formula text.
 */
#include "platform/report/Report.h"

#include <functional>

#include <QFile>
#include <QFileInfo>

#include "platform/report/ReportEngine.h"

namespace platform::report {

// Each slot is created first so that setFormula can assign formulas_[i]. setFormula re-checks
// every stored text, so a template whose formula field names a field fails to construct with a
// ReportError.
Report::Report(Template definition, QString source) : template_(std::move(definition)), source_(std::move(source))
{
    for (size_t i = 0; i < template_.formulas.size(); ++i) {
        formulas_.emplace_back();
        setFormula(static_cast<int>(i) + 1, template_.formulas[i].text);
    }
}

std::unique_ptr<Report> Report::Open(const QString& path)
{
    QFile file(path);
    // Existence is checked first so that a missing file gets its own message instead of the open
    // error.
    if (!file.exists())
        throw ReportError(QStringLiteral("The report template %1 was not found.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report template %1 cannot be read: %2").arg(path, file.errorString()));
    // Only the file name, not the full path, is passed on as the source.
    return FromJson(file.readAll(), QFileInfo(path).fileName());
}

std::unique_ptr<Report> Report::FromJson(const QByteArray& json, const QString& source)
{
    return std::unique_ptr<Report>(new Report(ParseTemplate(json, source), source));
}

QString Report::formulaText(int position) const
{
    // Position 1 is template_.formulas[0].
    if (position < 1 || position > formulaCount())
        throw ReportError(QStringLiteral("The report has no formula field %1.").arg(position));
    return template_.formulas[position - 1].text;
}

void Report::setFormula(int position, const QString& text)
{
    if (position < 1 || position > formulaCount())
        throw ReportError(QStringLiteral("The report has no formula field %1.").arg(position));
    // The name lets parse errors say, for example, "formula field 2 (Total)".
    const QString what =
        QStringLiteral("formula field %1 (%2)").arg(position).arg(template_.formulas[position - 1].name);
    Expression expression = Expression::Parse(text, what);
    // A formula field may hold only a constant. Both the text and the expression change only after
    // parsing and this check succeed, so a failing call keeps the old formula.
    if (!expression.isConstant())
        throw ReportError(QStringLiteral("The text of %1 must not name a field: %2").arg(what, text));
    template_.formulas[position - 1].text = text;
    formulas_[position - 1] = std::move(expression);
}

void Report::setSelectionFormula(const QString& text)
{
    Expression expression = Expression::Parse(text, QStringLiteral("the selection formula"));
    // Empty text is accepted without the condition check and stored as an empty expression.
    if (!expression.isEmpty() && !expression.isCondition())
        throw ReportError(QStringLiteral("The selection formula is not a condition: %1").arg(text));
    selection_ = std::move(expression);
}

bool Report::hasSubreport(const QString& name) const
{
    // A std::function lets the lambda call itself. It searches nested subreports depth-first,
    // comparing names without regard to case.
    std::function<bool(const Section&)> search = [&](const Section& section) {
        for (const Band& band : section.bands)
            for (const ReportObject& object : band.objects)
                if (object.type == ObjectType::Subreport &&
                    (object.name.compare(name, Qt::CaseInsensitive) == 0 || search(*object.subreport)))
                    return true;
        return false;
    };
    return search(template_.main);
}

int Report::paperSize() const
{
    // The codes match setPaperSize: 8 for A3, and 9 for every other size.
    return template_.page.size == PaperSize::A3 ? 8 : 9;
}

void Report::setPaperSize(int code)
{
    if (code == 9)
        template_.page.size = PaperSize::A4;
    else if (code == 8)
        template_.page.size = PaperSize::A3;
    else
        throw ReportError(QStringLiteral("The paper size %1 is not available (9 = A4, 8 = A3).").arg(code));
}

bool Report::hasObject(const QString& name) const
{
    // Only the main section's bands are searched, not subreports. The first case-insensitive name
    // match wins, here and in object().
    for (const Band& band : template_.main.bands)
        for (const ReportObject& object : band.objects)
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

const ReportObject& Report::object(const QString& name) const
{
    for (const Band& band : template_.main.bands)
        for (const ReportObject& object : band.objects)
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                return object;
    throw ReportError(QStringLiteral("The report has no object named %1.").arg(name));
}

int Report::objectProperty(const QString& name, const QString& property) const
{
    // Property names are read without regard to case. For a line, width and height are measured to
    // its end point: x = 100 and x2 = 400 give a width of 300.
    const ReportObject& o = object(name);
    const bool line = o.type == ObjectType::Line;
    const QString p = property.toLower();
    if (p == QLatin1String("left"))
        return o.x;
    if (p == QLatin1String("top"))
        return o.y;
    if (p == QLatin1String("width"))
        return line ? o.x2 - o.x : o.w;
    if (p == QLatin1String("height"))
        return line ? o.y2 - o.y : o.h;
    if (p == QLatin1String("right"))
        return line ? o.x2 : o.x + o.w;
    throw ReportError(QStringLiteral("The report object %1 has no property %2.").arg(name, property));
}

void Report::setObjectProperty(const QString& name, const QString& property, int twips)
{
    // object() returns a reference into template_, so changes made through it stay in the
    // template.
    ReportObject& o = const_cast<ReportObject&>(object(name));
    const bool line = o.type == ObjectType::Line;
    const QString p = property.toLower();
    if (p == QLatin1String("left")) {
        // A line keeps its end; another object keeps its width.
        o.x = twips;
    } else if (p == QLatin1String("top")) {
        o.y = twips;
    } else if (p == QLatin1String("width")) {
        // A line's width moves its end relative to the current left: x = 100 and width 300 give x2
        // = 400. Setting left afterwards keeps x2 and so changes the width.
        if (line)
            o.x2 = o.x + twips;
        else
            o.w = twips;
    } else if (p == QLatin1String("height")) {
        if (line)
            o.y2 = o.y + twips;
        else
            o.h = twips;
    } else if (p == QLatin1String("right")) {
        // For a box, right sets the width from the current left: x = 100 and right 500 give w =
        // 400.
        if (line)
            o.x2 = twips;
        else
            o.w = twips - o.x;
    } else {
        throw ReportError(QStringLiteral("The report object %1 has no property %2.").arg(name, property));
    }
}

std::shared_ptr<const RenderedReport> Report::render(const QSqlDatabase& db) const
{
    // Renders the current template with the parsed formula fields and selection formula, so every
    // earlier edit takes effect here.
    return RenderTemplate(template_, formulas_, selection_, db);
}

} // namespace platform::report
