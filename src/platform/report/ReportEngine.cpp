#include "platform/report/ReportEngine.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>

#include <QFontMetricsF>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/report/ValueFormats.h"
#include "platform/sys/Clock.h"

namespace platform::report {

namespace {

// Stands for the page count in texts until the last page is known.
constexpr QChar kPageCountMark(0xE000);

enum Special { kPageNumber, kPageCount, kPrintDate, kRecordNumber, kGroupNumber, kSpecialCount };

std::optional<int> SpecialIndex(const QString& name)
{
    static const QStringList names = {"pagenumber", "pagecount", "printdate", "recordnumber", "groupnumber"};
    const int index = static_cast<int>(names.indexOf(name.toLower()));
    if (index < 0)
        return std::nullopt;
    return index;
}

// The rows of a query, row after row in one array.
struct Dataset {
    QStringList columns;
    std::vector<Value> cells;
    int width() const { return static_cast<int>(columns.size()); }
    int rows() const { return width() == 0 ? 0 : static_cast<int>(cells.size()) / width(); }
    const Value* row(int index) const { return cells.data() + static_cast<size_t>(index) * width(); }
};

// The named parameters (":name") of a statement, outside quotes and comments.
QStringList ParameterNames(const QString& sql)
{
    QStringList names;
    const int length = static_cast<int>(sql.size());
    for (int i = 0; i < length; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            for (++i; i < length && sql[i] != c; ++i) {
            }
            continue;
        }
        if (c == '-' && i + 1 < length && sql[i + 1] == '-') {
            while (i < length && sql[i] != '\n')
                ++i;
            continue;
        }
        if (c == ':' && i + 1 < length && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            int end = i + 1;
            while (end < length && (sql[end].isLetterOrNumber() || sql[end] == '_'))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            i = end - 1;
        }
    }
    return names;
}

// One query of a template, prepared once and run with the values of its
// parameters (formula fields and, for a sub-report, its links).
class QueryRunner {
public:
    QueryRunner(const QSqlDatabase& db, const QString& sql, QString what)
        : query_(db), what_(std::move(what)), parameters_(ParameterNames(sql))
    {
        if (!db.isOpen())
            throw ReportError(QStringLiteral("The report cannot read its data: no company database is open."));
        query_.setForwardOnly(true);
        if (!query_.prepare(sql))
            throw ReportError(QStringLiteral("The query of %1 failed: %2").arg(what_, describe()));
    }

    const QStringList& parameters() const { return parameters_; }

    Dataset run(const QHash<QString, Value>& values)
    {
        for (const QString& name : parameters_) {
            const auto it = values.constFind(name.toLower());
            if (it == values.constEnd())
                throw ReportError(QStringLiteral("The query of %1 uses the parameter :%2, which is neither a "
                                                 "formula field nor a link.")
                                      .arg(what_, name));
            query_.bindValue(':' + name, it->toVariant());
        }
        if (!query_.exec())
            throw ReportError(QStringLiteral("The query of %1 failed: %2").arg(what_, describe()));
        Dataset data;
        const QSqlRecord record = query_.record();
        for (int i = 0; i < record.count(); ++i)
            data.columns << record.fieldName(i);
        const int width = data.width();
        while (query_.next())
            for (int i = 0; i < width; ++i)
                data.cells.push_back(Value::fromVariant(query_.value(i)));
        query_.finish();
        return data;
    }

private:
    QString describe() const
    {
        const QSqlError error = query_.lastError();
        return error.databaseText().isEmpty() ? error.text() : error.databaseText();
    }

