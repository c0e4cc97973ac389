/*
 * Tests how OpenScreen switches the single current screen in the MDI area. It checks the login's
 * rights string and a pending project choice, closes the previous screen, builds the new window
 * from a factory registered by number, and keeps App().CurrentScreen in step. FakeScreen windows
 * log their constructions and accepted closes in a shared ScreenLog and can be told to refuse
 * closing, which lets the tests count reloads and block a switch. The screen table, each screen's
 * close rule and the two tests RightsAllow offers are checked as well.
 */
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "core/AppState.h"
#include "core/Rights.h"
#include "core/ScreenSwitcher.h"
#include "support/ScreenFixture.h"

using namespace core;

namespace {

// A screen that counts its loads and closes and can refuse to close.
struct ScreenLog {
    // Constructions per screen number, counted in the constructor, so each new window of a screen
    // adds one.
    std::map<int, int> loads;
    std::map<int, int> closes;
    // Read in closeEvent; a number never set reads as false, so screens close unless told
    // otherwise.
    std::map<int, bool> refuse;
};

class FakeScreen : public QWidget {
public:
    FakeScreen(int number, ScreenLog& log) : number_(number), log_(log)
    {
        setObjectName(QStringLiteral("screen%1").arg(number));
        ++log_.loads[number];
    }

protected:
    // Ignoring the event keeps the window open, and only accepted closes are counted.
    void closeEvent(QCloseEvent* event) override
    {
        if (log_.refuse[number_]) {
            event->ignore();
            return;
        }
        ++log_.closes[number_];
        event->accept();
    }

private:
    int number_;
    ScreenLog& log_;
};

// Rights of 30 characters, all "1" but the given positions.
QString Rights(std::initializer_list<std::pair<int, QChar>> changes = {})
{
    // Positions are one-based, so position 5 is index 4.
    QString rights(30, QLatin1Char('1'));
    for (const auto& [position, right] : changes)
        rights[position - 1] = right;
    return rights;
}

class ScreenSwitcherTest : public testsupport::CompanyFixture {
protected:
    // Every number in kRegistered gets a factory, and the login starts as rights id 2 with every
    // right "1".
    void SetUp() override
    {
        CompanyFixture::SetUp();
        screens = std::make_unique<testsupport::ScreenArea>();
        ASSERT_TRUE(testsupport::ShowExposed(area()));
        for (int number : kRegistered)
            RegisterScreenWindow(number, [this, number] { return new FakeScreen(number, log); });
        App().Login.CurrentRightsId = 2;
        App().Login.CurrentRights = Rights();
    }

    void TearDown() override
    {
        // The registered factories capture this fixture, so they are removed before it ends.
        for (int number : kRegistered)
            UnregisterScreenWindow(number);
        screens.reset();
        CompanyFixture::TearDown();
    }

    // Screen 7 is in the table and 30 is not, and neither is registered; the cases use them as
    // screens without a window.
    static constexpr int kRegistered[] = {5, 11, 16, 18, 19, 25, 221};
    QMdiArea* area() const { return screens->get(); }

