#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "support/CompanyFixture.h"

using namespace core;

class Splash : public testsupport::CompanyFixture {};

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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST_F(Splash, GivesWayAfterTwoSeconds)
{
    QPointer<frm_Splash> splash = ShowSplash();
    EXPECT_EQ(splash->Timer1->interval(), 2000);
    EXPECT_TRUE(splash->Timer1->isActive());
    QTest::qWait(1500);
    EXPECT_TRUE(splash && splash->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull() || !splash->isVisible(), 2000);
    EXPECT_EQ(endProgramCalls, 0);
    bool loginShown = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        loginShown |= qobject_cast<frm_Login*>(widget) && widget->isVisible();
    EXPECT_TRUE(loginShown);
}
