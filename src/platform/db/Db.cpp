#include "platform/db/Db.h"

#include <memory>
#include <tuple>

#include "platform/db/Formats.h"
#include "platform/db/ReadTest.h"
#include "platform/db/SqliteFile.h"
#include "platform/db/TextRules.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::db {

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("The connection is not an SQLite connection."));
    return *static_cast<sqlite3* const*>(handle.constData());
}

namespace {

QString Describe(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

// A failed SQLite call: DatabaseBusy when another user's lock outlasted the
// wait (SQLite says busy, or locked for a table another reading holds, with
// any of their extended codes), DbError otherwise.
[[noreturn]] void Fail(int code, const QString& description)
{
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        throw DatabaseBusy(description);
    throw DbError(description, code);
}

[[noreturn]] void Fail(const QSqlError& error, const QString& fallback = QString())
{
    const QString text = Describe(error);
    Fail(error.nativeErrorCode().toInt(), text.isEmpty() ? fallback : text);
}

// Whether SQLite refused the file for the mark of a restore that did not
// end. Its first bytes are read through SQLite's own file, so that no lock of
// this process on it is lost.
bool RefusedForRestoreMark(int code, const QString& file)
{
    if ((code & 0xff) != SQLITE_NOTADB)
        return false;
    const SqliteFile opened(file);
    return opened.isOpen() && opened.first(int(kRestoreUnfinishedMark.size())) == kRestoreUnfinishedMark;
}

[[noreturn]] void RefuseMarked(const QString& connectionName, const QString& file, int code);

// A step that failed partway through a query's rows (a damaged page, an I/O
// error): told naming the file, since SQLite's words name none, and never
// taken for the end of the rows. Another user's lock stays DatabaseBusy.
[[noreturn]] void FailRead(int code, const QString& description, const QString& file, const QString& connectionName)
{
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        throw DatabaseBusy(description);
    if (RefusedForRestoreMark(code, file))
        RefuseMarked(connectionName, file, code);
    throw DbError(
        QStringLiteral("The company file '%1' could not be read: %2.").arg(QDir::toNativeSeparators(file), description),
        code);
}

// Whether a failed statement's code says that the file itself could not be
// read (a damaged page, a file that is not a database), whatever the
// statement was doing: a write that reads a damaged page fails so too.
bool IsDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// A write that SQLite refuses as read-only: said of the file as it truly is.
// A file and folder that may be written are taken read-only by SQLite only
// for a header it does not know (its write version): damage.
QString ReadOnlyMessage(const QString& file)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (CanWriteFile(file))
        return QStringLiteral("The company file '%1' cannot be saved to: its header is damaged. Nothing was changed: "
                              "restore a backup over it.")
            .arg(shown);
    return QStringLiteral("The company file '%1' is read-only (or its folder is): nothing was saved to it. Make it "
                          "writable and try again.")
        .arg(shown);
}

// A statement that failed: a read's failure, or any statement's damaged
// page, is told naming the file, and so is a write refused as read-only; a
// write's own fault (a key taken) keeps SQLite's words; another user's lock
// stays DatabaseBusy.
[[noreturn]] void FailStatement(int code, const QString& description, const QString& file, bool reads,
                                const QString& connectionName)
{
    if (reads || IsDamage(code))
        FailRead(code, description, file, connectionName);
    if ((code & 0xff) == SQLITE_READONLY)
        throw DbError(ReadOnlyMessage(file), code);
    Fail(code, description);
}

// Each connection's write test, by connection name.
QHash<QString, std::function<void()>>& WriteTests()
{
    static QHash<QString, std::function<void()>> tests;
    return tests;
}

// How many UntestedStatements live: none of the tests runs meanwhile.
int& UntestedDepth()
{
    static int depth = 0;
    return depth;
}

const std::function<void()>* WriteTestOf(const QString& connectionName)
{
    if (UntestedDepth() > 0)
        return nullptr;
    const auto found = WriteTests().constFind(connectionName);
    return found == WriteTests().constEnd() ? nullptr : &found.value();
}

// A write about to run on its own (outside any transaction) on a connection
// whose writes are tested gets a transaction of its own, which runs the test.
std::unique_ptr<Transaction> OwnWriteTransaction(const QSqlDatabase& db, sqlite3_stmt* statement)
{
    if (statement && WriteTestOf(db.connectionName()) && !sqlite3_stmt_readonly(statement) &&
        sqlite3_get_autocommit(SqliteHandle(db)) != 0)
        return std::make_unique<Transaction>(db);
    return nullptr;
}

// A connection's read test, with the file as it stood when the test last
// passed: the connection's handle and SQLite's data version of its file.
struct ReadTest {
    std::function<void()> test;
    sqlite3* passedOn = nullptr;
    unsigned passedAt = 0;
};

QHash<QString, ReadTest>& ReadTests()
{
    static QHash<QString, ReadTest> tests;
    return tests;
}

// Runs the connection's read test on a read statement that has begun, unless
// the file is unchanged since it last passed; when it throws, letGo ends the
// statement first. The data version is SQLite's own count of the changes it
// saw to the file, read without a statement: most reads cost no more.
void TestRead(const QSqlDatabase& db, const std::function<void()>& letGo)
{
    if (UntestedDepth() > 0 || ReadTests().isEmpty())
        return;
    const QString name = db.connectionName();
    const auto found = ReadTests().constFind(name);
    if (found == ReadTests().constEnd())
        return;
    sqlite3* handle = SqliteHandle(db);
    if (sqlite3_txn_state(handle, "main") == SQLITE_TXN_WRITE)
        return; // the write test ran at the transaction's begin
    unsigned version = 0;
    const bool versioned = sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK;
    if (versioned && found->passedOn == handle && found->passedAt == version)
        return;
    const std::function<void()> test = found->test;
    try {
        const UntestedStatements untested;
        test();
    } catch (...) {
        letGo();
        throw;
    }
    const auto passed = ReadTests().find(name);
    if (passed != ReadTests().end() && versioned) {
        passed->passedOn = handle;
        passed->passedAt = version;
    }
}

// What the connection read before stands in a marked file no more, as after
// a restore: its read test (a login's guard) says so first, when it has one.
[[noreturn]] void RefuseMarked(const QString& connectionName, const QString& file, int code)
{
    const auto found = ReadTests().constFind(connectionName);
    if (UntestedDepth() == 0 && found != ReadTests().constEnd()) {
        const std::function<void()> test = found->test;
        const UntestedStatements untested;
        test();
    }
    throw RestoreUnfinished(file, code);
}

// A connection opened anew is tested at its first read.
void ForgetPassedReads(const QString& connectionName)
{
    const auto found = ReadTests().find(connectionName);
    if (found != ReadTests().end())
        found->passedOn = nullptr;
}

// The SQLite statement under a prepared QtSql query.
sqlite3_stmt* StatementHandle(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

void Discard(QSqlDatabase& db, const QString& connectionName)
{
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace

DbError::DbError(const QString& description, int code) : std::runtime_error(description.toStdString()), code_(code) {}

RecordGone::RecordGone() : DbError(kRecordGone) {}

int RequireChanged(int rowsChanged)
{
    if (rowsChanged == 0)
        throw RecordGone();
    return rowsChanged;
}

void RequireRecord(const QString& table, const QString& keyColumn, const QVariant& key, const QString& goneMessage)
{
    if (!Scalar(QStringLiteral("select 1 from %1 where %2=:key").arg(table, keyColumn), {{QStringLiteral(":key"), key}})
             .isValid())
        throw NamedRecordGone(goneMessage);
}

QString RestoreUnfinishedMessage(const QString& path)
{
    return QStringLiteral("The company file '%1' is being restored, or its restore did not end: nothing can be read "
                          "from it or saved to it. Restore the backup again.")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

// The one open of a connection; a file that SQLite refuses is refused here
// unless kept is asked for.
enum class Refused { Fails, Kept };
enum class Bytes { Live, AsTheyStand };
QSqlDatabase OpenConnection(const QString& path, const QString& connectionName, const OpenCheck& check, Refused refused,
                            Bytes bytes = Bytes::Live)
{
    CloseDatabase(connectionName);
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DbError(QStringLiteral("Could not find file '%1'.").arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeout.count());
    if (bytes == Bytes::AsTheyStand) {
        // SQLite takes an immutable file as it is: no lock, no journal, no log.
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?immutable=1"));
        db.setConnectOptions(busy + QStringLiteral(";QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
    } else {
        db.setDatabaseName(path);
        // Read-write on the existing file only; never create one.
        db.setConnectOptions(busy);
    }
    if (!db.open()) {
        const QString text = Describe(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(text.isEmpty() ? QStringLiteral("Could not open '%1'.").arg(path) : text);
    }
    ForgetPassedReads(connectionName);
    // Until the file passes its check nothing is written to it: a write-ahead
    // log that another tool left beside it is read, not played into the file
    // when a refused connection closes. The journal's switch comes after too.
    sqlite3* handle = SqliteHandle(db);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Texts compare without regard to the case of any letter, on every connection.
    try {
        RegisterTextRules(db);
        RegisterShownDate(db);
        RegisterFigureFunctions(db);
        if (check)
            check(db);
    } catch (...) {
        Discard(db, connectionName);
        throw;
    }
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // DELETE journal: a company file can live in a shared folder.
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    pragma.finish();
    // A page cache of 64 MiB rather than SQLite's 2 MiB: a large company's
    // lists (the reminders, a search over years) look rows up across tens of
    // MiB of the file, and with a small cache most of those pages are read
    // again for every row. The cache only grows as pages are read, and is
    // dropped whenever another user has written to the file.
    pragma.exec(QStringLiteral("PRAGMA cache_size=-65536"));
    pragma.finish();
    // A file that is not a database fails here rather than on first use.
    QSqlQuery probe(db);
    if (refused == Refused::Fails && !probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QSqlError error = probe.lastError();
        probe = QSqlQuery();
        Discard(db, connectionName);
        Fail(error);
    }
    return db;
}

} // namespace

QSqlDatabase OpenDatabase(const QString& path, const QString& connectionName, const OpenCheck& check)
{
    return OpenConnection(path, connectionName, check, Refused::Fails);
}

QSqlDatabase OpenDatabaseAsItStands(const QString& path, const QString& connectionName)
{
    return OpenConnection(path, connectionName, {}, Refused::Fails, Bytes::AsTheyStand);
}

QSqlDatabase OpenRefusedDatabase(const QString& path, const QString& connectionName)
{
    return OpenConnection(path, connectionName, {}, Refused::Kept);
}

void CloseDatabase(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QSqlDatabase Connection(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return QSqlDatabase();
    return QSqlDatabase::database(connectionName, false);
}

bool IsOpen(const QString& connectionName)
{
    return QSqlDatabase::contains(connectionName) && QSqlDatabase::database(connectionName, false).isOpen();
}

bool CanWriteFile(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // A file or folder without any write permission is marked read-only, even
    // for a user whom the system would let write it anyway.
    const auto markedWritable = [](const QByteArray& name) {
        struct stat status {};
        return ::stat(name.constData(), &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    };
    return markedWritable(file) && markedWritable(folder) && ::access(file.constData(), W_OK) == 0 &&
           ::access(folder.constData(), W_OK) == 0;
}

bool CanWrite(const QSqlDatabase& db)
{
    return sqlite3_db_readonly(SqliteHandle(db), "main") == 0 && CanWriteFile(db.databaseName());
}

bool InTransaction(const QSqlDatabase& db)
{
    return db.isOpen() && sqlite3_get_autocommit(SqliteHandle(db)) == 0;
}

namespace {

// Runs one statement on a bare handle; its result code.
int RunOnHandle(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Copies every page of source into destination in one step, both locks
// held; the result code with its description. With whileLocked, the
// destination's write lock is taken first (a transaction begun at once) and
// held through whileLocked and the copy: the backup joins that transaction
// and commits it with its last page, so no other user writes the
// destination from the first read of whileLocked to the end of the copy.
std::pair<int, QString> BackupInOneStep(sqlite3* source, sqlite3* destination, const std::function<void()>& whileLocked)
{
    // The backup must be made before the transaction: it refuses a
    // destination that is in one.
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (backup == nullptr)
        return {sqlite3_errcode(destination), QString::fromUtf8(sqlite3_errmsg(destination))};
    if (whileLocked) {
        const int begun = RunOnHandle(destination, "BEGIN IMMEDIATE");
        if (begun != SQLITE_OK) {
            const QString description = QString::fromUtf8(sqlite3_errmsg(destination));
            sqlite3_backup_finish(backup);
            return {begun, description};
        }
        const auto giveUp = [&] {
            sqlite3_backup_finish(backup);
            RunOnHandle(destination, "ROLLBACK");
        };
        try {
            whileLocked();
        } catch (const DatabaseBusy& busy) {
            giveUp();
            return {SQLITE_BUSY, QString::fromUtf8(busy.what())};
        } catch (...) {
            giveUp();
            throw;
        }
        // A failed statement of whileLocked may have ended the transaction,
        // and with it the lock: then this try copies nothing.
        if (sqlite3_get_autocommit(destination) != 0 || sqlite3_txn_state(destination, "main") != SQLITE_TXN_WRITE) {
            giveUp();
            return {SQLITE_ERROR, QStringLiteral("The write lock was let go before the copy.")};
        }
    }
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    const int code = step != SQLITE_DONE ? step : finish;
    if (whileLocked) {
        // A step that went to the end has committed the copy with its last
        // page: what is left only ends the connection's own transaction
        // (whose COMMIT may still report an error that an earlier read of a
        // damaged file left). On a failure the copy is undone.
        if (code == SQLITE_OK)
            RunOnHandle(destination, "COMMIT");
        if (sqlite3_get_autocommit(destination) == 0)
            RunOnHandle(destination, "ROLLBACK");
    }
    return {code, QString::fromUtf8(sqlite3_errstr(code))};
}

// Sets how long each connection waits inside SQLite for another user's lock,
// and sets it back to the connections' own wait when it goes.
class WaitEach {
public:
    WaitEach(sqlite3* source, sqlite3* destination) : source_(source), destination_(destination) {}
    ~WaitEach() { set(kBusyTimeout); }
    WaitEach(const WaitEach&) = delete;
    WaitEach& operator=(const WaitEach&) = delete;
    void set(std::chrono::milliseconds timeout)
    {
        sqlite3_busy_timeout(source_, int(timeout.count()));
        sqlite3_busy_timeout(destination_, int(timeout.count()));
    }

private:
    sqlite3* source_;
    sqlite3* destination_;
};

} // namespace

void CopyDatabase(const QSqlDatabase& from, const QSqlDatabase& to, const BusyWait& wait)
{
    sqlite3* source = SqliteHandle(from);
    sqlite3* destination = SqliteHandle(to);
    WaitEach waitEach(source, destination);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Each try waits only a moment inside SQLite, so that the caller's
        // window handles its events in between. Setting the timeout before
        // every try also restarts SQLite's count of busy calls, which after
        // one expired wait would fail every later try at once.
        waitEach.set(wait.eachTry);
        const auto [code, description] = BackupInOneStep(source, destination, wait.whileLocked);
        waitEach.set(kBusyTimeout);
        if (code == SQLITE_OK)
            return;
        const std::chrono::milliseconds sofar(waited.elapsed());
        // Either file may be one whose restore did not end.
        for (const QSqlDatabase& db : {from, to})
            if (RefusedForRestoreMark(code, db.databaseName()))
                RefuseMarked(db.connectionName(), db.databaseName(), code);
        if ((code & 0xff) != SQLITE_BUSY || sofar >= wait.limit)
            Fail(code, description);
        if (wait.pause)
            wait.pause(sofar);
        else
            QThread::msleep(static_cast<unsigned long>(wait.eachTry.count()));
    }
}

Statement::Statement(const QSqlDatabase& db, const QString& sql) : db_(db), query_(db), sql_(sql)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    query_.setForwardOnly(true);
    if (!query_.prepare(sql)) {
        const QSqlError error = query_.lastError();
        FailStatement(error.nativeErrorCode().toInt(), Describe(error), db.databaseName(), false, db.connectionName());
    }
}

Statement::Statement(const QString& sql) : Statement(Connection(), sql) {}

Statement& Statement::bind(const QString& name, const QVariant& value)
{
    query_.bindValue(name, value);
    return *this;
}

Statement& Statement::bind(std::initializer_list<Param> params)
{
    for (const auto& [name, value] : params)
        query_.bindValue(name, value);
    return *this;
}

Statement& Statement::bindAt(int position, const QVariant& value)
{
    query_.bindValue(position, value);
    return *this;
}

Statement& Statement::exec()
{
    sqlite3_stmt* const handle = StatementHandle(query_);
    const std::unique_ptr<Transaction> own = OwnWriteTransaction(db_, handle);
    if (!query_.exec()) {
        const QSqlError error = query_.lastError();
        // The failed statement lets go of the file before anything is told.
        query_.finish();
        // A query that reads everything on its first step (a sum) fails there.
        FailStatement(error.nativeErrorCode().toInt(), Describe(error), db_.databaseName(),
                      handle && sqlite3_stmt_readonly(handle) != 0, db_.connectionName());
    }
    if (own)
        own->commit();
    else if (!handle || sqlite3_stmt_readonly(handle) != 0)
        TestRead(db_, [this] { query_.finish(); });
    return *this;
}

bool Statement::next()
{
    if (query_.next())
        return true;
    // QSqlQuery answers false on a failed step as on the last row.
    const QSqlError error = query_.lastError();
    if (error.isValid()) {
        query_.finish();
        FailRead(error.nativeErrorCode().toInt(), Describe(error), db_.databaseName(), db_.connectionName());
    }
    return false;
}

QVariant Statement::value(const QString& column) const
{
    const int index = query_.record().indexOf(column);
    if (index < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal. (%1)")
                          .arg(column));
    return query_.value(index);
}

QVariant Statement::value(int column) const
{
    return query_.value(column);
}

int Statement::columnCount() const
{
    return query_.record().count();
}

QString Statement::columnName(int column) const
{
    return query_.record().fieldName(column);
}

int Statement::numRowsAffected() const
{
    return query_.numRowsAffected();
}

QVariant Statement::lastInsertId() const
{
    return query_.lastInsertId();
}

RowReader::RowReader(const QSqlDatabase& db, const QString& sql) : connection_(db)
{
    db_ = SqliteHandle(db);
    const QByteArray text = sql.toUtf8();
    const int prepared = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement_, nullptr);
    if (prepared != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        FailStatement(prepared, message, QString::fromUtf8(sqlite3_db_filename(db_, "main")), false,
                      connection_.connectionName());
    }
    columns_ = sqlite3_column_count(statement_);
}

RowReader::~RowReader()
{
    sqlite3_finalize(statement_);
}

RowReader& RowReader::bind(const QString& name, const QVariant& value)
{
    const int index = sqlite3_bind_parameter_index(statement_, name.toUtf8().constData());
    if (index <= 0)
        return *this;
    return bindIndex(index, value);
}

RowReader& RowReader::bindAt(int position, const QVariant& value)
{
    if (position < 0 || position >= sqlite3_bind_parameter_count(statement_))
        throw DbError(QStringLiteral("The statement has no parameter %1.").arg(position));
    return bindIndex(position + 1, value);
}

RowReader& RowReader::bindIndex(int index, const QVariant& value)
{
    int result = SQLITE_OK;
    if (value.isNull()) {
        result = sqlite3_bind_null(statement_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar: result = sqlite3_bind_int64(statement_, index, value.toLongLong()); break;
        case QMetaType::ULong:
        case QMetaType::ULongLong: result = sqlite3_bind_int64(statement_, index, qint64(value.toULongLong())); break;
        case QMetaType::Double:
        case QMetaType::Float: result = sqlite3_bind_double(statement_, index, value.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            result = sqlite3_bind_blob(statement_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            result = sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (result != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
    return *this;
}

bool RowReader::next()
{
    if (done_)
        return false;
    const bool first = sqlite3_stmt_busy(statement_) == 0;
    const std::unique_ptr<Transaction> own = first ? OwnWriteTransaction(connection_, statement_) : nullptr;
    const int step = sqlite3_step(statement_);
    const auto testRead = [&] {
        if (first && !own && sqlite3_stmt_readonly(statement_) != 0)
            TestRead(connection_, [this] {
                sqlite3_reset(statement_);
                done_ = true;
            });
    };
    if (step == SQLITE_ROW) {
        testRead();
        return true;
    }
    done_ = true;
    if (step == SQLITE_DONE) {
        if (own)
            own->commit();
        testRead();
        return false;
    }
    const QString description = QString::fromUtf8(sqlite3_errmsg(db_));
    // The failed statement lets go of the file before anything is told.
    sqlite3_reset(statement_);
    // A write (a print's work rows) that fails of itself keeps SQLite's own words.
    FailStatement(step, description, QString::fromUtf8(sqlite3_db_filename(db_, "main")),
                  sqlite3_stmt_readonly(statement_) != 0, connection_.connectionName());
}

void RowReader::reset()
{
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    done_ = false;
}

QString RowReader::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

int RowReader::columnIndex(const QString& name) const
{
    for (int column = 0; column < columns_; ++column)
        if (columnName(column).compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

QVariant RowReader::value(int column) const
{
    if (column < 0 || column >= columns_)
        return QVariant();
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement_, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement_, column));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(statement_, column)));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement_, column)));
    }
    }
}

namespace {

void ReadRaw(sqlite3_stmt* statement, int column, RowReader::RawValue& raw)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        raw.type = RowReader::RawValue::Type::Integer;
        raw.integer = sqlite3_column_int64(statement, column);
        break;
    case SQLITE_FLOAT:
        raw.type = RowReader::RawValue::Type::Real;
        raw.real = sqlite3_column_double(statement, column);
        break;
    case SQLITE_NULL: break;
    case SQLITE_BLOB:
        raw.type = RowReader::RawValue::Type::Text;
        raw.text = static_cast<const char*>(sqlite3_column_blob(statement, column));
        raw.size = sqlite3_column_bytes(statement, column);
        break;
    default:
        raw.type = RowReader::RawValue::Type::Text;
        raw.text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        raw.size = sqlite3_column_bytes(statement, column);
        break;
    }
}

} // namespace

RowReader::RawValue RowReader::rawValue(int column) const
{
    RawValue raw;
    if (column >= 0 && column < columns_)
        ReadRaw(statement_, column, raw);
    return raw;
}

const RowReader::RawValue* RowReader::rawRow() const
{
    row_.resize(std::size_t(columns_));
    for (int column = 0; column < columns_; ++column) {
        RawValue& raw = row_[std::size_t(column)];
        raw = RawValue();
        ReadRaw(statement_, column, raw);
    }
    return row_.data();
}

int Execute(const QSqlDatabase& db, const QString& sql, std::initializer_list<Param> params)
{
    Statement statement(db, sql);
    statement.bind(params).exec();
    return statement.numRowsAffected();
}

int Execute(const QString& sql, std::initializer_list<Param> params)
{
    return Execute(Connection(), sql, params);
}

QVariant Scalar(const QSqlDatabase& db, const QString& sql, std::initializer_list<Param> params)
{
    Statement statement(db, sql);
    statement.bind(params).exec();
    if (!statement.next())
        return QVariant();
    return statement.value(0);
}

QVariant Scalar(const QString& sql, std::initializer_list<Param> params)
{
    return Scalar(Connection(), sql, params);
}

namespace {

// Whether a statement read up to a ";" is a trigger whose body has not ended yet.
bool InsideTrigger(const QString& statement)
{
    static const QRegularExpression trigger(QStringLiteral("^CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TRIGGER\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(QStringLiteral("\\bEND\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QString text = statement.trimmed();
    return trigger.match(text).hasMatch() && !end.match(text).hasMatch();
}

// Splits a script into statements at ";" outside quotes, comments and
// trigger bodies.
QStringList SplitScript(const QString& script)
{
    QStringList statements;
    QString current;
    const int length = script.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = script[i];
        if (c == '-' && i + 1 < length && script[i + 1] == '-') {
            while (i < length && script[i] != '\n')
                ++i;
            current += '\n';
            continue;
        }
        if (c == '/' && i + 1 < length && script[i + 1] == '*') {
            i += 2;
            while (i + 1 < length && !(script[i] == '*' && script[i + 1] == '/'))
                ++i;
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            current += c;
            for (++i; i < length; ++i) {
                current += script[i];
                if (script[i] == c)
                    break;
            }
            continue;
        }
        if (c == ';') {
            // Inside a trigger's BEGIN ... END the ";" separate its own statements.
            if (InsideTrigger(current)) {
                current += c;
                continue;
            }
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

// Runs one transaction-control statement; its error, invalid when it ran.
QSqlError RunControl(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return QSqlError();
    return query.lastError();
}

// A script inside the caller's transaction: a failed statement undoes the
// script's earlier ones and leaves the caller's transaction as it was.
void RunScriptInSavepoint(const QSqlDatabase& db, const QStringList& statements)
{
    const QSqlError begun = RunControl(db, QStringLiteral("SAVEPOINT script"));
    if (begun.isValid())
        Fail(begun, QStringLiteral("SAVEPOINT failed"));
    try {
        for (const QString& sql : statements)
            Execute(db, sql);
    } catch (...) {
        RunControl(db, QStringLiteral("ROLLBACK TO script"));
        RunControl(db, QStringLiteral("RELEASE script"));
        throw;
    }
    const QSqlError released = RunControl(db, QStringLiteral("RELEASE script"));
    if (released.isValid())
        Fail(released, QStringLiteral("RELEASE failed"));
}

} // namespace

void ExecuteScript(const QSqlDatabase& db, const QString& script)
{
    const QStringList statements = SplitScript(script);
    if (InTransaction(db)) {
        RunScriptInSavepoint(db, statements);
        return;
    }
    // PRAGMA user_version cannot be changed inside a transaction on every
    // SQLite version, so pragmas run first and outside it.
    for (const QString& sql : statements)
        if (sql.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive))
            Execute(db, sql);
    Transaction transaction(db);
    for (const QString& sql : statements)
        if (!sql.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive))
            Execute(db, sql);
    transaction.commit();
}

void UsePrivateTable(const QSqlDatabase& db, const QString& table)
{
    if (Scalar(db, QStringLiteral("select count(*) from temp.sqlite_master where type='table' and name=:name"),
               {{QStringLiteral(":name"), table}})
            .toInt() > 0)
        return;
    // The shared table's own definition, so that both keep the same columns and types.
    const QString definition =
        Scalar(db, QStringLiteral("select sql from main.sqlite_master where type='table' and name=:name"),
               {{QStringLiteral(":name"), table}})
            .toString();
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(definition);
    if (!match.hasMatch())
        throw DbError(QStringLiteral("no such table: %1").arg(table));
    Execute(db, QStringLiteral("CREATE TEMP TABLE ") + definition.mid(match.capturedEnd()));
}

namespace {

// The begin reads the file's first page: a file refused is told naming it.
[[noreturn]] void FailBegin(const QSqlDatabase& db, const QSqlError& error)
{
    const QString text = Describe(error);
    FailStatement(error.nativeErrorCode().toInt(), text.isEmpty() ? QStringLiteral("BEGIN IMMEDIATE failed") : text,
                  db.databaseName(), false, db.connectionName());
}

} // namespace

Transaction::Transaction(const QSqlDatabase& db) : db_(db)
{
    if (!db_.isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    // The write lock is taken at once: another copy of the program writing
    // the same file is waited for (busy timeout), and keys and numbers drawn
    // inside stay unique. A deferred transaction could only fail at its first
    // write, when waiting no longer helps.
    const QSqlError error = RunControl(db_, QStringLiteral("BEGIN IMMEDIATE"));
    if (error.isValid())
        FailBegin(db_, error);
    testWrite();
}

Transaction::Transaction() : Transaction(Connection()) {}

Transaction::Transaction(const QSqlDatabase& db, const BusyWait& wait) : db_(db)
{
    if (!db_.isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    sqlite3* handle = SqliteHandle(db_);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Each try waits only a moment inside SQLite, so that the caller's
        // window handles its events in between (as CopyDatabase does).
        sqlite3_busy_timeout(handle, int(wait.eachTry.count()));
        const QSqlError error = RunControl(db_, QStringLiteral("BEGIN IMMEDIATE"));
        sqlite3_busy_timeout(handle, int(kBusyTimeout.count()));
        if (!error.isValid())
            break;
        const std::chrono::milliseconds sofar(waited.elapsed());
        if ((error.nativeErrorCode().toInt() & 0xff) != SQLITE_BUSY || sofar >= wait.limit)
            FailBegin(db_, error);
        if (wait.pause)
            wait.pause(sofar);
        else
            QThread::msleep(static_cast<unsigned long>(wait.eachTry.count()));
    }
    testWrite();
}

void Transaction::testWrite()
{
    try {
        if (const std::function<void()>* test = WriteTestOf(db_.connectionName()))
            (*test)();
    } catch (...) {
        RunControl(db_, QStringLiteral("ROLLBACK"));
        throw;
    }
    active_ = true;
}

void SetWriteTest(const QString& connectionName, std::function<void()> test)
{
    if (test)
        WriteTests().insert(connectionName, std::move(test));
    else
        WriteTests().remove(connectionName);
}

void SetReadTest(const QString& connectionName, std::function<void()> test)
{
    if (test)
        ReadTests().insert(connectionName, {std::move(test)});
    else
        ReadTests().remove(connectionName);
}

UntestedStatements::UntestedStatements()
{
    ++UntestedDepth();
}

UntestedStatements::~UntestedStatements()
{
    --UntestedDepth();
}

Transaction::~Transaction()
{
    if (active_)
        RunControl(db_, QStringLiteral("ROLLBACK"));
}

void Transaction::commit()
{
    if (!active_)
        return;
    const QSqlError error = RunControl(db_, QStringLiteral("COMMIT"));
    if (error.isValid()) {
        RunControl(db_, QStringLiteral("ROLLBACK"));
        active_ = false;
        // SQLite refuses the commit of a write that met a damaged page.
        const QString text = Describe(error);
        FailStatement(error.nativeErrorCode().toInt(), text.isEmpty() ? QStringLiteral("COMMIT failed") : text,
                      db_.databaseName(), false, db_.connectionName());
    }
    active_ = false;
}

void Transaction::rollback()
{
    if (active_)
        RunControl(db_, QStringLiteral("ROLLBACK"));
    active_ = false;
}

ReadTogether::ReadTogether(const QSqlDatabase& db) : db_(db)
{
    if (!db_.isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    const QSqlError error = RunControl(db_, QStringLiteral("SAVEPOINT read_together"));
    if (error.isValid())
        Fail(error, QStringLiteral("SAVEPOINT failed"));
}

ReadTogether::~ReadTogether()
{
    // Nothing was written: should the release fail, undoing it still lets go of the file.
    if (RunControl(db_, QStringLiteral("RELEASE read_together")).isValid()) {
        RunControl(db_, QStringLiteral("ROLLBACK TO read_together"));
        // SQLite refuses to end reads that met a damaged page as it ends
        // sound ones: they are rolled back, so that the file is never kept.
        if (RunControl(db_, QStringLiteral("RELEASE read_together")).isValid() && InTransaction(db_))
            RunControl(db_, QStringLiteral("ROLLBACK"));
    }
}

} // namespace platform::db
