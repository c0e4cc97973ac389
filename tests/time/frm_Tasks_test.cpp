// The projects and tasks window driven as a user drives it, inside a main
// window's area: the entry with its estimate, the list of a date range with
// its totals, the worked time, the search, and the choice of a task to work on.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAction>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "core/AppState.h"
#include "core/DataRoutines.h"
#include "core/MDIForm1.h"
#include "core/MenuWindows.h"
#include "core/StatusPanel.h"
#include "core/frm_Report.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "core/ScreenSwitcher.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/ListView.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/CutText.h"
#include "support/ScreenFixture.h"
#include "time/TimeScreens.h"
#include "time/frm_Projects.h"
#include "time/frm_Tasks.h"

using core::App;
using platform::ui::ComboBox;
using platform::ui::ListView;
using testsupport::Choose;
using namespace worktime;

namespace {

// Screen number of the projects and tasks screen, also used as the 1-based position of its right
// in CurrentRights.
constexpr int kTasksScreen = 19;
constexpr int kEmployee = 5;

// Picks year, then month, then day, so the day list already holds the month's days when the day is
// chosen.
void ChooseDate(ComboBox* day, ComboBox* month, ComboBox* year, const QDate& date)
{
    Choose(year, QString::number(date.year()));
    Choose(month, QLocale().monthName(date.month()));
    Choose(day, QString::number(date.day()));
}

class TasksWindow : public testsupport::CompanyFixture {
protected:
    // Sets office hours, a finance year starting in January, and a login for employee 5 with all
    // 32 rights; Bob (6) exists only to own log rows. The default search range is therefore 1
    // January to the fixture's 10 March 2026.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        core::AppState& app = App();
        app.OfficeStartTime = "09:30:00";
        app.OfficeEndTime = "17:00:00";
        app.FinanceStartMonth = 1;
        app.Login.CurrentEmpId = kEmployee;
        app.Login.CurrentRightsId = 2;
        app.Login.CurrentRights = QString(32, QLatin1Char('1'));
        testsupport::AddEmployee(kEmployee, "Ann", "Lee");
        testsupport::AddEmployee(6, "Bob", "Stone");
        exec("insert into projects(project_id,project_name) values(1,'Website'),(2,'Shop')");
        // Task 3 starts before the default range (1 Jan to today, 10 Mar 2026).
        exec("insert into tasks(task_id,project_id,task_name,total_hours,cost_hour,starting_date,closing_date) values"
             "(1,1,'Design',16,20,'2026-03-01','2026-03-02'),"
             "(2,1,'Build',12,25.5,'2026-02-10','2026-02-11'),"
             "(3,2,'Launch',8,10,'2025-12-28','2025-12-28')");
        // A 1200 by 900 area gives the window room for the worked-time drop-down, which one test
        // requires to lie within the window.
        area = std::make_unique<testsupport::ScreenArea>(QSize(1200, 900));
        ASSERT_TRUE(testsupport::ShowExposed(area->get()));
        // Registers the time screens so that ShowScreenWindow(kTasksScreen) builds a frm_Tasks.
        RegisterScreens();
    }

    // Clears the forced-choice flag and the registrations that SetUp and the tests leave behind,
    // then destroys the area before the fixture's teardown.
    void TearDown() override
    {
        App().MustChooseProject = false;
        core::UnregisterScreenWindow(kTasksScreen);
        core::UnregisterMenuWindow(core::MenuWindow::ArrivalEntry);
        area.reset();
        CompanyFixture::TearDown();
    }

    // Opens through the screen switcher as the menu does; window is a QPointer, so it reads null
    // once the screen is deleted.
    frm_Tasks* open()
    {
        window = qobject_cast<frm_Tasks*>(core::ShowScreenWindow(kTasksScreen));
        EXPECT_TRUE(window);
        return window;
    }

    // The list's tasks as "project/task", top row first.
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < window->lvw_Tasks->count(); ++i) {
            const auto* item = window->lvw_Tasks->item(i);
            names << item->text(0) + "/" + ListView::subItem(item, 1);
        }
        return names;
    }

    // Clicks the first row whose column 1 holds the task name; the click loads that task into the
    // entry in Edit mode.
    void clickTask(const QString& task)
    {
        ListView* list = window->lvw_Tasks;
        for (int i = 0; i < list->count(); ++i)
            if (ListView::subItem(list->item(i), 1) == task) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
                return;
            }
        FAIL() << "no task " << task.toStdString();
    }

    // Makes the row current before setting the check state, as a user's tick does; the choice mode
    // acts on the tick.
    void tick(const QString& task, bool on = true)
    {
        ListView* list = window->lvw_Tasks;
        for (int i = 0; i < list->count(); ++i)
            if (ListView::subItem(list->item(i), 1) == task) {
                list->setCurrentItem(list->item(i));
                list->item(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); // as the user's tick
                return;
            }
        FAIL() << "no task " << task.toStdString();
    }

    int ticked() const { return window->lvw_Tasks->checkedCount(); }

    // Chooses the project, replaces the task name through key events so the window's edit handlers
    // run, then sets both estimate dates.
    void enter(const QString& project, const QString& task, const QDate& start, const QDate& close)
    {
        Choose(window->cmb_Projects, project);
        window->txt_Task->setFocus();
        window->txt_Task->selectAll();
        QTest::keyClick(window->txt_Task, Qt::Key_Backspace);
        QTest::keyClicks(window->txt_Task, task);
        ChooseDate(window->cmb_DayEstimatedStarting, window->cmb_MonthEstimatedStarting,
                   window->cmb_YearEstimatedStarting, start);
        ChooseDate(window->cmb_DayEstimatedClosing, window->cmb_MonthEstimatedClosing, window->cmb_YearEstimatedClosing,
                   close);
    }

    std::unique_ptr<testsupport::ScreenArea> area;
    QPointer<frm_Tasks> window;
};

