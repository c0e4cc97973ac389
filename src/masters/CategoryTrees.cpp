#include "masters/CategoryTrees.h"

#include <map>

#include "core/DataRoutines.h"
#include "platform/db/Db.h"

namespace masters {

using platform::db::Execute;
using platform::db::Scalar;
using platform::db::Statement;

namespace {

const QString kRootKey = QStringLiteral("EC0");
const QString kRootText = QStringLiteral("ROOT LEVEL");

QString NodeKey(int id)
{
    return QStringLiteral("EC") + QString::number(id);
}

} // namespace

const CategoryTable& ExpenseCategories()
{
    static const CategoryTable table{"expense_category", "exp_cat_id", "exp_name",    "exp_parentid",
                                     "exp_status",       "expenses",   "exp_category"};
    return table;
}

const CategoryTable& ServiceCategories()
{
    static const CategoryTable table{"service_category", "srv_cat_id", "srv_cat_name",    "srv_cat_parentid",
                                     "srv_cat_status",   "services",   "service_parentid"};
    return table;
}

std::vector<CategoryRow> ReadCategories(const CategoryTable& t)
{
    Statement statement(QStringLiteral("select %1 as cat_id, %2 as cat_name, %3 as parent_id from %4 "
                                       "where %5=1 order by %3, %2")
                            .arg(t.idColumn, t.nameColumn, t.parentColumn, t.table, t.statusColumn));
    statement.exec();
    std::vector<CategoryRow> rows;
    while (statement.next())
        rows.push_back({statement.value(0).toInt(), statement.value(1).toString(), statement.value(2).toInt()});
    return rows;
}

CategoryTree ArrangeCategoryTree(const std::vector<CategoryRow>& rows, bool withRoot)
{
    // First pass: each row under its parent, in the order given.
    std::map<int, std::vector<const CategoryRow*>> children;
    for (const CategoryRow& row : rows)
        children[row.parentId].push_back(&row);

    // Second pass: from the root down; a row is placed only once its parent is.
    CategoryTree tree;
    tree.nodes.reserve(rows.size() + 1);
    if (withRoot)
        tree.nodes.push_back({kRootKey, QString(), kRootText});
    QSet<int> shown;
    std::vector<std::pair<QString, int>> pending{{withRoot ? kRootKey : QString(), 0}};
    int placed = 0;
    while (!pending.empty()) {
        const auto [parentKey, parentId] = pending.back();
        pending.pop_back();
        auto found = children.find(parentId);
        if (found == children.end())
            continue;
        const std::vector<const CategoryRow*> below = std::move(found->second);
        children.erase(found); // a loop back to this id finds nothing more
        for (const CategoryRow* row : below) {
            if (shown.contains(row->id) || (withRoot && row->id == 0))
                continue; // the same id twice: shown once
            shown.insert(row->id);
            tree.nodes.push_back({NodeKey(row->id), parentKey, row->name});
            ++placed;
            pending.emplace_back(tree.nodes.back().key, row->id);
        }
    }
    tree.leftOut = static_cast<int>(rows.size()) - placed;
    return tree;
}

int CategoryNodeId(const QString& key)
{
    return key.mid(2).toInt();
}

QString StoredCategoryName(const QString& typed)
{
    QString name = typed.trimmed();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QSet<int> CategoryWithDescendants(const CategoryTable& t, int id)
{
    QString ids;
    core::CollectDescendantIds(t.table, t.idColumn, t.parentColumn, id, ids);
    QSet<int> result{id};
    for (const QString& part : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
        result.insert(part.toInt());
    return result;
}

bool CategoryExists(const CategoryTable& t, int id)
{
    return Scalar(QStringLiteral("select 1 from %1 where %2=:id").arg(t.table, t.idColumn), {{":id", id}}).isValid();
}

std::optional<DuplicateCategory> FindDuplicateCategory(const CategoryTable& t, const QString& storedName, int parentId,
                                                       int excludeId)
{
    // Names are compared here, not in SQL, so that letters beyond A to Z
    // match without regard to case too.
    Statement statement(QStringLiteral("select a.%2 as cat_name, coalesce(a.%3, 0) as parent_id, b.%2 as parent_name "
                                       "from %4 a left join %4 b on a.%3=b.%1 where a.%1<>:exclude "
                                       "order by coalesce(a.%3, 0)")
                            .arg(t.idColumn, t.nameColumn, t.parentColumn, t.table));
    statement.bind(QStringLiteral(":exclude"), excludeId).exec();
    std::optional<DuplicateCategory> other;
    while (statement.next()) {
        if (StoredCategoryName(statement.value(0).toString()).compare(storedName, Qt::CaseInsensitive) != 0)
            continue;
        const int rowParent = statement.value(1).toInt();
        if (rowParent == parentId)
            return DuplicateCategory{true, parentId, statement.value(2).toString()};
        if (!other)
            other = DuplicateCategory{false, rowParent, statement.value(2).toString()};
    }
    return other;
}

namespace {

// The tests of Save and Edit inside their write transaction: the parent is
// still there, and no category under it carries the name.
CategoryWrite CheckCategoryWrite(const CategoryTable& t, int id, const QString& storedName, int parentId)
{
    if (parentId > 0)
        platform::db::RequireRecord(t.table, t.idColumn, parentId,
                                    core::RecordGoneMessage(core::NamedRecord::ParentCategory));
    // Another user may have moved the parent under this category meanwhile.
    if (id > 0 && CategoryWithDescendants(t, id).contains(parentId))
        return CategoryWrite::UnderItself;
    const std::optional<DuplicateCategory> duplicate = FindDuplicateCategory(t, storedName, parentId, id);
    return duplicate && duplicate->underChosenParent ? CategoryWrite::DuplicateUnderParent : CategoryWrite::Written;
}

} // namespace

InsertedCategory InsertCategory(const CategoryTable& t, const QString& storedName, int parentId)
{
    // The tests, the key and the insert share one write transaction: another
    // user adding the same category waits, and then finds this one.
    platform::db::Transaction transaction;
    const CategoryWrite check = CheckCategoryWrite(t, 0, storedName, parentId);
    if (check != CategoryWrite::Written)
        return {check, 0};
    const int id = core::NextId(t.table, t.idColumn);
    Execute(QStringLiteral("insert into %1(%2,%3,%4,%5) values(:id,:name,:parent,1)")
                .arg(t.table, t.idColumn, t.nameColumn, t.parentColumn, t.statusColumn),
            {{":id", id}, {":name", storedName}, {":parent", parentId}});
    transaction.commit();
    return {CategoryWrite::Written, id};
}

CategoryWrite UpdateCategory(const CategoryTable& t, int id, const QString& storedName, int parentId)
{
    platform::db::Transaction transaction;
    // A category that is gone is said to be gone before anything else.
    if (!CategoryExists(t, id))
        throw platform::db::RecordGone();
    const CategoryWrite check = CheckCategoryWrite(t, id, storedName, parentId);
    if (check != CategoryWrite::Written)
        return check;
    platform::db::RequireChanged(Execute(QStringLiteral("update %1 set %2=:name, %3=:parent where %4=:id")
                                             .arg(t.table, t.nameColumn, t.parentColumn, t.idColumn),
                                         {{":name", storedName}, {":parent", parentId}, {":id", id}}));
    transaction.commit();
    return CategoryWrite::Written;
}

bool HasSubCategories(const CategoryTable& t, int id)
{
    return Scalar(QStringLiteral("select %1 from %2 where %3=:id limit 1").arg(t.idColumn, t.table, t.parentColumn),
                  {{":id", id}})
        .isValid();
}

bool HasCategoryUsers(const CategoryTable& t, int id)
{
    return Scalar(QStringLiteral("select 1 from %1 where %2=:id limit 1").arg(t.usersTable, t.usersColumn),
                  {{":id", id}})
        .isValid();
}

CategoryDelete DeleteCategory(const CategoryTable& t, int id)
{
    // The links are tested again inside the delete's transaction: another
    // user may have added a sub-category or booked under it meanwhile.
    platform::db::Transaction transaction;
    if (HasSubCategories(t, id))
        return CategoryDelete::HasSubCategories;
    if (HasCategoryUsers(t, id))
        return CategoryDelete::HasUsers;
    platform::db::RequireChanged(
        Execute(QStringLiteral("delete from %1 where %2=:id").arg(t.table, t.idColumn), {{":id", id}}));
    transaction.commit();
    return CategoryDelete::Deleted;
}

} // namespace masters
