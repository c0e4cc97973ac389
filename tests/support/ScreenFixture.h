#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QMdiArea>
#include <QPointer>
#include <QSize>

#include <gtest/gtest.h>

#include "support/CompanyFixture.h"
#include "support/Controls.h"

namespace testsupport {

// Closes the report window a print opened, if any, and deletes it now.
void CloseReportWindow();

// The numbers of the screens open through the switcher, in the screen
// table's order.
std::vector<int> OpenScreenNumbers();

// An MDI area standing in for the main window's: while it lives, screens
// opened through the switcher land in it. It is not shown until the test
// shows it (ShowExposed(area.get())); at its end the switcher forgets it and
// the screens in it go with it. Screen registrations are the test's own.
class ScreenArea {
public:
    explicit ScreenArea(QSize size = QSize(1000, 700));
    ~ScreenArea();
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    QMdiArea* get() const { return area_.data(); }
    QMdiArea* operator->() const { return area_.data(); }

private:
    // Guarded: CompanyFixture's TearDown deletes the top-level windows left.
    QPointer<QMdiArea> area_;
};

// A screen test: the temporary company of CompanyFixture, plus the window
// under test built on it. `open()` builds and shows the window; the end of the
// test closes the report window a print opened and destroys the window (its
// close handler does not run: a test of the close closes it itself), before
// the company goes.
//
//     class ExpensesWindow : public testsupport::ScreenFixture<frm_expenses> {
//     protected:
//         void SetUp() override { ScreenFixture::SetUp(); exec("insert ..."); }
//     };
//     TEST_F(ExpensesWindow, Saves) { open(); window->cmd_Add->click(); ... }
template <class Window> class ScreenFixture : public CompanyFixture {
protected:
    void TearDown() override
    {
        closeScreen();
        CompanyFixture::TearDown();
    }

    // Builds the window (the arguments go to its constructor), shows it and
    // waits for it to be exposed. A window already open is destroyed first.
    template <class... Args> Window* open(Args&&... args)
    {
        window.reset();
        window = std::make_unique<Window>(std::forward<Args>(args)...);
        EXPECT_TRUE(ShowExposed(window.get()));
        return window.get();
    }

    // A further window beside `window` (a second copy, another screen),
    // shown and exposed; the test owns it.
    template <class Other = Window, class... Args> std::unique_ptr<Other> openAnother(Args&&... args)
    {
        auto other = std::make_unique<Other>(std::forward<Args>(args)...);
        EXPECT_TRUE(ShowExposed(other.get()));
        return other;
    }

    // What TearDown does first. A fixture that must undo more once the
    // window is gone (screen registrations, an MDI area) calls it, undoes
    // that, then calls ScreenFixture::TearDown().
    void closeScreen()
    {
        CloseReportWindow();
        window.reset();
    }

    std::unique_ptr<Window> window;
};

} // namespace testsupport
