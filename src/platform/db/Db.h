#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

// A failed database operation. what() is the error's description, which the
// handlers show to the user as it stands.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description, int code = 0);
    QString description() const { return QString::fromUtf8(what()); }
    // SQLite's result code of the failure; 0 when it did not come from SQLite.
    int code() const { return code_; }

private:
    int code_ = 0;
};

// Another user of the company file (another copy of the program in the
// middle of a save, say) kept it locked through the whole wait. Nothing was
// changed; the message shown for it is kDatabaseBusy.
class DatabaseBusy : public DbError {
public:
    explicit DatabaseBusy(const QString& description) : DbError(description) {}
};
inline const QString kDatabaseBusy =
    QStringLiteral("The company file is busy with another user's work. Nothing was changed: try again in a moment.");

// An Edit or Delete found no row: another user has deleted the record
// meanwhile. Nothing was changed.
class RecordGone : public DbError {
public:
    RecordGone();
};
inline const QString kRecordGone =
    QStringLiteral("This record no longer exists: another user may have deleted it. Nothing was changed.");

// Raises RecordGone when an update or delete of one record changed no row.
int RequireChanged(int rowsChanged);

// A save names a record (its customer, a service, a project...) that another
// user has deleted meanwhile. what() says which record is gone; nothing was
// written.
class NamedRecordGone : public DbError {
public:
    explicit NamedRecordGone(const QString& description) : DbError(description) {}
};

// Raises NamedRecordGone(goneMessage) unless table holds the row keyed key in
// keyColumn. Called inside the transaction of the save that names the row.
void RequireRecord(const QString& table, const QString& keyColumn, const QVariant& key, const QString& goneMessage);

// The SQLite handle under an open QtSql connection; throws DbError when the
// connection is closed or is not an SQLite one.
sqlite3* SqliteHandle(const QSqlDatabase& db);

// The name of the one shared connection of the program.
inline constexpr const char* kDbConnectionName = "DbConnection";

// A test of a file just opened, before anything can be written to it; it
// throws to refuse the file.
using OpenCheck = std::function<void(const QSqlDatabase&)>;

// Opens (or re-opens) the named connection on an existing SQLite file. A
// missing file is an error: a company database is never created by accident.
// The check, when given, runs first; a file it refuses is left as it was and
// the connection is removed.
QSqlDatabase OpenDatabase(const QString& path, const QString& connectionName = kDbConnectionName,
                          const OpenCheck& check = {});

// Opens the named connection on a file that SQLite refuses for now (a restore
// of it that did not end) rather than leaving none: every statement on it is
// then refused as the file is, naming it, until the file is restored.
QSqlDatabase OpenRefusedDatabase(const QString& path, const QString& connectionName = kDbConnectionName);

// Opens the named connection read-only on the file's bytes as they stand: a
// log beside it (a rollback journal, a write-ahead log) is neither played into
// it nor removed, and nothing is written to the file or beside it. For reading
// what a damaged file still holds; a file SQLite cannot read is refused.
QSqlDatabase OpenDatabaseAsItStands(const QString& path, const QString& connectionName);

// What marks a company file whose restore written in place has not ended, in
// place of SQLite's own first sixteen bytes: SQLite, and so this program,
// refuses the file until its true first page is back.
inline const QByteArray kRestoreUnfinishedMark("Being restored.", 16);
// What a read or write of a file that bears the mark is told.
QString RestoreUnfinishedMessage(const QString& path);
// A read or write refused for the mark; its description is
// RestoreUnfinishedMessage of the file.
class RestoreUnfinished : public DbError {
public:
    RestoreUnfinished(const QString& path, int code) : DbError(RestoreUnfinishedMessage(path), code) {}
};

// Closes and removes the named connection, if it exists.
void CloseDatabase(const QString& connectionName = kDbConnectionName);

// The named connection; invalid when it was never opened.
QSqlDatabase Connection(const QString& connectionName = kDbConnectionName);
bool IsOpen(const QString& connectionName = kDbConnectionName);

// Whether the connection can write its file: SQLite opened it for writing,
// the file is not marked read-only and its folder takes the rollback journal.
bool CanWrite(const QSqlDatabase& db);
// The same for a file by its path: it exists, neither it nor its folder is
// marked read-only, and both may be written.
bool CanWriteFile(const QString& path);

// Whether the connection is inside a transaction (a write, or reads held
// together), holding its file against other users' saves.
bool InTransaction(const QSqlDatabase& db = Connection());

// How long every connection waits inside SQLite for another user's lock
// before a statement fails with DatabaseBusy.
inline constexpr std::chrono::milliseconds kBusyTimeout{5000};

// How a long piece of work (a copy of a whole database, an upgrade) waits for
// the other users of its files: it tries for a short while, then pause() runs
// (a window says that it waits and handles its events), and so on until the
// work goes through or the whole wait has lasted limit.
struct BusyWait {
    std::chrono::milliseconds limit{std::chrono::seconds(30)};
    std::chrono::milliseconds eachTry{100};
    // Called between tries with the time waited so far; empty: a short sleep.
    std::function<void(std::chrono::milliseconds waited)> pause;
    // Called at each try once the destination's write lock is held, just
    // before the copy, which keeps the lock to its end: it may read the
    // destination through its connection (no other user can write it
    // between these reads and the copy) and write the source through the
    // source's connection. Its DatabaseBusy counts as a busy try. A copy's
    // only.
    std::function<void()> whileLocked;
};

// Copies the whole database of one connection into another's through
// SQLite's online backup: the source is read as one consistent snapshot, and
// the destination is replaced under its write lock in one transaction (other
// connections to it see the new contents at their next read). Waits for the
// other users of either file as wait says; throws DatabaseBusy when they kept
// a file locked through it, DbError (with SQLite's code) on any other failure.
void CopyDatabase(const QSqlDatabase& from, const QSqlDatabase& to, const BusyWait& wait = {});

