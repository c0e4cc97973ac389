// Every list that offers a placeholder ("- Select -", "Select", "All") keeps
// it first and chosen on a fresh screen and after the screen's reset, even
// when names sort before it: "'t Hooft" and "!Bang" sort before "-", and
// "Aardvark" before "All". A placeholder chosen by position would hand the
// first name to whoever saves without a choice.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "admin/frm_Setup.h"
#include "core/AppState.h"
#include "customers/frm_Customer_File.h"
#include "finance/frm_expenses.h"
#include "masters/frm_employees.h"
#include "platform/db/Db.h"
#include "platform/ui/ComboBox.h"
#include "sales/frm_invoice.h"
#include "support/CompanyFixture.h"
#include "support/Controls.h"
#include "time/frm_Tasks.h"

namespace {

class Placeholders : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        core::App().Login.CurrentRightsId = 1;
        core::App().Login.CurrentRights = QString(40, QLatin1Char('1'));
        core::App().FinanceStartMonth = 1;
        exec("insert into customers (customer_id, customer_name) values (1, '''t Hooft'), (2, '!Bang'), "
             "(3, 'Aardvark')");
        exec("insert into employees (emp_id, emp_firstname, emp_lastname) values (2, '''t', 'Hooft'), "
             "(3, '!Bang', 'Ltd'), (4, 'Aardvark', 'Aaron')");
        exec("insert into departments (dept_id, dept_name) values (5, '''s Office'), (6, '!Front'), (7, '- A')");
        exec("insert into designations (desig_id, desig_name) values (5, '''s Clerk'), (6, '!Chief'), "
             "(7, 'Aardvark')");
        exec("insert into suppliers (supplier_id, supplier_name, status) values (1, '''t Hooft Supplies', 1), "
             "(2, '!Bang', 1), (3, 'Aardvark', 1)");
        exec("insert into payment_modes (payment_mode_id, payment_mode_name) values (5, '!Instant'), "
             "(6, '''t Wallet'), (7, 'Aardvark Pay')");
        exec("insert into locations (location_id, location_name, country_id) values (900, '''s Land', 900), "
             "(901, '!Isle', 901), (902, 'Aardvark Isle', 902)");
        exec("insert into projects (project_id, project_name) values (1, '''t Project'), (2, '!Urgent'), "
             "(3, 'Aardvark')");
    }
};

TEST_F(Placeholders, StayFirstAndChosenOnEveryScreenAndAfterItsReset)
{
    struct Combo {
        const char* name;
        const char* placeholder;
    };
    const struct {
        const char* screen;
        std::function<QWidget*()> make;
        const char* reset; // the button that resets the entry; none for a screen without one
        std::vector<Combo> combos;
    } screens[] = {
        {"frm_Customer_File",
         [] { return new customers::frm_Customer_File; },
         "cmd_Add",
         {{"cmb_ParentCompany", "- Select -"},
          {"cmb_Country", "- Select - "},
          {"cmb_Designation", "- Select - "},
          {"cmb_Department", "- Select - "}}},
        {"frm_employees",
         [] { return new masters::frm_employees; },
         "cmd_Add",
         {{"cmb_Department", "Select"}, {"cmb_Designation", "Select"}}},
        {"frm_expenses",
         [] { return new finance::frm_expenses; },
         "cmd_Add",
         {{"cmb_Suppliers", "Select"}, {"cmb_Mode", "Select"}, {"cmb_MadeBy", "Select"}, {"cmb_Status", "Select"}}},
        {"frm_invoice",
         [] { return new sales::frm_invoice; },
         "cmd_Add",
         {{"cmb_Employees", "Select"}, {"cmb_PaymentModes", "Select"}, {"cmb_MadeBy", "Select"}}},
        {"frm_Tasks", [] { return new worktime::frm_Tasks; }, "cmd_Clear", {{"cmb_Projects", "Select"}}},
        // A company without its data row: the country starts on "Select" by its code.
        {"frm_Setup",
         [] {
             platform::db::Execute("delete from setup");
             return new admin::frm_Setup;
         },
         nullptr,
         {{"cmb_Country", "Select"}}},
    };
    // The search lists keep their own choice across a reset; they are checked as the screen opens.
    const struct {
        const char* screen;
        std::vector<Combo> combos;
    } searches[] = {
        {"frm_employees", {{"cmb_s_Department", "All"}, {"cmb_s_Designation", "All"}}},
        {"frm_expenses",
         {{"cmb_s_Mode", "All"}, {"cmb_s_MadeBy", "All"}, {"cmb_s_Status", "All"}, {"cmb_s_Suppliers", "All"}}},
        {"frm_invoice", {{"cmb_s_Employees", "All"}, {"cmb_s_PaymentStatus", "All"}}},
        {"frm_Tasks", {{"cmb_s_Projects", "All"}}},
    };
    const auto expectPlaceholder = [](QWidget* screen, const Combo& c) {
        SCOPED_TRACE(c.name);
        auto* combo = screen->findChild<platform::ui::ComboBox*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(combo);
        ASSERT_GT(combo->count(), 1);
        EXPECT_EQ(combo->itemText(0), c.placeholder);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(combo->currentCode(), 0);
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        std::unique_ptr<QWidget> screen(s.make());
        ASSERT_TRUE(testsupport::ShowExposed(screen.get()));
        for (const Combo& c : s.combos)
            expectPlaceholder(screen.get(), c);
        for (const auto& search : searches)
            if (QLatin1String(search.screen) == QLatin1String(s.screen))
                for (const Combo& c : search.combos)
                    expectPlaceholder(screen.get(), c);
        if (!s.reset)
            continue;
        // A choice made, then the reset: the placeholder again.
        for (const Combo& c : s.combos) {
            auto* combo = screen->findChild<platform::ui::ComboBox*>(QString::fromLatin1(c.name));
            ASSERT_TRUE(combo);
            combo->setListIndex(combo->count() - 1);
        }
        auto* reset = screen->findChild<QPushButton*>(QString::fromLatin1(s.reset));
        ASSERT_TRUE(reset);
        reset->click();
        for (const Combo& c : s.combos)
            expectPlaceholder(screen.get(), c);
        EXPECT_TRUE(messages.boxes().empty());
    }
}

} // namespace
