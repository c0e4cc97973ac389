/*
 * Reads, adds, changes and deletes the numbering formats of the current company's database, and
 * turns the read rows into values for a list. Adding and changing test the name inside the same
 * write transaction as their write, so two administrators cannot both give one name to two
 * formats. Deleting tests, inside its own transaction, that no numbering setting still refers to
 * the format. Every written row is stamped with today's date text. The list gets seven values per
 * format, the last being a sample number built from the trimmed prefix, start, size and suffix.
 */
#include "admin/NumberingFormats.h"

#include <cmath>

#include "admin/DocumentNumbers.h"
#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace admin {

using platform::db::Statement;

namespace {

QString TodayText()
{
    return platform::db::DateText(platform::sys::Today());
}

// Start and size arrive as doubles but go into the table as whole numbers: the value is rounded to
// no decimals and bound as a qint64 integer.
qint64 Whole(double value)
{
    return qint64(platform::db::RoundHalfAway(value, 0));
}

// Binds every field except :id and :created, which each caller binds itself. Name, prefix and
// suffix are stored trimmed, so trailing blanks never make two names differ.
void BindEntry(Statement& statement, const NumberingEntry& entry)
{
    statement.bind({{QStringLiteral(":name"), entry.name.trimmed()},
                    {QStringLiteral(":prefix"), entry.prefix.trimmed()},
                    {QStringLiteral(":start"), Whole(entry.start)},
                    {QStringLiteral(":size"), Whole(entry.size)},
                    {QStringLiteral(":suffix"), entry.suffix.trimmed()},
                    {QStringLiteral(":today"), TodayText()}});
}

} // namespace

