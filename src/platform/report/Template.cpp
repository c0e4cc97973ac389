/*
 * Turns the JSON text of a report template into the Template object model. It checks every key and
 * value as it goes and throws ReportError naming the first bad one. ParseTemplate reads the page,
 * default font, formulas and lookups itself, then hands the root object to ReadSection for the
 * main data and bands. ReadSection reads groups, sort keys, summaries and bands and calls
 * ReadObject for each object, and ReadObject calls ReadSection again for each sub-report. Each
 * JSON object is wrapped in a Reader that carries a location text, and child readers extend it, so
 * errors read like "the template.bands[2].objects[0] (Total): ...".
 */
#include "platform/report/Template.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include "platform/report/ValueFormats.h"

namespace platform::report {

namespace {

// Reads one JSON object of the template, naming where it is in errors.
class Reader {
public:
    // where is the location used in every error message; source names the template and is passed
    // unchanged to every child reader.
    Reader(const QJsonObject& object, QString where, const QString& source)
        : object_(object), where_(std::move(where)), source_(source)
    {
    }

    // Throws instead of returning, so callers chain checks without else branches; the message
    // joins source, location and problem.
    [[noreturn]] void fail(const QString& problem) const
    {
        throw ReportError(QStringLiteral("The report template %1 is not valid: %2: %3.").arg(source_, where_, problem));
    }

    // Every key must be one of allowed: a mistyped key would otherwise be
    // silently ignored.
    void allow(std::initializer_list<const char*> allowed) const
    {
        // Keys are compared case-sensitively, so "Font" is rejected where "font" is allowed.
        QSet<QString> known;
        for (const char* key : allowed)
            known.insert(QString::fromLatin1(key));
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!known.contains(it.key()))
                fail(QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }

    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }
    QJsonValue raw(const char* key) const { return object_.value(QLatin1String(key)); }

    // An absent key and a JSON null both give the fallback; any other non-string type fails rather
    // than being converted, so 5 given for a text key is an error.
    QString string(const char* key, const QString& fallback = QString()) const
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined() || v.isNull())
            return fallback;
        if (!v.isString())
            fail(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
        return v.toString();
    }

    // Only presence is required; a present null or an empty string yields an empty text.
    QString requiredString(const char* key) const
    {
        if (!has(key))
            fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return string(key);
    }

    // A text that may be written as an array of lines joined by blanks (SQL).
    QString text(const char* key) const
    {
        // Example: ["SELECT a", "FROM t"] gives "SELECT a FROM t". Anything other than an array
        // goes through string(), so an absent key gives an empty text.
        const QJsonValue v = raw(key);
        if (v.isArray()) {
            QStringList lines;
            for (const QJsonValue& line : v.toArray()) {
                if (!line.isString())
                    fail(QStringLiteral("\"%1\" must be a text or a list of texts").arg(QLatin1String(key)));
                lines << line.toString();
            }
            return lines.join(' ');
        }
        return string(key);
    }

    int integer(const char* key, int fallback) const
    {
        // Unlike string(), a JSON null is not treated as absent here and fails as not a number;
        // only a missing key yields the fallback. number() and boolean() behave the same way.
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            fail(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        // JSON numbers are all doubles, so the type check accepts 1.5; what a fractional number
        // becomes is left to the conversion to int.
        return v.toInt();
    }

    double number(const char* key, double fallback) const
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            fail(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        return v.toDouble();
    }

    bool boolean(const char* key, bool fallback) const
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    // Colour texts go through QColor::fromString. An unparsable text fails, and the message names
    // the text rather than the key.
    QColor color(const char* key, const QColor& fallback) const
    {
        if (!has(key))
            return fallback;
        const QColor c = QColor::fromString(string(key));
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" is not a colour").arg(string(key)));
        return c;
    }

    // An absent key gives an empty Expression, which callers test with isEmpty() to enforce
    // required ones. The text may be an array of lines as in text(), and Parse receives a
    // description naming the key, location and source.
    Expression expression(const char* key) const
    {
        if (!has(key))
            return Expression();
        return Expression::Parse(
            text(key), QStringLiteral("%1 of %2 in the report template %3").arg(QLatin1String(key), where_, source_));
    }

    // An absent key gives an empty list, so callers' loops do nothing; a null or any other
    // non-list type fails.
    QJsonArray array(const char* key) const
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return QJsonArray();
        if (!v.isArray())
            fail(QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
        return v.toArray();
    }

    Reader child(const QJsonValue& value, const QString& where) const
    {
        // Throws directly rather than through fail() because the location to report is the
        // child's, not this reader's.
        if (!value.isObject())
            throw ReportError(
                QStringLiteral("The report template %1 is not valid: %2: an object was expected.").arg(source_, where));
        return Reader(value.toObject(), where, source_);
    }

    // Example: reading "page" from the root gives the location "the template.page". An absent key
    // arrives at the other overload as undefined and fails as a non-object.
    Reader child(const char* key) const { return child(raw(key), where_ + '.' + QLatin1String(key)); }

    const QString& where() const { return where_; }
    const QString& source() const { return source_; }
    const QJsonObject& object() const { return object_; }

