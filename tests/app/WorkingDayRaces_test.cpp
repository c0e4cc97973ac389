// Two copies of the program opening an employee's working day on one company
// file at the same moment. The second copy is a process of this test program,
// frozen inside its write: a temporary trigger of its own connection stops it
// just before its row goes in (after it drew its key and looked for the
// day's row). The first copy then does the same work; when it has to wait for
// the lock, its busy handler lets the second copy go on. So the two meet at
// the moment that matters every time, not by luck of timing.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QThread>

#include "core/AppState.h"
#include "core/WorkingDay.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/CopyProcess.h"
#include "support/Patience.h"
#include "time/Attendance.h"

namespace {

const char* const kSharedFile = "VELLMARK_RACE_FILE";
const char* const kRaceFolder = "VELLMARK_RACE_FOLDER";
const char* const kRaceWork = "VELLMARK_RACE_WORK";
constexpr int kNora = 5;
constexpr int kOtto = 6;

sqlite3* Handle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The frozen copy's trigger calls this: it says where it stands, then waits for the word to go on.
void FreezeHere(sqlite3_context* context, int, sqlite3_value**)
{
    const QDir folder(qEnvironmentVariable(kRaceFolder));
    testsupport::TouchFile(folder.filePath(QStringLiteral("frozen")));
    testsupport::WaitForFile(folder.filePath(QStringLiteral("go")));
    sqlite3_result_null(context);
}

// The first copy waits for the lock: the first wait lets the frozen copy go on.
struct BusyWait {
    QString go;
    int calls = 0;
};
int LetTheOtherCopyGo(void* data, int)
{
    auto* wait = static_cast<BusyWait*>(data);
    if (wait->calls++ == 0)
        testsupport::TouchFile(wait->go);
    QThread::msleep(2);
    return wait->calls < testsupport::kPatienceMs / 2 ? 1 : 0;
}

// Opening the day of Nora (at 09:05, late, on her second computer) or continuing
// the latest work period of the employee; the same work in both copies.
void DoWork(const QString& work, int empId)
{
    if (work == QLatin1String("arrive")) {
        const worktime::Arrival arrival =
            worktime::StartDay({kNora, QDate(2026, 3, 10), "09:00:00", "09:05:00", true, 3, "bus"});
        core::App().TodayAttendanceId = arrival.attendanceId;
        core::App().TodayInTime = arrival.todayInTime;
        return;
    }
    core::App().Login.CurrentEmpId = empId;
    core::ContinueWorkPeriod(core::WorkPeriod{1, 11, QStringLiteral("Harbour - Survey"), 1});
}

class WorkingDayRaces : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        if (!qEnvironmentVariable(kSharedFile).isEmpty())
            return;
        testsupport::AddEmployee(kNora, QStringLiteral("Nora"), QStringLiteral("Quill"));
        testsupport::AddEmployee(kOtto, QStringLiteral("Otto"), QStringLiteral("Berg"));
        exec("insert into projects(project_id,project_name) values(1,'Harbour')");
        exec("insert into tasks(task_id,project_id,task_name) values(11,1,'Survey')");
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status)"
             " values(1,11,5,'2026-03-09','08:00:00','12:00:00',1),(2,11,6,'2026-03-09','08:00:00','12:00:00',1)");
    }

    // Starts the second copy on the work and waits until it is frozen inside
    // its insert into `table`; then does the same work here as `empId`.
    void race(const QString& work, const QString& table, int empId)
    {
        const QDir folder(programFolder());
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kSharedFile, databasePath());
        environment.insert(kRaceFolder, folder.path());
        environment.insert(kRaceWork, work + QLatin1Char(' ') + table);
        copy.setProcessEnvironment(environment);
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WorkingDayRaces.Copy")});
        ASSERT_TRUE(copy.waitForStarted());
        ASSERT_TRUE(testsupport::WaitForFile(folder.filePath(QStringLiteral("frozen")), &copy))
            << copy.readAll().toStdString();

        BusyWait wait{folder.filePath(QStringLiteral("go"))};
        sqlite3* db = Handle(core::DbConnection());
        sqlite3_busy_handler(db, LetTheOtherCopyGo, &wait);
        QString failure;
        try {
            DoWork(work, empId);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        sqlite3_busy_timeout(db, 5000);
        testsupport::TouchFile(wait.go); // in case this copy never had to wait
        ASSERT_TRUE(copy.waitForFinished(testsupport::kPatienceMs));
        const QString output = QString::fromLocal8Bit(copy.readAll());
        EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        EXPECT_GT(wait.calls, 0) << "the copies did not meet: this copy never waited for the frozen one";
        EXPECT_EQ(failure.toStdString(), "");
    }
};

// The second copy: does the work on the shared file, frozen as told above.
TEST_F(WorkingDayRaces, Copy)
{
    const QString shared = qEnvironmentVariable(kSharedFile);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by the races below as their second copy";
    platform::db::OpenDatabase(shared);
    const QStringList work = qEnvironmentVariable(kRaceWork).split(QLatin1Char(' '));
    ASSERT_EQ(work.size(), 2);
    ASSERT_EQ(sqlite3_create_function(Handle(core::DbConnection()), "freeze_here", 0, SQLITE_UTF8, nullptr, FreezeHere,
                                      nullptr, nullptr),
              SQLITE_OK);
    platform::db::Execute(core::DbConnection(), QStringLiteral("create temp trigger freeze before insert on %1"
                                                               " begin select freeze_here(); end")
                                                    .arg(work[1]));
    DoWork(work[0], kOtto);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(WorkingDayRaces, TwoEmployeesContinuingTheirWorkAtOnceGetAPeriodEach)
{
    race(QStringLiteral("continue"), QStringLiteral("project_log"), kNora);
    EXPECT_EQ(testsupport::Rows("select project_log_id,emp_id,log_date,in_time,ifnull(out_time,'open') from project_log"
                                " where project_log_id>2 order by project_log_id"),
              "3 6 2026-03-10 10:15:30 open | 4 5 2026-03-10 10:15:30 open");
    EXPECT_EQ(core::App().CurrentProjectLogId, 4);
}

TEST_F(WorkingDayRaces, OneEmployeeArrivingOnTwoComputersAtOnceHasOneDay)
{
    race(QStringLiteral("arrive"), QStringLiteral("attendance"), kNora);
    EXPECT_EQ(testsupport::Rows("select attendance_id,emp_id,attendance_date,in_time,ifnull(out_time,'open'),status"
                                " from attendance"),
              "1 5 2026-03-10 09:05:00 open 2");
    // The second arrival took the first one's day as a later login does, and wrote nothing.
    EXPECT_EQ(core::App().TodayAttendanceId, 1);
    EXPECT_EQ(core::App().TodayInTime, "09:05:00");
    EXPECT_EQ(testsupport::Rows("select attendance_id,time_from,time_to,reason from time_entry"),
              "1 09:00:00 09:05:00 bus");
}

} // namespace