// The default range leaves out Launch, which starts on 28 December 2025. Hours become days at 8 a
// day: Design's 16 hours is 2 days and Build's 12 hours is 1.5, so the totals read 28 and 3.5, and
// the entry's default one-day estimate reads 8.
TEST_F(TasksWindow, OpensOnTheYearsTasksWithTotalsAndNoChoice)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Projects/Tasks");
    EXPECT_FALSE(window->choiceMode());
    EXPECT_FALSE(window->cmd_Start->isVisible());
    EXPECT_FALSE(window->lvw_Tasks->checkBoxes());
    EXPECT_EQ(window->searchFrom(), QDate(2026, 1, 1));
    EXPECT_EQ(window->searchTo(), QDate(2026, 3, 10));
    EXPECT_EQ(listed(), (QStringList{"Website/Build", "Website/Design"}));
    const auto* design = window->lvw_Tasks->item(1);
    // Each row's key is "T" followed by the task id.
    EXPECT_EQ(ListView::key(design), "T1");
    EXPECT_EQ(ListView::subItem(design, 2), "16");
    EXPECT_EQ(ListView::subItem(design, 4), "01-Mar-2026");
    EXPECT_EQ(ListView::subItem(design, 6), "2"); // 16 hours of 8-hour days (09:30 to 17:00)
    EXPECT_EQ(ListView::subItem(window->lvw_Tasks->item(0), 6), "1.5");
    EXPECT_EQ(window->txt_TotalHours->text(), "28");
    EXPECT_EQ(window->txt_TotalDays->text(), "3.5");
    EXPECT_EQ(window->txt_EstimateHours->text(), "8");
    EXPECT_EQ(window->txt_Worked->text(), "00:00:00");
    EXPECT_EQ(window->cmb_Projects->currentText(), "Select");
    EXPECT_EQ(window->cmb_s_Projects->currentText(), "All");
    EXPECT_EQ(window->cmb_s_Tasks->currentText(), "All");
    EXPECT_EQ(window->cmb_Print->count(), 3);
    EXPECT_EQ(window->entryMode(), "Add");
    for (auto* button : {window->cmd_Save, window->cmd_Edit, window->cmd_Delete})
        EXPECT_FALSE(button->isEnabled());
    // The totals stand under their columns.
    QCoreApplication::processEvents();
    // Gives a widget's left edge in window coordinates; the hours total must start at the same x
    // as column 2's section within the list's viewport.
    const auto left = [&](QWidget* w) { return w->mapTo(window, QPoint(0, 0)).x(); };
    EXPECT_EQ(left(window->txt_TotalHours) - left(window->lvw_Tasks->viewport()),
              window->lvw_Tasks->header()->sectionViewportPosition(2));
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(TasksWindow, SaveEditAndDeleteATask)
{
    open();
    const QDate day(2026, 3, 5);
    // A close before the start: no estimate and no Save.
    enter("Website", "test  plan", day, day.addDays(-1));
    // A closing day before the starting day gives an estimate of 0 and keeps Save disabled; 5 to 7
    // March later gives 3 days of 8 hours, 24.
    EXPECT_EQ(window->txt_EstimateHours->text(), "0");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    ChooseDate(window->cmb_DayEstimatedClosing, window->cmb_MonthEstimatedClosing, window->cmb_YearEstimatedClosing,
               day);
    EXPECT_EQ(window->txt_EstimateHours->text(), "8");
    ChooseDate(window->cmb_DayEstimatedClosing, window->cmb_MonthEstimatedClosing, window->cmb_YearEstimatedClosing,
               day.addDays(2));
    EXPECT_EQ(window->txt_EstimateHours->text(), "24");
    // The trailing x is not taken, so 12.5 is stored. "test  plan" is stored as "Test Plan", and
    // the hours total becomes 28 + 24 = 52.
    QTest::keyClicks(window->txt_CostHour, "12.5x");
    ASSERT_TRUE(window->cmd_Save->isEnabled());
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.texts(), QStringList{"Stored Successfully"});
    EXPECT_EQ(scalar("select project_id||'|'||task_name||'|'||total_hours||'|'||cost_hour||'|'||starting_date||'|'||"
                     "closing_date from tasks where task_id=4"),
              "1|Test Plan|24.0|12.5|2026-03-05|2026-03-07");
    EXPECT_EQ(listed(), (QStringList{"Website/Build", "Website/Design", "Website/Test Plan"}));
    EXPECT_EQ(window->txt_TotalHours->text(), "52");
    EXPECT_TRUE(window->txt_Task->text().isEmpty());

    // The same name in the same project is refused; in another project it is a task of its own.
    enter("Website", "DESIGN", day, day);
    // "DESIGN" matches Website's Design whatever the capitals and is refused; in Shop it is saved,
    // as "Design".
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "This task already exists in this project");
    EXPECT_EQ(count("tasks"), 4);
    Choose(window->cmb_Projects, "Shop");
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "Stored Successfully");
    EXPECT_EQ(count("tasks"), 5);

    // A click shows the stored estimate, not the one the dates give, and the worked time.
    exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status) values"
         "(1,1,5,'2026-03-01','08:00:00','20:00:00',1),(2,1,5,'2026-03-02','20:00:00','08:00:00',1),"
         "(3,1,5,'2026-03-03','09:00:00','10:01:01',1),(4,1,6,'2026-03-04','09:00:00',null,1)");
    // Ann's periods are 12 hours, 12 hours across midnight and 1:01:01, 25:01:01 in all. Bob's
    // period has no out time and adds nothing, so the task's worked time equals Ann's total.
    clickTask("Design");
    EXPECT_EQ(window->entryMode(), "Edit");
    EXPECT_EQ(window->selectedTaskId(), 1);
    EXPECT_EQ(window->cmb_Projects->currentText(), "Website");
    EXPECT_EQ(window->txt_Task->text(), "Design");
    EXPECT_EQ(window->estimatedStarting(), QDate(2026, 3, 1));
    EXPECT_EQ(window->estimatedClosing(), QDate(2026, 3, 2));
    EXPECT_EQ(window->txt_EstimateHours->text(), "16");
    EXPECT_EQ(window->txt_CostHour->text(), "20");
    EXPECT_EQ(window->txt_Worked->text(), "25:01:01");
    ASSERT_EQ(window->lvw_ProjectLog->count(), 2);
    EXPECT_EQ(ListView::subItem(window->lvw_ProjectLog->item(0), 1), "25:01:01");
    EXPECT_EQ(window->lvw_ProjectLog->item(1)->text(0), "Bob Stone");
    EXPECT_EQ(ListView::subItem(window->lvw_ProjectLog->item(1), 1), "00:00:00"); // open periods count nothing
    // The per-employee list stays hidden until the drop-down button opens it.
    EXPECT_FALSE(window->lvw_ProjectLog->isVisible());
    window->cmd_WorkedDown->click();
    EXPECT_TRUE(window->lvw_ProjectLog->isVisible());
    // The area must be the active window before Esc in the cost box reaches the window and closes
    // the list.
    area->get()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(area->get()));
    window->txt_CostHour->setFocus();
    QTest::keyClick(window->txt_CostHour, Qt::Key_Escape);
    EXPECT_FALSE(window->lvw_ProjectLog->isVisible());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    ASSERT_TRUE(window->cmd_Edit->isEnabled());

    // Edit keeps the name test to other tasks and moves the task to another project.
    window->txt_Task->setText("build");
    messages.expectOk();
    window->cmd_Edit->click();
    EXPECT_EQ(messages.last().text, "This task already exists in this project");
    // Moved to Shop, "design" meets the Shop task saved above as "Design" and is refused. The
    // third name passes, and the task keeps its 16 stored hours.
    window->txt_Task->setText("design");
    Choose(window->cmb_Projects, "Shop");
    messages.expectOk();
    window->cmd_Edit->click();
    EXPECT_EQ(messages.last().text, "This task already exists in this project");
    window->txt_Task->setText("design review");
    messages.expectOk();
    window->cmd_Edit->click();
    EXPECT_EQ(messages.last().text, "Edited Successfully");
    EXPECT_EQ(scalar("select project_id||'|'||task_name||'|'||total_hours from tasks where task_id=1"),
              "2|Design Review|16.0");
    EXPECT_EQ(window->entryMode(), "Add");

    // A task an employee started stays; another is deleted after the question.
    exec("insert into project_employee(project_employee_id,task_id,emp_id) values(1,1,5)");
    // Task 1's project_employee row makes Delete refuse without asking. Build has none, so the
    // question comes, and No leaves all 5 tasks.
    clickTask("Design Review");
    messages.expectOk();
    window->cmd_Delete->click();
    EXPECT_EQ(messages.last().text, "This task linked with Employee(s). Can not delete");
    clickTask("Build");
    messages.expectNo();
    window->cmd_Delete->click();
    EXPECT_EQ(messages.last().text, "Are you sure to delete?");
    EXPECT_EQ(count("tasks"), 5);
    messages.expectYes();
    messages.expectOk();
    window->cmd_Delete->click();
    EXPECT_EQ(messages.last().text, "Deleted Successfully");
    EXPECT_FALSE(scalar("select task_id from tasks where task_id=2").isValid());
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(TasksWindow, TheCostPerHourIsShownAsStoredAndEditStoresWhatIsTyped)
{
    // The cases are the shown text kept, a four-place fraction, and a large number with a
    // fraction. Each is stored exactly and shown back in the shortest form that reads as the
    // stored double.
    exec("update tasks set cost_hour=0.125 where task_id=1");
    open();
    clickTask("Design");
    EXPECT_EQ(window->txt_CostHour->text(), "0.125");
    struct Case {
        const char* typed; // "" keeps the text the click showed
        double stored;
    };
    const Case cases[] = {{"", 0.125}, {"0.3333", 0.3333}, {"1234567.125", 1234567.125}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clickTask("Design");
        if (*c.typed) {
            window->txt_CostHour->clear();
            QTest::keyClicks(window->txt_CostHour, c.typed);
        }
        messages.expectOk();
        window->cmd_Edit->click();
        EXPECT_EQ(messages.last().text, "Edited Successfully");
        EXPECT_DOUBLE_EQ(scalar("select cost_hour from tasks where task_id=1").toDouble(), c.stored);
        clickTask("Design");
        // QString::number with FloatingPointShortest gives 0.125, 0.3333 and 1234567.125 here, the
        // same text the click must show.
        EXPECT_EQ(window->txt_CostHour->text(), QString::number(c.stored, 'f', QLocale::FloatingPointShortest));
    }
}

