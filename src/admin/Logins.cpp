#include "admin/Logins.h"

#include <stdexcept>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "core/PasswordHash.h"
#include "core/RecordFiles.h"
#include "core/Scrambler.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace admin {

using platform::db::Statement;

namespace {

QString NumberText(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
}

QString TodayText()
{
    return platform::db::DateText(platform::sys::Today());
}

// Another row than the ones this save replaces already uses the login name.
// The employee's own ordinary row is replaced; row 1 is not (it keeps "Admin"
// when its employee gets an ordinary login), so "admin" can never be stored twice.
bool LoginNameTaken(const QString& login, int empId)
{
    return platform::db::Scalar(QStringLiteral("select rights_id from rights "
                                               "where trim(emp_login)=:login collate nocase "
                                               "and not (emp_id=:emp_id and rights_id>1) limit 1"),
                                {{QStringLiteral(":login"), login}, {QStringLiteral(":emp_id"), empId}})
        .isValid();
}

// The listed employee, other than empId, who holds the administrator's row.
std::optional<QString> OtherAdminHolder(int empId)
{
    Statement holder(QStringLiteral("select e.emp_firstname || ' ' || e.emp_lastname as emp_name "
                                    "from rights r join employees e on e.emp_id=r.emp_id "
                                    "where r.rights_id=1 and r.emp_id<>:emp_id"));
    holder.bind(QStringLiteral(":emp_id"), empId).exec();
    if (!holder.next())
        return std::nullopt;
    return holder.value(QStringLiteral("emp_name")).toString();
}

// Whether the employee's login is still the one the window loaded: the row
// rightsId, or none when it is 0. Raises platform::db::RecordGone when the
// loaded row itself was deleted meanwhile.
bool LoginAsLoaded(int empId, int rightsId)
{
    Statement logins(QStringLiteral("select count(*) as logins, min(rights_id) as first_id "
                                    "from rights where emp_id=:emp_id"));
    logins.bind(QStringLiteral(":emp_id"), empId).exec();
    logins.next();
    const int held = logins.value(QStringLiteral("logins")).toInt();
    if (held == 0 ? rightsId == 0 : held == 1 && logins.value(QStringLiteral("first_id")).toInt() == rightsId)
        return true;
    if (rightsId != 0 && !platform::db::Scalar(QStringLiteral("select 1 from rights where rights_id=:rights_id"),
                                               {{QStringLiteral(":rights_id"), rightsId}})
                              .isValid())
        throw platform::db::RecordGone();
    return false;
}

QString StoredPasswordHash(int rightsId)
{
    return platform::db::Scalar(QStringLiteral("select emp_password from rights where rights_id=:rights_id"),
                                {{QStringLiteral(":rights_id"), rightsId}})
        .toString();
}

QString ScrambledRights(const QString& rights)
{
    const QString scrambled = core::ScrambleText(rights);
    if (scrambled.isEmpty())
        throw std::runtime_error("The rights could not be stored.");
    return scrambled;
}

} // namespace

std::vector<EmployeeLogin> ReadEmployeeLogins()
{
    Statement list(QStringLiteral("select a.emp_id, emp_firstname || ' ' || emp_lastname as emp_name, rights_id, "
                                  "emp_login, emp_discount "
                                  "from employees a left join rights b on a.emp_id=b.emp_id "
                                  "order by emp_firstname, emp_lastname"));
    list.exec();
    std::vector<EmployeeLogin> rows;
    while (list.next()) {
        EmployeeLogin row;
        row.empId = list.value(QStringLiteral("emp_id")).toInt();
        row.name = list.value(QStringLiteral("emp_name")).toString();
        row.login = list.value(QStringLiteral("emp_login")).toString();
        row.rightsId = list.value(QStringLiteral("rights_id")).toInt();
        const QVariant discount = list.value(QStringLiteral("emp_discount"));
        row.discountText = NumberText(discount);
        row.discount = discount.toDouble();
        rows.push_back(row);
    }
    return rows;
}

QString StoredRightsString(int rightsId)
{
    const QString scrambled =
        platform::db::Scalar(QStringLiteral("select emp_rights from rights where rights_id=:rights_id"),
                             {{QStringLiteral(":rights_id"), rightsId}})
            .toString();
    return core::UnscrambleText(scrambled);
}

