// The employees screen driven as a user would: the list, the button rules,
// adding and editing with the planner places, the delete guards, the search
// and the print request.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include "core/AppState.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Report.h"
#include "masters/MasterScreens.h"
#include "masters/frm_employees.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "support/Controls.h"
#include "support/ScreenFixture.h"

using masters::frm_employees;
using platform::ui::Icon;

namespace {

// Places offered in the planner list run from 1 to kPlaces, then Hide. SetUp writes this number
// into the application state before any window opens.
constexpr int kPlaces = 5;

// The list's columns.
constexpr int kColKey = masters::kEmpColKey;
// The columns are taken from the screen's own constants, so the tests follow any reordering.
constexpr int kColPlace = masters::kEmpColPlace;
constexpr int kColFirstName = masters::kEmpColFirstName;

} // namespace

// Each test starts with the seeded administrator, plus Sales (2) and Engineer (2) beside the
// seeded Administration and Administrator (1). The helpers insert rows, then drive the window by
// keys and clicks.
class EmployeesWindow : public testsupport::ScreenFixture<frm_employees> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The place list offers 1 to this number, as the opening test checks.
        core::App().MaxAppEmployees = kPlaces;
        core::App().Login.CurrentRightsId = 1;
        exec("insert into departments (dept_id, dept_name) values (2, 'Sales')");
        exec("insert into designations (desig_id, desig_name) values (2, 'Engineer')");
    }

    // Inserts an employee with bound values. The place may be any number or a null QVariant, and
    // the defaults put the employee in Sales as an Engineer with title 1.
    void addEmployee(int id, const QString& first, const QString& last, const QVariant& place, int dept = 2,
                     int desig = 2, int title = 1)
    {
        exec("insert into employees (emp_id, emp_title, emp_firstname, emp_lastname, emp_dept, emp_desig, emp_order,"
             " emp_date_created, emp_date_modified) values (:id, :title, :first, :last, :dept, :desig, :place,"
             " '2025-01-02', '2025-01-02')",
             {{":id", id},
              {":title", title},
              {":first", first},
              {":last", last},
              {":dept", dept},
              {":desig", desig},
              {":place", place}});
    }

    // Returns the stored place, or an invalid QVariant when no such employee exists.
    QVariant place(int empId) { return scalar("select emp_order from employees where emp_id=:id", {{":id", empId}}); }

    // The key column holds the id as text. Rows start at 1, past the titles, and -1 means the
    // employee is not listed.
    static int rowOf(frm_employees* window, int empId)
    {
        platform::ui::FlexGrid* grid = window->grd_Employee;
        for (int row = 1; row < grid->rows(); ++row)
            if (grid->textMatrix(row, kColKey) == QString::number(empId))
                return row;
        return -1;
    }
    // The user clicks an employee's first name in the list.
    static void clickEmployee(frm_employees* window, int empId)
    {
        const int row = rowOf(window, empId);
        ASSERT_GT(row, 0) << "employee " << empId << " is not listed";
        testsupport::ClickGridCell(window->grd_Employee, row, kColFirstName);
    }
    static QStringList listedFirstNames(frm_employees* window)
    {
        QStringList names;
        for (int row = 1; row < window->grd_Employee->rows(); ++row)
            names << window->grd_Employee->textMatrix(row, kColFirstName);
        return names;
    }
    // If findText fails, the ASSERT ends the helper and the combo keeps its current choice.
    static void choose(QComboBox* list, const QString& text)
    {
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString() << " is not in " << list->objectName().toStdString();
        list->setCurrentIndex(index);
    }
    // Clears the box first, then types key by key, so the screen's text-change handling runs just
    // as it does for a user.
    static void type(QLineEdit* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }
    // Fills the entry of a new employee.
    static void fill(frm_employees* window, const QString& first, const QString& last, const QString& order,
                     const QString& dept = "Sales", const QString& desig = "Engineer")
    {
        type(window->txt_FirstName, first);
        type(window->txt_LastName, last);
        choose(window->cmb_Department, dept);
        choose(window->cmb_Designation, desig);
        choose(window->cmb_Order, order);
    }
    // A disabled button ignores a mouse click silently, so the ASSERT reports it instead.
    static void click(QPushButton* button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " is disabled";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QStringList items(QComboBox* list)
    {
        QStringList texts;
        for (int index = 0; index < list->count(); ++index)
            texts << list->itemText(index);
        return texts;
    }
};

