// The expense-category screen driven as the user drives it: the tree, the
// parent picker, Save, Edit, Delete, the quick-add close and the print.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>

#include "core/AppState.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Report.h"
#include "masters/MasterScreens.h"
#include "masters/frm_expense_category.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/CommandButton.h"
#include "support/Controls.h"
#include "support/ScreenFixture.h"

using masters::frm_expense_category;
using platform::ui::TreeView;
using testsupport::ClickNode;

namespace {

// Clearing first makes the typed text replace the box's contents instead of adding to them.
// keyClicks sends real key events, so the screen's text-change handling, which turns Save on and
// off, runs as it would for a user.
void Type(QLineEdit* box, const QString& text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

} // namespace

// Each test opens a fresh screen over the same five seeded categories. It reads results through
// the base's exec, scalar, count and the queued message-box replies.
class ExpenseCategoryWindow : public testsupport::ScreenFixture<frm_expense_category> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Travel (1) > Taxi (5) > Night (3); Office (2); Fuel (4) under Travel.
        add(1, "Travel", 0);
        add(2, "Office", 0);
        // Night is inserted before its parent Taxi (id 5), so building the tree cannot rely on a
        // parent already being present when its child is read.
        add(3, "Night", 5);
        add(4, "Fuel", 1);
        add(5, "Taxi", 1);
    }

    void add(int id, const QString& name, int parent)
    {
        // The fourth column is always 1 here, and row() reports it as the third field.
        exec("insert into expense_category values (:i, :n, :p, 1)", {{":i", id}, {":n", name}, {":p", parent}});
    }

    QString row(int id)
    {
        // Joins name, parent id and status with '|', so Taxi reads "Taxi|1|1". An id with no row
        // gives a null result, which reads as an empty string.
        return scalar("select exp_name || '|' || exp_parentid || '|' || exp_status from expense_category "
                      "where exp_cat_id=:i",
                      {{":i", id}})
            .toString();
    }
};

TEST_F(ExpenseCategoryWindow, OpensInAddModeWithTheWholeTree)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Expense Category");
    EXPECT_EQ(w->mode(), "ADD");
    EXPECT_EQ(w->txt_Exp_Category->text(), "ROOT LEVEL");
    EXPECT_TRUE(w->txt_Exp_Category->isReadOnly());
    EXPECT_EQ(w->txt_Exp_Name->maxLength(), 200);
    EXPECT_TRUE(w->trv_DropDown->isHidden());
    EXPECT_FALSE(w->cmd_Save->isEnabled());
    EXPECT_FALSE(w->cmd_Modify->isEnabled());
    EXPECT_FALSE(w->cmd_Delete->isEnabled());
    EXPECT_TRUE(w->cmd_Add->isEnabled());
    EXPECT_TRUE(w->cmd_Print->isEnabled());
    // Night (3) stands under Taxi (5) although its id is lower.
    for (TreeView* tree : {w->trv_Exp_Category, w->trv_DropDown}) {
        SCOPED_TRACE(tree->objectName().toStdString());
        // Six nodes: the five categories plus the root, whose key is EC0. Every key is "EC"
        // followed by the category id.
        ASSERT_EQ(tree->nodeCount(), 6);
        EXPECT_EQ(TreeView::key(TreeView::parentNode(tree->node("EC3"))), "EC5");
        EXPECT_EQ(TreeView::key(TreeView::parentNode(tree->node("EC1"))), "EC0");
    }
    // A name of only spaces keeps Save disabled, so the check ignores surrounding blanks.
    Type(w->txt_Exp_Name, "  ");
    EXPECT_FALSE(w->cmd_Save->isEnabled());
    Type(w->txt_Exp_Name, "Hotel");
    EXPECT_TRUE(w->cmd_Save->isEnabled());
    EXPECT_FALSE(w->cmd_Modify->isEnabled());
}