// The cost per hour takes twelve characters but no figure beyond the largest:
// a key or a paste beyond is taken back in words naming the limit, and Edit
// stores what the box kept.
TEST_F(TasksWindow, ACostPerHourBeyondTheLargestFigureIsRefusedTypedOrPasted)
{
    open();
    clickTask("Design");
    const QString refused = "Cost/Hour may not exceed 999,999,999.99";
    // Each case starts from "20" selected. Typed, the first nine digits replace it and the tenth
    // is refused with one box, leaving 100000000. Pasted, twelve digits are refused whole, leaving
    // "20". The largest figure is taken without a box.
    const struct {
        const char* name;
        const char* text;
        bool pasted;
        const char* kept;
        bool refused;
    } cases[] = {
        {"ten digits typed", "1000000000", false, "100000000", true},
        {"twelve digits pasted", "999999999999", true, "20", true},
        {"the largest pasted", "999999999.99", true, "999999999.99", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->txt_CostHour->setText("20");
        window->txt_CostHour->selectAll();
        messages.clear();
        if (c.refused)
            messages.expectOk();
        if (c.pasted)
            window->txt_CostHour->insert(c.text);
        else
            QTest::keyClicks(window->txt_CostHour, c.text);
        EXPECT_EQ(messages.texts(), c.refused ? QStringList{refused} : QStringList());
        EXPECT_EQ(window->txt_CostHour->text(), c.kept);
    }
    messages.clear();
    messages.expectOk();
    window->cmd_Edit->click();
    EXPECT_EQ(messages.texts(), QStringList{"Edited Successfully"});
    // The last case left 999999999.99 in the box, and Edit stores exactly that.
    EXPECT_EQ(scalar("select cost_hour from tasks where task_id=1").toDouble(), 999999999.99);
}

TEST_F(TasksWindow, APeriodOpenMoreThanADayCountsItsWholeDaysInAListThatStaysOnTheScreen)
{
    ASSERT_TRUE(installTemplates({"CRT_PROJECT_EMPLOYEE_HOURS.rpt"}));
    // Opened at 16:00, closed at 17:00 the next day; and one across midnight stored without its date.
    exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status,out_date) values"
         "(1,1,5,'2026-03-01','16:00:00','17:00:00',1,'2026-03-02'),(2,1,6,'2026-03-03','22:00:00','01:00:00',1,null)");
    open();
    clickTask("Design");
    // The first period runs from 16:00 on 1 March to 17:00 on 2 March by its out_date, 25 hours.
    // The second has no out_date and crosses midnight, 22:00 to 01:00, 3 hours. Together they make
    // 28:00:00.
    EXPECT_EQ(window->txt_Worked->text(), "28:00:00");
    ASSERT_EQ(window->lvw_ProjectLog->count(), 2);
    EXPECT_EQ(ListView::subItem(window->lvw_ProjectLog->item(0), 1), "25:00:00");
    EXPECT_EQ(ListView::subItem(window->lvw_ProjectLog->item(1), 1), "03:00:00");
    window->cmd_WorkedDown->click();
    ASSERT_TRUE(window->lvw_ProjectLog->isVisible());
    EXPECT_TRUE(window->rect().contains(window->lvw_ProjectLog->geometry()))
        << "the list at " << window->lvw_ProjectLog->x() << "," << window->lvw_ProjectLog->y() << " size "
        << window->lvw_ProjectLog->width() << "x" << window->lvw_ProjectLog->height() << " in " << window->width()
        << "x" << window->height();

    // Position 2 is the employee hours report, which must show each employee's time and the total.
    window->cmb_Print->setListIndex(2);
    window->cmd_Print->click();
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    const QStringList texts = report->CRT_VIEWER->report()->pageTexts(0);
    for (const char* text : {"Ann Lee", "25:00:00", "Bob Stone", "03:00:00", "28:00:00"})
        EXPECT_TRUE(texts.contains(text)) << text << "\n" << texts.join(" | ").toStdString();
    testsupport::CloseReportWindow();
    EXPECT_TRUE(messages.boxes().empty());
}

