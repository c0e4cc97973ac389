// The Customer File driven as a user drives it: typing a customer, ticking
// its representatives, paging through its contact persons, saving, loading
// from the list, editing and deleting.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include "admin/DocumentNumbers.h"
#include "core/AppState.h"
#include "core/FigureColumns.h"
#include "core/ScreenSwitcher.h"
#include "CustomerMasters.h"
#include "customers/CustomerRecords.h"
#include "customers/CustomerScreens.h"
#include "customers/frm_Customer_File.h"
#include "masters/MasterScreens.h"
#include "masters/QuickAdd.h"
#include "masters/frm_Designations.h"
#include "platform/db/Db.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"
#include "support/Controls.h"
#include "support/OtherUser.h"
#include "support/ScreenFixture.h"

using customers::frm_Customer_File;
using platform::ui::ComboBox;

namespace {

// The screen number this window is opened and looked up under through the switcher.
constexpr int kCustomerFile = 16;

// Each test drives a real frm_Customer_File. Answers for message boxes are queued on messages
// before the click that brings them up, and pending() is checked at the end of some tests.
class CustomerFileWindow : public testsupport::ScreenFixture<frm_Customer_File> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The tests pick representatives, designations, business fields and countries on the
        // screen by their text, so these rows are added before any screen opens.
        testsupport::AddCustomerMasters();
    }

    void TearDown() override
    {
        // The screen closes first. Then 11, 12 and 16, the numbers the switcher test opens windows
        // under, are unregistered so the next test finds none, before the area is reset and the
        // base teardown runs.
        closeScreen();
        for (int number : {11, 12, 16})
            core::UnregisterScreenWindow(number);
        area.reset();
        ScreenFixture::TearDown();
    }

    static void type(QLineEdit* field, const QString& text)
    {
        // Focuses the field, clears it, then sends real key clicks, so the text passes through the
        // field's own key handling, such as the digit and letter filters the save test tries.
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
    }

    static void tick(platform::ui::ListBox* list, const QString& text)
    {
        // Ticks the first item whose text matches exactly; a missing item records a failure but
        // lets the test go on.
        for (int index = 0; index < list->count(); ++index)
            if (list->item(index)->text() == text) {
                list->item(index)->setCheckState(Qt::Checked);
                return;
            }
        ADD_FAILURE() << "no item " << text.toStdString();
    }

    // Types the smallest complete customer.
    void typeCustomer(const QString& name, const QString& contact, const QString& mobile)
    {
        // Name, phone, one ticked representative and a contact with name and mobile are the fewest
        // entries that enable Save in store.
        type(window->txt_CustomerName, name);
        type(window->txt_Phone, QStringLiteral("555-100"));
        tick(window->lst_CompanyRep, QStringLiteral("Bea Lind"));
        type(window->txt_ContactPerson, contact);
        type(window->txt_ContactPersonMobile, mobile);
    }

    // Clicks the listed customer of that name.
    void clickListed(const QString& name)
    {
        platform::ui::FlexGrid* grid = window->grd_Customers;
        // Row 0 is the header; column 4 holds the customer name.
        for (int row = 1; row < grid->rows(); ++row)
            if (grid->textMatrix(row, 4) == name) {
                testsupport::ClickGridCell(grid, row, 4);
                return;
            }
        ADD_FAILURE() << "not listed: " << name.toStdString();
    }

    void store(const QString& name, const QString& contact, const QString& mobile)
    {
        typeCustomer(name, contact, mobile);
        ASSERT_TRUE(window->cmd_Save->isEnabled());
        // The OK for the confirmation is queued before the click that shows it.
        messages.expectOk();
        QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    }

    // The main window's area, for a test that opens the screen through the switcher.
    std::optional<testsupport::ScreenArea> area;
};

