#include "platform/report/ReportEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/report/ValueFormats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/LoginEnd.h"

namespace platform::report {

namespace {

long long g_textsMeasured = 0;

enum Special { kPageNumber, kPageCount, kPrintDate, kRecordNumber, kGroupNumber, kSpecialCount };

std::optional<int> SpecialIndex(const QString& name)
{
    static const QStringList names = {"pagenumber", "pagecount", "printdate", "recordnumber", "groupnumber"};
    const int index = static_cast<int>(names.indexOf(name.toLower()));
    if (index < 0)
        return std::nullopt;
    return index;
}

// The rows of a query, row after row, in blocks of rows that never move
// once read (a long query is not copied as it grows).
struct Dataset {
    static constexpr int kBlockRows = 4096;
    QStringList columns;
    std::vector<std::vector<Value>> blocks;
    int count = 0;
    int width() const { return static_cast<int>(columns.size()); }
    int rows() const { return count; }
    const Value* row(int index) const
    {
        return blocks[index / kBlockRows].data() + static_cast<size_t>(index % kBlockRows) * width();
    }
    // Room for one more row at the end; its cells are filled in order.
    std::vector<Value>& append()
    {
        if (count % kBlockRows == 0) {
            blocks.emplace_back();
            blocks.back().reserve(static_cast<size_t>(kBlockRows) * width());
        }
        ++count;
        return blocks.back();
    }
};

// Consecutive rows of a dataset: the rows one pass of a section prints.
struct RowRange {
    const Dataset* data = nullptr;
    int first = 0;
    int count = 0;
    int width() const { return data ? data->width() : 0; }
    int rows() const { return count; }
    const Value* row(int index) const { return data->row(first + index); }
};

// A link value as a key: values bound alike to a query give the same key.
QString LinkKey(const Value& value)
{
    const QVariant bound = value.toVariant();
    return QString::number(bound.typeId()) + QLatin1Char(':') + bound.toString() + QChar(0x1f);
}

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
            // Each spelling is its own parameter to SQLite; all of them take the value of that name.
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name))
                names << name;
            i = end - 1;
        }
    }
    return names;
}

// A column as the report's values hold it: integers and reals as numbers,
// texts (and blobs) as strings, Null as Null.
Value ReadValue(const db::RowReader::RawValue& raw)
{
    using Type = db::RowReader::RawValue::Type;
    switch (raw.type) {
    case Type::Integer: return Value::fromNumber(double(raw.integer));
    case Type::Real: return Value::fromNumber(raw.real);
    case Type::Text: return Value::fromString(QString::fromUtf8(raw.text, raw.size));
    case Type::Null: break;
    }
    return Value();
}

// One query of a template, prepared once and run with the values of its
// parameters (formula fields and, for a sub-report, its links). Its rows are
// read straight from SQLite, only while the report is made.
class QueryRunner {
public:
    QueryRunner(QString connection, QString sql, QString what)
        : connection_(std::move(connection)), sql_(std::move(sql)), what_(std::move(what)),
          parameters_(ParameterNames(sql_))
    {
        prepare();
    }

    const QStringList& parameters() const { return parameters_; }

    // The statement's column names, known before any row is read.
    QStringList columns()
    {
        if (!reader_)
            prepare();
        QStringList names;
        for (int i = 0; i < reader_->columnCount(); ++i)
            names << reader_->columnName(i);
        return names;
    }

    // A test that rows must pass to be kept, and the columns it reads: only
    // those are read from a row that it leaves out.
    struct RowFilter {
        std::vector<int> columns;
        std::function<bool(const Value* row)> keep;
    };

    Dataset run(const QHash<QString, Value>& values, const RowFilter* filter = nullptr)
    {
        Dataset data;
        runInto(values, data, filter);
        return data;
    }