    QSqlQuery query_;
    QString what_;
    QStringList parameters_;
};

struct CompiledSection;

struct CompiledObject {
    const ReportObject* object = nullptr;
    int font = 0;
    int flags = 0;
    std::unique_ptr<CompiledSection> sub;
};

struct CompiledBand {
    const Band* band = nullptr;
    std::vector<CompiledObject> objects;
    std::vector<const CompiledObject*> all; // the objects above, for placing them as one block
    bool hasSubreport = false;
};

struct CompiledSection {
    const Section* section = nullptr;
    QString what;
    std::unique_ptr<QueryRunner> query;
    QStringList columns;
    QHash<QString, int> columnIndex; // lower-case name
    std::vector<CompiledBand> bands;
    std::vector<const CompiledBand*> reportHeaders, pageHeaders, details, reportFooters, pageFooters;
    std::vector<std::vector<const CompiledBand*>> groupHeaders, groupFooters;
};

// Running totals of the summaries that reset with each page.
struct Accumulator {
    double sum = 0;
    int count = 0;
    Value min, max;
    void add(const Value& v)
    {
        if (v.isNull())
            return;
        ++count;
        if (v.kind == Value::Kind::Number || v.kind == Value::Kind::Bool)
            sum += v.number;
        if (min.isNull() || CompareForSort(v, min) < 0)
            min = v;
        if (max.isNull() || CompareForSort(v, max) > 0)
            max = v;
    }
    Value result(Summary::Function function) const
    {
        switch (function) {
        case Summary::Function::Sum: return Value::fromNumber(sum);
        case Summary::Function::Count: return Value::fromNumber(count);
        case Summary::Function::Min: return min;
        case Summary::Function::Max: return max;
        case Summary::Function::Avg: return count == 0 ? Value() : Value::fromNumber(sum / count);
        }
        return Value();
    }
};

// One pass of a section (the report, or a sub-report for one parent row)
// over its rows.
struct SectionRun {
    const CompiledSection* section = nullptr;
    Dataset data;
    std::vector<int> order; // rows in printing order
    std::vector<Value> nullRow;
    std::vector<Value> summaries;
    std::vector<Accumulator> pageTotals;
    Value specials[kSpecialCount];
    double x0 = 0;
    int currentRow = -1;
    int lastPrintedRow = -1;
    bool bodyOpen = false;                // report headers printed and footers not yet
    std::vector<bool> open;               // group headers printed and footers not yet
    std::vector<int> changeLevel;         // per printing position: the outermost group that starts there
    std::vector<std::vector<Value>> keys; // per group, per row

    const Value* row(int index) const { return index < 0 ? nullRow.data() : data.row(index); }
};

QString FontKey(const FontSpec& f)
{
    return QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.size).arg(f.bold).arg(f.italic).arg(f.underline);
}

class Engine {
public:
    Engine(const Template& definition, const std::vector<Expression>& formulas, const Expression& selection,
           const QSqlDatabase& db)
        : template_(definition), formulaExpressions_(formulas), selection_(selection), db_(db)
    {
    }

    std::shared_ptr<const RenderedReport> run()
    {
        out_ = std::make_shared<RenderedReport>();
        out_->page = template_.page;
        out_->title = template_.title;
        pageWidth_ = PageWidthTwips(template_.page);
        pageHeight_ = PageHeightTwips(template_.page);

        for (const Expression& formula : formulaExpressions_)
            formulas_.push_back(formula.evaluate(EvalContext()));
        for (size_t i = 0; i < template_.formulas.size(); ++i)
            parameters_.insert(template_.formulas[i].name.toLower(), formulas_[i]);
        loadLookups();

        main_ = compileSection(template_.main, QStringLiteral("the report"), true);
        SectionRun run;
        run.section = main_.get();
        run.data = std::move(mainData_);
        // The selection formula reads the row, formula fields and look-ups;
        // totals and page numbers do not exist before the rows are chosen.
        const Resolver resolve = resolverFor(*main_);
        selection_.bind([&](const QString& reference) -> std::optional<RefSlot> {
            const std::optional<RefSlot> slot = resolve(reference);
            if (slot && (slot->kind == RefKind::Summary || slot->kind == RefKind::Special))
                return std::nullopt;
            return slot;
        });
        std::vector<int> selected;
        for (int r = 0; r < run.data.rows(); ++r)
            if (selection_.isEmpty() || selection_.test(context(run, run.data.row(r))))
                selected.push_back(r);
        prepareRun(run, std::move(selected), template_.page.left);
        mainRun_ = &run;

        double footer = 0;
        for (const CompiledBand* band : main_->pageFooters)
            footer += band->band->height;
        bodyBottom_ = pageHeight_ - template_.page.bottom - footer;

        startPage();
        runSection(run);
        finishPage();

        const QString count = QString::number(out_->pageCount());
        for (RenderedPage& page : out_->pages)
            for (DrawOp& op : page.ops)
                if (op.type == DrawOp::Type::Text && op.text.contains(kPageCountMark))
                    op.text.replace(kPageCountMark, count);
        return out_;
    }

private:
    // ---- data and binding -------------------------------------------------

    void loadLookups()
    {
        for (const Lookup& lookup : template_.lookups) {
            QueryRunner runner(db_, lookup.query, QStringLiteral("the look-up %1").arg(lookup.name));
            const Dataset data = runner.run(parameters_);
            for (int c = 0; c < data.width(); ++c) {
                lookupIndex_.insert((lookup.name + '.' + data.columns[c]).toLower(), static_cast<int>(lookups_.size()));
                lookups_.push_back(data.rows() > 0 ? data.row(0)[c] : Value());
            }
        }
    }

