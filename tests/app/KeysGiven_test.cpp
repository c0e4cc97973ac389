// A key once given in a company file is never given again: not after another
// user deletes the newest record, and not after a restore of an earlier
// backup takes it away. A screen that still holds the old key then finds its
// record gone, says so and writes nothing; above all it never writes over the
// record that came after.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDriver>

#include <sqlite3.h>

#include "admin/DocumentNumbers.h"
#include "admin/clsHuffman.h"
#include "core/AppState.h"
#include "core/CompanyDatabase.h"
#include "core/DataRoutines.h"
#include "core/KeysGiven.h"
#include "core/WorkingDay.h"
#include "customers/CustomerRecords.h"
#include "finance/Expenses.h"
#include "platform/db/Db.h"
#include "sales/SalesRecords.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "time/Attendance.h"
#include "time/Tasks.h"

namespace {

constexpr int kAnn = 5;  // the employee who keeps his screen open
constexpr int kBert = 6; // the one who saves after him

class KeysGivenTest : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        testsupport::AddEmployee(kAnn, QStringLiteral("Ann"), QStringLiteral("Lee"));
        testsupport::AddEmployee(kBert, QStringLiteral("Bert"), QStringLiteral("Moss"));
        exec("insert into customers(customer_id,customer_name,customer_file,customer_status) values(1,'Acme','F1',1),"
             "(2,'Baker','F2',1)");
        exec("insert into service_category(srv_cat_id,srv_cat_name,srv_cat_parentid,srv_cat_status)"
             " values(1,'Care',0,1)");
        exec("insert into services(service_id,service_name,service_parentid,service_status) values(1,'Audit',1,1),"
             "(2,'Repair',1,1)");
        exec("insert into expense_category(exp_cat_id,exp_name,exp_parentid,exp_status) values(1,'Travel',0,1)");
        exec("insert into business_fields(business_field_id,business_field_name) values(1,'Retail')");
        exec("insert into projects(project_id,project_name) values(1,'Website')");
    }

    QString backupPath() const { return programFolder() + QStringLiteral("/Earlier.bk"); }

    // The backup window's work: the company file as it stands now.
    void backUp()
    {
        messages.expectOk();
        admin::clsHuffman().EncodeFile(databasePath(), backupPath());
        ASSERT_EQ(messages.last().text, admin::kBackupSavedMessage);
        messages.clear();
    }
    // The restore window's work: the backup copied over the live company file.
    void restore() { admin::clsHuffman().DecodeFile(backupPath(), databasePath().chopped(3) + "_bk.db"); }
};

sales::DocumentEntry Invoice(int customer, int service, double paid)
{
    sales::DocumentEntry entry;
    entry.number = QStringLiteral("preview");
    entry.customerId = customer;
    entry.employeeId = kAnn;
    entry.madeById = kAnn;
    entry.date = QDate(2026, 3, 10);
    entry.choice = sales::Invoice;
    entry.lines = {{service, 2, 50, true}};
    entry.fees = 100;
    entry.paid = paid;
    entry.status = sales::PartiallyPaid;
    return entry;
}

customers::CustomerEntry Customer(const QString& name, const QString& fileNo, int representative)
{
    customers::CustomerEntry entry;
    entry.name = name;
    entry.fileNo = fileNo;
    entry.representatives = {representative};
    entry.businessFields = {1};
    entry.contacts = {{name + QStringLiteral(" Clerk"), 1, 1, QStringLiteral("0700"), QString(), QString()}};
    return entry;
}

finance::ExpenseEntry Expense(const QString& details, double price)
{
    finance::ExpenseEntry entry;
    entry.categoryId = 1;
    entry.details = details;
    entry.quantity = 1;
    entry.price = price;
    entry.date = QDate(2026, 3, 10);
    entry.madeById = kAnn;
    return entry;
}

