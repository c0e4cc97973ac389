#include "admin/NewCompany.h"

#include <cerrno>
#include <limits>
#include <optional>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <unistd.h>

#include "core/AppState.h"
#include "core/CompanyMenus.h"
#include "core/InputRoutines.h"
#include "core/RecordFiles.h"
#include "platform/db/Db.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WorkFiles.h"
#include "platform/ui/LoginEnd.h"

namespace admin {

namespace {

// One statement of the clearing, in its fixed order: an empty key runs
// always, a key runs only when that list is to be emptied.
struct ClearStep {
    const char* sql;
    const char* key;
    int step;
};

constexpr ClearStep kClearSteps[] = {
    {"delete from appointments", "", 1},
    {"delete from attendance", "", 1},
    {"delete from business_fields", "K04", 1},
    {"delete from contact_persons", "", 1},
    {"delete from customer_business_fields", "", 1},
    {"delete from customer_reps", "", 1},
    {"delete from customers", "", 1},
    {"delete from departments", "K10", 1},
    {"insert into departments(dept_id,dept_name) values(1,'Administration')", "K10", 1},
    {"delete from designations", "K11", 1},
    {"insert into designations(desig_id,desig_name) values(1,'Administrator')", "K11", 1},
    {"delete from employees", "K12", 1},
    {"insert into employees(emp_id,emp_title,emp_firstname,emp_lastname,emp_dept,emp_desig,emp_order) "
     "values(1,0,'Administrator',' ',1,1,0)",
     "K12", 0},
    {"update rights set emp_id=1 where rights_id=1", "K12", 0},
    {"delete from expense_category", "K13", 1},
    {"delete from expense_forecast", "K14", 1},
    {"delete from expense_forecast_report", "", 1},
    {"delete from expenses", "", 1},
    {"delete from forecast", "K17", 1},
    {"delete from forecast_report", "", 1},
    {"delete from forecast_screen", "", 1},
    {"delete from inv_amounts", "", 1},
    {"delete from inv_payments", "", 1},
    {"delete from inv_services", "", 1},
    {"delete from invoices", "", 1},
    {"delete from numbering", "K27", 1},
    {"delete from p_l_report", "", 1},
    {"delete from project_employee", "", 1},
    {"delete from project_log", "", 1},
    {"delete from projects", "K33", 1},
    {"delete from rights where rights_id>1", "", 1},
    {"delete from service_category", "K35", 1},
    {"delete from services", "K36", 1},
    {"delete from setup", "", 1},
    {"insert into setup(setup_id,setup_company) values(1,:company)", "", 1},
    {"delete from suppliers", "K41", 1},
    {"delete from tasks", "K42", 1},
    {"delete from time_entry", "", 1},
};

const QString kNameRecorded = QStringLiteral("The file name already exists for other company.");
const QString kBadFileName = QStringLiteral("The file name may hold only letters, digits, blanks, \"-\" and \"_\".");
const QString kFileExists = QStringLiteral("A file of this name already exists in the chosen folder.");
const QString kFolderNotRecordable =
    QStringLiteral("The folder's path is too long or holds characters that cannot be recorded for a company.");

// The record field keeps one Latin-1 byte per character and 255 of them; a
// folder that does not come back unchanged would name another place.
bool FolderRecordable(const QString& folder)
{
    return folder.size() <= 255 && core::DecodeText(core::EncodeText(folder, 255)) == folder &&
           folder.trimmed() == folder;
}

// Whether a step of the clearing runs for the ticked lists.
bool StepRuns(const ClearStep& step, const QSet<QString>& clearedModules)
{
    const QString key = QString::fromLatin1(step.key);
    return key.isEmpty() || clearedModules.contains(key);
}

// The tables that the clearing empties whole: their rows are never copied.
QSet<QString> EmptiedTables(const QSet<QString>& clearedModules)
{
    static const QRegularExpression whole(QStringLiteral("^delete from (\\w+)$"));
    QSet<QString> tables;
    for (const ClearStep& step : kClearSteps) {
        const QRegularExpressionMatch match = whole.match(QString::fromLatin1(step.sql));
        if (match.hasMatch() && StepRuns(step, clearedModules))
            tables.insert(match.captured(1));
    }
    // One row per document, kept by the documents' triggers: no document is copied.
    if (tables.contains(QStringLiteral("invoices")))
        tables.insert(QStringLiteral("inv_totals"));
    return tables;
}

QString Quote(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The current company as the new one is built from it: its tables, views,
// indexes and triggers and its header's figures.
struct SourceCompany {
    struct Entry {
        QString type;
        QString name;
        QString sql;
    };
    QString path;
    std::vector<Entry> entries;
    int pageSize = 0;
    int version = 0;
    int application = 0;
};

// Read through the shared connection, so that its login's guard tests the
// file first: a file restored since the login is refused before any of it is
// used. The caller keeps these reads together until the rows are copied.
SourceCompany ReadSourceCompany(const QSqlDatabase& current)
{
    SourceCompany source;
    source.path = current.databaseName();
    platform::db::Statement schema(current, QStringLiteral("select type,name,sql from main.sqlite_master "
                                                           "where sql is not null and name not like 'sqlite\\_%' "
                                                           "escape '\\' order by rowid"));
    schema.exec();
    while (schema.next())
        source.entries.push_back({schema.value(0).toString(), schema.value(1).toString(), schema.value(2).toString()});
    source.pageSize = platform::db::Scalar(current, QStringLiteral("PRAGMA main.page_size")).toInt();
    source.version = platform::db::Scalar(current, QStringLiteral("PRAGMA main.user_version")).toInt();
    source.application = platform::db::Scalar(current, QStringLiteral("PRAGMA main.application_id")).toInt();
    return source;
}

// Builds the new company's database in the empty file of the connection: the
// current company's tables, views, indexes and triggers, and the rows of every
// table that the clearing does not empty whole. The indexes and triggers come
// after the rows, so no trigger fires on them.
void CopyKeptRows(const QSqlDatabase& db, const SourceCompany& source, const QSet<QString>& emptied)
{
    platform::db::Execute(db, QStringLiteral("ATTACH DATABASE :path AS src"), {{QStringLiteral(":path"), source.path}});
    const auto detach = qScopeGuard([&] { QSqlQuery(QStringLiteral("DETACH DATABASE src"), db); });
    // Set before the first table makes the file.
    if (source.pageSize > 0)
        platform::db::Execute(db, QStringLiteral("PRAGMA main.page_size=%1").arg(source.pageSize));

    // One transaction for the new file's writes.
    QSqlDatabase connection = db;
    if (!connection.transaction())
        throw platform::db::DbError(connection.lastError().text());
    try {
        for (const QString& type : {QStringLiteral("table"), QStringLiteral("view")})
            for (const SourceCompany::Entry& entry : source.entries)
                if (entry.type == type)
                    platform::db::Execute(db, entry.sql);
        for (const SourceCompany::Entry& entry : source.entries)
            if (entry.type == QLatin1String("table") && !emptied.contains(entry.name))
                platform::db::Execute(
                    db, QStringLiteral("insert into main.%1 select * from src.%1").arg(Quote(entry.name)));
        for (const QString& type : {QStringLiteral("index"), QStringLiteral("trigger")})
            for (const SourceCompany::Entry& entry : source.entries)
                if (entry.type == type)
                    platform::db::Execute(db, entry.sql);
        // The counters of AUTOINCREMENT keys go along, as a copy of the file keeps them.
        if (platform::db::Scalar(db, QStringLiteral("select count(*) from src.sqlite_master "
                                                    "where name='sqlite_sequence'"))
                    .toInt() > 0 &&
            platform::db::Scalar(db, QStringLiteral("select count(*) from main.sqlite_master "
                                                    "where name='sqlite_sequence'"))
                    .toInt() > 0)
            platform::db::Execute(db,
                                  QStringLiteral("insert into main.sqlite_sequence select * from src.sqlite_sequence"));
        if (!connection.commit())
            throw platform::db::DbError(connection.lastError().text());
        platform::db::Execute(db, QStringLiteral("PRAGMA main.user_version=%1").arg(source.version));
        platform::db::Execute(db, QStringLiteral("PRAGMA main.application_id=%1").arg(source.application));
    } catch (...) {
        connection.rollback();
        throw;
    }
}

// Builds the new company in the temporary file, then empties and seeds it
// inside one transaction; copied() runs once the current company's rows are
// in. The connection's handle stays in here, so the caller can remove the
// connection cleanly.
void BuildCopy(const SourceCompany& source, const QString& path, const QString& connectionName,
               const QString& companyName, const QSet<QString>& clearedModules, int& value,
               const std::function<void(int)>& progress, const std::function<void()>& copied)
{
    QSqlDatabase db = platform::db::OpenDatabase(path, connectionName);
    CopyKeptRows(db, source, EmptiedTables(clearedModules));
    copied();
    platform::db::Transaction transaction(db);
    value = 0;
    progress(value);
    ClearNewCompanyDatabase(connectionName, companyName, clearedModules, [&](int step) {
        value += step;
        progress(value);
    });
    transaction.commit();
    // The pages that the clearing freed go: the new company is no larger than its rows.
    platform::db::Execute(db, QStringLiteral("VACUUM"));
    progress(++value);
}

// Restores company.inf to the size it had before the new record was written.
void RestoreCompanyFile(qint64 oldSize)
{
    const QString path = core::CompanyFilePath();
    if (oldSize < 0)
        QFile::remove(path);
    else
        QFile::resize(path, oldSize);
}

} // namespace

const std::vector<ClearableModule>& ClearableModules()
{
    static const std::vector<ClearableModule> modules = {
        {QStringLiteral("K35"), QStringLiteral("Services/Products Category")},
        {QStringLiteral("K36"), QStringLiteral("Services/Products")},
        {QStringLiteral("K12"), QStringLiteral("Employees")},
        {QStringLiteral("K13"), QStringLiteral("Expenses Category")},
        {QStringLiteral("K04"), QStringLiteral("Business Field")},
        {QStringLiteral("K10"), QStringLiteral("Departments")},
        {QStringLiteral("K11"), QStringLiteral("Designations")},
        {QStringLiteral("K41"), QStringLiteral("Suppliers")},
        {QStringLiteral("K33"), QStringLiteral("Projects")},
        {QStringLiteral("K42"), QStringLiteral("Tasks")},
        {QStringLiteral("K27"), QStringLiteral("Numbering")},
        {QStringLiteral("K17"), QStringLiteral("Sales Forecast")},
        {QStringLiteral("K14"), QStringLiteral("Expenses Forecast")},
    };
    return modules;
}

QString NewCompanyFolder(bool serverFolder)
{
    if (!serverFolder)
        return platform::sys::ProgramFolder() + QStringLiteral("/Database/");
    const QString folder = core::App().DbFolder;
    if (folder.isEmpty())
        throw std::runtime_error("The current company's database folder is not known.");
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool ValidNewCompanyFileName(const QString& trimmedName)
{
    if (trimmedName.isEmpty())
        return false;
    for (const QChar c : trimmedName) {
        // Record files keep one Latin-1 byte per character.
        const bool allowed = (c.unicode() <= 0xFF && (c.isLetter() || c.isDigit())) || c == QLatin1Char(' ') ||
                             c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!allowed)
            return false;
    }
    return true;
}

bool NewCompanyFileRecorded(const QString& folder, const QString& trimmedName, int count)
{
    // Records past the end of the file read blank and can never match.
    const int last = std::min(count, core::CompanyFileRecordCount());
    const QString wanted = folder + trimmedName;
    for (int record = 1; record <= last; ++record) {
        const core::CompanyRecord company = core::ReadCompanyRecord(record);
        if (company.Folder.trimmed() + company.FileName.trimmed() == wanted)
            return true;
    }
    return false;
}

void ClearNewCompanyDatabase(const QString& connectionName, const QString& companyName,
                             const QSet<QString>& clearedModules, const std::function<void(int)>& advance)
{
    const QSqlDatabase db = platform::db::Connection(connectionName);
    const QString storedName = core::ProperCase(companyName);
    for (const ClearStep& step : kClearSteps) {
        if (!StepRuns(step, clearedModules))
            continue;
        const QString sql = QString::fromLatin1(step.sql);
        if (sql.contains(QLatin1String(":company")))
            platform::db::Execute(db, sql, {{QStringLiteral(":company"), storedName}});
        else
            platform::db::Execute(db, sql);
        advance(step.step);
    }
}

NewCompanyResult CreateNewCompany(const NewCompanyRequest& request, int startProgress,
                                  const std::function<void(int)>& progress)
{
    // The current company is read first, before any check of the request,
    // and held as read until its rows are copied: what passed the login's
    // guard is what the new company gets, whoever saves or restores meanwhile.
    const QSqlDatabase current = core::DbConnection();
    std::optional<platform::db::ReadTogether> held(std::in_place, current);
    const SourceCompany source = ReadSourceCompany(current);

    const QString folder = NewCompanyFolder(request.serverFolder);
    const QString fileName = request.fileName.trimmed();
    // History.inf may have been reset while company.inf still lists
    // companies: the new record goes after both, never over a company.
    const int count = std::max(core::CountedCompanyRecords(), core::CompanyFileRecordCount());
    if (count >= std::numeric_limits<int>::max())
        throw core::RecordFileError(QStringLiteral("Overflow"));

    if (!ValidNewCompanyFileName(fileName))
        return {false, kBadFileName};
    if (NewCompanyFileRecorded(folder, fileName, count))
        return {false, kNameRecorded};
    if (!FolderRecordable(folder))
        return {false, kFolderNotRecordable};
    const QString target = folder + fileName + QStringLiteral(".db");
    // A new company's file name holds no dot: the work files that runs cut
    // short left in the folder are those of copies being built.
    platform::sys::RemoveLeftWorkFiles(folder, QStringLiteral("\\.[^./]+"));
    if (QFileInfo::exists(target))
        return {false, kFileExists};

    int value = startProgress + 1;
    progress(value);

    // The copy is built under a work name beside the target and takes the
    // target's name only once it is complete; on any failure it goes.
    platform::sys::WorkFile copy(folder + QStringLiteral(".") + fileName);
    // The new file is shared like the current one.
    QFile::setPermissions(copy.path(), QFile(source.path).permissions());

    const QString connectionName = QStringLiteral("NewCompany-") + QUuid::createUuid().toString();
    try {
        BuildCopy(source, copy.path(), connectionName, request.companyName, request.clearedModules, value, progress,
                  [&held] { held.reset(); });
        platform::db::CloseDatabase(connectionName);
    } catch (const platform::db::DbError& error) {
        platform::db::CloseDatabase(connectionName);
        // The current company's own refusals (busy, restored, damaged) say so
        // already; a full or failing disk under the new file is told naming
        // it: SQLite's words alone name no file.
        if (platform::ui::CurrentErrorEndsLogin() || dynamic_cast<const platform::db::DatabaseBusy*>(&error) ||
            error.description().contains(QDir::toNativeSeparators(source.path)))
            throw;
        throw platform::db::DbError(
            QStringLiteral("The new company's file '%1' could not be made: %2. Nothing was made.")
                .arg(QDir::toNativeSeparators(target), error.description()),
            error.code());
    } catch (...) {
        platform::db::CloseDatabase(connectionName);
        throw;
    }

    // The copy takes the target's name as a second name, never replacing a
    // file that appeared meanwhile; its work name goes once its record is
    // written. Cut before that, it stays a whole company under the target's
    // name, unlisted, and a later Create New of that name is refused. A
    // folder that keeps no second names gets the copy renamed, as the only way there.
    if (::link(QFile::encodeName(copy.path()).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS)
            throw std::runtime_error(
                QStringLiteral("Could not create '%1': %2").arg(target, qt_error_string(error)).toStdString());
        QFile renamed(copy.path());
        if (!renamed.rename(target))
            throw std::runtime_error(
                QStringLiteral("Could not create '%1': %2").arg(target, renamed.errorString()).toStdString());
        copy.keep();
    }

    const QFileInfo companyFile(core::CompanyFilePath());
    const qint64 oldSize = companyFile.exists() ? companyFile.size() : -1;
    try {
        core::CompanyRecord company;
        company.Name = core::ProperCase(request.companyName);
        company.Folder = folder;
        company.FileName = fileName;
        company.Status = 1;
        core::WriteCompanyRecord(count + 1, company);
        // From here the company is made: the menus and the next start count
        // a record past History.inf's count whose file exists.
        core::WriteHistoryNumber(core::kHistoryCompanyCount, count + 1);
    } catch (...) {
        // Without its record the company was never made: its file goes too.
        QFile::remove(target);
        RestoreCompanyFile(oldSize);
        throw;
    }
    progress(++value);
    return {true, QString()};
}

} // namespace admin
