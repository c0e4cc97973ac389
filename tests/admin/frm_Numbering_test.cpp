/*
 * Exercises the numbering window through a ScreenFixture specialised for frm_Numbering. Tests seed
 * the numbering table with addFormat, open the window, type into its fields and click grid rows
 * and buttons. They then check both the window's controls and the rows left in the database. Each
 * message box a click raises is answered by a reply queued on messages beforehand, and expectBox
 * checks the newest box's text and title. The last tests hold a write lock, or another user's
 * uncommitted statement, on the same database file while the window writes; this shows the name
 * and existence checks run inside the write.
 */
#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "admin/frm_Numbering.h"
#include "core/AppState.h"
#include "platform/db/Db.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "support/HeldLock.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"
#include "support/Controls.h"

using namespace admin;
using platform::ui::Icon;

class NumberingWindow : public testsupport::ScreenFixture<frm_Numbering> {
protected:
    void SetUp() override
    {
        // expectBox compares each box's title with this value, so every test sets it right after
        // the base fixture's own setup.
        ScreenFixture::SetUp();
        core::App().AppTitle = "Vellmark Software - Acme";
    }

    // Writes a format straight into the table, bypassing the window, with fixed creation and
    // modification values; the edit test relies on date_created keeping that value while
    // date_modified changes.
    void addFormat(int id, const QString& name, const QString& prefix, int start, int size, const QString& suffix)
    {
        exec("insert into numbering (numbering_id, numbering_name, numbering_prefix, numbering_start, numbering_size, "
             "numbering_suffix, date_created, date_modified) "
             "values (:id, :name, :prefix, :start, :size, :suffix, '2025-01-01', '2025-01-01')",
             {{":id", id},
              {":name", name},
              {":prefix", prefix},
              {":start", start},
              {":size", size},
              {":suffix", suffix}});
    }

    // Types the way a user would: select all plus Backspace empties the field through key events,
    // then each character arrives as a key press. The field's input filter therefore sees every
    // keystroke, as it would not with setText (typing "1x0a0" yields "100").
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // The grid row showing a format's name; -1 when it is not listed.
    static int gridRow(frm_Numbering* window, const QString& name)
    {
        // Row 0 is the header row, so the search starts at 1; column 2 holds the format name.
        for (int row = 1; row < window->grd_Numbering->rows(); ++row)
            if (window->grd_Numbering->textMatrix(row, 2) == name)
                return row;
        return -1;
    }

    static void choose(frm_Numbering* window, const QString& name)
    {
        const int row = gridRow(window, name);
        // An ASSERT in a helper returning void ends only the helper, not the calling test; the
        // name is streamed into the failure text.
        ASSERT_GT(row, 0) << name.toStdString();
        testsupport::ClickGridCell(window->grd_Numbering, row, 2);
    }

    void expectBox(const QString& text)
    {
        // Guards messages.last() against an empty list; only the newest box is checked.
        ASSERT_FALSE(messages.boxes().empty());
        EXPECT_EQ(messages.last().text, text);
        EXPECT_EQ(messages.last().title, "Vellmark Software - Acme");
    }
};

TEST_F(NumberingWindow, OpensEmptyWithAnEmptyListThatChoosesNothing)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Numbering");
    EXPECT_EQ(window->mode(), core::EntryMode::Add);
    EXPECT_EQ(window->txt_NumberSize->text(), "0");
    EXPECT_EQ(window->txt_Sample->text(), "");
    EXPECT_TRUE(window->txt_Sample->isReadOnly());
    EXPECT_TRUE(window->cmd_Add->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());

    platform::ui::FlexGrid* grid = window->grd_Numbering;
    // rows() counts the header row, so 2 means one blank data row; its number column reads 1 while
    // the sample in column 7 is empty.
    ASSERT_EQ(grid->rows(), 2);
    ASSERT_EQ(grid->cols(), 8);
    EXPECT_EQ(grid->textMatrix(0, 7), "Sample");
    EXPECT_EQ(grid->textMatrix(1, 0), "1");
    EXPECT_EQ(grid->textMatrix(1, 7), "");

    // Typing a name after choosing the empty row still adds a new format.
    testsupport::ClickGridCell(grid, 1, 2);
    // Choosing the blank row loads nothing to edit, so Modify and Delete stay off and the window
    // keeps adding.
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());
    type(window->txt_Name, "Files");
    type(window->txt_StartingNumber, "1");
    // Save turns on as soon as a name and a starting number above zero are present.
    EXPECT_TRUE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());
}

