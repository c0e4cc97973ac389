// The four name lists driven as a user would: add, rename, delete with its
// guard and question, duplicates, and the print of the whole list.
#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "core/AppState.h"
#include "core/ReportKinds.h"
#include "core/frm_Report.h"
#include "masters/SingleNameLists.h"
#include "platform/db/Db.h"
#include "masters/frm_Business_Fields.h"
#include "masters/frm_Departments.h"
#include "masters/frm_Designations.h"
#include "masters/frm_Suppliers.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "support/Controls.h"
#include "support/ScreenFixture.h"

using namespace masters;
using platform::ui::Icon;

namespace {

// What differs between the four windows.
struct ListCase {
    // label names the test instance, make builds a fresh window, and list returns the
    // SingleNameList that supplies the table, columns, messages, header and report kind.
    const char* label;
    std::function<SingleNameScreen*()> make;
    const SingleNameList& (*list)();
    // nameBox and grid are object names that SetUp looks up with findChild.
    const char* nameBox;
    const char* grid;
    const char* caption;         // the report window's caption
    // referenceInsert binds :key to a row's key, so that row counts as in use.
    const char* referenceInsert; // a row that refers to key :key
    Icon inUseIcon;
    // The first two lists trim outer blanks and keep inner runs; the last two also collapse inner
    // runs and capitalise each word, so "sales   manager" becomes "Sales Manager".
    const char* typedSpaced;  // typed with blanks around and inside
    const char* storedSpaced; // how it is stored
};

// Test listings name the list rather than dump the case's bytes.
void PrintTo(const ListCase& listCase, std::ostream* out)
{
    *out << listCase.label;
}

const ListCase kCases[] = {
    {"BusinessFields", [] { return new frm_Business_Fields; }, BusinessFieldsList, "txt_Name", "grd_Business_Fields",
     "BUSINESS FIELDS",
     "insert into customer_business_fields(customer_business_fields_id,customer_id,business_field_id) "
     "values(1,1,:key)",
     Icon::Exclamation, "  retail   trade ", "retail   trade"},
    {"Departments", [] { return new frm_Departments; }, DepartmentsList, "txt_DepartmentName", "grd_Departments",
     "DEPARTMENTS", "insert into employees(emp_id,emp_firstname,emp_dept,emp_desig) values(50,'X',:key,0)",
     Icon::Exclamation, "  sales  team ", "sales  team"},
    {"Designations", [] { return new frm_Designations; }, DesignationsList, "txt_Name", "grd_Designations",
     "DESIGNATIONS",
     "insert into contact_persons(contact_id,customer_id,contact_name,contact_designation) "
     "values(1,1,'X',:key)",
     Icon::Information, "sales   manager", "Sales Manager"},
    {"Suppliers", [] { return new frm_Suppliers; }, SuppliersList, "txt_Name", "grd_Suppliers", "SUPPLIERS",
     "insert into expenses(exp_id,exp_supplier) values(1,:key)", Icon::Information, "acme   paper co", "Acme Paper Co"},
};

class SingleNameWindow : public testsupport::ScreenFixture<SingleNameScreen>,
                         public ::testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::App().AppTitle = "Vellmark Software - Acme";
        // A window is built for each test from the case's factory, and a missing name box or grid
        // fails SetUp.
        window.reset(GetParam().make());
        ASSERT_TRUE(testsupport::ShowExposed(window.get()));
        nameBox = window->findChild<QLineEdit*>(GetParam().nameBox);
        grid = window->findChild<platform::ui::FlexGrid*>(GetParam().grid);
        ASSERT_TRUE(nameBox && grid);
    }

    const SingleNameList& list() const { return GetParam().list(); }

    void type(const QString& text)
    {
        // Select-all and then Backspace clears the box by keystroke, and keyClicks types one key
        // at a time, so the window's text-change handling runs as it would for a user; type("")
        // only clears.
        nameBox->setFocus();
        nameBox->selectAll();
        QTest::keyClick(nameBox, Qt::Key_Backspace);
        QTest::keyClicks(nameBox, text);
    }

    void addRow(int key, const QString& name)
    {
        // Rows go straight into the table, bypassing the window, with key and name bound as
        // parameters, so a quote in a name needs no escaping.
        exec(QStringLiteral("insert into %1(%2,%3) values(:key,:name)")
                 .arg(list().table, list().keyColumn, list().nameColumn),
             {{":key", key}, {":name", name}});
    }

    void clearTable() { exec(QStringLiteral("delete from %1").arg(list().table)); }

    QStringList storedNames()
    {
        QStringList names;
        platform::db::Statement rows(
            QStringLiteral("select %1 from %2 order by %3").arg(list().nameColumn, list().table, list().keyColumn));
        rows.exec();
        while (rows.next())
            names << rows.value(list().nameColumn).toString();
        return names;
    }

    int gridRow(const QString& name)
    {
        // Row 0 holds the titles, so the search starts at 1; -1 means the name is not listed.
        for (int row = 1; row < grid->rows(); ++row)
            if (grid->textMatrix(row, kNameColName) == name)
                return row;
        return -1;
    }

    void choose(const QString& name)
    {
        const int row = gridRow(name);
        ASSERT_GT(row, 0) << name.toStdString();
        // Clicking the name cell chooses the row and puts the window in edit mode.
        testsupport::ClickGridCell(grid, row, kNameColName);
    }

    void click(platform::ui::CommandButton* button)
    {
        // A disabled button would ignore the click, so this check makes a wrong enable state fail
        // at the click rather than at a later expectation.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QLineEdit* nameBox = nullptr;
    platform::ui::FlexGrid* grid = nullptr;
};

