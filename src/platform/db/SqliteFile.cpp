/*
 * Opens a database connection only to borrow the main database's sqlite3_file, then gets the size
 * and reads bytes straight through that file's method table, so no file descriptor of the
 * program's own is opened or closed. When opening fails, the constructor keeps SQLite's code and
 * message and a system error number, and leaves file_ null. size, read and first all test file_,
 * so a file that failed to open gives -1, false or zeros.
 */
#include "platform/db/SqliteFile.h"

#include <cerrno>

#include <sqlite3.h>

namespace platform::db {

SqliteFile::SqliteFile(const QString& path, Access access)
{
    // Opening a connection opens its file and reads nothing: no lock is
    // taken, no journal looked at, and the bytes are read with no statement.
    const int flags = access == Access::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    openCode_ = sqlite3_open_v2(path.toUtf8().constData(), &handle_, flags, nullptr);
    if (openCode_ != SQLITE_OK) {
        openDescription_ = QString::fromUtf8(sqlite3_errmsg(handle_));
        openError_ = sqlite3_system_errno(handle_);
        // sqlite3_system_errno is 0 when no system call failed; EIO keeps openError() nonzero for
        // every failed open.
        if (openError_ == 0)
            openError_ = EIO;
        return;
    }
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle_, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file != nullptr &&
        file->pMethods != nullptr) {
        file_ = file;
    } else {
        openError_ = EIO;
        openDescription_ = QStringLiteral("The file could not be opened.");
    }
}

SqliteFile::~SqliteFile()
{
    sqlite3_close(handle_);
}

qint64 SqliteFile::size() const
{
    sqlite3_int64 size = -1;
    if (file_ == nullptr || file_->pMethods->xFileSize(file_, &size) != SQLITE_OK)
        return -1;
    return size;
}

bool SqliteFile::read(char* into, int size, qint64 offset) const
{
    return file_ != nullptr && file_->pMethods->xRead(file_, into, size, offset) == SQLITE_OK;
}

QByteArray SqliteFile::first(int size) const
{
    QByteArray bytes(size, '\0');
    read(bytes.data(), size, 0);
    return bytes;
}

} // namespace platform::db