TEST_F(NumberingWindow, SavesATypedFormatTrimmedAndListsItsSample)
{
    open();
    type(window->txt_Name, " Invoices ");
    type(window->txt_StartingNumber, "1x0a0");            // only digits get in
    EXPECT_EQ(window->txt_StartingNumber->text(), "100"); // ...
    window->upd_NumberSize->setValue(4);
    EXPECT_EQ(window->txt_NumberSize->text(), "4");
    type(window->txt_Prefix, " INV ");
    type(window->txt_Suffix, "/A'");
    // Worked example: prefix " INV " is trimmed to INV, start 100 is padded to size 4 as 0100, and
    // the suffix /A' is appended as typed, giving INV0100/A'.
    EXPECT_EQ(window->txt_Sample->text(), "INV0100/A'");
    EXPECT_TRUE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());

    // The reply is queued before the click because the box is shown and answered inside the click
    // itself.
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    expectBox("Stored successfully");
    EXPECT_EQ(messages.last().icon, Icon::Information);

    // The first format saved gets id 1; name and prefix are stored trimmed, the suffix with its
    // apostrophe intact, and both date columns get the same save day.
    ASSERT_EQ(count("numbering"), 1);
    EXPECT_EQ(scalar("select numbering_name || '|' || numbering_prefix || '|' || numbering_start || '|' || "
                     "numbering_size || '|' || numbering_suffix || '|' || date_created || '|' || date_modified "
                     "from numbering where numbering_id = 1")
                  .toString(),
              "Invoices|INV|100|4|/A'|2026-03-10|2026-03-10");

    // Back to adding, with the new format listed.
    EXPECT_EQ(window->mode(), core::EntryMode::Add);
    EXPECT_EQ(window->txt_Name->text(), "");
    EXPECT_EQ(window->txt_NumberSize->text(), "0");
    EXPECT_EQ(window->txt_Sample->text(), "");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    // After a save the fields are cleared for a new entry and the grid is reloaded; column 1 shows
    // the id and column 7 the sample.
    const int row = gridRow(window.get(), "Invoices");
    ASSERT_EQ(row, 1);
    EXPECT_EQ(window->grd_Numbering->textMatrix(row, 1), "1");
    EXPECT_EQ(window->grd_Numbering->textMatrix(row, 7), "INV0100/A'");
}

TEST_F(NumberingWindow, ANameAndAStartingNumberAboveZeroAreRequired)
{
    open();
    struct Case {
        const char* name;
        const char* start;
        bool valid;
    };
    // A start of 0 or 000 is zero and fails, 007 is 7 and passes, and a name of blanks fails as
    // empty once trimmed; Modify stays off throughout because nothing is being edited.
    const Case cases[] = {
        {"Files", "", false}, {"Files", "0", false}, {"Files", "000", false},
        {"   ", "5", false},  {"Files", "5", true},  {"Files", "007", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.start);
        window->txt_Name->setText(c.name);
        window->txt_StartingNumber->setText(c.start);
        EXPECT_EQ(window->cmd_Save->isEnabled(), c.valid) << c.name << "/" << c.start;
        EXPECT_FALSE(window->cmd_Modify->isEnabled());
    }
}

