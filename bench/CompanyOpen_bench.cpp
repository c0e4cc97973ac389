// On a large company: the program's open of a company file, whose first open
// in a run checks every page with SQLite's quick check, against the same open
// of a file checked already and against the bare check (a fresh connection
// through the sqlite3 C API, and the sqlite3 command-line tool when it is
// installed). Each is timed with the file in memory and with the file dropped
// from memory first, as at the first start of the day. The open and its check
// run while the splash stands: at full size they must end inside its two
// seconds in both cases.
//   build/bench/CompanyOpen_bench [FRACTION...]
#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "LargeCompany.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "platform/db/Db.h"

namespace {

// Each figure with the file in memory and without.
struct WarmCold {
    double warm = 0;
    double cold = 0;
};

struct Figures {
    double fraction = 0;
    double megabytes = 0;
    WarmCold bareCheck;
    WarmCold toolCheck; // negative: no sqlite3 tool
    WarmCold open;      // a file checked already in the run
    WarmCold checkedOpen;
    // For the growth line.
    double bareCheckCold = 0;
    double checkedOpenCold = 0;
};

// The file out of the operating system's memory: its next read comes from the disk.
void DropFromMemory(const QString& path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (file < 0)
        throw platform::db::DbError(QStringLiteral("Could not open '%1'.").arg(path));
    ::fsync(file);
    ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    ::close(file);
}

// PRAGMA quick_check on a connection of its own, straight through SQLite.
void BareQuickCheck(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw platform::db::DbError(QStringLiteral("Could not open '%1'.").arg(path));
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    const bool ok = sqlite3_step(statement) == SQLITE_ROW &&
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (!ok)
        throw platform::db::DbError(QStringLiteral("'%1' fails its quick check.").arg(path));
}

// `sqlite3 FILE 'PRAGMA quick_check'`.
void ToolQuickCheck(const QString& tool, const QString& path)
{
    QProcess process;
    process.start(tool, {path, QStringLiteral("PRAGMA quick_check")});
    if (!process.waitForFinished(-1) || process.readAllStandardOutput().trimmed() != "ok")
        throw platform::db::DbError(QStringLiteral("'%1' fails its quick check.").arg(path));
}

// The work timed with the file in memory, then dropped from memory before each run.
WarmCold Time(const QString& path, const std::function<void()>& prepare, const std::function<void()>& work)
{
    WarmCold times;
    times.warm = bench::BestSecondsAfter(prepare, work);
    times.cold = bench::BestSecondsAfter(
        [&] {
            prepare();
            DropFromMemory(path);
        },
        work);
    return times;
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
    f.megabytes = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    bench::AnswerAll answers;

    const auto nothing = [] {};
    f.bareCheck = Time(path, nothing, [&] { BareQuickCheck(path); });
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    f.toolCheck = tool.isEmpty() ? WarmCold{-1, -1} : Time(path, nothing, [&] { ToolQuickCheck(tool, path); });
    // Each open starts on a closed connection, as at start, at a login and at a company switch.
    const auto close = [] { platform::db::CloseDatabase(); };
    f.open = Time(path, close, [&] { core::OpenCompanyDatabase(path); });
    // A new run of the program: no file checked yet.
    const auto closeAndForget = [] {
        platform::db::CloseDatabase();
        core::App().CheckedCompanyFiles.clear();
    };
    f.checkedOpen = Time(path, closeAndForget, [&] { core::OpenCompanyDatabase(path); });
    close();
    f.bareCheckCold = f.bareCheck.cold;
    f.checkedOpenCold = f.checkedOpen.cold;
    answers.printAny();
    return f;
}

void PrintPair(const WarmCold& times)
{
    if (times.warm < 0)
        std::printf(" %7s %7s", "-", "-");
    else
        std::printf(" %6.3fs %6.3fs", times.warm, times.cold);
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    std::printf("in memory / dropped from memory first\n");
    std::printf("%7s %7s %15s %15s %15s %15s %11s\n", "size", "MiB", "bare check", "sqlite3 tool", "open, checked",
                "checked open", "ratio cold");
    bench::MeasureEachSize<Figures>(
        argc, argv, Measure,
        [](const Figures& f) {
            std::printf("%6.0f%% %7.1f", f.fraction * 100, f.megabytes);
            for (const WarmCold* times : {&f.bareCheck, &f.toolCheck, &f.open, &f.checkedOpen})
                PrintPair(*times);
            std::printf(" %11.2f\n", f.checkedOpen.cold / f.bareCheck.cold);
        },
        {{"bare check, dropped", &Figures::bareCheckCold}, {"checked open, dropped", &Figures::checkedOpenCold}});
    return 0;
}