// The worked time per employee drops down as every drop-down does: it
// closes on Esc, on a click on another box and on the focus moving on; its
// own button toggles it.
TEST_F(TasksWindow, TheWorkedTimeListClosesAsEveryDropDownDoes)
{
    open();
    area->get()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(area->get()));
    clickTask("Design");
    ListView* worked = window->lvw_ProjectLog;
    const auto centre = [](QWidget* widget) { return QPoint(widget->width() / 2, widget->height() / 2); };
    const struct {
        const char* name;
        std::function<void()> act;
        bool open;
    } cases[] = {
        {"Esc in the list", [&] { QTest::keyClick(worked, Qt::Key_Escape); }, false},
        {"a click on another box",
         [&] { QTest::mouseClick(window->txt_Task, Qt::LeftButton, {}, centre(window->txt_Task)); }, false},
        {"Tab on to the next control", [&] { window->txt_CostHour->setFocus(Qt::TabFocusReason); }, false},
        {"a click on the list itself", [&] { QTest::mouseClick(worked->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); },
         true},
        {"a click on its own button", [&] { QTest::mouseClick(window->cmd_WorkedDown, Qt::LeftButton); }, false},
    };
    // Each case closes the list if it is open, opens it with its button, acts, and lets events run
    // before reading visibility; only a click inside the list leaves it open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (worked->isVisible())
            window->cmd_WorkedDown->click();
        window->cmd_WorkedDown->click();
        ASSERT_TRUE(worked->isVisible());
        c.act();
        QApplication::processEvents();
        EXPECT_EQ(worked->isVisible(), c.open);
    }
}

