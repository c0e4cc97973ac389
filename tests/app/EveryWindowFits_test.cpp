// Every window fits the main window of a 1366 x 768 screen: each screen and
// the quick-add windows lie within its working area, below the menus and the
// toolbar and above the status bar, and no dialog is larger.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include "admin/AdminScreens.h"
#include "admin/frm_CreateCompany.h"
#include "admin/frm_Numbering.h"
#include "core/AppState.h"
#include "core/MDIForm1.h"
#include "core/MenuWindows.h"
#include "core/ScreenSwitcher.h"
#include "core/frmAbout.h"
#include "core/frm_Alerts.h"
#include "core/frm_Login.h"
#include "core/frm_Splash.h"
#include "core/frm_Upgrade.h"
#include "customers/CustomerScreens.h"
#include "customers/SalesCalls.h"
#include "customers/frm_appointments.h"
#include "finance/FinanceScreens.h"
#include "masters/MasterScreens.h"
#include "sales/SalesScreens.h"
#include "support/CompanyFixture.h"
#include "support/Controls.h"
#include "support/ScreenFixture.h"
#include "time/TimeScreens.h"
#include "time/frm_Entry.h"
#include "time/frm_Projects.h"

namespace {

// The main window maximised on a 1366 x 768 screen, under a title bar and
// above a task bar as a desktop puts them; and on a 1280 x 720 screen.
constexpr QRect kMaximisedOnSmallScreen(0, 0, 1366, 768 - 30 - 40);
constexpr QRect kMaximisedOnSmallerScreen(0, 0, 1280, 720 - 30 - 40);

QString Described(const QRect& rect)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

class EveryWindowFits : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        admin::RegisterScreens();
        masters::RegisterScreens();
        customers::RegisterScreens();
        finance::RegisterScreens();
        sales::RegisterScreens();
        worktime::RegisterScreens();
        core::RegisterMenuWindow(core::MenuWindow::Reminders, [] {});
        exec("update settings set setting_value='0' where setting_id=15"); // no reminders at the start
        core::App().FinanceStartMonth = 1;
        core::LoginState& login = core::App().Login;
        login.CurrentLogin = QStringLiteral("Admin");
        login.CurrentRightsId = 1;
        login.CurrentRights = QString(40, QLatin1Char('1'));
        login.CurrentDiscountLimit = 100;
        core::App().OfficeStartTime = QStringLiteral("09:00:00");
        core::App().OfficeEndTime = QStringLiteral("17:00:00");
        window = new core::MDIForm1;
        window->Load();
        window->showNormal();
        window->setGeometry(kMaximisedOnSmallScreen);
        QApplication::processEvents();
    }

    void TearDown() override
    {
        testsupport::CloseReportWindow();
        for (const core::ScreenEntry& entry : core::ScreenTable()) {
            core::CloseScreenWindow(entry.number);
            core::UnregisterScreenWindow(entry.number);
        }
        core::UnregisterMenuWindow(core::MenuWindow::Reminders);
        delete window.data();
        CompanyFixture::TearDown();
    }

    // The room the screens open in, in the area's own coordinates.
    QRect room() const { return window->MdiClient->viewport()->rect(); }

    void expectWithinRoom(const QWidget* frame)
    {
        ASSERT_TRUE(frame);
        EXPECT_TRUE(room().contains(frame->geometry())) << "the window " << Described(frame->geometry()).toStdString()
                                                        << " in the room " << Described(room()).toStdString();
    }

    QPointer<core::MDIForm1> window;
};