TEST_F(CustomerFileWindow, ResetPreviewsTheFileNumberByTheNumberingSetting)
{
    struct Case {
        const char* setting;
        const char* shown;
        bool editable;
    } cases[] = {{"0", "000001", false}, {"-1", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("numbering setting ") + c.setting);
        exec("update settings set setting_value=:v where setting_id=11", {{":v", c.setting}});
        // The screen opens after the setting is written, so each case's reset reads its own value.
        open();
        EXPECT_EQ(window->txt_FileNo->text(), c.shown);
        EXPECT_EQ(window->txt_FileNo->isEnabled(), c.editable);
        EXPECT_EQ(window->cmb_Grade->currentText(), "A");
        EXPECT_EQ(window->cmb_ParentCompany->currentText(), "- Select -");
        // The placeholders differ between combos by a trailing space, and each is matched exactly.
        EXPECT_EQ(window->cmb_Country->currentText(), "- Select - ");
        EXPECT_EQ(window->cmb_Designation->itemText(0), "- Select - ");
        EXPECT_EQ(window->lbl_ContactPersonNo->text(), "#1/1");
        // On a fresh screen nothing can be saved, edited, deleted, viewed, paged or mailed.
        for (auto* button : {window->cmd_Save, window->cmd_Modify, window->cmd_Delete, window->cmd_View,
                             window->cmd_Left, window->cmd_Right, window->cmd_Email})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }
}

// Names that sort before "- Select -" ("'t Hooft" since names take the
// apostrophe, "!Bang" and "1st Choice" from older data, "- A") never take
// its place: every new customer saved without a choice has no parent.
TEST_F(CustomerFileWindow, ANewCustomerSavedWithoutAChoiceHasNoParent)
{
    // These names, and the department, designation and location names below, sort before the
    // placeholders. The doubled quote is the SQL escape, giving 's Office and 's Land.
    exec("insert into customers (customer_id, customer_name) values (1, '!Bang'), (2, '1st Choice')");
    exec("insert into departments (dept_id, dept_name) values (5, '!Front Desk'), (6, '''s Office')");
    exec("insert into designations (desig_id, desig_name) values (5, '- Acting -')");
    exec("insert into locations (location_id, location_name, country_id) values (900, '''s Land', 900)");
    open();
    // Each combo keeps its placeholder at index 0, selected, with code 0.
    const auto expectPlaceholders = [this] {
        const struct {
            ComboBox* combo;
            const char* placeholder;
        } combos[] = {{window->cmb_ParentCompany, "- Select -"},
                      {window->cmb_Country, "- Select - "},
                      {window->cmb_Designation, "- Select - "},
                      {window->cmb_Department, "- Select - "}};
        for (const auto& c : combos) {
            SCOPED_TRACE(c.combo->objectName().toStdString());
            EXPECT_EQ(c.combo->itemText(0), c.placeholder);
            EXPECT_EQ(c.combo->currentIndex(), 0);
            EXPECT_EQ(c.combo->currentCode(), 0);
        }
    };
    expectPlaceholders();

    // Saved from the screen, the list is mended in place rather than refilled.
    store(QStringLiteral("'t Hooft"), QStringLiteral("ann"), QStringLiteral("1"));
    expectPlaceholders();
    // Each save adds the new name to the parent list in place, and a name sorting before the
    // placeholder must still land after it.
    store(QStringLiteral("- A"), QStringLiteral("bob"), QStringLiteral("2"));
    expectPlaceholders();
    // Greater than 0, not just found: each such name is listed below the placeholder.
    for (const char* name : {"!Bang", "'t Hooft", "- A", "1st Choice"})
        EXPECT_GT(window->cmb_ParentCompany->findText(QString::fromUtf8(name)), 0) << name;
    store(QStringLiteral("Zeta"), QStringLiteral("cy"), QStringLiteral("3"));
    window->cmd_Add->click(); // the full refill
    expectPlaceholders();

    // Customers 3 to 5 are the three saved from the screen without a parent choice, and each
    // stored 0.
    const QVariant parents =
        scalar("select group_concat(customer_name || '=' || customer_parent_company, ';') from (select * from "
               "customers where customer_id>2 order by customer_id)");
    EXPECT_EQ(parents.toString(), "'t Hooft=0;- A=0;Zeta=0");
    // A chosen parent is still stored.
    typeCustomer(QStringLiteral("Child"), QStringLiteral("dee"), QStringLiteral("4"));
    testsupport::Choose(window->cmb_ParentCompany, QStringLiteral("'t Hooft"));
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    // 3 is the id of 't Hooft, the first customer saved from the screen after the two inserted
    // ones.
    EXPECT_EQ(scalar("select customer_parent_company from customers where customer_name='Child'").toInt(), 3);
}

