#pragma once

#include <optional>
#include <vector>

#include <QSet>
#include <QString>

// The two category trees (expense categories and service/product
// categories): reading them, showing them as a tree under "ROOT LEVEL", and
// the rules of adding, renaming, moving and deleting a category. Both tables
// have the same four columns under their own names; a CategoryTable names
// them. Every value goes into the statements as a bound parameter.
namespace masters {

struct CategoryTable {
    QString table;        // "expense_category"
    QString idColumn;     // "exp_cat_id"
    QString nameColumn;   // "exp_name"
    QString parentColumn; // "exp_parentid"
    QString statusColumn; // "exp_status"
    QString usersTable;   // "expenses": the rows that book under a category
    QString usersColumn;  // "exp_category"
};

const CategoryTable& ExpenseCategories();
const CategoryTable& ServiceCategories();

struct CategoryRow {
    int id = 0;
    QString name;
    int parentId = 0; // 0 = top level
};

// The categories the trees show (status 1), by parent id and then by name.
std::vector<CategoryRow> ReadCategories(const CategoryTable& table);

// One node of a category tree: its key ("EC" + id; the root "EC0"), the key
// of the node it hangs from (empty at the top) and its text.
struct CategoryNode {
    QString key;
    QString parentKey;
    QString text;
    bool operator==(const CategoryNode&) const = default;
};

// A category tree as the windows show it: the nodes in the order they are
// added to the tree (every parent before its children), and the number of
// rows left out.
struct CategoryTree {
    std::vector<CategoryNode> nodes;
    int leftOut = 0;
};

// The root node "EC0" "ROOT LEVEL" and every category under its parent,
// siblings in the order given. The tree is built in two passes (the rows are
// first sorted under their parents, then hung from the root down), so the
// order of ids does not matter. A row whose parent never reaches the root (a
// missing parent or a loop) is left out and counted; an id met twice is
// shown once. Without the root node the top-level categories are the tree's
// top nodes.
CategoryTree ArrangeCategoryTree(const std::vector<CategoryRow>& rows, bool withRoot = true);

// The id of a tree node ("EC12" -> 12; the root "EC0" -> 0).
int CategoryNodeId(const QString& key);

// The stored form of a typed name: trimmed, its first character upper case,
// the rest as typed.
QString StoredCategoryName(const QString& typed);

// A category and every category below it (rows of every status).
QSet<int> CategoryWithDescendants(const CategoryTable& table, int id);

// True while the category is stored (another user may have deleted it).
bool CategoryExists(const CategoryTable& table, int id);

// Another category with the same stored name, found by the duplicate test.
struct DuplicateCategory {
    bool underChosenParent = false; // true: the same name under the chosen parent (refused)
    int parentId = 0;
    QString parentName; // empty at the top level
};

// The duplicate test of Save (excludeId 0) and Edit (excludeId = the
// category itself): the stored names are compared without regard to case
// over rows of every status. A row under the chosen parent wins over rows
// under other parents; among those, the lowest parent id is named.
std::optional<DuplicateCategory> FindDuplicateCategory(const CategoryTable& table, const QString& storedName,
                                                       int parentId, int excludeId);

// What a Save or Edit did: written, or refused by the tests it runs inside
// its transaction (nothing written then). A parent another user deleted
// meanwhile raises platform::db::NamedRecordGone.
enum class CategoryWrite { Written, DuplicateUnderParent, UnderItself };

// Writes a new category (status 1) with the next key.
struct InsertedCategory {
    CategoryWrite check = CategoryWrite::Written;
    int id = 0; // the new key when written
};
InsertedCategory InsertCategory(const CategoryTable& table, const QString& storedName, int parentId);
// Renames and moves a category; its status stays. A category that is gone
// raises platform::db::RecordGone.
CategoryWrite UpdateCategory(const CategoryTable& table, int id, const QString& storedName, int parentId);
// True when any row (of every status) has the category as its parent.
bool HasSubCategories(const CategoryTable& table, int id);
// True when any expense / service is booked under the category.
bool HasCategoryUsers(const CategoryTable& table, int id);
// Deletes a category unless (tested inside the delete's transaction) it has
// sub-categories or users; nothing deleted then.
enum class CategoryDelete { Deleted, HasSubCategories, HasUsers };
CategoryDelete DeleteCategory(const CategoryTable& table, int id);

} // namespace masters
