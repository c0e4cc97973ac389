#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "admin/AdminScreens.h"
#include "admin/NewCompany.h"
#include "admin/frm_CreateCompany.h"
#include "core/AppState.h"
#include "core/MenuWindows.h"
#include "core/RecordFiles.h"
#include "platform/db/Db.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/ListView.h"
#include "support/CopyProcess.h"
#include "support/CutWrite.h"
#include "support/Patience.h"
#include "support/ScreenFixture.h"
#include "AdminWindowFixture.h"

using namespace admin;

namespace {

struct TableKey {
    const char* table;
    const char* idColumn;
};

// Emptied in every new company.
constexpr TableKey kDayToDay[] = {
    {"appointments", "app_id"},
    {"attendance", "attendance_id"},
    {"contact_persons", "contact_id"},
    {"customer_business_fields", "customer_business_fields_id"},
    {"customer_reps", "customer_rep_id"},
    {"customers", "customer_id"},
    {"expense_forecast_report", "service_id"},
    {"expenses", "exp_id"},
    {"forecast_report", "service_id"},
    {"forecast_screen", "sl_no"},
    {"inv_amounts", "inv_id"},
    {"inv_payments", "inv_pay_id"},
    {"inv_services", "inv_services_id"},
    {"invoices", "inv_id"},
    {"p_l_report", "sl_no"},
    {"project_employee", "project_employee_id"},
    {"project_log", "project_log_id"},
    {"time_entry", "time_entry_id"},
};

// Emptied when ticked; departments, designations and employees get their seed row.
constexpr TableKey kMasterLists[] = {
    {"service_category", "srv_cat_id"},
    {"services", "service_id"},
    {"employees", "emp_id"},
    {"expense_category", "exp_cat_id"},
    {"business_fields", "business_field_id"},
    {"departments", "dept_id"},
    {"designations", "desig_id"},
    {"suppliers", "supplier_id"},
    {"projects", "project_id"},
    {"tasks", "task_id"},
    {"numbering", "numbering_id"},
    {"forecast", "forecast_id"},
    {"expense_forecast", "forecast_id"},
};

// Kept as in the current company.
constexpr const char* kKeptTables[] = {"settings", "timings",   "attendance_status", "payment_status", "payment_modes",
                                       "titles",   "locations", "currencies",        "modules"};

// Queries on a company file other than the shared connection's.
class OtherCompany {
public:
    explicit OtherCompany(const QString& path) { platform::db::OpenDatabase(path, kName); }
    ~OtherCompany() { platform::db::CloseDatabase(kName); }
    QVariant scalar(const QString& sql) const { return platform::db::Scalar(platform::db::Connection(kName), sql); }
    int count(const QString& table) const { return scalar("select count(*) from " + table).toInt(); }

private:
    static constexpr const char* kName = "OtherCompany";
};

class CreateCompanyDialog : public testsupport::ScreenFixture<frm_CreateCompany> {
protected:
    // A row of every day-to-day table and a second row of every master list.
    void fillCompany()
    {
        for (const TableKey& entry : kDayToDay)
            exec(QStringLiteral("insert into %1 (%2) values (7)").arg(entry.table, entry.idColumn));
        for (const TableKey& entry : kMasterLists)
            exec(QStringLiteral("insert into %1 (%2) values (7)").arg(entry.table, entry.idColumn));
        exec("insert into rights (rights_id, emp_id, emp_login) values (2, 7, 'Clerk')");
    }

    void type(frm_CreateCompany& window, const QString& name, const QString& fileName)
    {
        window.txt_CustomerName->clear();
        window.txt_FileName->clear();
        QTest::keyClicks(window.txt_CustomerName, name);
        QTest::keyClicks(window.txt_FileName, fileName);
    }

    static void tickAll(frm_CreateCompany& window, bool ticked)
    {
        for (int index = 0; index < window.lvw_Tables->count(); ++index)
            window.lvw_Tables->item(index)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }

    QString localFolder() const { return programFolder() + "/Database/"; }
    static double companyCount() { return core::ReadHistoryNumber(core::kHistoryCompanyCount); }
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(CreateCompanyDialog, OpensEmptyWithEveryListTicked)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Create Company");
    EXPECT_EQ(window->Frame1->title(), "In");
    EXPECT_TRUE(window->Option1->isChecked());
    EXPECT_FALSE(window->opt_Server->isChecked());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_EQ(window->prg->maximum(), 40);
    EXPECT_EQ(window->prg->value(), 0);
    EXPECT_FALSE(window->prg->isVisible()) << "an empty bar looks like a box to type in";
    const QStringList keys = {"K35", "K36", "K12", "K13", "K04", "K10", "K11",
                              "K41", "K33", "K42", "K27", "K17", "K14"};
    ASSERT_EQ(window->lvw_Tables->count(), keys.size());
    for (int index = 0; index < keys.size(); ++index) {
        const platform::ui::ListItem* item = window->lvw_Tables->item(index);
        EXPECT_EQ(platform::ui::ListView::key(item), keys.at(index));
        EXPECT_TRUE(platform::ui::ListView::isChecked(item));
    }
    EXPECT_EQ(window->lvw_Tables->item(0)->text(0), "Services/Products Category");
    EXPECT_EQ(window->lvw_Tables->item(12)->text(0), "Expenses Forecast");
}

TEST_F(CreateCompanyDialog, SaveFollowsBothBoxes)
{
    struct Case {
        const char* name;
        const char* fileName;
        bool enabled;
    };
    const Case cases[] = {
        {"", "", false},       {"Acme", "", false},    {"", "acme", false},  {"   ", "acme", false},
        {"Acme", "  ", false}, {"Acme", "acme", true}, {" A ", " a ", true},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.fileName);
        type(*window, c.name, c.fileName);
        EXPECT_EQ(window->cmd_Save->isEnabled(), c.enabled) << c.name << "|" << c.fileName;
    }
}

TEST_F(CreateCompanyDialog, MakesCompaniesInEitherFolder)
{
    fillCompany();
    // Long notes of many expenses fill pages that the new company must not keep.
    exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
         "insert into expenses (exp_id, exp_details) select 1000 + i, printf('%.2000c', 'x') from n");
    open();

    // Every list ticked, in the program's Database folder.
    type(*window, "acme  trading", "  Acme Books ");
    ASSERT_TRUE(window->cmd_Save->isEnabled());
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              QStringList{"The new company has been created. You can access it from System Task->Company->Open"});
    EXPECT_TRUE(window->txt_CustomerName->text().isEmpty());
    EXPECT_TRUE(window->txt_FileName->text().isEmpty());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_EQ(window->prg->value(), 40) << "full once the company is made";
    EXPECT_TRUE(window->prg->isVisible());

    const QString first = localFolder() + "Acme Books.db";
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_EQ(filesIn(localFolder()), (QStringList{"Acme Books.db", "company.db"})) << "no work file is left";
    {
        OtherCompany made(first);
        for (const TableKey& entry : kDayToDay)
            EXPECT_EQ(made.count(entry.table), 0) << entry.table;
        for (const TableKey& entry : kMasterLists) {
            const QString table = entry.table;
            const bool seeded = table == "departments" || table == "designations" || table == "employees";
            EXPECT_EQ(made.count(table), seeded ? 1 : 0) << entry.table;
        }
        for (const char* table : kKeptTables)
            EXPECT_EQ(made.count(table), count(table)) << table;
        EXPECT_EQ(made.scalar("select dept_name from departments where dept_id=1").toString(), "Administration");
        EXPECT_EQ(made.scalar("select desig_name from designations where desig_id=1").toString(), "Administrator");
        EXPECT_EQ(made.scalar("select emp_title||'|'||emp_firstname||'|'||emp_lastname||'|'||emp_dept||'|'||"
                              "emp_desig||'|'||emp_order from employees where emp_id=1")
                      .toString(),
                  "0|Administrator| |1|1|0");
        EXPECT_EQ(made.count("rights"), 1);
        EXPECT_EQ(made.scalar("select emp_id||'|'||emp_login from rights where rights_id=1").toString(), "1|Admin");
        EXPECT_EQ(made.scalar("select emp_password from rights").toString(),
                  scalar("select emp_password from rights where rights_id=1").toString());
        EXPECT_EQ(made.count("setup"), 1);
        EXPECT_EQ(made.scalar("pragma freelist_count").toInt(), 0) << "the emptied pages are gone";
        EXPECT_LT(QFileInfo(first).size(), QFileInfo(databasePath()).size() / 2);
        EXPECT_EQ(
            made.scalar("select setup_id||'|'||setup_company||'|'||ifnull(setup_phone,'null') from setup").toString(),
            "1|Acme Trading|null");
    }
    EXPECT_EQ(count("customers"), 1) << "the current company is untouched";
    EXPECT_EQ(count("rights"), 2);
    EXPECT_EQ(companyCount(), 1.0);
    EXPECT_EQ(core::ReadCompanyRecord(1), (core::CompanyRecord{"Acme Trading", localFolder(), "Acme Books", 1}));

    // Nothing ticked, in the current company's own (server) folder; the bar
    // goes on from its last value before the copy and restarts at the clearing.
    QTemporaryDir server;
    ASSERT_TRUE(QFile::copy(databasePath(), server.path() + "/company.db"));
    core::App().DbFolder = server.path();
    QList<int> bar;
    QObject::connect(window->prg, &QProgressBar::valueChanged, [&](int value) { bar << value; });
    tickAll(*window, false);
    QTest::mouseClick(window->opt_Server, Qt::LeftButton);
    type(*window, "second co", "second");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.boxes().size(), 2u);
    // From a full bar the clearing restarts it at 0; full again at the end.
    ASSERT_GE(bar.size(), 3);
    EXPECT_EQ(bar.at(0), 0);
    EXPECT_EQ(bar.at(bar.size() - 2), 23);
    EXPECT_EQ(bar.last(), 40);

    const QString second = server.path() + "/second.db";
    ASSERT_TRUE(QFile::exists(second));
    {
        OtherCompany made(second);
        for (const TableKey& entry : kDayToDay)
            EXPECT_EQ(made.count(entry.table), 0) << entry.table;
        for (const TableKey& entry : kMasterLists)
            EXPECT_EQ(made.count(entry.table), count(entry.table)) << entry.table;
        EXPECT_EQ(made.count("rights"), 1);
        EXPECT_EQ(made.scalar("select emp_id from rights where rights_id=1").toInt(), 0);
        EXPECT_EQ(made.scalar("select setup_company from setup").toString(), "Second Co");
    }
    EXPECT_EQ(companyCount(), 2.0);
    EXPECT_EQ(core::ReadCompanyRecord(2), (core::CompanyRecord{"Second Co", server.path() + "/", "second", 1}));
    EXPECT_EQ(core::ReadCompanyRecord(1).FileName, "Acme Books");
}

