// The sales-document screen on a large company: opening the window with its
// default search (this financial year, every type, up to its last day), a
// click on a listed document that brings it into the entry, each against the
// bare SQL of the same rows read through the sqlite3 C API, and the Edit of an
// opened invoice of 20 lines (its save, the entry made ready for the next
// document and the deal's rows read again). Only the work is timed: the window
// of the previous run is closed, and the invoice opened, before the clock starts.
//   build/bench/SalesScreen_bench [FRACTION...]
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <QApplication>

#include "BenchSupport.h"
#include "core/AppState.h"
#include "platform/db/Db.h"
#include "platform/sys/Clock.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListView.h"
#include "sales/SalesList.h"
#include "sales/frm_invoice.h"

namespace {

// The generated company's documents end on this day; it is "today" here.
const QDate kLastDay(2026, 12, 31);

// The lines list of a document as the entry shows it: every service, the
// document's quantities and prices beside them.
const QString kServiceLinesSql = QStringLiteral(
    "with c as materialized (select inv_service_id,inv_qty,inv_price from inv_services where inv_id=:id) "
    "select a.service_id,b.srv_cat_name||' '||a.service_name,coalesce(c.inv_qty,0),"
    "coalesce(c.inv_price,a.service_price) from services a "
    "inner join service_category b on a.service_parentid=b.srv_cat_id "
    "left join c on c.inv_service_id=a.service_id order by b.srv_cat_name,a.service_name");
const QString kPaymentsSql = QStringLiteral("select inv_pay_date,inv_pay_amount,inv_pay_mode_id,inv_pay_madeby_id "
                                            "from inv_payments where inv_id=:id order by inv_pay_id");
const QString kEmployeesSql =
    QStringLiteral("select emp_id,emp_firstname||' '||emp_lastname from employees order by emp_firstname,emp_lastname");

struct Figures {
    double fraction = 0;
    long long listed = 0;
    double bareOpen = 0;
    double open = 0;
    double bareClick = 0;
    double click = 0;
    double edit = 0;
};

Figures Measure(double fraction)
{
    Figures figures;
    figures.fraction = fraction;
    bench::OpenCompany(fraction);
    core::App().FinanceStartMonth = 1;
    bench::AnswerAll answers;

    // What the open reads: the default search's list, every service for a
    // new document, the employees (three lists) and the payment modes.
    sales::InvoiceSearch search;
    search.from = sales::DefaultSearchFrom(kLastDay, 1);
    search.to = kLastDay;
    const core::SqlQuery list = sales::InvoiceListQuery(search);
    figures.bareOpen = bench::BestSeconds([&] {
        figures.listed = bench::StepAndRead(list.sql, list.params);
        bench::StepAndRead(kServiceLinesSql, {{QStringLiteral(":id"), 0}});
        for (int i = 0; i < 3; ++i)
            bench::StepAndRead(kEmployeesSql);
        bench::StepAndRead(QStringLiteral("select payment_mode_id,payment_mode_name from payment_modes"));
    });

    std::unique_ptr<sales::frm_invoice> window;
    figures.open = bench::BestSecondsAfter([&] { window.reset(); },
                                           [&] {
                                               window = std::make_unique<sales::frm_invoice>();
                                               window->resize(1000, 700);
                                               window->show();
                                               bench::Settle();
                                           },
                                           4);
    if (qsizetype(window->listedDocuments().size()) != figures.listed)
        throw std::runtime_error("the window does not list the default search");

    // A click on a document in the middle of the list; the next run clicks the one below it.
    platform::ui::FlexGrid* grid = window->grd_Invoice;
    int row = grid->rows() / 2;
    int documentId = 0;
    figures.click = bench::BestSecondsAfter([] {},
                                            [&] {
                                                grid->setRow(++row);
                                                emit grid->clicked();
                                                bench::Settle();
                                                documentId = window->openedDocumentId();
                                            },
                                            6);
    if (documentId <= 0 || window->lsv_Services->count() == 0)
        throw std::runtime_error("the click opened no document");
    figures.bareClick = bench::BestSeconds(
        [&] {
            bench::StepAndRead(kServiceLinesSql, {{QStringLiteral(":id"), documentId}});
            bench::StepAndRead(kPaymentsSql, {{QStringLiteral(":id"), documentId}});
        },
        6);

    // Invoices below the clicked ones, each with one payment (so Edit is
    // offered), given 20 lines; each run opens the next and times its Edit.
    constexpr int kEditRuns = 6;
    constexpr int kEditedLines = 20;
    std::vector<int> edited;
    for (int at = row; at < grid->rows() - 1 && int(edited.size()) < kEditRuns; ++at) {
        const sales::InvoiceListRow& listed = window->listedDocuments()[size_t(at)];
        const QString payments = QStringLiteral("select count(*) from inv_payments where inv_id=:id");
        if (listed.type == sales::Invoice &&
            platform::db::Scalar(payments, {{QStringLiteral(":id"), listed.id}}).toInt() == 1)
            edited.push_back(at + 1);
    }
    if (int(edited.size()) < kEditRuns)
        throw std::runtime_error("too few invoices to edit");
    for (const int at : edited) {
        const std::pair<QString, QVariant> id{QStringLiteral(":id"), window->listedDocuments()[size_t(at - 1)].id};
        const int has =
            platform::db::Scalar(QStringLiteral("select count(*) from inv_services where inv_id=:id"), {id}).toInt();
        platform::db::Execute(
            QStringLiteral("insert into inv_services(inv_services_id,inv_id,inv_service_id,inv_qty,inv_price) "
                           "select (select max(inv_services_id) from inv_services)+row_number() over (),:id,"
                           "service_id,1,service_price from (select service_id,service_price from services "
                           "where service_id not in (select inv_service_id from inv_services where inv_id=:id) "
                           "order by service_id limit :more)"),
            {id, {QStringLiteral(":more"), kEditedLines - has}});
    }
    size_t next = 0;
    answers.texts.clear();
    figures.edit = bench::BestSecondsAfter(
        [&] {
            grid->setRow(edited[next++ % edited.size()]);
            emit grid->clicked();
            bench::Settle();
            if (!window->cmd_Modify->isEnabled() || window->lsv_Services->checkedCount() != kEditedLines)
                throw std::runtime_error("the opened invoice cannot be edited");
        },
        [&] {
            window->cmd_Modify->click();
            bench::Settle();
        },
        kEditRuns);
    if (answers.texts != QStringList(kEditRuns, sales::kEditedSuccessfully))
        throw std::runtime_error("an Edit was not stored: " + answers.texts.join(QStringLiteral(" | ")).toStdString());
    answers.texts.clear();
    answers.printAny();
    window.reset();
    bench::CloseCompany();
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    platform::sys::SetClock([] { return QDateTime(kLastDay, QTime(10, 0)); });
    std::printf("aims at full size: open < 0.8 s, click < 100 ms\n");
    std::printf("%8s %8s %10s %9s %6s %10s %9s %6s %9s\n", "size", "listed", "bare open", "open", "ratio", "bare click",
                "click", "ratio", "edit");
    bench::MeasureEachSize<Figures>(argc, argv, Measure,
                                    [](const Figures& f) {
                                        std::printf("%7.0f%% %8lld %9.3fs %8.3fs %6.2f %8.1fms %7.1fms %6.2f %7.1fms\n",
                                                    f.fraction * 100, f.listed, f.bareOpen, f.open, f.open / f.bareOpen,
                                                    f.bareClick * 1000, f.click * 1000, f.click / f.bareClick,
                                                    f.edit * 1000);
                                    },
                                    {{"bare open", &Figures::bareOpen},
                                     {"open", &Figures::open},
                                     {"bare click", &Figures::bareClick},
                                     {"click", &Figures::click},
                                     {"edit", &Figures::edit}});
    return 0;
}