TEST_F(ExpenseCategoryWindow, SaveUnderAChosenParentAndAtTheTopAfterAdd)
{
    auto w = open();
    QTest::mouseClick(w->cmd_Down, Qt::LeftButton);
    EXPECT_TRUE(w->trv_DropDown->isVisible());
    ClickNode(w->trv_DropDown, "EC1");
    EXPECT_TRUE(w->trv_DropDown->isHidden());
    EXPECT_EQ(w->txt_Exp_Category->text(), "Travel");
    EXPECT_EQ(w->parentId(), 1);
    // The stored name is trimmed and its first letter raised: "  hotel rooms " becomes "Hotel
    // rooms". It gets id 6, one past the highest seeded id.
    Type(w->txt_Exp_Name, "  hotel rooms ");
    messages.expectOk();
    QTest::mouseClick(w->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Save successfully!!!"});
    EXPECT_EQ(row(6), "Hotel rooms|1|1");
    // Refreshed: back in add mode with the new node in both trees.
    EXPECT_EQ(w->txt_Exp_Category->text(), "ROOT LEVEL");
    EXPECT_TRUE(w->txt_Exp_Name->text().isEmpty());
    EXPECT_TRUE(w->trv_Exp_Category->node("EC6"));
    EXPECT_TRUE(w->trv_DropDown->node("EC6"));

    // After Add the parent box is empty: the category goes to the top level,
    // and a same-name top-level category is refused naming no parent.
    QTest::mouseClick(w->cmd_Add, Qt::LeftButton);
    // After Add the parent box is blank rather than "ROOT LEVEL", yet the save at 119 still stores
    // parent 0.
    EXPECT_TRUE(w->txt_Exp_Category->text().isEmpty());
    Type(w->txt_Exp_Name, "bob's bills");
    messages.expectOk();
    QTest::mouseClick(w->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(row(7), "Bob's bills|0|1");
    QTest::mouseClick(w->cmd_Add, Qt::LeftButton);
    Type(w->txt_Exp_Name, "OFFICE ");
    messages.clear();
    messages.expectOk();
    QTest::mouseClick(w->cmd_Save, Qt::LeftButton);
    // The refusal ends with "under " and no name, because the clash is at the top level. The match
    // ignores case and trailing blanks: "OFFICE " clashes with Office. This box has a fixed title
    // instead of the app title.
    EXPECT_EQ(messages.texts(), QStringList{"This category name already exists under "});
    EXPECT_EQ(messages.last().title, "Hesper");
    EXPECT_EQ(count("expense_category"), 7);
}

TEST_F(ExpenseCategoryWindow, ANameUnderAnotherParentIsAskedAbout)
{
    auto w = open();
    Type(w->txt_Exp_Name, "fuel"); // Fuel stands under Travel; the parent chosen is the root
    // The queued No answers the question box, so nothing is stored and the count stays at five.
    messages.expectNo();
    QTest::mouseClick(w->cmd_Save, Qt::LeftButton);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().text, "This category name already exist under Travel. Do you want to Add?");
    EXPECT_TRUE(messages.last().yesNo);
    EXPECT_EQ(messages.last().title, core::App().AppTitle);
    EXPECT_EQ(count("expense_category"), 5);
    // The second Save needs two replies: Yes for the same question, then Ok for the success box.
    // Fuel is then stored at the top level.
    messages.expectYes();
    messages.expectOk();
    QTest::mouseClick(w->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(row(6), "Fuel|0|1");

    // Under the chosen parent the same name is refused, whatever the letter case.
    QTest::mouseClick(w->cmd_Down, Qt::LeftButton);
    ClickNode(w->trv_DropDown, "EC1");
    Type(w->txt_Exp_Name, "TAXI");
    messages.clear();
    messages.expectOk();
    QTest::mouseClick(w->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"This category name already exists under Travel"});
    // The refusal under a chosen parent shows no icon.
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::None);
    EXPECT_EQ(count("expense_category"), 6);

    // A failing refresh offers Abort, Retry and Ignore; the list stays as it was.
    exec("alter table expense_category rename to expense_category_away");
    messages.clear();
    messages.expectOk();
    auto failing = openAnother();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().abortRetryIgnore);
    EXPECT_TRUE(messages.last().text.contains("expense_category")) << messages.last().text.toStdString();
    // The name is restored so that teardown and any later query find the table.
    exec("alter table expense_category_away rename to expense_category");
}

