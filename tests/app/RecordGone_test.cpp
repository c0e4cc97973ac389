// An Edit or Delete of a record that another user has deleted meanwhile is
// reported as such, never as a success, and changes nothing.
#include <functional>

#include <gtest/gtest.h>

#include "admin/NumberingFormats.h"
#include "customers/CustomerRecords.h"
#include "customers/SalesCalls.h"
#include "finance/Expenses.h"
#include "masters/CategoryTrees.h"
#include "masters/Employees.h"
#include "masters/Services.h"
#include "masters/SingleNameLists.h"
#include "platform/db/Db.h"
#include "sales/SalesRecords.h"
#include "support/CompanyFixture.h"
#include "time/Tasks.h"

namespace {

class RecordGoneTest : public testsupport::CompanyFixture {};

TEST_F(RecordGoneTest, EveryEditAndDeleteOfAMissingRecordSaysItIsGone)
{
    constexpr int kMissing = 9999;
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    sales::DocumentEntry document;
    document.number = QStringLiteral("X-1");
    document.choice = sales::Invoice;
    customers::CustomerEntry customer;
    customer.name = QStringLiteral("Nobody");
    const Case cases[] = {
        {"expense edit", [] { finance::UpdateExpense(kMissing, {}); }},
        {"expense delete", [] { finance::DeleteExpense(kMissing); }},
        {"customer edit", [&] { customers::EditCustomer(kMissing, customer); }},
        {"customer delete", [] { customers::DeleteCustomer(kMissing); }},
        {"sales call edit", [] { customers::UpdateSalesCall(kMissing, {}); }},
        {"document edit",
         [&] {
             sales::EditDocument(document, {kMissing, sales::Invoice});
         }},
        {"category edit",
         [] { masters::UpdateCategory(masters::ServiceCategories(), kMissing, QStringLiteral("Gone"), 0); }},
        {"category delete", [] { masters::DeleteCategory(masters::ExpenseCategories(), kMissing); }},
        {"employee edit", [] { masters::ChangeEmployee(kMissing, {}, 0, false); }},
        {"employee delete", [] { masters::DeleteEmployee(kMissing); }},
        {"name edit", [] { masters::RenameName(masters::DepartmentsList(), kMissing, QStringLiteral("Gone")); }},
        {"name delete", [] { masters::DeleteName(masters::SuppliersList(), kMissing); }},
        {"service edit",
         [] {
             masters::UpdateService({kMissing, QStringLiteral("Gone"), 1, 0});
         }},
        {"service delete", [] { masters::DeleteService(kMissing); }},
        {"task edit", [] { worktime::UpdateTask(kMissing, {}); }},
        {"task delete", [] { worktime::DeleteTask(kMissing); }},
        {"numbering delete", [] { admin::DeleteNumberingFormat(kMissing); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.run(), platform::db::RecordGone);
    }
    // Nothing was written on the way: no half-done edit of a child table.
    EXPECT_EQ(count("invoices"), 0);
    EXPECT_EQ(count("contact_persons"), 0);
    EXPECT_TRUE(messages.boxes().empty());
}

} // namespace
