// Enter on a focused button presses it, in a plain window and in a dialog;
// on any other control Enter keeps its own meaning.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "platform/ui/ButtonKeys.h"
#include "platform/ui/CommandButton.h"
#include "support/Controls.h"

using platform::ui::CommandButton;

namespace {

// A window with a box, two command buttons (the second the dialog's default
// button when the window is a dialog) and a tool button.
struct Window {
    explicit Window(bool dialog)
    {
        window = dialog ? new QDialog : new QWidget;
        box = new QLineEdit(window);
        start = new CommandButton(QStringLiteral("Start"), window);
        ok = new CommandButton(QStringLiteral("OK"), window);
        down = new QToolButton(window);
        down->setFocusPolicy(Qt::StrongFocus);
        if (dialog)
            ok->setDefault(true);
        auto* layout = new QHBoxLayout(window);
        for (QWidget* control : {static_cast<QWidget*>(box), static_cast<QWidget*>(start), static_cast<QWidget*>(ok),
                                 static_cast<QWidget*>(down)})
            layout->addWidget(control);
    }
    ~Window() { delete window; }

    QWidget* window = nullptr;
    QLineEdit* box = nullptr;
    CommandButton* start = nullptr;
    CommandButton* ok = nullptr;
    QToolButton* down = nullptr;
};

QWidget* TheStartButton(const Window& window)
{
    return window.start;
}
QWidget* TheToolButton(const Window& window)
{
    return window.down;
}
QWidget* TheBox(const Window& window)
{
    return window.box;
}

TEST(ButtonKeys, EnterOnAFocusedButtonPressesItAndElsewhereKeepsItsOwnMeaning)
{
    platform::ui::PressFocusedButtonsWithEnter(qApp); // as the program's start does; once is enough
    struct Case {
        const char* name;
        bool dialog;
        QWidget* (*focused)(const Window&);
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int startClicks, okClicks, downClicks, boxReturns;
    };
    const Case cases[] = {
        {"Return on a command button", false, TheStartButton, Qt::Key_Return, Qt::NoModifier, 1, 0, 0, 0},
        {"the keypad's Enter on a command button", false, TheStartButton, Qt::Key_Enter, Qt::KeypadModifier, 1, 0, 0,
         0},
        {"Return on a tool button", false, TheToolButton, Qt::Key_Return, Qt::NoModifier, 0, 0, 1, 0},
        {"Return on a dialog's button that is not its default", true, TheStartButton, Qt::Key_Return, Qt::NoModifier, 1,
         0, 0, 0},
        {"Return in a dialog's box presses its default button", true, TheBox, Qt::Key_Return, Qt::NoModifier, 0, 1, 0,
         1},
        {"Return in a window's box stays the box's", false, TheBox, Qt::Key_Return, Qt::NoModifier, 0, 0, 0, 1},
        {"Ctrl+Return on a button is no press", false, TheStartButton, Qt::Key_Return, Qt::ControlModifier, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window(c.dialog);
        ASSERT_TRUE(testsupport::ShowExposed(window.window));
        QApplication::setActiveWindow(window.window);
        QSignalSpy start(window.start, &QPushButton::clicked);
        QSignalSpy ok(window.ok, &QPushButton::clicked);
        QSignalSpy down(window.down, &QToolButton::clicked);
        QSignalSpy returns(window.box, &QLineEdit::returnPressed);
        QWidget* focused = c.focused(window);
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus());
        QTest::keyClick(focused, c.key, c.modifiers);
        EXPECT_EQ(start.count(), c.startClicks);
        EXPECT_EQ(ok.count(), c.okClicks);
        EXPECT_EQ(down.count(), c.downClicks);
        EXPECT_EQ(returns.count(), c.boxReturns);
    }
}

} // namespace
