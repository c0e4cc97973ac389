// The subsystems' duplicate tests and searches compare texts as the
// database does: without regard to the case of any letter.
#include <gtest/gtest.h>

#include "core/DataRoutines.h"
#include "finance/Expenses.h"
#include "masters/SingleNameLists.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

using namespace platform::db;

namespace {

class CaseBlindTexts : public testsupport::CompanyFixture {};

TEST_F(CaseBlindTexts, DuplicateTestsAndSearchesFoldEveryLetter)
{
    Execute("insert into departments (dept_id, dept_name) values (7, :n)", {{":n", QString::fromUtf8("Café")}});
    // Only the row with key 7 matches, whatever the case of its accented letter; passing 7 as the
    // third argument leaves that row out, so no duplicate is found.
    EXPECT_TRUE(masters::NameExists(masters::DepartmentsList(), QString::fromUtf8("CAFÉ")));
    EXPECT_FALSE(masters::NameExists(masters::DepartmentsList(), QString::fromUtf8("CAFÉ"), 7));

    Execute("insert into suppliers (supplier_id, supplier_name) values (4, :n), (5, 'Office Shop')",
            {{":n", QString::fromUtf8("Über Supplies")}});
    Execute("insert into expense_category (exp_cat_id, exp_name, exp_parentid) values (1, 'Office', 0)");
    // Three expenses, all dated inside the search's range: supplier 4 on the first, supplier 5 on
    // the other two; mode and status take the lowest keys present.
    Execute("insert into expenses (exp_id, exp_category, exp_details, exp_date, exp_supplier, exp_mode, exp_madeby, "
            "exp_status) select column1, 1, column2, '2026-03-05', column3, (select min(payment_mode_id) from "
            "payment_modes), 1, (select min(payment_status_id) from payment_status) from (values (1, 'Paper', 4), "
            "(2, :d, 5), (3, 'Pens', 5))",
            {{":d", QString::fromUtf8("ÉCLAIRS for the meeting")}});
    struct Case {
        const char* text;
        int rows;
    };
    // 'E' finds all three rows, since each holds an e somewhere; a bare '%' finds none, so the
    // search text is not read as a wildcard.
    for (const Case& c : {Case{"über", 1}, Case{"éclairs", 1}, Case{"E", 3}, Case{"%", 0}}) {
        SCOPED_TRACE(c.text);
        finance::ExpenseSearch search;
        search.from = QDate(2026, 3, 1);
        search.to = QDate(2026, 3, 31);
        search.text = QString::fromUtf8(c.text);
        const core::SqlQuery query = finance::ExpenseListQuery(search);
        Statement statement(query.sql);
        // Every named parameter the query carries is bound before it runs; the rows are then
        // counted one by one.
        for (const auto& [name, value] : query.params)
            statement.bind(name, value);
        statement.exec();
        int rows = 0;
        while (statement.next())
            ++rows;
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace
