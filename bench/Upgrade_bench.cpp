// On a large company: the upgrade of a company file of version 6 (its
// document totals rounded by the database's round()) as the program opens it,
// against the same statements run bare through the sqlite3 C API in one
// transaction: the totals' objects made again and refilled from every
// document. Then the program's start on that file, from Main to the login
// window shown (the splash, the check of every page, the upgrade under its
// notice, then the login at once), beside the start on a file up to date
// (the splash's two seconds).
//   build/bench/Upgrade_bench [FRACTION...]
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "BenchSupport.h"
#include "LargeCompany.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/Main.h"
#include "core/RecordFiles.h"
#include "core/frm_Login.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Shell.h"
#include "platform/sys/SingleInstance.h"

namespace {

struct Figures {
    double fraction = 0;
    double megabytes = 0;
    long long documents = 0;
    double bare = 0;
    double upgrade = 0;
    double startUpgrading = 0;
    double startCurrent = 0;
};

void Run(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString said = QString::fromUtf8(error);
        sqlite3_free(error);
        throw platform::db::DbError(said);
    }
}

// A connection of the sqlite3 C API with the program's figure functions.
class Bare {
public:
    explicit Bare(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw platform::db::DbError(QStringLiteral("Could not open '%1'.").arg(path));
        platform::db::RegisterFigureFunctions(db_);
    }
    ~Bare() { sqlite3_close(db_); }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The file as version 6 left it: the totals' refresh rounded by round().
void MakeVersionSix(const QString& path)
{
    static const QRegularExpression refresh(QStringLiteral("CREATE TRIGGER tr_inv_totals_refresh .*?\\bEND;"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString trigger = refresh.match(core::SchemaPart(QStringLiteral("document totals"))).captured();
    if (trigger.isEmpty())
        throw platform::db::DbError(QStringLiteral("The schema has no refresh trigger."));
    const Bare bare(path);
    Run(bare.db(), QStringLiteral("BEGIN; DROP TRIGGER tr_inv_totals_refresh; ") +
                       QString(trigger).replace(QStringLiteral("round_half_away("), QStringLiteral("round(")) +
                       QStringLiteral(" PRAGMA user_version = 6; COMMIT;"));
}

// The totals' objects dropped, made again from the schema and refilled, with
// the new version, in one transaction: what the upgrade of a version-6 file does.
void BareUpgrade(const QString& path)
{
    QString script = QStringLiteral("BEGIN IMMEDIATE;") + core::DocumentTotalsMadeAgain();
    // Every document refilled in one statement.
    script += QStringLiteral("\nINSERT INTO inv_totals_refresh (inv_id)"
                             " SELECT inv_id FROM invoices WHERE inv_id IS NOT NULL"
                             " UNION SELECT inv_id FROM inv_services WHERE inv_id IS NOT NULL"
                             " UNION SELECT inv_id FROM inv_payments WHERE inv_id IS NOT NULL;"
                             "\nPRAGMA user_version = %1; COMMIT;")
                  .arg(core::kSchemaVersion);
    const Bare bare(path);
    Run(bare.db(), script);
}

bool LoginShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<core::frm_Login*>(widget) && widget->isVisible())
            return true;
    return false;
}

// The program started on the company file at path, as a listed company of
// the program folder: the seconds from Main to the login window shown.
double StartToLogin(const QString& path)
{
    const QFileInfo file(path);
    core::WriteCompanyRecord(
        1, {QStringLiteral("Large"), file.absolutePath() + QLatin1Char('/'), file.completeBaseName(), 1});
    core::WriteHistoryText(core::kHistoryCurrentCompany, QStringLiteral("1"));
    core::WriteHistoryNumber(core::kHistoryCompanyCount, 1);
    core::ResetAppState();
    platform::db::CloseDatabase();
    QElapsedTimer clock;
    clock.start();
    if (!core::Main())
        throw platform::db::DbError(QStringLiteral("The program did not start."));
    while (!LoginShown())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const double seconds = clock.nsecsElapsed() / 1e9;
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->close();
    QApplication::processEvents();
    return seconds;
}

Figures Measure(double fraction)
{
    Figures f;
    f.fraction = fraction;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("company.db"));
    bench::CompanyOptions options;
    options.fraction = fraction;
    bench::CopyOfCompany(path, options);
    MakeVersionSix(path);
    const QString older = folder.filePath(QStringLiteral("older.db"));
    QFile::copy(path, older);
    f.megabytes = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    {
        const Bare bare(path);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(bare.db(), "select count(*) from invoices", -1, &count, nullptr);
        if (sqlite3_step(count) == SQLITE_ROW)
            f.documents = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
    }
    bench::AnswerAll answers;
    // Each run upgrades a fresh copy of the version-6 file, on a closed connection, as at start.
    const auto freshCopy = [&] {
        platform::db::CloseDatabase();
        QFile::remove(path);
        QFile::copy(older, path);
    };
    f.bare = bench::BestSecondsAfter(freshCopy, [&] { BareUpgrade(path); });
    f.upgrade = bench::BestSecondsAfter(freshCopy, [&] { core::OpenCompanyDatabase(path); });
    if (core::SchemaVersion(core::DbConnection()) != core::kSchemaVersion)
        std::fprintf(stderr, "the file was not brought up to date\n");
    platform::db::CloseDatabase();
    {
        const bench::ReportsProgramFolder programFolder;
        freshCopy();
        f.startUpgrading = StartToLogin(path);
        f.startCurrent = StartToLogin(path);
    }
    answers.printAny();
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    platform::sys::SetSingleInstanceSeam([] { return true; });
    platform::sys::ShellSeam shell;
    shell.endProgram = [] {};
    platform::sys::SetShellSeam(shell);
    std::printf("%7s %8s %10s %10s %10s %7s %16s %16s\n", "size", "MiB", "documents", "bare", "upgrade", "ratio",
                "login: upgraded", "login: current");
    bench::MeasureEachSize<Figures>(argc, argv, Measure,
                                    [](const Figures& f) {
                                        std::printf("%6.0f%% %8.1f %10lld %9.3fs %9.3fs %7.2f %15.3fs %15.3fs\n",
                                                    f.fraction * 100, f.megabytes, f.documents, f.bare, f.upgrade,
                                                    f.upgrade / f.bare, f.startUpgrading, f.startCurrent);
                                    },
                                    {{"bare", &Figures::bare}, {"upgrade", &Figures::upgrade}});
    return 0;
}