    Resolver resolverFor(const CompiledSection& section) const
    {
        return [this, &section](const QString& reference) -> std::optional<RefSlot> {
            if (reference.startsWith('@')) {
                const QString name = reference.mid(1);
                for (size_t i = 0; i < template_.formulas.size(); ++i)
                    if (template_.formulas[i].name.compare(name, Qt::CaseInsensitive) == 0)
                        return RefSlot{RefKind::Formula, static_cast<int>(i)};
                return std::nullopt;
            }
            if (reference.startsWith('#')) {
                const QString name = reference.mid(1);
                const auto& summaries = section.section->summaries;
                for (size_t i = 0; i < summaries.size(); ++i)
                    if (summaries[i].name.compare(name, Qt::CaseInsensitive) == 0)
                        return RefSlot{RefKind::Summary, static_cast<int>(i)};
                return std::nullopt;
            }
            if (reference.startsWith('!')) {
                if (const std::optional<int> index = SpecialIndex(reference.mid(1)))
                    return RefSlot{RefKind::Special, *index};
                return std::nullopt;
            }
            const QString lower = reference.toLower();
            if (const auto it = section.columnIndex.constFind(lower); it != section.columnIndex.constEnd())
                return RefSlot{RefKind::Column, *it};
            if (const auto it = lookupIndex_.constFind(lower); it != lookupIndex_.constEnd())
                return RefSlot{RefKind::Lookup, *it};
            return std::nullopt;
        };
    }

    int fontIndex(const FontSpec& spec)
    {
        const QString key = FontKey(spec);
        if (const auto it = fonts_.constFind(key); it != fonts_.constEnd())
            return *it;
        QFont font(spec.family);
        font.setPixelSize(std::max(1, qRound(spec.size * 20)));
        font.setBold(spec.bold);
        font.setItalic(spec.italic);
        font.setUnderline(spec.underline);
        font.setHintingPreference(QFont::PreferNoHinting);
        // A printed report is searched and copied as text: "fi", "fl" and "ffi" must stay two or three letters,
        // not one ligature glyph. Qt shapes without ligatures as soon as a font has letter spacing; the least
        // spacing it keeps (1/64 pixel, here 1/64 twip) moves nothing visibly.
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
        const int index = static_cast<int>(out_->fonts.size());
        out_->fonts.push_back(font);
        metrics_.emplace_back();
        fonts_.insert(key, index);
        return index;
    }

    // True when a one-line text fits its box without measuring it: it is in Latin letters, figures and signs,
    // and even at the widest of them ("W", "@", "M" ...) for every character it stays inside the box.
    bool surelyFits(int font, const QString& text, double width)
    {
        if (widestLatin_.size() <= static_cast<std::size_t>(font))
            widestLatin_.resize(font + 1, -1);
        double& widest = widestLatin_[font];
        if (widest < 0) {
            widest = 0;
            for (const QChar c : QStringLiteral("W@Mmw%&QOGD\u00C6\u0152"))
                widest = std::max(widest, metrics(font).horizontalAdvance(c));
        }
        if (text.size() * widest > width)
            return false;
        return std::all_of(text.cbegin(), text.cend(),
                           [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x0250; });
    }

    const QFontMetricsF& metrics(int font)
    {
        if (!metrics_[font])
            metrics_[font].emplace(out_->fonts[font]);
        return *metrics_[font];
    }

    static int TextFlags(const ReportObject& object)
    {
        int flags = 0;
        switch (object.align) {
        case HAlign::Left: flags |= Qt::AlignLeft; break;
        case HAlign::Center: flags |= Qt::AlignHCenter; break;
        case HAlign::Right: flags |= Qt::AlignRight; break;
        }
        switch (object.valign) {
        case VAlign::Top: flags |= Qt::AlignTop; break;
        case VAlign::Center: flags |= Qt::AlignVCenter; break;
        case VAlign::Bottom: flags |= Qt::AlignBottom; break;
        }
        flags |= object.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
        return flags;
    }