TEST_F(NumberingWindow, TheSizeStaysBetweenItsLimits)
{
    open();
    // Prefix F and start 12 feed every sample below; the size pads the number with leading zeros.
    window->txt_Prefix->setText("F");
    window->txt_StartingNumber->setText("12");

    messages.expectOk();
    // Typing 8 exceeds the maximum, so one box is shown and the size is put back to 6, padding 12
    // to 000012.
    type(window->txt_NumberSize, "8");
    expectBox("Maximum number size is 6");
    EXPECT_EQ(window->txt_NumberSize->text(), "6");
    EXPECT_EQ(window->txt_Sample->text(), "F000012");

    // The arrow keys stop at the limits without a box: Up at 6 stays 6, Down at 1 stays 1.
    QTest::keyClick(window->txt_NumberSize, Qt::Key_Up);
    EXPECT_EQ(window->txt_NumberSize->text(), "6");
    QTest::keyClick(window->txt_NumberSize, Qt::Key_Down);
    EXPECT_EQ(window->txt_NumberSize->text(), "5");

    type(window->txt_NumberSize, "1");
    QTest::keyClick(window->txt_NumberSize, Qt::Key_Down);
    EXPECT_EQ(window->txt_NumberSize->text(), "1");
    QTest::keyClick(window->txt_NumberSize, Qt::Key_Up);
    EXPECT_EQ(window->txt_NumberSize->text(), "2");
    // At size 2 the number 12 already fills the width, so no zero is added.
    EXPECT_EQ(window->txt_Sample->text(), "F12");

    // The spinner steps on from the size shown.
    window->upd_NumberSize->stepUp();
    EXPECT_EQ(window->txt_NumberSize->text(), "3");
    EXPECT_EQ(window->txt_Sample->text(), "F012");

    // A letter counts as size 0: no padding.
    type(window->txt_NumberSize, "x");
    EXPECT_EQ(window->txt_Sample->text(), "F12");
    // The single box is the one from typing 8; clamping by the arrow keys and the letter raised
    // none.
    EXPECT_EQ(messages.boxes().size(), 1u);
}

TEST_F(NumberingWindow, ANameIsTakenWhateverItsLetterCase)
{
    addFormat(1, "Invoices", "INV", 1, 4, "");
    addFormat(2, "Files", "F", 1, 3, "");
    open();

    // INVOICES plus a trailing blank clashes with Invoices, so the check ignores letter case and
    // surrounding blanks; the field keeps the text as typed and gets the focus back.
    type(window->txt_Name, "INVOICES ");
    type(window->txt_StartingNumber, "5");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    expectBox("This name already exists");
    EXPECT_EQ(count("numbering"), 2);
    EXPECT_EQ(window->txt_Name->text(), "INVOICES ");
    EXPECT_EQ(window->focusWidget(), window->txt_Name);

    // Editing a format may keep its own name, but not take another's.
    choose(window.get(), "Files");
    // Choosing a grid row loads that format into the fields and switches to Edit with its id as
    // editedId; Modify and Delete take over from Save. Start 1 at size 3 with prefix F shows F001.
    EXPECT_EQ(window->mode(), core::EntryMode::Edit);
    EXPECT_EQ(window->editedId(), 2);
    EXPECT_EQ(window->txt_Name->text(), "Files");
    EXPECT_EQ(window->txt_StartingNumber->text(), "1");
    EXPECT_EQ(window->txt_NumberSize->text(), "3");
    EXPECT_EQ(window->txt_Prefix->text(), "F");
    EXPECT_EQ(window->txt_Sample->text(), "F001");
    EXPECT_TRUE(window->cmd_Modify->isEnabled());
    EXPECT_TRUE(window->cmd_Delete->isEnabled());
    EXPECT_FALSE(window->cmd_Save->isEnabled());

    type(window->txt_Name, "invoices");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    expectBox("This name already exists");
    EXPECT_EQ(scalar("select numbering_name from numbering where numbering_id = 2").toString(), "Files");

    // Renaming Files to FILES changes only its letter case, which is allowed because the only
    // clash is with the format itself.
    type(window->txt_Name, "FILES");
    type(window->txt_Prefix, "CF-");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    expectBox("Edited successfully");
    // date_created keeps the value addFormat wrote, while date_modified takes the edit's day.
    EXPECT_EQ(scalar("select numbering_name || '|' || numbering_prefix || '|' || date_created || '|' || date_modified "
                     "from numbering where numbering_id = 2")
                  .toString(),
              "FILES|CF-|2025-01-01|2026-03-10");
    // After the edit the window returns to adding with editedId 0, and the grid shows the new
    // sample CF-001.
    EXPECT_EQ(window->mode(), core::EntryMode::Add);
    EXPECT_EQ(window->editedId(), 0);
    EXPECT_EQ(window->grd_Numbering->textMatrix(gridRow(window.get(), "FILES"), 7), "CF-001");

    // A format another user deleted, whose name a new format then took, is told gone, not its name taken.
    choose(window.get(), "FILES");
    // Between choosing and modifying, the chosen row is deleted and a new format with its old name
    // is inserted outside the window. The window reports the record gone rather than a name clash,
    // so the edited row's existence is checked before the name.
    exec("delete from numbering where numbering_id = 2");
    addFormat(3, "Files", "G", 1, 3, "");
    type(window->txt_Prefix, "X-");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    expectBox(platform::db::kRecordGone);
    EXPECT_EQ(scalar("select group_concat(numbering_id || numbering_prefix) from numbering").toString(), "1INV,3G");
}

