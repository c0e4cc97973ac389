// A company file that another copy of the program keeps locked: whatever
// fails on it says once, in the program's words, that the file is busy, and
// nothing that blames the data follows.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "core/AppState.h"
#include "core/ReportKinds.h"
#include "core/ScreenSwitcher.h"
#include "core/frm_Alerts.h"
#include "core/frm_Report.h"
#include "masters/frm_Departments.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "sales/SalesScreens.h"
#include "sales/frm_invoice.h"
#include "support/Controls.h"
#include "support/HeldLock.h"
#include "support/ScreenFixture.h"

namespace {

using testsupport::HeldLock;

class BusyFile : public testsupport::ScreenFixture<sales::frm_invoice> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        core::App().Login.CurrentRightsId = 1;
        core::App().FinanceStartMonth = 1;
        exec("insert into customers (customer_id, customer_name, customer_file) values (5, 'Acme Tools', 'F-1')");
        exec("insert into invoices (inv_id, inv_number, inv_customer_id, inv_date, inv_discount, inv_status, "
             "inv_type) values (1, '000001', 5, '2026-03-02', 0, 3, 2)");
        exec("insert into inv_services (inv_services_id, inv_id, inv_qty, inv_price) values (1, 1, 2, 50)");
        QStringList templates;
        for (int kind = 23; kind <= 30; ++kind)
            templates << core::FindReportKind(kind)->templateName + ".rpt";
        ASSERT_TRUE(installTemplates(templates));
        // Opened while the file is free: its search and its prints are tried below.
        open();
        // Another user's lock is waited for briefly here, not the shipped few seconds.
        testsupport::SetSharedConnectionWait(100);
    }
};

TEST_F(BusyFile, EachReadOrWriteThatFailsSaysBusyOnceAndNothingElse)
{
    struct Case {
        const char* name;
        std::function<void()> act;       // while another copy holds the file
        std::function<void()> prepare{}; // before, while the file is free
    };
    std::unique_ptr<QWidget> opened;
    const int departments = count("departments");
    const Case cases[] = {
        {"a report's query",
         [&] {
             ASSERT_TRUE(window->cmd_Print->isEnabled());
             QTest::mouseClick(window->cmd_Print, Qt::LeftButton);
         },
         [&] { testsupport::Choose(window->cmb_s_Scr_Type, "Invoice"); }},
        {"a list's fill", [&] { QTest::mouseClick(window->cmd_Search, Qt::LeftButton); }},
        // The numbering's setting is read as the screen loads: its failure stops the load.
        {"the sales screen's load", [&] { opened = std::make_unique<sales::frm_invoice>(); }},
        {"the sales screen opened from its menu",
         [&] {
             testsupport::ScreenArea area;
             sales::RegisterScreens();
             core::OpenScreen(0, 23);
             core::UnregisterScreenWindow(23);
         }},
        {"the reminders", [&] { opened = std::make_unique<core::frm_Alerts>(); }},
        {"a save",
         [&] {
             auto* save = opened->findChild<platform::ui::CommandButton*>("cmd_Save");
             ASSERT_TRUE(save->isEnabled());
             QTest::mouseClick(save, Qt::LeftButton);
         },
         [&] {
             opened = std::make_unique<masters::frm_Departments>();
             opened->findChild<QLineEdit*>("txt_DepartmentName")->setText("Packing");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            c.prepare();
        {
            HeldLock other(databasePath(), HeldLock::Kind::Exclusive);
            ASSERT_TRUE(other.holding());
            messages.clear();
            messages.expectOk();
            c.act();
            EXPECT_EQ(messages.texts(), QStringList{platform::db::kDatabaseBusy});
            EXPECT_EQ(messages.pending(), 0);
            EXPECT_FALSE(core::frm_Report::Instance()) << "an empty report window was left open";
        }
        opened.reset();
        testsupport::CloseReportWindow();
    }
    EXPECT_EQ(count("departments"), departments);
}

} // namespace