TEST_F(EveryWindowFits, EveryScreenLiesWithinTheMainWindowsWorkingArea)
{
    ASSERT_TRUE(window->isVisible());
    ASSERT_LE(window->MdiClient->height(), kMaximisedOnSmallScreen.height() - 60)
        << "the menus, the toolbar and the status bar take their room";
    for (const core::ScreenEntry& entry : core::ScreenTable()) {
        SCOPED_TRACE(entry.window.toStdString());
        QWidget* screen = core::ShowScreenWindow(entry.number);
        ASSERT_TRUE(screen);
        QApplication::processEvents();
        expectWithinRoom(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
        messages.expectYes(); // a screen that asks before it closes is let go
        core::CloseScreenWindow(entry.number);
        messages.clear();
    }
}

// A screen fits the main window at every size it takes: opened on a smaller
// screen, and when the main window is made smaller while it is open (its
// marked list giving way) and larger again (back to its size as first shown).
TEST_F(EveryWindowFits, EveryOpenScreenFitsTheMainWindowAtEverySizeItTakes)
{
    const struct {
        const char* name;
        QRect openedIn;
        std::vector<QRect> thenIn;
    } cases[] = {
        {"opened at 1280 x 720", kMaximisedOnSmallerScreen, {}},
        {"made 1280 x 720 while open", kMaximisedOnSmallScreen, {kMaximisedOnSmallerScreen}},
        {"made smaller and larger again",
         kMaximisedOnSmallScreen,
         {kMaximisedOnSmallerScreen, kMaximisedOnSmallScreen}},
    };
    for (const auto& sizeCase : cases) {
        SCOPED_TRACE(sizeCase.name);
        for (const core::ScreenEntry& entry : core::ScreenTable()) {
            SCOPED_TRACE(entry.window.toStdString());
            window->setGeometry(sizeCase.openedIn);
            QApplication::processEvents();
            QWidget* screen = core::ShowScreenWindow(entry.number);
            ASSERT_TRUE(screen);
            QApplication::processEvents();
            auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
            ASSERT_TRUE(frame);
            const QSize firstShown = frame->size();
            for (const QRect& then : sizeCase.thenIn) {
                window->setGeometry(then);
                QApplication::processEvents();
            }
            expectWithinRoom(frame);
            if (!sizeCase.thenIn.empty() && sizeCase.thenIn.back() == sizeCase.openedIn) {
                EXPECT_TRUE(frame->width() >= firstShown.width() && frame->height() >= firstShown.height())
                    << "the screen takes back the room it gave up: " << frame->width() << " x " << frame->height()
                    << ", first shown " << firstShown.width() << " x " << firstShown.height();
            }
            messages.expectYes(); // a screen that asks before it closes is let go
            core::CloseScreenWindow(entry.number);
            messages.clear();
        }
    }
}

TEST_F(EveryWindowFits, TheQuickAddWindowLiesWithinTheWorkingArea)
{
    {
        SCOPED_TRACE("frm_Projects");
        worktime::frm_Projects* projects = worktime::ShowProjectsQuickAdd();
        ASSERT_TRUE(projects);
        QApplication::processEvents();
        expectWithinRoom(qobject_cast<QMdiSubWindow*>(projects->parentWidget()));
        worktime::CloseProjectsQuickAdd();
    }
}

TEST_F(EveryWindowFits, NoDialogIsLargerThanTheWorkingArea)
{
    customers::SalesCallHandOver handOver;
    handOver.SelAppDate = QDate(2026, 3, 10);
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } dialogs[] = {
        {"frm_Splash", [] { return new core::frm_Splash; }},
        {"frm_Upgrade", [] { return new core::frm_Upgrade(QStringLiteral("company.db")); }},
        {"frm_Login", [] { return new core::frm_Login; }},
        {"frmAbout", [] { return new core::frmAbout; }},
        {"frm_Alerts", [] { return new core::frm_Alerts; }},
        {"frm_Numbering", [] { return new admin::frm_Numbering; }},
        {"frm_CreateCompany", [] { return new admin::frm_CreateCompany; }},
        {"frm_appointments", [&handOver] { return new customers::frm_appointments(handOver); }},
        {"frm_Entry", [] { return new worktime::frm_Entry; }},
    };
    for (const auto& dialogCase : dialogs) {
        SCOPED_TRACE(dialogCase.name);
        std::unique_ptr<QWidget> dialog(dialogCase.make());
        ASSERT_TRUE(testsupport::ShowExposed(dialog.get()));
        const QSize size = dialog->frameGeometry().size();
        EXPECT_LE(size.width(), room().width()) << size.width() << " x " << size.height();
        EXPECT_LE(size.height(), room().height()) << size.width() << " x " << size.height();
    }
}

} // namespace
