#pragma once

#include <QByteArray>
#include <QString>

#include "platform/db/Db.h"

struct sqlite3;
struct sqlite3_file;

namespace platform::db {

// A database file's bytes read through SQLite's own file layer, never
// through a descriptor of our own. POSIX locks belong to the process, and
// closing any descriptor of a file drops every one of them, SQLite's
// included; SQLite keeps a descriptor it is done with open until the
// process's last lock on the file goes, so reading through it never lets go
// of a lock that one of the program's connections holds. Close it on the
// thread that works with the file's connections.
class SqliteFile {
public:
    enum class Access { Read, ReadWrite };
    // Opens the file (read-write for taking SQLite's locks and writing
    // through it); isOpen() is false when it cannot be opened.
    explicit SqliteFile(const QString& path, Access access = Access::Read);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // The system's error number when the file could not be opened, else 0.
    int openError() const { return openError_; }
    // Why the file could not be opened, in SQLite's words, with its code.
    DbError openFailure() const { return DbError(openDescription_, openCode_); }
    // SQLite's file itself, for its locks and writes; null when not open.
    sqlite3_file* file() const { return file_; }
    // The file's size in bytes; -1 when it is not open or cannot be told.
    qint64 size() const;
    // Reads size bytes from offset into into: false when they could not all be
    // read (past the end, a failing disk), the rest then zeroed. Safe to call
    // from another thread than the one that opened the file.
    bool read(char* into, int size, qint64 offset) const;
    // The first bytes of the file, as many as asked; zeros past its end.
    QByteArray first(int size) const;

private:
    sqlite3* handle_ = nullptr;
    sqlite3_file* file_ = nullptr;
    int openError_ = 0;
    int openCode_ = 0;
    QString openDescription_;
};

} // namespace platform::db
