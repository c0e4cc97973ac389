// The projects list driven as a user would, inside a main-window area: add
// with capitals and the duplicate test, rename, delete guarded by the
// project's tasks, and the quick-add window that closes after a new project.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "core/AppState.h"
#include "core/ScreenSwitcher.h"
#include "masters/QuickAdd.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "support/CompanyFixture.h"
#include "support/ScreenFixture.h"
#include "support/Controls.h"
#include "time/Projects.h"
#include "time/frm_Projects.h"

using core::App;
using namespace worktime;

namespace {

// Screen number of the projects and tasks screen; SetUp sets it as CurrentScreen, and the tests
// expect it there again after the quick-add closes.
constexpr int kProjectsAndTasks = 19;

class ProjectsWindow : public testsupport::CompanyFixture {
protected:
    // Empties project_employee and tasks before projects, so each test starts with no projects and
    // no rows pointing at one, then shows the area the quick-add window opens in.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        App().AppTitle = "Vellmark Software - Acme";
        App().CurrentScreen = kProjectsAndTasks;
        exec("delete from project_employee");
        exec("delete from tasks");
        exec("delete from projects");
        area = std::make_unique<testsupport::ScreenArea>();
        ASSERT_TRUE(testsupport::ShowExposed(area->get()));
    }

    // Destroys the area, and any window still in it, before the fixture's own teardown.
    void TearDown() override
    {
        area.reset();
        CompanyFixture::TearDown();
    }

    // Opens the list as the "+" of the projects and tasks screen does.
    void open()
    {
        // The flag marks the window as opened from the projects and tasks screen; the last test
        // shows what a close does without it.
        App().MasterScreenOpen = true;
        window = ShowProjectsQuickAdd();
        ASSERT_NE(window, nullptr);
    }

    // Clears the name with select-all and Backspace, sent as keys rather than setText so the
    // window reacts as it does to typing, then types the text.
    void type(const QString& text)
    {
        window->txt_Name->setFocus();
        window->txt_Name->selectAll();
        QTest::keyClick(window->txt_Name, Qt::Key_Backspace);
        QTest::keyClicks(window->txt_Name, text);
    }