private:
    QJsonObject object_;
    QString where_;
    QString source_;
};

// Starts from base, so each key left out inherits; without a "font" key base is returned
// unchanged. The size is checked after merging, so an inherited size is checked too, and 0.5 or
// 250 fail.
FontSpec ReadFont(const Reader& reader, const FontSpec& base)
{
    if (!reader.has("font"))
        return base;
    const Reader font = reader.child("font");
    font.allow({"family", "size", "bold", "italic", "underline"});
    FontSpec spec = base;
    spec.family = font.string("family", base.family);
    spec.size = font.number("size", base.size);
    spec.bold = font.boolean("bold", base.bold);
    spec.italic = font.boolean("italic", base.italic);
    spec.underline = font.boolean("underline", base.underline);
    if (spec.size < 1 || spec.size > 200)
        font.fail(QStringLiteral("the font size must lie between 1 and 200"));
    return spec;
}

// Declared ahead because ReadObject reads a sub-report's section and ReadSection reads objects,
// which makes the two mutually recursive.
Section ReadSection(const Reader& reader, const FontSpec& font, bool isSubreport);

ReportObject ReadObject(const Reader& reader, const FontSpec& baseFont)
{
    ReportObject object;
    // The type is validated first so the allowed-key list can depend on it. Every property is then
    // read whatever the type; keys a type does not allow have already been rejected by allow(), so
    // those properties keep their defaults.
    const QString type = reader.requiredString("type");
    object.name = reader.string("name");
    static const QHash<QString, ObjectType> types = {{"text", ObjectType::Text},
                                                     {"field", ObjectType::Field},
                                                     {"line", ObjectType::Line},
                                                     {"box", ObjectType::Box},
                                                     {"subreport", ObjectType::Subreport}};
    if (!types.contains(type))
        reader.fail(QStringLiteral("unknown object type \"%1\"").arg(type));
    object.type = types.value(type);
    switch (object.type) {
    case ObjectType::Text:
        reader.allow({"type", "name", "x", "y", "w", "h", "text", "font", "align", "valign", "wrap", "color", "fill",
                      "visibleIf", "suppressIf", "style"});
        break;
    case ObjectType::Field:
        reader.allow({"type", "name", "x", "y", "w", "h", "value", "format", "decimals", "font", "align", "valign",
                      "wrap", "color", "fill", "visibleIf", "suppressIf", "style"});
        break;
    case ObjectType::Line:
        reader.allow({"type", "name", "x", "y", "x2", "y2", "pen", "color", "visibleIf", "suppressIf"});
        break;
    case ObjectType::Box:
        reader.allow({"type", "name", "x", "y", "w", "h", "pen", "color", "fill", "visibleIf", "suppressIf", "style"});
        break;
    case ObjectType::Subreport:
        reader.allow(
            {"type", "name", "x", "y", "w", "h", "link", "report", "suppressIfEmpty", "visibleIf", "suppressIf"});
        break;
    }
    object.x = reader.integer("x", 0);
    object.y = reader.integer("y", 0);
    object.w = reader.integer("w", 0);
    object.h = reader.integer("h", 0);
    // A line's end defaults to its start on each axis. Example: {x:100, y:50, y2:500} gives a
    // vertical line from (100,50) to (100,500).
    object.x2 = reader.integer("x2", object.x);
    object.y2 = reader.integer("y2", object.y);
    object.text = reader.string("text");
    object.value = reader.expression("value");
    // Only fields must have a value expression; a text object may carry none.
    if (object.type == ObjectType::Field && object.value.isEmpty())
        reader.fail(QStringLiteral("a field needs a \"value\""));
    object.format = reader.string("format");
    if (!IsKnownFormat(object.format))
        reader.fail(QStringLiteral("unknown format \"%1\"").arg(object.format));
    // -1 is kept when "decimals" is absent.
    object.decimals = reader.integer("decimals", -1);
    object.font = ReadFont(reader, baseFont);
    static const QHash<QString, HAlign> aligns = {
        {"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}};
    // Missing keys default to left and top; case matters, so "Left" fails.
    const QString align = reader.string("align", QStringLiteral("left"));
    if (!aligns.contains(align))
        reader.fail(QStringLiteral("\"align\" must be left, center or right"));
    object.align = aligns.value(align);
    static const QHash<QString, VAlign> valigns = {
        {"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}};
    const QString valign = reader.string("valign", QStringLiteral("top"));
    if (!valigns.contains(valign))
        reader.fail(QStringLiteral("\"valign\" must be top, center or bottom"));
    object.valign = valigns.value(valign);
    object.wrap = reader.boolean("wrap", false);
    object.color = reader.color("color", Qt::black);
    object.fill = reader.color("fill", QColor());
    object.pen = reader.integer("pen", 15);
    object.visibleIf = reader.expression("visibleIf");
    object.suppressIf = reader.expression("suppressIf");
    // Each style rule must have an "if" condition. Its other keys fill the optional fields only
    // when present, so an absent key stays empty rather than becoming false or black.
    const QJsonArray styles = reader.array("style");
    for (int i = 0; i < styles.size(); ++i) {
        // Example location: "the template.bands[0].objects[1].style[0]".
        const Reader rule = reader.child(styles[i], reader.where() + QStringLiteral(".style[%1]").arg(i));
        rule.allow({"if", "bold", "italic", "color", "fill"});
        StyleRule style;
        style.condition = rule.expression("if");
        if (style.condition.isEmpty())
            rule.fail(QStringLiteral("a style needs an \"if\""));
        // The fallbacks passed here are never used, since each call is reached only when the key
        // exists.
        if (rule.has("bold"))
            style.bold = rule.boolean("bold", false);
        if (rule.has("italic"))
            style.italic = rule.boolean("italic", false);
        if (rule.has("color"))
            style.color = rule.color("color", Qt::black);
        if (rule.has("fill"))
            style.fill = rule.color("fill", QColor());
        object.styles.push_back(std::move(style));
    }
    // A sub-report must be named. Its "link" object maps each key to a parsed expression. Its
    // "report" key must hold an object, which is read as a full section with the template's base
    // font and the sub-report limits on keys and bands.
    if (object.type == ObjectType::Subreport) {
        if (object.name.isEmpty())
            reader.fail(QStringLiteral("a sub-report needs a \"name\""));
        object.suppressIfEmpty = reader.boolean("suppressIfEmpty", false);
        if (reader.has("link")) {
            const Reader link = reader.child("link");
            for (auto it = link.object().begin(); it != link.object().end(); ++it) {
                if (!it.value().isString())
                    link.fail(QStringLiteral("\"%1\" must be a text").arg(it.key()));
                object.links.emplace_back(
                    it.key(),
                    Expression::Parse(
                        it.value().toString(),
                        QStringLiteral("the link %1 of %2 in %3").arg(it.key(), reader.where(), reader.source())));
            }
        }
        // Held through a shared_ptr because Section is only forward-declared where ReportObject is
        // defined.
        object.subreport = std::make_shared<Section>(ReadSection(reader.child("report"), baseFont, true));
    }
    // Lines and sub-reports are exempt from this check; text, field and box objects need a
    // positive width and height.
    if ((object.type == ObjectType::Text || object.type == ObjectType::Field || object.type == ObjectType::Box) &&
        (object.w <= 0 || object.h <= 0))
        reader.fail(QStringLiteral("\"w\" and \"h\" must be above 0"));
    return object;
}

// For the main section the root has already passed its own allow() list, so only sub-report
// sections check keys here. Groups are read before summaries and bands because both resolve group
// names to positions in section.groups.
Section ReadSection(const Reader& reader, const FontSpec& font, bool isSubreport)
{
    if (isSubreport)
        reader.allow({"query", "groups", "sort", "summaries", "bands"});
    Section section;
    section.query = reader.text("query");
    // A query made only of blanks counts as missing.
    if (section.query.trimmed().isEmpty())
        reader.fail(QStringLiteral("\"query\" is missing"));

    const QJsonArray groups = reader.array("groups");
    for (int i = 0; i < groups.size(); ++i) {
        const Reader g = reader.child(groups[i], reader.where() + QStringLiteral(".groups[%1]").arg(i));
        g.allow({"name", "key", "order"});
        Group group;
        group.name = g.requiredString("name");
        group.key = g.expression("key");
        if (group.key.isEmpty())
            g.fail(QStringLiteral("a group needs a \"key\""));
        const QString order = g.string("order", QStringLiteral("ascending"));
        if (order == QLatin1String("ascending"))
            group.order = Group::Order::Ascending;
        else if (order == QLatin1String("descending"))
            group.order = Group::Order::Descending;
        else if (order == QLatin1String("original"))
            group.order = Group::Order::Original;
        else
            g.fail(QStringLiteral("\"order\" must be ascending, descending or original"));
        // Names are compared case-insensitively with those read so far, so "Region" and "region"
        // clash.
        for (const Group& other : section.groups)
            if (other.name.compare(group.name, Qt::CaseInsensitive) == 0)
                g.fail(QStringLiteral("the group name \"%1\" is used twice").arg(group.name));
        section.groups.push_back(std::move(group));
    }

    const QJsonArray sort = reader.array("sort");
    for (int i = 0; i < sort.size(); ++i) {
        const Reader s = reader.child(sort[i], reader.where() + QStringLiteral(".sort[%1]").arg(i));
        s.allow({"key", "descending"});
        SortKey key;
        key.key = s.expression("key");
        if (key.key.isEmpty())
            s.fail(QStringLiteral("a sort entry needs a \"key\""));
        key.descending = s.boolean("descending", false);
        section.sort.push_back(std::move(key));
    }

    const QJsonArray summaries = reader.array("summaries");
    for (int i = 0; i < summaries.size(); ++i) {
        const Reader s = reader.child(summaries[i], reader.where() + QStringLiteral(".summaries[%1]").arg(i));
        s.allow({"name", "fn", "of", "where", "reset"});
        Summary summary;
        summary.name = s.requiredString("name");
        static const QHash<QString, Summary::Function> functions = {{"sum", Summary::Function::Sum},
                                                                    {"count", Summary::Function::Count},
                                                                    {"min", Summary::Function::Min},
                                                                    {"max", Summary::Function::Max},
                                                                    {"avg", Summary::Function::Avg}};
        const QString fn = s.string("fn", QStringLiteral("sum"));
        if (!functions.contains(fn))
            s.fail(QStringLiteral("\"fn\" must be sum, count, min, max or avg"));
        summary.function = functions.value(fn);
        summary.of = s.expression("of");
        // Only a count may leave out "of".
        if (summary.of.isEmpty() && summary.function != Summary::Function::Count)
            s.fail(QStringLiteral("a summary needs an \"of\""));
        summary.where = s.expression("where");
        // "report" and "page" are matched exactly; any other text must name a group read above.
        const QString reset = s.string("reset", QStringLiteral("report"));
        if (reset == QLatin1String("report")) {
            summary.reset = Summary::kReport;
        } else if (reset == QLatin1String("page")) {
            summary.reset = Summary::kPage;
        } else {
            // -1000 marks "not found" because -1 and -2 are taken by kReport and kPage, and group
            // positions start at 0. Example: with groups [Region, Branch], "branch" gives 1.
            summary.reset = -1000;
            for (int g = 0; g < static_cast<int>(section.groups.size()); ++g)
                if (section.groups[g].name.compare(reset, Qt::CaseInsensitive) == 0)
                    summary.reset = g;
            if (summary.reset == -1000)
                s.fail(QStringLiteral("\"reset\" names no group: \"%1\"").arg(reset));
        }
        for (const Summary& other : section.summaries)
            if (other.name.compare(summary.name, Qt::CaseInsensitive) == 0)
                s.fail(QStringLiteral("the summary name \"%1\" is used twice").arg(summary.name));
        section.summaries.push_back(std::move(summary));
    }

    static const QHash<QString, BandType> bandTypes = {
        {"reportHeader", BandType::ReportHeader}, {"pageHeader", BandType::PageHeader},
        {"groupHeader", BandType::GroupHeader},   {"detail", BandType::Detail},
        {"groupFooter", BandType::GroupFooter},   {"reportFooter", BandType::ReportFooter},
        {"pageFooter", BandType::PageFooter}};
    const QJsonArray bands = reader.array("bands");
    // One name set covers every band of this section, so object names must be unique across the
    // whole section, compared in lower case. A sub-report's objects are checked in their own
    // recursive call.
    QSet<QString> names;
    for (int i = 0; i < bands.size(); ++i) {
        const Reader b = reader.child(bands[i], reader.where() + QStringLiteral(".bands[%1]").arg(i));
        b.allow(
            {"type", "group", "height", "suppressIf", "newPageBefore", "newPageAfter", "repeatOnNewPage", "objects"});
        Band band;
        const QString type = b.requiredString("type");
        if (!bandTypes.contains(type))
            b.fail(QStringLiteral("unknown band type \"%1\"").arg(type));
        band.type = bandTypes.value(type);
        // Sub-report sections may not hold page bands.
        if (isSubreport && (band.type == BandType::PageHeader || band.type == BandType::PageFooter))
            b.fail(QStringLiteral("a sub-report has no page header or footer"));
        if (band.type == BandType::GroupHeader || band.type == BandType::GroupFooter) {
            band.group = b.requiredString("group");
            // Duplicate group names were rejected above, so at most one group matches and its
            // position becomes groupIndex.
            for (int g = 0; g < static_cast<int>(section.groups.size()); ++g)
                if (section.groups[g].name.compare(band.group, Qt::CaseInsensitive) == 0)
                    band.groupIndex = g;
            if (band.groupIndex < 0)
                b.fail(QStringLiteral("\"group\" names no group: \"%1\"").arg(band.group));
        }
        band.height = b.integer("height", 0);
        if (band.height < 0)
            b.fail(QStringLiteral("\"height\" must not be negative"));
        band.suppressIf = b.expression("suppressIf");
        band.newPageBefore = b.boolean("newPageBefore", false);
        band.newPageAfter = b.boolean("newPageAfter", false);
        band.repeatOnNewPage = b.boolean("repeatOnNewPage", false);
        const QJsonArray objects = b.array("objects");
        for (int o = 0; o < objects.size(); ++o) {
            // The name is read before validation only to enrich the location. For a non-object,
            // toObject() yields an empty object, so no name is added and child() then reports the
            // error.
            const QJsonValue raw = objects[o];
            const QString name = raw.toObject().value(QStringLiteral("name")).toString();
            QString where = b.where() + QStringLiteral(".objects[%1]").arg(o);
            if (!name.isEmpty())
                where += QStringLiteral(" (%1)").arg(name);
            ReportObject object = ReadObject(b.child(raw, where), font);
            if (!object.name.isEmpty()) {
                if (names.contains(object.name.toLower()))
                    b.fail(QStringLiteral("the object name \"%1\" is used twice").arg(object.name));
                names.insert(object.name.toLower());
            }
            band.objects.push_back(std::move(object));
        }
        section.bands.push_back(std::move(band));
    }
    return section;
}

} // namespace

Template ParseTemplate(const QByteArray& json, const QString& source)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Syntax errors report the message from Qt and the character offset. A well-formed document
    // that is an array or a scalar is rejected next.
    if (error.error != QJsonParseError::NoError)
        throw ReportError(QStringLiteral("The report template %1 is not readable: %2 at character %3.")
                              .arg(source, error.errorString())
                              .arg(error.offset));
    if (!document.isObject())
        throw ReportError(QStringLiteral("The report template %1 is not readable: it holds no template.").arg(source));
    const Reader root(document.object(), QStringLiteral("the template"), source);
    root.allow({"format", "kind", "title", "page", "font", "formulas", "query", "lookups", "groups", "sort",
                "summaries", "bands"});
    // The format marker must match exactly; a missing one reads as an empty text and fails.
    if (root.string("format") != QLatin1String("vm-report/1"))
        root.fail(QStringLiteral("\"format\" must be \"vm-report/1\""));

    Template result;
    result.kind = root.integer("kind", 0);
    result.title = root.string("title");
    // Without a "page" object the PageSpec defaults stay: A4, portrait and 720 twips margins.
    if (root.has("page")) {
        const Reader page = root.child("page");
        page.allow({"size", "orientation", "margins"});
        const QString size = page.string("size", QStringLiteral("A4"));
        if (size == QLatin1String("A4"))
            result.page.size = PaperSize::A4;
        else if (size == QLatin1String("A3"))
            result.page.size = PaperSize::A3;
        else
            page.fail(QStringLiteral("\"size\" must be A4 or A3"));
        const QString orientation = page.string("orientation", QStringLiteral("portrait"));
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            page.fail(QStringLiteral("\"orientation\" must be portrait or landscape"));
        result.page.landscape = orientation == QLatin1String("landscape");
        // Margins are all or nothing: an absent or empty list keeps the defaults, otherwise
        // exactly four entries in left, top, right, bottom order.
        const QJsonArray margins = page.array("margins");
        if (!margins.isEmpty()) {
            if (margins.size() != 4)
                page.fail(QStringLiteral("\"margins\" must hold four numbers: left, top, right, bottom"));
            result.page.left = margins[0].toInt();
            result.page.top = margins[1].toInt();
            result.page.right = margins[2].toInt();
            result.page.bottom = margins[3].toInt();
        }
    }
    // The template font starts from the FontSpec defaults and becomes the base of every object's
    // font, sub-reports included.
    result.font = ReadFont(root, FontSpec());

    const QJsonArray formulas = root.array("formulas");
    for (int i = 0; i < formulas.size(); ++i) {
        // Formula locations read "formulas[1]", without the "the template." prefix.
        const Reader f = root.child(formulas[i], QStringLiteral("formulas[%1]").arg(i));
        f.allow({"name", "text"});
        // A formula without "text" gets ''.
        FormulaField field{f.requiredString("name"), f.string("text", QStringLiteral("''"))};
        for (const FormulaField& other : result.formulas)
            if (other.name.compare(field.name, Qt::CaseInsensitive) == 0)
                f.fail(QStringLiteral("the formula name \"%1\" is used twice").arg(field.name));
        result.formulas.push_back(field);
    }

    if (root.has("lookups")) {
        const Reader lookups = root.child("lookups");
        for (auto it = lookups.object().begin(); it != lookups.object().end(); ++it) {
            // Each lookup value is wrapped in a one-key object under "q", so text() accepts either
            // a string or a list of lines, and errors name "lookups.<key>".
            const Reader one(QJsonObject{{QStringLiteral("q"), it.value()}}, QStringLiteral("lookups.") + it.key(),
                             source);
            result.lookups.push_back(Lookup{it.key(), one.text("q")});
        }
    }

    // The root is read as the main section with isSubreport false, which allows page bands and
    // skips a second key check.
    result.main = ReadSection(root, result.font, false);
    return result;
}

int PageWidthTwips(const PageSpec& page)
{
    // The sides are chosen by paper size and swapped by orientation. Example: A4 landscape gives a
    // width of 16838 and a height of 11906.
    const int shortSide = page.size == PaperSize::A3 ? 16838 : 11906;
    const int longSide = page.size == PaperSize::A3 ? 23811 : 16838;
    return page.landscape ? longSide : shortSide;
}

int PageHeightTwips(const PageSpec& page)
{
    const int shortSide = page.size == PaperSize::A3 ? 16838 : 11906;
    const int longSide = page.size == PaperSize::A3 ? 23811 : 16838;
    return page.landscape ? shortSide : longSide;
}

} // namespace platform::report
