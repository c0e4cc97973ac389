/*
 * Opens a connection of its own and begins the chosen kind of transaction, holding whatever lock
 * it takes until release commits; SetSharedConnectionWait reaches the program's shared connection
 * through its Qt driver handle.
 */
#include "support/HeldLock.h"

#include <QFile>
#include <QSqlDriver>

#include <sqlite3.h>

#include "platform/db/Db.h"

namespace testsupport {

HeldLock::HeldLock(const QString& databasePath, Kind kind)
{
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    // A plain BEGIN takes no lock until the SELECT reads the file, which takes the shared lock.
    const char* begin = "BEGIN; SELECT count(*) FROM sqlite_master;";
    if (kind == Kind::Writing)
        begin = "BEGIN IMMEDIATE;";
    else if (kind == Kind::Exclusive)
        begin = "BEGIN EXCLUSIVE;";
    holding_ = sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
}

HeldLock::~HeldLock()
{
    release();
    sqlite3_close(db_);
}

void HeldLock::release()
{
    if (holding_)
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    holding_ = false;
}

void SetSharedConnectionWait(int ms)
{
    sqlite3_busy_timeout(*static_cast<sqlite3* const*>(platform::db::Connection().driver()->handle().constData()), ms);
}

} // namespace testsupport