TEST_F(CustomerFileWindow, SaveStoresTheTypedCustomerWithTwoContacts)
{
    open();
    typeCustomer(QStringLiteral("acme trading"), QStringLiteral("ann lee"), QStringLiteral("0700 1"));
    // Digits never reach the name; letters never reach the phone.
    QTest::keyClicks(window->txt_CustomerName, QStringLiteral("9"));
    // A digit typed into the name and a letter typed into the phone are both dropped, as the next
    // two checks show.
    QTest::keyClicks(window->txt_Phone, QStringLiteral("x"));
    EXPECT_EQ(window->txt_CustomerName->text(), "acme trading");
    EXPECT_EQ(window->txt_Phone->text(), "555-100");
    testsupport::Choose(window->cmb_Designation, QStringLiteral("Manager"));
    tick(window->lst_BusinessFields, QStringLiteral("Transport"));
    type(window->txt_Email, QStringLiteral("Sales@Acme.com"));

    // ">>" adds a second contact; "<<" goes back to the first one as typed.
    ASSERT_TRUE(window->cmd_Right->isEnabled());
    // With the first contact complete, >> opens a second, empty one.
    QTest::mouseClick(window->cmd_Right, Qt::LeftButton);
    EXPECT_EQ(window->lbl_ContactPersonNo->text(), "#2/2");
    EXPECT_TRUE(window->cmd_Left->isEnabled());
    EXPECT_FALSE(window->cmd_Right->isEnabled());
    // Save stays off while the shown contact is empty, even though the first contact is complete.
    EXPECT_FALSE(window->cmd_Save->isEnabled()); // the shown contact is empty
    type(window->txt_ContactPerson, QStringLiteral("bo"));
    type(window->txt_ContactPersonMobile, QStringLiteral("0700 2"));
    // << brings back the first contact and its designation as typed.
    QTest::mouseClick(window->cmd_Left, Qt::LeftButton);
    EXPECT_EQ(window->txt_ContactPerson->text(), "ann lee");
    EXPECT_EQ(window->cmb_Designation->currentText(), "Manager");

    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Stored Successfully"});
    // The name is capitalised, the file number is the automatic 000001 and the e-mail is stored in
    // lower case.
    EXPECT_EQ(scalar("select customer_name||'|'||customer_file||'|'||customer_email from customers").toString(),
              "Acme Trading|000001|sales@acme.com");
    // Ann Lee carries Manager, id 3; the second contact had no designation chosen and stores 0.
    EXPECT_EQ(scalar("select group_concat(contact_name||':'||contact_designation) from contact_persons").toString(),
              "Ann Lee:3,Bo:0");
    EXPECT_EQ(scalar("select group_concat(emp_id) from customer_reps").toString(), "2");
    EXPECT_EQ(scalar("select group_concat(business_field_id) from customer_business_fields").toString(), "2");

    // The screen is back to a new customer, with the next number and the new one listed.
    EXPECT_EQ(window->CurrentCustomerId, 1);
    // CurrentCustomerId keeps the saved customer's id while the fields clear for a new one, with
    // the next File # previewed.
    EXPECT_EQ(window->txt_CustomerName->text(), "");
    EXPECT_EQ(window->txt_FileNo->text(), "000002");
    EXPECT_EQ(window->lbl_ContactPersonNo->text(), "#1/1");
    EXPECT_EQ(window->grd_Customers->textMatrix(1, 4), "Acme Trading");
    EXPECT_GE(window->cmb_ParentCompany->findText("Acme Trading"), 0);

    // The same name again is refused.
    typeCustomer(QStringLiteral(" ACME trading"), QStringLiteral("x"), QStringLiteral("1"));
    messages.expectOk();
    // A leading space and different letter case still match Acme Trading, so the duplicate test
    // refuses it and no second row is written.
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "This customer already exists");
    EXPECT_EQ(count("customers"), 1);
}

