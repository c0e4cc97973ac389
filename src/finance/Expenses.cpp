/*
 * Stores, reads and lists expenses. InsertExpense, UpdateExpense and DeleteExpense each run in one
 * write transaction and reach its commit only after their checks pass. BindEntry supplies the
 * entry's values to both writes. ExpenseListQuery turns an ExpenseSearch into joined SQL whose
 * values are all bound parameters. ReadExpenseList reads that query row by row straight into grid
 * cells, taking fast paths over raw SQLite values and converting through QVariant otherwise, while
 * it keeps each row's id, date and price and the list's two totals. ListedExpenseAt later rebuilds
 * an expense from a grid row and that kept data, and ExpensesSelectionFormula builds the print's
 * filter from the same search.
 */
#include "finance/Expenses.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QLocale>
#include <QStringList>

#include "core/DataRoutines.h"
#include "core/FigureColumns.h"
#include "core/InputRoutines.h"
#include "core/ScreenControls.h"
#include "core/SearchText.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/ui/FlexGrid.h"

namespace finance {

using platform::db::DateValue;

namespace {

// A date as the list shows it, "MMM dd, yyyy" with English month names; empty
// for a date that could not be read.
QString ShownDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy"));
}

// The entry's values, as the insert and the update both bind them.
void BindEntry(platform::db::Statement& statement, const ExpenseEntry& e)
{
    // The details are bound trimmed, so leading or trailing blanks are never stored; the date goes
    // through DateValue to reach the database's date form.
    statement.bind({{":category", e.categoryId},
                    {":details", e.details.trimmed()},
                    {":quantity", e.quantity},
                    {":price", e.price},
                    {":mode", e.modeId},
                    {":date", DateValue(e.date)},
                    {":madeby", e.madeById},
                    {":status", e.statusId},
                    {":supplier", e.supplierId}});
}

// The category, supplier and employee the expense names must still be there
// (inside the save's transaction): another user may have deleted one.
void RequireNamedRecords(const ExpenseEntry& e)
{
    // Each check throws for a missing record, so of the category, supplier and employee only the
    // first one missing is reported.
    core::RequireNamedRecord(core::NamedRecord::ExpenseCategory, e.categoryId);
    core::RequireNamedRecord(core::NamedRecord::Supplier, e.supplierId);
    core::RequireNamedRecord(core::NamedRecord::Employee, e.madeById);
}

} // namespace

int InsertExpense(const ExpenseEntry& e)
{
    // The key is drawn and used in one write transaction: another user's
    // expense cannot take it meanwhile.
    platform::db::Transaction transaction;
    // Checked before a key is drawn: a missing record throws here, the commit below is never
    // reached and no row is inserted.
    RequireNamedRecords(e);
    const int id = core::NextId(QStringLiteral("expenses"), QStringLiteral("exp_id"));
    const QVariant today = DateValue(platform::sys::Today());
    platform::db::Statement insert(QStringLiteral(
        "insert into expenses(exp_id,exp_category,exp_details,exp_quantity,exp_price,exp_mode,exp_date,exp_madeby,"
        "exp_status,exp_supplier,exp_date_created,exp_date_modified) values (:id,:category,:details,:quantity,:price,"
        ":mode,:date,:madeby,:status,:supplier,:created,:modified)"));
    BindEntry(insert, e);
    // The dates created and modified share the one value read from the clock, so a new expense
    // always has them equal.
    insert.bind({{":id", id}, {":created", today}, {":modified", today}}).exec();
    transaction.commit();
    return id;
}

void UpdateExpense(int id, const ExpenseEntry& e)
{
    platform::db::Transaction transaction;
    platform::db::Statement update(QStringLiteral(
        "update expenses set exp_category=:category,exp_details=:details,exp_quantity=:quantity,exp_price=:price,"
        "exp_mode=:mode,exp_date=:date,exp_madeby=:madeby,exp_status=:status,exp_supplier=:supplier,"
        "exp_date_modified=:modified where exp_id=:id"));
    BindEntry(update, e);
    update.bind({{":modified", DateValue(platform::sys::Today())}, {":id", id}}).exec();
    // The update runs before the named-record checks. Zero affected rows means the expense is
    // gone, and RequireChanged raises first, so a deleted expense is reported ahead of a deleted
    // category, supplier or employee.
    platform::db::RequireChanged(update.numRowsAffected());
    // Checked after the write but inside the same transaction: a missing record throws before the
    // commit.
    RequireNamedRecords(e);
    transaction.commit();
}

