#pragma once

#include <functional>

#include <QString>

// The login's plain logic: what the login fields start with, the first-start
// choice of the database location, and the check of a login name and
// password that fills the login's values.
namespace core {

// What the login fields are filled with when the window opens.
struct LoginFill {
    QString userName;
    QString password;
};

// The last login name with an empty password; or, while the administrator's
// login has never been saved (or no login was remembered), "admin" with the
// default administrator password of setting 16.
LoginFill InitialLoginValues();

// The first-start answer: the database lies in the program's database folder.
// Stores setting 1 = 1 and then sets DbFolder.
void StoreLocalDatabaseLocation();
// The first-start answer: the database lies in serverFolder. Stores settings
// 1 = 2 and 2 = the folder, then sets DbFolder to it.
void StoreServerDatabaseLocation(const QString& serverFolder);
// The folder of a chosen file: the path up to, not including, its last "/".
QString FolderOfFile(const QString& path);

// NotOpened: the company file was found damaged and the user would not
// restore it (told already). Restored: found damaged, it was restored; the
// login is tried afresh on the restored file.
enum class LoginResult { LoggedIn, Refused, NotOpened, Restored };

// Opens a fresh shared connection on the current database (the one open:
// checked the first time in the run), finds the login
// name (trimmed, without regard to case) and verifies the password. On
// success it remembers the name in History.inf and fills LoginState and
// SetupCompanyName. A database or file failure throws (it is no refusal).
LoginResult CheckLogin(const QString& userName, const QString& password);

// What a successful login opens: the main window. Tests put a recorder in
// its place; an empty function restores the main window.
void OpenMainWindow();
void SetMainWindowOpener(std::function<void()> opener);

} // namespace core