TEST_F(CustomerFileWindow, NotesHoldAtMost255Characters)
{
    open();
    typeCustomer(QStringLiteral("acme trading"), QStringLiteral("ann lee"), QStringLiteral("0700 1"));
    // 250 letters plus ten typed digits: only the first five digits fit, giving 255 characters.
    const QString note = QString(250, QLatin1Char('n'));
    window->txt_Notes->setFocus();
    QTest::keyClicks(window->txt_Notes, note + QStringLiteral("1234567890"));
    EXPECT_EQ(window->txt_Notes->toPlainText(), note + QStringLiteral("12345"));
    // A paste in the middle keeps what fits, where it was pasted.
    QTextCursor cursor = window->txt_Notes->textCursor();
    cursor.setPosition(3);
    window->txt_Notes->setTextCursor(cursor);
    // The box is full, so the paste at position 3 keeps none of XYZ: the length stays 255 and the
    // text still starts with six n's.
    window->txt_Notes->insertPlainText(QStringLiteral("XYZ"));
    EXPECT_EQ(window->txt_Notes->toPlainText().size(), 255);
    EXPECT_TRUE(window->txt_Notes->toPlainText().startsWith(QStringLiteral("nnnnnn")));
    messages.expectOk();
    QTest::mouseClick(window->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Stored Successfully"});
    EXPECT_EQ(scalar("select length(customer_notes) from customers").toInt(), 255);
}

TEST_F(CustomerFileWindow, ListClickLoadsTheCustomerForEditing)
{
    open();
    store(QStringLiteral("Acme"), QStringLiteral("ann"), QStringLiteral("1"));
    // A second representative row and two more contacts for customer 1 are inserted outside the
    // screen, so loading the customer must read them from the tables.
    exec("insert into customer_reps values (9, 1, 3)");
    exec("insert into contact_persons (contact_id, customer_id, contact_name, contact_designation, contact_mobile) "
         "values (8, 1, 'Cleo', 2, '3'), (9, 1, 'Dan', 0, '4')");
    store(QStringLiteral("Beta"), QStringLiteral("bo"), QStringLiteral("2"));
    // Refills the list after the direct inserts.
    window->ListCustomers();

    clickListed(QStringLiteral("Acme"));
    EXPECT_EQ(window->entryMode(), "Edit");
    EXPECT_EQ(window->CurrentCustomerId, 1);
    // Two representatives are ticked and three contacts are loaded, with the first shown, so <<
    // starts disabled.
    EXPECT_EQ(window->lst_CompanyRep->checkedCount(), 2);
    EXPECT_EQ(window->lbl_ContactPersonNo->text(), "#1/3");
    EXPECT_FALSE(window->cmd_Left->isEnabled());
    for (auto* button : {window->cmd_Modify, window->cmd_Delete, window->cmd_View})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_FALSE(window->cmd_Save->isEnabled());

    // Past the last contact an empty row is offered.
    QTest::mouseClick(window->cmd_Right, Qt::LeftButton);
    // Two clicks reach Dan, the third contact, whose designation 0 shows the placeholder; a third
    // click offers an empty fourth row and disables >>.
    QTest::mouseClick(window->cmd_Right, Qt::LeftButton);
    EXPECT_EQ(window->txt_ContactPerson->text(), "Dan");
    EXPECT_EQ(window->cmb_Designation->currentText(), "- Select - ");
    QTest::mouseClick(window->cmd_Right, Qt::LeftButton);
    EXPECT_EQ(window->lbl_ContactPersonNo->text(), "#4/4");
    EXPECT_EQ(window->txt_ContactPerson->text(), "");
    EXPECT_FALSE(window->cmd_Right->isEnabled());
    QTest::mouseClick(window->cmd_Left, Qt::LeftButton);

    // Another customer with one representative leaves only that one ticked.
    clickListed(QStringLiteral("Beta"));
    // Beta has one representative, so loading it clears Acme's second tick.
    EXPECT_EQ(window->lst_CompanyRep->checkedCount(), 1);
    EXPECT_EQ(window->lbl_ContactPersonNo->text(), "#1/1");

    clickListed(QStringLiteral("Acme"));
    type(window->txt_CustomerName, QStringLiteral("acme group"));
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Edited Successfully");
    EXPECT_EQ(scalar("select customer_name from customers where customer_id=1").toString(), "Acme Group");
    // The empty fourth contact row is not stored; Ann, Cleo and Dan stay.
    EXPECT_EQ(scalar("select group_concat(contact_name) from contact_persons where customer_id=1").toString(),
              "Ann,Cleo,Dan");
    EXPECT_EQ(window->entryMode(), "Add");

    // Taking the other customer's name is refused.
    clickListed(QStringLiteral("Acme Group"));
    // Beta's name in another letter case is still taken.
    type(window->txt_CustomerName, QStringLiteral("beta"));
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "This customer already exists");
}

