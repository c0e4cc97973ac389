/*
 * Checks that the about box is shown once at a time, styles its web label as a link with a
 * pointing cursor, passes the maker's address to the shell on a click, and closes on Escape
 * without ending the program or raising a message.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "core/MakerInfo.h"
#include "core/frmAbout.h"
#include "support/CompanyFixture.h"

using namespace core;

class AboutBox : public testsupport::CompanyFixture {};

TEST_F(AboutBox, TheWebAddressOpensThroughTheShellAndEscCloses)
{
    QPointer<frmAbout> about = ShowAboutBox();
    EXPECT_EQ(about->windowTitle(), "Vellmark Software");
    EXPECT_EQ(ShowAboutBox(), about.data()); // one about box at a time
    QLabel* www = about->findChild<QLabel*>("lbl_www");
    ASSERT_TRUE(www);
    EXPECT_TRUE(www->font().bold());
    EXPECT_TRUE(www->font().underline());
    EXPECT_EQ(www->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(www, Qt::LeftButton);
    EXPECT_EQ(shellOpened, QStringList{kMakerWebUrl});

    QTest::keyClick(about, Qt::Key_Escape);
    // about is a QPointer, so a box deleted on close reads as null and still passes.
    EXPECT_FALSE(about && about->isVisible());
    EXPECT_EQ(endProgramCalls, 0);
    EXPECT_EQ(messages.boxes().size(), 0u);
}
