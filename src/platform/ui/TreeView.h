#pragma once

#include <vector>

#include <QColor>

#include "platform/ui/KeyedTreeWidget.h"

// The tree view: nodes with a text key ("EC12") and a text, built parents
// first, with an optional check box at every node. Nodes are walked as the
// screens need: parent, first child, next sibling, number of children, and
// node number n (the n-th node added).
namespace platform::ui {

using TreeNode = QTreeWidgetItem;

class TreeView : public KeyedTreeWidget {
    Q_OBJECT

public:
    explicit TreeView(QWidget* parent = nullptr);

    // Adds a node as the last child of the node keyed parentKey (an empty
    // parentKey: a top-level node). Throws std::invalid_argument with
    // "Element not found" when there is no such parent and "Key is not
    // unique in collection" when the key is taken; the tree is then as it was.
    TreeNode* addNode(const QString& parentKey, const QString& key, const QString& text);
    TreeNode* addNode(TreeNode* parent, const QString& key, const QString& text);

    TreeNode* node(const QString& key) const { return findKey(key); }
    static QString key(const TreeNode* node) { return itemKey(node); }
    int nodeCount() const;
    // Node number n, counted from 1 in the order the nodes were added;
    // nullptr beyond the last.
    TreeNode* nodeNumber(int n) const;
    // Every node in the order it was added.
    std::vector<TreeNode*> nodes() const;

    static TreeNode* parentNode(const TreeNode* node) { return node ? node->parent() : nullptr; }
    static TreeNode* firstChild(const TreeNode* node)
    {
        return node && node->childCount() > 0 ? node->child(0) : nullptr;
    }
    // The node after this one under the same parent; nullptr for the last.
    TreeNode* nextSibling(const TreeNode* node) const;
    static int childrenCount(const TreeNode* node) { return node ? node->childCount() : 0; }

    static void setNodeForeColor(TreeNode* node, const QColor& color);
    TreeNode* selectedNode() const { return currentItem(); }
    void setSelectedNode(TreeNode* node);

signals:
    // The user clicked a node, or moved to one with the keyboard.
    void nodeClick(TreeNode* node);
    // The user ticked or unticked a node (the node shows its new state).
    void nodeCheck(TreeNode* node);
    void dblClick();

protected:
    void userChecked(QTreeWidgetItem* item) override { emit nodeCheck(item); }
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace platform::ui