TEST_P(SingleNameWindow, SavesTheStoredFormAndReturnsToAdding)
{
    clearTable();
    click(window->cmd_Add);
    // In adding mode with an empty box, Save, Modify and Delete are all off.
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());

    type(GetParam().typedSpaced);
    // Typing enables only Save; Modify waits until a row is chosen.
    EXPECT_TRUE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    messages.expectOk();
    click(window->cmd_Save);

    EXPECT_EQ(storedNames(), QStringList{GetParam().storedSpaced});
    EXPECT_EQ(messages.last().text, list().storedMessage);
    // The box title is the application title that SetUp set.
    EXPECT_EQ(messages.last().title, "Vellmark Software - Acme");
    // The first key the list never held: a seed row's key, deleted, is not given again.
    EXPECT_EQ(scalar(QStringLiteral("select %1 from %2").arg(list().keyColumn, list().table)).toInt(),
              scalar("select highest_key from keys_given where table_name=:table", {{":table", list().table}}).toInt());
    EXPECT_EQ(scalar(QStringLiteral("select %1 from %2").arg(list().keyColumn, list().table)).toInt(),
              list().table == "departments" || list().table == "designations" ? 2 : 1);
    if (!list().createdColumn.isEmpty()) {
        EXPECT_EQ(scalar(QStringLiteral("select %1 from %2").arg(list().createdColumn, list().table)).toString(),
                  "2026-03-10");
    }
    // Back to adding, the new name listed.
    EXPECT_TRUE(nameBox->text().isEmpty());
    EXPECT_FALSE(window->editing());
    EXPECT_GT(gridRow(GetParam().storedSpaced), 0);
    // Every queued answer has been used, so every expected box appeared.
    EXPECT_EQ(messages.pending(), 0);
}

TEST_P(SingleNameWindow, RefusesDuplicatesInAnyLetterCaseButRenamesARowToItsOwnName)
{
    clearTable();
    addRow(7, "North Wing");
    addRow(8, "South Wing");
    click(window->cmd_Add);

    // A new name that is stored already, in other letters, with blanks around it.
    type("  NORTH wing ");
    messages.expectOk();
    click(window->cmd_Save);
    EXPECT_EQ(messages.last().text, list().duplicateMessage);
    EXPECT_EQ(window->focusWidget(), nameBox);
    EXPECT_EQ(nameBox->text(), "  NORTH wing ");

    // Renaming to another row's name is refused; the row is kept chosen.
    choose("South Wing");
    EXPECT_TRUE(window->editing());
    // Choosing South Wing makes its key, 8, the chosen key.
    EXPECT_EQ(window->chosenKey(), 8);
    type("north WING");
    messages.expectOk();
    click(window->cmd_Modify);
    EXPECT_EQ(messages.last().text, list().duplicateMessage);
    EXPECT_TRUE(window->editing());

    // Its own name in other letters passes and is stored as now typed.
    type("south wing");
    messages.expectOk();
    click(window->cmd_Modify);
    EXPECT_EQ(messages.last().text, list().editedMessage);
    // First-generation lists store the rename as typed; the others store their capitalised form.
    const QString renamed = list().generation == Generation::First ? "south wing" : "South Wing";
    EXPECT_EQ(storedNames(), (QStringList{"North Wing", renamed}));
    EXPECT_FALSE(window->editing());
    EXPECT_EQ(messages.pending(), 0);
}