TEST_F(TasksWindow, AClickShowsACloseBeyondTheYearLists)
{
    // A closing date in 2040 lies beyond the year lists, yet the click shows it and the stored
    // 1000 hours, with Edit enabled and no box.
    exec("update tasks set closing_date='2040-06-30',total_hours=1000 where task_id=1");
    open();
    clickTask("Design");
    EXPECT_EQ(window->estimatedClosing(), QDate(2040, 6, 30));
    EXPECT_EQ(window->txt_EstimateHours->text(), "1000");
    EXPECT_TRUE(window->cmd_Edit->isEnabled());
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(TasksWindow, SearchNarrowsTheRangeAndRefusesToBeforeFrom)
{
    open();
    // From 1 December 2025 takes in Launch, and the hours total becomes 16 + 12 + 8 = 36.
    ChooseDate(window->cmb_s_DayFrom, window->cmb_s_MonthFrom, window->cmb_s_YearFrom, QDate(2025, 12, 1));
    window->cmd_Search->click();
    EXPECT_EQ(listed(), (QStringList{"Website/Build", "Website/Design", "Shop/Launch"}));
    EXPECT_EQ(window->txt_TotalHours->text(), "36");
    Choose(window->cmb_s_Projects, "Website");
    // Choosing Website refills the task choice with its two tasks after "All".
    EXPECT_EQ(window->cmb_s_Tasks->count(), 3); // "All", Build, Design
    Choose(window->cmb_s_Tasks, "Design");
    window->cmd_Search->click();
    EXPECT_EQ(listed(), QStringList{"Website/Design"});
    // Both ends included.
    Choose(window->cmb_s_Tasks, "All");
    // To 10 February keeps Build, which starts that day, and drops Design, because both ends of
    // the range count.
    ChooseDate(window->cmb_s_DayTo, window->cmb_s_MonthTo, window->cmb_s_YearTo, QDate(2026, 2, 10));
    window->cmd_Search->click();
    EXPECT_EQ(listed(), QStringList{"Website/Build"});

    // A from date of 11 February after the to date of 10 February gives the same refusal on Search
    // and on Print, one box each, and leaves the list as it was.
    ChooseDate(window->cmb_s_DayFrom, window->cmb_s_MonthFrom, window->cmb_s_YearFrom, QDate(2026, 2, 11));
    messages.expectOk(2);
    window->cmd_Search->click();
    window->cmd_Print->click();
    EXPECT_EQ(messages.texts(), (QStringList{"From date should be earlier than the To date",
                                             "From date should be earlier than the To date"}));
    EXPECT_EQ(listed(), QStringList{"Website/Build"});
}

TEST_F(TasksWindow, TheChoiceTicksOneTaskAndStartsIt)
{
    core::AppState& app = App();
    // ProjectChoicePending puts the window in choice mode with tick boxes and a Start button;
    // MustChooseProject makes the choice forced.
    app.ProjectChoicePending = true;
    app.MustChooseProject = true;
    open();
    EXPECT_TRUE(window->choiceMode());
    EXPECT_TRUE(window->lvw_Tasks->checkBoxes());
    EXPECT_TRUE(window->cmd_Start->isVisible());
    EXPECT_FALSE(window->cmd_Start->isEnabled());

    // One tick at a time; a refill takes the tick and Start away.
    tick("Design");
    EXPECT_TRUE(window->cmd_Start->isEnabled());
    // Ticking Build takes the tick from Design, so one task stays ticked, on row 0.
    tick("Build");
    EXPECT_EQ(ticked(), 1);
    EXPECT_TRUE(ListView::isChecked(window->lvw_Tasks->item(0)));
    tick("Build", false);
    EXPECT_FALSE(window->cmd_Start->isEnabled());
    tick("Build");
    // The refill by Search drops the tick and disables Start.
    window->cmd_Search->click();
    EXPECT_EQ(ticked(), 0);
    EXPECT_FALSE(window->cmd_Start->isEnabled());

    // The forced choice cannot be closed.
    messages.expectOk();
    // Closing the forced choice is refused with a message, and the window and the pending flag
    // stay.
    window->parentWidget()->close();
    EXPECT_EQ(messages.last().text, "Select your Project/Task and click start");
    ASSERT_TRUE(window);
    EXPECT_TRUE(app.ProjectChoicePending);

    tick("Design");
    window->cmd_Start->click();
    // Start deletes the window later; sending the deferred deletes now lets the QPointer read
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_FALSE(app.ProjectChoicePending);
    EXPECT_FALSE(app.MustChooseProject);
    EXPECT_EQ(app.CurrentTaskId, 1);
    EXPECT_EQ(app.CurrentTaskCaption, "Website - Design");
    // Start clears both flags and sets the current task and its caption of project and task names.
    // It also opens a project_log row at the clock's 10:15:30 with no out time.
    EXPECT_EQ(scalar("select task_id||' '||emp_id||' '||in_time||' '||ifnull(out_time,'open') from project_log"
                     " where project_log_id=:id",
                     {{":id", app.CurrentProjectLogId}}),
              "1 5 10:15:30 open");
    EXPECT_EQ(messages.pending(), 0);
}

// Another user deletes the chosen project, or the ticked task, while the
// window shows it: Save and Start say which record is gone and write nothing.
TEST_F(TasksWindow, SaveUnderADeletedProjectAndStartOfADeletedTaskWriteNothing)
{
    open();
    const QDate day(2026, 3, 5);
    enter("Shop", "Survey", day, day);
    // The project goes, with its tasks, while its name is still chosen in the entry; Save names
    // the project as gone and adds no task.
    exec("delete from tasks where project_id=2");
    exec("delete from projects where project_id=2");
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.texts(), QStringList{core::RecordGoneMessage(core::NamedRecord::Project)});
    EXPECT_EQ(count("tasks"), 2);
    window->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    core::AppState& app = App();
    app.ProjectChoicePending = true;
    open();
    // The ticked task is deleted before Start, which gives the gone message, writes no project_log
    // or project_employee row and leaves the choice pending.
    tick("Design");
    exec("delete from tasks where task_id=1");
    messages.expectOk();
    window->cmd_Start->click();
    EXPECT_EQ(messages.last().text, core::RecordGoneMessage(core::NamedRecord::Task));
    EXPECT_TRUE(window); // the choice stays open
    EXPECT_TRUE(app.ProjectChoicePending);
    EXPECT_EQ(app.CurrentTaskId, 0);
    EXPECT_EQ(count("project_log"), 0);
    EXPECT_EQ(count("project_employee"), 0);
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(TasksWindow, PrintShowsTheThreeProjectReportsOfTheSelection)
{
    ASSERT_TRUE(
        installTemplates({"CRT_PROJECT_DAYS.rpt", "CRT_PROJECT_HOUR_COST.rpt", "CRT_PROJECT_EMPLOYEE_HOURS.rpt"}));
    // The apostrophe in the company name must reach the reports as it stands.
    App().SetupCompanyName = "O'Neil Works";
    exec("insert into tasks(task_id,project_id,task_name,total_hours,cost_hour,starting_date,closing_date) values"
         "(4,2,'Stock',20,12.5,'2026-03-05','2026-03-07')");
    // Ann 25:01:01 and Bob 1:00:00 on Design (Bob's open period counts nothing), Ann 2:30:00 on Stock.
    exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status) values"
         "(1,1,5,'2026-03-01','08:00:00','20:00:00',1),(2,1,5,'2026-03-02','20:00:00','08:00:00',1),"
         "(3,1,5,'2026-03-03','09:00:00','10:01:01',1),(4,1,6,'2026-03-04','09:00:00','10:00:00',1),"
         "(5,1,6,'2026-03-05','09:00:00',null,1),(6,4,5,'2026-03-06','10:00:00','12:30:00',1),"
         "(7,3,5,'2025-12-28','10:00:00','12:30:00',1)");
    open();

    // Positions 0, 1 and 2 give report types 16, 17 and 18. Days: Website 28.00 hours over 3.50
    // days, Stock 20 hours at 8 a day is 2.50, total 48.00 and 6.00. Cost: Build 12 × 25.50 =
    // 306.00, Design 16 × 20 = 320.00, Website 626.00, Stock 20 × 12.50 = 250.00, total 876.00.
    // Hours: Design 25:01:01 + 1:00:00 = 26:01:01, Stock 02:30:00, total 28:31:01. Launch and its
    // log lie outside the range.
    struct Case {
        const char* name;
        int position;
        const char* title;
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {"days",
         0,
         "PROJECT DAYS",
         {"O'Neil Works", "PROJECT DAYS", "Estimated starting from Jan 01, 2026 to Mar 10, 2026", "Website", "Design",
          "Mar 01, 2026", "Mar 02, 2026", "16.00", "2.00", "1.50", "Total Website", "28.00", "3.50", "Shop", "2.50",
          "48.00", "6.00", "Tasks listed: 3"},
         {"Launch"}},
        {"hour cost",
         1,
         "PROJECT HOUR COST",
         {"PROJECT HOUR COST", "Build", "25.50", "306.00", "320.00", "626.00", "250.00", "876.00", "Tasks listed: 3"},
         {"Launch"}},
        {"employee hours",
         2,
         "PROJECT EMPLOYEE HOURS",
         {"PROJECT EMPLOYEE HOURS", "Design", "Ann Lee", "25:01:01", "Bob Stone", "26:01:01", "Total Stock", "02:30:00",
          "28:31:01"},
         {"Launch", "Build"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->cmb_Print->setListIndex(c.position);
        window->cmd_Print->click();
        core::frm_Report* report = core::frm_Report::Instance();
        ASSERT_TRUE(report && report->report());
        EXPECT_EQ(report->windowTitle(), c.title);
        EXPECT_EQ(App().Report.ReportType, 16 + c.position);
        const auto& rendered = report->CRT_VIEWER->report();
        const QStringList texts = rendered->pageTexts(0);
        for (const QString& text : c.shown)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << "\n" << texts.join(" | ").toStdString();
        for (const QString& text : c.hidden)
            EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        // Each report is also written as a PDF into the program folder and must not be empty.
        const QString pdf = QDir(programFolder()).filePath(QString(c.name) + ".pdf");
        platform::report::WriteReportPdf(*rendered, pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        testsupport::CloseReportWindow();
    }

    // A chosen project and task narrow the print as they narrow the list.
    Choose(window->cmb_s_Projects, "Website");
    Choose(window->cmb_s_Tasks, "Design");
    window->cmb_Print->setListIndex(2);
    window->cmd_Print->click();
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    // The selection formula carries the date range and the chosen project and task ids, in the
    // report's own date form.
    EXPECT_EQ(report->report()->selectionFormula(),
              "{tasks.starting_date}>=#1-Jan-2026# and {tasks.starting_date}<=#10-Mar-2026# and {tasks.project_id}=1"
              " and {tasks.task_id}=1");
    const QStringList texts = report->CRT_VIEWER->report()->pageTexts(0);
    EXPECT_TRUE(texts.contains("26:01:01"));
    EXPECT_FALSE(texts.contains("Stock"));
    testsupport::CloseReportWindow();
    EXPECT_TRUE(messages.boxes().empty());
}

// Tasks whose names share a long beginning: the project prints show both,
// each keeping the end that tells it apart.
TEST_F(TasksWindow, TheProjectPrintsTellApartTasksThatShareALongBeginning)
{
    ASSERT_TRUE(installTemplates({"CRT_PROJECT_DAYS.rpt", "CRT_PROJECT_HOUR_COST.rpt"}));
    // Both names become the same long text, ending in 100 and 200.
    exec("update tasks set task_name = 'Website Redesign Content Migration and Testing Batch ' || task_id || '00' "
         "where task_id in (1, 2)");
    open();
    for (const int position : {0, 1}) {
        SCOPED_TRACE(position);
        window->cmb_Print->setListIndex(position);
        window->cmd_Print->click();
        core::frm_Report* report = core::frm_Report::Instance();
        ASSERT_TRUE(report && report->report());
        EXPECT_TRUE(testsupport::ShowsBothApart(report->CRT_VIEWER->report()->pageTexts(0),
                                                "Website Redesign Content Migration and Testing Batch 100",
                                                "Website Redesign Content Migration and Testing Batch 200"));
        testsupport::CloseReportWindow();
    }
}

TEST_F(TasksWindow, AChoiceWithoutTheRightOrAnEmployee)
{
    core::AppState& app = App();
    // Without right 19 the window offers the choice alone.
    app.Login.CurrentRights[kTasksScreen - 1] = QLatin1Char('0');
    // CurrentRights is 0-based, so index 18 holds right 19; with it cleared, every control that
    // keeps or prints tasks is hidden.
    app.ProjectChoicePending = true;
    open();
    for (QWidget* keeping :
         std::initializer_list<QWidget*>{window->cmd_Save, window->cmd_Edit, window->cmd_Delete, window->cmd_Print,
                                         window->cmb_Print, window->cmd_AddProject})
        EXPECT_FALSE(keeping->isVisible()) << keeping->objectName().toStdString();
    EXPECT_TRUE(window->cmd_Start->isVisible());
    EXPECT_TRUE(window->cmd_Search->isVisible());

    // Start with nothing ticked keeps the choice and the window.
    messages.expectOk();
    // Start is enabled by hand to reach its check for no tick, which refuses and keeps the choice.
    window->cmd_Start->setEnabled(true);
    window->cmd_Start->click();
    EXPECT_EQ(messages.last().text, "Invalid project selected");
    EXPECT_TRUE(app.ProjectChoicePending);
    ASSERT_TRUE(window);

    // A login without an employee has no work to start.
    app.Login.CurrentEmpId = 0;
    // With employee id 0, a tick no longer enables Start.
    tick("Design");
    EXPECT_FALSE(window->cmd_Start->isEnabled());

    // The optional choice ends with the window's close.
    window->parentWidget()->close();
    // An optional choice ends on close: the pending flag clears and no period is written.
    EXPECT_FALSE(app.ProjectChoicePending);
    EXPECT_EQ(count("project_log"), 0);
}

TEST_F(TasksWindow, InTheOrdinaryModeATickIsTakenBack)
{
    open();
    // The boxes are shown by hand so a tick can be made; outside choice mode the window clears it
    // again.
    window->lvw_Tasks->setCheckBoxes(true); // a tick where a box is shown
    tick("Design");
    EXPECT_EQ(ticked(), 0);
    EXPECT_FALSE(window->cmd_Start->isEnabled());
}

TEST_F(TasksWindow, ThePlusOpensTheProjectsListAndItsCloseRefillsTheLists)
{
    open();
    // Without right 19 the "+" opens nothing and shows no box.
    App().Login.CurrentRights[kTasksScreen - 1] = QLatin1Char('0');
    window->cmd_AddProject->click();
    EXPECT_FALSE(ProjectsQuickAddWindow());
    EXPECT_TRUE(messages.boxes().empty());

    App().Login.CurrentRights[kTasksScreen - 1] = QLatin1Char('1');
    Choose(window->cmb_Projects, "Shop");
    window->cmd_AddProject->click();
    frm_Projects* projects = ProjectsQuickAddWindow();
    ASSERT_TRUE(projects);
    EXPECT_TRUE(App().MasterScreenOpen);
    projects->txt_Name->setText("harbour works");
    messages.expectOk();
    projects->cmd_Save->click();
    // The lists refill after the projects window's save through a timer, so the check waits. Both
    // lists gain the new name and fall back to "Select" and "All".
    QTRY_VERIFY(window->cmb_Projects->findText("Harbour Works") >= 0);
    EXPECT_EQ(window->cmb_Projects->currentText(), "Select");
    EXPECT_GE(window->cmb_s_Projects->findText("Harbour Works"), 0);
    EXPECT_EQ(window->cmb_s_Projects->currentText(), "All");

    // Closing the screen closes an open projects list first.
    window->cmd_AddProject->click();
    // Closing the tasks screen also closes the open projects list and clears MasterScreenOpen.
    ASSERT_TRUE(ProjectsQuickAddWindow());
    window->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ProjectsQuickAddWindow());
    EXPECT_FALSE(App().MasterScreenOpen);
}

} // namespace