bool LoggedInAsAdministrator()
{
    return core::App().Login.CurrentRightsId == kAdminRightsId;
}

core::SqlQuery ModuleTreeQuery()
{
    return QStringLiteral("select module_id as cat_Id, module_name as cat_name, parent_id "
                          "from modules order by parent_id, module_id");
}

QString BuildRightsString(const std::vector<RightsNode>& nodes)
{
    const int modules = int(nodes.size());
    // Which modules have a node (a module has one at most), and whether it is ticked.
    std::vector<int> ticks(size_t(modules) + 1, -1);
    for (const RightsNode& node : nodes)
        if (node.module >= 1 && node.module <= modules)
            ticks[size_t(node.module)] = node.checked ? 1 : 0;
    QString rights;
    rights.reserve(modules);
    for (int module = 1; module <= modules; ++module) {
        if (ticks[size_t(module)] < 0)
            throw std::runtime_error(QStringLiteral("Module %1 is missing from the rights tree: the rights cannot be "
                                                    "saved until the modules run from 1 to %2 without gaps.")
                                         .arg(module)
                                         .arg(modules)
                                         .toStdString());
        rights += ticks[size_t(module)] ? QLatin1Char('1') : QLatin1Char('0');
    }
    return rights;
}

bool RightGranted(const QString& rights, int module)
{
    return module >= 1 && module <= rights.size() && rights.at(module - 1) == QLatin1Char('1');
}

RightsButtonStates RightsButtons(const QString& login, const QString& password, const QString& retype, RightsMode mode,
                                 bool administrator)
{
    const QString typed = password.trimmed();
    const bool keepsPassword = typed.isEmpty() && mode == RightsMode::Edit;
    const bool complete =
        !login.trimmed().isEmpty() && typed == retype.trimmed() && (!typed.isEmpty() || keepsPassword);
    RightsButtonStates states;
    states.save = complete && mode == RightsMode::Add;
    states.edit = complete && mode == RightsMode::Edit;
    states.remove = states.edit && administrator;
    return states;
}