TEST_F(ExpenseCategoryWindow, EditRenamesAndMovesButNeverUnderItself)
{
    auto w = open();
    ClickNode(w->trv_Exp_Category, "EC0"); // the root changes nothing
    EXPECT_EQ(w->mode(), "ADD");
    ClickNode(w->trv_Exp_Category, "EC5");
    EXPECT_EQ(w->mode(), "EDIT");
    EXPECT_EQ(w->txt_Exp_Category->text(), "Travel");
    EXPECT_EQ(w->parentId(), 1);
    EXPECT_EQ(w->txt_Exp_Name->text(), "Taxi");
    EXPECT_EQ(w->categoryId(), 5);
    // In edit mode Save is off, and Modify and Delete are on.
    EXPECT_FALSE(w->cmd_Save->isEnabled());
    EXPECT_TRUE(w->cmd_Modify->isEnabled());
    EXPECT_TRUE(w->cmd_Delete->isEnabled());

    // The category itself and its sub-category are refused; the picker stays open.
    QTest::mouseClick(w->cmd_Down, Qt::LeftButton);
    // One Ok is queued for each of the two refusals that follow.
    messages.expectOk(2);
    ClickNode(w->trv_DropDown, "EC5");
    // Night sits under Taxi, so picking it would put Taxi under its own child.
    ClickNode(w->trv_DropDown, "EC3");
    EXPECT_EQ(messages.texts(), QStringList({"The Expenses Category should be same as the Expense Name",
                                             "A category cannot be moved under one of its own sub-categories"}));
    EXPECT_TRUE(w->trv_DropDown->isVisible());
    EXPECT_EQ(w->parentId(), 1);
    // Another category is taken.
    ClickNode(w->trv_DropDown, "EC2");
    EXPECT_TRUE(w->trv_DropDown->isHidden());
    EXPECT_EQ(w->txt_Exp_Category->text(), "Office");

    Type(w->txt_Exp_Name, "cabs");
    messages.clear();
    messages.expectOk();
    QTest::mouseClick(w->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Edit Successfully!!!"});
    // "cabs" is stored as "Cabs" with Office (2) as its new parent.
    EXPECT_EQ(row(5), "Cabs|2|1");
    // Moved under a parent of a lower id, its child still shows under it.
    EXPECT_EQ(TreeView::key(TreeView::parentNode(w->trv_Exp_Category->node("EC3"))), "EC5");
    EXPECT_EQ(TreeView::key(TreeView::parentNode(w->trv_Exp_Category->node("EC5"))), "EC2");
    EXPECT_EQ(w->mode(), "ADD");

    // An edit to a name that stands under another parent asks, naming it.
    ClickNode(w->trv_Exp_Category, "EC3");
    Type(w->txt_Exp_Name, "fuel");
    messages.clear();
    messages.expectNo();
    QTest::mouseClick(w->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"This category name already exist under Travel. Do you want to Add?"});
    // The No answer leaves Night's row untouched.
    EXPECT_EQ(row(3), "Night|5|1");
}

TEST_F(ExpenseCategoryWindow, TheLetterCheckRefusesDigitsOnly)
{
    auto w = open();
    Type(w->txt_Exp_Name, "");
    QFocusEvent blankOut(QEvent::FocusOut, Qt::TabFocusReason);
    // No reply is queued here, so an empty name raises no box on focus-out.
    QApplication::sendEvent(w->txt_Exp_Name, &blankOut); // blank passes
    Type(w->txt_Exp_Name, "1234");
    messages.expectOk();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Losing focus runs the letter check, and "1234" has no letter.
    QApplication::sendEvent(w->txt_Exp_Name, &out);
    EXPECT_EQ(messages.texts(), QStringList{"Please type at least one character in the Category Name"});
    // Save checks the same before it stores anything.
    messages.expectOk();
    w->cmd_Save->click();
    // Two boxes in all: the focus-out one and the one Save raises. The count shows Save stored
    // nothing.
    EXPECT_EQ(messages.boxes().size(), 2u);
    EXPECT_EQ(count("expense_category"), 5);
}