// Every other row is read and compared trimmed. exceptId keeps a format being changed from
// clashing with its own stored name.
bool NumberingNameTaken(const QString& name, int exceptId)
{
    // Compared here rather than in SQL, so that letter case is ignored beyond
    // the ASCII letters too.
    const QString wanted = name.trimmed();
    Statement statement(core::DbConnection(),
                        QStringLiteral("select numbering_id,numbering_name from numbering where numbering_id<>:id"));
    statement.bind(QStringLiteral(":id"), exceptId).exec();
    while (statement.next()) {
        if (statement.value(1).toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::vector<NumberingFormatRow> ReadNumberingFormats()
{
    // NULL text columns read as empty strings.
    const auto text = [](const QVariant& value) { return value.isNull() ? QString() : value.toString(); };
    std::vector<NumberingFormatRow> rows;
    Statement formats(core::DbConnection(), QStringLiteral("select numbering_id,numbering_name,numbering_prefix,"
                                                           "numbering_start,numbering_size,numbering_suffix "
                                                           "from numbering order by numbering_name"));
    formats.exec();
    while (formats.next())
        rows.push_back({formats.value(QStringLiteral("numbering_id")).toInt(),
                        text(formats.value(QStringLiteral("numbering_name"))),
                        text(formats.value(QStringLiteral("numbering_prefix"))),
                        formats.value(QStringLiteral("numbering_start")).toDouble(),
                        formats.value(QStringLiteral("numbering_size")).toDouble(),
                        text(formats.value(QStringLiteral("numbering_suffix")))});
    return rows;
}

std::vector<QVariant> NumberingListValues(const std::vector<NumberingFormatRow>& rows)
{
    std::vector<QVariant> values;
    // Seven values per row, in the list's column order: id, name, prefix, start, size, suffix and
    // a sample number.
    values.reserve(rows.size() * 7);
    for (const NumberingFormatRow& row : rows) {
        values.emplace_back(row.id);
        values.emplace_back(row.name);
        values.emplace_back(row.prefix);
        values.emplace_back(row.start);
        values.emplace_back(row.size);
        values.emplace_back(row.suffix);
        // The sample uses the same trimmed parts that BindEntry stores. A row whose id is not
        // positive gets an empty sample.
        values.emplace_back(row.id > 0
                                ? FormatDocumentNumber(row.prefix.trimmed(), row.start, row.size, row.suffix.trimmed())
                                : QString());
    }
    return values;
}

int AddNumberingFormat(const NumberingEntry& entry)
{
    // The name test, the key and the insert share one write transaction:
    // another administrator adding the same name waits, and then finds it.
    platform::db::Transaction transaction(core::DbConnection());
    // 0 tells the caller the name is taken; no insert is run.
    if (NumberingNameTaken(entry.name))
        return 0;
    // The key is taken inside the same transaction as the insert, after the name test.
    const int id = core::NextId(QStringLiteral("numbering"), QStringLiteral("numbering_id"));
    Statement statement(core::DbConnection(),
                        QStringLiteral("insert into numbering(numbering_id,numbering_name,numbering_prefix,"
                                       "numbering_start,numbering_size,numbering_suffix,date_created,date_modified) "
                                       "values(:id,:name,:prefix,:start,:size,:suffix,:created,:today)"));
    statement.bind(QStringLiteral(":id"), id);
    // Only the insert sets date_created. BindEntry sets date_modified for both insert and update.
    statement.bind(QStringLiteral(":created"), TodayText());
    BindEntry(statement, entry);
    statement.exec();
    transaction.commit();
    return id;
}

bool ChangeNumberingFormat(int id, const NumberingEntry& entry)
{
    platform::db::Transaction transaction(core::DbConnection());
    // A format another user deleted is said to be gone before its name is
    // compared: another format may have taken the name meanwhile.
    if (!platform::db::Scalar(core::DbConnection(), QStringLiteral("select 1 from numbering where numbering_id=:id"),
                              {{QStringLiteral(":id"), id}})
             .isValid())
        throw platform::db::RecordGone();
    // The row's own id is excluded, so keeping the same name or changing only its letter case is
    // allowed.
    if (NumberingNameTaken(entry.name, id))
        return false;
    Statement statement(core::DbConnection(),
                        QStringLiteral("update numbering set numbering_name=:name,numbering_prefix=:prefix,"
                                       "numbering_start=:start,numbering_size=:size,numbering_suffix=:suffix,"
                                       "date_modified=:today where numbering_id=:id"));
    statement.bind(QStringLiteral(":id"), id);
    BindEntry(statement, entry);
    statement.exec();
    // The affected-row count is checked before the commit, so an update that matched no row does
    // not pass silently.
    platform::db::RequireChanged(statement.numRowsAffected());
    transaction.commit();
    return true;
}

bool NumberingFormatInUse(int id)
{
    // The settings whose ids lie from CustomerNumbering to ReceiptNumbering hold the format chosen
    // for each kind of number. The format is in use when any such value's leading number equals
    // its id.
    Statement statement(core::DbConnection(), QStringLiteral("select setting_value from settings "
                                                             "where setting_id between :first and :last"));
    statement.bind(QStringLiteral(":first"), core::Number(core::Setting::CustomerNumbering));
    statement.bind(QStringLiteral(":last"), core::Number(core::Setting::ReceiptNumbering));
    statement.exec();
    while (statement.next()) {
        if (core::LeadingNumber(statement.value(0).toString()) == id)
            return true;
    }
    return false;
}

bool DeleteNumberingFormat(int id)
{
    // Tested again inside the delete's transaction: another user may have
    // chosen the format for a kind of number meanwhile.
    platform::db::Transaction transaction(core::DbConnection());
    if (NumberingFormatInUse(id))
        return false;
    // The delete's affected-row count is checked as in a change, before the commit.
    platform::db::RequireChanged(platform::db::Execute(core::DbConnection(),
                                                       QStringLiteral("delete from numbering where numbering_id=:id"),
                                                       {{QStringLiteral(":id"), id}}));
    transaction.commit();
    return true;
}

} // namespace admin
