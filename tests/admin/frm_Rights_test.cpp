/*
 * Exercises the rights window and the login saving functions behind it. SetUp adds three
 * employees, gives Carl (3) and Eve (4) logins with known rights strings, and logs in as the
 * administrator's row 1; RightsWindowForAnEmployee logs in as Carl's row 5 instead. A rights
 * string holds one '0' or '1' per module in module order and is stored scrambled, so tests build
 * expected strings with Rights and read stored ones through storedRights. The concurrency tests
 * hold another administrator's write uncommitted with OtherUser, or write while a question waits
 * with SaveWhileAsked. The last test calls SaveUserLogin and DeleteUserLogin without any window.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "admin/Logins.h"
#include "admin/frm_Rights.h"
#include "core/AppState.h"
#include "core/PasswordHash.h"
#include "core/RecordFiles.h"
#include "core/Scrambler.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Messages.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace admin;
using platform::ui::ListItem;
using platform::ui::ListView;
using platform::ui::TreeView;

namespace {

constexpr int kModules = 32; // the sample company's modules

// A rights string with "1" at the given module numbers.
QString Rights(std::initializer_list<int> granted)
{
    // Module numbers start at 1, so module n sets index n - 1: Rights({8, 14}) is 32 characters
    // with '1' at indexes 7 and 13. Every number passed must lie in 1 to kModules.
    QString rights(kModules, QLatin1Char('0'));
    for (int module : granted)
        rights[module - 1] = QLatin1Char('1');
    return rights;
}

} // namespace

class RightsWindow : public testsupport::ScreenFixture<frm_Rights> {
protected:
    void SetUp() override
    {
        // Ann (2) gets no login, so she is the employee who can gain one. Carl's login is rights
        // row 5 with modules 8 and 14 and discount 10; Eve's is row 6 with modules 4, 14, 15 and
        // 16 and discount 25.
        ScreenFixture::SetUp();
        testsupport::AddEmployee(2, "Ann", "Baker");
        testsupport::AddEmployee(3, "Carl", "Dunn");
        testsupport::AddEmployee(4, "Eve", "Fox");
        testsupport::AddLogin(5, 3, "Carl", "carlpw", Rights({8, 14}), 10);
        testsupport::AddLogin(6, 4, "Eve", "evepw", Rights({4, 14, 15, 16}), 25);
        logInAs(1, 0); // the sample company's administrator belongs to no employee
    }

    static void logInAs(int rightsId, int empId)
    {
        // The window and the save functions read the current login from app state, which tells the
        // administrator's row 1 from an ordinary employee's login.
        core::App().Login.CurrentRightsId = rightsId;
        core::App().Login.CurrentEmpId = empId;
    }

    static ListItem* row(frm_Rights* window, int empId)
    {
        // List items are keyed E followed by the employee id; tree nodes are keyed EC followed by
        // the module number.
        return window->lvw_Employees->item(QStringLiteral("E%1").arg(empId));
    }
    // The user ticks (or unticks) an employee's check box with the mouse.
    static void clickCheckBox(frm_Rights* window, int empId)
    {
        // Clicks the row's check box; clickRow below clicks the centre of the row instead.
        ListView* list = window->lvw_Employees;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          testsupport::CheckBoxCentre(list, row(window, empId)));
    }
    // The user clicks an employee's name.
    static void clickRow(frm_Rights* window, int empId)
    {
        ListView* list = window->lvw_Employees;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(row(window, empId)).center());
    }
    static void clickNode(frm_Rights* window, int module)
    {
        TreeView* tree = window->tvw_Rights;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          testsupport::CheckBoxCentre(tree, tree->node(QStringLiteral("EC%1").arg(module))));
    }
    static void type(QLineEdit* field, const QString& text)
    {
        // Unlike the numbering tests, clear() empties the field at once and only the new text
        // arrives as key presses.
        field->clear();
        QTest::keyClicks(field, text);
    }
    static void typeLogin(frm_Rights* window, const QString& text)
    {
        // Types into the editable combo's own line edit so its text changes key by key, as when
        // the user types a login.
        window->cmb_LoginId->clearEditText();
        QTest::keyClicks(window->cmb_LoginId->lineEdit(), text);
    }
    // Reads the tree's ticks back as a rights string for comparison with Rights().
    static QString treeChecks(frm_Rights* window) { return BuildRightsString(window->rightsNodes()); }

    QVariant rightsColumn(int rightsId, const QString& column)
    {
        // The column name is spliced into the query and only the id is bound; a missing row gives
        // an invalid QVariant, which tests check with isValid() to see that a row was deleted.
        return scalar("select " + column + " from rights where rights_id=:id", {{":id", rightsId}});
    }
    // emp_rights holds the scrambled string, so it is unscrambled before comparing with Rights().
    QString storedRights(int rightsId) { return core::UnscrambleText(rightsColumn(rightsId, "emp_rights").toString()); }
};

TEST_F(RightsWindow, OpensEmptyWithEveryEmployeeAndEveryModule)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Rights");
    ListView* list = window->lvw_Employees;
    // Four rows: the administrator's row first, then the three employees; Ann has no login, so her
    // column 1 is blank.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(ListView::subItem(list->item(0), 0), "Administrator  ");
    EXPECT_EQ(ListView::subItem(row(window.get(), 3), 1), "Carl");
    EXPECT_EQ(ListView::subItem(row(window.get(), 2), 1), "");
    // Neither passwords nor rights strings are kept in the list.
    for (int index = 0; index < list->count(); ++index) {
        EXPECT_EQ(ListView::subItem(list->item(index), 2), "");
        EXPECT_EQ(ListView::subItem(list->item(index), 4), "");
    }
    // Column 1 shows each login in full, exactly as stored.
    for (int index = 0; index < list->count(); ++index)
        EXPECT_EQ(list->shownText(list->item(index), 1), ListView::subItem(list->item(index), 1));
    EXPECT_EQ(window->tvw_Rights->nodeCount(), kModules);
    EXPECT_EQ(treeChecks(window.get()), Rights({}));
    EXPECT_EQ(window->mode(), RightsMode::None);
    EXPECT_FALSE(window->txt_Name->isEnabled());
    EXPECT_TRUE(window->cmd_Add->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Edit->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());
    // Only the administrator's own login is offered in the combo, as Admin.
    EXPECT_EQ(window->cmb_LoginId->count(), 1);
    EXPECT_EQ(window->cmb_LoginId->itemText(0), "Admin");
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(RightsWindow, TheAdministratorGivesAnEmployeeANewLogin)
{
    open();
    // Ticking an employee without a login loads her name, a blank login and a zero discount, and
    // puts the window in Add mode.
    clickCheckBox(window.get(), 2);
    EXPECT_TRUE(ListView::isChecked(row(window.get(), 2)));
    EXPECT_EQ(window->txt_Name->text(), "Ann Baker");
    EXPECT_EQ(window->cmb_LoginId->currentText(), "");
    EXPECT_EQ(window->txt_DiscountAllowed->text(), "0");
    EXPECT_EQ(window->mode(), RightsMode::Add);
    EXPECT_EQ(treeChecks(window.get()), Rights({}));

    // Worked example: "ann  baker" is stored as "Ann Baker", with the double blank made single and
    // each word capitalised. The password " secret " matches the retype "secret" only after
    // trimming, and that match is what enables Save.
    typeLogin(window.get(), "ann  baker");
    type(window->txt_Password, " secret ");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    type(window->txt_ReType, "secret");
    EXPECT_TRUE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Edit->isEnabled());
    // 12.5% is read as the number 12.5.
    type(window->txt_DiscountAllowed, "12.5%");
    clickNode(window.get(), 16); // a leaf: its parent (15) comes with it
    clickNode(window.get(), 4);  // a parent: its whole subtree
    EXPECT_EQ(treeChecks(window.get()), Rights({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Stored Successfully"});
    EXPECT_EQ(messages.last().title, core::App().AppTitle);

    // The new login takes rights row 7, the next after 6. The password is kept only as a hash that
    // verifies against the trimmed text, and the status is 1.
    EXPECT_EQ(rightsColumn(7, "emp_id").toInt(), 2);
    EXPECT_EQ(rightsColumn(7, "emp_login").toString(), "Ann Baker");
    const QString hash = rightsColumn(7, "emp_password").toString();
    EXPECT_NE(hash, "secret");
    EXPECT_TRUE(core::VerifyPassword(hash, "secret"));
    EXPECT_EQ(storedRights(7), Rights({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_DOUBLE_EQ(rightsColumn(7, "emp_discount").toDouble(), 12.5);
    EXPECT_EQ(rightsColumn(7, "emp_status").toInt(), 1);
    EXPECT_EQ(rightsColumn(7, "emp_date_created").toString(), "2026-03-10");

    // The window starts afresh, the new login in the list.
    EXPECT_EQ(window->mode(), RightsMode::None);
    EXPECT_EQ(window->txt_Name->text(), "");
    EXPECT_EQ(ListView::subItem(row(window.get(), 2), 1), "Ann Baker");
    EXPECT_EQ(window->lvw_Employees->checkedCount(), 0);
}

TEST_F(RightsWindow, EditingKeepsThePasswordWhenBothFieldsStayEmpty)
{
    const QString carlHash = rightsColumn(5, "emp_password").toString();
    open();
    // Ticking Carl, who has a login, loads it for editing with both password fields blank.
    clickCheckBox(window.get(), 3);
    EXPECT_EQ(window->mode(), RightsMode::Edit);
    EXPECT_EQ(window->cmb_LoginId->currentText(), "Carl");
    EXPECT_EQ(window->txt_Password->text(), "");
    EXPECT_EQ(window->txt_ReType->text(), "");
    EXPECT_EQ(window->txt_DiscountAllowed->text(), "10");
    // The tree shows the stored rights by module number.
    EXPECT_EQ(treeChecks(window.get()), Rights({8, 14}));
    EXPECT_TRUE(window->cmd_Edit->isEnabled());
    EXPECT_TRUE(window->cmd_Delete->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());

    type(window->txt_DiscountAllowed, "20");
    // Worked example: ticking module 31 also ticks module 29 above it, so {8, 14} plus the click
    // is stored as {8, 14, 29, 31}.
    clickNode(window.get(), 31);
    messages.expectOk();
    QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Edited Successfully"});
    // With both password fields left blank, the stored hash stays as it was.
    EXPECT_EQ(rightsColumn(5, "emp_password").toString(), carlHash);
    EXPECT_DOUBLE_EQ(rightsColumn(5, "emp_discount").toDouble(), 20);
    EXPECT_EQ(storedRights(5), Rights({8, 14, 29, 31}));

    // A typed password replaces it; a retype that differs keeps Edit disabled.
    clickCheckBox(window.get(), 3);
    type(window->txt_Password, "newpw");
    EXPECT_FALSE(window->cmd_Edit->isEnabled());
    type(window->txt_ReType, "newpw");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
    EXPECT_TRUE(core::VerifyPassword(rightsColumn(5, "emp_password").toString(), "newpw"));
}

TEST_F(RightsWindow, ALoginNameInUseElsewhereIsRefused)
{
    // Ann is ticked with matching passwords, so each click reaches the login check.
    const int before = count("rights");
    open();
    clickCheckBox(window.get(), 2);
    type(window->txt_Password, "pw");
    type(window->txt_ReType, "pw");
    // Another case, blanks around, or the administrator's name in other capitals.
    for (const QString& login : {QStringLiteral("CARL "), QStringLiteral("eve"), QStringLiteral("admin")}) {
        SCOPED_TRACE(login.toStdString());
        typeLogin(window.get(), login);
        messages.expectOk();
        QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
        // Each attempt is refused with the same box and nothing is added; pending() at 0 shows
        // each queued OK was used.
        EXPECT_EQ(messages.last().text, "This Login Id already assigned to another employee");
    }
    EXPECT_EQ(count("rights"), before);
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(RightsWindow, AnEmployeeTakesTheAdministratorsRow)
{
    // The history of the administrator's save starts at 0, so the later "1" comes from this test.
    ASSERT_EQ(core::ReadHistoryLeadingNumber(core::kHistoryAdminSaved), 0);
    const QString adminRights = rightsColumn(1, "emp_rights").toString();
    logInAs(1, 3); // the administrator saves the row of the employee he is
    open();
    clickCheckBox(window.get(), 3);
    window->cmb_LoginId->setCurrentIndex(0); // picks "Admin"
    // Picking Admin shows every module ticked, the administrator's rights.
    EXPECT_EQ(treeChecks(window.get()), QString(kModules, QLatin1Char('1')));
    type(window->txt_Password, "boss");
    type(window->txt_ReType, "boss");
    type(window->txt_DiscountAllowed, "50");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Edited Successfully"});

    // Carl's own row is gone; row 1 is his, its rights string as it was.
    EXPECT_FALSE(rightsColumn(5, "rights_id").isValid());
    // Row 1's raw stored rights value is compared, showing the scrambled text itself was left
    // untouched.
    EXPECT_EQ(rightsColumn(1, "emp_id").toInt(), 3);
    EXPECT_EQ(rightsColumn(1, "emp_login").toString(), "Admin");
    EXPECT_TRUE(core::VerifyPassword(rightsColumn(1, "emp_password").toString(), "boss"));
    EXPECT_DOUBLE_EQ(rightsColumn(1, "emp_discount").toDouble(), 50);
    EXPECT_EQ(rightsColumn(1, "emp_rights").toString(), adminRights);
    EXPECT_EQ(core::ReadHistoryText(core::kHistoryAdminSaved), "1");
    // Carl is the logged-in employee, so his discount limit in app state follows the saved 50 at
    // once.
    EXPECT_DOUBLE_EQ(core::App().Login.CurrentDiscountLimit, 50);
    EXPECT_EQ(ListView::subItem(row(window.get(), 3), 3), "1");

    // Now that Carl holds it, nobody else may take it.
    clickCheckBox(window.get(), 4);
    window->cmb_LoginId->setCurrentIndex(0);
    messages.expectOk();
    QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Carl Dunn already assigned as Admin");
    EXPECT_EQ(rightsColumn(1, "emp_id").toInt(), 3);
    EXPECT_TRUE(rightsColumn(6, "rights_id").isValid());
}

TEST_F(RightsWindow, TakingTheAdministratorsLoginAwayAsksFirst)
{
    // Ann now holds row 1, so ticking her loads the Admin login.
    exec("update rights set emp_id=2 where rights_id=1");
    const QString adminHash = rightsColumn(1, "emp_password").toString();
    open();
    clickCheckBox(window.get(), 2);
    EXPECT_EQ(window->cmb_LoginId->currentText(), "Admin");
    typeLogin(window.get(), "ann");

    // Changing Ann's login away from Admin asks first; answering No writes nothing, and the three
    // rows stay as they were.
    messages.expectNo();
    QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(messages.last().text, "Do you want to remove the Administrator privilates ofAnn Baker?");
    EXPECT_EQ(messages.last().title, "Hesper");
    EXPECT_EQ(messages.last().icon, platform::ui::Icon::Question);
    EXPECT_EQ(rightsColumn(1, "emp_id").toInt(), 2);
    EXPECT_EQ(count("rights"), 3);

    // Yes: row 1 belongs to nobody, and Ann gets an ordinary login with the password she had.
    clickNode(window.get(), 18);
    messages.expectYes();
    messages.expectOk();
    QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Edited Successfully");
    // Row 1 keeps its Admin login but no employee and gets a new modification day; Ann's ordinary
    // login is a new row 7 carrying row 1's password hash.
    EXPECT_EQ(rightsColumn(1, "emp_id").toInt(), 0);
    EXPECT_EQ(rightsColumn(1, "emp_login").toString(), "Admin");
    EXPECT_EQ(rightsColumn(1, "emp_date_modified").toString(), "2026-03-10");
    EXPECT_EQ(rightsColumn(7, "emp_id").toInt(), 2);
    EXPECT_EQ(rightsColumn(7, "emp_login").toString(), "Ann");
    EXPECT_EQ(rightsColumn(7, "emp_password").toString(), adminHash);
    EXPECT_EQ(storedRights(7).size(), kModules);
    EXPECT_EQ(storedRights(7).at(17), QLatin1Char('0')); // unticked from all-ticked
}

TEST_F(RightsWindow, DeleteRemovesALoginButNeverTheAdministratorsRow)
{
    exec("update rights set emp_id=2 where rights_id=1");
    open();
    clickCheckBox(window.get(), 3);
    // No to the question keeps Carl's row 5.
    messages.expectNo();
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Are you sure you want to delete the meployee rights");
    EXPECT_EQ(messages.last().title, core::App().AppTitle);
    EXPECT_TRUE(rightsColumn(5, "rights_id").isValid());

    messages.expectYes();
    // Yes deletes row 5 with no further box and blanks Carl's login in the list.
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    EXPECT_FALSE(rightsColumn(5, "rights_id").isValid());
    EXPECT_EQ(ListView::subItem(row(window.get(), 3), 1), "");

    // Ann holds row 1: the question is still asked, but even after Yes the row stays hers and no
    // other box follows.
    clickCheckBox(window.get(), 2);
    messages.expectYes();
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(rightsColumn(1, "emp_id").toInt(), 2);
    EXPECT_EQ(messages.boxes().size(), 3u); // the questions alone
}

TEST_F(RightsWindow, SeveralCheckedRowsLoadNothingAndTheHeaderTogglesAll)
{
    open();
    // With two rows ticked no single login is loaded: the name shows [Selected], the discount
    // shows Eve's 25, and the login, password and Edit are disabled.
    clickCheckBox(window.get(), 3);
    clickCheckBox(window.get(), 4);
    EXPECT_EQ(window->txt_Name->text(), "[Selected]");
    EXPECT_EQ(window->cmb_LoginId->currentText(), "");
    EXPECT_EQ(window->txt_DiscountAllowed->text(), "25");
    EXPECT_FALSE(window->cmb_LoginId->isEnabled());
    EXPECT_FALSE(window->txt_Password->isEnabled());
    EXPECT_FALSE(window->cmd_Edit->isEnabled());

    // Unticking one leaves one checked: the selected row (the one just unticked) is the one loaded.
    clickCheckBox(window.get(), 4);
    EXPECT_EQ(window->txt_Name->text(), "Eve Fox");
    EXPECT_TRUE(window->cmb_LoginId->isEnabled());

    // A click on the header over the check box column ticks every row and a second click unticks
    // them all, without reloading the fields or raising a box.
    QHeaderView* header = window->lvw_Employees->header();
    const QPoint firstColumn(header->sectionViewportPosition(0) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, firstColumn);
    EXPECT_EQ(window->lvw_Employees->checkedCount(), 4);
    EXPECT_EQ(window->txt_Name->text(), "Eve Fox"); // nothing reloaded
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, firstColumn);
    EXPECT_EQ(window->lvw_Employees->checkedCount(), 0);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(RightsWindow, AGapInTheModulesRefusesTheSave)
{
    // The modules table now skips 7, so the save is refused with a box naming module 7, and Carl's
    // discount and rights stay as stored.
    exec("delete from modules where module_id=7");
    open();
    clickCheckBox(window.get(), 3);
    type(window->txt_DiscountAllowed, "99");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
    EXPECT_TRUE(messages.last().text.contains("Module 7 is missing"));
    EXPECT_DOUBLE_EQ(rightsColumn(5, "emp_discount").toDouble(), 10);
    EXPECT_EQ(storedRights(5), Rights({8, 14}));
}

TEST_F(RightsWindow, ManyEmployeesLeaveTheScrollBarItsRoom)
{
    // Seventeen extra employees make 21 rows, enough to need a vertical scroll bar.
    for (int id = 10; id < 27; ++id)
        testsupport::AddEmployee(id, QStringLiteral("Extra%1").arg(id), "Person");
    open();
    ListView* list = window->lvw_Employees;
    EXPECT_EQ(list->count(), 21);
    // The first two columns together must fit inside the list less its frame on both sides and the
    // scroll bar's width.
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    EXPECT_LE(list->columnWidth(0) + list->columnWidth(1), list->width() - 2 * list->frameWidth() - scrollBar);
}

// --- two administrators at once ----------------------------------------------
// Another administrator's save lands between this window's load and its Save:
// testsupport::OtherUser holds it uncommitted until the Save asks for the
// lock, so the Save's own tests run after it every time, while anything the
// window tested before its write could not see it.

TEST_F(RightsWindow, AStaleWindowNeverGivesAnEmployeeASecondLogin)
{
    // Both a new ordinary login and taking Admin are tried. Each time another administrator gives
    // Ann row 7 as Baker, held uncommitted until the window's save asks for the lock.
    open();
    // Ann has no login in the window; another administrator gives her one meanwhile.
    for (const char* login : {"ann", "Admin"}) {
        SCOPED_TRACE(login);
        clickCheckBox(window.get(), 2);
        ASSERT_EQ(window->mode(), RightsMode::Add);
        typeLogin(window.get(), login);
        type(window->txt_Password, "pw");
        type(window->txt_ReType, "pw");

        testsupport::OtherUser other(databasePath(), "insert into rights (rights_id, emp_id, emp_login, emp_password, "
                                                     "emp_rights, emp_discount, emp_status) "
                                                     "values (7, 2, 'Baker', 'x', '', 0, 1)");
        ASSERT_TRUE(other.holding());
        messages.expectOk();
        QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
        // The save finds Ann's login changed and refuses, so Ann keeps only row 7 and row 1 still
        // belongs to nobody.
        EXPECT_EQ(messages.last().text, kLoginChanged);
        EXPECT_TRUE(other.toldToCommit());
        ASSERT_TRUE(other.finish());
        EXPECT_EQ(testsupport::Rows("select rights_id, emp_login from rights where emp_id=2"), "7 Baker");
        EXPECT_EQ(rightsColumn(1, "emp_id").toInt(), 0);
        // The window shows the login as it stands.
        EXPECT_EQ(ListView::subItem(row(window.get(), 2), 1), "Baker");
        // Row 7 is removed and Add pressed to reset the window before the next login is tried.
        exec("delete from rights where rights_id=7");
        QTest::mouseClick(window->cmd_Add, Qt::LeftButton);
    }
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(RightsWindow, ALoginNameTakenMeanwhileIsRefusedWhateverItsCase)
{
    // Gus receives the other administrator's login, so the clash is between two different
    // employees.
    testsupport::AddEmployee(8, "Gus", "Hill");
    open();
    struct Case {
        const char* stored; // by another administrator, for Gus
        const char* typed;  // here, for Ann
    };
    // The second stored name is built with SQLite's char() and holds a letter beyond ASCII. The
    // refusal must therefore fold case beyond ASCII and also ignore the trailing blank.
    const Case cases[] = {{"'Sales1'", "sales1"}, {"'J' || char(252) || 'rgen'", "J\u00dcRGEN "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clickCheckBox(window.get(), 2);
        typeLogin(window.get(), QString::fromUtf8(c.typed));
        type(window->txt_Password, "pw");
        type(window->txt_ReType, "pw");

        testsupport::OtherUser other(databasePath(),
                                     QStringLiteral("insert into rights (rights_id, emp_id, emp_login, "
                                                    "emp_password, emp_rights, emp_discount, emp_status) "
                                                    "values (7, 8, %1, 'x', '', 0, 1)")
                                         .arg(QString::fromUtf8(c.stored)));
        ASSERT_TRUE(other.holding());
        messages.expectOk();
        QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
        EXPECT_EQ(messages.last().text, kLoginTaken);
        EXPECT_TRUE(other.toldToCommit());
        ASSERT_TRUE(other.finish());
        // Only Carl's, Eve's and Gus's logins remain; Ann was given none.
        EXPECT_EQ(testsupport::Rows("select emp_id from rights where rights_id>1 order by rights_id"), "3 | 4 | 8");
        exec("delete from rights where rights_id=7");
        QTest::mouseClick(window->cmd_Add, Qt::LeftButton);
    }
    EXPECT_EQ(messages.pending(), 0);
}

namespace {

// Answers the boxes as scripted, but first, while the question waits, lets
// another copy of the program save (without waiting for any lock).
class SaveWhileAsked : public platform::ui::MessageResponder {
public:
    // Installs itself as the message responder for its lifetime; the destructor hands control back
    // to the fixture's scripted answers.
    SaveWhileAsked(testsupport::ScriptedResponder& answers, QString databasePath, QString statements)
        : answers_(answers), path_(std::move(databasePath)), statements_(std::move(statements))
    {
        platform::ui::SetMessageResponder(this);
    }
    ~SaveWhileAsked() override { platform::ui::SetMessageResponder(&answers_); }

    platform::ui::Answer respond(const platform::ui::MessageBox& box) override
    {
        // Only the first yes/no box triggers the write; clearing the statements keeps later boxes
        // from writing again, and every box is then answered by the script.
        if (box.yesNo && !statements_.isEmpty()) {
            // The write does not wait for any lock, so a success recorded in saved shows the
            // waiting question held none.
            saved = testsupport::WriteWithoutWaiting(path_, statements_);
            statements_.clear();
        }
        return answers_.respond(box);
    }

    ::testing::AssertionResult saved = ::testing::AssertionFailure() << "no question was asked";

private:
    testsupport::ScriptedResponder& answers_;
    QString path_;
    QString statements_;
};

} // namespace

TEST_F(RightsWindow, TheAdministratorsQuestionHoldsNothingAndItsRuleIsTestedAgainInTheWrite)
{
    struct Case {
        const char* name;
        const char* otherSave; // while the question waits
        QString message;
        const char* rights; // the logins afterwards
    };
    const Case cases[] = {
        {"another employee's discount", "update rights set emp_discount=30 where rights_id=6", kEdited,
         "1 0 0 | 5 3 10 | 6 4 30 | 7 2 0"},
        {"row 1 given to Eve", "delete from rights where rights_id=6; update rights set emp_id=4 where rights_id=1",
         kLoginChanged, "1 4 0 | 5 3 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores the same start: Ann (2) holds row 1 with discount 0, any row 7 from
        // the previous case is gone, and Eve's row 6 is rebuilt with module 4 and discount 25.
        exec("delete from rights where rights_id>1 and emp_id=2");
        exec("update rights set emp_id=2, emp_discount=0 where rights_id=1");
        exec("delete from rights where rights_id=6");
        testsupport::AddLogin(6, 4, "Eve", "evepw", Rights({4}), 25);
        open();
        clickCheckBox(window.get(), 2);
        ASSERT_EQ(window->cmb_LoginId->currentText(), "Admin");
        // Typing ann moves Ann off the Admin login, which raises the question during which the
        // other save runs.
        typeLogin(window.get(), "ann");

        SaveWhileAsked asked(messages, databasePath(), QString::fromUtf8(c.otherSave));
        messages.expectYes();
        messages.expectOk();
        QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
        EXPECT_TRUE(asked.saved); // the question held no lock on the file
        EXPECT_EQ(messages.texts(),
                  (QStringList{"Do you want to remove the Administrator privilates ofAnn Baker?", c.message}));
        // When only Eve's discount changed meanwhile, the edit goes through: row 1 is left to
        // nobody and Ann gets row 7. When row 1 was handed to Eve and her own row deleted
        // meanwhile, the write finds the Admin login changed and writes nothing.
        EXPECT_EQ(testsupport::Rows("select rights_id, emp_id, emp_discount from rights order by rights_id"), c.rights);
        messages.clear();
        // Closing the window lets the next case open a fresh one over the restored rows.
        closeScreen();
    }
}

TEST_F(RightsWindow, ARightsStringThatCannotBeStoredIsRefusedBeforeTheFileIsHeld)
{
    // Too long for the scrambler: its own box comes before the write, and nothing is written.
    const LoginEntry entry{
        .empId = 2, .employeeName = "Ann Baker", .loginText = "Ann", .password = "pw", .rights = QString(300, '1')};
    messages.expectOk();
    // The confirm callback agrees to everything, so only the scrambler's refusal stops the save;
    // it shows its own box and throws.
    EXPECT_THROW(SaveUserLogin(entry, [](const QString&) { return true; }), std::runtime_error);
    EXPECT_EQ(messages.texts(), QStringList{"Invalid procedure call or argument"});
    // No row for Ann was written.
    EXPECT_EQ(scalar("select count(*) from rights where emp_id=2").toInt(), 0);
}

// --- another login than the administrator -----------------------------------

class RightsWindowForAnEmployee : public RightsWindow {
protected:
    void SetUp() override
    {
        // Same rows as the administrator's fixture, but the current login is Carl's row 5 with a
        // discount limit of 10.
        RightsWindow::SetUp();
        logInAs(5, 3); // Carl
        core::App().Login.CurrentDiscountLimit = 10;
    }
};

TEST_F(RightsWindowForAnEmployee, AnotherEmployeesRowIsRefused)
{
    open();
    EXPECT_EQ(window->cmb_LoginId->count(), 0); // no "Admin" to pick
    messages.expectOk();
    // Ticking another employee's row is refused with a box and the tick undone; every field stays
    // blank and disabled, with the discount text still showing Eve's 25.
    clickCheckBox(window.get(), 4);
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorised to change this user setting"});
    EXPECT_EQ(window->lvw_Employees->checkedCount(), 0);
    EXPECT_EQ(treeChecks(window.get()), Rights({}));
    EXPECT_EQ(window->txt_Name->text(), "");
    EXPECT_EQ(window->cmb_LoginId->currentText(), "");
    EXPECT_EQ(window->txt_DiscountAllowed->text(), "25");
    EXPECT_FALSE(window->cmb_LoginId->isEnabled());
    EXPECT_FALSE(window->txt_Password->isEnabled());
    EXPECT_FALSE(window->txt_ReType->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Edit->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());

    // A plain click on an employee without a login is refused too.
    messages.expectOk();
    clickRow(window.get(), 2);
    EXPECT_EQ(messages.boxes().size(), 2u);
}

TEST_F(RightsWindowForAnEmployee, OwnLoginNameAndPasswordOnly)
{
    open();
    // Ticking his own row raises no box. He may change his login and password, while his rights
    // and discount are shown but locked and Delete is off.
    clickCheckBox(window.get(), 3);
    EXPECT_TRUE(messages.boxes().empty());
    EXPECT_EQ(window->cmb_LoginId->currentText(), "Carl");
    EXPECT_EQ(treeChecks(window.get()), Rights({8, 14})); // shown, not changeable
    EXPECT_FALSE(window->txt_DiscountAllowed->isEnabled());
    EXPECT_TRUE(window->cmd_Edit->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());

    // A click on a node changes nothing.
    clickNode(window.get(), 20);
    EXPECT_EQ(treeChecks(window.get()), Rights({8, 14}));

    // "carl dunn" is saved as "Carl Dunn"; the 90 put by setText into the disabled discount field
    // is not saved, and his limit stays 10.
    typeLogin(window.get(), "carl dunn");
    type(window->txt_Password, "mine");
    type(window->txt_ReType, "mine");
    window->txt_DiscountAllowed->setText("90");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Edited Successfully"});
    EXPECT_EQ(rightsColumn(5, "emp_login").toString(), "Carl Dunn");
    EXPECT_TRUE(core::VerifyPassword(rightsColumn(5, "emp_password").toString(), "mine"));
    EXPECT_DOUBLE_EQ(rightsColumn(5, "emp_discount").toDouble(), 10);
    EXPECT_EQ(storedRights(5), Rights({8, 14}));
    EXPECT_DOUBLE_EQ(core::App().Login.CurrentDiscountLimit, 10);
}

TEST_F(RightsWindowForAnEmployee, CannotTakeTheAdministratorsLogin)
{
    open();
    clickCheckBox(window.get(), 3);
    // Typing Admin leaves Carl's own rights in the tree, and Edit is refused: row 1, Carl's login
    // and the administrator-save history all stay unchanged.
    typeLogin(window.get(), "Admin");
    EXPECT_EQ(treeChecks(window.get()), Rights({8, 14}));
    messages.expectOk();
    QTest::mouseClick(window->cmd_Edit, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"You are not authorised to change this user setting"});
    EXPECT_EQ(rightsColumn(1, "emp_id").toInt(), 0);
    EXPECT_EQ(rightsColumn(5, "emp_login").toString(), "Carl");
    EXPECT_EQ(core::ReadHistoryLeadingNumber(core::kHistoryAdminSaved), 0);
}

TEST(RightsLogic, AnotherLoginCannotSaveOrDeleteForSomeoneElse)
{
    // The refusals hold without the window, so no caller can go round them.
    core::ResetAppState();
    core::App().Login.CurrentRightsId = 5;
    LoginEntry entry;
    entry.empId = 4;
    entry.rightsId = 6;
    entry.loginText = "Eve";
    entry.password = "x";
    // Saving into Eve's row 6, or into a new row for her with rightsId 0, is refused as
    // NotAuthorised, and deleting her login returns false.
    EXPECT_EQ(SaveUserLogin(entry, [](const QString&) { return true; }).outcome, SaveOutcome::NotAuthorised);
    entry.rightsId = 0;
    EXPECT_EQ(SaveUserLogin(entry, [](const QString&) { return true; }).outcome, SaveOutcome::NotAuthorised);
    EXPECT_FALSE(DeleteUserLogin(4));
    // Resets again so later tests do not inherit Carl's login.
    core::ResetAppState();
}
