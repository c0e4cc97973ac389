/*
 * Drives the program's widgets as a user does, with QTest clicks and with mouse events sent
 * straight to a grid's viewport, so that the widgets' own event handling runs. Every target is
 * scrolled into view before its point is worked out, and points are given in viewport coordinates.
 * WhenModalOpens does its work from timer callbacks, so it takes effect only once an event loop
 * runs, such as the loop of a modal window opened after the call.
 */
#include "support/Controls.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ui/ComboBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/TreeView.h"

namespace testsupport {

::testing::AssertionResult ShowExposed(QWidget* window)
{
    window->show();
    // qWaitForWindowExposed gives up after its timeout and returns false, which turns into the
    // failure below.
    if (QTest::qWaitForWindowExposed(window))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window->metaObject()->className() << " "
                                         << window->objectName().toStdString() << " was never exposed";
}

void Choose(platform::ui::ComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    // ASSERT_GE returns from the function when the text is missing, so setListIndex is never
    // called with -1.
    ASSERT_GE(index, 0) << text.toStdString() << " is not in " << combo->objectName().toStdString();
    combo->setListIndex(index);
}

QPoint GridCellCentre(platform::ui::FlexGrid* grid, int row, int col)
{
    grid->showCell(row, col);
    // Subtracting the viewport's offset within the grid turns the cell's centre into viewport
    // coordinates: a centre at (50, 30) with the viewport at (2, 20) gives (48, 10).
    return grid->cellRect(row, col).center() - grid->viewport()->pos();
}

void ClickGridCell(platform::ui::FlexGrid* grid, int row, int col)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, GridCellCentre(grid, row, col));
}

void DragGridCells(platform::ui::FlexGrid* grid, int row, int col, int toRow)
{
    const QPoint from = GridCellCentre(grid, row, col);
    const QPoint to = GridCellCentre(grid, toRow, col);
    QWidget* viewport = grid->viewport();
    // The press carries the left button; the move keeps it held in the buttons state, as a drag
    // does; the release clears it. sendEvent delivers each one at once and in this order.
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

void WhenModalOpens(std::function<void(QWidget*)> steps, bool* ran, QObject* context)
{
    // With a context, Qt drops the timer when the context is destroyed, which ends the wait.
    // Without one, qApp keeps it going.
    QTimer::singleShot(0, context ? context : qApp, [steps, ran, context] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            // No modal window yet: the check is queued again for the event loop's next pass, and
            // it repeats until one is active.
            WhenModalOpens(steps, ran, context);
            return;
        }
        if (ran)
            *ran = true;
        steps(modal);
        // Closed only when the steps left it visible, so a window the steps already closed is not
        // closed a second time.
        if (modal->isVisible())
            modal->close();
    });
}

QPoint CheckBoxCentre(QTreeWidget* view, QTreeWidgetItem* item)
{
    view->scrollToItem(item);
    // Builds the style option a view would use to paint column 0 with a check box, so the style
    // returns the check box's rectangle in the same viewport coordinates as visualItemRect.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualItemRect(item);
    option.rect.setWidth(view->columnWidth(0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
}

void ClickNode(platform::ui::TreeView* tree, const QString& key)
{
    QTreeWidgetItem* node = tree->node(key);
    // ASSERT_TRUE returns when the key names no node, so no click lands on a null item.
    ASSERT_TRUE(node) << key.toStdString();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

} // namespace testsupport
