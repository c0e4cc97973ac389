/*
 * Checks the start-up splash window: its look, that Esc ends the program through the fixture's
 * counted end call, and that after its two-second timer it gives way to the login window.
 * SeenAtTick filters the timer's own events, so its check runs when the tick arrives but before
 * the QTimer emits timeout to the splash. That shows the splash was still standing up to that
 * moment, however late the tick comes.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "support/CompanyFixture.h"
#include "support/Patience.h"

using namespace core;

class Splash : public testsupport::CompanyFixture {};

// What a check gives at each tick of a timer, just before the timer's owner handles it.
class SeenAtTick : public QObject {
public:
    // Installing the filter on the timer itself puts the check ahead of the timeout signal, which
    // the QTimer emits only when it handles its Timer event.
    SeenAtTick(QTimer* timer, std::function<bool()> check) : check_(std::move(check))
    {
        timer->installEventFilter(this);
    }
    QList<bool> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            seen << check_();
        // Returning false lets the event go on, so the timer still fires and the splash still
        // reacts.
        return false;
    }

private:
    std::function<bool()> check_;
};

TEST_F(Splash, LooksLikeTheProgram)
{
    frm_Splash* splash = ShowSplash();
    EXPECT_EQ(splash->windowTitle(), "Vellmark Software");
    EXPECT_EQ(splash->palette().color(QPalette::Window), QColor(0, 0, 0x80));
    EXPECT_EQ(splash->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(splash->findChild<QLabel*>("lbl_tarnwick_title")->text(), "Vellmark Software");
    QStringList texts;
    for (QLabel* label : splash->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Developed & Managed"));
    EXPECT_TRUE(texts.contains("By"));
    EXPECT_EQ(splash->minimumSize(), splash->maximumSize()); // fixed size
    EXPECT_FALSE(splash->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(splash->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(Splash, EscEndsTheProgram)
{
    QPointer<frm_Splash> splash = ShowSplash();
    QTest::keyClick(splash, Qt::Key_Escape);
    EXPECT_EQ(endProgramCalls, 1);
    // The splash is deleted later; flushing deferred deletes lets the QPointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST_F(Splash, GivesWayAfterTwoSeconds)
{
    QPointer<frm_Splash> splash = ShowSplash();
    EXPECT_EQ(splash->Timer1->interval(), 2000);
    EXPECT_TRUE(splash->Timer1->isActive());
    // It stands until its timer's tick (seen before the splash handles it), whenever that comes.
    SeenAtTick standing(splash->Timer1, [&] { return splash && splash->isVisible(); });
    QSignalSpy tick(splash->Timer1, &QTimer::timeout);
    // Waits for the real tick within the fixture's patience; exactly one tick with the splash
    // still visible is expected.
    ASSERT_TRUE(tick.wait(testsupport::kPatienceMs));
    EXPECT_EQ(standing.seen, QList<bool>{true});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull() || !splash->isVisible());
    // Giving way does not end the program; a visible login window among the top-level widgets must
    // appear instead.
    EXPECT_EQ(endProgramCalls, 0);
    bool loginShown = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        loginShown |= qobject_cast<frm_Login*>(widget) && widget->isVisible();
    EXPECT_TRUE(loginShown);
}