SaveResult SaveUserLogin(const LoginEntry& entry, const RemoveAdminQuestion& removeAdmin)
{
    const bool administrator = LoggedInAsAdministrator();
    const QString loginText = entry.loginText.trimmed();
    const bool takesAdmin = loginText == kAdminLogin;
    const QString login = core::ProperCase(loginText);
    const QString password = entry.password.trimmed();

    if (!administrator && (takesAdmin || entry.rightsId == 0 || entry.rightsId != core::App().Login.CurrentRightsId))
        return {SaveOutcome::NotAuthorised, {}};
    if (login.isEmpty())
        throw std::runtime_error("Type a login name.");
    if (password.isEmpty() && entry.rightsId == 0)
        throw std::runtime_error("Type the password of the new login twice.");

    // The employee's login changed meanwhile (a login another user deleted is
    // said to be gone before its name is compared: the name may belong to a
    // login made since), or another row uses the name or holds row 1: refused
    // before anything is asked, and tested again inside the write, where it counts.
    const auto refusal = [&]() -> std::optional<SaveResult> {
        if (!LoginAsLoaded(entry.empId, entry.rightsId))
            return SaveResult{SaveOutcome::LoginChanged, {}};
        if (takesAdmin) {
            if (const std::optional<QString> holder = OtherAdminHolder(entry.empId))
                return SaveResult{SaveOutcome::AdminTaken, *holder};
        } else if (LoginNameTaken(login, entry.empId)) {
            return SaveResult{SaveOutcome::LoginTaken, {}};
        }
        return std::nullopt;
    };
    if (const std::optional<SaveResult> refused = refusal())
        return *refused;

    // Asked before the company file is held, so that no other user's save
    // waits for the answer; the write then finds the employee still holding row 1.
    const bool givesUpAdmin = !takesAdmin && entry.rightsId == kAdminRightsId;
    if (givesUpAdmin && !removeAdmin(entry.employeeName))
        return {SaveOutcome::Abandoned, {}};
    // The slow hash and the scrambled rights (whose failure shows a box) are
    // made before the write too. Row 1 keeps its rights, and another login
    // cannot change its own.
    const QString typedHash = password.isEmpty() ? QString() : core::HashPassword(password);
    const QString scrambledRights = administrator && !takesAdmin ? ScrambledRights(entry.rights) : QString();

    platform::db::Transaction transaction;
    if (const std::optional<SaveResult> refused = refusal())
        return *refused;
    // A blank password keeps the one the employee logs in with today.
    const QString passwordHash = typedHash.isEmpty() ? StoredPasswordHash(entry.rightsId) : typedHash;
    int rightsId = entry.rightsId;

    if (givesUpAdmin) {
        platform::db::Execute(QStringLiteral("update rights set emp_id=0, emp_date_modified=:today where rights_id=1"),
                              {{QStringLiteral(":today"), TodayText()}});
        rightsId = 0;
    }

    if (takesAdmin) {
        platform::db::Execute(QStringLiteral("delete from rights where emp_id=:emp_id and rights_id>1"),
                              {{QStringLiteral(":emp_id"), entry.empId}});
        core::WriteHistoryText(core::kHistoryAdminSaved, QStringLiteral("1"));
        // Row 1 keeps the rights string it came with: the administrator may open everything.
        platform::db::Execute(QStringLiteral("update rights set emp_id=:emp_id, emp_login=:login, "
                                             "emp_password=:password, emp_discount=:discount where rights_id=1"),
                              {{QStringLiteral(":emp_id"), entry.empId},
                               {QStringLiteral(":login"), login},
                               {QStringLiteral(":password"), passwordHash},
                               {QStringLiteral(":discount"), entry.discount}});
    } else if (rightsId == 0) {
        const int newId = core::NextId(QStringLiteral("rights"), QStringLiteral("rights_id"));
        platform::db::Execute(
            QStringLiteral("insert into rights (rights_id, emp_id, emp_login, emp_password, emp_rights, emp_discount, "
                           "emp_status, emp_date_created, emp_date_modified) "
                           "values (:rights_id, :emp_id, :login, :password, :rights, :discount, 1, :today, :today)"),
            {{QStringLiteral(":rights_id"), newId},
             {QStringLiteral(":emp_id"), entry.empId},
             {QStringLiteral(":login"), login},
             {QStringLiteral(":password"), passwordHash},
             {QStringLiteral(":rights"), scrambledRights},
             {QStringLiteral(":discount"), entry.discount},
             {QStringLiteral(":today"), TodayText()}});
    } else if (administrator) {
        // A login another user deleted is said to be gone; no other login is written.
        platform::db::RequireChanged(
            platform::db::Execute(QStringLiteral("update rights set emp_login=:login, emp_password=:password, "
                                                 "emp_rights=:rights, emp_discount=:discount "
                                                 "where emp_id=:emp_id and rights_id=:rights_id"),
                                  {{QStringLiteral(":login"), login},
                                   {QStringLiteral(":password"), passwordHash},
                                   {QStringLiteral(":rights"), scrambledRights},
                                   {QStringLiteral(":discount"), entry.discount},
                                   {QStringLiteral(":emp_id"), entry.empId},
                                   {QStringLiteral(":rights_id"), rightsId}}));
    } else {
        // Another login changes its own name and password only.
        platform::db::RequireChanged(
            platform::db::Execute(QStringLiteral("update rights set emp_login=:login, emp_password=:password "
                                                 "where emp_id=:emp_id and rights_id=:rights_id"),
                                  {{QStringLiteral(":login"), login},
                                   {QStringLiteral(":password"), passwordHash},
                                   {QStringLiteral(":emp_id"), entry.empId},
                                   {QStringLiteral(":rights_id"), rightsId}}));
    }
    transaction.commit();

    core::LoginState& user = core::App().Login;
    if (administrator && entry.empId == user.CurrentEmpId)
        user.CurrentDiscountLimit = entry.discount;
    return {SaveOutcome::Saved, {}};
}

bool DeleteUserLogin(int empId)
{
    if (!LoggedInAsAdministrator())
        return false;
    platform::db::Transaction transaction;
    const int deleted = platform::db::Execute(QStringLiteral("delete from rights where emp_id=:emp_id and rights_id>1"),
                                              {{QStringLiteral(":emp_id"), empId}});
    // A login another user deleted meanwhile is said to be gone (the administrator's row is never deleted).
    if (deleted == 0 && !platform::db::Scalar(QStringLiteral("select 1 from rights where emp_id=:emp_id"),
                                              {{QStringLiteral(":emp_id"), empId}})
                             .isValid())
        throw platform::db::RecordGone();
    transaction.commit();
    return true;
}

} // namespace admin
