// The service/product-category screen: where it differs from the expense
// categories (its table, its users, its messages, no quick-add close) and
// its print.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "core/AppState.h"
#include "core/frm_Report.h"
#include "masters/frm_Service_Category.h"
#include "platform/report/Output.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/CommandButton.h"
#include "support/Controls.h"
#include "support/ScreenFixture.h"

using masters::frm_Service_Category;
using platform::ui::TreeView;
using testsupport::ClickNode;

// The fixture's tree is Repairs (1) > Engine (2) > Pistons (4), with Sales (3) at the root holding
// two services.
class ServiceCategoryWindow : public testsupport::ScreenFixture<frm_Service_Category> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Repairs (1) > Engine (2) > Pistons (4); Sales (3) with its services.
        for (auto [id, name, parent] : std::initializer_list<std::tuple<int, const char*, int>>{
                 {1, "Repairs", 0}, {2, "Engine", 1}, {3, "Sales", 0}, {4, "Pistons", 2}})
            exec("insert into service_category values (:i, :n, :p, 1)", {{":i", id}, {":n", name}, {":p", parent}});
        exec("insert into services (service_id, service_name, service_price, service_parentid) values "
             "(1, 'Tyres', 80, 3), (2, 'Batteries', 120, 3)");
    }
};

TEST_F(ServiceCategoryWindow, SavesEditsAndRefusesAsItsOwnScreen)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Service/Product Category");
    EXPECT_EQ(w->txt_Category->text(), "ROOT LEVEL");
    // Five nodes: the four categories plus the root level, whose name the parent box shows.
    EXPECT_EQ(w->trv_Category->nodeCount(), 5);

    // A quick-add flag set by another screen does not close this one.
    core::App().MasterScreenOpen = true;
    // cmd_Down opens the drop-down tree, and picking EC2 makes Engine the parent of the new
    // category.
    QTest::mouseClick(w->cmd_Down, Qt::LeftButton);
    ClickNode(w->trv_DropDown, "EC2");
    QTest::keyClicks(w->txt_Name, "gaskets");
    messages.expectOk();
    QTest::mouseClick(w->cmd_Save, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Save successfully!!!"});
    // The new row takes id 5, stores typed "gaskets" as Gaskets, and has parent 2.
    EXPECT_EQ(scalar("select srv_cat_name || '|' || srv_cat_parentid || '|' || srv_cat_status from service_category "
                     "where srv_cat_id=5")
                  .toString(),
              "Gaskets|2|1");
    // Unlike a quick-add master, this window stays visible after the save and the flag is left as
    // it was.
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(core::App().MasterScreenOpen);
    EXPECT_TRUE(w->trv_Category->node("EC5"));

    // In edit mode the category itself and what lies below it are refused; the root is taken.
    ClickNode(w->trv_Category, "EC1");
    QTest::mouseClick(w->cmd_Down, Qt::LeftButton);
    messages.clear();
    messages.expectOk(2);
    // Picking Repairs itself, and then Gaskets (EC5, under Engine under Repairs), each shows one
    // box, so two OK answers are queued.
    ClickNode(w->trv_DropDown, "EC1");
    ClickNode(w->trv_DropDown, "EC5");
    EXPECT_EQ(messages.texts(), QStringList({"The Service Category should be same as the Service Name",
                                             "A category cannot be moved under one of its own sub-categories"}));
    ClickNode(w->trv_DropDown, "EC3");
    // Sales is accepted as the parent and shown in the box.
    EXPECT_EQ(w->txt_Category->text(), "Sales");
    ClickNode(w->trv_Category, "EC1"); // taken again: back under the root
    QTest::mouseClick(w->cmd_Down, Qt::LeftButton);
    ClickNode(w->trv_DropDown, "EC0");
    EXPECT_EQ(w->txt_Category->text(), "ROOT LEVEL");
    // Picking EC0 chooses the root: the box shows ROOT LEVEL and parentId is 0.
    EXPECT_EQ(w->parentId(), 0);
    QTest::mouseClick(w->cmd_Down, Qt::LeftButton);
    ClickNode(w->trv_DropDown, "EC3"); // moved under Sales (a higher id than Engine's parent)
    messages.clear();
    messages.expectOk();
    QTest::mouseClick(w->cmd_Modify, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"Edit Successfully!!!"});
    // After Modify, Repairs sits under Sales in both the table and the tree, while Pistons keeps
    // Engine as its parent, so the subtree moves as a whole.
    EXPECT_EQ(scalar("select srv_cat_parentid from service_category where srv_cat_id=1").toInt(), 3);
    EXPECT_EQ(TreeView::key(TreeView::parentNode(w->trv_Category->node("EC1"))), "EC3");
    EXPECT_EQ(TreeView::key(TreeView::parentNode(w->trv_Category->node("EC4"))), "EC2");
}

TEST_F(ServiceCategoryWindow, DeleteRefusesACategoryWithServicesAndFocusesTheParentBox)
{
    auto w = open();
    // Sales (EC3) holds two services, so the delete is refused without a question and focus goes
    // to the parent box.
    ClickNode(w->trv_Category, "EC3");
    messages.expectOk();
    QTest::mouseClick(w->cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{"This category linked with Service(s). You can not delete"});
    EXPECT_TRUE(w->txt_Category->hasFocus());
    ClickNode(w->trv_Category, "EC4");
    // Pistons holds no services: Yes to the question, then OK, leaves three categories.
    messages.expectYes();
    messages.expectOk();
    QTest::mouseClick(w->cmd_Delete, Qt::LeftButton);
    EXPECT_EQ(count("service_category"), 3);
}

TEST_F(ServiceCategoryWindow, PrintListsTheCategoriesWithTheirServices)
{
    ASSERT_TRUE(installTemplates({"CRT_SERVICE_CATEGORIES.rpt"}));
    // The company name contains a quote.
    core::App().SetupCompanyName = "Smith's Garage";
    auto w = open();
    QTest::mouseClick(w->cmd_Print, Qt::LeftButton);
    core::frm_Report* report = core::frm_Report::Instance();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowTitle(), "SERVICES/PRODUCTS CATEGORY");
    ASSERT_TRUE(report->CRT_VIEWER->report());
    // The first page's cells are joined with |, so each check sees one row's cells in order:
    // Pistons is indented under Engine, the 2 in Sales's row matches its two services, and the
    // footer counts 4 categories, 2 of them at the top level.
    const QString joined = report->CRT_VIEWER->report()->pageTexts(0).join('|');
    EXPECT_TRUE(joined.contains("Repairs|ROOT LEVEL|1||")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("          Pistons|Engine||")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("Sales|ROOT LEVEL||2|")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("Categories: 4   (top level: 2)")) << joined.toStdString();
    const QString pdf = programFolder() + "/categories.pdf";
    platform::report::WriteReportPdf(*report->CRT_VIEWER->report(), pdf);
    // A PDF larger than 1000 bytes shows the report was written to a file, and no message box
    // appeared during the print.
    EXPECT_GT(QFile(pdf).size(), 1000);
    EXPECT_TRUE(messages.boxes().empty());
}
