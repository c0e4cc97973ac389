// The services/products window driven as a user drives it: pickers, entry,
// list, search and print.
#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "core/AppState.h"
#include "core/frm_Report.h"
#include "masters/frm_Services.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "support/Controls.h"
#include "support/ScreenFixture.h"

using masters::frm_Services;
using platform::ui::TreeView;
using testsupport::ClickNode;

// Each test gets a fresh fixture holding the category tree Repairs > Engine > Oil, Repairs >
// Brakes and Tyres, plus four services. The helpers below drive the pickers and the list with
// clicks, then read the results back through the grid and the database.
class ServicesWindow : public testsupport::ScreenFixture<frm_Services> {
protected:
    void SetUp() override
    {
        // The base set-up must run before exec. Each test then calls open itself, so the window
        // reads these rows when it starts.
        ScreenFixture::SetUp();
        // Repairs > Engine > Oil, Repairs > Brakes, and Tyres.
        exec("insert into service_category values (1, 'Repairs', 0, 1), (2, 'Engine', 1, 1), (3, 'Oil', 2, 1), "
             "(4, 'Tyres', 0, 1), (5, 'Brakes', 1, 1)");
        // Columns are id, name, price, category id, status and the created and modified days, as
        // the tests read them back by name. Prices 1234.5 and 0.125 exercise the list's grouping
        // and rounding.
        exec("insert into services values (1, 'Oil change', 45.5, 3, 1, '2026-01-02', '2026-01-02'), "
             "(2, 'Balancing', 1234.5, 4, 1, '2026-01-02', '2026-01-02'), "
             "(3, 'Disc pads', 80, 5, 1, '2026-01-02', '2026-01-02'), "
             "(4, 'Tune-up', 0.125, 2, 1, '2026-01-02', '2026-01-02')");
    }

    // Opens the entry picker with its drop button and clicks the node keyed EC plus the category
    // id. An ASSERT here ends only this helper, so the calling test carries on and fails on its
    // own later checks.
    void chooseCategory(const QString& key)
    {
        window->cmd_Down->click();
        ASSERT_TRUE(window->trv_DropDown->isVisible());
        ClickNode(window->trv_DropDown, key);
    }

    // Works like chooseCategory, but on the search picker, which also offers the root node EC0.
    void chooseSearchCategory(const QString& key)
    {
        window->cmd_s_Down->click();
        ASSERT_TRUE(window->trv_s_DropDown->isVisible());
        ClickNode(window->trv_s_DropDown, key);
    }

    // Row 0 holds the titles, so names are read from row 1 down, in the grid's display order.
    QStringList listedNames() const
    {
        QStringList names;
        for (int row = 1; row < window->grd_Services->rows(); ++row)
            names << window->grd_Services->textMatrix(row, masters::kSrvColName);
        return names;
    }

    // Returns the first row showing the name, or -1 when it is not listed. Tests use -1 to tell
    // whether the list was refilled.
    int rowOf(const QString& name) const
    {
        for (int row = 1; row < window->grd_Services->rows(); ++row)
            if (window->grd_Services->textMatrix(row, masters::kSrvColName) == name)
                return row;
        return -1;
    }

    // Clicking the name cell is how a row is taken into the entry for editing. The ASSERT stops
    // the helper when the name is missing.
    void takeService(const QString& name)
    {
        const int row = rowOf(name);
        ASSERT_GT(row, 0) << name.toStdString();
        testsupport::ClickGridCell(window->grd_Services, row, masters::kSrvColName);
    }

    // The column name is pasted into the SQL text, so callers pass only fixed column names. A
    // missing row gives an invalid QVariant, which the delete test relies on.
    QVariant field(int id, const QString& column)
    {
        return scalar("select " + column + " from services where service_id = :id", {{":id", id}});
    }
};

