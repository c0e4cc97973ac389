#pragma once

#include <functional>

#include <QByteArray>

// The writes and syncs the program makes to files itself, where SQLite does
// not make them through its own files: a backup, the restore's work file, the
// folder that a renamed file went into. They all go through here, so that a
// test can fail any one of them, or end the program there, as a full disk, a
// failing disk or a power cut would.
namespace platform::sys {

enum class FileCall { Write, Sync };

// Writes every byte at the file's position; 0, or the error number.
int WriteAll(int fd, const QByteArray& bytes);
// Makes the file's bytes (a folder's entries, for a folder) durable; 0, or the error number.
int SyncFile(int fd);

// Tests: runs before each call above, given the file's descriptor; an error
// number it returns fails the call with it, as the system would. Empty: every
// call goes to the system.
void SetFileCallTest(std::function<int(FileCall, int fd)> test);

} // namespace platform::sys