void DeleteExpense(int id)
{
    platform::db::Transaction transaction;
    // Zero deleted rows means another user removed the expense first; RequireChanged raises and
    // the commit is not reached.
    platform::db::RequireChanged(platform::db::Execute("delete from expenses where exp_id=:id", {{":id", id}}));
    transaction.commit();
}

std::vector<masters::CategoryRow> ReadExpenseCategoryRows()
{
    std::vector<masters::CategoryRow> rows;
    platform::db::Statement statement(
        QStringLiteral("select exp_cat_id,exp_parentid,exp_name from expense_category order by exp_parentid,exp_name"));
    statement.exec();
    // The select order differs from the order of the row's fields, so each column is read by its
    // name.
    while (statement.next())
        rows.push_back({statement.value("exp_cat_id").toInt(), statement.value("exp_name").toString(),
                        statement.value("exp_parentid").toInt()});
    return rows;
}

QString TotalText(const QString& units, const QString& unitPrice)
{
    // The units text goes through LeadingNumber and the unit price through AmountValue before they
    // are multiplied.
    const double total = core::LeadingNumber(units) * core::AmountValue(unitPrice);
    // Fifteen significant digits in 'g' form give "7.5" for 2.5 x 3, but very small or very large
    // totals come out in exponent form, e.g. "5e-07".
    QString text = QString::number(total, 'g', 15);
    if (!text.contains(QLatin1Char('e')))
        return text;
    // A tiny total reads as decimals too, its trailing zeros dropped.
    text = QString::number(total, 'f', 15);
    // Worked: 5e-07 in fixed form is "0.000000500000000" and loses its trailing zeros to
    // "0.0000005"; 1e+20 loses every decimal and then the point, leaving "100000000000000000000".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

bool FiguresWithinLargest(const QString& units, const QString& unitPrice)
{
    const double quantity = core::LeadingNumber(units);
    const double price = core::AmountValue(unitPrice);
    const auto within = [](double figure) { return std::abs(figure) <= core::kLargestFigure; };
    // The product is tested as well: 100,000 units at 20,000 each stay within the limit on their
    // own, but their total of 2,000,000,000 does not.
    return within(quantity) && within(price) && within(quantity * price);
}

QDate DefaultFromDate(const QDate& today, int financeStartMonth)
{
    // A start month outside 1..12 falls back to January.
    const int month = financeStartMonth >= 1 && financeStartMonth <= 12 ? financeStartMonth : 1;
    // The start month must lie strictly before today's month. Worked: today in June 2026 with
    // start month 4 gives 1 April 2026; start month 6 or 9 gives 1 June 2025 or 1 September 2025;
    // start month 1 in January gives 1 January of the year before.
    const int year = month < today.month() ? today.year() : today.year() - 1;
    return QDate(year, month, 1);
}

QString CategoryIdList(int categoryId)
{
    QString ids;
    core::CollectDescendantIds(QStringLiteral("expense_category"), QStringLiteral("exp_cat_id"),
                               QStringLiteral("exp_parentid"), categoryId, ids);
    // A comma left after the last collected id is cut: "3,5,9," becomes "3,5,9".
    if (ids.endsWith(QLatin1Char(',')))
        ids.chop(1);
    return ids;
}

core::SqlQuery ExpenseListQuery(const ExpenseSearch& s)
{
    // The joins are written as conditions in the where clause, so they act as inner joins: an
    // expense whose category, mode, employee, status or supplier row is missing is not listed.
    QString sql =
        QStringLiteral("select ") + core::SelectColumns(kExpenseListColumns) +
        QStringLiteral(" from expenses a,expense_category b,payment_modes c,employees d,payment_status e,suppliers f"
                       " where a.exp_category=b.exp_cat_id and a.exp_mode=c.payment_mode_id and a.exp_madeby=d.emp_id"
                       " and a.exp_status=e.payment_status_id and a.exp_supplier=f.supplier_id");
    std::vector<platform::db::Param> params;
    if (s.categoryId > 0) {
        QStringList holders;
        // Each id gets its own placeholder, bound as an integer: for "3,5,9" the clause reads
        // "exp_category in (:cat0,:cat1,:cat2)".
        const QStringList ids = CategoryIdList(s.categoryId).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < ids.size(); ++i) {
            holders << QStringLiteral(":cat%1").arg(i);
            params.emplace_back(holders.last(), ids[i].toInt());
        }
        sql += QStringLiteral(" and exp_category in (%1)").arg(holders.join(QLatin1Char(',')));
    }
    const QString text = s.text.trimmed();
    if (!text.isEmpty()) {
        // One :text parameter serves both like tests; its pattern comes from LikeContains, and a
        // backslash is the escape character.
        sql += QStringLiteral(" and (exp_details like :text escape '\\' or supplier_name like :text escape '\\')");
        params.emplace_back(QStringLiteral(":text"), core::LikeContains(text));
    }
    // Each code's clause pairs with the parameter name at the same index in `names`; a code of 0
    // or less adds no clause and so matches every mode, status, employee or supplier.
    const std::pair<int, const char*> codes[] = {{s.modeId, " and exp_mode=:mode"},
                                                 {s.statusId, " and a.exp_status=:status"},
                                                 {s.madeById, " and exp_madeby=:madeby"},
                                                 {s.supplierId, " and exp_supplier=:supplier"}};
    const char* names[] = {":mode", ":status", ":madeby", ":supplier"};
    for (int i = 0; i < 4; ++i) {
        if (codes[i].first > 0) {
            sql += QLatin1String(codes[i].second);
            params.emplace_back(QLatin1String(names[i]), codes[i].first);
        }
    }
    // Both ends of the date range are inclusive and always bound; the newest expenses come first.
    sql += QStringLiteral(" and exp_date>=:from and exp_date<=:to order by exp_date desc");
    params.emplace_back(QStringLiteral(":from"), DateValue(s.from));
    params.emplace_back(QStringLiteral(":to"), DateValue(s.to));
    return core::SqlQuery(sql, std::move(params));
}