    std::unique_ptr<testsupport::ScreenArea> screens;
    ScreenLog log;
};

TEST_F(ScreenSwitcherTest, OpenScreenFollowsRightsPendingChoiceAndTheTable)
{
    struct Case {
        const char* name;
        QString rights;
        int rightsId;
        bool pending;
        int openFirst; // a screen opened through the switcher before the call (0: none)
        int screen;    // OpenScreen(CurrentScreen, screen)
        QString box;   // the box expected, empty for none
        int current;   // CurrentScreen afterwards
        std::vector<int> open;
        int loadsOfScreen; // how often the call made the screen's window
    };
    // A blank at position 16 refuses screen 16 for rights id 2 but not for the administrator, id
    // 1.
    const QString blank = Rights({{16, QLatin1Char(' ')}});
    const Case cases[] = {
        {"0 at position 5", Rights({{5, '0'}}), 2, false, 16, 5, kNotAuthorisedScreen, 16, {16}, 0},
        {"2 at position 5 is no 0", Rights({{5, '2'}}), 2, false, 0, 5, "", 5, {5}, 1},
        {"beyond the string", Rights().left(20), 2, false, 16, 221, kNotAuthorisedScreen, 16, {16}, 0},
        {"beyond the string, administrator", Rights().left(20), 1, false, 16, 221, "", 221, {221}, 1},
        // The approval screen goes by the rights tree's module "Attendance Approval", position 21.
        {"approval: 1 at 21", Rights(), 2, false, 16, 221, "", 221, {221}, 1},
        {"approval: 0 at 21", Rights({{21, '0'}}), 2, false, 16, 221, kNotAuthorisedScreen, 16, {16}, 0},
        {"a blank is no digit", blank, 2, false, 0, 16, kNotAuthorisedScreen, 0, {}, 0},
        {"a blank, administrator", blank, 1, false, 0, 16, "", 16, {16}, 1},
        {"pending project choice", Rights(), 2, true, 16, 25, "Select your Project/Task", 16, {16}, 0},
        {"pending, the tasks screen too", Rights(), 2, true, 16, 19, "Select your Project/Task", 16, {16}, 0},
        {"16 then 25 closes 16", Rights(), 2, false, 16, 25, "", 25, {25}, 1},
        {"16 twice reloads it", Rights(), 2, false, 16, 16, "", 16, {16}, 1},
        {"screen 0 does nothing", Rights(), 2, false, 16, 0, "", 16, {16}, 0},
        // A screen without a window leaves the open one as it is.
        {"30 is outside the table", Rights(), 2, false, 16, 30, "", 16, {16}, 0},
        {"a screen without a window yet", Rights(), 2, false, 16, 7, "", 16, {16}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first screen opens with full rights before the case's rights are applied, so only
        // the call under test meets them.
        App().Login.CurrentRights = Rights();
        App().Login.CurrentRightsId = 2;
        App().ProjectChoicePending = false;
        if (c.openFirst)
            OpenScreen(App().CurrentScreen, c.openFirst);
        App().Login.CurrentRights = c.rights;
        App().Login.CurrentRightsId = c.rightsId;
        App().ProjectChoicePending = c.pending;
        // Cleared after the first open so that loads and messages count only the tested call; a
        // load of 1 for "16 twice" therefore means the call built a new window.
        log = ScreenLog();
        messages.clear();
        if (!c.box.isEmpty())
            messages.expectOk();
        OpenScreen(App().CurrentScreen, c.screen);
        EXPECT_EQ(messages.texts(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        EXPECT_EQ(App().CurrentScreen, c.current);
        EXPECT_EQ(testsupport::OpenScreenNumbers(), c.open);
        EXPECT_EQ(log.loads[c.screen], c.loadsOfScreen);
        // Back to no screen for the next case.
        App().ProjectChoicePending = false;
        for (int number : kRegistered)
            CloseScreenWindow(number);
        App().CurrentScreen = 0;
    }
}

TEST_F(ScreenSwitcherTest, PendingChoiceBringsTheTasksWindowForwardAndClosesNothing)
{
    OpenScreen(0, 16);
    // ShowScreenWindow shows a window without making it current, so 16 stays current.
    ShowScreenWindow(19); // shown directly for the choice
    EXPECT_EQ(App().CurrentScreen, 16);
    area()->setActiveSubWindow(area()->subWindowList().first());
    App().ProjectChoicePending = true;
    messages.expectOk();
    OpenScreen(App().CurrentScreen, 25);
    EXPECT_EQ(area()->activeSubWindow()->widget(), ScreenWindow(19));
    EXPECT_EQ(testsupport::OpenScreenNumbers(), (std::vector<int>{16, 19}));
    EXPECT_EQ(log.closes[16], 0);
}

TEST_F(ScreenSwitcherTest, EachScreensCloseRuleAppliesHoweverItCloses)
{
    // Sets 0: closed by its frame.
    OpenScreen(0, 16);
    ASSERT_TRUE(ScreenWindow(16));
    // parentWidget is the QMdiSubWindow, so this closes the frame rather than the screen itself.
    ScreenWindow(16)->parentWidget()->close();
    EXPECT_EQ(App().CurrentScreen, 0);
    EXPECT_EQ(area()->subWindowList().size(), 0);

    // Leaves it: closed by the screen itself; Refresh-like reopening then finds it again.
    OpenScreen(0, 18);
    ScreenWindow(18)->close();
    EXPECT_EQ(App().CurrentScreen, 18);
    EXPECT_EQ(area()->subWindowList().size(), 0) << "no empty frame is left behind";
    // Opening the current number again reloads it: a second construction of screen 18.
    OpenScreen(App().CurrentScreen, App().CurrentScreen);
    EXPECT_TRUE(ScreenWindow(18));
    EXPECT_EQ(log.loads[18], 2);
    CloseScreenWindow(18);

    // Quick-add: beside the customer file the flag is cleared and the customer file stays current.
    OpenScreen(App().CurrentScreen, 16);
    // With MasterScreenOpen set, screen 11 is shown beside 16 rather than through OpenScreen, so
    // closing it follows the quick-add rule.
    App().MasterScreenOpen = true;
    ShowScreenWindow(11);
    EXPECT_EQ(App().CurrentScreen, 16);
    ScreenWindow(11)->close();
    EXPECT_FALSE(App().MasterScreenOpen);
    EXPECT_EQ(App().CurrentScreen, 16);
    // Opened as a screen, the same window sets 0.
    OpenScreen(App().CurrentScreen, 11);
    CloseScreenWindow(11);
    EXPECT_EQ(App().CurrentScreen, 0);
}

TEST_F(ScreenSwitcherTest, APreviousScreenThatRefusesToCloseKeepsTheNewOneShut)
{
    OpenScreen(0, 19);
    // Screen 19 ignores its close, so the switch stops before 16 is built and CurrentScreen keeps
    // 19.
    log.refuse[19] = true;
    OpenScreen(App().CurrentScreen, 16);
    EXPECT_EQ(App().CurrentScreen, 19);
    EXPECT_EQ(testsupport::OpenScreenNumbers(), std::vector<int>{19});
    // Cleared so that TearDown can close screen 19.
    log.refuse[19] = false;
}

TEST_F(ScreenSwitcherTest, AnErrorWhileLoadingIsReportedAndTheNumberKept)
{
    // Replaces screen 25's factory with one that throws while loading.
    RegisterScreenWindow(25, []() -> QWidget* { throw std::runtime_error("no such table: expenses"); });
    OpenScreen(0, 16);
    messages.expectOk();
    OpenScreen(App().CurrentScreen, 25);
    EXPECT_EQ(messages.texts(), QStringList{"no such table: expenses"});
    EXPECT_EQ(messages.last().title, App().AppTitle);
    // CurrentScreen already holds 25 when the load throws, while 16 has been closed, so no screen
    // is open.
    EXPECT_EQ(App().CurrentScreen, 25);
    EXPECT_TRUE(testsupport::OpenScreenNumbers().empty());
}

TEST(ScreenTable, HoldsTheTwentyOneScreens)
{
    std::vector<int> numbers;
    for (const ScreenEntry& entry : ScreenTable())
        numbers.push_back(entry.number);
    EXPECT_EQ(numbers,
              (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 19, 20, 23, 25, 27, 28, 31, 32, 221}));
    EXPECT_EQ(FindScreen(28)->caption, "Profit & Loss");
    EXPECT_EQ(FindScreen(20)->closeRule, CloseRule::LeavesIt);
    EXPECT_EQ(FindScreen(0), nullptr);
    EXPECT_EQ(FindScreen(30), nullptr);
    // Number 30 is not in the table, so its registration is ignored.
    RegisterScreenWindow(30, [] { return new QWidget; });
    EXPECT_FALSE(ScreenWindowRegistered(30));
}

TEST(Rights, OneRuleForTheSwitcherAndThePreTests)
{
    struct Case {
        QString rights;
        int rightsId;
        int position;
        bool switcher; // RightTest::NotRefused
        bool preTest;  // RightTest::Granted
    };
    // "1" passes both tests and "0" fails both, even for rights id 1. Any other character, such as
    // "2", passes only NotRefused. For id 2 a blank, a position past the end or position 0 fails
    // both, while id 1 passes any character but "0" and a position past the end.
    const Case cases[] = {
        {"10", 2, 1, true, true},   {"10", 2, 2, false, false}, {"12", 2, 2, true, false},
        {"1 ", 2, 2, false, false}, {"1x", 1, 2, true, true},   {"10", 2, 3, false, false},
        {"10", 1, 3, true, true},   {"10", 1, 2, false, false}, {"", 2, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights.toStdString() + " at " + std::to_string(c.position));
        EXPECT_EQ(RightsAllow(c.rights, c.rightsId, c.position, RightTest::NotRefused), c.switcher);
        EXPECT_EQ(RightsAllow(c.rights, c.rightsId, c.position, RightTest::Granted), c.preTest);
    }
}

} // namespace