// The choice as the main window makes it: forced at the load, optional on
// Switch to Project, with the work periods opened and closed.
class TasksChoiceFromMainWindow : public testsupport::CompanyFixture {
protected:
    // Ann arrived today at 09:00 and last worked yesterday on Build, so the main window's load
    // offers to continue "Website - Build".
    void SetUp() override
    {
        CompanyFixture::SetUp();
        testsupport::AddEmployee(kEmployee, "Ann", "Lee");
        exec("insert into projects(project_id,project_name) values(1,'Website')");
        exec("insert into tasks(task_id,project_id,task_name,total_hours,starting_date,closing_date) values"
             "(1,1,'Design',8,'2026-03-01','2026-03-01'),(2,1,'Build',8,'2026-03-02','2026-03-02')");
        // Arrived already today, one closed period yesterday; no reminders.
        exec("insert into attendance(attendance_id,emp_id,attendance_date,in_time,status)"
             " values(1,5,'2026-03-10','09:00:00',2)");
        exec("insert into project_log(project_log_id,task_id,emp_id,log_date,in_time,out_time,status)"
             " values(1,2,5,'2026-03-09','09:00:00','17:00:00',1)");
        exec("update settings set setting_value='0' where setting_id=15");
        core::LoginState& login = App().Login;
        login.CurrentLogin = "ann";
        login.CurrentEmpId = kEmployee;
        login.CurrentEmpName = "Ann Lee";
        login.CurrentRightsId = 2;
        login.CurrentRights = QString(32, QLatin1Char('1'));
        RegisterScreens();
    }