worktime::TaskEntry Task(const QString& name, double hours)
{
    worktime::TaskEntry entry;
    entry.projectId = 1;
    entry.typedName = name;
    entry.hours = hours;
    entry.starting = entry.closing = QDate(2026, 3, 10);
    return entry;
}

int Newest(const char* table, const char* key)
{
    return platform::db::Scalar(QStringLiteral("select max(%1) from %2").arg(QLatin1String(key), QLatin1String(table)))
        .toInt();
}

// Each kind of record as its screen and its other user handle it: the first
// user's record, the one another user adds after it went, the other user's
// delete of the newest record, and the first user's save from the screen that
// still shows his record.
struct Kind {
    const char* name;
    std::function<int()> addFirst;
    std::function<int()> addNext;
    std::function<void(int)> deleteNewest;
    std::function<void(int)> saveStale;
    QString goneMessage;
};

TEST_F(KeysGivenTest, AStaleScreenNeverWritesOverTheRecordThatCameAfterItsOwn)
{
    QString staleNumber; // the number the first user's screen shows
    QString round;       // names differ from round to round
    const auto stored = [&](const sales::SaveOutcome& outcome) {
        EXPECT_EQ(outcome.result, sales::SaveResult::Stored);
        staleNumber = outcome.number;
        return outcome.documentId;
    };
    const Kind kinds[] = {
        {"document: a payment taken on it",
         [&] { return stored(sales::SaveDocument(Invoice(1, 1, 40), {}, admin::kNumberingAutomatic)); },
         [&] { return stored(sales::SaveDocument(Invoice(2, 2, 10), {}, admin::kNumberingAutomatic)); },
         [this](int id) {
             for (const char* table : {"inv_services", "inv_payments", "inv_amounts", "invoices"})
                 exec(QStringLiteral("delete from %1 where inv_id=:id").arg(QLatin1String(table)), {{":id", id}});
         },
         [](int id) {
             sales::DocumentEntry payment = Invoice(1, 1, 40);
             payment.choice = sales::PaymentBalance;
             payment.panelInvoiceBalance = 60;
             payment.panelPaid = 60;
             payment.panelDate = QDate(2026, 3, 10);
             payment.panelStatus = sales::Paid;
             sales::EditDocument(payment, {id, sales::Invoice});
         },
         platform::db::kRecordGone},
        {"document: edited",
         [&] { return stored(sales::SaveDocument(Invoice(1, 1, 40), {}, admin::kNumberingAutomatic)); },
         [] { return sales::SaveDocument(Invoice(2, 2, 10), {}, admin::kNumberingAutomatic).documentId; },
         [this](int id) {
             for (const char* table : {"inv_services", "inv_payments", "inv_amounts", "invoices"})
                 exec(QStringLiteral("delete from %1 where inv_id=:id").arg(QLatin1String(table)), {{":id", id}});
         },
         [&](int id) {
             sales::DocumentEntry edited = Invoice(1, 1, 70);
             edited.number = staleNumber;
             sales::EditDocument(edited, {id, sales::Invoice});
         },
         platform::db::kRecordGone},
        {"customer with contacts, representatives and fields",
         [&] {
             return customers::SaveCustomer(Customer("Corner Shop " + round, "C-1" + round, kAnn),
                                            admin::kNumberingByHand)
                 .customerId;
         },
         [&] {
             return customers::SaveCustomer(Customer("Dale Farm " + round, "C-2" + round, kBert),
                                            admin::kNumberingByHand)
                 .customerId;
         },
         [](int id) { ASSERT_TRUE(customers::DeleteCustomer(id)); },
         [&](int id) {
             EXPECT_EQ(customers::EditCustomer(id, Customer("Corner Shop Ltd " + round, "C-1" + round, kAnn)),
                       customers::CustomerCheck::Passed);
         },
         platform::db::kRecordGone},
        {"expense", [] { return finance::InsertExpense(Expense("Taxi", 12)); },
         [] { return finance::InsertExpense(Expense("Train", 30)); }, [](int id) { finance::DeleteExpense(id); },
         [](int id) { finance::UpdateExpense(id, Expense("Taxi home", 15)); }, platform::db::kRecordGone},
        {"task",
         [&] {
             EXPECT_EQ(worktime::InsertTask(Task("Design " + round, 4)), worktime::TaskSaveResult::Saved);
             return Newest("tasks", "task_id");
         },
         [&] {
             EXPECT_EQ(worktime::InsertTask(Task("Build " + round, 9)), worktime::TaskSaveResult::Saved);
             return Newest("tasks", "task_id");
         },
         [](int id) { ASSERT_TRUE(worktime::DeleteTask(id)); },
         [&](int id) { worktime::UpdateTask(id, Task("Design " + round, 6)); }, platform::db::kRecordGone},
        {"attendance day, closed at Log Off",
         [] {
             const worktime::Arrival arrival =
                 worktime::StartDay({kAnn, QDate(2026, 3, 10), "09:00:00", "09:00:00", false, 0, {}});
             // Ann's main window keeps her day.
             core::App().Login.CurrentEmpId = kAnn;
             core::App().TodayAttendanceId = arrival.attendanceId;
             core::App().TodayInTime = arrival.todayInTime;
             return arrival.attendanceId;
         },
         [] {
             return worktime::StartDay({kBert, QDate(2026, 3, 10), "09:00:00", "10:00:00", false, 0, {}}).attendanceId;
         },
         [this](int id) {
             exec("delete from attendance where attendance_id=:id", {{":id", id}});
         },
         [](int) { core::CloseWorkingDay(QDateTime(QDate(2026, 3, 10), QTime(12, 0))); },
         core::RecordGoneMessage(core::NamedRecord::TodaysAttendance)},
    };
    // Every table the saves above write.
    const char* const tables[] = {"invoices",  "inv_services",  "inv_payments",    "inv_amounts",
                                  "customers", "customer_reps", "contact_persons", "customer_business_fields",
                                  "expenses",  "tasks",         "attendance",      "project_log"};
    const auto snapshot = [&] {
        QStringList rows;
        for (const char* table : tables)
            rows << testsupport::Rows(QStringLiteral("select * from %1").arg(QLatin1String(table)));
        return rows;
    };

    enum class Way { DeleteOfTheNewest, RestoreOfAnEarlierBackup };
    for (const Way way : {Way::DeleteOfTheNewest, Way::RestoreOfAnEarlierBackup}) {
        round = way == Way::DeleteOfTheNewest ? QStringLiteral("One") : QStringLiteral("Two");
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(way == Way::DeleteOfTheNewest ? "delete of the newest" : "restore of an earlier backup");
            SCOPED_TRACE(kind.name);
            exec("delete from attendance");
            core::ResetWorkingDay();
            if (way == Way::RestoreOfAnEarlierBackup) {
                ASSERT_NO_FATAL_FAILURE(backUp());
            }
            // The first user saves his record and keeps its screen open.
            const int stale = kind.addFirst();
            ASSERT_GT(stale, 0);
            if (way == Way::DeleteOfTheNewest)
                kind.deleteNewest(stale);
            else
                restore();
            // Another user saves a record after it went: it gets a key of its own.
            const int next = kind.addNext();
            EXPECT_GT(next, stale);
            const QStringList before = snapshot();
            // The first user saves from his screen: his record is gone, nothing is written.
            try {
                kind.saveStale(stale);
                ADD_FAILURE() << "written";
            } catch (const platform::db::DbError& gone) {
                EXPECT_EQ(gone.description(), kind.goneMessage);
            }
            EXPECT_EQ(snapshot(), before);
        }
    }
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(KeysGivenTest, NextIdSkipsEveryKeyEverGivenWhoeverWroteIt)
{
    // Rows of the program, of another program's plain SQL, and of a save that
    // counts its keys up from one drawn key, each the newest at its time.
    EXPECT_EQ(core::NextId("customers", "customer_id"), 3);
    exec("insert into customers(customer_id,customer_name) values(9,'Plain Sql')");
    exec("delete from customers where customer_id=9");
    EXPECT_EQ(core::NextId("customers", "customer_id"), 10);
    exec("insert into inv_services(inv_services_id,inv_id,inv_service_id,inv_qty,inv_price)"
         " values(4,1,1,1,1),(5,1,1,1,1),(6,1,1,1,1)");
    exec("delete from inv_services");
    EXPECT_EQ(core::NextId("inv_services", "inv_services_id"), 7);
    // A row with a key below the highest given changes nothing.
    exec("insert into customers(customer_id,customer_name) values(4,'Lower')");
    EXPECT_EQ(core::NextId("customers", "customer_id"), 10);
    // The rows of every table whose keys are drawn are recorded.
    EXPECT_EQ(count("keys_given"), 27);
    EXPECT_EQ(scalar("select count(*) from sqlite_master where type='trigger' and name like '%\\_key\\_given'"
                     " escape '\\'")
                  .toInt(),
              27);
}

