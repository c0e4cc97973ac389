#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// A change to a database cut short after it reached the file: the file's
// bytes as it left them, and the rollback journal SQLite synced beside it
// (hot: the next read of the file undoes the change). Made on the file at
// path, which is left as it was before the change.
struct UnfinishedChange {
    QByteArray file;
    QByteArray journal;
};

// Runs sql (a change of a few pages) and fills a table of its own with
// enough rows that, with a small page cache, the change reaches the file
// before its commit; the bytes are taken there, and the change rolled back.
UnfinishedChange CutShortChange(const QString& path, const QString& sql);

} // namespace testsupport