TEST_F(EmployeesWindow, OpensInAddModeWithEverybodyListedAndThePlannerPlacesOffered)
{
    // Places 0, -1, 6, 9 and null all show as Hide; only a number from 1 to kPlaces, here Fay's 3,
    // shows as itself.
    addEmployee(2, "Bea", "Hidden Zero", 0);
    addEmployee(3, "Cid", "Hidden Minus", -1);
    addEmployee(4, "Dan", "Past The Places", 6);
    addEmployee(5, "Eva", "Far Out", 9);
    addEmployee(6, "Fay", "Planner", 3);
    addEmployee(7, "Gus", "No Place", QVariant());
    open();

    // The place list holds 1 to kPlaces followed by Hide, and a new entry starts on Hide.
    EXPECT_EQ(items(window->cmb_Order), QStringList({"1", "2", "3", "4", "5", "Hide"}));
    EXPECT_EQ(window->cmb_Order->currentText(), "Hide");
    EXPECT_EQ(items(window->cmb_Title), QStringList({"Select", "Dr.", "Miss", "Mr.", "Mrs.", "Ms."}));
    EXPECT_EQ(items(window->cmb_Department), QStringList({"Select", "Administration", "Sales"}));
    EXPECT_EQ(items(window->cmb_s_Designation), QStringList({"All", "Administrator", "Engineer"}));
    for (QComboBox* list : {window->cmb_Title, window->cmb_Department, window->cmb_Designation,
                            window->cmb_s_Department, window->cmb_s_Designation})
        EXPECT_EQ(list->currentIndex(), 0) << list->objectName().toStdString();
    EXPECT_EQ(window->EntryMode(), "ADD");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    for (QPushButton* button : {window->cmd_Add, window->cmd_Delete, window->cmd_Search, window->cmd_Print})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    // By first name; the seed administrator (title 0) is listed too.
    EXPECT_EQ(listedFirstNames(window.get()), QStringList({"Administrator", "Bea", "Cid", "Dan", "Eva", "Fay", "Gus"}));
    const std::pair<int, QString> places[] = {{2, "Hide"}, {3, "Hide"}, {4, "Hide"},
                                              {5, "Hide"}, {6, "3"},    {7, "Hide"}};
    for (const auto& [empId, shown] : places) {
        SCOPED_TRACE("employee " + std::to_string(empId));
        EXPECT_EQ(window->grd_Employee->textMatrix(rowOf(window.get(), empId), kColPlace), shown);
    }
    // Columns 1 to 5 are kept out of sight by zero width.
    for (int col = 1; col <= 5; ++col)
        EXPECT_EQ(window->grd_Employee->colWidth(col), 0) << col;
    EXPECT_EQ(window->grd_Employee->textMatrix(0, kColPlace), "App Order");

    // A click on the titles chooses nobody; one below the rows chooses the row the list shows chosen.
    testsupport::ClickGridCell(window->grd_Employee, 0, kColFirstName);
    EXPECT_EQ(window->EntryMode(), "ADD");
    EXPECT_TRUE(window->txt_FirstName->text().isEmpty());
    // A point 5 pixels above the viewport's bottom, past the last row, takes in whichever row the
    // grid has as current.
    QTest::mouseClick(window->grd_Employee->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(40, window->grd_Employee->viewport()->height() - 5));
    EXPECT_EQ(window->EntryMode(), "EDIT");
    EXPECT_EQ(window->txt_FirstName->text(),
              window->grd_Employee->textMatrix(window->grd_Employee->row(), kColFirstName));
    // Add returns to adding before the tool tip check.
    click(window->cmd_Add);

    // The list shows the text under the mouse as its tool tip.
    const QPoint cell = testsupport::GridCellCentre(window->grd_Employee, rowOf(window.get(), 6), 9);
    QTest::mouseMove(window->grd_Employee->viewport(), cell);
    EXPECT_EQ(window->grd_Employee->toolTip(), "Sales");
}