TEST_F(ServicesWindow, OpensWithEveryServiceListedByCategoryThenName)
{
    open();
    // Worked order, sorted by category path then name: Repairs / Brakes (Disc pads), Repairs /
    // Engine (Tune-up), Repairs / Engine / Oil (Oil change), Tyres (Balancing). These are the same
    // paths the printed report shows.
    EXPECT_EQ(listedNames(), (QStringList{"Disc pads", "Tune-up", "Oil change", "Balancing"}));
    auto* grid = window->grd_Services;
    EXPECT_EQ(grid->textMatrix(0, 3), "Category");
    EXPECT_EQ(grid->textMatrix(0, 4), "Service/Product");
    EXPECT_EQ(grid->textMatrix(0, 5), "Price");
    // A zero width keeps columns 1 and 2 out of sight while they stay in the grid.
    EXPECT_EQ(grid->colWidth(1), 0);
    EXPECT_EQ(grid->colWidth(2), 0);
    // Prices show two decimals with grouping: 1234.5 becomes 1,234.50 and 0.125 rounds up to 0.13.
    // The edit box later shows the stored 0.125 instead.
    EXPECT_EQ(grid->textMatrix(rowOf("Balancing"), 5), "1,234.50");
    EXPECT_EQ(grid->textMatrix(rowOf("Tune-up"), 5), "0.13");
    // A fresh window starts out adding, with nothing to modify or delete. Save stays off until a
    // name is typed.
    EXPECT_EQ(window->mode(), "ADD");
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_FALSE(window->cmd_Modify->isEnabled());
    EXPECT_FALSE(window->cmd_Delete->isEnabled());
    EXPECT_TRUE(window->txt_Category->text().isEmpty());
    // The entry picker has no root; the search picker has.
    EXPECT_FALSE(window->trv_DropDown->node("EC0"));
    EXPECT_EQ(window->trv_s_DropDown->node("EC0")->text(0), "ROOT LEVEL");
    // Nodes are keyed EC plus the category id, and Oil (3) hangs under Engine (2) as in the table.
    EXPECT_EQ(window->trv_DropDown->node("EC3")->parent(), window->trv_DropDown->node("EC2"));
    EXPECT_TRUE(messages.boxes().empty());
}

// The pickers must still place a category whose parent has a higher id. Engine (2) now hangs under
// Tyres (4), and Oil keeps hanging under Engine.
TEST_F(ServicesWindow, PickersHoldACategoryMovedUnderOneWithAHigherId)
{
    // Engine (with Oil below it) moved under Tyres, as the category screen allows.
    exec("update service_category set srv_cat_parentid = 4 where srv_cat_id = 2");
    open();
    for (TreeView* picker : {window->trv_DropDown, window->trv_s_DropDown}) {
        SCOPED_TRACE(picker->objectName().toStdString());
        ASSERT_TRUE(picker->node("EC2"));
        EXPECT_EQ(picker->node("EC2")->parent(), picker->node("EC4"));
        EXPECT_EQ(picker->node("EC3")->parent(), picker->node("EC2"));
        // Five categories give five nodes; the search picker adds the root, hence six.
        EXPECT_EQ(picker->nodeCount(), picker == window->trv_s_DropDown ? 6 : 5);
    }
    chooseCategory("EC3");
    EXPECT_EQ(window->txt_Category->text(), "Oil");
    // The joined texts are printed on failure, so an unexpected box shows up in the log.
    EXPECT_TRUE(messages.boxes().empty()) << messages.texts().join('|').toStdString();
}

TEST_F(ServicesWindow, SaveChecksCategoryThenNameThenDuplicate)
{
    open();
    window->txt_Name->setText("Rotation");
    ASSERT_TRUE(window->cmd_Save->isEnabled());
    messages.expectOk();
    window->cmd_Save->click();
    // The category is checked first, even though a name is already typed.
    EXPECT_EQ(messages.last().text, "Please select the Service Category");
    EXPECT_EQ(messages.last().title, core::App().AppTitle);

    chooseCategory("EC3");
    // Choosing a node closes the picker and fills both the shown name and the id the save uses.
    EXPECT_FALSE(window->trv_DropDown->isVisible());
    EXPECT_EQ(window->txt_Category->text(), "Oil");
    EXPECT_EQ(window->categoryId(), 3);

    // Another spelling of a service of the same category is refused.
    window->txt_Name->setText("  OIL CHANGE ");
    messages.expectOk();
    window->cmd_Save->click();
    EXPECT_EQ(messages.last().text, "This Service already exists");
    EXPECT_EQ(count("services"), 4);

    // In another category the same name is stored, trimmed, with an empty price as 0.
    chooseCategory("EC4");
    messages.expectOk();
    messages.expectNo();
    window->cmd_Save->click();
    // mid(2) skips the two refusals already shown, leaving the stored message and the question
    // answered by the readied Ok and No.
    EXPECT_EQ(messages.texts().mid(2),
              (QStringList{"Stored successfully!!!", "Do you want to add more Service for the same Services/Products "
                                                     "Category?"}));
    // The new row takes id 5, one past the seeded ids. Its name is stored trimmed but keeps its
    // case.
    EXPECT_EQ(field(5, "service_name").toString(), "OIL CHANGE");
    EXPECT_EQ(field(5, "service_price").toDouble(), 0.0);
    EXPECT_EQ(field(5, "service_parentid").toInt(), 4);
    EXPECT_EQ(field(5, "service_status").toInt(), 1);
    // Both days come from the fixture's clock, not from the seeded rows.
    EXPECT_EQ(field(5, "service_date_created").toString(), "2026-03-10");
    EXPECT_EQ(field(5, "service_date_modified").toString(), "2026-03-10");
    // No: back to a fresh entry with the new service listed.
    EXPECT_GT(rowOf("OIL CHANGE"), 0);
    EXPECT_TRUE(window->txt_Category->text().isEmpty());
    EXPECT_EQ(window->categoryId(), 0);
    // Zero pending answers means every readied answer was used by a box, no more and no fewer.
    EXPECT_EQ(messages.pending(), 0);
}

TEST_F(ServicesWindow, SaveAnsweredYesKeepsTheCategoryForTheNextService)
{
    open();
    chooseCategory("EC5");
    window->txt_Name->setText("Brake fluid");
    // "12.5.3" is stored as 12.5: the price is read only up to the second point.
    window->txt_Price->setText("12.5.3");
    messages.expectOk();
    messages.expectYes();
    window->cmd_Save->click();
    EXPECT_EQ(field(5, "service_price").toDouble(), 12.5);
    // After Yes the grid keeps its old rows, so the new service is not listed yet.
    EXPECT_EQ(rowOf("Brake fluid"), -1); // the list is not refilled yet
    // Yes keeps the category, both its shown name and its id, and clears only the name and the
    // price for the next entry.
    EXPECT_EQ(window->txt_Category->text(), "Brakes");
    EXPECT_EQ(window->categoryId(), 5);
    EXPECT_TRUE(window->txt_Name->text().isEmpty());
    EXPECT_TRUE(window->txt_Price->text().isEmpty());
    EXPECT_EQ(window->mode(), "ADD");
    EXPECT_FALSE(window->cmd_Save->isEnabled());

    window->txt_Name->setText("Shoes");
    window->txt_Price->setText("99");
    messages.expectOk();
    messages.expectNo();
    window->cmd_Save->click();
    // The second service takes id 6 under the kept category 5. Answering No then refills the list,
    // which now shows the first one too.
    EXPECT_EQ(field(6, "service_parentid").toInt(), 5);
    EXPECT_EQ(field(6, "service_price").toDouble(), 99.0);
    EXPECT_GT(rowOf("Brake fluid"), 0);
}

TEST_F(ServicesWindow, PriceBoxTakesDigitsAndPointsOnly)
{
    open();
    window->txt_Price->setFocus();
    // keyClicks sends real key presses, so the box's filter sees each character. Letters, the
    // comma and the minus are dropped, leaving 12.5.
    QTest::keyClicks(window->txt_Price, "1a2,.5-x");
    EXPECT_EQ(window->txt_Price->text(), "12.5");
    EXPECT_EQ(window->txt_Price->maxLength(), 8);
}