TEST_F(KeysGivenTest, ARestoreKeepsTheLargerOfTheLiveFilesAndTheBackupsHighestKey)
{
    exec("insert into expenses(exp_id,exp_category) values(3,1)");
    ASSERT_NO_FATAL_FAILURE(backUp());
    // Since the backup: customers up to 12 given in the live file (12 gone
    // again), and a live file whose expenses were given below the backup's
    // (as one restored by an earlier version of the program).
    exec("insert into customers(customer_id,customer_name) values(12,'Later')");
    exec("delete from customers where customer_id=12");
    exec("delete from expenses");
    exec("update keys_given set highest_key=0 where table_name='expenses'");

    restore();
    EXPECT_EQ(count("expenses"), 1);
    EXPECT_EQ(core::NextId("customers", "customer_id"), 13);
    EXPECT_EQ(core::NextId("expenses", "exp_id"), 4);
    EXPECT_EQ(core::NextId("invoices", "inv_id"), 1);
}

TEST_F(KeysGivenTest, ARestoreOfABackupMadeBeforeTheKeysWereKeptKeepsTheLiveFilesKeys)
{
    // A company file of version 3, without the keys given, backed up.
    const QString earlier = programFolder() + "/Database/earlier.db";
    testsupport::WriteEarlierCompanyFile(earlier, "keys given",
                                         "insert into customers(customer_id,customer_name) values(1,'A'),(20,'B');"
                                         "insert into tasks(task_id,project_id,task_name) values(30,1,'Old')",
                                         3);
    messages.expectOk();
    admin::clsHuffman().EncodeFile(earlier, backupPath());
    messages.clear();

    exec("insert into customers(customer_id,customer_name) values(25,'Live')");
    exec("delete from customers where customer_id=25");
    restore();
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), core::kSchemaVersion);
    EXPECT_EQ(testsupport::Rows("select customer_id from customers order by 1"), "1 | 20");
    EXPECT_EQ(core::NextId("customers", "customer_id"), 26);
    EXPECT_EQ(core::NextId("tasks", "task_id"), 31);
    // The triggers came with the upgrade: the next row is recorded as well.
    exec("insert into tasks(task_id,project_id,task_name) values(40,1,'New')");
    exec("delete from tasks where task_id=40");
    EXPECT_EQ(core::NextId("tasks", "task_id"), 41);
}

