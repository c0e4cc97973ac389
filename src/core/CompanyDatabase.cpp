#include "core/CompanyDatabase.h"

#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include "core/AppState.h"
#include "core/PasswordHash.h"
#include "core/Scrambler.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"
#include "platform/db/ReadAhead.h"

namespace core {

using platform::db::DbError;

int ModuleCount(const QString& connectionName)
{
    return platform::db::Scalar(platform::db::Connection(connectionName),
                                QStringLiteral("select count(*) from modules"))
        .toInt();
}

QString SchemaPart(const QString& name)
{
    const QString schema = SchemaText();
    const QString begin = QStringLiteral("-- %1 begin").arg(name);
    const qsizetype from = schema.indexOf(begin);
    const qsizetype to = schema.indexOf(QStringLiteral("-- %1 end").arg(name));
    if (from < 0 || to < from)
        throw DbError(QStringLiteral("The schema has no part '%1'.").arg(name));
    return schema.mid(from, to - from);
}

bool HasTable(const QSqlDatabase& db, const QString& table)
{
    return platform::db::Scalar(db,
                                QStringLiteral("select count(*) from sqlite_master where type='table' and name=:name"),
                                {{QStringLiteral(":name"), table}})
               .toInt() > 0;
}

namespace {

// Makes the tables and the administrator's row. The connection's handle goes
// out of scope here, so the caller can remove the connection cleanly.
void FillSampleCompany(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = platform::db::OpenDatabase(path, connectionName);
    platform::db::ExecuteScript(db, SchemaText());

    const QString defaultPassword =
        platform::db::Scalar(db, QStringLiteral("select setting_value from settings where setting_id=16")).toString();
    const QString rights = QString(ModuleCount(connectionName), QLatin1Char('1'));
    const QString scrambledRights = ScrambleText(rights);
    if (scrambledRights.isEmpty())
        throw DbError(QStringLiteral("The rights string could not be stored."));
    const QString today = platform::db::DateText(platform::sys::Today());
    platform::db::Execute(
        db,
        QStringLiteral("insert into rights (rights_id, emp_id, emp_login, emp_password, emp_rights, "
                       "emp_discount, emp_status, emp_date_created, emp_date_modified) "
                       "values (1, 0, 'Admin', :password, :rights, 100, 1, :today, :today)"),
        {{":password", HashPassword(defaultPassword)}, {":rights", scrambledRights}, {":today", today}});
}

} // namespace

bool IsCompanyDatabase(const QSqlDatabase& db)
{
    // Tables that every company database has held since the first version.
    static const QStringList tables = {
        QStringLiteral("settings"),     QStringLiteral("setup"),     QStringLiteral("rights"),
        QStringLiteral("modules"),      QStringLiteral("numbering"), QStringLiteral("employees"),
        QStringLiteral("customers"),    QStringLiteral("invoices"),  QStringLiteral("inv_services"),
        QStringLiteral("inv_payments"), QStringLiteral("expenses"),  QStringLiteral("attendance")};
    try {
        platform::db::Statement present(
            db, QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = :name"));
        for (const QString& table : tables) {
            present.bind(QStringLiteral(":name"), table).exec();
            if (!present.next() || present.value(0).toInt() != 1)
                return false;
        }
    } catch (const platform::db::DatabaseBusy&) {
        // A file that another copy holds locked is in use, not foreign.
        throw;
    } catch (const DbError&) {
        // "file is not a database" and the like.
        return false;
    }
    return true;
}

DamagedCompanyFile::DamagedCompanyFile(const QString& path, const QString& found, const QString& written)
    : DbError(written.isEmpty()
                  ? QStringLiteral("The company database '%1' is damaged (%2). It was not opened, and nothing was "
                                   "written to it.")
                        .arg(QDir::toNativeSeparators(path), found)
                  : QStringLiteral("The company database '%1' is damaged (%2). It was not opened. %3")
                        .arg(QDir::toNativeSeparators(path), found, written)),
      path_(path), found_(found)
{
}

namespace {

// The rollback journal beside a file as the open finds it, before SQLite
// reads the file: at that read SQLite undoes the unfinished change the
// journal holds (and removes a journal that holds none it can read). What the
// open tells of a file it refuses says so when it happened.
class JournalBeside {
public:
    explicit JournalBeside(const QString& path) : name_(path + QStringLiteral("-journal")), found_(Look(name_)) {}

    // Empty when the journal stands as it was found (or there was none);
    // otherwise what SQLite wrote, in words that end the refusal's message.
    QString written() const
    {
        if (!found_ || Look(name_) == found_)
            return {};
        // SQLite's own journals begin with these bytes; an empty file has no page to undo.
        static const QByteArray journalStart = QByteArray::fromHex("d9d505f920a163d7");
        const QString shown = QDir::toNativeSeparators(name_);
        if (found_->start.startsWith(journalStart) && found_->fileSize > 0)
            return QStringLiteral("An unfinished change found beside it in '%1' was undone in it, as SQLite does "
                                  "when it reads a file; nothing else was written to it.")
                .arg(shown);
        return QStringLiteral("The journal '%1' found beside it held no change that could be read and was removed, "
                              "as SQLite does; nothing else was written to it.")
            .arg(shown);
    }

private:
    struct Found {
        qint64 size = 0;
        QByteArray start;
        qint64 fileSize = 0;
        bool operator==(const Found& other) const { return size == other.size && start == other.start; }
    };
    // A journal SQLite takes up: one whose first byte is not zero.
    static std::optional<Found> Look(const QString& name)
    {
        QFile journal(name);
        if (!journal.open(QIODevice::ReadOnly))
            return std::nullopt;
        Found found{journal.size(), journal.read(28),
                    QFileInfo(name.chopped(int(QStringLiteral("-journal").size()))).size()};
        if (found.start.isEmpty() || found.start[0] == '\0')
            return std::nullopt;
        return found;
    }

    QString name_;
    std::optional<Found> found_;
};

DamagedFileRestorer& Restorer()
{
    static DamagedFileRestorer restorer;
    return restorer;
}

// SQLite's words for the first fault (its check heads them with the
// database's name), without the full stop they may end with.
QString Found(const QString& said)
{
    QString found;
    for (const QString& line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("***"))) {
            found = line.trimmed();
            break;
        }
    while (found.endsWith(QLatin1Char('.')))
        found.chop(1);
    return found;
}

// Whatever makes SQLite refuse to read a file, but another user's lock, is damage.
template <class Read> void ReadOrDamaged(const QString& path, const Read& read)
{
    try {
        read();
    } catch (const platform::db::DatabaseBusy&) {
        throw;
    } catch (const DbError& error) {
        // The refusal of a file marked by a restore names the file itself: told in a few words here.
        if (error.description() == platform::db::RestoreUnfinishedMessage(path))
            throw DamagedCompanyFile(path, QStringLiteral("its restore did not end"));
        throw DamagedCompanyFile(path, Found(error.description()));
    }
}

// SQLite's quick check of every page, run while the open writes nothing. It
// reads the pages tree by tree; the file read ahead in its own order
// meanwhile comes in several times faster when it is not in memory yet (the
// first start of the day).
void QuickCheck(const QSqlDatabase& db, const QString& path)
{
    const platform::db::ReadAhead ahead(path);
    QString said;
    ReadOrDamaged(path, [&] { said = platform::db::Scalar(db, QStringLiteral("PRAGMA quick_check(1)")).toString(); });
    if (said != QStringLiteral("ok"))
        throw DamagedCompanyFile(path, Found(said));
}

} // namespace

void SetDamagedFileRestorer(DamagedFileRestorer restorer)
{
    Restorer() = std::move(restorer);
}

const DamagedFileRestorer& DamagedFileRestorerSet()
{
    return Restorer();
}

namespace {

// The file under its one name (links resolved), so that each file is checked once however it is reached.
QString FileIdentity(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// The open itself: the refusals, the check the first time in the run, the upgrade.
void OpenAndUpgrade(const QString& path, const OpenSteps& steps)
{
    const QString shown = QDir::toNativeSeparators(path);
    const JournalBeside journal(path);
    const auto refuseOtherFiles = [&](const QSqlDatabase& db) {
        if (!platform::db::CanWriteFile(db.databaseName()))
            throw DbError(QStringLiteral("The company database '%1' cannot be written: the file or its folder "
                                         "is read-only. Make it writable and open the company again.")
                              .arg(shown));
        // A file SQLite cannot read as a database at all (its header, its schema) is damaged, not foreign.
        ReadOrDamaged(path, [&] { platform::db::Scalar(db, QStringLiteral("select count(*) from sqlite_master")); });
        if (!IsCompanyDatabase(db)) {
            const QString written = journal.written();
            throw DbError(written.isEmpty()
                              ? QStringLiteral("'%1' is not a company database of this program. It was not opened "
                                               "and is left as it is.")
                                    .arg(shown)
                              : QStringLiteral("'%1' is not a company database of this program. It was not opened. %2")
                                    .arg(shown, written));
        }
        // A header of a write version SQLite does not know makes it take the file read-only.
        if (!platform::db::CanWrite(db))
            throw DamagedCompanyFile(path, QStringLiteral("its header does not let it be written"));
        QSet<QString>& checked = App().CheckedCompanyFiles;
        const QString file = FileIdentity(path);
        if (!checked.contains(file)) {
            if (steps.beforeQuickCheck)
                steps.beforeQuickCheck();
            QuickCheck(db, path);
            checked.insert(file);
        }
    };
    const auto refuseTelling = [&](const QSqlDatabase& db) {
        try {
            refuseOtherFiles(db);
        } catch (const DamagedCompanyFile& damaged) {
            const QString written = journal.written();
            if (written.isEmpty())
                throw;
            throw DamagedCompanyFile(path, damaged.found(), written);
        }
    };
    try {
        const QSqlDatabase db = platform::db::OpenDatabase(path, platform::db::kDbConnectionName, refuseTelling);
        if (NeedsUpgrade(db)) {
            if (steps.beforeUpgrade)
                steps.beforeUpgrade();
            try {
                UpgradeCompanyDatabase(db, steps.upgrade);
            } catch (const platform::db::DatabaseBusy&) {
                throw;
            } catch (const DbError& error) {
                // A full disk or a failing one: SQLite's words alone name no file.
                if (error.description().contains(shown))
                    throw;
                throw DbError(QStringLiteral("The company database '%1' could not be brought up to date for this "
                                             "version of the program: %2. Mend the fault and open it again.")
                                  .arg(shown, error.description()),
                              error.code());
            }
        }
    } catch (const platform::db::DatabaseBusy&) {
        platform::db::CloseDatabase();
        throw DbError(QStringLiteral("The company database '%1' is in use by another copy of the program, which "
                                     "keeps it locked. Try again in a moment.")
                          .arg(shown));
    }
}

} // namespace

bool OpenCompanyDatabase(const QString& path, const OpenSteps& steps)
{
    for (;;) {
        try {
            OpenAndUpgrade(path, steps);
            return true;
        } catch (const DamagedCompanyFile& damaged) {
            const DamagedFileRestorer& restore = DamagedFileRestorerSet();
            if (!restore)
                throw;
            if (steps.beforeRestoreOffer)
                steps.beforeRestoreOffer();
            // Restored, the file is opened, and checked, again.
            if (!restore(damaged))
                return false;
        } catch (const OpenGivenUp&) {
            // As a declined restore: the file as it was, and no connection left on it.
            platform::db::CloseDatabase();
            return false;
        }
    }
}

void CreateSampleCompanyDatabase(const QString& path)
{
    if (QFile::exists(path))
        throw DbError(QStringLiteral("File already exists: %1").arg(path));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("Could not create '%1'.").arg(path));
    }
    const QString connectionName = QStringLiteral("CreateCompany-") + QUuid::createUuid().toString();
    try {
        FillSampleCompany(path, connectionName);
        platform::db::CloseDatabase(connectionName);
    } catch (...) {
        platform::db::CloseDatabase(connectionName);
        QFile::remove(path);
        throw;
    }
}

} // namespace core
