#pragma once

#include <stdexcept>

#include <QString>

// The files a run makes beside a company file for its own work (a backup's
// snapshot, a restore's decoded copy, a new company being built) and takes
// away again; and the removal of those that a run cut short left behind.
namespace platform::sys {

// A work file could not be made; error() is the system's error number.
class WorkFileError : public std::runtime_error {
public:
    WorkFileError(const QString& folder, int error);
    int error() const { return error_; }

private:
    int error_;
};

// A file this run made for its own work, removed on every way out unless
// kept. While it lives it holds an advisory lock on its first byte, which
// tells a later run that this file is still being written; a file that an
// interrupted run left behind holds none. (An open-file-description lock: it
// stays when SQLite closes its own descriptors of the file, and SQLite's locks
// lie far from the first byte.) Its descriptor is closed last, after every
// connection to the file is gone, since a close drops SQLite's own locks.
class WorkFile {
public:
    // Creates a new empty file named stem + ".<8 hex digits>.tmp", never an
    // existing one; throws WorkFileError.
    explicit WorkFile(const QString& stem);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    const QString& path() const { return path_; }
    int descriptor() const { return fd_; }
    // The file has taken its place under another name: it is no work file any more.
    void keep() { kept_ = true; }

private:
    QString path_;
    int fd_ = -1;
    bool kept_ = false;
};

// Removes the work files under stem (stem + ".<8 hex digits>.tmp") that
// interrupted runs left behind, with their journals (see below).
void RemoveLeftWorkFiles(const QString& stem);
// Removes from folder the work names whose stem's file name matches
// stemPattern (a regular expression) that interrupted runs left behind, each
// with the rollback journal SQLite may have left beside it (its name +
// "-journal"), and the journals whose work file is gone. Only those names go:
// a work file that took another name keeps it, whoever uses it. A file that a
// running copy still writes holds its lock and is left alone with its journal;
// so is any file that cannot be opened or locked, and any file that a
// connection of this process has open, under any name (closing a descriptor
// of a file drops every lock this process holds on it).
void RemoveLeftWorkFiles(const QString& folder, const QString& stemPattern);

} // namespace platform::sys