TEST_F(NumberingWindow, AFormatInUseByAnyNumberingSettingIsKept)
{
    // Five formats alike but for their names, so only their use by settings tells them apart.
    for (int id = 1; id <= 5; ++id)
        addFormat(id, QString("Format %1").arg(id), "P", 1, 2, "");
    // Settings 11 to 14 name formats 1 to 4; 13 and 14 are read by no document screen, yet protect theirs.
    for (int setting = 11; setting <= 14; ++setting)
        exec("update settings set setting_value = :value where setting_id = :id",
             {{":value", QString::number(setting - 10)}, {":id", setting}});
    open();

    // Formats 1 to 4 are each refused at once, with no question first, and nothing is deleted.
    for (int id = 1; id <= 4; ++id) {
        choose(window.get(), QString("Format %1").arg(id));
        messages.expectOk();
        QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
        expectBox("This numbering format already assinged. Cannot delete");
    }
    EXPECT_EQ(count("numbering"), 5);

    // Format 5 is named by no setting, so Delete asks first; answering No leaves it in place and
    // the window in Edit.
    choose(window.get(), "Format 5");
    messages.expectNo();
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    expectBox("Are you sure to delete?");
    EXPECT_EQ(messages.last().icon, Icon::Question);
    EXPECT_EQ(count("numbering"), 5);
    EXPECT_EQ(window->mode(), core::EntryMode::Edit);

    // Two replies are queued: Yes for the question, then OK for the success box.
    messages.expectYes();
    messages.expectOk();
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    expectBox("Deleted successfullY");
    EXPECT_EQ(count("numbering"), 4);
    // The deleted format leaves the grid and the window goes back to adding; pending() at 0 shows
    // every queued reply was used.
    EXPECT_EQ(gridRow(window.get(), "Format 5"), -1);
    EXPECT_EQ(window->mode(), core::EntryMode::Add);
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(NumberingWindow, AFailingSaveIsReportedAndKeepsTheEntry)
{
    open();
    type(window->txt_Name, "Receipts");
    type(window->txt_StartingNumber, "1");
    // Dropping the table makes the insert fail; the box's text names the table.
    exec("drop table numbering");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_TRUE(messages.last().text.contains("numbering")) << messages.last().text.toStdString();
    // The entry survives the failure, so the user can simply save again.
    EXPECT_EQ(window->txt_Name->text(), "Receipts");
    EXPECT_TRUE(window->cmd_Save->isEnabled());
}

TEST_F(NumberingWindow, ASaveWhileAnotherUserKeepsTheFileBusyChangesNothingAndSaysSo)
{
    open();
    type(window->txt_Name, "Receipts");
    type(window->txt_StartingNumber, "1");
    // Sets the shared connection's wait to 100, so the save gives up while the lock is held
    // instead of blocking.
    testsupport::SetSharedConnectionWait(100);
    {
        // Another connection holds a write lock until the end of this block.
        testsupport::HeldLock other(databasePath(), testsupport::HeldLock::Kind::Writing);
        ASSERT_TRUE(other.holding());
        messages.expectOk();
        QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
        expectBox(platform::db::kDatabaseBusy);
    }
    // The busy save wrote nothing and kept the entry; past the block the lock is gone, so the same
    // click now stores it.
    EXPECT_EQ(count("numbering"), 0);
    EXPECT_EQ(window->txt_Name->text(), "Receipts");
    // The same save goes through once the other user has finished.
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    expectBox("Stored successfully");
    EXPECT_EQ(count("numbering"), 1);
}

TEST_F(NumberingWindow, ShowNumberingFormatsWaitsUntilTheDialogIsClosed)
{
    addFormat(1, "Invoices", "INV", 7, 4, "");
    QString caption;
    QString sample;
    // ShowNumberingFormats runs the window modally and returns only after it is closed. The checks
    // must therefore run inside that modal loop: this zero-delay timer fires there, reads the open
    // window and closes it.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<frm_Numbering*>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        caption = window->windowTitle();
        sample = window->grd_Numbering->textMatrix(1, 7);
        window->close();
    });
    ShowNumberingFormats();
    EXPECT_EQ(caption, "Numbering");
    // Start 7 at size 4 with prefix INV gives INV0007.
    EXPECT_EQ(sample, "INV0007");
}