    // Adds the rows to the end of data (whose columns its first run sets).
    void runInto(const QHash<QString, Value>& values, Dataset& data, const RowFilter* filter = nullptr)
    {
        if (!reader_)
            prepare();
        else
            reader_->reset();
        try {
            for (const QString& name : parameters_) {
                const auto it = values.constFind(name.toLower());
                if (it == values.constEnd())
                    throw ReportError(QStringLiteral("The query of %1 uses the parameter :%2, which is neither a "
                                                     "formula field nor a link.")
                                          .arg(what_, name));
                reader_->bind(':' + name, it->toVariant());
            }
            const int width = reader_->columnCount();
            if (data.columns.isEmpty())
                for (int i = 0; i < width; ++i)
                    data.columns << reader_->columnName(i);
            std::vector<Value> tested(filter ? width : 0);
            std::vector<bool> read(filter ? width : 0, false);
            if (filter)
                for (int column : filter->columns)
                    read[column] = true;
            // A text read again in its column (a name or a label on many
            // rows) shares the value already made for it.
            std::vector<std::array<std::pair<QByteArray, Value>, 2>> recent(static_cast<size_t>(width));
            while (reader_->next()) {
                if (filter) {
                    for (int column : filter->columns)
                        tested[column] = ReadValue(reader_->rawValue(column));
                    if (!filter->keep(tested.data()))
                        continue;
                }
                std::vector<Value>& cells = data.append();
                const db::RowReader::RawValue* raw = reader_->rawRow();
                for (int i = 0; i < width; ++i) {
                    if (filter && read[i]) {
                        cells.push_back(std::move(tested[i]));
                        continue;
                    }
                    if (raw[i].type != db::RowReader::RawValue::Type::Text) {
                        cells.push_back(ReadValue(raw[i]));
                        continue;
                    }
                    const QByteArrayView bytes(raw[i].text, raw[i].size);
                    auto& seen = recent[static_cast<size_t>(i)];
                    if (!seen[0].second.isNull() && seen[0].first == bytes) {
                        cells.push_back(seen[0].second);
                    } else if (!seen[1].second.isNull() && seen[1].first == bytes) {
                        cells.push_back(seen[1].second);
                        std::swap(seen[0], seen[1]);
                    } else {
                        cells.push_back(ReadValue(raw[i]));
                        // The bytes are kept in the place of the older text, reusing its room.
                        QByteArray& kept = seen[1].first;
                        kept.resize(bytes.size());
                        if (!bytes.isEmpty())
                            std::memcpy(kept.data(), bytes.data(), static_cast<size_t>(bytes.size()));
                        seen[1].second = cells.back();
                        std::swap(seen[0], seen[1]);
                    }
                }
            }
        } catch (const db::DatabaseBusy&) {
            // Another user's lock is told in the program's words, not as a fault of the query.
            throw;
        } catch (const ui::EndsLogin&) {
            throw; // nor the end of the login
        } catch (const db::DbError& error) {
            throw ReportError(QStringLiteral("The query of %1 failed: %2").arg(what_, error.description()));
        }
    }

private:
    void prepare()
    {
        const QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (!db.isOpen())
            throw ReportError(QStringLiteral("The report cannot read its data: no company database is open."));
        try {
            reader_ = std::make_unique<db::RowReader>(db, sql_);
        } catch (const db::DatabaseBusy&) {
            // Another user's lock is told in the program's words, not as a fault of the query.
            throw;
        } catch (const ui::EndsLogin&) {
            throw; // nor the end of the login
        } catch (const db::DbError& error) {
            throw ReportError(QStringLiteral("The query of %1 failed: %2").arg(what_, error.description()));
        }
    }

    QString connection_;
    QString sql_;
    QString what_;
    QStringList parameters_;
    std::unique_ptr<db::RowReader> reader_;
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
    std::vector<int> printedDecimals; // per summary: see Accumulator
    std::vector<const CompiledBand*> reportHeaders, pageHeaders, details, reportFooters, pageFooters;
    std::vector<std::vector<const CompiledBand*>> groupHeaders, groupFooters;
    // A sub-report's rows for every link of the report, read when the report
    // is made: the rows of one link follow one another.
    Dataset rows;
    QHash<QString, std::pair<int, int>> rowsByLink; // first row and count
};

// A summary's running values.
struct Accumulator {
    // A sum of figures printed to so many decimals adds them as printed, in
    // whole units of the last decimal, so that a printed column adds up to its
    // printed total; -1: as they are, the sum rounded to the decimals the
    // figures have, so that it carries no noise of their additions.
    int decimals = -1;
    int figureDecimals = 0;
    double sum = 0;
    long long units = 0;
    int count = 0;
    Value min, max;
    explicit Accumulator(int printedDecimals = -1) : decimals(printedDecimals) {}
    void add(const Value& v)
    {
        if (v.isNull())
            return;
        ++count;
        if (v.kind == Value::Kind::Number || v.kind == Value::Kind::Bool) {
            if (decimals >= 0) {
                addPrinted(v.number);
            } else {
                sum += v.number;
                figureDecimals = std::max(figureDecimals, db::FigureDecimals(v.number));
            }
        }
        if (min.isNull() || CompareForSort(v, min) < 0)
            min = v;
        if (max.isNull() || CompareForSort(v, max) > 0)
            max = v;
    }
    Value result(Summary::Function function) const
    {
        switch (function) {
        case Summary::Function::Sum: return Value::fromNumber(total());
        case Summary::Function::Count: return Value::fromNumber(count);
        case Summary::Function::Min: return min;
        case Summary::Function::Max: return max;
        case Summary::Function::Avg: return count == 0 ? Value() : Value::fromNumber(total() / count);
        }
        return Value();
    }
    double total() const
    {
        return decimals >= 0 ? units / std::pow(10.0, decimals) + sum : db::RoundHalfAway(sum, figureDecimals);
    }
    // A figure as printed, in units of its last decimal; one too large to
    // count in units (no figure the program keeps) adds as it is.
    void addPrinted(double figure)
    {
        const double scale = std::pow(10.0, decimals);
        if (!(std::fabs(figure * scale) < 1e15))
            sum += figure;
        else
            units += std::llround(db::RoundHalfAway(figure, decimals) * scale);
    }
};

