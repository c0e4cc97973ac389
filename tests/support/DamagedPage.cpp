/*
 * Looks up the table's root page in sqlite_master, reads the whole file behind the shared
 * connection into memory, fills one page with a fixed byte, sets two header fields and writes
 * every byte back from offset 0. Each failure comes back as an assertion result naming the table
 * or file.
 */
#include "support/DamagedPage.h"

#include <QFile>
#include <QtEndian>

#include "platform/db/Db.h"

namespace testsupport {

::testing::AssertionResult DamageLastPageOf(const QString& table)
{
    using platform::db::Scalar;
    const qsizetype pageSize = Scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const qsizetype root =
        Scalar(QStringLiteral("select rootpage from sqlite_master where type = 'table' and name = :name"),
               {{QStringLiteral(":name"), table}})
            .toLongLong();
    if (root <= 0)
        return ::testing::AssertionFailure() << "no table " << table.toStdString();
    QFile file(platform::db::Connection().databaseName());
    if (!file.open(QIODevice::ReadWrite))
        return ::testing::AssertionFailure() << "cannot open " << file.fileName().toStdString();
    QByteArray bytes = file.readAll();
    // Pages are numbered from 1, so with a page size of 4096 root page 3 starts at byte 8192.
    const qsizetype rootAt = (root - 1) * pageSize;
    // An interior page of a table (0x05) names its last child after its header.
    const qsizetype last =
        quint8(bytes[rootAt]) == 0x05 ? qsizetype(qFromBigEndian<quint32>(bytes.constData() + rootAt + 8)) : root;
    bytes.replace((last - 1) * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
    // Offsets 24 and 92 of SQLite's file header are its change counter and the counter value its
    // version number was stored with; both get the same value so the header stays consistent.
    for (const int at : {24, 92})
        bytes.replace(at, 4, QByteArray("\x7e\x01\x02\x03", 4));
    if (!file.seek(0) || file.write(bytes) != bytes.size())
        return ::testing::AssertionFailure() << "cannot write " << file.fileName().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