TEST_F(CreateCompanyDialog, ANewCompanyHasTheCurrentCompanysTablesIndexesAndTriggers)
{
    fillCompany();
    exec("pragma user_version = 7");
    open();
    type(*window, "Acme", "acme");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    ASSERT_EQ(messages.boxes().size(), 1u);

    const QString structure = "select group_concat(type||' '||name||' '||sql, char(10)) from "
                              "(select * from sqlite_master where name not like 'sqlite%' order by type, name)";
    OtherCompany made(localFolder() + "acme.db");
    EXPECT_EQ(made.scalar(structure).toString(), scalar(structure).toString());
    EXPECT_EQ(made.scalar("pragma user_version").toInt(), 7);
    EXPECT_EQ(made.count("inv_totals"), 0) << "no document went along, nor its totals";
    // The totals follow the new company's first document.
    platform::db::Execute(platform::db::Connection("OtherCompany"),
                          "insert into invoices (inv_id, inv_type, inv_discount) values (1, 2, 0)");
    platform::db::Execute(platform::db::Connection("OtherCompany"),
                          "insert into inv_services (inv_services_id, inv_id, inv_qty, inv_price) values (1, 1, 2, 5)");
    EXPECT_EQ(made.scalar("select inv_gross from inv_totals where inv_id = 1").toDouble(), 10);
}

TEST_F(CreateCompanyDialog, ANewCompanyGoesAfterEveryRecordedCompany)
{
    // History.inf was reset while company.inf still lists two companies.
    const core::CompanyRecord first{"First Co", localFolder(), "first", 1};
    const core::CompanyRecord second{"Second Co", localFolder(), "second", 1};
    core::WriteCompanyRecord(1, first);
    core::WriteCompanyRecord(2, second);
    core::WriteHistoryNumber(core::kHistoryCompanyCount, 0);

    open();
    type(*window, "third co", "third");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(core::ReadCompanyRecord(1), first);
    EXPECT_EQ(core::ReadCompanyRecord(2), second);
    EXPECT_EQ(core::ReadCompanyRecord(3), (core::CompanyRecord{"Third Co", localFolder(), "third", 1}));
    EXPECT_EQ(companyCount(), 3.0);

    // A recorded company beyond the count still holds its file name.
    core::WriteHistoryNumber(core::kHistoryCompanyCount, 1);
    type(*window, "again", "second");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "The file name already exists for other company.");
    EXPECT_EQ(core::ReadCompanyRecord(4).FileName.trimmed(), "");
}

