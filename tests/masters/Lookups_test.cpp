// The look-up lists every choosing combo is filled from: which rows each
// keeps, in which order, and how a combo or list box shows them.
#include <functional>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "core/ScreenControls.h"
#include "masters/Lookups.h"
#include "platform/db/Db.h"
#include "platform/ui/ComboBox.h"
#include "support/CompanyFixture.h"

using core::CodeName;

namespace {

class Lookups : public testsupport::CompanyFixture {};

// Writes each row as "code:name", so {4, "Accounts"} becomes "4:Accounts"; the order is kept, so
// comparing these lists checks the order too.
QStringList Names(const std::vector<CodeName>& rows)
{
    QStringList names;
    for (const CodeName& row : rows)
        names << QString::number(row.code) + ":" + row.name;
    return names;
}

} // namespace

TEST_F(Lookups, EachListKeepsItsRowsInTheOrderTheWindowsShow)
{
    // Each look-up table is emptied first, so only the rows inserted below decide what each list
    // returns.
    for (const char* table : {"titles", "departments", "designations", "suppliers", "locations", "payment_modes",
                              "payment_status", "employees"})
        exec(QStringLiteral("delete from ") + table);
    // Every table gets a key-0 row and names out of key order, so the expected lists show which
    // lists drop key 0 and that they sort by name, not by key.
    exec("insert into titles(titleid,title) values (0,'None'),(2,'Ms'),(1,'Mr')");
    exec("insert into departments(dept_id,dept_name) values (0,'Zero'),(3,'Sales'),(4,'Accounts')");
    exec("insert into designations(desig_id,desig_name) values (0,'Zero'),(5,'Manager'),(6,'Clerk')");
    exec("insert into suppliers(supplier_id,supplier_name) values (0,'Any'),(7,'Zeta'),(8,'Alpha')");
    // A country is a location that is its own country; a city names its country.
    exec("insert into locations(location_id,location_name,country_id) values "
         "(0,'Nowhere',0),(10,'Spain',10),(11,'Madrid',10),(12,'France',12)");
    exec("insert into payment_modes(payment_mode_id,payment_mode_name) values (0,'Other'),(2,'Cheque'),(1,'Cash')");
    exec("insert into payment_status(payment_status_id,payment_status_name) values (0,'None'),(2,'Paid'),(1,'Due')");
    // The expected employee list is sorted by first name, then last name. The planner list, read
    // with 5, keeps only Zoe Adams, whose emp_order is 2, and leaves out the rows with -1 and 9.
    exec("insert into employees(emp_id,emp_firstname,emp_lastname,emp_order) values "
         "(1,'Zoe','Adams',2),(2,'Adam','Brown',-1),(3,'Adam','Akers',9)");

    // One look-up per case: how to read it and the "code:name" lines it must give.
    struct Case {
        const char* name;
        std::function<std::vector<CodeName>()> read;
        QStringList expected;
    };
    const Case cases[] = {
        {"titles", masters::TitleNames, {"1:Mr", "2:Ms"}},
        {"departments", masters::DepartmentNames, {"4:Accounts", "3:Sales"}},
        {"designations", masters::DesignationNames, {"6:Clerk", "5:Manager"}},
        {"suppliers (key 0 too)", masters::SupplierNames, {"8:Alpha", "0:Any", "7:Zeta"}},
        {"countries", masters::CountryNames, {"12:France", "10:Spain"}},
        {"payment modes (key 0 too)", masters::PaymentModeNames, {"1:Cash", "2:Cheque", "0:Other"}},
        {"payment status", masters::PaymentStatusNames, {"1:Due", "2:Paid"}},
        {"employees", masters::EmployeeNames, {"3:Adam Akers", "2:Adam Brown", "1:Zoe Adams"}},
        {"planner employees", [] { return masters::PlannerEmployeeNames(5); }, {"1:Zoe Adams"}},
    };
    for (const Case& c : cases) {
        // Names the failing case in the test output, since every case shares one loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names(c.read()), c.expected);
    }
}

TEST_F(Lookups, AnEmployeeWithoutALastNameStopsThePlainListButNotTheOneWithBlanks)
{
    exec("delete from employees");
    exec("insert into employees(emp_id,emp_firstname,emp_lastname) values (1,'Ann',null),(2,'Bob','Bell')");
    // A null last name makes the plain list throw, while the list with blanks keeps the row and
    // shows "Ann " with a trailing space.
    EXPECT_THROW(masters::EmployeeNames(), platform::db::DbError);
    EXPECT_EQ(Names(masters::EmployeeNamesWithBlanks()), QStringList({"1:Ann ", "2:Bob Bell"}));
}

TEST_F(Lookups, RowsFillCombosAndListBoxesAsTheirQueryDid)
{
    const std::vector<CodeName> rows{{4, "Accounts"}, {3, "Sales"}};
    struct Case {
        const char* name;
        std::vector<CodeName> rows;
        QString firstItem;
        int selectCode;
        QStringList items;
        int current;
    };
    const Case cases[] = {
        {"first item then the rows", rows, "Select", 0, {"Select", "Accounts", "Sales"}, 0},
        {"a code chosen", rows, "All", 3, {"All", "Accounts", "Sales"}, 2},
        {"no first item", rows, "", 0, {"Accounts", "Sales"}, 0},
        {"no rows: the first item alone", {}, "Select", 0, {"Select"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is filled once straight from the rows and once through a query, and both must
        // give the same items and selection.
        for (const bool fromQuery : {false, true}) {
            SCOPED_TRACE(fromQuery ? "from the query" : "from the rows");
            QComboBox combo;
            // A leftover item shows that filling replaces what the combo held before.
            combo.addItem("stale");
            if (fromQuery) {
                // The departments table is rewritten to hold just this case's rows, and the query
                // orders them by name, as the rows already are.
                exec("delete from departments");
                for (const CodeName& row : c.rows)
                    exec("insert into departments(dept_id,dept_name) values (:i,:n)",
                         {{":i", row.code}, {":n", row.name}});
                core::FillComboFromQuery(&combo,
                                         QStringLiteral("select dept_id as code,dept_name as name from departments "
                                                        "order by dept_name"),
                                         c.firstItem, 0, c.selectCode);
            } else {
                core::FillComboFromRows(&combo, c.rows, c.firstItem, 0, c.selectCode);
            }
            QStringList items;
            for (int i = 0; i < combo.count(); ++i)
                items << combo.itemText(i);
            EXPECT_EQ(items, c.items);
            EXPECT_EQ(combo.currentIndex(), c.current);
            // With rows, the last item is Sales and carries code 3; with no rows, the first item
            // is the only one and reads code 0.
            EXPECT_EQ(platform::ui::ComboItemCode(&combo, combo.count() - 1), c.rows.empty() ? 0 : 3);
        }
    }

    QListWidget list;
    // Filling a list box selects its first row; refilling it with no rows clears it and leaves no
    // current row, so currentRow is -1.
    core::FillListFromRows(&list, rows);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(), "Sales");
    EXPECT_EQ(list.currentRow(), 0);
    core::FillListFromRows(&list, {});
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentRow(), -1);
}
