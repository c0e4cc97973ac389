// Quick-add windows: a calling screen's "+" opens a master window beside it,
// a stored name closes that window, and the caller reloads once it has closed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

#include "core/AppState.h"
#include "core/ScreenSwitcher.h"
#include "masters/MasterScreens.h"
#include "masters/QuickAdd.h"
#include "masters/frm_Departments.h"
#include "masters/frm_Designations.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "support/CompanyFixture.h"
#include "support/ScreenFixture.h"
#include "support/Controls.h"

using namespace masters;
using core::App;

namespace {

// Screen numbers as this file uses them: they key core::ScreenWindow and are the values
// App().CurrentScreen holds, with kCustomerFile playing the calling screen in every test.
constexpr int kCustomerFile = 16;
constexpr int kDepartments = 11;
constexpr int kDesignations = 12;
constexpr int kSuppliers = 13;

// Rights of 32 characters, all "1" but the given positions.
QString Rights(std::initializer_list<std::pair<int, char>> changes = {})
{
    // Positions in changes are 1-based and must lie in 1..32, so {12,'0'} clears the twelfth
    // character; the cases below pair each cleared position with the screen number of the same
    // value.
    QString rights(32, QLatin1Char('1'));
    for (const auto& [position, right] : changes)
        rights[position - 1] = QLatin1Char(right);
    return rights;
}

// Each test starts with a company database, an exposed screen area, every right granted, the
// customer screen current, and a QuickAddCaller whose reload callback only counts its calls in
// reloads.
class QuickAddWindows : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        area = std::make_unique<testsupport::ScreenArea>();
        ASSERT_TRUE(testsupport::ShowExposed(area->get()));
        RegisterScreens();
        App().Login.CurrentRightsId = 2;
        App().Login.CurrentRights = Rights();
        App().CurrentScreen = kCustomerFile;
        caller = std::make_unique<QuickAddCaller>([this] { ++reloads; }, nullptr);
        // The combo box is parented to the area, so it is deleted with the area rather than by the
        // fixture.
        field = new QComboBox(area->get());
        field->show();
    }

    void TearDown() override
    {
        // Windows registered under 10 to 13 are dropped before the caller and the area are
        // released, so none of them carries into the next test.
        for (int number : {10, 11, 12, 13})
            core::UnregisterScreenWindow(number);
        caller.reset();
        area.reset();
        CompanyFixture::TearDown();
    }

    // Lets Timer1 tick until it stops (or a while has passed).
    void letTimerRun()
    {
        // At most 50 waits of 5 ms, about 250 ms in all; the loop ends early once Timer1 has
        // stopped, and the tests then check both the reload count and the stopped timer.
        for (int i = 0; i < 50 && caller->Timer1->isActive(); ++i)
            QTest::qWait(5);
    }

    std::unique_ptr<testsupport::ScreenArea> area;
    std::unique_ptr<QuickAddCaller> caller;
    QComboBox* field = nullptr;
    int reloads = 0;
};

TEST_F(QuickAddWindows, AStoredNameClosesTheWindowAndTheCallerReloadsOnce)
{
    // Opening leaves App().CurrentScreen on the caller while it registers the window, sets
    // MasterScreenOpen and starts Timer1.
    ASSERT_TRUE(caller->open(core::Screen::Departments, kNotAuthorisedDepartments, field));
    auto* window = qobject_cast<frm_Departments*>(core::ScreenWindow(kDepartments));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(App().MasterScreenOpen);
    EXPECT_TRUE(caller->Timer1->isActive());
    EXPECT_EQ(App().CurrentScreen, kCustomerFile);

    // While it is open the caller only waits.
    QTest::qWait(10);
    // Ten milliseconds with the window still open give the timer time to tick; no tick may reload
    // yet.
    EXPECT_EQ(reloads, 0);

    // A rename keeps it open.
    exec("insert into departments(dept_id,dept_name) values(5,'Stores')");
    // The row was inserted behind the window, so Reset must relist it before the loop can find and
    // click it.
    window->Reset();
    for (int row = 1; row < window->grd_Departments->rows(); ++row)
        if (window->grd_Departments->textMatrix(row, 2) == "Stores")
            testsupport::ClickGridCell(window->grd_Departments, row, 2);
    // Clicking the name cell of the Stores row puts the window in edit mode for that row.
    ASSERT_TRUE(window->editing());
    window->txt_DepartmentName->setText("Stores Two");
    messages.expectOk();
    // Modify is an edit, not a new store, so the quick-add window stays registered and the flag
    // stays set.
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(core::ScreenWindow(kDepartments), window);
    EXPECT_TRUE(App().MasterScreenOpen);

    window->txt_DepartmentName->setText("research");
    messages.expectOk();
    // Saving a new name is what closes a quick-add window: it is unregistered, the flag is
    // cleared, and CurrentScreen still names the caller.
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Stored Successfully");
    EXPECT_EQ(scalar("select count(*) from departments where dept_name='research'"), 1);
    EXPECT_EQ(core::ScreenWindow(kDepartments), nullptr);
    EXPECT_FALSE(App().MasterScreenOpen);
    EXPECT_EQ(App().CurrentScreen, kCustomerFile);

    // Only after the close does the caller reload, exactly once, and its timer then stops.
    letTimerRun();
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(caller->Timer1->isActive());
}