// Keys from..to in each table whose keys the lost file gave.
QString KeysInserted(int from, int to)
{
    const QString keys =
        QStringLiteral("with recursive k(n) as (select %1 union all select n+1 from k where n<%2) ").arg(from).arg(to);
    return keys + "insert into customers(customer_id,customer_name) select n,'C'||n from k;" + keys +
           "insert into invoices(inv_id,inv_number,inv_type) select n,'N'||n,2 from k;" + keys +
           "insert into expenses(exp_id,exp_category) select n,1 from k;" + keys +
           "insert into inv_payments(inv_pay_id,inv_id) select n,n from k";
}

// Bytes written over the company file in place, as another program writes
// them: a header moves the change counter on, so the open connection reads
// the file afresh.
void WriteInPlace(const QString& path, QByteArray bytes)
{
    if (bytes.size() >= 100)
        for (const int at : {24, 92})
            bytes.replace(at, 4, QByteArray("\x7f\x01\x02\x03", 4));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST_F(KeysGivenTest, ARestoreOverAFileWhoseKeysDoNotReadAsThisProgramsGivesNoneOfThemAgain)
{
    // The backup: keys up to 40 given; the live file gave 41 to 60 after it.
    for (const QString& statement : KeysInserted(3, 40).split(';'))
        exec(statement);
    ASSERT_NO_FATAL_FAILURE(backUp());
    const auto lostFile = [&](const QString& name, const char* leftOut, int version) {
        const QString path = programFolder() + "/Database/" + name;
        testsupport::WriteEarlierCompanyFile(path, leftOut, KeysInserted(1, 60), version);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    QByteArray current = lostFile("current.db", "", core::kSchemaVersion);
    current.replace(0, 16, QByteArray(16, '\x33'));
    const QString other = programFolder() + "/Database/photos.db";
    ASSERT_TRUE(QFile(other).open(QIODevice::WriteOnly));
    {
        QSqlDatabase db = platform::db::OpenDatabase(other, "photos");
        platform::db::Execute(db, "create table photos (id integer primary key, caption text)");
        platform::db::Execute(db, "insert into photos (caption) values ('Harbour at dusk')");
    }
    platform::db::CloseDatabase("photos");
    QFile photos(other);
    ASSERT_TRUE(photos.open(QIODevice::ReadOnly));

    // A company file of today's version whose record of keys (one page) is damaged by the change.
    const auto keysDamaged = [&](const QString& name, const std::function<void(QByteArray&)>& damage) {
        QByteArray bytes = lostFile(name, "", core::kSchemaVersion);
        const QString probe = QStringLiteral("Probe");
        qsizetype pageSize = 0;
        qsizetype at = 0;
        {
            const QSqlDatabase db = platform::db::OpenDatabase(programFolder() + "/Database/" + name, probe);
            pageSize = platform::db::Scalar(db, "PRAGMA page_size").toInt();
            at = (platform::db::Scalar(db, "select rootpage from sqlite_master where name='keys_given'").toInt() - 1) *
                 pageSize;
        }
        platform::db::CloseDatabase(probe);
        QByteArray page = bytes.mid(at, pageSize);
        damage(page);
        return bytes.replace(at, pageSize, page);
    };
    const QByteArray tornRecord = keysDamaged("torn.db", [](QByteArray& page) {
        page.replace(page.size() / 2, page.size() / 2, QByteArray(page.size() / 2, '\0'));
    });
    // One letter of a table's name: the row reads, naming no table of the program.
    const QByteArray garbledCell = keysDamaged("garbled.db", [](QByteArray& page) {
        const qsizetype at = page.indexOf("customers");
        ASSERT_GE(at, 0);
        page[at + 4] = 'M';
    });

    const qint64 margin = core::kKeysUnreadMargin;
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 next; // the next key of every table below
    } cases[] = {
        {"a record of keys torn, its cells read as nulls", tornRecord, 60 + margin + 1},
        {"a record of keys with one garbled cell", garbledCell, 60 + margin + 1},
        {"a zero-length file", QByteArray(), 40 + margin + 1},
        {"another program's database", photos.readAll(), 40 + margin + 1},
        {"a garbled file", current, 40 + margin + 1},
        {"a company file of today's version without its keys given",
         lostFile("without.db", "keys given", core::kSchemaVersion), 60 + margin + 1},
        // A true file of an earlier version: its keys are the ones its tables hold.
        {"a company file from before the keys were kept", lostFile("earlier.db", "keys given", 3), 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(WriteInPlace(databasePath(), c.bytes));
        restore();
        EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(count("customers"), 40);
        for (const auto& [table, key] : {std::pair{"customers", "customer_id"}, std::pair{"invoices", "inv_id"},
                                         std::pair{"expenses", "exp_id"}, std::pair{"inv_payments", "inv_pay_id"}})
            EXPECT_EQ(core::NextId(table, key), c.next) << table;
    }
    EXPECT_TRUE(messages.boxes().empty());
}

// Another copy's save of a customer at once, its key drawn as the program
// draws it, on a connection that never waits for a lock: the key it stored,
// or 0 when the file was held.
int SaveCustomerWithoutWaiting(const QString& databasePath, const QString& name)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 0);
    int key = 0;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* next = nullptr;
        sqlite3_prepare_v2(db,
                           "select max(ifnull((select max(customer_id) from customers),0),"
                           "ifnull((select highest_key from keys_given where table_name='customers'),0))+1",
                           -1, &next, nullptr);
        const int drawn = sqlite3_step(next) == SQLITE_ROW ? sqlite3_column_int(next, 0) : 0;
        sqlite3_finalize(next);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "insert into customers(customer_id,customer_name) values(?,?)", -1, &insert, nullptr);
        const QByteArray text = name.toUtf8();
        sqlite3_bind_int(insert, 1, drawn);
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        const bool stored = drawn > 0 && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
        if (stored && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            key = drawn;
        else
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return key;
}

