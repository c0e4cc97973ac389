// A failure that ends the login is told once, whichever handler meets it
// first, and nothing else is said until the login's end, which runs once no
// handler runs any more; the modal windows open then end at once. A question
// whose test refuses is not asked.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>

#include "platform/ui/LoginEnd.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TrapErrors.h"
#include "support/CheckWhileShown.h"
#include "support/CompanyFixture.h"
#include "support/Controls.h"

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::ui::TrapErrors;

struct Ended : std::runtime_error, platform::ui::EndsLogin {
    Ended() : std::runtime_error("The login has ended.") {}
};
const QString kEnded = QStringLiteral("The login has ended.");

[[noreturn]] void End()
{
    throw Ended();
}

// A dialog that only its own button ends: Esc and its close are refused.
class Holding : public QDialog {
public:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

class LoginEnd : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        platform::ui::SetLoginEnd([this] { ++ends; });
    }
    void TearDown() override
    {
        platform::ui::SetLoginEnd({});
        platform::ui::SetQuestionTest({});
        platform::ui::ForgetLoginEnd();
        CompanyFixture::TearDown();
    }

    int ends = 0;
};

TEST_F(LoginEnd, IsToldOnceAndEndsTheLoginWhenTheOutermostHandlerHasEnded)
{
    messages.expectOk();
    TrapErrors([this] {
        TrapErrors(End); // a handler run inside another
        EXPECT_EQ(ends, 0) << "not while a handler still runs";
        // What the handler goes on to say of what it could not read is not shown.
        platform::ui::inform(QStringLiteral("The search dates are not valid dates"));
        EXPECT_FALSE(platform::ui::question(QStringLiteral("Do you want to go on?")));
        TrapErrors(End);
        End();
    });
    EXPECT_EQ(messages.texts(), QStringList{kEnded});
    EXPECT_EQ(ends, 1);

    // Another kind of failure is told as ever; the ended login only after a new login ended again.
    messages.clear();
    messages.expectOk(2);
    TrapErrors([] { throw std::runtime_error("Another fault."); });
    TrapErrors(End);
    EXPECT_EQ(messages.texts(), QStringList{"Another fault."});
    EXPECT_EQ(ends, 1);
    platform::ui::ForgetLoginEnd();
    TrapErrors(End);
    EXPECT_EQ(messages.texts(), (QStringList{"Another fault.", kEnded}));
    EXPECT_EQ(ends, 2);
}

TEST_F(LoginEnd, AModalWindowEndsAtOnceThoughItRefusesItsClose)
{
    bool returned = false;
    bool ran = false;
    messages.expectOk();
    testsupport::WhenModalOpens(
        [this](QWidget* modal) {
            TrapErrors(End); // its own button's work finds the login ended
            EXPECT_FALSE(modal->isVisible());
            EXPECT_EQ(ends, 0);
            if (modal->isVisible()) {
                ADD_FAILURE() << "the window still holds the user";
                static_cast<QDialog*>(modal)->done(QDialog::Accepted);
            }
        },
        &ran);
    TrapErrors([&] {
        Holding dialog;
        dialog.setModal(true);
        dialog.exec();
        returned = true;
        End(); // what the handler goes on to read is refused as well, untold
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(returned);
    EXPECT_EQ(messages.texts(), QStringList{kEnded});
    EXPECT_EQ(ends, 1);
}

TEST_F(LoginEnd, AQuestionIsNotAskedWhenItsTestRefuses)
{
    platform::ui::SetQuestionTest(End);
    bool goneOn = false;
    messages.expectOk();
    TrapErrors([&] {
        platform::ui::question(QStringLiteral("Are you sure to delete?"));
        goneOn = true;
    });
    EXPECT_FALSE(goneOn);
    EXPECT_EQ(messages.texts(), QStringList{kEnded});
    EXPECT_EQ(ends, 1);

    platform::ui::SetQuestionTest({});
    messages.clear();
    messages.expectYes();
    EXPECT_TRUE(platform::ui::question(QStringLiteral("Are you sure to delete?")));
}

// A box asked in the middle of work under a wait cursor (the login's open
// offering a restore) shows the arrow, and the wait cursor comes back after it.
TEST_F(LoginEnd, ABoxShownUnderAWaitCursorShowsTheArrow)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Qt::CursorShape shown = Qt::WaitCursor;
    {
        const testsupport::CheckWhileShown check(messages, [&] { shown = QApplication::overrideCursor()->shape(); });
        messages.expectYes();
        EXPECT_TRUE(platform::ui::question(QStringLiteral("Do you want to restore a backup over it now?")));
    }
    EXPECT_EQ(shown, Qt::ArrowCursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