// Another user deletes the customer the window shows and saves a new one,
// which takes the next File # (the highest stored plus one): the same number.
// The stale window's Save of its edit says that the customer is gone, not
// that the File # is taken, and writes nothing.
TEST_F(CustomerFileWindow, AStaleEditOfADeletedCustomerIsToldGoneBeforeItsFileNumber)
{
    open();
    store(QStringLiteral("Acme"), QStringLiteral("ann"), QStringLiteral("1"));
    window->ListCustomers();
    clickListed(QStringLiteral("Acme"));
    ASSERT_EQ(window->txt_FileNo->text(), "000001");

    // Acting as the other user: with Acme gone no File # is stored, so Birch is numbered 000001 as
    // well.
    ASSERT_TRUE(customers::DeleteCustomer(1));
    customers::CustomerEntry birch;
    birch.name = QStringLiteral("Birch");
    ASSERT_EQ(customers::SaveCustomer(birch, admin::kNumberingAutomatic).check, customers::CustomerCheck::Passed);
    const auto stored = [this] {
        return scalar("select group_concat(customer_id||'/'||customer_name||'/'||customer_file) from customers")
                   .toString() +
               QString::number(count("contact_persons")) + QString::number(count("customer_reps"));
    };
    const QString before = stored();
    // The expected string is Birch's id, name and File #, followed by 0 contact persons and 0
    // representatives, run together.
    ASSERT_EQ(before, "2/Birch/00000100");

    type(window->txt_CustomerName, QStringLiteral("Acme Group"));
    ASSERT_TRUE(window->cmd_Modify->isEnabled());
    const size_t shown = messages.boxes().size();
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    // Exactly one box comes up, and its text is the record-gone message, not the taken File #.
    ASSERT_EQ(messages.boxes().size(), shown + 1);
    EXPECT_EQ(messages.last().text.toStdString(), platform::db::kRecordGone.toStdString());
    // Nothing is written: the tables read as before.
    EXPECT_EQ(stored(), before);
}

TEST_F(CustomerFileWindow, TheListFollowsSavesAndDeletesRowForRow)
{
    open();
    for (const char* name : {"Acme", "Beta", "Cora"})
        store(QString::fromLatin1(name), QStringLiteral("ann"), QStringLiteral("1"));
    const auto listed = [this] {
        QStringList rows;
        // Column 0 holds the row number and column 4 the name.
        for (int row = 1; row < window->grd_Customers->rows(); ++row)
            rows << window->grd_Customers->textMatrix(row, 0) + " " + window->grd_Customers->textMatrix(row, 4);
        return rows;
    };
    EXPECT_EQ(listed(), (QStringList{"1 Acme", "2 Beta", "3 Cora"}));

    // Beta goes: Cora moves up, renumbered, and a click on her new row loads her.
    clickListed(QStringLiteral("Beta"));
    messages.expectYes();
    messages.expectOk();
    // Yes answers the confirmation, and OK answers the report that follows.
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    // Cora moves up to row 2, and her number becomes 2.
    EXPECT_EQ(listed(), (QStringList{"1 Acme", "2 Cora"}));
    testsupport::ClickGridCell(window->grd_Customers, 2, 4);
    // Cora keeps her customer id 3; only her row moved.
    EXPECT_EQ(window->CurrentCustomerId, 3);
    EXPECT_EQ(window->txt_CustomerName->text(), "Cora");

    // A new customer joins at the end and is loaded from there.
    window->cmd_Add->click();
    // Add has cleared the loaded customer, so this save makes a new one, id 4.
    store(QStringLiteral("Dune"), QStringLiteral("dee"), QStringLiteral("4"));
    EXPECT_EQ(listed(), (QStringList{"1 Acme", "2 Cora", "3 Dune"}));
    testsupport::ClickGridCell(window->grd_Customers, 3, 4);
    EXPECT_EQ(window->CurrentCustomerId, 4);
    // Every queued answer was used, so no box came up that the test did not expect.
    EXPECT_EQ(messages.pending(), 0);
}

