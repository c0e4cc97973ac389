// Figures are never cut in their columns: an amount column holds
// 999,999,999.99, and every figure a list shows (amounts, dates, File #s)
// stands whole inside its column and inside the list's view.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "admin/NumberingFormats.h"
#include "admin/frm_Numbering.h"
#include "core/Reminders.h"
#include "core/AppState.h"
#include "core/FigureColumns.h"
#include "core/frm_Alerts.h"
#include "customers/CustomerSearch.h"
#include "customers/frm_Customer_File.h"
#include "masters/Services.h"
#include "masters/frm_Services.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "sales/SalesRecords.h"
#include "sales/frm_invoice.h"
#include "support/CompanyFixture.h"
#include "support/CompanyRows.h"
#include "support/Controls.h"

namespace {

using platform::ui::FlexGrid;
using platform::ui::ListView;
using platform::ui::TwipsToPixels;

class FigureColumns : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        core::App().FinanceStartMonth = 1;
        testsupport::AddEmployee(2, "Bea", "Lind");
        exec("insert into customers (customer_id, customer_name, customer_phone, customer_file, customer_date) values "
             "(5, 'Acme Tools', '555-0101', 'CF-00001/26', '2026-03-01')");
        exec("insert into service_category values (1, 'Repair', 0, 1)");
        exec("insert into services values (1, 'Engine overhaul', 12345678.0, 1, 1, '2026-01-02', '2026-01-02'),"
             "(2, 'Big job', 999999999.99, 1, 1, '2026-01-02', '2026-01-02')");
        exec("insert into invoices values (1,'INV-1',5,2,'2026-03-01',0,'',2,4,2,2,'2026-03-01','2026-03-01')");
        exec("insert into inv_services values (1,1,1,12345.5,5000000.07)");
        exec("insert into inv_payments values (1,1,'2026-03-02',3000,4,2,'2026-03-02','2026-03-02')");
        exec("insert into expense_category values (1,'Office supplies',0,1)");
        exec("insert into expenses values (1,1,'x',1,12345678.90,1,'2026-03-05',2,3,0,'2026-03-05','2026-03-05')");
        exec("insert into numbering values (1,'Customer File','CF-',1,5,'/26','2026-01-01','2026-01-01')");
    }
};

// Every text below the titles of a grid's column, and `least`, fit the
// column; the column stands inside the grid's view when `inView`.
void ExpectWhole(const FlexGrid* grid, int col, const QString& least, bool inView)
{
    const QFontMetrics metrics(grid->font());
    const int width = TwipsToPixels(grid->colWidth(col));
    QStringList texts{least};
    for (int row = grid->fixedRows(); row < grid->rows(); ++row)
        texts << grid->textMatrix(row, col);
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(text) + 4, width);
    }
    if (inView) {
        EXPECT_LE(TwipsToPixels(grid->colPos(col) + grid->colWidth(col)), grid->viewport()->width());
    }
}

void ExpectWhole(const ListView* list, int col, const QString& least)
{
    const QFontMetrics metrics(list->font());
    QStringList texts{least};
    for (int row = 0; row < list->count(); ++row)
        texts << ListView::subItem(list->item(row), col);
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(text) + 8, list->header()->sectionSize(col));
    }
}

TEST_F(FigureColumns, FiguresStandWholeInEveryList)
{
    const QString amount = core::kWidestAmount;
    const struct {
        const char* name;
        std::function<QWidget*()> open;            // the window, shown, its list filled
        std::function<void(QWidget*)> expectWhole; // the checks on its columns
    } cases[] = {
        {"services price", [] { return new masters::frm_Services; },
         [&](QWidget* w) {
             ExpectWhole(static_cast<masters::frm_Services*>(w)->grd_Services, masters::kSrvColPrice, amount, true);
         }},
        {"reminders", [] { return new core::frm_Alerts; },
         [&](QWidget* w) {
             auto* alerts = static_cast<core::frm_Alerts*>(w);
             ExpectWhole(alerts->grd_InvoiceBalance, core::BalanceAmount, amount, true);
             ExpectWhole(alerts->grd_InvoiceBalance, core::BalanceDate, QString(), true);
             ExpectWhole(alerts->grd_InvoiceBalance, core::BalanceNumber, QString(), true);
             ExpectWhole(alerts->grd_Expenses, core::ExpenseDueAmount, amount, true);
             ExpectWhole(alerts->grd_Expenses, core::ExpenseDueDate, QString(), true);
         }},
        {"sales document lines and payments",
         [] {
             auto* window = new sales::frm_invoice;
             window->SearchInvoices();
             window->OpenListedDocument(1);
             window->cmd_ViewPayment->click();
             return window;
         },
         [&](QWidget* w) {
             auto* invoice = static_cast<sales::frm_invoice*>(w);
             ExpectWhole(invoice->lsv_Services, 1, QString());
             ExpectWhole(invoice->lsv_Services, 2, amount);
             FlexGrid* history = invoice->grd_PaymentHistory;
             EXPECT_EQ(history->textMatrix(1, sales::HistoryPaid), "3,000.00");
             ExpectWhole(history, sales::HistoryPaid, amount, true);
             ExpectWhole(history, sales::HistoryDate, QString(), true);
             ExpectWhole(history, sales::HistoryMode, QString(), true);
         }},
        {"customer file numbers",
         [] {
             auto* window = new customers::frm_Customer_File;
             QTest::keyClicks(window->txt_s_CustomerName, "acme");
             return window;
         },
         [&](QWidget* w) {
             auto* file = static_cast<customers::frm_Customer_File*>(w);
             ExpectWhole(file->grd_Customers, customers::CustomerCol::FileNo, QString(), false);
             ASSERT_TRUE(file->grd_s_Customers->isVisible());
             ExpectWhole(file->grd_s_Customers, customers::CustomerPickCol::FileNo, QString(), true);
         }},
        {"numbering names", [] { return new admin::frm_Numbering; },
         [&](QWidget* w) {
             FlexGrid* grid = static_cast<admin::frm_Numbering*>(w)->grd_Numbering;
             ExpectWhole(grid, core::Number(admin::NumberingColumn::Name), QString(), true);
             ExpectWhole(grid, core::Number(admin::NumberingColumn::Sample), QString(), true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(c.open());
        ASSERT_TRUE(testsupport::ShowExposed(window.get()));
        c.expectWhole(window.get());
    }
    EXPECT_TRUE(messages.boxes().empty());
}

} // namespace