namespace {

using platform::db::RowReader;
using RawType = RowReader::RawValue::Type;

// The list's date, "MMM dd, yyyy", straight from the stored form
// "yyyy-MM-dd" of a day from the year 1000 on (empty for no such day); false
// for any other text, which goes the slow way. `date` is the day read.
bool ShownDateUtf8(const RowReader::RawValue& stored, std::array<char, 12>& out, int& size, QDate& date)
{
    const char* text = stored.text;
    int year = 0;
    int month = 0;
    int day = 0;
    // A value that is not text, text not in the stored digit form, or a year before 1000 returns
    // false. The caller then falls back to ParseDate and ShownDate. The year test keeps the four
    // leading characters copied below a whole year.
    if (stored.type != RawType::Text ||
        !platform::db::StoredDateDigits(std::string_view(text, std::size_t(stored.size)), year, month, day) ||
        year < 1000)
        return false;
    date = QDate(year, month, day);
    // Digits that name no real day, such as month 2 day 30, give size 0 (an empty cell) and an
    // invalid date while still taking the fast path.
    if (!date.isValid()) {
        size = 0;
        return true;
    }
    // Three letters per month: month 3 starts at offset 6.
    static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::copy_n(kMonths + (month - 1) * 3, 3, out.data());
    out[3] = ' ';
    out[4] = char('0' + day / 10);
    out[5] = char('0' + day % 10);
    out[6] = ',';
    out[7] = ' ';
    // The year is the stored text's first four characters, so "2026-03-01" becomes the twelve
    // characters "Mar 01, 2026".
    std::copy_n(text, 4, out.data() + 8);
    size = 12;
    return true;
}

int IntAt(const RowReader& reader, int column, const RowReader::RawValue& raw)
{
    // Only an integer that fits in int is taken raw; a wider integer, a real or text goes through
    // the QVariant conversion.
    if (raw.type == RawType::Integer && raw.integer >= std::numeric_limits<int>::min() &&
        raw.integer <= std::numeric_limits<int>::max())
        return int(raw.integer);
    return reader.value(column).toInt();
}

double DoubleAt(const RowReader& reader, int column, const RowReader::RawValue& raw)
{
    if (raw.type == RawType::Integer)
        return double(raw.integer);
    if (raw.type == RawType::Real)
        return raw.real;
    return reader.value(column).toDouble();
}

void AppendTextAt(platform::ui::GridModel& cells, const RowReader& reader, int column, const RowReader::RawValue& raw)
{
    // Text is appended as its UTF-8 bytes without building a QString, and Null stays a null cell
    // rather than empty text; any other type is converted through QVariant.
    if (raw.type == RawType::Text)
        cells.appendUtf8(raw.text, raw.size);
    else if (raw.type == RawType::Null)
        cells.appendNull();
    else
        cells.appendText(reader.value(column).toString());
}

// Appends money as the list shows it and returns the shown amount.
double AppendMoney(platform::ui::GridModel& cells, double value)
{
    std::array<char, platform::db::kNumberTextRoom> text;
    // The money is formatted once; the returned amount is read back from this text, so the list's
    // total adds exactly what each row shows.
    const std::size_t size = platform::db::FormatNumberUtf8(value, platform::db::NumberPattern::Money, text.data());
    cells.appendUtf8(text.data(), qsizetype(size));
    // The shown text read back: its digits without the thousands' commas
    // are whole cents, exact as a double up to fifteen digits.
    long long cents = 0;
    int digits = 0;
    // Worked: "1,500.00" yields the digits 150000, so cents is 150000 and the shown amount
    // 1500.00; "-2.50" yields 250 and, with its leading minus, -2.5.
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] >= '0' && text[i] <= '9') {
            cents = cents * 10 + (text[i] - '0');
            // Past fifteen digits the count stops, and the text is parsed as a double below
            // instead.
            if (++digits > 15)
                break;
        }
    if (digits <= 15)
        return double(text[0] == '-' ? -cents : cents) / 100.0;
    std::array<char, platform::db::kNumberTextRoom> plain;
    std::size_t count = 0;
    // Commas are dropped because std::from_chars does not read thousands separators.
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] != ',')
            plain[count++] = text[i];
    double shown = 0;
    std::from_chars(plain.data(), plain.data() + count, shown);
    return shown;
}

} // namespace