// The list's columns after an open are those a walk over its rows gives, and
// after a save (a longer name and phone, the widest name made short, the
// row of the widest city deleted then one added) those a fresh open of the same customers shows;
// each save measures the texts of its own row only, not every row again.
TEST_F(CustomerFileWindow, TheListIsSizedAsAnOpenSizesItMeasuringOnlyTheRowSaved)
{
    constexpr int kCustomers = 40;
    for (int n = 1; n <= kCustomers; ++n) {
        customers::CustomerEntry entry;
        entry.name = QStringLiteral("Customer %1").arg(n);
        // Every seventh customer has a longer phone, customer 7 alone has the widest city, and
        // every third customer has grade AA, so several columns each have one widest row.
        entry.phone = n % 7 == 0 ? QStringLiteral("(555) 010-%1").arg(n) : QStringLiteral("555-%1").arg(n);
        entry.city = n == 7 ? QStringLiteral("Upper Wellington on the Marsh") : QStringLiteral("Ayr");
        entry.grade = n % 3 == 0 ? QStringLiteral("AA") : QString();
        entry.representatives = {2};
        customers::ContactPerson contact;
        contact.name = QStringLiteral("Ann");
        contact.mobile = QStringLiteral("1");
        entry.contacts = {contact};
        // Saved through the records layer, not the screen, so the window first sees them when it
        // opens.
        ASSERT_EQ(customers::SaveCustomer(entry, admin::kNumberingAutomatic).check, customers::CustomerCheck::Passed);
    }
    open();
    const auto widths = [](const frm_Customer_File* file) {
        // Widths in twips, one per column.
        std::vector<int> twips;
        for (int col = 0; col < file->grd_Customers->cols(); ++col)
            twips.push_back(file->grd_Customers->colWidth(col));
        return twips;
    };
    const auto asAnOpenShowsIt = [&] {
        // A second window opened on the same data gives the widths a fresh open computes.
        auto fresh = openAnother();
        EXPECT_EQ(widths(window.get()), widths(fresh.get()));
        return fresh;
    };
    {
        auto fresh = asAnOpenShowsIt();
        const std::vector<int> opened = widths(fresh.get());
        // Sizing the figure columns again by a walk over every row leaves them as the open did.
        for (int col : {customers::CustomerCol::FileNo, customers::CustomerCol::Grade, customers::CustomerCol::Phone,
                        customers::CustomerCol::Fax, customers::CustomerCol::Zip})
            core::SizeFigureColumn(fresh->grd_Customers, col);
        EXPECT_EQ(widths(fresh.get()), opened) << "the figure columns as a walk over every row sizes them";
    }

    // What is typed or clicked before the button, the button, and whether it asks first.
    struct Case {
        const char* what;
        std::function<void()> fill;
        QPushButton* button;
        bool deletes;
    } cases[] = {
        {"a new customer with a longer name and phone",
         [&] {
             typeCustomer(QStringLiteral("Northern Lights Wholesale Partners"), QStringLiteral("ann"),
                          QStringLiteral("1"));
             type(window->txt_Phone, QStringLiteral("(555) 010-0100 ext. 4471"));
         },
         window->cmd_Save, false},
        {"the widest name made short",
         [&] {
             clickListed(QStringLiteral("Northern Lights Wholesale Partners"));
             type(window->txt_CustomerName, QStringLiteral("Nor"));
         },
         window->cmd_Modify, false},
        {"the customer of the widest city deleted", [&] { clickListed(QStringLiteral("Customer 7")); },
         window->cmd_Delete, true},
        {"then one added",
         [&] {
             typeCustomer(QStringLiteral("Eastern Harbour Supplies Co"), QStringLiteral("bo"), QStringLiteral("2"));
         },
         window->cmd_Save, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count of texts measured before this step; after the click it must have grown by
        // fewer than 40, the number of rows listed, so the save did not measure them all.
        const int measuredBefore = core::TextsMeasured();
        c.fill();
        // Only the delete asks first, so only it needs a Yes queued.
        if (c.deletes)
            messages.expectYes();
        messages.expectOk();
        QTest::mouseClick(c.button, Qt::LeftButton);
        // Every queued answer was used, so no box is left unanswered before the next step.
        ASSERT_EQ(messages.pending(), 0);
        EXPECT_LT(core::TextsMeasured() - measuredBefore, kCustomers) << "a save measured every row";
        // A delete leaves the columns as they are until the next fit.
        if (!c.deletes)
            asAnOpenShowsIt();
    }
}

TEST_F(CustomerFileWindow, DeleteAsksAndIsRefusedWhileADocumentNamesTheCustomer)
{
    open();
    store(QStringLiteral("Acme"), QStringLiteral("ann"), QStringLiteral("1"));
    exec("insert into invoices (inv_id, inv_customer_id, inv_type) values (1, 1, 1)");

    clickListed(QStringLiteral("Acme"));
    messages.expectOk();
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    // The invoice naming customer 1 blocks the delete before any question is asked.
    EXPECT_EQ(messages.last().text, "This customer linked with invoice(s). Cannot delete");

    exec("delete from invoices");
    // Answering No to the question deletes nothing.
    messages.expectNo();
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Are you sure to delete?");
    EXPECT_EQ(count("customers"), 1);

    messages.expectYes();
    messages.expectOk();
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "Deleted Successfully");
    EXPECT_EQ(count("customers"), 0);
    // The customer's contact persons go with it.
    EXPECT_EQ(count("contact_persons"), 0);
    EXPECT_EQ(window->entryMode(), "Add");

    // The placeholder row of the empty list loads nothing and resets the screen.
    testsupport::ClickGridCell(window->grd_Customers, 1, 4);
    // With the list empty, row 1 holds no customer: the click loads none and leaves the screen
    // adding.
    EXPECT_EQ(window->CurrentCustomerId, 0);
    EXPECT_EQ(window->entryMode(), "Add");
    EXPECT_EQ(messages.pending(), 0);
}