TEST_F(EmployeesWindow, AnEmptyListShowsItsTitlesAndOneNumberedRow)
{
    exec("delete from employees");
    open();
    platform::ui::FlexGrid* grid = window->grd_Employee;
    // An empty table still gives two rows: the titles and one numbered blank row.
    ASSERT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(0, 1), "empid");
    EXPECT_EQ(grid->textMatrix(0, 10), "Designation");
    EXPECT_EQ(grid->textMatrix(1, 0), "1");

    // Clicking the empty row leaves the screen adding.
    testsupport::ClickGridCell(grid, 1, kColFirstName);
    // The chosen tag stays empty, so Delete and Modify have no employee to act on.
    EXPECT_EQ(window->EntryMode(), "ADD");
    EXPECT_TRUE(window->ChosenEmployeeTag().isEmpty());
}

TEST_F(EmployeesWindow, SaveAndEditFollowWhatIsFilledAndTheMode)
{
    addEmployee(2, "Ann", "Ames", 2);
    open();

    type(window->txt_FirstName, "Zed");
    choose(window->cmb_Department, "Sales");
    choose(window->cmb_Designation, "Engineer");
    // First name, department and designation are not enough; Save waits for a last name.
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    type(window->txt_LastName, "   ");
    EXPECT_FALSE(window->cmd_Save->isEnabled()) << "a blank name is no name";
    type(window->txt_LastName, "Young");
    EXPECT_TRUE(window->cmd_Save->isEnabled()) << "the title is not needed";
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    // Going back to Select turns Save off again, because the check runs on every change.
    choose(window->cmb_Department, "Select");
    EXPECT_FALSE(window->cmd_Save->isEnabled());

    clickEmployee(window.get(), 2);
    EXPECT_EQ(window->EntryMode(), "EDIT");
    EXPECT_EQ(window->ChosenEmployeeTag(), "2");
    // PreviousPlaceTag holds Ann's stored place 2, which the edit cases compare with the chosen
    // place to decide whether to ask.
    EXPECT_EQ(window->PreviousPlaceTag(), "2");
    EXPECT_EQ(window->cmb_Title->currentText(), "Mr.");
    EXPECT_EQ(window->txt_FirstName->text(), "Ann");
    EXPECT_EQ(window->txt_LastName->text(), "Ames");
    EXPECT_EQ(window->cmb_Department->currentText(), "Sales");
    EXPECT_EQ(window->cmb_Designation->currentText(), "Engineer");
    EXPECT_EQ(window->cmb_Order->currentText(), "2");
    EXPECT_TRUE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    // Emptying the last name turns Modify off, just as Save is turned off while adding.
    type(window->txt_LastName, "");
    EXPECT_FALSE(window->cmd_Modify->isEnabled());

    click(window->cmd_Add);
    EXPECT_EQ(window->EntryMode(), "ADD");
    EXPECT_TRUE(window->txt_FirstName->text().isEmpty());
    EXPECT_TRUE(window->ChosenEmployeeTag().isEmpty());
    // Add clears the entry and the chosen employee and resets the place to Hide.
    EXPECT_EQ(window->cmb_Order->currentText(), "Hide");
}

