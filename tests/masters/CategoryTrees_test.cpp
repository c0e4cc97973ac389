// The category-tree rules: the tree shown whatever the order of ids, the
// stored name, and the duplicate test.
#include <gtest/gtest.h>

#include "masters/CategoryTreeScreen.h"
#include "masters/CategoryTrees.h"
#include "platform/ui/TreeView.h"
#include "support/CompanyFixture.h"

using namespace masters;
using platform::ui::TreeView;

namespace {

// Each node's parent key with its text, in the order the nodes are added.
QStringList Shape(const CategoryTree& tree)
{
    QStringList shape;
    for (const CategoryNode& node : tree.nodes)
        shape << (node.parentKey.isEmpty() ? QString("-") : node.parentKey) + ">" + node.text;
    return shape;
}

// The same read back from a tree view, in the order the tree shows them.
QStringList Shape(const TreeView& tree)
{
    QStringList shape;
    for (QTreeWidgetItem* node : tree.allItems()) {
        const QTreeWidgetItem* parent = TreeView::parentNode(node);
        shape << (parent ? TreeView::key(parent) : QString("-")) + ">" + node->text(0);
    }
    return shape;
}

} // namespace

TEST(CategoryTree, ChildrenWithLowerIdsThanTheirParentsStillShowUnderThem)
{
    TreeView tree;
    // Ordered by parent id as the list query brings them: 7 comes before its parent 9.
    const std::vector<CategoryRow> rows{{9, "Travel", 0}, {2, "Office", 0}, {7, "Taxi", 9}, {3, "Local", 7}};
    const CategoryTree arranged = ArrangeCategoryTree(rows);
    EXPECT_EQ(arranged.leftOut, 0);
    // In the order added: the children of a node together, every parent before its children.
    EXPECT_EQ(Shape(arranged), QStringList({"->ROOT LEVEL", "EC0>Travel", "EC0>Office", "EC9>Taxi", "EC7>Local"}));
    EXPECT_EQ(ShowCategoryTree(&tree, arranged), 0);
    EXPECT_EQ(Shape(tree), QStringList({"->ROOT LEVEL", "EC0>Travel", "EC9>Taxi", "EC7>Local", "EC0>Office"}));
    EXPECT_EQ(TreeView::key(tree.nodeNumber(1)), "EC0");
    for (QTreeWidgetItem* node : tree.nodes()) {
        EXPECT_TRUE(node->isExpanded());
        EXPECT_EQ(node->foreground(0).color(), QColor(0, 0, 255));
    }
}

TEST(CategoryTree, RowsThatNeverReachTheRootAreLeftOutAndCounted)
{
    TreeView tree;
    // 4 names a parent that is not there; 5 and 6 are each other's parent.
    const std::vector<CategoryRow> rows{{1, "Kept", 0}, {4, "Orphan", 99}, {5, "A", 6}, {6, "B", 5}};
    EXPECT_EQ(ShowCategoryTree(&tree, ArrangeCategoryTree(rows)), 3);
    EXPECT_EQ(Shape(tree), QStringList({"->ROOT LEVEL", "EC0>Kept"}));
}

TEST(CategoryTree, WithoutTheRootTheTopCategoriesAreTopNodesAndAnIdTwiceShowsOnce)
{
    const std::vector<CategoryRow> rows{{2, "Office", 0}, {3, "Paper", 2}, {3, "Paper again", 2}};
    const CategoryTree arranged = ArrangeCategoryTree(rows, false);
    EXPECT_EQ(Shape(arranged), QStringList({"->Office", "EC2>Paper"}));
    EXPECT_EQ(arranged.leftOut, 1);
    TreeView tree;
    ShowCategoryTree(&tree, arranged);
    EXPECT_EQ(Shape(tree), QStringList({"->Office", "EC2>Paper"}));
}

TEST(CategoryTree, StoredNameIsTrimmedWithACapitalFirstLetter)
{
    EXPECT_EQ(StoredCategoryName("  office supplies "), "Office supplies");
    EXPECT_EQ(StoredCategoryName("éclairs"), "Éclairs");
    EXPECT_EQ(StoredCategoryName("   "), "");
    EXPECT_EQ(CategoryNodeId("EC12"), 12);
    EXPECT_EQ(CategoryNodeId("EC0"), 0);
}

class CategoryRules : public testsupport::CompanyFixture {
protected:
    void add(int id, const QString& name, int parent, int status = 1)
    {
        exec("insert into expense_category values (:i, :n, :p, :s)",
             {{":i", id}, {":n", name}, {":p", parent}, {":s", status}});
    }
};

TEST_F(CategoryRules, DuplicateTestPrefersTheChosenParentAndIgnoresCase)
{
    add(1, "Travel", 0);
    add(2, "Office", 0);
    add(3, "Fuel", 1);
    add(4, "Fuel", 2, 0); // another status counts too
    const CategoryTable& t = ExpenseCategories();

    // Under the chosen parent 2, whatever row the table brings first.
    auto found = FindDuplicateCategory(t, "FUEL", 2, 0);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->underChosenParent);

    // Under other parents only: the first of them is named.
    found = FindDuplicateCategory(t, "Fuel", 0, 0);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->underChosenParent);
    EXPECT_EQ(found->parentName, "Travel");

    // A top-level name is named with an empty parent.
    found = FindDuplicateCategory(t, "office", 1, 0);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->underChosenParent);
    EXPECT_EQ(found->parentName, "");

    // Edit leaves the category itself out; a name with a quote is just a name.
    EXPECT_FALSE(FindDuplicateCategory(t, "Travel", 0, 1));
    EXPECT_FALSE(FindDuplicateCategory(t, "Bob's", 0, 0));
}

TEST_F(CategoryRules, DescendantsAndDeleteGuards)
{
    add(1, "Travel", 0);
    add(2, "Taxi", 1);
    add(3, "Night", 2, 0);
    add(4, "Office", 0);
    const CategoryTable& t = ExpenseCategories();
    EXPECT_EQ(CategoryWithDescendants(t, 1), QSet<int>({1, 2, 3}));
    EXPECT_EQ(CategoryWithDescendants(t, 4), QSet<int>({4}));
    EXPECT_TRUE(HasSubCategories(t, 2)); // its child has another status
    EXPECT_FALSE(HasSubCategories(t, 4));
    exec("insert into expenses (exp_id, exp_category) values (1, 4)");
    EXPECT_TRUE(HasCategoryUsers(t, 4));
    EXPECT_FALSE(HasCategoryUsers(t, 1));
    EXPECT_EQ(InsertCategory(t, "Bob's lunch", 4).id, 5);
    EXPECT_EQ(
        scalar("select exp_name || '/' || exp_parentid || '/' || exp_status from expense_category where exp_cat_id=5")
            .toString(),
        "Bob's lunch/4/1");
}
