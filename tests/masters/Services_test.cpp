// The rules of the services list behind its window: typed prices, the
// search's list query and the print's selection formula.
#include <gtest/gtest.h>

#include "masters/Services.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

using namespace masters;

// PriceValue reads digits and at most one decimal point: commas are passed over, so "1,234.50"
// gives 1234.5, while a second point or a letter ends the number, so "12.5.3" gives 12.5 and
// "7abc" gives 7; text with no digits gives 0.
TEST(ServicePrice, TakesLeadingDigitsWithOneDecimalPoint)
{
    struct Case {
        const char* typed;
        double price;
    } cases[] = {
        {"", 0},     {".", 0},   {"12", 12},  {"12.5", 12.5}, {"12.5.3", 12.5}, {"0.75", 0.75}, {"1,234.50", 1234.5},
        {"7abc", 7}, {"abc", 0}, {".5", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_DOUBLE_EQ(PriceValue(c.typed), c.price);
    }
}

// Text is trimmed and wrapped in * wildcards with any quote doubled, category ids keep the order
// given ([3,5,9,8] is not sorted), and both parts join with and; blank text with no categories
// gives an empty formula.
TEST(ServicesPrint, SelectionFormulaFollowsTheSearchFields)
{
    struct Case {
        QString text;
        std::vector<int> categories;
        QString formula;
    } cases[] = {
        {"", {}, ""},
        {"   ", {}, ""},
        {" oil ", {}, "{services.service_name} like '*oil*'"},
        {"", {3, 5, 9, 8}, "{services.service_parentid} in [3,5,9,8]"},
        {"oil", {2}, "{services.service_name} like '*oil*' and {services.service_parentid} in [2]"},
        // A quote in the typed text stays part of the text.
        {"Joe's", {}, "{services.service_name} like '*Joe''s*'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("search \"" + c.text.toStdString() + "\" in " + std::to_string(c.categories.size()) +
                     " categories");
        EXPECT_EQ(ServicesSelectionFormula(c.text, c.categories), c.formula);
    }
}

class ServiceRows : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        // Category tree: Repairs and Tyres at the root, Engine and Brakes under Repairs, and Oil
        // under Engine.
        exec("insert into service_category values (1, 'Repairs', 0, 1), (2, 'Engine', 1, 1), (3, 'Oil', 2, 1), "
             "(4, 'Tyres', 0, 1), (5, 'Brakes', 1, 1)");
        // The names hold %, _ and a quote, so the search can be checked against SQL wildcards and
        // quoting.
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(1, '100% synthetic', 40, 3), (2, '100 mile check', 25, 2), (3, 'Wheel_nut', 2, 4), "
             "(4, 'Pads', 30, 5), (5, 'Joe''s special', 9, 4)");
    }

    QStringList listed(const QString& text, int category)
    {
        QStringList names;
        // SearchCategoryIds turns one category into the ids searched, with 0 meaning all; category
        // 1 takes Repairs along with Engine, Oil and Brakes below it.
        for (const ServiceListRow& row : ReadServiceList(text, SearchCategoryIds(category)))
            names << row.name;
        return names;
    }
};

TEST_F(ServiceRows, SearchTreatsTypedWildcardsAsTextAndTakesSubCategories)
{
    // Ordered by category name, then by service name.
    EXPECT_EQ(listed("", 0), (QStringList{"Pads", "100 mile check", "100% synthetic", "Joe's special", "Wheel_nut"}));
    EXPECT_EQ(listed("100%", 0), QStringList{"100% synthetic"});
    // "l_n" matches only Wheel_nut, so the typed _ is matched as itself.
    EXPECT_EQ(listed("l_n", 0), QStringList{"Wheel_nut"});
    EXPECT_EQ(listed("joe's", 0), QStringList{"Joe's special"});
    EXPECT_EQ(listed("", 1), (QStringList{"Pads", "100 mile check", "100% synthetic"}));
    // Category 2 reaches Oil through Engine, so both names starting with 100 come back, Engine's
    // before Oil's.
    EXPECT_EQ(listed("100", 2), (QStringList{"100 mile check", "100% synthetic"}));
    EXPECT_EQ(listed("", 3), QStringList{"100% synthetic"});
}

TEST_F(ServiceRows, NameTakenComparesTrimmedWithoutCapitalsWithinItsCategory)
{
    // After trimming and case folding, "  PADS " meets Pads in category 5, while the same name in
    // category 4 is free.
    EXPECT_TRUE(ServiceNameTaken("  PADS ", 5));
    EXPECT_FALSE(ServiceNameTaken("Pads", 4));
    EXPECT_FALSE(ServiceNameTaken("pads", 5, 4)); // the service itself
    // The third argument excludes one service id: excluding 4, which is Pads itself, frees the
    // name, but excluding 1 does not.
    EXPECT_TRUE(ServiceNameTaken("pads", 5, 1));
}