    void TearDown() override
    {
        App().MustChooseProject = false;
        App().ExitConfirmed = true; // no exit question when the window goes
        // Deletes the main window through the QPointer, which is null if a test already ended it.
        delete window.data();
        core::UnregisterScreenWindow(kTasksScreen);
        core::UnregisterScreenWindow(core::Number(core::Screen::Backup));
        core::UnregisterMenuWindow(core::MenuWindow::ArrivalEntry);
        CompanyFixture::TearDown();
    }

    // Returns the projects and tasks window as registered, or null when it is closed.
    frm_Tasks* tasks() const { return qobject_cast<frm_Tasks*>(core::ScreenWindow(kTasksScreen)); }

    // Ticks each row with that task name, asserts Start is enabled, clicks it and runs the
    // deferred delete, so tasks() returns null afterwards.
    void startTask(const QString& task)
    {
        frm_Tasks* screen = tasks();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->choiceMode());
        ListView* list = screen->lvw_Tasks;
        for (int i = 0; i < list->count(); ++i)
            if (ListView::subItem(list->item(i), 1) == task) {
                list->setCurrentItem(list->item(i));
                list->item(i)->setCheckState(0, Qt::Checked);
            }
        ASSERT_TRUE(screen->cmd_Start->isEnabled());
        screen->cmd_Start->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPointer<core::MDIForm1> window;
};