using Param = std::pair<QString, QVariant>;

// A statement with bound parameters. Every value that comes from input or
// stored data goes through bind(); SQL text comes from fixed code only.
class Statement {
public:
    Statement(const QSqlDatabase& db, const QString& sql);
    explicit Statement(const QString& sql); // on the shared connection

    Statement& bind(const QString& name, const QVariant& value);
    Statement& bind(std::initializer_list<Param> params);
    Statement& bindAt(int position, const QVariant& value);

    // Runs the statement; throws DbError with the database's description.
    Statement& exec();
    // Steps to the next row of a query; false after the last one. A step
    // that fails (a damaged page) throws DbError naming the file.
    bool next();
    // A column of the current row by name, without regard to case.
    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    int columnCount() const;
    QString columnName(int column) const;
    int numRowsAffected() const;
    QVariant lastInsertId() const;
    QSqlQuery& query() { return query_; }

private:
    QSqlDatabase db_;
    QSqlQuery query_;
    QString sql_;
};

// A query read straight from SQLite, for the lists that show a whole table
// (and the work tables a print fills row by row): the same values as a
// Statement gives (whole numbers as qlonglong, reals as double, texts as
// QString, a null as a null QString), without the copies QtSql makes of
// every row. Parameters are bound by name (":name"; a name may be used
// several times in the text) or by position; the query runs on the first next().
// Errors throw DbError with the database's description.
class RowReader {
public:
    RowReader(const QSqlDatabase& db, const QString& sql);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    RowReader& bind(const QString& name, const QVariant& value);
    // Binds the parameter at a position counted from 0 ("?" in the text).
    RowReader& bindAt(int position, const QVariant& value);
    // Steps to the next row; false after the last one; a failed step throws
    // DbError naming the file. A statement that
    // returns no rows (an insert) runs whole on its first next(): reset() and
    // bind again to run it with other values.
    bool next();
    // Makes the query ready to run again from its first row, with its
    // parameters unbound.
    void reset();
    int columnCount() const { return columns_; }
    QString columnName(int column) const;
    // The column of that name, without regard to case; -1 when there is none.
    int columnIndex(const QString& name) const;
    QVariant value(int column) const;
    // A column of the current row as SQLite holds it, with nothing copied
    // (for lists that keep their rows as read). A text or blob's bytes stay
    // valid until the next step.
    struct RawValue {
        enum class Type { Null, Integer, Real, Text } type = Type::Null; // a blob reads as its bytes' text
        qint64 integer = 0;
        double real = 0;
        const char* text = nullptr;
        int size = 0;
    };
    RawValue rawValue(int column) const;
    // Every column of the current row as rawValue gives it (columnCount()
    // values), read in one go; valid until the next step.
    const RawValue* rawRow() const;

private:
    RowReader& bindIndex(int index, const QVariant& value);

    QSqlDatabase connection_;
    sqlite3_stmt* statement_ = nullptr;
    sqlite3* db_ = nullptr;
    int columns_ = 0;
    bool done_ = false;
    mutable std::vector<RawValue> row_;
};

// Runs one statement and returns the number of rows it changed.
int Execute(const QSqlDatabase& db, const QString& sql, std::initializer_list<Param> params = {});
int Execute(const QString& sql, std::initializer_list<Param> params = {});

// The first column of the first row, or an invalid QVariant when there is none.
QVariant Scalar(const QSqlDatabase& db, const QString& sql, std::initializer_list<Param> params = {});
QVariant Scalar(const QString& sql, std::initializer_list<Param> params = {});

// Runs a script of several statements separated by ";" (comments and quoted
// texts understood), all in one transaction; inside a transaction of the
// caller's, as a savepoint of it (whole or not at all, ended by the caller's
// commit).
void ExecuteScript(const QSqlDatabase& db, const QString& script);

// Gives the connection its own copy of a table of the company database, of
// the same name and columns and empty when first made: a temporary table that
// only this connection sees and that stands in for the shared one wherever a
// statement names the table without a schema. Work tables that one user fills
// and then reads (a print's rows) go there, so that another user filling the
// same table at the same moment never mixes his rows in. Throws DbError when
// the company database has no such table.
void UsePrivateTable(const QSqlDatabase& db, const QString& table);

// The test that every write on the named connection runs inside its write
// transaction, right after the begin: when it throws, the transaction is
// rolled back with nothing written and the error goes on to the caller. While
// a test is set, a write made outside any transaction runs in one of its own,
// so that it is tested too. An empty test removes it.
void SetWriteTest(const QString& connectionName, std::function<void()> test);

// A transaction as a guard: begins in the constructor, commit() ends it, and
// the destructor rolls back when commit() was never reached.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db);
    Transaction();
    // Waits for the other users' locks as wait says, in place of the
    // connection's own wait: DatabaseBusy once it has lasted wait.limit.
    Transaction(const QSqlDatabase& db, const BusyWait& wait);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool active() const { return active_; }

private:
    // The write test of the connection, once the lock is held.
    void testWrite();

    QSqlDatabase db_;
    bool active_ = false;
};

// Reads made together: every read on the connection from the constructor to
// the destructor sees the file as it stood at the first of them, and the file
// is held for reading no longer than that. Inside a transaction of the
// caller's it is a savepoint of that transaction. Statements still reading
// must be let go before the destructor runs.
class ReadTogether {
public:
    explicit ReadTogether(const QSqlDatabase& db);
    ~ReadTogether();
    ReadTogether(const ReadTogether&) = delete;
    ReadTogether& operator=(const ReadTogether&) = delete;

private:
    QSqlDatabase db_;
};

} // namespace platform::db