// Another user invoices Acme while this window deletes it: the window's test
// before "Are you sure to delete?" sees no document yet, the delete's own
// test inside its transaction does, and nothing is deleted.
TEST_F(CustomerFileWindow, ACustomerAnotherUserInvoicesMeanwhileIsNotDeleted)
{
    open();
    store(QStringLiteral("Acme"), QStringLiteral("ann"), QStringLiteral("1"));
    clickListed(QStringLiteral("Acme"));
    // The other user's insert of an invoice for Acme, made on a second connection to the same
    // database file.
    testsupport::OtherUser invoicing(databasePath(), "insert into invoices (inv_id, inv_number, inv_customer_id, "
                                                     "inv_type) values (1, 'I-1', 1, 2)");
    ASSERT_TRUE(invoicing.holding());
    // Clears earlier boxes so that texts() lists only the two boxes of this delete.
    messages.clear();
    messages.expectYes();
    messages.expectOk();
    QTest::mouseClick(window->cmd_Delete, Qt::LeftButton);
    // The question found no invoice and was answered Yes; the delete's own check then found the
    // invoice and refused.
    EXPECT_EQ(messages.texts(), (QStringList{"Are you sure to delete?", customers::kCustomerHasInvoices}));
    EXPECT_TRUE(invoicing.toldToCommit());
    ASSERT_TRUE(invoicing.finish());
    // Acme is still stored and still shown.
    EXPECT_EQ(count("customers"), 1);
    EXPECT_EQ(window->CurrentCustomerId, 1);
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(CustomerFileWindow, ABareCustomerIsOfferedANumberAndNeedsARepresentative)
{
    // A customer with no file number, no representatives and no contacts, like the bare ones a
    // sales call makes; country 11 shows as Ireland.
    exec("insert into customers (customer_id, customer_name, customer_phone, customer_status, customer_country) "
         "values (7, 'Walk In', '123', 1, 11)");
    open();
    clickListed(QStringLiteral("Walk In"));
    // Once loaded, it is offered the next File # and grade A.
    EXPECT_EQ(window->txt_FileNo->text(), "000001");
    EXPECT_EQ(window->cmb_Grade->currentText(), "A");
    EXPECT_EQ(window->cmb_Country->currentText(), "Ireland");
    EXPECT_EQ(window->lbl_ContactPersonNo->text(), "#1/1");
    EXPECT_FALSE(window->cmd_Modify->isEnabled());

    // Edit needs a contact with name and mobile, and a representative.
    type(window->txt_ContactPerson, QStringLiteral("wes"));
    type(window->txt_ContactPersonMobile, QStringLiteral("9"));
    // A contact with name and mobile is not enough: Modify stays off until a representative is
    // ticked.
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    tick(window->lst_CompanyRep, QStringLiteral("Cy Moss"));
    ASSERT_TRUE(window->cmd_Modify->isEnabled());
    messages.expectOk();
    QTest::mouseClick(window->cmd_Modify, Qt::LeftButton);
    // The offered File # and grade are stored with the edit.
    EXPECT_EQ(scalar("select customer_file||'|'||customer_grade from customers").toString(), "000001|A");
}

TEST_F(CustomerFileWindow, EmailButtonOpensOnlyAnAddressOfTheRightShape)
{
    open();
    type(window->txt_Email, QStringLiteral("   "));
    // Blank text disables the button.
    EXPECT_FALSE(window->cmd_Email->isEnabled());
    type(window->txt_Email, QStringLiteral("sales@"));
    ASSERT_TRUE(window->cmd_Email->isEnabled());
    QTest::mouseClick(window->cmd_Email, Qt::LeftButton);
    // sales@ enables the button but has no domain, so nothing is opened and no message is shown.
    EXPECT_TRUE(shellOpened.isEmpty());
    type(window->txt_Email, QStringLiteral(" sales@acme.com"));
    QTest::mouseClick(window->cmd_Email, Qt::LeftButton);
    // The leading space is trimmed before the mailto link is opened.
    EXPECT_EQ(shellOpened, QStringList{"mailto:sales@acme.com"});
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CustomerFileWindow, QuickAddDesignationReloadsTheContactListsAndEscCloses)
{
    // A main-window area of 1400 by 1000, shown and exposed, for the switcher to open the screen
    // in.
    area.emplace(QSize(1400, 1000));
    ASSERT_TRUE(testsupport::ShowExposed(area->get()));
    masters::RegisterScreens();
    customers::RegisterScreens();
    core::OpenScreen(0, kCustomerFile);
    auto* screen = qobject_cast<frm_Customer_File*>(core::ScreenWindow(kCustomerFile));
    ASSERT_TRUE(screen);
    testsupport::Choose(screen->cmb_Designation, QStringLiteral("Manager"));

    // Without the right the designation "+" refuses.
    core::App().Login.CurrentRights[11] = QLatin1Char('0');
    // With right 11 at 0, the designation quick-add is refused and no window 12 opens.
    messages.expectOk();
    QTest::mouseClick(screen->cmd_AddDesignation, Qt::LeftButton);
    EXPECT_EQ(messages.last().text, "You are not authorised to add designations");
    EXPECT_FALSE(core::ScreenWindow(12));

    core::App().Login.CurrentRights[11] = QLatin1Char('1');
    QTest::mouseClick(screen->cmd_AddDesignation, Qt::LeftButton);
    auto* designations = qobject_cast<masters::frm_Designations*>(core::ScreenWindow(12));
    ASSERT_TRUE(designations);
    designations->txt_Name->setText(QStringLiteral("Agent"));
    messages.expectOk();
    QTest::mouseClick(designations->cmd_Save, Qt::LeftButton);
    // Waits up to 50 rounds of 5 ms for the quick-add timer to stop, after which the saved
    // designation is looked for in this screen's list.
    for (int i = 0; i < 50 && screen->quickAdd->Timer1->isActive(); ++i)
        QTest::qWait(5);
    EXPECT_FALSE(core::App().MasterScreenOpen);
    EXPECT_GE(screen->cmb_Designation->findText("Agent"), 0);
    // The reload adds Agent and keeps Manager chosen.
    EXPECT_EQ(screen->cmb_Designation->currentText(), "Manager");

    // A quick-add window still open goes with the screen; Esc closes it.
    QTest::mouseClick(screen->cmd_AddDepartment, Qt::LeftButton);
    ASSERT_TRUE(core::ScreenWindow(11));
    screen->txt_CustomerName->setFocus();
    // Esc on the screen closes it together with the department quick-add window 11 it opened, and
    // the current screen goes back to 0.
    QTest::keyClick(screen->txt_CustomerName, Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_FALSE(core::ScreenWindow(kCustomerFile));
    EXPECT_FALSE(core::ScreenWindow(11));
    EXPECT_EQ(core::App().CurrentScreen, 0);
}

} // namespace
