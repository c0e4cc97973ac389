/*
 * Drives the company data screen frm_Setup against a seeded database and checks what it loads,
 * validates and stores. Each test seeds rows through the fixture helpers, opens the window,
 * changes widgets as a user would, then clicks Modify or Edit && Close. It then reads the setup,
 * settings and timings tables and the shared App() state back. Message-box answers are set with
 * messages.expectOk/expectYes/expectNo before the action that raises the box, and the boxes are
 * inspected afterwards. Numbering settings follow one rule across the tests: 0 shows Auto Number,
 * -1 shows Manual, and any other value is a numbering_id.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "admin/AdminScreens.h"
#include "admin/frm_Setup.h"
#include "core/AppState.h"
#include "core/ScreenSwitcher.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UpDown.h"
#include "support/ScreenFixture.h"

using namespace admin;
using core::App;

namespace {

// Box texts are compared verbatim, so any change to the wording the screen shows breaks these
// checks.
const QString kEdited = QStringLiteral("Edited SuccessfullY");
const QString kIntervalQuestion =
    QStringLiteral("This change will affect the previous appointments. Do you want to continue?");
const QString kPlacesMessage = QStringLiteral("Maximum App. Employee should be greated than 0");

} // namespace

// Fixture for frm_Setup that adds table helpers and a teardown which also clears the
// numbering-formats callback.
class CompanyDataWindow : public testsupport::ScreenFixture<frm_Setup> {
protected:
    // Closes the window first, then installs an empty numbering-formats callback so a hook set by
    // one test cannot run in the next.
    void TearDown() override
    {
        closeScreen();
        SetNumberingFormatsWindow({});
        ScreenFixture::TearDown();
    }

    // Returns the stored value as text, so numbers compare as strings such as "7", and a NULL
    // value reads as an empty string.
    QString setting(int id)
    {
        return scalar("select setting_value from settings where setting_id=:id", {{":id", id}}).toString();
    }
    void setSetting(int id, const QVariant& value)
    {
        exec("update settings set setting_value=:value where setting_id=:id", {{":value", value}, {":id", id}});
    }
    // Picks the next free numbering_id as max+1, which gives 1 on an empty table, and returns it
    // so tests can compare it with the stored numbering settings.
    int addFormat(const QString& name, const QString& prefix, int start, int size, const QString& suffix)
    {
        const int id = scalar("select ifnull(max(numbering_id),0)+1 from numbering").toInt();
        exec("insert into numbering (numbering_id, numbering_name, numbering_prefix, numbering_start, numbering_size, "
             "numbering_suffix) values (:id, :name, :prefix, :start, :size, :suffix)",
             {{":id", id},
              {":name", name},
              {":prefix", prefix},
              {":start", start},
              {":size", size},
              {":suffix", suffix}});
        return id;
    }
    // A single appointment row is enough for the screen to ask before the slot length changes.
    void addAppointment() { exec("insert into appointments (app_id, app_time_from, app_time_to) values (1, 3, 5)"); }

    // A company whose required fields are all filled.
    void completeSampleCompany()
    {
        // Together with the stored name, these three values fill every required field, so both
        // save buttons start enabled.
        exec("update setup set setup_phone='555 0100', setup_city='Leeds', setup_country='United Kingdom'");
    }

    // Collects item texts in list order so a whole list can be compared in one assertion.
    static QStringList items(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    // Asserts that Modify and Edit && Close agree, then returns their shared state, so each test
    // checks one flag for both buttons.
    static bool buttonsEnabled(const frm_Setup& window)
    {
        EXPECT_EQ(window.cmd_Modify->isEnabled(), window.cmd_EditClose->isEnabled());
        return window.cmd_Modify->isEnabled();
    }
};

// Checks the defaults shown for the sample company when no field other than its name is stored.
TEST_F(CompanyDataWindow, ShowsTheStoredCompanyOnFourTabs)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Company Data");
    ASSERT_EQ(window->SSTab1->count(), 4);
    EXPECT_EQ(window->SSTab1->tabText(0), "Company Data");
    EXPECT_EQ(window->SSTab1->tabText(1), "Timings");
    EXPECT_EQ(window->SSTab1->tabText(2), "General");
    EXPECT_EQ(window->SSTab1->tabText(3), "Numbering");
    EXPECT_EQ(window->SSTab1->currentIndex(), 0);
    EXPECT_EQ(window->lbl_Star.size(), 9u);
    // In Qt text, "&&" is the escape for a literal ampersand, so the button reads "Edit & Close".
    EXPECT_EQ(window->cmd_EditClose->text(), "Edit && Close");

    // The sample company's row holds only its name: nothing else shows, no country is chosen.
    EXPECT_EQ(window->txt_Name->text(), "Sample Company");
    EXPECT_EQ(window->txt_Phone->text(), "");
    // Index -1 means nothing is chosen, not even the "Select" placeholder at index 0.
    EXPECT_EQ(window->cmb_Country->currentIndex(), -1);
    EXPECT_EQ(window->cmb_Country->itemText(0), "Select");
    EXPECT_EQ(window->cmb_Country->itemText(1), "Australia");
    EXPECT_FALSE(buttonsEnabled(*window));

    EXPECT_EQ(window->dtp_TimeFrom->time(), QTime(9, 0, 0));
    EXPECT_EQ(window->dtp_TimeTo->time(), QTime(17, 0, 0));
    EXPECT_EQ(window->cmb_AppointmentInterval->currentText(), "30");
    EXPECT_EQ(items(window->cmb_AppointmentInterval), QStringList({"10", "15", "20", "30", "60"}));
    EXPECT_EQ(window->txt_MaxAppEmployee->text(), "5");
    // The text field and the up-down control carry the same number.
    EXPECT_EQ(window->upd_MaxAppEmployee->value(), 5);
    // Setting 6 "1000001": Sunday and Saturday, nothing else.
    ASSERT_EQ(window->lst_WeekDayOff->count(), 7);
    EXPECT_EQ(window->lst_WeekDayOff->item(0)->text(), "Sunday");
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(window->lst_WeekDayOff->isChecked(day), day == 0 || day == 6) << day;

    // Today is 10 March 2026.
    EXPECT_EQ(items(window->cmb_DateFormat),
              QStringList({"10-Mar-2026", "Mar 10, 2026", "March 10, 2026", "10/03/2026", "03/10/2026"}));
    // Index 1 is "Mar 10, 2026", the default picture.
    EXPECT_EQ(window->cmb_DateFormat->currentIndex(), 1);
    EXPECT_EQ(window->cmb_BaseCurrency->currentText(), "US Dollar($)");
    EXPECT_EQ(window->cmb_BaseCurrency->itemText(0), "Australian Dollar(AUD)");
    EXPECT_EQ(window->cmb_FinanceMonth->currentText(), "January");
    // The end month is derived from the start month, one month before it, and the user cannot pick
    // it.
    EXPECT_EQ(window->cmb_FinanceMonthTo->currentText(), "December");
    EXPECT_FALSE(window->cmb_FinanceMonthTo->isEnabled());

    // With no numbering rows yet, each list holds only the two fixed codes and Add New.
    EXPECT_EQ(items(window->cmb_CustomerFileNumber), QStringList({"Auto Number", "Manual", "Add New"}));
    EXPECT_EQ(window->cmb_CustomerFileNumber->currentIndex(), 0);
    // Only the invoice list is expected to show on the Numbering tab; the quotation and receipt
    // lists are hidden.
    EXPECT_FALSE(window->cmb_InvoiceFileNumber->isHidden());
    EXPECT_TRUE(window->cmb_QuotationFileNumber->isHidden());
    EXPECT_TRUE(window->cmb_ReceiptFileNumber->isHidden());
    EXPECT_TRUE(messages.boxes().empty());
}

// One Modify click writes the setup row, settings 3 to 14, the timing slots and the App() values,
// and leaves the window open.
TEST_F(CompanyDataWindow, EditStoresEverythingInOneGoAndKeepsTheWindowOpen)
{
    const int files = addFormat("Files", "F", 1, 4, "");
    open();

    // Doubled spaces, lower case and padding are typed on purpose; the stored values below show
    // how the save normalises them.
    window->txt_Name->setText("acme  trading");
    window->txt_Phone->setText("  555 1234 ");
    window->txt_Fax->setText(" 555 1235");
    window->txt_Address->setText("12 high street");
    window->txt_City->setText("leeds");
    window->txt_State->setText("west yorkshire");
    EXPECT_FALSE(buttonsEnabled(*window)); // no country yet
    testsupport::Choose(window->cmb_Country, "United Kingdom");
    EXPECT_TRUE(buttonsEnabled(*window));
    window->txt_Zip->setText(" LS1 ");
    window->txt_Email->setText(" info@acme.test ");

    window->dtp_TimeTo->setTime(QTime(17, 10, 0));
    testsupport::Choose(window->cmb_AppointmentInterval, "20"); // no sales call recorded: no question
    // Ticking Monday and clearing Saturday turns "1000001" into "1100000", one character per day
    // starting from Sunday.
    window->lst_WeekDayOff->setChecked(1, true);
    window->lst_WeekDayOff->setChecked(6, false);
    // Index 3 renders as "10/03/2026" and is stored as the picture "dd/mm/yyyy".
    window->cmb_DateFormat->setListIndex(3);
    testsupport::Choose(window->cmb_BaseCurrency, "Euro(EUR)");
    testsupport::Choose(window->cmb_FinanceMonth, "April");
    // Moving the start month to April moves the derived end month to March.
    EXPECT_EQ(window->cmb_FinanceMonthTo->currentText(), "March");
    // selectAll makes the typed "7" replace the "5" instead of being appended to it.
    window->txt_MaxAppEmployee->selectAll();
    QTest::keyClicks(window->txt_MaxAppEmployee, "7");
    testsupport::Choose(window->cmb_CustomerFileNumber, "Manual");
    testsupport::Choose(window->cmb_InvoiceFileNumber, "Files [F0001]");

    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList({kEdited}));
    EXPECT_EQ(messages.last().title, App().AppTitle);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->txt_Name->text(), "acme  trading"); // shows what was typed

    EXPECT_EQ(count("setup"), 1);
    // Text fields are trimmed and title-cased: "acme  trading" becomes "Acme Trading" and "  555
    // 1234 " becomes "555 1234". The e-mail address is trimmed but keeps its case.
    EXPECT_EQ(scalar("select setup_company||'|'||setup_phone||'|'||setup_fax||'|'||setup_address||'|'||setup_city||'|'"
                     "||setup_state||'|'||setup_country||'|'||setup_zip||'|'||setup_email from setup")
                  .toString(),
              "Acme Trading|555 1234|555 1235|12 High Street|Leeds|West Yorkshire|United Kingdom|LS1|info@acme.test");
    // Values for settings 3 to 14 in id order: times, slot length, day-off mask, date picture,
    // currency, start month, places, then the four numbering codes (customer Manual, invoice
    // Files, quotation and receipt Auto Number).
    const QStringList expected = {
        "09:00:00", "17:10:00", "20", "1100000", "dd/mm/yyyy", "2", "4", "7", "-1", QString::number(files), "0", "0"};
    for (int id = 3; id <= 14; ++id)
        EXPECT_EQ(setting(id), expected.at(id - 3)) << id;
    EXPECT_EQ(setting(15), "1");

    // Slots run from 09:00 in 20-minute steps: 09:00 + 24×20 gives 17:00, and the next step,
    // 17:20, passes the 17:10 closing time. That makes 25 slots with ids 1 to 25.
    EXPECT_EQ(count("timings"), 25);
    EXPECT_EQ(scalar("select min(timeid)||'-'||max(timeid) from timings").toString(), "1-25");
    EXPECT_EQ(scalar("select time_value from timings where timeid=25").toString(), "17:00");
    EXPECT_EQ(scalar("select time_value from timings where timeid=2").toString(), "09:20");

    EXPECT_EQ(App().SetupCompanyName, "Acme Trading");
    EXPECT_EQ(App().OfficeStartTime, "09:00:00");
    EXPECT_EQ(App().OfficeEndTime, "17:10:00");
    EXPECT_EQ(App().FinanceStartMonth, 4);
    EXPECT_EQ(App().MaxAppEmployees, 7);

    // Saving again unchanged writes the same slots with the same keys.
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(count("timings"), 25);
    // After an unchanged second save, the first three slots still carry ids 1 to 3, so the rewrite
    // numbers slots from 1 again.
    EXPECT_EQ(scalar("select group_concat(timeid||'='||time_value) from (select * from timings order by timeid "
                     "limit 3)")
                  .toString(),
              "1=09:00,2=09:20,3=09:40");
}

// Opens the screen through the screen switcher instead of the fixture, so the test can see Edit &&
// Close remove it.
TEST_F(CompanyDataWindow, EditAndCloseSavesAndClosesTheScreen)
{
    completeSampleCompany();
    // The screen area must be shown and exposed before any screen is opened inside it.
    testsupport::ScreenArea area(QSize(1000, 800));
    ASSERT_TRUE(testsupport::ShowExposed(area.get()));
    RegisterScreens();
    App().Login.CurrentRightsId = 1;

    // Screen 5 is opened with rights id 1 already set on the login.
    core::OpenScreen(App().CurrentScreen, 5);
    auto* window = qobject_cast<frm_Setup*>(core::ScreenWindow(5));
    ASSERT_TRUE(window);
    EXPECT_EQ(App().CurrentScreen, 5);
    EXPECT_TRUE(buttonsEnabled(*window));
    EXPECT_EQ(window->cmb_Country->currentText(), "United Kingdom");

    window->txt_Name->setText("Sample Company Ltd");
    messages.expectOk();
    QTest::mouseClick(window->cmd_EditClose, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList({kEdited}));
    EXPECT_EQ(scalar("select setup_company from setup").toString(), "Sample Company Ltd");
    // After Edit && Close the switcher holds no window for screen 5, and the current screen falls
    // back to 0.
    EXPECT_EQ(core::ScreenWindow(5), nullptr);
    EXPECT_EQ(App().CurrentScreen, 0);

    // Removes the registration made through RegisterScreens so that later tests start without it.
    core::UnregisterScreenWindow(5);
}

// Each required condition is spoiled on its own. Equal times and a start only one second past
// closing both count as invalid.
TEST_F(CompanyDataWindow, ButtonsFollowTheRequiredFields)
{
    completeSampleCompany();
    open();
    ASSERT_TRUE(buttonsEnabled(*window));

    struct Case {
        const char* what;
        std::function<void(frm_Setup&)> spoil;
    };
    const Case cases[] = {
        {"blank name", [](frm_Setup& w) { w.txt_Name->setText("   "); }},
        {"no phone", [](frm_Setup& w) { w.txt_Phone->clear(); }},
        {"no city", [](frm_Setup& w) { w.txt_City->clear(); }},
        {"country Select", [](frm_Setup& w) { w.cmb_Country->setListIndex(0); }},
        {"equal times", [](frm_Setup& w) { w.dtp_TimeTo->setTime(QTime(9, 0, 0)); }},
        {"start after closing", [](frm_Setup& w) { w.dtp_TimeFrom->setTime(QTime(17, 0, 1)); }},
        {"no day off",
         [](frm_Setup& w) {
             w.lst_WeekDayOff->setChecked(0, false);
             w.lst_WeekDayOff->setChecked(6, false);
             w.ValidateCompanyData(); // a tick by the program raises no event
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new window, so one spoiled field never carries into the next case.
        auto fresh = openAnother();
        ASSERT_TRUE(buttonsEnabled(*fresh));
        c.spoil(*fresh);
        EXPECT_FALSE(buttonsEnabled(*fresh));
    }

    // A tick by the user re-tests at once.
    window->lst_WeekDayOff->setChecked(0, false);
    window->lst_WeekDayOff->setChecked(6, false);
    // With Sunday and Saturday cleared, ticking Wednesday (item 3) restores a day off, and the
    // buttons come back on.
    window->lst_WeekDayOff->item(3)->setCheckState(Qt::Checked);
    EXPECT_TRUE(buttonsEnabled(*window));
    EXPECT_TRUE(messages.boxes().empty());
}

// Checks that the places field is forced back to 1 when cleared and capped at 100 through the
// arrows.
TEST_F(CompanyDataWindow, PlacesFieldNeverStaysBelowOne)
{
    open();
    messages.expectOk();
    // Clearing the field raises the message and resets both the field and the arrows to 1.
    window->txt_MaxAppEmployee->clear();
    EXPECT_EQ(messages.texts(), QStringList({kPlacesMessage}));
    EXPECT_EQ(messages.last().title, App().AppTitle);
    EXPECT_EQ(window->txt_MaxAppEmployee->text(), "1");
    EXPECT_EQ(window->upd_MaxAppEmployee->value(), 1);

    // Letters never reach the field; the arrows step from the typed number and stop at 100.
    QTest::keyClicks(window->txt_MaxAppEmployee, "x9");
    // The "x" is dropped and the "9" is appended to the "1" left by the reset, which gives "19".
    EXPECT_EQ(window->txt_MaxAppEmployee->text(), "19");
    window->upd_MaxAppEmployee->stepUp();
    EXPECT_EQ(window->txt_MaxAppEmployee->text(), "20");
    window->upd_MaxAppEmployee->setValue(500);
    // A value of 500 is clamped to the maximum of 100.
    EXPECT_EQ(window->txt_MaxAppEmployee->text(), "100");
    // The clamp raises no box; the only box is the one from clearing the field.
    EXPECT_EQ(messages.boxes().size(), 1u);
}

TEST_F(CompanyDataWindow, AnotherSlotLengthAsksOnlyWhileSalesCallsExist)
{
    completeSampleCompany();
    {
        open();
        // With no appointments stored, a new length is taken without a question.
        testsupport::Choose(window->cmb_AppointmentInterval, "15");
        EXPECT_TRUE(messages.boxes().empty());
    }

    addAppointment();
    open(); // the load itself asks nothing
    EXPECT_TRUE(messages.boxes().empty());

    // Answering No puts the list back on "30", and the buttons stay enabled.
    messages.expectNo();
    testsupport::Choose(window->cmb_AppointmentInterval, "15");
    ASSERT_EQ(messages.texts(), QStringList({kIntervalQuestion}));
    EXPECT_TRUE(messages.last().yesNo);
    // This question box is checked against a fixed title, unlike the other boxes, which use
    // App().AppTitle.
    EXPECT_EQ(messages.last().title, "Hesper");
    EXPECT_EQ(window->cmb_AppointmentInterval->currentText(), "30");
    EXPECT_TRUE(buttonsEnabled(*window));

    messages.clear();
    // Answering Yes keeps the newly chosen "60".
    messages.expectYes();
    testsupport::Choose(window->cmb_AppointmentInterval, "60");
    EXPECT_EQ(messages.texts(), QStringList({kIntervalQuestion}));
    EXPECT_EQ(window->cmb_AppointmentInterval->currentText(), "60");

    messages.clear();
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList({kEdited}));
    EXPECT_EQ(setting(5), "60");
    // 60-minute slots from 09:00 to 17:00 give 9 slots. The stored appointment is kept.
    EXPECT_EQ(count("timings"), 9);
    EXPECT_EQ(count("appointments"), 1);
}

// Checks how numbering rows appear in the four lists and what Add New does to all of them.
TEST_F(CompanyDataWindow, NumberingListsAndAddNew)
{
    const int files = addFormat("Files", "F", 1, 4, "");
    const int bills = addFormat("Bills", "INV-", 100, 0, "/A");
    // Customer is set to Manual (-1), invoice to Files, quotation to Bills and receipt to Auto
    // Number (0).
    setSetting(11, "-1");
    setSetting(12, QString::number(files));
    setSetting(13, QString::number(bills));
    setSetting(14, "0");
    completeSampleCompany();

    int shown = 0;
    // The callback counts each time the screen opens the numbering window and adds a format while
    // that window is open.
    SetNumberingFormatsWindow([&] {
        ++shown;
        addFormat("Zeta", "Z", 5, 2, "");
    });
    open();
    // Formats sit between Manual and Add New, ordered by name. "Bills [INV-100/A]" shows 100
    // unpadded because its size is 0, while "Files [F0001]" pads 1 to four digits.
    EXPECT_EQ(items(window->cmb_InvoiceFileNumber),
              QStringList({"Auto Number", "Manual", "Bills [INV-100/A]", "Files [F0001]", "Add New"}));
    EXPECT_EQ(window->cmb_CustomerFileNumber->currentText(), "Manual");
    EXPECT_EQ(window->cmb_InvoiceFileNumber->currentText(), "Files [F0001]");
    EXPECT_EQ(window->cmb_QuotationFileNumber->currentText(), "Bills [INV-100/A]");
    EXPECT_EQ(window->cmb_ReceiptFileNumber->currentIndex(), 0);
    // Loading the lists never opens the numbering window.
    EXPECT_EQ(shown, 0);

    // One Add New opens the window once, then reloads all four lists with Zeta and resets each
    // list to Auto Number.
    testsupport::Choose(window->cmb_CustomerFileNumber, "Add New");
    EXPECT_EQ(shown, 1);
    for (auto* combo : {window->cmb_CustomerFileNumber, window->cmb_InvoiceFileNumber, window->cmb_QuotationFileNumber,
                        window->cmb_ReceiptFileNumber}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        EXPECT_EQ(combo->currentText(), "Auto Number");
        EXPECT_EQ(combo->count(), 6);
        EXPECT_EQ(combo->itemText(5), "Add New");
    }
    // "Zeta [Z05]" pads 5 to two digits and is listed after Files.
    EXPECT_EQ(window->cmb_InvoiceFileNumber->itemText(4), "Zeta [Z05]");

    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    // After the reset, all four numbering settings are saved as 0.
    for (int id = 11; id <= 14; ++id)
        EXPECT_EQ(setting(id), "0") << id;
}

// Checks that a missing setup row loads as blank fields and is saved as a new row with id 1.
TEST_F(CompanyDataWindow, CompanyWithoutItsRowGetsRowOne)
{
    // With no setup row, the form loads with blank fields and the country set to "Select".
    exec("delete from setup");
    open();
    EXPECT_EQ(window->txt_Name->text(), "");
    EXPECT_EQ(window->cmb_Country->currentText(), "Select");
    EXPECT_FALSE(buttonsEnabled(*window));

    window->txt_Name->setText("O'Brien & Sons");
    window->txt_Phone->setText("555");
    window->txt_City->setText("Cork");
    testsupport::Choose(window->cmb_Country, "Ireland");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList({kEdited}));
    EXPECT_EQ(count("setup"), 1);
    // The apostrophe and the ampersand are stored exactly as typed, in a new row with id 1.
    EXPECT_EQ(scalar("select setup_id||'|'||setup_company||'|'||setup_country from setup").toString(),
              "1|O'Brien & Sons|Ireland");
    EXPECT_EQ(App().SetupCompanyName, "O'Brien & Sons");
}

// Checks that a save failing partway leaves the database, the App() values and the window as they
// were.
TEST_F(CompanyDataWindow, FailedSaveChangesNothing)
{
    completeSampleCompany();
    // The trigger aborts any insert into timings, so the save fails at the slot step, after the
    // other changes are made.
    exec("create trigger no_slots before insert on timings begin select raise(abort, 'The slots cannot be written'); "
         "end");
    // Presets the end time so the test can show that the failed save leaves it unchanged.
    App().OfficeEndTime = "17:00:00";
    open();
    window->txt_Name->setText("Changed Name");
    window->dtp_TimeTo->setTime(QTime(18, 0, 0));
    testsupport::Choose(window->cmb_FinanceMonth, "July");

    messages.expectOk();
    QTest::mouseClick(window->cmd_EditClose, Qt::LeftButton);
    ASSERT_EQ(messages.boxes().size(), 1u);
    // The box carries the database error text.
    EXPECT_TRUE(messages.last().text.contains("The slots cannot be written")) << messages.last().text.toStdString();
    EXPECT_EQ(messages.last().title, App().AppTitle);
    EXPECT_TRUE(window->isVisible());
    // None of the changes is kept: the name, the end time (setting 4), the start month (setting 9)
    // and the 17 old 30-minute slots from 09:00 to 17:00 all remain.
    EXPECT_EQ(scalar("select setup_company from setup").toString(), "Sample Company");
    EXPECT_EQ(setting(4), "17:00:00");
    EXPECT_EQ(setting(9), "1");
    EXPECT_EQ(count("timings"), 17);
    EXPECT_EQ(App().OfficeEndTime, "17:00:00");
    // The name stays empty because no save in this test ever succeeded.
    EXPECT_EQ(App().SetupCompanyName, "");
}

// Checks stored values that match no list item: they leave their lists without a choice, and the
// load still finishes.
TEST_F(CompanyDataWindow, StoredValuesThatNameNothing)
{
    completeSampleCompany();
    // A currency that is gone and a format that was removed leave their lists without a choice.
    setSetting(8, "99");
    setSetting(13, "42");
    // A value that is no code at all names nothing either, and the load goes on.
    setSetting(11, QVariant());
    setSetting(12, "-1");
    // The country is found by its exact listed name only.
    exec("update setup set setup_country='united kingdom'");
    open();
    // Each unmatched value leaves its list at index -1 instead of falling back to a default.
    EXPECT_EQ(window->cmb_BaseCurrency->currentIndex(), -1);
    EXPECT_EQ(window->cmb_QuotationFileNumber->currentIndex(), -1);
    EXPECT_EQ(window->cmb_CustomerFileNumber->currentIndex(), -1);
    EXPECT_EQ(window->cmb_InvoiceFileNumber->currentText(), "Manual");
    EXPECT_EQ(window->cmb_Country->currentIndex(), -1);
    EXPECT_FALSE(buttonsEnabled(*window));

    testsupport::Choose(window->cmb_Country, "United Kingdom");
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    // The save is refused because no currency is chosen. The country still reads in lower case,
    // which shows that nothing was written.
    EXPECT_EQ(messages.texts(), QStringList({"No Base Currency is selected"}));
    EXPECT_EQ(scalar("select setup_country from setup").toString(), "united kingdom");

    // "Add New" puts every numbering list back on a choice; the currency is chosen anew.
    testsupport::Choose(window->cmb_InvoiceFileNumber, "Add New");
    testsupport::Choose(window->cmb_BaseCurrency, "Euro(EUR)");
    messages.clear();
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList({kEdited}));
    // Euro is stored as "2", the same code as in the first save test.
    EXPECT_EQ(setting(8), "2");
    for (int id = 11; id <= 14; ++id)
        EXPECT_EQ(setting(id), "0") << id;
    // The country is now stored with its listed spelling.
    EXPECT_EQ(scalar("select setup_country from setup").toString(), "United Kingdom");
}

// Checks that the stored date picture, not the date it renders, decides which list item is
// selected.
TEST_F(CompanyDataWindow, DateFormatFollowsTheStoredPicture)
{
    // On 5 May the short and the full month name read alike; the stored picture still decides.
    setNow(QDateTime(QDate(2026, 5, 5), QTime(9, 0)));
    setSetting(7, "MMMM dd, yyyy");
    open();
    // On 5 May the two month-name items read the same, yet the stored picture selects the
    // full-name item.
    EXPECT_EQ(window->cmb_DateFormat->itemText(1), window->cmb_DateFormat->itemText(2));
    EXPECT_EQ(window->cmb_DateFormat->currentIndex(), 2);
    // Resetting the window destroys it before the next open reloads the settings.
    window.reset();

    // A picture the list does not hold selects the item that reads alike, or none.
    setSetting(7, "dd-mmm-yyyy");
    open();
    EXPECT_EQ(window->cmb_DateFormat->currentIndex(), 0);
    window.reset();
    setSetting(7, "yyyy");
    completeSampleCompany();
    open();
    // No item reads like a bare "yyyy", so nothing is selected.
    EXPECT_EQ(window->cmb_DateFormat->currentIndex(), -1);
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(setting(7), "yyyy"); // kept as stored
}

TEST_F(CompanyDataWindow, BrokenStoredSettingEndsTheLoadWithItsDescription)
{
    completeSampleCompany();
    addAppointment();
    // A length of 7 is not in the 10/15/20/30/60 list.
    setSetting(5, "7");
    messages.expectOk();
    open();
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.last().text.contains("appointment interval")) << messages.last().text.toStdString();
    // The load stops with no interval chosen and both buttons disabled.
    EXPECT_EQ(window->cmb_AppointmentInterval->currentIndex(), -1);
    EXPECT_FALSE(buttonsEnabled(*window));

    // The load is over: a chosen length asks and validates as usual.
    messages.clear();
    messages.expectYes();
    // Because an appointment exists, choosing a length now asks the question.
    testsupport::Choose(window->cmb_AppointmentInterval, "30");
    EXPECT_EQ(messages.texts(), QStringList({kIntervalQuestion}));
}