    // Asserts the button is enabled first, since a click on a disabled button would pass without
    // doing anything.
    void click(platform::ui::CommandButton* button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Searches column 2, the project name, from row 1 because row 0 holds the titles, and clicks
    // that cell.
    void choose(const QString& name)
    {
        auto* grid = window->grd_Projects;
        for (int row = 1; row < grid->rows(); ++row)
            if (grid->textMatrix(row, 2) == name) {
                testsupport::ClickGridCell(grid, row, 2);
                return;
            }
        FAIL() << "no row " << name.toStdString();
    }

    // Names come in project_id order, so an edit shows in place and a new project comes last.
    QStringList storedNames()
    {
        QStringList names;
        platform::db::Statement rows("select project_name from projects order by project_id");
        rows.exec();
        while (rows.next())
            names << rows.value("project_name").toString();
        return names;
    }

    std::unique_ptr<testsupport::ScreenArea> area;
    QPointer<frm_Projects> window;
};

TEST_F(ProjectsWindow, OpensEmptyWithOnlyAddAndNoPrint)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Projects");
    EXPECT_EQ(window->findChild<QWidget*>("cmd_Print"), nullptr);
    EXPECT_TRUE(window->cmd_Add->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());
    EXPECT_EQ(window->mode(), "Add");
    // No projects: the titles and one empty row, which chooses nothing.
    auto* grid = window->grd_Projects;
    EXPECT_EQ(grid->textMatrix(0, 0), "Sl");
    EXPECT_EQ(grid->textMatrix(0, 1), "project_id");
    EXPECT_EQ(grid->textMatrix(0, 2), "Project");
    EXPECT_EQ(grid->colWidth(1), 0);
    ASSERT_EQ(grid->rows(), 2);
    // Clicking the empty row leaves the window in Add with an empty name.
    testsupport::ClickGridCell(grid, 1, 2);
    EXPECT_EQ(window->mode(), "Add");
    EXPECT_TRUE(window->txt_Name->text().isEmpty());
    type("x");
    EXPECT_TRUE(window->cmd_Save->isEnabled());
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(ProjectsWindow, SavingANewProjectStoresItsCapitalsAndClosesTheQuickAdd)
{
    int reloads = 0;
    App().Login.CurrentRightsId = 2;
    App().Login.CurrentRights = QString(32, QLatin1Char('1'));
    // The caller counts its reload callback; a save in the quick-add makes it run once, through
    // the caller's Timer1.
    masters::QuickAddCaller caller([&] { ++reloads; }, nullptr);
    ASSERT_TRUE(caller.open([] { return static_cast<QWidget*>(ShowProjectsQuickAdd()); }, kProjectsAndTasks, QString(),
                            nullptr));
    window = ProjectsQuickAddWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(App().MasterScreenOpen);

    // The test compares the stored form trimmed, in any case.
    exec("insert into projects(project_id,project_name) values(4,'Web Shop')");
    // " WEB shop " with blanks and other capitals still matches the stored "Web Shop", so Save is
    // refused with focus back on the name.
    type("  WEB shop ");
    messages.expectOk();
    click(window->cmd_Save);
    EXPECT_EQ(messages.last().text, kProjectExists);
    EXPECT_EQ(window->focusWidget(), window->txt_Name);
    EXPECT_EQ(storedNames(), QStringList{"Web Shop"});

    // Runs of blanks collapse to one and each word gets a capital, so "new   office move" is
    // stored as "New Office Move". It gets id 5, one past the highest stored 4, and today's date.
    type("new   office move");
    messages.expectOk();
    click(window->cmd_Save);
    EXPECT_EQ(messages.last().text, "Stored Successfully");
    EXPECT_EQ(messages.last().title, "Vellmark Software - Acme");
    EXPECT_EQ(storedNames(), (QStringList{"Web Shop", "New Office Move"}));
    EXPECT_EQ(scalar("select project_id from projects where project_name='New Office Move'").toInt(), 5);
    EXPECT_EQ(scalar("select date_created from projects where project_id=5").toString(), "2026-03-10");

    // The window is gone, the flag cleared, the calling screen left as it was.
    QTest::qWait(1);
    // The short wait lets the deferred deletion run, after which the QPointer reads null.
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ProjectsQuickAddWindow(), nullptr);
    EXPECT_TRUE(area->get()->subWindowList().isEmpty());
    EXPECT_FALSE(App().MasterScreenOpen);
    EXPECT_EQ(App().CurrentScreen, kProjectsAndTasks);
    // Waits at most 50 rounds of 5 ms for the caller's timer to fire the reload.
    for (int i = 0; i < 50 && caller.Timer1->isActive(); ++i)
        QTest::qWait(5);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(ProjectsWindow, EditKeepsTheWindowOpenAndTestsOtherProjectsOnly)
{
    exec("insert into projects(project_id,project_name) values(1,'Alpha'),(2,'Beta')");
    open();
    choose("Beta");
    EXPECT_EQ(window->mode(), "Edit");
    EXPECT_EQ(window->chosenKey(), 2);
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_TRUE(window->cmd_Modify->isEnabled());

    // " alpha " matches the other project Alpha and is refused.
    type(" alpha ");
    messages.expectOk();
    click(window->cmd_Modify);
    EXPECT_EQ(messages.last().text, kProjectExists);
    EXPECT_EQ(storedNames(), (QStringList{"Alpha", "Beta"}));

    // Its own name in other capitals passes.
    type("beta two");
    messages.expectOk();
    click(window->cmd_Modify);
    EXPECT_EQ(messages.last().text, "Edited Successfully");
    EXPECT_EQ(storedNames(), (QStringList{"Alpha", "Beta Two"}));
    EXPECT_EQ(scalar("select date_modified from projects where project_id=2").toString(), "2026-03-10");
    // After Modify the window returns to Add with an empty name but, opened without a caller,
    // stays open.
    EXPECT_EQ(window->mode(), "Add");
    EXPECT_TRUE(window->txt_Name->text().isEmpty());
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(App().MasterScreenOpen);

    // A name with an apostrophe is stored as typed.
    choose("Alpha");
    // Only the first letter after a blank is raised, so "o'neil fit-out" becomes "O'neil Fit-out",
    // and the apostrophe is stored as typed.
    type("o'neil fit-out");
    messages.expectOk();
    click(window->cmd_Modify);
    EXPECT_EQ(storedNames(), (QStringList{"O'neil Fit-out", "Beta Two"}));
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(ProjectsWindow, DeleteIsRefusedWhileTheProjectHasTasksAndAsksFirst)
{
    exec("insert into projects(project_id,project_name) values(1,'Alpha'),(2,'Beta')");
    exec("insert into tasks(task_id,project_id,task_name) values(7,1,'Design')");
    open();

    // Alpha owns task 7, so Delete is refused at once with an information box and no question.
    choose("Alpha");
    messages.expectOk();
    click(window->cmd_Delete);
    EXPECT_EQ(messages.last().text, kProjectHasTasks);
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Information);
    EXPECT_EQ(window->focusWidget(), window->txt_Name);
    EXPECT_EQ(storedNames(), (QStringList{"Alpha", "Beta"}));

    // expectNo answers the question and nothing is deleted; the next round answers yes and then
    // the success box.
    choose("Beta");
    messages.expectNo();
    click(window->cmd_Delete);
    EXPECT_EQ(messages.last().text, "Are you sure to delete?");
    EXPECT_TRUE(messages.last().yesNo);
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Question);
    EXPECT_EQ(storedNames(), (QStringList{"Alpha", "Beta"}));

    messages.expectYes();
    messages.expectOk();
    click(window->cmd_Delete);
    EXPECT_EQ(messages.last().text, "Deleted Successfully");
    EXPECT_EQ(storedNames(), QStringList{"Alpha"});
    EXPECT_EQ(window->mode(), "Add");
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(ProjectsWindow, ClosingByHandClearsTheFlagAndAStrayCloseSetsNoScreen)
{
    open();
    // A second "+" brings the open window forward rather than a second one.
    EXPECT_EQ(ShowProjectsQuickAdd(), window.data());
    // A second open returned the window already open, so the area still holds one sub-window.
    EXPECT_EQ(area->get()->subWindowList().size(), 1);
    ASSERT_TRUE(CloseProjectsQuickAdd());
    QTest::qWait(1);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(App().MasterScreenOpen);
    EXPECT_EQ(App().CurrentScreen, kProjectsAndTasks);

    // Opened without the flag, its close sets CurrentScreen to 0.
    window = ShowProjectsQuickAdd();
    ASSERT_TRUE(CloseProjectsQuickAdd());
    EXPECT_EQ(App().CurrentScreen, 0);
    // A close with no window open still returns true.
    EXPECT_TRUE(CloseProjectsQuickAdd());
}

} // namespace