    std::unique_ptr<CompiledSection> compileSection(const Section& section, const QString& what, bool isMain)
    {
        auto compiled = std::make_unique<CompiledSection>();
        compiled->section = &section;
        compiled->what = what;
        compiled->query = std::make_unique<QueryRunner>(db_, section.query, what);
        if (!isMain) {
            // Run once with empty links: the columns are needed to bind the
            // sub-report's fields even when no parent row calls it.
            QHash<QString, Value> probe = parameters_;
            for (const QString& name : compiled->query->parameters())
                if (!probe.contains(name.toLower()))
                    probe.insert(name.toLower(), Value());
            compiled->columns = compiled->query->run(probe).columns;
        } else {
            // The main query runs once; its columns come with its rows.
            mainData_ = compiled->query->run(parameters_);
            compiled->columns = mainData_.columns;
        }
        for (int i = 0; i < compiled->columns.size(); ++i)
            compiled->columnIndex.insert(compiled->columns[i].toLower(), i);

        const Resolver resolve = resolverFor(*compiled);
        for (const Group& group : section.groups)
            group.key.bind(resolve);
        for (const SortKey& key : section.sort)
            key.key.bind(resolve);
        for (const Summary& summary : section.summaries) {
            summary.of.bind(resolve);
            summary.where.bind(resolve);
        }
        compiled->groupHeaders.resize(section.groups.size());
        compiled->groupFooters.resize(section.groups.size());
        compiled->bands.reserve(section.bands.size());
        for (const Band& band : section.bands) {
            CompiledBand cb;
            cb.band = &band;
            band.suppressIf.bind(resolve);
            for (const ReportObject& object : band.objects) {
                CompiledObject co;
                co.object = &object;
                co.font = fontIndex(object.font);
                co.flags = TextFlags(object);
                object.value.bind(resolve);
                object.visibleIf.bind(resolve);
                object.suppressIf.bind(resolve);
                for (const StyleRule& style : object.styles)
                    style.condition.bind(resolve);
                if (object.type == ObjectType::Subreport) {
                    if (band.type == BandType::PageHeader || band.type == BandType::PageFooter)
                        throw ReportError(QStringLiteral("The sub-report %1 cannot stand in a page header or footer.")
                                              .arg(object.name));
                    for (const auto& link : object.links)
                        link.second.bind(resolve);
                    co.sub =
                        compileSection(*object.subreport, QStringLiteral("the sub-report %1").arg(object.name), false);
                    cb.hasSubreport = true;
                }
                cb.objects.push_back(std::move(co));
            }
            for (const CompiledObject& co : cb.objects)
                cb.all.push_back(&co);
            compiled->bands.push_back(std::move(cb));
        }
        for (const CompiledBand& cb : compiled->bands) {
            switch (cb.band->type) {
            case BandType::ReportHeader: compiled->reportHeaders.push_back(&cb); break;
            case BandType::PageHeader: compiled->pageHeaders.push_back(&cb); break;
            case BandType::GroupHeader: compiled->groupHeaders[cb.band->groupIndex].push_back(&cb); break;
            case BandType::Detail: compiled->details.push_back(&cb); break;
            case BandType::GroupFooter: compiled->groupFooters[cb.band->groupIndex].push_back(&cb); break;
            case BandType::ReportFooter: compiled->reportFooters.push_back(&cb); break;
            case BandType::PageFooter: compiled->pageFooters.push_back(&cb); break;
            }
        }
        return compiled;
    }

    EvalContext context(SectionRun& run, const Value* row)
    {
        run.specials[kPageNumber] = Value::fromNumber(pageNumber_);
        EvalContext ctx;
        ctx.row = row;
        ctx.formulas = formulas_.data();
        ctx.summaries = run.summaries.data();
        ctx.specials = run.specials;
        ctx.lookups = lookups_.data();
        return ctx;
    }

