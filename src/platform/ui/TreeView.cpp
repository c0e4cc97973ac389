/*
 * Wraps a keyed tree widget as a one-column tree whose nodes are added under a parent key or a
 * parent node, and walked by parent, child, sibling and the order they were added. Clicks, double
 * clicks and keyboard moves become the nodeClick and dblClick signals the screens connect to. The
 * base widget's userChecked hook raises nodeCheck.
 */
#include "platform/ui/TreeView.h"

#include <algorithm>
#include <stdexcept>

#include <QBrush>
#include <QHeaderView>
#include <QKeyEvent>

namespace platform::ui {

TreeView::TreeView(QWidget* parent) : KeyedTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // The column is as wide as the longest node, so a narrow tree scrolls
    // sideways instead of cutting deep names short.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A click reports the clicked node; the column argument is dropped.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) { emit nodeClick(node); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit dblClick(); });
}

TreeNode* TreeView::addNode(const QString& parentKey, const QString& key, const QString& text)
{
    TreeNode* parent = nullptr;
    if (!parentKey.isEmpty()) {
        // An empty parentKey skips the lookup and makes a top-level node; a key that finds nothing
        // throws before anything is added.
        parent = findKey(parentKey);
        if (!parent)
            throw std::invalid_argument("Element not found");
    }
    return makeItem(parent, key, text);
}

TreeNode* TreeView::addNode(TreeNode* parent, const QString& key, const QString& text)
{
    // No lookup here: a null parent makes a top-level node.
    return makeItem(parent, key, text);
}

int TreeView::nodeCount() const
{
    return int(allItems().size());
}

std::vector<TreeNode*> TreeView::nodes() const
{
    std::vector<TreeNode*> all = allItems();
    // Sorting by the sequence each item carries gives the order of adding, whatever order allItems
    // returns.
    std::stable_sort(all.begin(), all.end(),
                     [](const TreeNode* a, const TreeNode* b) { return itemSequence(a) < itemSequence(b); });
    return all;
}

TreeNode* TreeView::nodeNumber(int n) const
{
    const std::vector<TreeNode*> all = nodes();
    // Counted from 1: an n of 0, a negative n or one past nodeCount gives nullptr. Each call
    // builds and sorts the whole list.
    if (n < 1 || n > int(all.size()))
        return nullptr;
    return all[size_t(n - 1)];
}

TreeNode* TreeView::nextSibling(const TreeNode* node) const
{
    if (!node)
        return nullptr;
    if (TreeNode* parent = node->parent()) {
        const int index = parent->indexOfChild(const_cast<TreeNode*>(node));
        return index + 1 < parent->childCount() ? parent->child(index + 1) : nullptr;
    }
    const int index = indexOfTopLevelItem(const_cast<TreeNode*>(node));
    // A node that is not top-level in this tree gives index -1, and so nullptr.
    return index >= 0 && index + 1 < topLevelItemCount() ? topLevelItem(index + 1) : nullptr;
}

void TreeView::setNodeForeColor(TreeNode* node, const QColor& color)
{
    if (node)
        node->setForeground(0, QBrush(color));
}

void TreeView::setSelectedNode(TreeNode* node)
{
    setCurrentItem(node);
    if (!node)
        clearSelection();
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    KeyedTreeWidget::keyPressEvent(event);
    // A key that moves the current node reports it as a click would; a key that leaves it in place
    // reports nothing.
    if (currentItem() && currentItem() != before)
        emit nodeClick(currentItem());
}

} // namespace platform::ui