TEST_F(KeysGivenTest, ASaveThatComesWhileTheRestoreReadsTheKeysAndCopiesNeverLosesItsKey)
{
    ASSERT_NO_FATAL_FAILURE(backUp());
    exec("insert into customers(customer_id,customer_name) values(7,'Since the backup')");
    // Another copy tries to save a customer the moment each statement of the
    // restore on the company file ends: as it reads the keys given, and
    // after, until the copy has ended.
    struct Saves {
        QString database;
        bool reading = false; // the restore has read the live file's keys
        int triedWhileReading = 0;
        int storedWhileReading = 0;
        std::vector<std::pair<int, QString>> stored;
    } saves{databasePath(), false, 0, 0, {}};
    const auto afterEachStatement = [](unsigned, void* context, void* statement, void*) {
        auto* saves = static_cast<Saves*>(context);
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        if (sql.contains(QStringLiteral("keys_given")))
            saves->reading = true;
        const QString name = QStringLiteral("Slipped in %1").arg(saves->stored.size() + 1);
        const int key = SaveCustomerWithoutWaiting(saves->database, name);
        if (saves->reading && !sql.contains(QStringLiteral("COMMIT"), Qt::CaseInsensitive)) {
            ++saves->triedWhileReading;
            saves->storedWhileReading += key > 0 ? 1 : 0;
        }
        if (key > 0)
            saves->stored.emplace_back(key, name);
        return 0;
    };
    sqlite3* live = *static_cast<sqlite3* const*>(platform::db::Connection().driver()->handle().constData());
    sqlite3_trace_v2(live, SQLITE_TRACE_PROFILE, afterEachStatement, &saves);
    restore();
    sqlite3_trace_v2(live, 0, nullptr, nullptr);

    EXPECT_GT(saves.triedWhileReading, 0);
    EXPECT_EQ(saves.storedWhileReading, 0) << "another copy saved between the restore's look at the keys and its copy";
    const int next = core::NextId("customers", "customer_id");
    EXPECT_GT(next, 7);
    for (const auto& [key, name] : saves.stored) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_GT(next, key) << "the key of a save is given again";
        const QString holder =
            scalar("select customer_name from customers where customer_id=:key", {{":key", key}}).toString();
        EXPECT_TRUE(holder.isEmpty() || holder == name) << holder.toStdString();
    }
}

} // namespace
