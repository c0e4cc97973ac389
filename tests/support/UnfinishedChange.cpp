/*
 * Captures the on-disk bytes of a database change that was interrupted mid-transaction.
 * CutShortChange runs the caller's SQL and a large filler insert in one open transaction with a
 * small page cache. This pushes pages into the file and a journal before commit. It then copies
 * both files with Bytes and rolls the change back.
 */
#include "support/UnfinishedChange.h"

#include <QFile>

#include <sqlite3.h>

namespace testsupport {

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    // A missing or unopenable file gives empty bytes, such as a journal that was never written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

UnfinishedChange CutShortChange(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    UnfinishedChange cut;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "create table if not exists filler (x)", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // 400 rows of 900 random bytes far exceed a 10-page cache, so the change spills to disk
        // while still uncommitted.
        const QByteArray change = "PRAGMA cache_size = 10; begin; " + sql.toUtf8() +
                                  "; insert into filler select randomblob(900) from (with recursive n(i) as "
                                  "(select 1 union all select i + 1 from n where i < 400) select i from n)";
        if (sqlite3_exec(db, change.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            cut.file = Bytes(path);
            cut.journal = Bytes(path + QStringLiteral("-journal"));
        }
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return cut;
}

} // namespace testsupport