TEST_F(TasksChoiceFromMainWindow, NoToContinuingForcesAChoiceAndSwitchingClosesTheOldPeriod)
{
    // No to continuing makes the choice forced and opens the tasks window.
    messages.expectNo();
    window = new core::MDIForm1;
    window->Load();
    EXPECT_EQ(messages.texts(), QStringList{"Do you want to continue your project 'Website - Build'?"});
    EXPECT_TRUE(App().MustChooseProject);
    ASSERT_TRUE(tasks());

    // Nothing else opens, and the screen stays, until a task is started.
    messages.expectOk(2);
    // Both the menu and the close are refused; mid(1) skips the continue question at the head of
    // the texts.
    window->mnu_Customer_File->trigger();
    core::CloseScreenWindow(kTasksScreen);
    EXPECT_EQ(messages.texts().mid(1),
              (QStringList{"Select your Project/Task", "Select your Project/Task and click start"}));
    // The new period, id 2, opens at the fixture's 10:15:30; the status bar updates later, so it
    // is polled.
    startTask("Design");
    EXPECT_FALSE(tasks());
    QTRY_COMPARE(window->sta_Bar_Panel2->text(), "Current Project : Website - Design");
    EXPECT_FALSE(App().MustChooseProject);
    EXPECT_EQ(App().CurrentProjectLogId, 2);
    EXPECT_EQ(scalar("select task_id||' '||in_time||' '||ifnull(out_time,'open') from project_log"
                     " where project_log_id=2"),
              "1 10:15:30 open");

    // Switch to Project: the old period is closed when the new one opens.
    setNow(QDateTime(QDate(2026, 3, 10), QTime(11, 0, 0)));
    // At 11:00 Switch to Project opens an optional choice. Starting Build closes period 2 at
    // 11:00, stamps Design's actual close and opens period 3.
    window->mnu_SwitchToProject->trigger();
    EXPECT_TRUE(App().ProjectChoicePending);
    EXPECT_FALSE(App().MustChooseProject);
    startTask("Build");
    QTRY_COMPARE(window->sta_Bar_Panel2->text(), "Current Project : Website - Build");
    EXPECT_EQ(scalar("select out_time from project_log where project_log_id=2"), "11:00:00");
    EXPECT_EQ(scalar("select actual_close from tasks where task_id=1"), "2026-03-10 11:00:00");
    EXPECT_EQ(scalar("select task_id||' '||in_time||' '||ifnull(out_time,'open') from project_log"
                     " where project_log_id=3"),
              "2 11:00:00 open");

    // Logging off closes the current period.
    setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 30, 0)));
    // Yes to the log-out closes period 3 at 12:30 and opens no new one.
    messages.expectYes();
    window->mnu_log_out->trigger();
    EXPECT_EQ(scalar("select out_time from project_log where project_log_id=3"), "12:30:00");
    EXPECT_EQ(count("project_log"), 3);
    EXPECT_EQ(messages.pending(), 0);
}

// An exit given up at its automatic backup (the window closed with Esc before
// it wrote) leaves the forced choice as it was: the projects and tasks screen
// comes back, every other screen is refused, and a started task ends it.
TEST_F(TasksChoiceFromMainWindow, AnExitGivenUpAtTheBackupKeepsTheForcedChoice)
{
    // The backup screen is a plain QWidget here; exit opens it, and closing it before it writes
    // gives up the exit.
    constexpr int kBackupScreen = core::Number(core::Screen::Backup);
    core::RegisterScreenWindow(kBackupScreen, [] { return new QWidget; });
    messages.expectNo();
    window = new core::MDIForm1;
    window->Load();
    ASSERT_TRUE(tasks());
    ASSERT_TRUE(App().MustChooseProject);
    App().ExitConfirmed = false;
    messages.expectYes();
    window->mnu_exit->trigger();
    ASSERT_TRUE(core::ScreenWindow(kBackupScreen));
    EXPECT_FALSE(tasks());
    // With the backup closed the program does not end, the flags come back and the tasks window
    // reopens.
    ASSERT_TRUE(core::CloseScreenWindow(kBackupScreen));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(core::ScreenWindow(kBackupScreen));
    EXPECT_EQ(endProgramCalls, 0);
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(App().MustChooseProject);
    EXPECT_TRUE(App().ProjectChoicePending);
    ASSERT_TRUE(tasks());

    messages.expectOk();
    window->mnu_Customer_File->trigger();
    EXPECT_EQ(messages.texts().last(), "Select your Project/Task");
    startTask("Design");
    EXPECT_FALSE(App().MustChooseProject);
    EXPECT_FALSE(App().ProjectChoicePending);
}

TEST_F(TasksChoiceFromMainWindow, ExitEndsTheProgramDuringTheForcedChoice)
{
    messages.expectNo();
    window = new core::MDIForm1;
    window->Load();
    ASSERT_TRUE(tasks());
    ASSERT_TRUE(App().MustChooseProject);
    // At 17:00 a Yes to the exit ends the program once and writes 17:00 as the day's out time.
    setNow(QDateTime(QDate(2026, 3, 10), QTime(17, 0, 0)));
    messages.expectYes();
    window->mnu_exit->trigger();
    EXPECT_EQ(messages.texts().last(), "Do you want to exit?");
    EXPECT_EQ(messages.pending(), 0);
    EXPECT_FALSE(tasks());
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(scalar("select out_time from attendance where attendance_id=1"), "17:00:00");
}
