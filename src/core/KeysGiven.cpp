#include "core/KeysGiven.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include <QStringList>

#include "core/CompanyDatabase.h"
#include "platform/db/Db.h"

namespace core {

namespace {

using platform::db::DbError;
using platform::db::Scalar;
using platform::db::Statement;

const QString kKeysGiven = QStringLiteral("keys_given");

QString Quoted(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The figures recorded in the file, by table; none when it has no such table.
std::map<QString, qint64> Recorded(const QSqlDatabase& db)
{
    std::map<QString, qint64> recorded;
    if (!HasTable(db, kKeysGiven))
        return recorded;
    Statement rows(db, QStringLiteral("select table_name,ifnull(highest_key,0) from keys_given"));
    rows.exec();
    while (rows.next())
        recorded[rows.value(0).toString()] = rows.value(1).toLongLong();
    return recorded;
}

// The figures of a file that may be damaged, only when its record reads whole:
// the table passes the integrity check (a garbled cell may read without an
// error) and every row names a table and gives a whole number (a torn cell
// reads as nulls). Throws DbError otherwise.
std::map<QString, qint64> RecordedWhole(const QSqlDatabase& db)
{
    const auto notWhole = [] { return DbError(QStringLiteral("The record of the keys given does not read whole.")); };
    if (Scalar(db, QStringLiteral("PRAGMA integrity_check(keys_given)")).toString() != QStringLiteral("ok"))
        throw notWhole();
    std::map<QString, qint64> recorded;
    Statement rows(db, QStringLiteral("select table_name,highest_key from keys_given"));
    rows.exec();
    while (rows.next()) {
        const QVariant table = rows.value(0);
        const QVariant highest = rows.value(1);
        if (table.typeId() != QMetaType::QString || table.toString().isEmpty() ||
            highest.typeId() != QMetaType::LongLong || highest.isNull())
            throw notWhole();
        recorded[table.toString()] = highest.toLongLong();
    }
    return recorded;
}

// The highest key a table holds now: 0 when it is empty, has no key of one
// column, or is not there.
qint64 HighestPresent(const QSqlDatabase& db, const QString& table)
{
    if (!HasTable(db, table))
        return 0;
    Statement key(db, QStringLiteral("select name from pragma_table_info(:table) where pk>0"));
    key.bind(QStringLiteral(":table"), table).exec();
    if (!key.next())
        return 0;
    const QString column = key.value(0).toString();
    if (key.next())
        return 0;
    return Scalar(db, QStringLiteral("select ifnull(max(%1),0) from %2").arg(Quoted(column), Quoted(table)))
        .toLongLong();
}

// Every table either file records a figure for.
QStringList TablesOf(const std::map<QString, qint64>& first, const std::map<QString, qint64>& second)
{
    QStringList tables;
    for (const auto* figures : {&first, &second})
        for (const auto& [table, highest] : *figures)
            if (!tables.contains(table))
                tables << table;
    return tables;
}

// Runs a read of a file that may be damaged; a read that the file's state
// fails ("database disk image is malformed", "file is not a database") sets
// nothing. Another user's lock is no such state.
void ReadIfSound(const std::function<void()>& read)
{
    try {
        read();
    } catch (const platform::db::DatabaseBusy&) {
        throw;
    } catch (const DbError&) {
    }
}

qint64 HighestGiven(const QSqlDatabase& db, const std::map<QString, qint64>& recorded, const QString& table)
{
    const auto found = recorded.find(table);
    return std::max(found == recorded.end() ? 0 : found->second, HighestPresent(db, table));
}

} // namespace

void AddKeysGiven(const QSqlDatabase& db)
{
    if (HasTable(db, kKeysGiven))
        return;
    platform::db::ExecuteScript(db, SchemaPart(QStringLiteral("keys given")));
}

void RecordKeysPresent(const QSqlDatabase& db)
{
    const std::map<QString, qint64> recorded = Recorded(db);
    Statement raise(db, QStringLiteral("update keys_given set highest_key=:highest where table_name=:table"));
    for (const auto& [table, highest] : recorded) {
        const qint64 present = HighestPresent(db, table);
        if (present > highest)
            raise.bind({{QStringLiteral(":highest"), present}, {QStringLiteral(":table"), table}}).exec();
    }
}

void KeepKeysGiven(const QSqlDatabase& restored, const QSqlDatabase& live)
{
    AddKeysGiven(restored);
    const std::map<QString, qint64> ownRecorded = Recorded(restored);
    // What the live file recorded of the keys it gave, as far as it reads.
    enum class Record { Read, Absent, Unreadable } record = Record::Unreadable;
    std::map<QString, qint64> liveRecorded;
    if (live.isOpen()) {
        ReadIfSound([&] {
            // An empty file or another program's database tells nothing of what the lost file gave.
            if (!IsCompanyDatabase(live))
                return;
            if (HasTable(live, kKeysGiven)) {
                liveRecorded = RecordedWhole(live);
                record = Record::Read;
            } else if (SchemaVersion(live) < kKeysGivenSince) {
                record = Record::Absent; // a file from before the figures were kept
            }
        });
    }
    const QStringList tables = TablesOf(ownRecorded, liveRecorded);
    std::map<QString, qint64> keep;
    for (const QString& table : tables) {
        const qint64 own = HighestGiven(restored, ownRecorded, table);
        std::optional<qint64> present;
        if (live.isOpen())
            ReadIfSound([&] { present = HighestPresent(live, table); });
        const auto recorded = liveRecorded.find(table);
        if (recorded != liveRecorded.end())
            keep[table] = std::max({own, recorded->second, present.value_or(0)});
        else if (record == Record::Absent && present)
            keep[table] = std::max(own, *present);
        else // what the file gave is not known (unreadable, or not recorded): none of it is given again
            keep[table] = std::max(own, present.value_or(0)) + kKeysUnreadMargin;
    }

    platform::db::Transaction transaction(restored);
    Statement write(
        restored, QStringLiteral("insert or replace into keys_given(table_name,highest_key) values(:table,:highest)"));
    for (const auto& [table, highest] : keep)
        write.bind({{QStringLiteral(":table"), table}, {QStringLiteral(":highest"), highest}}).exec();
    transaction.commit();
}

} // namespace core