ExpenseList ReadExpenseList(const ExpenseSearch& search)
{
    const core::SqlQuery query = ExpenseListQuery(search);
    RowReader reader(platform::db::Connection(), query.sql);
    for (const auto& [name, value] : query.params)
        reader.bind(name, value);
    // The cells start with the column titles from kExpenseListColumns; the kept rows and the
    // totals start empty.
    ExpenseList list{core::ListCells(kExpenseListColumns), {}, {}};
    platform::ui::GridModel& cells = list.cells;
    int unitDecimals = 0;
    // The reader's columns are the list's, shifted by the running number.
    while (reader.next()) {
        const RowReader::RawValue* values = reader.rawRow();
        // The query has no column for No, so list column c is reader column c - 1: Id, list column
        // 1, is reader column 0.
        const auto raw = [values](ExpenseCol::Column col) -> const RowReader::RawValue& { return values[col - 1]; };
        ListedExpense kept;
        cells.appendInteger(cells.rows());
        // Id through SupplierId are the hidden integer keys; the Id is also kept for the entry.
        for (int col = ExpenseCol::Id; col <= ExpenseCol::SupplierId; ++col) {
            const int value = IntAt(reader, col - 1, raw(ExpenseCol::Column(col)));
            if (col == ExpenseCol::Id)
                kept.id = value;
            cells.appendInteger(value);
        }
        const RowReader::RawValue& date = raw(ExpenseCol::Date);
        std::array<char, 12> shown{};
        int shownSize = 0;
        if (ShownDateUtf8(date, shown, shownSize, kept.date)) {
            cells.appendUtf8(shown.data(), shownSize);
        } else {
            // The slow path parses the stored value; ShownDate leaves the cell empty when it
            // cannot be read.
            kept.date = platform::db::ParseDate(reader.value(ExpenseCol::Date - 1));
            cells.appendText(ShownDate(kept.date));
        }
        AppendTextAt(cells, reader, ExpenseCol::Category - 1, raw(ExpenseCol::Category));
        AppendTextAt(cells, reader, ExpenseCol::Description - 1, raw(ExpenseCol::Description));
        const double quantity = DoubleAt(reader, ExpenseCol::Quantity - 1, raw(ExpenseCol::Quantity));
        cells.appendReal(quantity);
        list.totals.units += quantity;
        // The most decimals among the quantities: 1.5 and 2.25 make it 2, so the units total is
        // rounded to two places after the loop.
        unitDecimals = std::max(unitDecimals, platform::db::FigureDecimals(quantity));
        kept.price = DoubleAt(reader, ExpenseCol::Price - 1, raw(ExpenseCol::Price));
        // The cell shows rounded money, while kept.price holds the stored value unrounded.
        AppendMoney(cells, kept.price);
        // The Total column is exp_quantity*exp_price computed in SQL; the amount total adds its
        // rounded shown value, not the raw product.
        list.totals.amount += AppendMoney(cells, DoubleAt(reader, ExpenseCol::Total - 1, raw(ExpenseCol::Total)));
        // Mode, MadeBy, Supplier and Status follow one another in ExpenseCol, so one loop appends
        // them.
        for (int col = ExpenseCol::Mode; col <= ExpenseCol::Status; ++col)
            AppendTextAt(cells, reader, col - 1, raw(ExpenseCol::Column(col)));
        list.rows.push_back(kept);
    }
    // The units add up to what their figures make, without the noise of the additions.
    list.totals.units = platform::db::RoundHalfAway(list.totals.units, unitDecimals);
    return list;
}