TEST_F(EmployeesWindow, SaveStoresANewEmployeeTrimmedWithTodaysDate)
{
    addEmployee(4, "Ann", "Ames", 1);
    open();
    // The search name keeps "ann" while saving. A list filtered by it would leave out the
    // administrator, so listing the administrator afterwards proves the refill ignores the search.
    type(window->txt_s_EmployeeName, "ann");
    choose(window->cmb_Title, "Dr.");
    fill(window.get(), "  Mary Ann ", " O'Neil  ", "Hide");
    messages.expectOk();
    click(window->cmd_Save);

    ASSERT_EQ(messages.texts(), QStringList({"Stored successfully!!!"}));
    EXPECT_EQ(messages.last().icon, Icon::Information);
    EXPECT_EQ(messages.last().title, core::App().AppTitle);
    // Worked record: names trimmed, Dr. stored as 5, Sales and Engineer as 2, Hide as -1, and both
    // days from the fixture's clock. The id 5 follows the highest existing id, 4.
    EXPECT_EQ(scalar("select emp_firstname||'|'||emp_lastname||'|'||emp_title||'|'||emp_dept||'|'||emp_desig||'|'||"
                     "emp_order||'|'||emp_date_created||'|'||emp_date_modified from employees where emp_id=5")
                  .toString(),
              "Mary Ann|O'Neil|5|2|2|-1|2026-03-10|2026-03-10");
    // Back to adding, every employee listed although the search name keeps its text.
    EXPECT_EQ(window->EntryMode(), "ADD");
    EXPECT_TRUE(window->txt_FirstName->text().isEmpty());
    EXPECT_EQ(window->cmb_Title->currentIndex(), 0);
    EXPECT_EQ(window->txt_s_EmployeeName->text(), "ann");
    EXPECT_EQ(listedFirstNames(window.get()), QStringList({"Administrator", "Ann", "Mary Ann"}));
}

TEST_F(EmployeesWindow, SaveRefusesTheSameNameInTheSameDepartmentAndDesignation)
{
    addEmployee(2, "Ann", "Ames", QVariant(), 2, 2);
    // A save is refused when the trimmed names match in any case and both the department and the
    // designation are the same.
    struct Case {
        const char* first;
        const char* last;
        const char* dept;
        const char* desig;
        bool refused;
    } cases[] = {
        {"Ann", "Ames", "Sales", "Engineer", true},           {"ANN", "ames", "Sales", "Engineer", true},
        {"Ann ", " Ames", "Sales", "Engineer", true}, // compared as it would be stored
        {"Ann", "Ames", "Administration", "Engineer", false}, {"Ann", "Ames", "Sales", "Administrator", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.last + "/" + c.dept + "/" + c.desig);
        // Each case drops the employees the last case added and reopens the window, leaving only
        // the administrator and Ann.
        exec("delete from employees where emp_id>2");
        open();
        fill(window.get(), c.first, c.last, "Hide", c.dept, c.desig);
        messages.expectOk();
        click(window->cmd_Save);
        if (c.refused) {
            EXPECT_EQ(messages.texts(), QStringList({"This employee already exists"}));
            EXPECT_EQ(count("employees"), 2);
            // A refused save puts focus on the first name and leaves the typed, untrimmed text in
            // the box.
            EXPECT_EQ(QApplication::focusWidget(), window->txt_FirstName);
            EXPECT_EQ(window->txt_FirstName->text(), c.first) << "the entry stays for mending";
        } else {
            EXPECT_EQ(messages.texts(), QStringList({"Stored successfully!!!"}));
            EXPECT_EQ(count("employees"), 3);
        }
        // Clearing the recorded boxes lets the next case compare its texts from empty.
        messages.clear();
    }
}

