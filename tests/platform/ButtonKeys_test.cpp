// Enter on a focused button presses it, in a plain window and in a dialog;
// on any other control Enter keeps its own meaning.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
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
    // The same controls in a plain window or a dialog; only the dialog gets a default button, OK.
    explicit Window(bool dialog)
    {
        window = dialog ? new QDialog : new QWidget;
        box = new QLineEdit(window);
        start = new CommandButton(QStringLiteral("Start"), window);
        ok = new CommandButton(QStringLiteral("OK"), window);
        down = new QToolButton(window);
        // Gives the tool button the strong focus policy push buttons have, so it is focused like
        // them.
        down->setFocusPolicy(Qt::StrongFocus);
        if (dialog)
            ok->setDefault(true);
        auto* layout = new QHBoxLayout(window);
        for (QWidget* control : {static_cast<QWidget*>(box), static_cast<QWidget*>(start), static_cast<QWidget*>(ok),
                                 static_cast<QWidget*>(down)})
            layout->addWidget(control);
    }
    // Deleting the window deletes its child controls with it.
    ~Window() { delete window; }

    QWidget* window = nullptr;
    QLineEdit* box = nullptr;
    CommandButton* start = nullptr;
    CommandButton* ok = nullptr;
    QToolButton* down = nullptr;
};

// Each case names its focused control by one of these functions, since the window is built anew
// inside the loop.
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
        // How many clicks each button and how many returnPressed signals the box must give after
        // the key.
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
        // The window is shown, exposed and made active, so focus and key events reach it.
        ASSERT_TRUE(testsupport::ShowExposed(window.window));
        QApplication::setActiveWindow(window.window);
        // The spies start counting before the key is sent.
        QSignalSpy start(window.start, &QPushButton::clicked);
        QSignalSpy ok(window.ok, &QPushButton::clicked);
        QSignalSpy down(window.down, &QToolButton::clicked);
        QSignalSpy returns(window.box, &QLineEdit::returnPressed);
        QWidget* focused = c.focused(window);
        focused->setFocus();
        // Checked here so a failed focus does not pass for a missed press.
        ASSERT_TRUE(focused->hasFocus());
        // In the dialog's box one Return both presses the default button and makes the box report
        // a return, so both counts are 1.
        QTest::keyClick(focused, c.key, c.modifiers);
        EXPECT_EQ(start.count(), c.startClicks);
        EXPECT_EQ(ok.count(), c.okClicks);
        EXPECT_EQ(down.count(), c.downClicks);
        EXPECT_EQ(returns.count(), c.boxReturns);
    }
}

// The button that Enter presses is plain to see on every colour of the
// screens' buttons: the focused one carries a dark mark the others have not.
TEST(ButtonKeys, TheFocusedButtonCarriesADarkMarkOnEveryColour)
{
    const struct {
        const char* name;
        QColor back;
    } cases[] = {
        {"Add/Edit", QColor(128, 255, 255)}, {"Save", QColor(255, 192, 128)},  {"Delete", QColor(255, 128, 128)},
        {"Search", QColor(255, 128, 255)},   {"Print", QColor(128, 255, 128)}, {"grey", QColor(224, 224, 224)},
    };
    // The darkest pixel on the line where the mark stands, inside the bevel.
    const auto darkestOnMark = [](CommandButton* button) {
        const QImage image = button->grab().toImage();
        int darkest = 255;
        // Row 4 of the button in logical pixels, scaled to the grab, which may hold more pixels
        // per logical pixel on a scaled screen.
        const int y = 4 * image.height() / button->height();
        // Only the middle half of the row is read, away from the bevel and the ends.
        for (int x = image.width() / 4; x < 3 * image.width() / 4; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // Both buttons share one back colour, so only the focus tells them apart.
        auto* button = new CommandButton(QStringLiteral("Save"), c.back, &window);
        auto* other = new CommandButton(QStringLiteral("Delete"), c.back, &window);
        button->setGeometry(10, 10, 80, 29);
        other->setGeometry(100, 10, 80, 29);
        ASSERT_TRUE(testsupport::ShowExposed(&window));
        QApplication::setActiveWindow(&window);
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        // The darkest gray level must be under 64 on the focused button and over 96 on the other,
        // on every case colour.
        EXPECT_LT(darkestOnMark(button), 64) << "the focused button's mark";
        EXPECT_GT(darkestOnMark(other), 96) << "a button without the focus";
    }
}

} // namespace