TEST_P(SingleNameWindow, DeletesOnlyAnUnusedChosenRowAfterAYes)
{
    addRow(7, "In Use");
    addRow(8, "Spare");
    // Binding :key to 7 ties the reference row to In Use and leaves Spare free.
    exec(GetParam().referenceInsert, {{":key", 7}});
    click(window->cmd_Add);
    EXPECT_FALSE(window->cmd_Delete->isEnabled()); // nothing chosen

    choose("In Use");
    messages.expectOk();
    click(window->cmd_Delete);
    // An in-use row is refused with a single box and no question, and the row stays.
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().text, list().inUseMessage);
    EXPECT_EQ(messages.last().icon, GetParam().inUseIcon);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where %2=7").arg(list().table, list().keyColumn)), 1);

    choose("Spare");
    // Answering No to the question keeps the row, the choice and the name in the box.
    messages.expectNo();
    click(window->cmd_Delete);
    EXPECT_EQ(messages.last().text, "Are you sure to delete?");
    EXPECT_EQ(messages.last().icon, Icon::Question);
    EXPECT_TRUE(window->editing());
    EXPECT_EQ(nameBox->text(), "Spare");
    EXPECT_GT(gridRow("Spare"), 0);

    // Yes to the question and then OK to the deleted message; afterwards the window is back to
    // adding, with Delete off.
    messages.expectYes();
    messages.expectOk();
    click(window->cmd_Delete);
    EXPECT_EQ(messages.last().text, list().deletedMessage);
    EXPECT_EQ(gridRow("Spare"), -1);
    EXPECT_FALSE(window->editing());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where %2=8").arg(list().table, list().keyColumn)), 0);
    EXPECT_EQ(messages.pending(), 0);
}

TEST_P(SingleNameWindow, AnEmptyListShowsItsTitlesAndChoosesNothing)
{
    clearTable();
    click(window->cmd_Add);
    const QStringList titles = list().header.split('|');
    // An empty list still shows two rows: the titles taken from the list's |-separated header, and
    // one blank row numbered 1.
    ASSERT_EQ(grid->rows(), 2);
    for (int col = 0; col < titles.size(); ++col)
        EXPECT_EQ(grid->textMatrix(0, col), titles[col]);
    EXPECT_EQ(grid->textMatrix(1, 0), "1");

    // Clicking that blank row chooses nothing, so all three buttons stay off.
    testsupport::ClickGridCell(grid, 1, 2);
    EXPECT_FALSE(window->editing());
    EXPECT_TRUE(nameBox->text().isEmpty());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());
}

TEST_P(SingleNameWindow, ClearingTheNameOfAChosenRowDisablesSaveAndEdit)
{
    addRow(7, "Kept");
    click(window->cmd_Add);
    choose("Kept");
    EXPECT_TRUE(window->cmd_Modify->isEnabled());
    EXPECT_TRUE(window->cmd_Delete->isEnabled());
    // With the box cleared, Save and Modify go off; retyping brings back Modify but not Save,
    // because a row is still chosen.
    type("");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    // The older lists keep Delete for the chosen row; the newer ones need its name.
    EXPECT_EQ(window->cmd_Delete->isEnabled(), list().generation == Generation::First);
    type("Kept Again");
    EXPECT_TRUE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
}

TEST_P(SingleNameWindow, PrintsTheWholeListThroughTheReportWindow)
{
    // The template file name is the report kind's template name plus .rpt, and the file must be
    // installed before printing.
    const QString name = core::FindReportKind(core::Number(list().reportKind))->templateName + ".rpt";
    ASSERT_TRUE(installTemplates({name}));

    // An empty list prints too: its headings and a total of 0.
    clearTable();
    click(window->cmd_Add);
    click(window->cmd_Print);
    ASSERT_NE(core::frm_Report::Instance(), nullptr);
    ASSERT_NE(core::frm_Report::Instance()->report(), nullptr);
    // An empty list still renders one page.
    EXPECT_EQ(core::frm_Report::Instance()->report()->render(core::DbConnection())->pageCount(), 1);

    addRow(3, "Zeta O'Brien");
    addRow(4, "Alpha");
    addRow(5, "Mid");
    core::App().SetupCompanyName = "Acme Ltd";
    click(window->cmd_Add);
    choose("Mid"); // a choice does not narrow the print
    click(window->cmd_Print);

    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->report(), nullptr);
    EXPECT_EQ(report->windowTitle(), GetParam().caption);
    EXPECT_EQ(report->report()->selectionFormula(), list().reportFormula);
    // The report window takes its selection formula from the list, records the report kind in
    // App().Report.ReportType, and shows no box.
    EXPECT_EQ(core::App().Report.ReportType, core::Number(list().reportKind));
    EXPECT_EQ(messages.boxes().size(), 0u);

    // The rendered report is written as a PDF and read back through pdftotext -layout, so the
    // checks see the printed text.
    const QString pdf = programFolder() + "/" + name + ".pdf";
    platform::report::WriteReportPdf(*report->report()->render(core::DbConnection()), pdf);
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Acme Ltd"));
    EXPECT_TRUE(printed.contains(GetParam().caption));
    // Names print alphabetically, not by key: Alpha (4), Mid (5), then Zeta O'Brien (3) with its
    // quote intact; ": 3" is the count of the three rows.
    EXPECT_LT(printed.indexOf("Alpha"), printed.indexOf("Mid"));
    EXPECT_LT(printed.indexOf("Mid"), printed.indexOf("Zeta O'Brien"));
    EXPECT_TRUE(printed.contains(": 3"));
    report->close();
}

// Each instance is named by its case's label, such as Departments, rather than by an index.
INSTANTIATE_TEST_SUITE_P(Lists, SingleNameWindow, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