TEST_F(EmployeesWindow, ANewEmployeeForAHeldPlaceTakesItOnlyWhenTheHolderIsReplaced)
{
    // Worked cases. Yes gives the new employee the asked place and moves the holder one past the
    // highest stored place: 9 + 1 = 10, or 3 + 1 = 4 in the last case. No gives the new employee
    // kPlaces + 1 = 6, shown as Hide, and the holder keeps 3.
    struct Case {
        const char* name;
        std::vector<int> stored; // places of employees 2, 3, ...; the first holds the asked place
        const char* asked;
        bool yes;
        int newPlace;
        int holderPlace;
    } cases[] = {
        {"yes moves the holder behind every place", {3, 1, 4, 9}, "3", true, 3, 10},
        {"no hides the new employee", {3, 1, 4, 9}, "3", false, 6, 3},
        {"behind may still be a planner column", {2, 1, 3}, "2", true, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the administrator, employee 1, stays. The rest are rebuilt, so Holder0 is always
        // employee 2 at the asked place.
        exec("delete from employees where emp_id>1");
        for (size_t i = 0; i < c.stored.size(); ++i)
            addEmployee(int(i) + 2, QString("Holder%1").arg(i), "Smith", c.stored[i]);
        open();
        fill(window.get(), "New", "Person", c.asked);
        // The question is answered first, then the Ok for the stored message.
        c.yes ? messages.expectYes() : messages.expectNo();
        messages.expectOk();
        click(window->cmd_Save);

        ASSERT_EQ(messages.texts(), QStringList({"This place assigned to Holder0 Smith. You want to replace?",
                                                 "Stored successfully!!!"}));
        EXPECT_EQ(messages.boxes()[0].icon, Icon::Question);
        EXPECT_TRUE(messages.boxes()[0].yesNo);
        // The new employee has the highest id, since it was inserted last.
        const int newId = scalar("select max(emp_id) from employees").toInt();
        EXPECT_EQ(place(newId).toInt(), c.newPlace);
        EXPECT_EQ(place(2).toInt(), c.holderPlace);
        // Only the holder moves; every other stored place is untouched.
        for (size_t i = 1; i < c.stored.size(); ++i)
            EXPECT_EQ(place(int(i) + 2).toInt(), c.stored[i]) << "others keep their places";
        messages.clear();
    }
}

TEST_F(EmployeesWindow, AFreePlaceOrHideIsGivenWithoutAQuestion)
{
    addEmployee(2, "Ann", "Ames", 1);
    addEmployee(3, "Bob", "Hidden", -1);
    open();
    // Place 2 is free, so the save asks nothing. fill types over the entry the previous save
    // reset.
    fill(window.get(), "Cal", "Free", "2");
    messages.expectOk();
    click(window->cmd_Save);
    fill(window.get(), "Dee", "Hide", "Hide");
    messages.expectOk();
    click(window->cmd_Save);
    EXPECT_EQ(messages.texts(), QStringList({"Stored successfully!!!", "Stored successfully!!!"}));
    EXPECT_EQ(place(4).toInt(), 2);
    EXPECT_EQ(place(5).toInt(), -1);
    // Bob already holds -1, yet Dee's -1 is stored without a question.
    EXPECT_EQ(place(3).toInt(), -1) << "hidden places repeat";
}

TEST_F(EmployeesWindow, EditSwapsPlacesOnlyWhenTheHolderIsReplaced)
{
    // Worked cases. Yes swaps 2 and 4. A hidden editor at -1 takes 4, and the holder goes to
    // kPlaces + 1 = 6 rather than -1. Keeping place 2, or choosing Hide (-1), asks nothing and
    // leaves Cid at 4.
    struct Case {
        const char* name;
        QVariant editedPlace; // employee 2 "Bea"
        const char* asked;    // held by employee 3 at 4 unless it is the edited one's own
        bool asks;
        bool yes;
        int editedAfter;
        int holderAfter;
    } cases[] = {
        {"yes swaps", 2, "4", true, true, 4, 2},
        {"no keeps both", 2, "4", true, false, 2, 4},
        {"a hidden one hides the holder", -1, "4", true, true, 4, kPlaces + 1},
        {"keeping the own place asks nothing", 2, "2", false, false, 2, 4},
        {"hide asks nothing", 2, "Hide", false, false, -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from employees where emp_id>1");
        addEmployee(2, "Bea", "Baker", c.editedPlace);
        addEmployee(3, "Cid", "Cole", 4);
        open();
        // Editing starts with a click in the list, which fills the entry and the previous-place
        // tag.
        clickEmployee(window.get(), 2);
        choose(window->cmb_Title, "Mrs.");
        type(window->txt_LastName, " Brown ");
        choose(window->cmb_Order, c.asked);
        if (c.asks)
            c.yes ? messages.expectYes() : messages.expectNo();
        messages.expectOk();
        click(window->cmd_Modify);

        QStringList expected;
        if (c.asks)
            expected << "This place assigned to Cid Cole. You want to replace?";
        expected << "Stored successfully!!!";
        EXPECT_EQ(messages.texts(), expected);
        EXPECT_EQ(place(2).toInt(), c.editedAfter);
        EXPECT_EQ(place(3).toInt(), c.holderAfter);
        // Mrs. is stored as 2 and the last name is trimmed. The created day stays, while the
        // modified day takes the clock's day.
        EXPECT_EQ(scalar("select emp_title||'|'||emp_lastname||'|'||emp_date_created||'|'||emp_date_modified"
                         " from employees where emp_id=2")
                      .toString(),
                  "2|Brown|2025-01-02|2026-03-10");
        EXPECT_EQ(window->EntryMode(), "ADD");
        messages.clear();
    }
}

TEST_F(EmployeesWindow, DeleteAsksAndRemovesTheChosenEmployee)
{
    addEmployee(2, "Ann", "Ames", 1);
    addEmployee(3, "Bob", "Burns", 2);
    open();

    // Nothing chosen: nothing happens.
    click(window->cmd_Delete);
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(count("employees"), 3);

    clickEmployee(window.get(), 2);
    messages.expectNo();
    // No leaves the employee in place and the screen in edit mode.
    click(window->cmd_Delete);
    EXPECT_EQ(messages.texts(), QStringList({"Are you sure to delete?"}));
    EXPECT_EQ(messages.last().icon, Icon::Question);
    EXPECT_EQ(count("employees"), 3);
    EXPECT_EQ(window->EntryMode(), "EDIT") << "No leaves the screen as it was";

    messages.clear();
    messages.expectYes();
    messages.expectOk();
    // Yes then Ok removes the row, clears the chosen tag and refills the list.
    click(window->cmd_Delete);
    EXPECT_EQ(messages.texts(), QStringList({"Are you sure to delete?", "Deleted successfully"}));
    EXPECT_FALSE(scalar("select emp_id from employees where emp_id=2").isValid());
    EXPECT_EQ(window->EntryMode(), "ADD");
    EXPECT_TRUE(window->ChosenEmployeeTag().isEmpty());
    EXPECT_EQ(listedFirstNames(window.get()), QStringList({"Administrator", "Bob"}));

    // After the reset nothing is chosen any more.
    messages.clear();
    // The reset cleared the chosen tag, so Delete is silent again.
    click(window->cmd_Delete);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(EmployeesWindow, DeleteIsRefusedWhileAnotherTableNamesTheEmployee)
{
    // Each case inserts one row naming employee 2 in another table. Invoices block through either
    // the employee column or the made-by column.
    struct Case {
        const char* link;
        const char* message;
    } cases[] = {
        {"insert into attendance (attendance_id, emp_id) values (1, 2)",
         "This employee linked with attendance. Can not delete"},
        {"insert into customer_reps (customer_rep_id, customer_id, emp_id) values (1, 1, 2)",
         "This employee linked with Customer(s). Can not delete"},
        {"insert into invoices (inv_id, inv_employee_id, inv_madeby_id) values (1, 3, 2)",
         "This employee linked with Invoice(s). Can not delete"},
        {"insert into invoices (inv_id, inv_employee_id, inv_madeby_id) values (1, 2, 3)",
         "This employee linked with Invoice(s). Can not delete"},
        {"insert into inv_payments (inv_pay_id, inv_id, inv_pay_madeby_id) values (1, 1, 2)",
         "This employee linked with Invoice(s). Can not delete"},
        {"insert into rights (rights_id, emp_id, emp_login) values (7, 2, 'ann')",
         "This employee linked with Right(s). Can not delete"},
        // An expense's made-by employee: the expense list would lose the expense.
        {"insert into expenses (exp_id, exp_madeby) values (1, 2)",
         "This employee linked with Expense(s). Can not delete"},
    };
    // Employee 3 exists so that invoice rows can name someone other than employee 2.
    addEmployee(2, "Ann", "Ames", 1);
    addEmployee(3, "Bob", "Burns", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        exec(c.link);
        open();
        clickEmployee(window.get(), 2);
        messages.expectOk();
        click(window->cmd_Delete);
        EXPECT_EQ(messages.texts(), QStringList({c.message}));
        EXPECT_EQ(messages.last().icon, Icon::Information);
        // After a refusal, focus goes to the title box and the count stays at three.
        EXPECT_EQ(QApplication::focusWidget(), window->cmb_Title);
        EXPECT_EQ(count("employees"), 3);
        // Link rows are removed between cases, so each case sees only its own table. Among rights,
        // only row 7 is deleted.
        for (const char* table : {"attendance", "customer_reps", "invoices", "inv_payments", "expenses"})
            exec(QString("delete from ") + table);
        exec("delete from rights where rights_id=7");
        messages.clear();
    }

    // Attendance is named first, whatever else names the employee.
    for (const Case& c : {cases[5], cases[2], cases[1], cases[0]})
        exec(c.link);
    open();
    clickEmployee(window.get(), 2);
    messages.expectOk();
    click(window->cmd_Delete);
    EXPECT_EQ(messages.texts(), QStringList({cases[0].message}));
}

TEST_F(EmployeesWindow, SearchFiltersByNameDepartmentAndDesignation)
{
    addEmployee(2, "Ann", "O'Hara", 1, 2, 2);
    addEmployee(3, "Bob", "Ames", 2, 2, 1);
    addEmployee(4, "Cid", "100% Ames", 3, 1, 2);
    addEmployee(5, "Dee", "Ann_e", 4, 1, 1);
    // Names match against first name, a blank and last name together, so "n o'h" spans the blank
    // in Ann O'Hara. % and _ are literal: "0%" finds only "100% Ames" and "n_" only "Ann_e". As a
    // wildcard, "n_" would also match Ann and Administrator.
    struct Case {
        const char* name;
        const char* dept;
        const char* desig;
        QStringList found;
    } cases[] = {
        {"", "All", "All", {"Administrator", "Ann", "Bob", "Cid", "Dee"}},
        {"  AMES ", "All", "All", {"Bob", "Cid"}},
        {"n o'h", "All", "All", {"Ann"}},
        {"0%", "All", "All", {"Cid"}},
        {"n_", "All", "All", {"Dee"}},
        {"ames", "Sales", "All", {"Bob"}},
        {"", "Administration", "Engineer", {"Cid"}},
        {"", "Sales", "Engineer", {"Ann"}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.dept + "/" + c.desig);
        type(window->txt_s_EmployeeName, c.name);
        choose(window->cmb_s_Department, c.dept);
        choose(window->cmb_s_Designation, c.desig);
        click(window->cmd_Search);
        // A search that finds employees shows no box.
        EXPECT_TRUE(messages.boxes().empty());
        EXPECT_EQ(listedFirstNames(window.get()), c.found);
    }

    type(window->txt_s_EmployeeName, "Nobody");
    messages.expectOk();
    click(window->cmd_Search);
    EXPECT_EQ(messages.texts(), QStringList({"No search result found"}));
    // With no match, the grid keeps its titles and one row with an empty key.
    EXPECT_EQ(window->grd_Employee->rows(), 2);
    EXPECT_TRUE(window->grd_Employee->textMatrix(1, kColKey).isEmpty());
}

TEST_F(EmployeesWindow, PrintShowsTheEmployeesReportOfTheSearch)
{
    // Print needs the employees template; the ASSERT stops the test if it cannot be installed.
    ASSERT_TRUE(installTemplates({"CRT_EMPLOYEES.rpt"}));
    core::App().SetupCompanyName = "Hill & Sons";
    addEmployee(2, "Ann", "O'Hara", 1, 2, 2);
    addEmployee(3, "Bob", "O'Hara", 7, 2, 2);
    addEmployee(4, "Cid", "O'Hara", 2, 1, 2);
    addEmployee(5, "Dee", "Ames", 3, 2, 2);
    open();
    // The name is trimmed and its quote doubled as '' in the formula. Sales and Engineer are sent
    // as their ids, 2.
    type(window->txt_s_EmployeeName, " o'hara ");
    choose(window->cmb_s_Department, "Sales");
    choose(window->cmb_s_Designation, "Engineer");
    click(window->cmd_Print);

    EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('\n').toStdString();
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "EMPLOYEES");
    ASSERT_NE(report->report(), nullptr);
    EXPECT_EQ(report->report()->selectionFormula(),
              "{employees.emp_firstname}+' '+{employees.emp_lastname} like '*o''hara*' and {employees.emp_dept}=2"
              " and {employees.emp_desig}=2");
    EXPECT_EQ(report->report()->formulaText(2), "5");
    EXPECT_EQ(core::App().Report.ReportType, 3);
    ASSERT_NE(report->CRT_VIEWER->report(), nullptr);
    const QString page = report->CRT_VIEWER->report()->pageTexts(0).join('|');
    EXPECT_TRUE(page.contains("Hill & Sons")) << page.toStdString();
    EXPECT_TRUE(page.contains("Ann|O'Hara|Sales|Engineer|1")) << page.toStdString();
    // Bob's place 7 is past kPlaces, so the report shows Hide, as the list does.
    EXPECT_TRUE(page.contains("Bob|O'Hara|Sales|Engineer|Hide")) << page.toStdString();
    // Cid is in Administration and Dee's name lacks o'hara, which leaves two employees listed.
    EXPECT_FALSE(page.contains("Cid")) << page.toStdString();
    EXPECT_FALSE(page.contains("Dee")) << page.toStdString();
    EXPECT_TRUE(page.contains("Employees listed: 2")) << page.toStdString();

    // A print without search fields lists everybody.
    type(window->txt_s_EmployeeName, "");
    choose(window->cmb_s_Department, "All");
    choose(window->cmb_s_Designation, "All");
    click(window->cmd_Print);
    EXPECT_TRUE(report->report()->selectionFormula().isEmpty());
    EXPECT_TRUE(report->CRT_VIEWER->report()->pageTexts(0).join('|').contains("Employees listed: 5"));
}

TEST_F(EmployeesWindow, OpensAsScreen8AndItsCloseSetsTheCurrentScreenTo0)
{
    // The screen needs an MDI area to open in. This one is local to the test, so it is unset
    // before the test ends.
    QMdiArea area;
    core::SetScreenArea(&area);
    masters::RegisterScreens();
    // OpenScreen sets CurrentScreen to 8 and creates the window the registry knows as screen 8.
    core::OpenScreen(core::App().CurrentScreen, 8);
    auto* screen = qobject_cast<frm_employees*>(core::ScreenWindow(8));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(core::App().CurrentScreen, 8);
    EXPECT_EQ(screen->windowTitle(), "Employees");
    EXPECT_TRUE(core::CloseScreenWindow(8));
    EXPECT_EQ(core::App().CurrentScreen, 0);

    // Opened beside another screen (as the planner does), its close sets 0 too.
    core::App().CurrentScreen = 20;
    ASSERT_NE(core::ShowScreenWindow(8), nullptr);
    EXPECT_TRUE(core::CloseScreenWindow(8));
    EXPECT_EQ(core::App().CurrentScreen, 0);
    // Unsetting the area stops later tests from reaching it after it is destroyed.
    core::SetScreenArea(nullptr);
}