TEST_F(CreateCompanyDialog, RefusesUnfitAndTakenFileNames)
{
    // A removed company in this folder, a listed one elsewhere, and the
    // sample company's own file, which no record names.
    core::WriteCompanyRecord(1, {"Gone", localFolder(), "Gone", 2});
    core::WriteCompanyRecord(2, {"Other", "/elsewhere/", "Other", 1});
    core::WriteHistoryNumber(core::kHistoryCompanyCount, 2);

    const QString recorded = "The file name already exists for other company.";
    const QString unfit = "The file name may hold only letters, digits, blanks, \"-\" and \"_\".";
    const QString onDisk = "A file of this name already exists in the chosen folder.";
    struct Case {
        const char* fileName;
        QString message;
    };
    const Case cases[] = {
        {"Gone", recorded}, {" Gone  ", recorded}, {"company", onDisk}, {"a/b", unfit},
        {"../x", unfit},    {"acme.db", unfit},    {"acme's", unfit},   {"a*", unfit},
    };
    open();
    window->activateWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        messages.clear();
        window->prg->setValue(5);
        type(*window, "Acme", c.fileName);
        messages.expectOk();
        QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.fileName;
        EXPECT_EQ(window->prg->value(), 0) << c.fileName;
        EXPECT_EQ(window->focusWidget(), window->txt_FileName) << c.fileName;
        EXPECT_EQ(window->txt_FileName->text(), c.fileName);
        EXPECT_EQ(window->txt_CustomerName->text(), "Acme");
    }
    EXPECT_EQ(filesIn(localFolder()), QStringList{"company.db"});
    EXPECT_EQ(companyCount(), 2.0);
    EXPECT_EQ(core::CompanyFileRecordCount(), 2);

    // The same name in another folder, or in another letter case, is free.
    for (const char* fileName : {"Other", "gone", "new-co_2 x"}) {
        SCOPED_TRACE(fileName);
        messages.clear();
        type(*window, "Acme", fileName);
        messages.expectOk();
        QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(QFile::exists(localFolder() + fileName + ".db")) << fileName;
    }
    EXPECT_EQ(companyCount(), 5.0);
    EXPECT_EQ(core::ReadCompanyRecord(5).FileName, "new-co_2 x");
}

TEST_F(CreateCompanyDialog, FailureMidwayLeavesNoFileAndNoRecord)
{
    // A statement in the middle of the clearing fails.
    exec("drop table suppliers");
    open();
    type(*window, "Acme", "acme");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("no such table: suppliers")) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Information);
    EXPECT_EQ(filesIn(localFolder()), QStringList{"company.db"});
    EXPECT_EQ(companyCount(), 0.0);
    EXPECT_FALSE(core::CompanyFileExists());
    EXPECT_EQ(window->txt_FileName->text(), "acme");
    EXPECT_EQ(window->txt_CustomerName->text(), "Acme");
    EXPECT_TRUE(window->cmd_Save->isEnabled());
}

TEST_F(CreateCompanyDialog, FailureToRecordTheCompanyTakesItsFileAway)
{
    // company.inf cannot be written: the finished copy must not stay behind.
    ASSERT_TRUE(QDir(programFolder()).mkdir("company.inf"));
    open();
    type(*window, "Acme", "acme");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_NE(messages.last().text,
              "The new company has been created. You can access it from System Task->Company->Open");
    EXPECT_EQ(filesIn(localFolder()), QStringList{"company.db"});
    EXPECT_EQ(companyCount(), 0.0);
}

TEST_F(CreateCompanyDialog, OpensModallyFromTheCompanyMenu)
{
    RegisterScreens();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<frm_CreateCompany*>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        seen = window->isModal() && window->isVisible();
        window->txt_CustomerName->setText("Acme");
        window->txt_FileName->setText("acme");
        messages.expectOk();
        window->cmd_Save->click();
        window->close();
    });
    EXPECT_TRUE(core::ShowMenuWindow(core::MenuWindow::CreateCompany));
    core::UnregisterMenuWindow(core::MenuWindow::CreateCompany);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(QFile::exists(localFolder() + "acme.db"));
    EXPECT_EQ(companyCount(), 1.0);
}

