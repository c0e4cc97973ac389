#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "core/DataRoutines.h"

// The logins of a company: one row of `rights` per login, row 1 being the
// administrator's. Passwords are stored as salted hashes and never read back
// into a window; rights strings are stored scrambled. Only the administrator
// changes rights strings, discount limits and who holds row 1; every other
// login changes only its own login name and password.
namespace admin {

// The administrator's login name; typed exactly so, it takes row 1.
inline const QString kAdminLogin = QStringLiteral("Admin");
// The administrator's row of `rights`.
inline constexpr int kAdminRightsId = 1;

// Whether the logged-in user is the administrator.
bool LoggedInAsAdministrator();

// An employee with the login it holds, if any: a row of the access-rights list.
struct EmployeeLogin {
    int empId = 0;
    QString name;         // first name, a blank and the last name; empty when either is missing
    QString login;        // empty without a login
    int rightsId = 0;     // 0 without a login
    QString discountText; // the stored discount limit as text; empty without a login
    double discount = 0;  // the stored discount limit; 0 without a login
};

// Every employee, ordered by first and last name, with the login it holds.
std::vector<EmployeeLogin> ReadEmployeeLogins();

// The plain rights string stored for a login; empty when the row is missing.
QString StoredRightsString(int rightsId);

// --- the rights: character N of a rights string is "1" when module N is open

// The modules as the rights tree shows them: `cat_id`, `cat_name` and
// `parent_id`, parents before their children.
core::SqlQuery ModuleTreeQuery();

// A node of the rights tree: the module it stands for and whether it is ticked.
struct RightsNode {
    int module = 0;
    bool checked = false;
};

// The rights string of the tree's nodes (in tree order): character N is "1"
// when module N's node is ticked. Throws std::runtime_error when a module
// number in 1..n (n the number of nodes) has no node, so that no short string
// is ever stored.
QString BuildRightsString(const std::vector<RightsNode>& nodes);
// Whether a rights string opens a module; characters past its end open nothing.
bool RightGranted(const QString& rights, int module);

// --- the entries and the save ---------------------------------------------

enum class RightsMode { None, Add, Edit };

struct RightsButtonStates {
    bool save = false;
    bool edit = false;
    bool remove = false;
};

// Which of Save, Edit and Delete the entries allow. The entries are complete
// with a login and the password typed twice alike (blanks around it do not
// count); an existing login may leave both password fields empty to keep its
// password. Delete is the administrator's alone.
RightsButtonStates RightsButtons(const QString& login, const QString& password, const QString& retype, RightsMode mode,
                                 bool administrator);

// What is saved for the chosen employee.
struct LoginEntry {
    int empId = 0;
    QString employeeName; // the list row's text
    int rightsId = 0;     // the employee's login row; 0 when it has none
    QString loginText;    // as typed
    QString password;     // as typed; blank keeps the stored password of an existing login
    QString rights;       // the plain rights string (needed for an ordinary login saved by the administrator)
    double discount = 0;
};

enum class SaveOutcome {
    Saved,
    NotAuthorised, // not the administrator, and not the user's own login name and password
    LoginTaken,    // another employee's row uses the login name
    AdminTaken,    // another employee holds the administrator's row
    Abandoned,     // the administrator's privileges were kept (No), or no key could be drawn
    LoginChanged,  // another user gave, took or moved the employee's login since it was loaded
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    QString adminHolder; // the employee who holds row 1 (AdminTaken)
};

// Asked before the employee who holds the administrator's row gets an
// ordinary login; true for Yes.
using RemoveAdminQuestion = std::function<bool(const QString& employeeName)>;

// Saves one employee's login in one transaction, under the logged-in user's
// rights: a new login row, a change of the employee's own row, or (login
// "Admin") the administrator's row given to the employee, whose other row is
// deleted; that last also marks History.inf as holding a saved administrator.
// The question comes first, before the company file is held; the write then
// tests again, inside it, that the employee holds the login that the entry
// was loaded with (one login per employee) and that no other row uses the
// login name or holds row 1.
// Refreshes CurrentDiscountLimit when the employee is the logged-in one.
// Database and record-file failures throw; nothing is then written. A login
// row that is gone raises platform::db::RecordGone.
SaveResult SaveUserLogin(const LoginEntry& entry, const RemoveAdminQuestion& removeAdmin);

// Removes an employee's login (never row 1). False, and nothing removed,
// when the logged-in user is not the administrator; raises
// platform::db::RecordGone when the employee has no login any more.
bool DeleteUserLogin(int empId);

// The texts the window shows.
inline const QString kNotAuthorisedUser = QStringLiteral("You are not authorised to change this user setting");
inline const QString kLoginTaken = QStringLiteral("This Login Id already assigned to another employee");
inline const QString kAdminTakenSuffix = QStringLiteral(" already assigned as Admin");
inline const QString kRemoveAdminQuestion = QStringLiteral("Do you want to remove the Administrator privilates of");
inline const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete the meployee rights");
inline const QString kStored = QStringLiteral("Stored Successfully");
inline const QString kEdited = QStringLiteral("Edited Successfully");
inline const QString kLoginChanged =
    QStringLiteral("Another user has changed this employee's login meanwhile. Nothing was changed: choose the "
                   "employee again to see the login as it stands.");

} // namespace admin