TEST_F(ExpenseCategoryWindow, DeleteRefusesSubCategoriesThenExpensesThenAsks)
{
    // Travel (1) and Office (2) each get one linked expense.
    exec("insert into expenses (exp_id, exp_category) values (1, 1), (2, 2)");
    auto w = open();
    // Travel has both sub-categories and expenses. Only the sub-category message appears, so that
    // check runs first and stops the delete.
    ClickNode(w->trv_Exp_Category, "EC1"); // sub-categories and expenses
    messages.expectOk();
    QTest::mouseClick(w->cmd_Delete, Qt::LeftButton);
    ClickNode(w->trv_Exp_Category, "EC2"); // expenses only
    messages.expectOk();
    QTest::mouseClick(w->cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList({"This category contain Sub Category(s). You can not delete",
                                             "This category is linked with Expense(s). You can not delete"}));
    EXPECT_EQ(messages.last().title, core::App().AppTitle);

    ClickNode(w->trv_Exp_Category, "EC4");
    messages.clear();
    messages.expectNo();
    // Fuel has neither, so the delete asks first, and a No keeps all five rows.
    QTest::mouseClick(w->cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Are you sure to delete?"});
    EXPECT_EQ(count("expense_category"), 5);
    messages.expectYes();
    messages.expectOk();
    QTest::mouseClick(w->cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Deleted successfully");
    EXPECT_EQ(count("expense_category"), 4);
    // After the delete the tree is rebuilt without EC4, and the form is back in add mode.
    EXPECT_FALSE(w->trv_Exp_Category->node("EC4"));
    EXPECT_EQ(w->mode(), "ADD");
}

TEST_F(ExpenseCategoryWindow, AQuickAddWindowClosesAfterANewCategoryOnly)
{
    QMdiArea area;
    core::SetScreenArea(&area);
    masters::RegisterScreens();
    // CurrentScreen is set before screen 9 opens, so the window starts as a quick-add over that
    // screen.
    core::App().CurrentScreen = 31; // the expenses screen
    core::App().MasterScreenOpen = true;
    auto* w = qobject_cast<frm_expense_category*>(core::ShowScreenWindow(9));
    ASSERT_TRUE(w);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    // An edit keeps it open.
    ClickNode(w->trv_Exp_Category, "EC2");
    Type(w->txt_Exp_Name, "Office costs");
    messages.expectOk();
    QTest::mouseClick(w->cmd_Modify, Qt::LeftButton);
    // An edit leaves the quick-add window open and the master flag set.
    EXPECT_TRUE(core::ScreenWindow(9));
    EXPECT_TRUE(core::App().MasterScreenOpen);

    Type(w->txt_Exp_Name, "Parking");
    messages.expectOk();
    QTest::mouseClick(w->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Save successfully!!!");
    EXPECT_EQ(row(6), "Parking|0|1");
    // Saving a new category closes the window and clears the flag. CurrentScreen stays 31.
    EXPECT_FALSE(core::ScreenWindow(9));
    EXPECT_FALSE(core::App().MasterScreenOpen);
    EXPECT_EQ(core::App().CurrentScreen, 31);

    // Opened as a screen, a save returns to add mode and the close sets 0.
    core::App().CurrentScreen = 9;
    // This time CurrentScreen is the screen's own id, so the window opens as an ordinary screen.
    w = qobject_cast<frm_expense_category*>(core::ShowScreenWindow(9));
    ASSERT_TRUE(w);
    Type(w->txt_Exp_Name, "Tolls");
    messages.expectOk();
    QTest::mouseClick(w->cmd_Save, Qt::LeftButton);
    EXPECT_TRUE(core::ScreenWindow(9));
    EXPECT_TRUE(core::CloseScreenWindow(9));
    EXPECT_EQ(core::App().CurrentScreen, 0);
    // Registrations 6 and 9 are dropped and the area unset, so later tests start with no leftover
    // windows.
    core::UnregisterScreenWindow(6);
    core::UnregisterScreenWindow(9);
    core::SetScreenArea(nullptr);
}

TEST_F(ExpenseCategoryWindow, PrintShowsTheTreeInTheReportWindow)
{
    ASSERT_TRUE(installTemplates({"CRT_EXPENSE_CATEGORIES.rpt"}));
    core::App().SetupCompanyName = "Smith's Garage";
    // Two expenses on Fuel (4) make its expense column read 2.
    exec("insert into expenses (exp_id, exp_category) values (1, 4), (2, 4)");
    auto w = open();
    QTest::mouseClick(w->cmd_Print, Qt::LeftButton);
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowTitle(), "EXPENSES CATEGORY");
    ASSERT_TRUE(report->CRT_VIEWER->report());
    const QStringList texts = report->CRT_VIEWER->report()->pageTexts(0);
    // In tree order, each row with its parent, sub-categories and expenses.
    const QString joined = texts.join('|');
    EXPECT_TRUE(joined.contains("Smith's Garage|EXPENSES CATEGORY")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("Office|ROOT LEVEL||")) << joined.toStdString();
    // Each tree level indents by five spaces: Fuel, one level down, gets five, and Night, two
    // down, gets ten.
    EXPECT_TRUE(joined.contains("     Fuel|Travel||2|")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("          Night|Taxi||")) << joined.toStdString();
    // Office comes before Travel although its id is higher, so siblings are not printed in id
    // order. Taxi, a parent, comes before its child Night.
    EXPECT_LT(joined.indexOf("Office|"), joined.indexOf("Travel|ROOT"));
    EXPECT_LT(joined.indexOf("     Taxi|"), joined.indexOf("          Night|"));
    // Five categories, of which Travel and Office are at the top level.
    EXPECT_TRUE(joined.contains("Categories: 5   (top level: 2)")) << joined.toStdString();
    EXPECT_TRUE(messages.boxes().empty());
}
