// The Customer File on a large company: opening the window (its lists
// filled and the customer grid painted), a Save, an Edit, and the number
// drawn for a new file, against the bare SQL of the lists it shows.
//   build/bench/CustomerFile_bench [FRACTION...]
#include <cstdio>

#include <QApplication>
#include <QLineEdit>
#include <QListWidgetItem>

#include "BenchSupport.h"
#include "admin/DocumentNumbers.h"
#include "customers/CustomerSearch.h"
#include "customers/frm_Customer_File.h"
#include "platform/db/Db.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListBox.h"

namespace {

const QString kParentSql =
    QStringLiteral("select customer_id as code,customer_name as name from customers order by customer_name");

// Times are in seconds, and memory and text are in MiB. The printed row shows save, edit and
// number in milliseconds.
struct Figures {
    double fraction = 0;
    double bare = 0;
    double open = 0;
    double paint = 0;
    double save = 0;
    double edit = 0;
    double number = 0;
    double memory = 0;
    double text = 0;
};

// A list's values as stored (texts in UTF-8), in MiB: the least a window
// showing it keeps.
double ListTextMiB(const QString& sql)
{
    // Counts each value as the bytes its text would take. An integer counts its decimal digits, so
    // 12345 counts 5 bytes. A real counts its text at 15 significant digits. Any other value
    // counts its stored size.
    platform::db::RowReader reader(platform::db::Connection(), sql);
    double bytes = 0;
    while (reader.next())
        for (int column = 0; column < reader.columnCount(); ++column) {
            using Type = platform::db::RowReader::RawValue::Type;
            const platform::db::RowReader::RawValue value = reader.rawValue(column);
            if (value.type == Type::Integer)
                bytes += double(QByteArray::number(value.integer).size());
            else if (value.type == Type::Real)
                bytes += double(QByteArray::number(value.real, 'g', 15).size());
            else
                bytes += value.size;
        }
    // 1024 × 1024 bytes make one MiB, so 2,097,152 bytes give 2.0.
    return bytes / (1024.0 * 1024.0);
}

Figures Measure(double fraction)
{
    Figures figures;
    figures.fraction = fraction;
    bench::OpenCompany(fraction);
    bench::AnswerAll answers;
    // With an empty filter, CustomerListQuery gives the list's SQL. The bare figure steps it and
    // the parent list's SQL together.
    const QString listSql = customers::CustomerListQuery({}).sql;
    figures.bare = bench::BestSeconds([&] {
        bench::StepAndRead(listSql);
        bench::StepAndRead(kParentSql);
    });

    figures.text = ListTextMiB(listSql) + ListTextMiB(kParentSql);
    // Memory: what the first window takes, shown with its lists filled.
    std::unique_ptr<customers::frm_Customer_File> window;
    // The memory figure is the rise in resident memory across the first window's creation, show
    // and settle. The printed ratio sets it against text: 12 MiB over 4 MiB of text prints 3.00.
    const double before = bench::ResidentMiB();
    window = std::make_unique<customers::frm_Customer_File>();
    window->show();
    bench::Settle();
    figures.memory = bench::ResidentMiB() - before;
    // The previous window is destroyed and settled outside the clock. The timed part builds, shows
    // and settles a window and repaints its grid, so open includes one paint. The printed ratio
    // subtracts paint before dividing by bare.
    figures.open = bench::BestSecondsAfter(
        [&] {
            window.reset();
            bench::Settle();
        },
        [&] {
            window = std::make_unique<customers::frm_Customer_File>();
            window->show();
            bench::Settle();
            window->grd_Customers->repaint();
        });
    // The paint alone, repeated on the window left by the last open.
    figures.paint = bench::BestSeconds([&] { window->grd_Customers->repaint(); });

    // serial makes each saved name different, "Benchmark Customer 1", "2" and so on. It keeps
    // counting in the edit loop, so each edit also writes a new phone text.
    int serial = 0;
    figures.save = bench::BestSeconds(
        [&] {
            ++serial;
            window->txt_CustomerName->setText(QStringLiteral("Benchmark Customer %1").arg(serial));
            window->txt_Phone->setText(QStringLiteral("555-0100"));
            window->lst_CompanyRep->item(0)->setCheckState(Qt::Checked);
            window->txt_ContactPerson->setText(QStringLiteral("Ann Lee"));
            window->txt_ContactPersonMobile->setText(QStringLiteral("555-0101"));
            // A disabled Save throws and ends the measure, rather than timing a click that does
            // nothing.
            if (!window->cmd_Save->isEnabled())
                throw std::runtime_error("Save is not enabled");
            window->cmd_Save->click();
            bench::Settle();
        },
        5);

    // Edit: the customer in the middle of the list is clicked, changed and saved.
    figures.edit = bench::BestSeconds(
        [&] {
            platform::ui::FlexGrid* grid = window->grd_Customers;
            // Integer division picks the middle row: a grid of 1001 rows selects row 500. The
            // clicked signal is emitted directly in place of a mouse click.
            grid->setRow(grid->rows() / 2);
            emit grid->clicked();
            window->txt_Phone->setText(QStringLiteral("555-%1").arg(++serial));
            if (!window->cmd_Modify->isEnabled())
                throw std::runtime_error("Edit is not enabled");
            window->cmd_Modify->click();
            bench::Settle();
        },
        5);

    figures.number = bench::BestSeconds(
        [] { admin::DrawDocumentNumber(QStringLiteral("customers"), QStringLiteral("customer_file"), 0); }, 5);
    // Every answered message is expected to contain "Successfully". Otherwise all the texts are
    // printed to stderr, joined by " | ".
    if (answers.texts.filter(QStringLiteral("Successfully")).size() != answers.texts.size())
        std::fprintf(stderr, "unexpected messages: %s\n", qPrintable(answers.texts.join(QStringLiteral(" | "))));
    window.reset();
    bench::CloseCompany();
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::OffscreenUnlessSet();
    QApplication application(argc, argv);
    std::printf("%8s %9s %9s %9s %6s %9s %9s %9s %9s %9s %6s\n", "size", "bare SQL", "open", "paint", "ratio", "save",
                "edit", "number", "memory", "text", "ratio");
    bench::MeasureEachSize<Figures>(
        argc, argv, Measure,
        [](const Figures& f) {
            std::printf("%7.0f%% %8.3fs %8.3fs %8.3fs %6.2f %8.1fms %8.1fms %8.2fms %6.1fMiB %6.1fMiB %6.2f\n",
                        f.fraction * 100, f.bare, f.open, f.paint, (f.open - f.paint) / f.bare, f.save * 1000,
                        f.edit * 1000, f.number * 1000, f.memory, f.text, f.memory / f.text);
        },
        {{"bare", &Figures::bare},
         {"open", &Figures::open},
         {"save", &Figures::save},
         {"edit", &Figures::edit},
         {"number", &Figures::number}});
    return 0;
}
