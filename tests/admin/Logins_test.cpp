#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "admin/Logins.h"
#include "admin/frm_Rights.h"
#include "platform/ui/TreeView.h"

using namespace admin;
using platform::ui::TreeView;

namespace {

// Modules added parents first, so node order (1, 4, 2, 3, 5, 6) differs from module order.
void FillSmallTree(TreeView& tree)
{
    tree.setCheckBoxes(true);
    tree.addNode(QString(), "EC1", "System");
    tree.addNode(QString(), "EC4", "Masters");
    tree.addNode("EC1", "EC2", "Company");
    tree.addNode("EC1", "EC3", "Switch");
    tree.addNode("EC4", "EC5", "Company Data");
    tree.addNode("EC5", "EC6", "Detail");
}

QString Checks(const TreeView& tree)
{
    return BuildRightsString(RightsNodesOf(tree));
}

} // namespace

TEST(RightsTree, ChecksSpreadDownToTheSubtreeAndUpWhileAChildIsChecked)
{
    TreeView tree;
    FillSmallTree(tree);

    // A leaf checks every node above it.
    tree.setChecked(tree.node("EC6"), true);
    PropagateNodeCheck(tree, tree.node("EC6"));
    EXPECT_EQ(Checks(tree), "000111");

    // A parent checks its whole subtree.
    tree.setChecked(tree.node("EC1"), true);
    PropagateNodeCheck(tree, tree.node("EC1"));
    EXPECT_EQ(Checks(tree), "111111");

    // Unchecking one of two children keeps the parent; the last one unchecks it.
    tree.setChecked(tree.node("EC2"), false);
    PropagateNodeCheck(tree, tree.node("EC2"));
    EXPECT_EQ(Checks(tree), "101111");
    tree.setChecked(tree.node("EC3"), false);
    PropagateNodeCheck(tree, tree.node("EC3"));
    EXPECT_EQ(Checks(tree), "000111");

    // The only checked leaf unchecked: every node above it goes too.
    tree.setChecked(tree.node("EC6"), false);
    PropagateNodeCheck(tree, tree.node("EC6"));
    EXPECT_EQ(Checks(tree), "000000");
}

TEST(RightsTree, RightsStringsAreReadAndWrittenByModuleNumber)
{
    TreeView tree;
    FillSmallTree(tree);

    // Character N belongs to module N whatever the node order; extra characters are ignored.
    ShowRightsString(tree, "0101001111");
    EXPECT_FALSE(TreeView::isChecked(tree.node("EC1")));
    EXPECT_TRUE(TreeView::isChecked(tree.node("EC2")));
    EXPECT_TRUE(TreeView::isChecked(tree.node("EC4")));
    EXPECT_EQ(Checks(tree), "010100");

    // A shorter string leaves the modules past its end unchecked.
    ShowRightsString(tree, "1");
    EXPECT_EQ(Checks(tree), "100000");
}

TEST(RightsTree, AMissingModuleRefusesToBuildTheString)
{
    TreeView tree;
    tree.setCheckBoxes(true);
    tree.addNode(QString(), "EC1", "System");
    tree.addNode(QString(), "EC3", "Masters");
    EXPECT_THROW(Checks(tree), std::runtime_error);
}

TEST(RightsString, IsBuiltFromTheNodesByModuleNumber)
{
    struct Case {
        const char* name;
        std::vector<RightsNode> nodes; // in tree order
        const char* rights;            // nullptr: refused
    };
    const Case cases[] = {
        {"no modules", {}, ""},
        {"tree order is not module order", {{1, false}, {4, true}, {2, true}, {3, false}}, "0101"},
        {"a gap in the modules", {{1, true}, {3, true}}, nullptr},
        {"a module beyond the node count", {{1, true}, {2, false}, {5, true}}, nullptr},
        {"a node without a module", {{0, true}, {1, true}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rights)
            EXPECT_EQ(BuildRightsString(c.nodes), c.rights);
        else
            EXPECT_THROW(BuildRightsString(c.nodes), std::runtime_error);
    }
    EXPECT_TRUE(RightGranted("01", 2));
    EXPECT_FALSE(RightGranted("01", 1));
    EXPECT_FALSE(RightGranted("01", 3)); // past the end
    EXPECT_FALSE(RightGranted("11", 0));
}

TEST(RightsButtonsRule, FollowTheEntriesAndTheMode)
{
    struct Case {
        const char* login;
        const char* password;
        const char* retype;
        RightsMode mode;
        bool administrator;
        bool save, edit, remove;
    };
    const Case cases[] = {
        {"Ann", "pw", "pw", RightsMode::Add, true, true, false, false},
        {"Ann", " pw", "pw  ", RightsMode::Add, true, true, false, false}, // blanks around do not count
        {"Ann", "pw", "px", RightsMode::Add, true, false, false, false},
        {"Ann", "   ", "   ", RightsMode::Add, true, false, false, false}, // a new login needs a password
        {"  ", "pw", "pw", RightsMode::Add, true, false, false, false},
        {"Ann", "pw", "pw", RightsMode::Edit, true, false, true, true},
        {"Ann", "", "", RightsMode::Edit, true, false, true, true}, // both empty keep the password
        {"Ann", "pw", "", RightsMode::Edit, true, false, false, false},
        {"Ann", "", "", RightsMode::Edit, false, false, true, false}, // Delete is the administrator's
        {"Ann", "pw", "pw", RightsMode::None, true, false, false, false},
    };
    for (const Case& c : cases) {
        const RightsButtonStates states = RightsButtons(c.login, c.password, c.retype, c.mode, c.administrator);
        SCOPED_TRACE(QStringLiteral("%1|%2|%3").arg(c.login, c.password, c.retype).toStdString());
        EXPECT_EQ(states.save, c.save);
        EXPECT_EQ(states.edit, c.edit);
        EXPECT_EQ(states.remove, c.remove);
    }
}