// One pass of a section (the report, or a sub-report for one parent row)
// over its rows.
struct SectionRun {
    const CompiledSection* section = nullptr;
    RowRange data;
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

// A key that is a text in plain ASCII, lower-cased: two such keys order by
// their bytes exactly as their texts do without regard to case, at a
// fraction of the cost of comparing the texts.
struct FoldedKey {
    QByteArray bytes;
    bool ascii = false;
};

FoldedKey FoldAscii(const Value& value)
{
    FoldedKey key;
    if (value.kind != Value::Kind::String)
        return key;
    key.bytes.resize(value.text.size());
    char* out = key.bytes.data();
    for (const QChar c : value.text) {
        const char16_t code = c.unicode();
        if (code >= 0x80)
            return FoldedKey();
        *out++ = static_cast<char>(code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code);
    }
    key.ascii = true;
    return key;
}

int CompareKeys(const Value& a, const Value& b, const FoldedKey& foldedA, const FoldedKey& foldedB)
{
    if (foldedA.ascii && foldedB.ascii) {
        const int c = foldedA.bytes.compare(foldedB.bytes);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return CompareForSort(a, b);
}

QString FontKey(const FontSpec& f)
{
    return QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.size).arg(f.bold).arg(f.italic).arg(f.underline);
}

// Where the pass over the report's rows stands between two of them, with
// all that it carries from row to row: laying the report out from a mark on
// gives the same pages as laying it out from its first row.
struct Mark {
    enum class Stage { Start, Rows, End };
    Stage stage = Stage::Start;
    int position = 0; // the next row in printing order
    std::vector<Value> summaries;
    std::vector<Accumulator> pageTotals;
    std::array<Value, kSpecialCount> specials;
    int currentRow = -1;
    int lastPrintedRow = -1;
    bool bodyOpen = false;
    std::vector<bool> open;
    int pageNumber = 0;
    double y = 0;
    double bodyTop = 0;
    bool pendingBreak = false;
};

// Thrown when the page being laid out is complete.
struct PageDone {};

// A text as measured for its box: what the measure depends on.
struct MeasureKey {
    int font = 0;
    int flags = 0;
    int width = 0;
    QString text;
    bool operator==(const MeasureKey& other) const
    {
        return font == other.font && flags == other.flags && width == other.width && text == other.text;
    }
};

size_t qHash(const MeasureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.flags, key.width, key.text);
}

// The decimals each summary's figures print with: a sum of a column that a
// detail field of its section prints as money (2), whole (0) or a number of
// fixed decimals adds the figures as printed; -1 for any other summary.
std::vector<int> PrintedDecimals(const Section& section)
{
    std::vector<int> decimals;
    for (const Summary& summary : section.summaries) {
        int printed = -1;
        const QString of = summary.of.text().trimmed();
        if (summary.function == Summary::Function::Sum && of.startsWith('{') && of.count('{') == 1 && of.endsWith('}'))
            for (const Band& band : section.bands) {
                if (band.type != BandType::Detail)
                    continue;
                for (const ReportObject& object : band.objects) {
                    if (object.type != ObjectType::Field ||
                        object.value.text().trimmed().compare(of, Qt::CaseInsensitive) != 0)
                        continue;
                    if (object.format == QLatin1String("money"))
                        printed = std::max(printed, 2);
                    else if (object.format == QLatin1String("whole"))
                        printed = std::max(printed, 0);
                    else if (object.format == QLatin1String("number") && object.decimals >= 0)
                        printed = std::max(printed, object.decimals);
                }
            }
        decimals.push_back(printed);
    }
    return decimals;
}

// The room a wrapping text needs: its flags (a word wider than the box
// breaks anywhere) and its height.
struct Wrapped {
    int flags = 0;
    double height = 0;
};

class Engine : public PageSource {
public:
    static constexpr int kKeptPages = 32;
    static constexpr int kKeptMeasures = 1 << 18;
    // Characters below this are Latin letters, figures and signs, all in the report's fonts.
    static constexpr char16_t kLatinEnd = 0x0250;
    // The room a text measured by its characters' widths must leave.
    static constexpr double kFitMargin = 1.04;
    static constexpr char16_t kEllipsis = 0x2026;

    Engine(Template definition, std::vector<Expression> formulas, Expression selection, QString connection)
        : template_(std::move(definition)), formulaExpressions_(std::move(formulas)), selection_(std::move(selection)),
          connection_(std::move(connection))
    {
    }

    // Reads the data, picks, sorts and groups the rows; the pages are laid
    // out when they are asked for.
    void prepare()
    {
        pageWidth_ = PageWidthTwips(template_.page);
        pageHeight_ = PageHeightTwips(template_.page);
        printDate_ = Value::fromDate(sys::Today());

        for (const Expression& formula : formulaExpressions_)
            formulas_.push_back(formula.evaluate(EvalContext()));
        for (size_t i = 0; i < template_.formulas.size(); ++i)
            parameters_.insert(template_.formulas[i].name.toLower(), formulas_[i]);

        SectionRun& run = mainRun_;
        {
            // Every page is laid out from what is read here, all of it as
            // the file stood at one moment; no page reads the file again.
            const Reading reading{*this};
            loadLookups();
            main_ = compileSection(template_.main, QStringLiteral("the report"), true);
            run.section = main_.get();
            run.data = RowRange{&mainData_, 0, mainData_.rows()};
            // The rows were chosen by the selection formula as they were read.
            std::vector<int> selected(run.data.rows());
            for (int r = 0; r < run.data.rows(); ++r)
                selected[r] = r;
            prepareRun(run, std::move(selected), template_.page.left);
            readSubreports(*main_, run.data, run.order);
        }
        reportSummaries(run);

        double footer = 0;
        for (const CompiledBand* band : main_->pageFooters)
            footer += band->band->height;
        bodyBottom_ = pageHeight_ - template_.page.bottom - footer;
        save(countFrom_, Mark::Stage::Start, 0);
    }

    const std::vector<QFont>& fonts() const { return fonts_; }

    bool countPages(int budgetMs) override
    {
        if (counted_)
            return true;
        QElapsedTimer clock;
        clock.start();
        return countUntil([&] { return budgetMs > 0 && clock.elapsed() >= budgetMs; });
    }

    bool pageCountKnown() const override { return counted_; }
    int pagesCounted() const override { return static_cast<int>(pageMarks_.size()); }