    // Sorts the selected rows by group keys and sort keys and finds where
    // each group starts.
    void prepareRun(SectionRun& run, std::vector<int> rows, double x0)
    {
        const Section& section = *run.section->section;
        const int groupCount = static_cast<int>(section.groups.size());
        run.x0 = x0;
        run.nullRow.assign(run.data.width(), Value());
        run.summaries.assign(section.summaries.size(), Value());
        run.pageTotals.assign(section.summaries.size(), Accumulator());
        run.specials[kPageCount] = Value::fromString(QString(kPageCountMark));
        run.specials[kPrintDate] = Value::fromDate(sys::Today());
        run.specials[kRecordNumber] = Value::fromNumber(0);
        run.specials[kGroupNumber] = Value::fromNumber(0);
        run.open.assign(groupCount, false);

        const int total = run.data.rows();
        run.keys.assign(groupCount, std::vector<Value>(total));
        std::vector<std::vector<int>> ranks(groupCount);
        for (int g = 0; g < groupCount; ++g) {
            const bool original = section.groups[g].order == Group::Order::Original;
            QHash<QString, int> firstSeen;
            if (original)
                ranks[g].assign(total, 0);
            for (int r : rows) {
                run.keys[g][r] = section.groups[g].key.evaluate(context(run, run.data.row(r)));
                if (original) {
                    const Value& key = run.keys[g][r];
                    const QString normal = key.isNull() ? QStringLiteral("\x01") : key.plainText().toCaseFolded();
                    const auto it = firstSeen.constFind(normal);
                    ranks[g][r] = it != firstSeen.constEnd() ? *it : static_cast<int>(firstSeen.size());
                    if (it == firstSeen.constEnd())
                        firstSeen.insert(normal, ranks[g][r]);
                }
            }
        }
        std::vector<std::vector<Value>> sortKeys(section.sort.size(), std::vector<Value>(total));
        for (size_t k = 0; k < section.sort.size(); ++k)
            for (int r : rows)
                sortKeys[k][r] = section.sort[k].key.evaluate(context(run, run.data.row(r)));
        if (groupCount > 0 || !section.sort.empty()) {
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
                for (int g = 0; g < groupCount; ++g) {
                    int c = 0;
                    if (section.groups[g].order == Group::Order::Original)
                        c = ranks[g][a] < ranks[g][b] ? -1 : (ranks[g][a] > ranks[g][b] ? 1 : 0);
                    else
                        c = CompareForSort(run.keys[g][a], run.keys[g][b]);
                    if (section.groups[g].order == Group::Order::Descending)
                        c = -c;
                    if (c != 0)
                        return c < 0;
                }
                for (size_t k = 0; k < section.sort.size(); ++k) {
                    int c = CompareForSort(sortKeys[k][a], sortKeys[k][b]);
                    if (section.sort[k].descending)
                        c = -c;
                    if (c != 0)
                        return c < 0;
                }
                return false;
            });
        }
        run.order = std::move(rows);
        const int n = static_cast<int>(run.order.size());
        run.changeLevel.assign(n, 0);
        for (int i = 1; i < n; ++i) {
            int level = groupCount;
            for (int g = 0; g < groupCount; ++g) {
                if (CompareForSort(run.keys[g][run.order[i]], run.keys[g][run.order[i - 1]]) != 0) {
                    level = g;
                    break;
                }
            }
            run.changeLevel[i] = level;
        }
        run.currentRow = n > 0 ? run.order[0] : -1;
    }

    Value computeSummary(SectionRun& run, const Summary& summary, int from, int to)
    {
        Accumulator accumulator;
        for (int i = from; i < to; ++i) {
            const EvalContext ctx = context(run, run.data.row(run.order[i]));
            if (!summary.where.isEmpty() && !summary.where.test(ctx))
                continue;
            accumulator.add(summary.of.isEmpty() ? Value::fromNumber(1) : summary.of.evaluate(ctx));
        }
        return accumulator.result(summary.function);
    }

    // ---- pages ------------------------------------------------------------

    void startPage()
    {
        out_->pages.emplace_back();
        ++pageNumber_;
        y_ = template_.page.top;
        bodyTop_ = y_;
        SectionRun& main = *mainRun_;
        const Section& section = *main.section->section;
        for (size_t s = 0; s < section.summaries.size(); ++s) {
            main.pageTotals[s] = Accumulator();
            if (section.summaries[s].reset == Summary::kPage)
                main.summaries[s] = main.pageTotals[s].result(section.summaries[s].function);
        }
        for (const CompiledBand* band : main_->pageHeaders)
            placeBand(*band, main, main.row(main.currentRow), false);
        bodyTop_ = y_;
        repeatHeaders(main);
        // A sub-report that runs over pages shows its headers again too.
        for (SectionRun* sub : runningSubreports_)
            repeatHeaders(*sub);
        bodyTop_ = y_;
    }

    // The report and group headers marked repeatOnNewPage whose part of the
    // report goes on at the top of a new page.
    void repeatHeaders(SectionRun& run)
    {
        const CompiledSection& cs = *run.section;
        const Value* row = run.row(run.currentRow);
        if (run.bodyOpen)
            for (const CompiledBand* band : cs.reportHeaders)
                if (band->band->repeatOnNewPage && !band->hasSubreport)
                    placeBand(*band, run, row, false);
        for (size_t g = 0; g < run.open.size(); ++g) {
            if (!run.open[g])
                continue;
            for (const CompiledBand* band : cs.groupHeaders[g])
                if (band->band->repeatOnNewPage && !band->hasSubreport)
                    placeBand(*band, run, row, false);
        }
    }

    void finishPage()
    {
        y_ = bodyBottom_;
        SectionRun& main = *mainRun_;
        const int row = main.lastPrintedRow >= 0 ? main.lastPrintedRow : main.currentRow;
        for (const CompiledBand* band : main_->pageFooters)
            placeBand(*band, main, main.row(row), false);
    }

    // Starts a new page when height does not fit below the cursor (or a
    // band asked for a new page), unless the page holds nothing yet.
    void ensureSpace(double height)
    {
        if ((pendingBreak_ || y_ + height > bodyBottom_ + 0.5) && y_ > bodyTop_ + 0.5) {
            finishPage();
            startPage();
        }
        pendingBreak_ = false;
    }

    // ---- sections and bands -----------------------------------------------

    void runSection(SectionRun& run)
    {
        const CompiledSection& cs = *run.section;
        const Section& section = *cs.section;
        const int groupCount = static_cast<int>(section.groups.size());
        const int n = static_cast<int>(run.order.size());
        for (size_t s = 0; s < section.summaries.size(); ++s)
            if (section.summaries[s].reset == Summary::kReport)
                run.summaries[s] = computeSummary(run, section.summaries[s], 0, n);

        for (const CompiledBand* band : cs.reportHeaders)
            placeBand(*band, run, run.row(run.currentRow), true);
        run.bodyOpen = true;

        for (int i = 0; i < n; ++i) {
            const int r = run.order[i];
            const int level = i == 0 ? 0 : run.changeLevel[i];
            if (i > 0) {
                for (int g = groupCount - 1; g >= level; --g) {
                    for (const CompiledBand* band : cs.groupFooters[g])
                        placeBand(*band, run, run.row(run.order[i - 1]), true);
                    run.open[g] = false;
                }
            }
            run.currentRow = r;
            for (int g = level; g < groupCount; ++g) {
                int end = i + 1;
                while (end < n && run.changeLevel[end] > g)
                    ++end;
                for (size_t s = 0; s < section.summaries.size(); ++s)
                    if (section.summaries[s].reset == g)
                        run.summaries[s] = computeSummary(run, section.summaries[s], i, end);
                if (g == groupCount - 1)
                    run.specials[kGroupNumber] = Value::fromNumber(run.specials[kGroupNumber].number + 1);
                for (const CompiledBand* band : cs.groupHeaders[g])
                    placeBand(*band, run, run.row(r), true);
                run.open[g] = true;
            }
            run.specials[kRecordNumber] = Value::fromNumber(i + 1);
            for (const CompiledBand* band : cs.details)
                placeBand(*band, run, run.row(r), true);
            run.lastPrintedRow = r;
            bool pageSummaries = false;
            for (size_t s = 0; s < section.summaries.size(); ++s) {
                const Summary& summary = section.summaries[s];
                if (summary.reset != Summary::kPage)
                    continue;
                const EvalContext ctx = context(run, run.row(r));
                if (!summary.where.isEmpty() && !summary.where.test(ctx))
                    continue;
                run.pageTotals[s].add(summary.of.isEmpty() ? Value::fromNumber(1) : summary.of.evaluate(ctx));
                run.summaries[s] = run.pageTotals[s].result(summary.function);
                pageSummaries = true;
            }
            (void)pageSummaries;
        }
        if (n > 0) {
            for (int g = groupCount - 1; g >= 0; --g) {
                for (const CompiledBand* band : cs.groupFooters[g])
                    placeBand(*band, run, run.row(run.order[n - 1]), true);
                run.open[g] = false;
            }
        }
        run.bodyOpen = false;
        for (const CompiledBand* band : cs.reportFooters)
            placeBand(*band, run, run.row(n > 0 ? run.order[n - 1] : -1), true);
    }

    bool visible(const ReportObject& object, const EvalContext& ctx) const
    {
        if (!object.visibleIf.isEmpty() && !object.visibleIf.test(ctx))
            return false;
        if (!object.suppressIf.isEmpty() && object.suppressIf.test(ctx))
            return false;
        return true;
    }

    void placeBand(const CompiledBand& cb, SectionRun& run, const Value* row, bool flowing)
    {
        const Band& band = *cb.band;
        const EvalContext ctx = context(run, row);
        if (!band.suppressIf.isEmpty() && band.suppressIf.test(ctx))
            return;
        if (flowing && band.newPageBefore && y_ > bodyTop_ + 0.5)
            pendingBreak_ = true;
        if (!cb.hasSubreport)
            placeBlock(cb.all, 0, band.height, run, ctx, flowing);
        else
            placeWithSubreports(cb, run, row, flowing);
        if (flowing && band.newPageAfter)
            pendingBreak_ = true;
    }

    // A band that holds sub-reports: the objects above each sub-report, the
    // sub-report's own bands (which may run over pages), and so on.
    void placeWithSubreports(const CompiledBand& cb, SectionRun& run, const Value* row, bool flowing)
    {
        const EvalContext ctx = context(run, row);
        std::vector<const CompiledObject*> subs;
        for (const CompiledObject& co : cb.objects)
            if (co.object->type == ObjectType::Subreport && visible(*co.object, ctx))
                subs.push_back(&co);
        std::sort(subs.begin(), subs.end(),
                  [](const CompiledObject* a, const CompiledObject* b) { return a->object->y < b->object->y; });
        int segmentStart = 0;
        auto segment = [&](int from, int to, int height) {
            std::vector<const CompiledObject*> pieces;
            for (const CompiledObject& co : cb.objects)
                if (co.object->type != ObjectType::Subreport && co.object->y >= from && co.object->y < to)
                    pieces.push_back(&co);
            if (!pieces.empty() || height > 0)
                placeBlock(pieces, from, std::max(0, height), run, context(run, row), flowing);
        };
        for (const CompiledObject* sub : subs) {
            const ReportObject& object = *sub->object;
            segment(segmentStart, object.y + std::max(1, object.h), object.y - segmentStart);
            runSubreport(*sub, run, context(run, row));
            segmentStart = std::max(segmentStart, object.y + object.h);
        }
        segment(segmentStart, std::numeric_limits<int>::max(), cb.band->height - segmentStart);
    }

    void runSubreport(const CompiledObject& co, SectionRun& parent, const EvalContext& parentContext)
    {
        const ReportObject& object = *co.object;
        QHash<QString, Value> values = parameters_;
        for (const auto& [name, expression] : object.links)
            values.insert(name.toLower(), expression.evaluate(parentContext));
        SectionRun run;
        run.section = co.sub.get();
        run.data = co.sub->query->run(values);
        if (run.data.rows() == 0 && object.suppressIfEmpty)
            return;
        std::vector<int> rows(run.data.rows());
        for (int r = 0; r < run.data.rows(); ++r)
            rows[r] = r;
        prepareRun(run, std::move(rows), parent.x0 + object.x);
        runningSubreports_.push_back(&run);
        runSection(run);
        runningSubreports_.pop_back();
    }

    struct Piece {
        const CompiledObject* co;
        QString text;
        int font;
        QColor color;
        QColor fill;
        double growth;
        int flags;
        double shift = 0;
    };

    // Places objects whose tops lie from "top" on as one block of the given
    // height, grown by wrapping texts that need more room.
    void placeBlock(const std::vector<const CompiledObject*>& objects, int top, int height, SectionRun& run,
                    const EvalContext& ctx, bool flowing)
    {
        // A page break inside this block places page headers through this
        // function again, so each depth keeps its own list.
        if (depth_ == static_cast<int>(itemPool_.size()))
            itemPool_.emplace_back();
        std::vector<Piece>& items = itemPool_[depth_++];
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth_};
        items.clear();
        double extra = 0;
        for (const CompiledObject* co : objects) {
            const ReportObject& object = *co->object;
            if (!visible(object, ctx))
                continue;
            Piece piece{co, QString(), co->font, object.color, object.fill, 0, co->flags};
            if (!object.styles.empty()) {
                FontSpec font = object.font;
                bool changed = false;
                for (const StyleRule& style : object.styles) {
                    if (!style.condition.test(ctx))
                        continue;
                    if (style.bold) {
                        font.bold = *style.bold;
                        changed = true;
                    }
                    if (style.italic) {
                        font.italic = *style.italic;
                        changed = true;
                    }
                    if (style.color)
                        piece.color = *style.color;
                    if (style.fill)
                        piece.fill = *style.fill;
                }
                if (changed)
                    piece.font = fontIndex(font);
            }
            // Only texts may be cut: an amount or a date shown in part would misstate it.
            bool mayCut = true;
            if (object.type == ObjectType::Text) {
                piece.text = object.text;
            } else if (object.type == ObjectType::Field) {
                const Value value = object.value.evaluate(ctx);
                // Dates are stored as texts: a formatted field is a figure or a date whatever its value.
                mayCut = value.kind == Value::Kind::String && object.format.isEmpty();
                piece.text = FormatValue(value, object.format, object.decimals);
            }
            if (mayCut && !object.wrap && !piece.text.isEmpty() && !surelyFits(piece.font, piece.text, object.w)) {
                // A one-line text too long for its box ends in an ellipsis where it is cut, so that a cut name
                // does not run into the next column as if the two were one text.
                const QFontMetricsF& fm = metrics(piece.font);
                if (fm.horizontalAdvance(piece.text) > object.w)
                    piece.text = fm.elidedText(piece.text, Qt::ElideRight, object.w);
            }
            if (object.wrap && !piece.text.isEmpty()) {
                QRectF needed = metrics(piece.font).boundingRect(QRectF(0, 0, object.w, 1e7), co->flags, piece.text);
                // A word wider than its box (a long file number, a phone
                // number) breaks where it must rather than run past the box.
                if (needed.width() > object.w + 0.5) {
                    piece.flags = (co->flags & ~Qt::TextWordWrap) | Qt::TextWrapAnywhere;
                    needed = metrics(piece.font).boundingRect(QRectF(0, 0, object.w, 1e7), piece.flags, piece.text);
                }
                piece.growth = std::max(0.0, std::ceil(needed.height()) - object.h);
                extra = std::max(extra, piece.growth);
            }
            items.push_back(std::move(piece));
        }
        if (extra > 0) {
            // Objects below a growing text move down by its growth and by
            // whatever moved that text down, so stacked rows that each wrap
            // push one another rather than overlap.
            order_.clear();
            for (std::size_t i = 0; i < items.size(); ++i)
                order_.push_back(i);
            std::stable_sort(order_.begin(), order_.end(), [&items](std::size_t a, std::size_t b) {
                return items[a].co->object->y < items[b].co->object->y;
            });
            for (std::size_t i = 0; i < order_.size(); ++i) {
                Piece& piece = items[order_[i]];
                for (std::size_t j = 0; j < i; ++j) {
                    const Piece& above = items[order_[j]];
                    if (above.co->object->y + above.co->object->h <= piece.co->object->y)
                        piece.shift = std::max(piece.shift, above.shift + above.growth);
                }
                extra = std::max(extra, piece.shift + piece.growth);
            }
        }
        const double blockHeight = height + extra;
        if (flowing)
            ensureSpace(blockHeight);
        RenderedPage& page = out_->pages.back();
        const double x0 = run.x0;
        const double y0 = y_ - top;
        for (const Piece& piece : items) {
            const ReportObject& object = *piece.co->object;
            const double shift = piece.shift;
            double stretch = 0;
            if (extra > 0) {
                // Boxes and rules that reach the bottom of the block grow with it.
                const int bottom =
                    object.type == ObjectType::Line ? std::max(object.y, object.y2) : object.y + object.h;
                if ((object.type == ObjectType::Box || object.type == ObjectType::Line) && bottom >= top + height)
                    stretch = extra - shift;
            }
            DrawOp op;
            switch (object.type) {
            case ObjectType::Text:
            case ObjectType::Field:
                op.type = DrawOp::Type::Text;
                op.rect = QRectF(x0 + object.x, y0 + object.y + shift, object.w, object.h + piece.growth);
                op.font = piece.font;
                op.flags = piece.flags;
                op.text = piece.text;
                op.color = piece.color;
                op.fill = piece.fill;
                break;
            case ObjectType::Line: {
                op.type = DrawOp::Type::Line;
                const double ya = y0 + object.y + shift + (object.y > object.y2 ? stretch : 0);
                const double yb =
                    y0 + object.y2 + shift + (object.y2 >= object.y && object.y2 != object.y ? stretch : 0);
                op.line = QLineF(x0 + object.x, ya, x0 + object.x2, yb);
                op.pen = object.pen;
                op.color = piece.color;
                break;
            }
            case ObjectType::Box:
                op.type = DrawOp::Type::Box;
                op.rect = QRectF(x0 + object.x, y0 + object.y + shift, object.w, object.h + stretch);
                op.pen = object.pen;
                op.color = piece.color;
                op.fill = piece.fill;
                break;
            case ObjectType::Subreport: continue;
            }
            page.ops.push_back(std::move(op));
        }
        y_ += blockHeight;
    }

    std::vector<std::size_t> order_;
    const Template& template_;
    const std::vector<Expression>& formulaExpressions_;
    const Expression& selection_;
    QSqlDatabase db_;

    std::shared_ptr<RenderedReport> out_;
    std::vector<Value> formulas_;
    QHash<QString, Value> parameters_; // formula values by lower-case name
    std::vector<Value> lookups_;
    QHash<QString, int> lookupIndex_;
    QHash<QString, int> fonts_;
    std::vector<std::optional<QFontMetricsF>> metrics_;
    std::vector<double> widestLatin_;
    std::unique_ptr<CompiledSection> main_;
    Dataset mainData_;
    SectionRun* mainRun_ = nullptr;
    std::vector<SectionRun*> runningSubreports_; // outer first

    int pageWidth_ = 0;
    int pageHeight_ = 0;
    int pageNumber_ = 0;
    double y_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    bool pendingBreak_ = false;
    std::deque<std::vector<Piece>> itemPool_;
    int depth_ = 0;
};

} // namespace

std::shared_ptr<const RenderedReport> RenderTemplate(const Template& definition,
                                                     const std::vector<Expression>& formulas,
                                                     const Expression& selection, const QSqlDatabase& db)
{
    Engine engine(definition, formulas, selection, db);
    return engine.run();
}

} // namespace platform::report
