#pragma once

#include <memory>
#include <thread>

#include <QString>

namespace platform::db {

class SqliteFile;

// Reads a database file from its start to its end on a thread of its own
// while the caller reads it in another order (SQLite's check of every page
// goes tree by tree): a file not yet in memory comes in with a few large
// sequential reads instead of one small read for each page. The bytes are
// read through SQLite's own file, so that no lock of the program's
// connections on the file is let go when the reading ends. The reading stops
// at the latest when the object goes (within one chunk); a file that cannot
// be read is simply not read ahead. Made and ended on the thread that works
// with the file's connections.
class ReadAhead {
public:
    explicit ReadAhead(const QString& path);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

private:
    // The file outlives the reader: the reader is ended first.
    std::unique_ptr<SqliteFile> file_;
    std::jthread reader_;
};

} // namespace platform::db