    std::shared_ptr<const RenderedPage> page(int index) override
    {
        if (index < 0)
            return nullptr;
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->first != index)
                continue;
            if (counted_ && it->second.markedCount)
                it->second = withPageCount(it->second.page);
            return it->second.page;
        }
        if (!counted_ && index >= pagesCounted())
            countUntil([&] { return index < pagesCounted(); });
        if (index >= pagesCounted())
            return nullptr;

        auto laidOut = std::make_shared<RenderedPage>();
        target_ = index + 1;
        capture_ = laidOut.get();
        try {
            pass(
                pageMarks_[index], [] { return false; }, nullptr);
        } catch (const PageDone&) {
        } catch (...) {
            target_ = 0;
            capture_ = nullptr;
            throw;
        }
        target_ = 0;
        capture_ = nullptr;
        Kept kept{laidOut, true};
        if (counted_)
            kept = withPageCount(laidOut);
        if (kept_.size() >= kKeptPages)
            kept_.pop_front();
        kept_.emplace_back(index, kept);
        return kept.page;
    }

private:
    struct Kept {
        std::shared_ptr<const RenderedPage> page;
        bool markedCount = false; // its texts still carry kPageCountMark
    };

    // The reading of the report's data: its queries in one read of the
    // file, their statements let go at its end, so that a report shown
    // holds nothing of the database.
    struct Reading {
        Engine& engine;
        std::optional<db::ReadTogether> together;
        explicit Reading(Engine& e) : engine(e)
        {
            const QSqlDatabase db = QSqlDatabase::database(engine.connection_, false);
            if (!db.isOpen())
                throw ReportError(QStringLiteral("The report cannot read its data: no company database is open."));
            try {
                together.emplace(db);
            } catch (const db::DatabaseBusy&) {
                throw;
            } catch (const ui::EndsLogin&) {
                throw;
            } catch (const db::DbError& error) {
                throw ReportError(QStringLiteral("The report cannot read its data: %1").arg(error.description()));
            }
        }
        ~Reading() { engine.dropStatements(); }
    };

    void dropStatements()
    {
        std::function<void(CompiledSection&)> drop = [&](CompiledSection& section) {
            section.query.reset();
            for (CompiledBand& band : section.bands)
                for (CompiledObject& object : band.objects)
                    if (object.sub)
                        drop(*object.sub);
        };
        if (main_)
            drop(*main_);
    }

    // Reads the rows of the sub-reports of a section for the rows it prints:
    // each sub-report once for each link its rows give (the parent rows of
    // one customer or document share one reading), then the sub-reports of
    // those rows in turn.
    void readSubreports(CompiledSection& section, const RowRange& data, const std::vector<int>& rows)
    {
        const std::vector<Value> nullRow(data.width());
        for (CompiledBand& band : section.bands) {
            for (CompiledObject& co : band.objects) {
                if (!co.sub)
                    continue;
                CompiledSection& sub = *co.sub;
                const int before = sub.rows.rows();
                QHash<QString, Value> values = parameters_;
                const auto readFor = [&](const Value* row) {
                    EvalContext ctx;
                    ctx.row = row;
                    ctx.formulas = formulas_.data();
                    ctx.lookups = lookups_.data();
                    QString key;
                    for (const auto& [name, expression] : co.object->links) {
                        const Value value = expression.evaluate(ctx);
                        key += LinkKey(value);
                        values.insert(name.toLower(), value);
                    }
                    if (sub.rowsByLink.contains(key))
                        return;
                    const int first = sub.rows.rows();
                    sub.query->runInto(values, sub.rows);
                    sub.rowsByLink.insert(key, {first, sub.rows.rows() - first});
                };
                // A section without rows still prints its report header and footer.
                if (rows.empty())
                    readFor(nullRow.data());
                for (const int r : rows)
                    readFor(data.row(r));
                std::vector<int> added(sub.rows.rows() - before);
                for (std::size_t i = 0; i < added.size(); ++i)
                    added[i] = before + static_cast<int>(i);
                readSubreports(sub, RowRange{&sub.rows, 0, sub.rows.rows()}, added);
            }
        }
    }

    Kept withPageCount(const std::shared_ptr<const RenderedPage>& page) const
    {
        const QString count = QString::number(pagesCounted());
        std::shared_ptr<RenderedPage> counted;
        for (std::size_t i = 0; i < page->ops.size(); ++i) {
            if (!page->ops[i].text.contains(kPageCountMark))
                continue;
            if (!counted)
                counted = std::make_shared<RenderedPage>(*page);
            counted->ops[i].text.replace(kPageCountMark, count);
        }
        return Kept{counted ? counted : page, false};
    }

    // ---- the pass over the rows -------------------------------------------

    void save(Mark& mark, Mark::Stage stage, int position) const
    {
        const SectionRun& run = mainRun_;
        mark.stage = stage;
        mark.position = position;
        mark.summaries = run.summaries;
        mark.pageTotals = run.pageTotals;
        std::copy(std::begin(run.specials), std::end(run.specials), mark.specials.begin());
        mark.currentRow = run.currentRow;
        mark.lastPrintedRow = run.lastPrintedRow;
        mark.bodyOpen = run.bodyOpen;
        mark.open = run.open;
        mark.pageNumber = pageNumber_;
        mark.y = y_;
        mark.bodyTop = bodyTop_;
        mark.pendingBreak = pendingBreak_;
    }

    void restore(const Mark& mark)
    {
        SectionRun& run = mainRun_;
        run.summaries = mark.summaries;
        run.pageTotals = mark.pageTotals;
        std::copy(mark.specials.begin(), mark.specials.end(), std::begin(run.specials));
        run.currentRow = mark.currentRow;
        run.lastPrintedRow = mark.lastPrintedRow;
        run.bodyOpen = mark.bodyOpen;
        run.open = mark.open;
        pageNumber_ = mark.pageNumber;
        y_ = mark.y;
        bodyTop_ = mark.bodyTop;
        pendingBreak_ = mark.pendingBreak;
        runningSubreports_.clear();
        depth_ = 0;
    }

    // Lays the report out from the mark on, to its end (true) or until pause
    // asks for a stop between two rows (false; *stoppedAt then says where).
    bool pass(const Mark& from, const std::function<bool()>& pause, Mark* stoppedAt)
    {
        restore(from);
        SectionRun& run = mainRun_;
        Mark::Stage stage = from.stage;
        int position = from.position;
        if (stage == Mark::Stage::Start) {
            rowMark_ = from;
            startPage();
            openSection(run);
            stage = Mark::Stage::Rows;
            position = 0;
        }
        const int n = static_cast<int>(run.order.size());
        bool placedOne = false;
        if (stage == Mark::Stage::Rows) {
            for (; position < n; ++position) {
                save(rowMark_, Mark::Stage::Rows, position);
                if (placedOne && pause()) {
                    *stoppedAt = rowMark_;
                    return false;
                }
                placeRow(run, position);
                placedOne = true;
            }
            save(rowMark_, Mark::Stage::End, n);
        }
        closeSection(run);
        finishPage();
        return true;
    }

    bool countUntil(const std::function<bool()>& pause)
    {
        counting_ = true;
        try {
            if (pass(countFrom_, pause, &countFrom_))
                counted_ = true;
        } catch (...) {
            counting_ = false;
            throw;
        }
        counting_ = false;
        return counted_;
    }

    // ---- data and binding -------------------------------------------------

    void loadLookups()
    {
        for (const Lookup& lookup : template_.lookups) {
            QueryRunner runner(connection_, lookup.query, QStringLiteral("the look-up %1").arg(lookup.name));
            const Dataset data = runner.run(parameters_);
            for (int c = 0; c < data.width(); ++c) {
                lookupIndex_.insert((lookup.name + '.' + data.columns[c]).toLower(), static_cast<int>(lookups_.size()));
                lookups_.push_back(data.rows() > 0 ? data.row(0)[c] : Value());
            }
        }
    }

    // What is known of a row when the report is made: its columns, the
    // formula fields and the look-ups. Totals and page numbers come only
    // with the pages, so the selection formula and the links of sub-reports,
    // used before them, cannot read them.
    static Resolver RowOnly(const Resolver& resolve)
    {
        return [resolve](const QString& reference) -> std::optional<RefSlot> {
            const std::optional<RefSlot> slot = resolve(reference);
            if (slot && (slot->kind == RefKind::Summary || slot->kind == RefKind::Special))
                return std::nullopt;
            return slot;
        };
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
        if (const auto it = fontByKey_.constFind(key); it != fontByKey_.constEnd())
            return *it;
        const int index = static_cast<int>(fonts_.size());
        fonts_.push_back(ReportFont(spec));
        metrics_.emplace_back();
        advances_.emplace_back();
        fontByKey_.insert(key, index);
        return index;
    }

    // True when a one-line text surely fits its box, told from the widths of
    // its characters alone: it is in Latin letters, figures and signs, and
    // their widths added up stay well inside the box (kerning moves a line by
    // far less than the room left).
    bool surelyFits(int font, const QString& text, double width)
    {
        std::vector<double>& advances = advances_[font];
        if (advances.empty())
            advances.assign(kLatinEnd, -1);
        double total = 0;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            if (code < 0x20 || code >= kLatinEnd)
                return false;
            double& advance = advances[code];
            // As a text of its own, the character carries the report's letter spacing.
            if (advance < 0)
                advance = metrics(font).horizontalAdvance(QString(c));
            total += advance;
            if (total * kFitMargin > width)
                return false;
        }
        return true;
    }

    // A one-line text too long for its box shows an ellipsis where it is
    // cut, so that a cut name does not run into the next column as if the two
    // were one text.
    QString cutToFit(int font, const QString& text, double width, Qt::TextElideMode mode)
    {
        if (surelyFits(font, text, width))
            return text;
        const MeasureKey key{font, int(mode), static_cast<int>(std::lround(width * 64)), text};
        if (const auto it = cut_.constFind(key); it != cut_.constEnd())
            return *it;
        ++g_textsMeasured;
        const QFontMetricsF& fm = metrics(font);
        QString cut = text;
        if (fm.horizontalAdvance(text) > width)
            cut = mode == Qt::ElideMiddle ? cutInMiddle(fm, text, width) : fm.elidedText(text, mode, width);
        if (cut_.size() >= kKeptMeasures)
            cut_.clear();
        cut_.insert(key, cut);
        return cut;
    }

    // Names that share a long beginning differ at their end: a name cut in
    // its middle keeps a third of the room for its beginning and the rest for
    // its end. Where the room keeps nothing of one of them, the beginning.
    // A blank's width is left free at the box's end, so that the end of the
    // name does not read as one text with the next column's.
    static QString cutInMiddle(const QFontMetricsF& fm, const QString& text, double box)
    {
        const QString ellipsis(kEllipsis);
        const double width = box - fm.horizontalAdvance(QLatin1Char(' '));
        const double room = width - fm.horizontalAdvance(ellipsis);
        QString head = fm.elidedText(text, Qt::ElideRight, room / 3 + fm.horizontalAdvance(ellipsis));
        head.chop(1);
        while (head.endsWith(QLatin1Char(' ')))
            head.chop(1);
        QString tail = fm.elidedText(text, Qt::ElideLeft, width - fm.horizontalAdvance(head));
        tail.remove(0, 1);
        // Letters measured apart may come out a little wider together.
        while (!tail.isEmpty() && fm.horizontalAdvance(head + ellipsis + tail) > width)
            tail.remove(0, 1);
        if (head.trimmed().isEmpty() || tail.trimmed().isEmpty())
            return fm.elidedText(text, Qt::ElideRight, box);
        return head + ellipsis + tail;
    }

    // The pixel size a one-line figure is drawn in: its font's own when it
    // fits its box, else the largest smaller size at which it shows whole
    // (a figure missing its leading digits or its sign reads as another).
    int figureSize(int font, const QString& text, double width)
    {
        if (surelyFits(font, text, width))
            return 0;
        const MeasureKey key{font, 0, static_cast<int>(std::lround(width * 64)), text};
        if (const auto it = figureSizes_.constFind(key); it != figureSizes_.constEnd())
            return *it;
        ++g_textsMeasured;
        const double advance = metrics(font).horizontalAdvance(text);
        int size = 0;
        if (advance > width) {
            // Glyph widths grow with the size but not quite in proportion:
            // step down until the figure fits.
            QFont smaller = fonts_[font];
            size = std::max(1, static_cast<int>(std::floor(smaller.pixelSize() * width / advance)));
            for (;;) {
                smaller.setPixelSize(size);
                if (size == 1 || PageFontMetrics(smaller).horizontalAdvance(text) <= width)
                    break;
                --size;
            }
        }
        if (figureSizes_.size() >= kKeptMeasures)
            figureSizes_.clear();
        figureSizes_.insert(key, size);
        return size;
    }

    // How far a figure drawn at a smaller size moves down so that it stands
    // on the line of its neighbours in the font's own size.
    double baselineDrop(int font, int pixelSize, int flags)
    {
        const QFontMetricsF& fm = metrics(font);
        const double lost = 1.0 - static_cast<double>(pixelSize) / fonts_[font].pixelSize();
        if (flags & Qt::AlignBottom)
            return -fm.descent() * lost;
        if (flags & Qt::AlignVCenter)
            return (fm.ascent() - fm.descent()) / 2 * lost;
        return fm.ascent() * lost;
    }

    // The height a wrapping text takes in its box. A word wider than its box
    // (a long file number, a phone number) breaks where it must rather than
    // run past the box.
    Wrapped wrap(int font, int flags, double width, const QString& text)
    {
        // A text that surely fits takes one line, as high as any other one
        // line of its font: its first character stands for it.
        const bool oneLine = surelyFits(font, text, width);
        const QString measured = oneLine ? text.left(1) : text;
        const MeasureKey key{font, flags, static_cast<int>(std::lround(width * 64)), oneLine ? QString() : text};
        if (const auto it = wrapped_.constFind(key); it != wrapped_.constEnd())
            return *it;
        ++g_textsMeasured;
        const QFontMetricsF& fm = metrics(font);
        const QRectF needed = fm.boundingRect(QRectF(0, 0, width, 1e7), flags, measured);
        Wrapped result{flags, needed.height()};
        if (needed.width() > width + 0.5) {
            result.flags = (flags & ~Qt::TextWordWrap) | Qt::TextWrapAnywhere;
            result.height = fm.boundingRect(QRectF(0, 0, width, 1e7), result.flags, measured).height();
        }
        if (wrapped_.size() >= kKeptMeasures)
            wrapped_.clear();
        wrapped_.insert(key, result);
        return result;
    }

    const QFontMetricsF& metrics(int font)
    {
        if (!metrics_[font])
            metrics_[font].emplace(PageFontMetrics(fonts_[font]));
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
        compiled->query = std::make_unique<QueryRunner>(connection_, section.query, what);
        if (!isMain) {
            // Run once with empty links: the columns are needed to bind the
            // sub-report's fields even when no parent row calls it.
            QHash<QString, Value> probe = parameters_;
            for (const QString& name : compiled->query->parameters())
                if (!probe.contains(name.toLower()))
                    probe.insert(name.toLower(), Value());
            compiled->columns = compiled->query->run(probe).columns;
            compiled->rows.columns = compiled->columns;
        } else {
            compiled->columns = compiled->query->columns();
        }
        for (int i = 0; i < compiled->columns.size(); ++i)
            compiled->columnIndex.insert(compiled->columns[i].toLower(), i);
        const Resolver resolve = resolverFor(*compiled);
        if (isMain) {
            // The main query runs once. The selection formula picks its rows
            // as they are read: a row it leaves out is read no further than
            // the fields the formula names.
            if (selection_.isEmpty()) {
                mainData_ = compiled->query->run(parameters_);
            } else {
                selection_.bind(RowOnly(resolve));
                QueryRunner::RowFilter filter;
                selection_.forEachReference([&](const QString& reference) {
                    const std::optional<RefSlot> slot = resolve(reference);
                    if (slot && slot->kind == RefKind::Column &&
                        std::find(filter.columns.begin(), filter.columns.end(), slot->index) == filter.columns.end())
                        filter.columns.push_back(slot->index);
                });
                filter.keep = [this](const Value* row) {
                    EvalContext ctx;
                    ctx.row = row;
                    ctx.formulas = formulas_.data();
                    ctx.lookups = lookups_.data();
                    return selection_.test(ctx);
                };
                mainData_ = compiled->query->run(parameters_, &filter);
            }
        }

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
                // Every font a style may turn to is known before the first page.
                if (!object.styles.empty())
                    for (const FontSpec& font : ObjectFonts(object))
                        fontIndex(font);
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
                        link.second.bind(RowOnly(resolve));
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
        compiled->printedDecimals = PrintedDecimals(section);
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
        run.pageTotals.clear();
        for (const int decimals : run.section->printedDecimals)
            run.pageTotals.emplace_back(decimals);
        run.specials[kPageCount] = Value::fromString(QString(kPageCountMark));
        run.specials[kPrintDate] = printDate_;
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
        std::vector<std::vector<FoldedKey>> foldedGroups(groupCount), foldedSort(section.sort.size());
        if (groupCount > 0 || !section.sort.empty()) {
            for (int g = 0; g < groupCount; ++g) {
                if (section.groups[g].order == Group::Order::Original)
                    continue;
                foldedGroups[g].resize(total);
                for (int r : rows)
                    foldedGroups[g][r] = FoldAscii(run.keys[g][r]);
            }
            for (size_t k = 0; k < section.sort.size(); ++k) {
                foldedSort[k].resize(total);
                for (int r : rows)
                    foldedSort[k][r] = FoldAscii(sortKeys[k][r]);
            }
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
                for (int g = 0; g < groupCount; ++g) {
                    int c = 0;
                    if (section.groups[g].order == Group::Order::Original)
                        c = ranks[g][a] < ranks[g][b] ? -1 : (ranks[g][a] > ranks[g][b] ? 1 : 0);
                    else
                        c = CompareKeys(run.keys[g][a], run.keys[g][b], foldedGroups[g][a], foldedGroups[g][b]);
                    if (section.groups[g].order == Group::Order::Descending)
                        c = -c;
                    if (c != 0)
                        return c < 0;
                }
                for (size_t k = 0; k < section.sort.size(); ++k) {
                    int c = CompareKeys(sortKeys[k][a], sortKeys[k][b], foldedSort[k][a], foldedSort[k][b]);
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

    Value computeSummary(SectionRun& run, size_t index, int from, int to)
    {
        const Summary& summary = run.section->section->summaries[index];
        Accumulator accumulator(run.section->printedDecimals[index]);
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
        ++pageNumber_;
        // A page is laid out again from the last row begun before it.
        if (counting_ && pageNumber_ > pagesCounted())
            pageMarks_.push_back(rowMark_);
        y_ = template_.page.top;
        bodyTop_ = y_;
        SectionRun& main = mainRun_;
        const Section& section = *main.section->section;
        for (size_t s = 0; s < section.summaries.size(); ++s) {
            main.pageTotals[s] = Accumulator(main.section->printedDecimals[s]);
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
        SectionRun& main = mainRun_;
        const int row = main.lastPrintedRow >= 0 ? main.lastPrintedRow : main.currentRow;
        for (const CompiledBand* band : main_->pageFooters)
            placeBand(*band, main, main.row(row), false);
        if (pageNumber_ == target_)
            throw PageDone();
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

    // The totals of the whole section, known from its first band on.
    void reportSummaries(SectionRun& run)
    {
        const Section& section = *run.section->section;
        const int n = static_cast<int>(run.order.size());
        for (size_t s = 0; s < section.summaries.size(); ++s)
            if (section.summaries[s].reset == Summary::kReport)
                run.summaries[s] = computeSummary(run, s, 0, n);
    }

    void runSection(SectionRun& run)
    {
        reportSummaries(run);
        openSection(run);
        for (int i = 0; i < static_cast<int>(run.order.size()); ++i)
            placeRow(run, i);
        closeSection(run);
    }

    void openSection(SectionRun& run)
    {
        for (const CompiledBand* band : run.section->reportHeaders)
            placeBand(*band, run, run.row(run.currentRow), true);
        run.bodyOpen = true;
    }

    // The row at position i in printing order: the footers of the groups it
    // ends, the headers of the groups it begins, and its details.
    void placeRow(SectionRun& run, int i)
    {
        const CompiledSection& cs = *run.section;
        const Section& section = *cs.section;
        const int groupCount = static_cast<int>(section.groups.size());
        const int n = static_cast<int>(run.order.size());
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
                    run.summaries[s] = computeSummary(run, s, i, end);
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
        for (size_t s = 0; s < section.summaries.size(); ++s) {
            const Summary& summary = section.summaries[s];
            if (summary.reset != Summary::kPage)
                continue;
            const EvalContext ctx = context(run, run.row(r));
            if (!summary.where.isEmpty() && !summary.where.test(ctx))
                continue;
            run.pageTotals[s].add(summary.of.isEmpty() ? Value::fromNumber(1) : summary.of.evaluate(ctx));
            run.summaries[s] = run.pageTotals[s].result(summary.function);
        }
    }

    void closeSection(SectionRun& run)
    {
        const CompiledSection& cs = *run.section;
        const int groupCount = static_cast<int>(cs.section->groups.size());
        const int n = static_cast<int>(run.order.size());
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
        // The rows read for this link when the report was made.
        QString key;
        for (const auto& link : object.links)
            key += LinkKey(link.second.evaluate(parentContext));
        const CompiledSection& sub = *co.sub;
        const std::pair<int, int> range = sub.rowsByLink.value(key, {0, 0});
        SectionRun run;
        run.section = &sub;
        run.data = RowRange{&sub.rows, range.first, range.second};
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
        int pixelSize = 0; // a figure drawn smaller to fit its box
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
        // Away from the page asked for, only what moves the page's contents
        // counts: a text that does not wrap is neither formatted nor cut. A
        // block may go on to the next page, so the page before is laid out whole.
        const bool drawn = target_ > 0 && pageNumber_ >= target_ - 1;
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
                    piece.font = fontByKey_.value(FontKey(font));
            }
            // Only texts may be cut: an amount or a date shown in part would misstate it.
            // A text from the data (a customer, an employee, a service, a
            // category...) is cut in its middle: neighbours that share a long
            // beginning keep the end that tells them apart. A fixed caption
            // reads best by its beginning.
            bool mayCut = true;
            const Qt::TextElideMode cutMode = object.type == ObjectType::Field ? Qt::ElideMiddle : Qt::ElideRight;
            if (!drawn && !object.wrap) {
            } else if (object.type == ObjectType::Text) {
                piece.text = object.text;
            } else if (object.type == ObjectType::Field) {
                const Value value = object.value.evaluate(ctx);
                // Dates are stored as texts: a formatted field is a figure or a date whatever its value.
                mayCut = value.kind == Value::Kind::String && object.format.isEmpty();
                piece.text = FormatValue(value, object.format, object.decimals);
            }
            if (!object.wrap && !piece.text.isEmpty()) {
                if (mayCut)
                    piece.text = cutToFit(piece.font, piece.text, object.w, cutMode);
                else
                    piece.pixelSize = figureSize(piece.font, piece.text, object.w);
            }
            if (object.wrap && !piece.text.isEmpty()) {
                const Wrapped needed = wrap(piece.font, co->flags, object.w, piece.text);
                piece.flags = needed.flags;
                piece.growth = std::max(0.0, std::ceil(needed.height) - object.h);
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
        RenderedPage* page = pageNumber_ == target_ ? capture_ : nullptr;
        if (!page) {
            y_ += blockHeight;
            return;
        }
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
                if (piece.pixelSize > 0)
                    op.rect.translate(0, baselineDrop(piece.font, piece.pixelSize, piece.flags));
                op.font = piece.font;
                op.pixelSize = piece.pixelSize;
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
            page->ops.push_back(std::move(op));
        }
        y_ += blockHeight;
    }

    std::vector<std::size_t> order_;
    // The engine keeps its own copy of the template: the report it came
    // from may be changed and drawn again while these pages are shown.
    const Template template_;
    const std::vector<Expression> formulaExpressions_;
    const Expression selection_;
    const QString connection_;

    std::vector<QFont> fonts_;
    std::vector<Value> formulas_;
    Value printDate_;
    QHash<QString, Value> parameters_; // formula values by lower-case name
    std::vector<Value> lookups_;
    QHash<QString, int> lookupIndex_;
    QHash<QString, int> fontByKey_;
    std::vector<std::optional<QFontMetricsF>> metrics_;
    std::vector<std::vector<double>> advances_; // per font, of the Latin characters
    QHash<MeasureKey, QString> cut_;
    QHash<MeasureKey, Wrapped> wrapped_;
    QHash<MeasureKey, int> figureSizes_;
    std::unique_ptr<CompiledSection> main_;
    Dataset mainData_;
    SectionRun mainRun_;
    std::vector<SectionRun*> runningSubreports_; // outer first

    Mark countFrom_;              // where counting goes on
    Mark rowMark_;                // the last row begun
    std::vector<Mark> pageMarks_; // per page counted: the mark it is laid out from
    bool counting_ = false;
    bool counted_ = false;
    int target_ = 0; // the number of the page laid out into capture_, 0 for none
    RenderedPage* capture_ = nullptr;
    std::deque<std::pair<int, Kept>> kept_; // the pages laid out last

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

QFont ReportFont(const FontSpec& spec)
{
    QFont font(spec.family);
    font.setPixelSize(std::max(1, qRound(spec.size * 20)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // A printed report is searched and copied as text: "fi", "fl" and "ffi" must stay two or three letters,
    // not one ligature glyph. Qt shapes without ligatures as soon as a font has letter spacing; the least
    // spacing it keeps (1/64 pixel, grown with the device's resolution: 12/64 twip on the page) moves nothing
    // visibly.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return font;
}

QFontMetricsF PageFontMetrics(const QFont& font)
{
    // The letter spacing grows with the device's resolution: the pages are
    // measured on a device of the resolution they are drawn at.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(kPageDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return QFontMetricsF(font, &device);
}

std::vector<FontSpec> ObjectFonts(const ReportObject& object)
{
    std::vector<bool> bolds{object.font.bold}, italics{object.font.italic};
    for (const StyleRule& style : object.styles) {
        if (style.bold)
            bolds.push_back(*style.bold);
        if (style.italic)
            italics.push_back(*style.italic);
    }
    std::vector<FontSpec> fonts;
    for (const bool bold : bolds)
        for (const bool italic : italics) {
            FontSpec font = object.font;
            font.bold = bold;
            font.italic = italic;
            fonts.push_back(font);
        }
    return fonts;
}

long long TextsMeasured()
{
    return g_textsMeasured;
}

std::shared_ptr<const RenderedReport> RenderTemplate(const Template& definition,
                                                     const std::vector<Expression>& formulas,
                                                     const Expression& selection, const QSqlDatabase& db)
{
    auto engine = std::make_shared<Engine>(definition, formulas, selection, db.connectionName());
    engine->prepare();
    auto report = std::make_shared<RenderedReport>();
    report->page = definition.page;
    report->title = definition.title;
    report->fonts = engine->fonts();
    report->source = engine;
    // The first page at once: what it shows, and its faults, are known before the report is.
    report->pageAt(0);
    return report;
}

} // namespace platform::report