TEST_F(QuickAddWindows, ASecondPlusWhileOneIsOpenIsRefusedAndTheFocusGoesBack)
{
    ASSERT_TRUE(caller->open(kDesignations, kDesignations, kNotAuthorisedDesignations, field));
    QuickAddCaller other([] {}, nullptr);
    auto* otherField = new QLineEdit(area->get());
    otherField->show();
    otherField->activateWindow();
    messages.expectOk();
    // The second caller is refused because MasterScreenOpen is already set; the box carries the
    // application title and focus returns to the field that asked.
    EXPECT_FALSE(other.open(kSuppliers, kSuppliers, kNotAuthorisedSuppliers, otherField));
    EXPECT_EQ(messages.last().text, "A master screen already opened");
    EXPECT_EQ(messages.last().title, App().AppTitle);
    EXPECT_EQ(otherField->window()->focusWidget(), otherField);
    EXPECT_NE(core::ScreenWindow(kDesignations), nullptr);
    // Nothing opens for the refused request and its timer never starts, while the first window
    // stays registered.
    EXPECT_EQ(core::ScreenWindow(kSuppliers), nullptr);
    EXPECT_FALSE(other.Timer1->isActive());
}

TEST_F(QuickAddWindows, ClosingWithoutSavingClearsTheFlagAndTheCallerStillReloads)
{
    ASSERT_TRUE(caller->open(kSuppliers, kSuppliers, kNotAuthorisedSuppliers, field));
    // Closing without a save still clears the flag and keeps CurrentScreen on the caller, and the
    // reload follows just as after a save.
    ASSERT_TRUE(core::CloseScreenWindow(kSuppliers));
    EXPECT_FALSE(App().MasterScreenOpen);
    EXPECT_EQ(App().CurrentScreen, kCustomerFile);
    letTimerRun();
    EXPECT_EQ(reloads, 1);
}

TEST_F(QuickAddWindows, TheCallersCloseClosesItsQuickAddWindows)
{
    ASSERT_TRUE(caller->open(kDepartments, kDepartments, kNotAuthorisedDepartments, field));
    // The list also names Designations, which is not open here; Departments is closed and the flag
    // cleared.
    CloseQuickAddWindows({core::Screen::Departments, core::Screen::Designations});
    EXPECT_EQ(core::ScreenWindow(kDepartments), nullptr);
    EXPECT_FALSE(App().MasterScreenOpen);
}

TEST_F(QuickAddWindows, ALoginWithoutTheRightIsRefusedAndNothingOpens)
{
    struct Case {
        QString rights;
        int screen;
        QString refusal; // empty: refused without a box
    };
    // Clearing position 12 refuses designations and 11 refuses departments; a 10-character string
    // refuses screen 13 because position 13 lies past its end; the last case passes an empty
    // refusal text and so must show no box.
    const Case cases[] = {
        {Rights({{12, '0'}}), kDesignations, kNotAuthorisedDesignations},
        {Rights({{11, '0'}}), kDepartments, kNotAuthorisedDepartments},
        {Rights().left(10), kSuppliers, kNotAuthorisedSuppliers}, // the string ends before the position
        {Rights({{13, '0'}}), kSuppliers, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights.toStdString());
        App().Login.CurrentRights = c.rights;
        messages.clear();
        // Only a refusal with text shows a box, so only then is an OK answer queued.
        if (!c.refusal.isEmpty())
            messages.expectOk();
        // Each refusal leaves no window, no flag and no running timer, so all the cases can share
        // one caller.
        EXPECT_FALSE(caller->open(c.screen, c.screen, c.refusal, field));
        EXPECT_EQ(messages.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        EXPECT_EQ(core::ScreenWindow(c.screen), nullptr);
        EXPECT_FALSE(App().MasterScreenOpen);
        EXPECT_FALSE(caller->Timer1->isActive());
    }
}

TEST_F(QuickAddWindows, AScreenOpenedFromTheMenuStaysOpenAfterASaveAndSetsZeroWhenItCloses)
{
    // Opened through OpenScreen rather than the caller, the window itself becomes the current
    // screen.
    core::OpenScreen(App().CurrentScreen, kDepartments);
    auto* window = qobject_cast<frm_Departments*>(core::ScreenWindow(kDepartments));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(App().CurrentScreen, kDepartments);
    window->txt_DepartmentName->setText("Quality");
    messages.expectOk();
    // Here a save clears the name box and keeps the window, unlike a quick-add window; closing it
    // afterwards sets CurrentScreen to 0.
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(core::ScreenWindow(kDepartments), window);
    EXPECT_TRUE(window->txt_DepartmentName->text().isEmpty());
    ASSERT_TRUE(core::CloseScreenWindow(kDepartments));
    EXPECT_EQ(App().CurrentScreen, 0);
}

} // namespace
