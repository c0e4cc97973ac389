/*
 * Implements the helpers that the large-company benchmarks share. OpenCompany and CloseCompany
 * keep one working copy of the generated company in a temporary folder held by g_folder, and each
 * OpenCompany first closes the previous copy. The timers keep the best of several runs, and
 * StepAndRead steps raw sqlite3 over the program's own connection. Growth and PrintGrowth compare
 * the first and last sizes, and ReportsProgramFolder points the program folder at the source's
 * report templates for its lifetime.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <unistd.h>

#include "LargeCompany.h"
#include "core/AppState.h"
#include "core/RestoreStamp.h"
#include "core/WorkingDay.h"
#include "platform/db/Db.h"
#include "platform/sys/ProgramFolder.h"

namespace bench {

using platform::db::DbError;

namespace {

// Holds the open company's folder; resetting it deletes the folder and the company file inside it.
std::unique_ptr<QTemporaryDir> g_folder;
// Keeps the values read from being optimised away.
volatile long long g_sink = 0;

} // namespace

void OffscreenUnlessSet()
{
    // Only an empty value is replaced, so a platform the caller has chosen is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

std::vector<double> Fractions(int argc, char* argv[])
{
    std::vector<double> fractions;
    for (int i = 1; i < argc; ++i) {
        // atof gives 0 for text that is not a number, so such arguments are skipped: "x 0.5"
        // yields {0.5}.
        const double fraction = std::atof(argv[i]);
        if (fraction > 0)
            fractions.push_back(fraction);
    }
    if (fractions.empty())
        fractions = {0.1, 0.25, 0.5, 1.0};
    return fractions;
}

double BestSeconds(const std::function<void()>& work, int runs)
{
    return BestSecondsAfter([] {}, work, runs);
}

double BestSecondsAfter(const std::function<void()>& prepare, const std::function<void()>& work, int runs)
{
    // If runs is 0, nothing is timed and 1e300 is returned.
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With runs = 3, run 0 is prepared and timed but discarded, so the result is the best of
        // runs 1 and 2; a single run always counts.
        if (runs == 1 || run > 0)
            best = std::min(best, seconds);
    }
    return best;
}

long long StepAndRead(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params)
{
    sqlite3* db = platform::db::SqliteHandle(core::DbConnection());
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    for (const auto& [name, value] : params) {
        // A name the statement lacks gets index 0 and is skipped, so one parameter list can serve
        // statements that use fewer of them.
        const int index = sqlite3_bind_parameter_index(statement, name.toUtf8().constData());
        if (index <= 0)
            continue;
        // Doubles and integers are bound as numbers and anything else as text; SQLITE_TRANSIENT
        // makes sqlite copy the text, because the temporary UTF-8 buffer is gone once the call
        // returns.
        if (value.isNull())
            sqlite3_bind_null(statement, index);
        else if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(statement, index, value.toDouble());
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(statement, index, value.toLongLong());
        else
            sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    long long rows = 0;
    long long bytes = 0;
    int step = SQLITE_ROW;
    const int columns = sqlite3_column_count(statement);
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        for (int column = 0; column < columns; ++column) {
            // Each value is fetched through the accessor for its stored type, so its conversion is
            // paid for; the tiny sums exist only so the reads are used.
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER: bytes += sqlite3_column_int64(statement, column) & 1; break;
            case SQLITE_FLOAT: bytes += sqlite3_column_double(statement, column) > 0; break;
            case SQLITE_NULL: break;
            // Text and blobs both come here: they are read as text, then their byte count is
            // taken.
            default:
                bytes += sqlite3_column_text(statement, column) != nullptr;
                bytes += sqlite3_column_bytes(statement, column);
                break;
            }
        }
    }
    // The statement is finalized before the result check, so it is freed on the error path too.
    sqlite3_finalize(statement);
    if (step != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    // A volatile store, so the compiler cannot drop the loop above.
    g_sink = g_sink + bytes;
    return rows;
}

void OpenCompany(double fraction)
{
    CloseCompany();
    g_folder = std::make_unique<QTemporaryDir>();
    const QString path = g_folder->filePath(QStringLiteral("company.db"));
    CompanyOptions options;
    options.fraction = fraction;
    CopyOfCompany(path, options);
    core::ResetAppState();
    platform::db::OpenDatabase(path);
    core::AppState& app = core::App();
    app.DbFolder = g_folder->path();
    app.DbFileName = QStringLiteral("/company");
    app.Login.CurrentEmpId = 1;
    app.Login.CurrentRightsId = 1;
    app.Login.CurrentRights = QString(64, QLatin1Char('1'));
    // What the main window reads at every login: the office hours, the week's
    // days off and the financial year, from the company's settings.
    core::ReadSettingCopies();
    // And the login's hold of the file's restore stamp, which every read and
    // write of the login then tests, as a user's do.
    core::AddRestoreStamp(core::DbConnection());
    core::HoldLoginStamp(core::ReadRestoreStamp(core::DbConnection()));
}

void CloseCompany()
{
    // The connection is closed before the folder, and the file in it, is deleted.
    platform::db::CloseDatabase();
    g_folder.reset();
}

double Growth(double firstSeconds, double firstFraction, double lastSeconds, double lastFraction)
{
    // Returns 0 instead of dividing by zero. Example: 0.2 s at 0.1 and 2.4 s at 1.0 give (2.4 /
    // 0.2) / (1.0 / 0.1) = 12 / 10 = 1.2.
    if (firstSeconds <= 0 || firstFraction <= 0)
        return 0;
    return (lastSeconds / firstSeconds) / (lastFraction / firstFraction);
}

void PrintGrowth(double firstFraction, double lastFraction, const std::vector<GrownFigure>& figures)
{
    std::printf("growth from %.0f%% to %.0f%% (1 = linear):", firstFraction * 100, lastFraction * 100);
    const char* separator = " ";
    for (const GrownFigure& figure : figures) {
        std::printf("%s%s %.2f", separator, figure.name,
                    Growth(figure.first, firstFraction, figure.last, lastFraction));
        separator = ", ";
    }
    std::printf("\n");
    std::fflush(stdout);
}

void Settle()
{
    // Several passes let events posted while handling earlier ones, such as layouts and the paints
    // they cause, be handled as well.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

double ResidentMiB()
{
    // The second field of statm is the resident page count; if the file cannot be read, both stay
    // 0 and 0 MiB is returned.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

ReportsProgramFolder::ReportsProgramFolder()
{
    // Reports is a link to the source's templates, so nothing is copied; the link goes when
    // folder_ is removed.
    QFile::link(QStringLiteral(VELLMARK_SOURCE_DIR "/data/Reports"), folder_.filePath(QStringLiteral("Reports")));
    platform::sys::SetProgramFolder(folder_.path());
}

ReportsProgramFolder::~ReportsProgramFolder()
{
    platform::sys::SetProgramFolder(QString());
}

} // namespace bench
