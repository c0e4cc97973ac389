#pragma once

#include <functional>

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace platform::ui {
class ComboBox;
class FlexGrid;
class TreeView;
} // namespace platform::ui

namespace testsupport {

// Shows a window and waits until it is on screen, so that clicks and
// geometry reach it as they reach the user's window.
::testing::AssertionResult ShowExposed(QWidget* window);
// Chooses a list's item by its text as the user's pick does (the list's
// Click handling runs); fails the test when no item has the text.
void Choose(platform::ui::ComboBox* combo, const QString& text);
// Clicks a grid cell with the left button as the user would (the grid must
// be shown): the cell is scrolled into view first.
void ClickGridCell(platform::ui::FlexGrid* grid, int row, int col);
// The point of a cell's centre in the grid's viewport (for QTest mouse events).
QPoint GridCellCentre(platform::ui::FlexGrid* grid, int row, int col);
// A press on one cell, a drag down its column to another row and the
// release, as the mouse does them.
void DragGridCells(platform::ui::FlexGrid* grid, int row, int col, int toRow);
// Runs steps on the window shown modally next (from a modal loop started
// after this call); when the steps leave it open, it is closed as its close
// box does. ran, when given, is set once the steps have run. With a context,
// the wait ends when the context goes, whether a window opened or not.
void WhenModalOpens(std::function<void(QWidget*)> steps, bool* ran = nullptr, QObject* context = nullptr);
// Where a click lands on an item's check box, as the view lays it out (the
// item is scrolled into view first).
QPoint CheckBoxCentre(QTreeWidget* view, QTreeWidgetItem* item);
// Clicks a tree's node with the mouse (the tree must be shown); fails the
// test when no node has the key.
void ClickNode(platform::ui::TreeView* tree, const QString& key);

} // namespace testsupport