TEST_F(ServicesWindow, EditTakesARowAndRefusesItsOwnCategoryInThePicker)
{
    open();
    takeService("Tune-up");
    EXPECT_EQ(window->mode(), "EDIT");
    EXPECT_EQ(window->txt_Category->text(), "Engine");
    EXPECT_EQ(window->categoryId(), 2);
    // takenCategoryId keeps the category the row had when it was taken, while categoryId follows
    // later picker choices.
    EXPECT_EQ(window->takenCategoryId(), 2);
    EXPECT_EQ(window->serviceId(), 4);
    EXPECT_EQ(window->txt_Name->text(), "Tune-up");
    EXPECT_EQ(window->txt_Price->text(), "0.125"); // as stored, not as the list rounds it
    EXPECT_FALSE(window->cmd_Save->isEnabled());
    EXPECT_TRUE(window->cmd_Modify->isEnabled());
    EXPECT_TRUE(window->cmd_Delete->isEnabled());

    // Its own category is refused, also after another one was chosen.
    messages.expectOk();
    // Picking the taken category is refused with a box, and the picker stays open for another
    // choice.
    chooseCategory("EC2");
    EXPECT_EQ(messages.last().text, "The Service Category should be same as the Service Name");
    EXPECT_TRUE(window->trv_DropDown->isVisible());
    ClickNode(window->trv_DropDown, "EC1");
    EXPECT_FALSE(window->trv_DropDown->isVisible());
    EXPECT_EQ(window->categoryId(), 1);
    messages.expectOk();
    // It is still refused after choosing EC1, because the check compares with the taken category,
    // not the current one. Only one more box appears and the id stays 1.
    chooseCategory("EC2");
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(window->categoryId(), 1);
    // While the picker is open, the drop button closes it instead of reopening it.
    window->cmd_Down->click(); // closes the picker
    EXPECT_FALSE(window->trv_DropDown->isVisible());

    // A later clock shows that Modify keeps the created day and stamps only the modified one.
    setNow(QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
    window->txt_Name->setText(" Full tune-up ");
    window->txt_Price->setText("150");
    messages.expectOk();
    window->cmd_Modify->click();
    // Modify stores the trimmed name, the new price and the category chosen in the picker. It then
    // returns to adding with the list refilled.
    EXPECT_EQ(messages.last().text, "Edited successfully!!!");
    EXPECT_EQ(field(4, "service_name").toString(), "Full tune-up");
    EXPECT_EQ(field(4, "service_price").toDouble(), 150.0);
    EXPECT_EQ(field(4, "service_parentid").toInt(), 1);
    EXPECT_EQ(field(4, "service_date_created").toString(), "2026-01-02");
    EXPECT_EQ(field(4, "service_date_modified").toString(), "2026-03-12");
    EXPECT_EQ(window->mode(), "ADD");
    EXPECT_GT(rowOf("Full tune-up"), 0);
}

TEST_F(ServicesWindow, EditRefusesANameTakenByAnotherServiceOfTheCategory)
{
    open();
    takeService("Disc pads");
    // Keeping its own name passes; another service's name in the new category does not.
    window->txt_Name->setText("DISC PADS");
    messages.expectOk();
    window->cmd_Modify->click();
    EXPECT_EQ(messages.last().text, "Edited successfully!!!");
    EXPECT_EQ(field(3, "service_name").toString(), "DISC PADS");

    takeService("Balancing");
    // Balancing is renamed to oil change and moved under Oil (3), where Oil change already exists.
    // The refusal leaves its stored name and category 4 unchanged.
    window->txt_Name->setText("oil change");
    window->cmd_Down->click();
    ClickNode(window->trv_DropDown, "EC3");
    messages.expectOk();
    window->cmd_Modify->click();
    EXPECT_EQ(messages.last().text, "This Service already exists");
    EXPECT_EQ(field(2, "service_name").toString(), "Balancing");
    EXPECT_EQ(field(2, "service_parentid").toInt(), 4);
}

TEST_F(ServicesWindow, DeleteIsRefusedForAServiceOnAnyDocumentLine)
{
    // A quotation's line blocks as an invoice's would.
    exec("insert into invoices (inv_id, inv_type) values (1, 1)");
    // One inv_services row is enough to block deleting Balancing (id 2), even though the invoice's
    // type is 1.
    exec("insert into inv_services values (1, 1, 2, 1, 1234.5)");
    open();
    takeService("Balancing");
    messages.expectOk();
    window->cmd_Delete->click();
    EXPECT_EQ(messages.last().text, "This service is linked with invoice(s). You can not delete this service");
    // The row is still there after the refusal.
    EXPECT_TRUE(field(2, "service_id").isValid());

    takeService("Oil change");
    messages.expectNo();
    // Answering No keeps the row and leaves the entry in edit mode.
    window->cmd_Delete->click();
    EXPECT_EQ(messages.last().text, "Are you sure to Deleve?");
    EXPECT_TRUE(field(1, "service_id").isValid());
    EXPECT_EQ(window->mode(), "EDIT");

    messages.expectYes();
    messages.expectOk();
    // Yes then Ok removes the row, refills the list without it and returns the screen to adding.
    window->cmd_Delete->click();
    EXPECT_EQ(messages.last().text, "Deleted successfullY");
    EXPECT_FALSE(field(1, "service_id").isValid());
    EXPECT_EQ(rowOf("Oil change"), -1);
    EXPECT_EQ(window->mode(), "ADD");
    EXPECT_FALSE(window->cmd_Delete->isEnabled());
}

TEST_F(ServicesWindow, SearchByNameAndByACategoryWithItsSubCategories)
{
    open();
    // A category takes the services of every category below it.
    chooseSearchCategory("EC1");
    EXPECT_EQ(window->txt_s_Category->text(), "Repairs");
    window->cmd_Search->click();
    EXPECT_EQ(listedNames(), (QStringList{"Disc pads", "Tune-up", "Oil change"}));

    // The search text is trimmed and matched anywhere in the name, ignoring case. " UP " finds
    // only Tune-up, still within the Repairs tree.
    window->s_txt_SearchString->setText(" UP ");
    window->cmd_Search->click();
    EXPECT_EQ(listedNames(), QStringList{"Tune-up"});

    // The root filters by the name only.
    chooseSearchCategory("EC0");
    EXPECT_EQ(window->searchCategoryId(), 0);
    window->s_txt_SearchString->setText("an");
    window->cmd_Search->click();
    EXPECT_EQ(listedNames(), (QStringList{"Oil change", "Balancing"}));

    // A typed wildcard is a plain character.
    window->s_txt_SearchString->setText("%");
    messages.expectOk();
    window->cmd_Search->click();
    EXPECT_EQ(messages.last().text, "No search data found");
    EXPECT_EQ(window->grd_Services->rows(), 2);
    EXPECT_EQ(window->grd_Services->textMatrix(1, 0), "1");
    EXPECT_TRUE(window->grd_Services->textMatrix(1, 4).isEmpty());
    // Its empty row takes nothing for editing.
    testsupport::ClickGridCell(window->grd_Services, 1, 4);
    EXPECT_EQ(window->mode(), "ADD");
}

TEST_F(ServicesWindow, PrintSendsTheSearchFieldsAsTheSelectionFormula)
{
    // Print needs the report template installed; the ASSERT stops the test if it cannot be.
    ASSERT_TRUE(installTemplates({"CRT_SERVICES.rpt"}));
    core::App().SetupCompanyName = "Smith's Garage";
    open();

    window->cmd_Print->click();
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    EXPECT_EQ(report->windowTitle(), "SERVICES/PRODUCTS");
    // With empty search fields the formula is empty, and the page lists all four services with
    // their category paths and the count.
    EXPECT_TRUE(report->report()->selectionFormula().isEmpty());
    QStringList texts = report->CRT_VIEWER->report()->pageTexts(0);
    for (const char* text : {"Smith's Garage", "SERVICES/PRODUCTS", "Repairs / Brakes", "Repairs / Engine / Oil",
                             "Tyres", "Balancing", "1,234.50", "Services/products listed: 4"})
        EXPECT_TRUE(texts.contains(text)) << text;

    // The search fields as they stand, without pressing Search.
    window->s_txt_SearchString->setText(" o ");
    chooseSearchCategory("EC2");
    window->cmd_Print->click();
    ASSERT_TRUE(report->report());
    EXPECT_EQ(report->report()->selectionFormula(),
              "{services.service_name} like '*o*' and {services.service_parentid} in [2,3]");
    texts = report->CRT_VIEWER->report()->pageTexts(0);
    // Only Oil change has an o within Engine or Oil, so Tune-up is left out and the count is 1.
    EXPECT_TRUE(texts.contains("Oil change"));
    EXPECT_FALSE(texts.contains("Disc pads"));
    EXPECT_TRUE(texts.contains("Services/products listed: 1"));
    EXPECT_EQ(core::App().Report.ReportType, 2);
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(ServicesWindow, PrintWrapsANameOfFullLengthAtAWordBesideItsPrice)
{
    // Nineteen copies of the ten-character "Alignment " plus "Balancings" make exactly 200
    // characters.
    const QString name = QString("Alignment ").repeated(19) + "Balancings"; // the longest name a service takes
    ASSERT_EQ(name.size(), 200);
    exec("insert into services values (5, '" + name + "', 99.5, 4, 1, '2026-01-02', '2026-01-02')");
    ASSERT_TRUE(installTemplates({"CRT_SERVICES.rpt"}));
    open();
    window->cmd_Print->click();
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report && report->report());
    const QString pdf = programFolder() + "/services.pdf";
    // The rendered report is written to a PDF so its text can be read back by position.
    ASSERT_TRUE(platform::report::WriteReportPdf(*report->report()->render(core::DbConnection()), pdf));

    // The text of the name's column (left margin 900, column from 1000 to
    // 7700 twips) read line by line: joined with blanks it is the whole name,
    // so every line ends at a word.
    QProcess text;
    // Twips are divided by 20 to give the points pdftotext crops by: x = (900 + 1000) / 20 = 95
    // and width = 6700 / 20 = 335.
    text.start("pdftotext", {"-x", QString::number((900 + 1000) / 20), "-y", "0", "-W", QString::number(6700 / 20),
                             "-H", "900", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    // simplified() joins the wrapped lines with single blanks. The whole name can be found only if
    // no line broke inside a word.
    const QString column = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(column.contains(name)) << column.toStdString();
    // The layout pass keeps positions on each line, so Alignment followed by spaces and 99.50
    // shows the price printed beside a line of the name.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QRegularExpression("Alignment +99\\.50")));
}

TEST_F(ServicesWindow, LeavingANameWithoutLettersAsksForOne)
{
    open();
    window->activateWindow();
    // Focus-out handling needs the window to be active. The wait makes the later setFocus calls
    // really move focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->txt_Name->setFocus();
    window->txt_Name->setText("123");
    messages.expectOk();
    // Moving focus away from a digits-only name shows the box and puts focus back in the name.
    window->txt_Price->setFocus();
    EXPECT_EQ(messages.texts(), QStringList{"Please type at least one character in the Service Name"});
    EXPECT_TRUE(window->txt_Name->hasFocus());

    // An empty name passes.
    window->txt_Name->clear();
    // An empty name lets focus leave without a box, so the count stays at one.
    window->txt_Price->setFocus();
    EXPECT_EQ(messages.texts().size(), 1);

    // Closing the window with such a name asks nothing.
    window->txt_Name->setFocus();
    window->txt_Name->setText("456");
    // Closing with a digits-only name raises no box, so the check never blocks closing.
    window->close();
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(ServicesWindow, TabGoesDownTheScreenAndFromTheGridBackToTheTop)
{
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Each step names the widget that has focus and where a single Tab must land. The grid and the
    // category box both lead to the entry picker's button.
    const struct {
        QWidget* from;
        QWidget* to;
    } steps[] = {
        {window->s_txt_SearchString, window->cmd_s_Down},
        {window->grd_Services, window->cmd_Down},
        {window->txt_Category, window->cmd_Down},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.from->objectName().toStdString());
        step.from->setFocus();
        // The ASSERT confirms focus really moved before Tab is sent; otherwise the step would
        // press Tab in the wrong widget.
        ASSERT_TRUE(step.from->hasFocus());
        QTest::keyClick(step.from, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), step.to) << QApplication::focusWidget()->objectName().toStdString();
    }
}
