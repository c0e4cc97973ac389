#pragma once

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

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
// Clicks a tree's node with the mouse (the tree must be shown); fails the
// test when no node has the key.
void ClickNode(platform::ui::TreeView* tree, const QString& key);

} // namespace testsupport