// ---- Work files that a Create New cut short left behind ----

const char* const kCopyFolder = "VELLMARK_CREATE_NEW_FOLDER";
const char* const kCopyKilledIn = "VELLMARK_CREATE_NEW_KILLED_IN";
const char* const kCopyKilledAt = "VELLMARK_CREATE_NEW_KILLED_AT";
const char* const kCopyStopsAt = "VELLMARK_CREATE_NEW_STOPS_AT";

// The other copy: Create New of "Acme" (file "acme") in the program's
// Database folder, killed at a chosen write into its work file (the file's
// name ending as told: the copy, or its journal), or stopped at a step of its
// progress, its work file held, until it is ended.
TEST(CreateNewCopy, MakesAcme)
{
    const QString folder = qEnvironmentVariable(kCopyFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "run by the tests of the work files Create New leaves, as the copy cut short";
    platform::sys::SetProgramFolder(folder);
    core::App().DbFolder = platform::sys::ProgramDatabaseFolder();
    core::App().DbFileName = "/company";
    platform::db::OpenDatabase(core::App().DatabasePath());
    std::optional<testsupport::CutWrite> killed;
    if (qEnvironmentVariableIsSet(kCopyKilledAt))
        killed.emplace(
            testsupport::CutWrite::Named{core::App().DbFolder + "/.acme.", qEnvironmentVariable(kCopyKilledIn)},
            testsupport::CutWrite::At{qEnvironmentVariableIntValue(kCopyKilledAt), std::nullopt},
            testsupport::CutWrite::How::Kill);
    const int stopAt = qEnvironmentVariableIntValue(kCopyStopsAt);
    int steps = 0;
    CreateNewCompany({"Acme", "acme", false, {}}, 0, [&](int) {
        if (++steps == stopAt) {
            testsupport::TouchFile(folder + "/stopped");
            testsupport::WaitForFile(folder + "/never");
        }
    });
    ADD_FAILURE() << "not cut short";
}

class CreateNewLeftovers : public CreateCompanyDialog {
protected:
    // Runs the other copy to its end, cut short as the environment says.
    std::unique_ptr<QProcess> startCopy(std::vector<std::pair<QString, QString>> environment)
    {
        environment.push_back({kCopyFolder, programFolder()});
        return testsupport::StartCopy("CreateNewCopy.MakesAcme", environment);
    }
    // The hidden files beside the companies whose names start so.
    QStringList hidden(const QString& start) const
    {
        return QDir(localFolder()).entryList({start + "*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Create New as the user makes it in the dialog.
    void createNew(const QString& name, const QString& fileName)
    {
        open();
        type(*window, name, fileName);
        messages.expectOk();
        QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
        EXPECT_EQ(messages.texts(),
                  QStringList{"The new company has been created. You can access it from System Task->Company->Open"})
            << fileName.toStdString();
        messages.clear();
    }
};

// A Create New killed partway (at a write into its copy, or into the copy's
// journal) leaves its work files, the size of a company; the next Create New
// in that folder takes them away, whatever name it is given.
TEST_F(CreateNewLeftovers, AKilledCreateNewLeavesWorkFilesThatTheNextOneInTheFolderRemoves)
{
    const struct {
        const char* name;
        const char* file; // the end of the name of the file written
        int write;
    } cases[] = {
        {"at the copy's first write", ".tmp", 1},
        {"at the copy's tenth write", ".tmp", 10},
        {"at the journal's second write", ".tmp-journal", 2},
    };
    int made = 0;
    for (const auto& cut : cases) {
        SCOPED_TRACE(cut.name);
        const auto copy = startCopy({{kCopyKilledIn, cut.file}, {kCopyKilledAt, QString::number(cut.write)}});
        ASSERT_TRUE(copy->waitForFinished(testsupport::kPatienceMs));
        ASSERT_EQ(copy->exitCode(), testsupport::kKilledExitCode) << copy->readAll().toStdString();
        const QStringList left = hidden(".acme.");
        ASSERT_FALSE(left.isEmpty());
        EXPECT_TRUE(QRegularExpression("^\\.acme\\.[0-9a-f]{8}\\.tmp$").match(left.first()).hasMatch())
            << left.join(' ').toStdString();
        if (QString(cut.file) == ".tmp-journal") {
            EXPECT_EQ(left.size(), 2) << "the copy and its journal: " << left.join(' ').toStdString();
        }
        EXPECT_FALSE(QFile::exists(localFolder() + "acme.db"));

        const QString fileName = QStringLiteral("other%1").arg(++made);
        createNew("Other", fileName);
        EXPECT_EQ(hidden(".acme."), QStringList{});
        EXPECT_EQ(hidden("."), QStringList{}) << "the new company's own work file stays";
        EXPECT_TRUE(QFile::exists(localFolder() + fileName + ".db"));
    }
    // The name the killed runs had is free.
    createNew("Acme", "acme");
    EXPECT_EQ(filesIn(localFolder()), (QStringList{"acme.db", "company.db", "other1.db", "other2.db", "other3.db"}));
}

// A Create New that another copy of the program is running holds its work
// file: a Create New beside it leaves the file and its journal; once that
// copy was killed, the next one removes them.
TEST_F(CreateNewLeftovers, AWorkFileThatARunningCreateNewHoldsIsLeft)
{
    // Stopped in the middle of emptying its lists: its journal is written.
    const auto copy = startCopy({{kCopyStopsAt, "5"}});
    ASSERT_TRUE(testsupport::WaitForFile(programFolder() + "/stopped", copy.get())) << copy->readAll().toStdString();
    const QStringList held = hidden(".acme.");
    ASSERT_EQ(held.size(), 2) << held.join(' ').toStdString();
    EXPECT_TRUE(held.last().endsWith(".tmp-journal"));
    QList<QByteArray> bytes;
    for (const QString& file : held)
        bytes << testsupport::ReadFile(localFolder() + file);

    createNew("Beta", "beta");
    EXPECT_EQ(hidden(".acme."), held);
    for (qsizetype index = 0; index < held.size(); ++index)
        EXPECT_EQ(testsupport::ReadFile(localFolder() + held[index]), bytes[index]) << held[index].toStdString();

    copy->kill();
    ASSERT_TRUE(copy->waitForFinished(testsupport::kPatienceMs));
    createNew("Gamma", "gamma");
    EXPECT_EQ(hidden("."), QStringList{});
    EXPECT_EQ(filesIn(localFolder()), (QStringList{"beta.db", "company.db", "gamma.db"}));
}

// A run cut short after its copy took its target's name as a second name
// leaves both names. The next Create New in the folder takes the work name
// alone: the file lives on under its other name, listed or not, as it was.
// A file this copy has open (the current company) is left under both names:
// opening and closing it would drop this copy's locks on it.
TEST_F(CreateNewLeftovers, AWorkFileThatHasAnotherNameLosesItsWorkNameAlone)
{
    const QString listed = localFolder() + "listed.db";
    const QString unlisted = localFolder() + "unlisted.db";
    for (const QString& file : {listed, unlisted})
        ASSERT_TRUE(QFile::copy(databasePath(), file));
    for (const QString& file : {listed, unlisted, databasePath()}) {
        const QString workName = localFolder() + "." + QFileInfo(file).completeBaseName() + ".0badf00d.tmp";
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(workName).constData()), 0);
    }
    core::WriteCompanyRecord(1, {"Listed", localFolder(), "listed", 1});
    core::WriteHistoryNumber(core::kHistoryCompanyCount, 1);
    const QByteArray sound = testsupport::ReadFile(listed);

    createNew("Other", "other");
    EXPECT_TRUE(testsupport::ReadFile(listed) == sound) << "the listed company changed";
    EXPECT_TRUE(testsupport::ReadFile(unlisted) == sound) << "the unlisted company changed";
    EXPECT_EQ(filesIn(localFolder()).join(' ').toStdString(),
              ".company.0badf00d.tmp company.db listed.db other.db unlisted.db");
    EXPECT_EQ(scalar("select count(*) from rights").toInt(), 1) << "the current company still reads";

    // The unlisted company stays in the way of its name, as any file would.
    open();
    type(*window, "Unlisted", "unlisted");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts().join('|').toStdString(), "A file of this name already exists in the chosen folder.");
    EXPECT_TRUE(testsupport::ReadFile(unlisted) == sound) << "the unlisted company changed";
    EXPECT_EQ(companyCount(), 2.0);
}

const char* const kSharedFolder = "VELLMARK_SHARED_FOLDER";
const char* const kInstallationB = "VELLMARK_INSTALLATION_B";

// The saves installation B makes into beta.db, a company of its own in the
// shared server folder, before and after the other installation's Create New.
const char* const kBetaSaves[2] = {
    "insert into expenses (exp_id, exp_details) values (9001, 'B'), (9002, 'B'), (9003, 'B')",
    "insert into expenses (exp_id, exp_details) values (9004, 'B'), (9005, 'B'), (9006, 'B')",
};

// Installation B, with its own program folder and record files: it keeps its
// company beta open in the shared folder and saves into it, one save at a
// time, before and after the other installation's Create New there.
TEST(CreateNewCopy, InstallationBSavesInBeta)
{
    const QString program = qEnvironmentVariable(kInstallationB);
    if (program.isEmpty())
        GTEST_SKIP() << "run by the tests of a shared server folder, as another installation";
    platform::sys::SetProgramFolder(program);
    core::WriteCompanyRecord(1, {"Beta", qEnvironmentVariable(kSharedFolder) + "/", "beta", 1});
    core::WriteHistoryNumber(core::kHistoryCompanyCount, 1);
    core::App().DbFolder = qEnvironmentVariable(kSharedFolder);
    core::App().DbFileName = "/beta";
    platform::db::OpenDatabase(core::App().DatabasePath());
    platform::db::Execute(core::DbConnection(), kBetaSaves[0]);
    testsupport::TouchFile(program + "/saved");
    ASSERT_TRUE(testsupport::WaitForFile(program + "/cleaned"));
    platform::db::Execute(core::DbConnection(), kBetaSaves[1]);
    platform::db::CloseDatabase();
}

// A Create New in a shared server folder meets another installation's
// company that a Create New of that installation, cut short, left also under
// its work name, unheld, while that installation saves into it: the work name
// goes, the company and every save made into it stay; a Create New of its
// name is refused as for any file that exists, and changes nothing.
TEST_F(CreateNewLeftovers, AnotherInstallationsCompanyInASharedFolderKeepsEverySaveMadeIntoIt)
{
    QTemporaryDir server;
    QTemporaryDir installationB;
    const QString shared = server.path() + "/";
    const QString beta = shared + "beta.db";
    ASSERT_TRUE(QFile::copy(databasePath(), shared + "company.db"));
    ASSERT_TRUE(QFile::copy(databasePath(), beta));
    ASSERT_EQ(::link(QFile::encodeName(beta).constData(), QFile::encodeName(shared + ".beta.0badf00d.tmp").constData()),
              0);
    // This installation works on its own company in the server folder.
    platform::db::CloseDatabase();
    platform::db::OpenDatabase(shared + "company.db");
    core::App().DbFolder = server.path();

    const auto copy = testsupport::StartCopy("CreateNewCopy.InstallationBSavesInBeta",
                                             {{kSharedFolder, server.path()}, {kInstallationB, installationB.path()}});
    ASSERT_TRUE(testsupport::WaitForFile(installationB.path() + "/saved", copy.get())) << copy->readAll().toStdString();
    open();
    QTest::mouseClick(window->opt_Server, Qt::LeftButton);
    type(*window, "Gamma", "gamma");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts(),
              QStringList{"The new company has been created. You can access it from System Task->Company->Open"});
    messages.clear();
    EXPECT_EQ(filesIn(shared).join(' ').toStdString(), "beta.db company.db gamma.db");
    testsupport::TouchFile(installationB.path() + "/cleaned");
    ASSERT_TRUE(testsupport::CopyPassed(*copy));

    ASSERT_TRUE(QFile::exists(beta));
    {
        OtherCompany saved(beta);
        EXPECT_EQ(saved
                      .scalar("select group_concat(exp_id) from (select exp_id from expenses "
                              "where exp_details = 'B' order by exp_id)")
                      .toString(),
                  "9001,9002,9003,9004,9005,9006");
        EXPECT_EQ(saved.scalar("PRAGMA integrity_check").toString(), "ok");
    }

    // Beta is no company of this installation, yet its name is taken.
    const QByteArray kept = testsupport::ReadFile(beta);
    type(*window, "Beta", "beta");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts().join('|').toStdString(), "A file of this name already exists in the chosen folder.");
    EXPECT_TRUE(testsupport::ReadFile(beta) == kept) << "beta changed";
    EXPECT_EQ(filesIn(shared).join(' ').toStdString(), "beta.db company.db gamma.db");
    EXPECT_EQ(companyCount(), 1.0);
}

} // namespace