ExpenseListRow ListedExpenseAt(const platform::ui::FlexGrid& grid, int row, const ListedExpense& kept)
{
    ExpenseListRow expense;
    expense.id = kept.id;
    expense.date = kept.date;
    expense.price = kept.price;
    // The hidden key columns are read back from the grid's cell values as integers.
    const auto code = [&](ExpenseCol::Column col) { return grid.cellValue(row, col).toInt(); };
    expense.categoryId = code(ExpenseCol::CategoryId);
    expense.modeId = code(ExpenseCol::ModeId);
    expense.madeById = code(ExpenseCol::MadeById);
    expense.statusId = code(ExpenseCol::StatusId);
    expense.supplierId = code(ExpenseCol::SupplierId);
    expense.category = grid.textMatrix(row, ExpenseCol::Category);
    expense.description = grid.textMatrix(row, ExpenseCol::Description);
    // The quantity comes from the cell's value, not its text.
    expense.quantity = grid.cellValue(row, ExpenseCol::Quantity).toDouble();
    expense.mode = grid.textMatrix(row, ExpenseCol::Mode);
    expense.madeBy = grid.textMatrix(row, ExpenseCol::MadeBy);
    expense.supplier = grid.textMatrix(row, ExpenseCol::Supplier);
    expense.status = grid.textMatrix(row, ExpenseCol::Status);
    return expense;
}

QString ExpensesSelectionFormula(const ExpenseSearch& s)
{
    // The dates are written into the formula in the #...# form that FormulaDate gives, not bound
    // as parameters.
    QString formula = QStringLiteral("{expenses.exp_date}>=#%1# and {expenses.exp_date}<=#%2#")
                          .arg(core::FormulaDate(s.from), core::FormulaDate(s.to));
    if (s.categoryId > 0)
        formula += QStringLiteral(" and {expenses.exp_category} in [%1]").arg(CategoryIdList(s.categoryId));
    if (s.modeId > 0)
        formula += QStringLiteral(" and {expenses.exp_mode}=%1").arg(s.modeId);
    if (s.statusId > 0)
        formula += QStringLiteral(" and {expenses.exp_status}=%1").arg(s.statusId);
    if (s.madeById > 0)
        formula += QStringLiteral(" and {expenses.exp_madeby}=%1").arg(s.madeById);
    if (s.supplierId > 0)
        formula += QStringLiteral(" and {expenses.exp_supplier}=%1").arg(s.supplierId);
    return formula;
}

QString ReportDateValue(const QDate& date)
{
    return QLatin1Char('\'') + QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy")) + QLatin1Char('\'');
}

} // namespace finance