// Two administrators give one name to two formats at once, one by Save, one by
// Edit: the name is tested inside each write, so the second is refused.
TEST_F(NumberingWindow, TwoAdministratorsCannotGiveTwoFormatsOneName)
{
    struct Case {
        const char* name;
        const char* otherUser; // the other administrator's save, held uncommitted
        int chosen;            // the format this window edits; 0 for a new one
    };
    const Case cases[] = {
        {"Save beside another's Edit", "update numbering set numbering_name='Orders' where numbering_id=1", 0},
        {"Edit beside another's Save",
         "insert into numbering(numbering_id,numbering_name,numbering_prefix,numbering_start,numbering_size) "
         "values(9,'Orders','O-',1,4)",
         2},
    };
    // Each case resets the table to Invoices and Files and opens a fresh window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from numbering");
        addFormat(1, "Invoices", "INV", 1, 4, "");
        addFormat(2, "Files", "F", 1, 3, "");
        open();
        if (c.chosen > 0)
            choose(window.get(), "Files");
        type(window->txt_Name, "orders");
        type(window->txt_StartingNumber, "1");
        // The other administrator's statement naming a format Orders is held uncommitted on
        // another connection. It is told to commit once the window's write asks for the lock, so
        // the name check inside that write sees Orders.
        testsupport::OtherUser other(databasePath(), QString::fromUtf8(c.otherUser));
        ASSERT_TRUE(other.holding());
        messages.expectOk();
        QTest::mouseClick(c.chosen > 0 ? window->cmd_Modify : window->cmd_Save, Qt::LeftButton);
        expectBox("This name already exists");
        EXPECT_TRUE(other.toldToCommit());
        ASSERT_TRUE(other.finish());
        // LIKE ignores ASCII letter case, so a single row named orders in any case shows the
        // window's write was refused; the second case's insert adds a third row.
        EXPECT_EQ(scalar("select count(*) from numbering where numbering_name like 'orders'").toInt(), 1);
        EXPECT_EQ(scalar("select count(*) from numbering").toInt(), c.chosen > 0 ? 3 : 2);
        // Clears the recorded boxes so the next case's expectBox reads only its own.
        messages.clear();
    }
}
