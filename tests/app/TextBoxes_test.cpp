// Tab moves the focus on from every multi-line box of the screens, as from
// every other field: it types no tab character and never traps the keyboard.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "customers/frm_Customer_File.h"
#include "sales/frm_invoice.h"
#include "support/CompanyFixture.h"
#include "support/Controls.h"
#include "time/frm_AttendanceApproval.h"

namespace {

class MultiLineBoxes : public testsupport::CompanyFixture {};

// Each screen is made, shown and made active. Every visible box that Tab can reach then gets the
// focus and is sent Tab, then Shift+Tab. The box must lose the focus each time and must hold no
// tab character.
TEST_F(MultiLineBoxes, TabAndShiftTabLeaveEveryMultiLineBox)
{
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } screens[] = {
        {"frm_invoice", [] { return new sales::frm_invoice; }},
        {"frm_Customer_File", [] { return new customers::frm_Customer_File; }},
        {"frm_AttendanceApproval", [] { return new worktime::frm_AttendanceApproval; }},
    };
    for (const auto& screenCase : screens) {
        SCOPED_TRACE(screenCase.name);
        std::unique_ptr<QWidget> screen(screenCase.make());
        ASSERT_TRUE(testsupport::ShowExposed(screen.get()));
        // hasFocus() is true only for the focus widget of the active window, so without this every
        // focus check below would fail.
        QApplication::setActiveWindow(screen.get());
        QList<QWidget*> boxes;
        for (QPlainTextEdit* box : screen->findChildren<QPlainTextEdit*>())
            boxes << box;
        // QTextEdit and QPlainTextEdit are separate classes, so each needs its own search, and no
        // box is listed twice.
        for (QTextEdit* box : screen->findChildren<QTextEdit*>())
            boxes << box;
        int tried = 0;
        for (QWidget* box : boxes) {
            SCOPED_TRACE(box->objectName().toStdString());
            // A box the screen disabled can take no focus; enabling it first lets it be tried too.
            box->setEnabled(true);
            if (!box->isVisible() || !(box->focusPolicy() & Qt::TabFocus))
                continue;
            ++tried;
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                box->setFocus();
                ASSERT_TRUE(box->hasFocus());
                // Qt::Key_Backtab with Shift held is the key event Qt gives for Shift+Tab.
                QTest::keyClick(box, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                EXPECT_FALSE(box->hasFocus()) << "the box keeps the keyboard";
                const QString text = qobject_cast<QPlainTextEdit*>(box)
                                         ? qobject_cast<QPlainTextEdit*>(box)->toPlainText()
                                         : qobject_cast<QTextEdit*>(box)->toPlainText();
                EXPECT_FALSE(text.contains(QLatin1Char('\t')));
            }
        }
        // Keeps a screen whose boxes were all skipped from passing with nothing checked.
        EXPECT_GT(tried, 0) << "no multi-line box on the screen";
    }
}

} // namespace
