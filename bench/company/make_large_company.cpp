// Generates a large company database for the benchmarks:
//   make_large_company OUTPUT.db [FRACTION [SEED]]
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "LargeCompany.h"

// Exit codes: 2 for a wrong argument count, 1 when generating the company throws, 0 on success.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: make_large_company OUTPUT.db [FRACTION [SEED]]\n"
                             "  FRACTION of 100,000 customers, 300,000 documents... (default 1)\n");
        return 2;
    }
    bench::CompanyOptions options;
    // FRACTION and SEED are positional, so a seed can only be given after a fraction; an argument
    // left out keeps its default from CompanyOptions.
    if (argc >= 3)
        options.fraction = std::atof(argv[2]);
    if (argc >= 4)
        options.seed = std::strtoull(argv[3], nullptr, 10);
    // The timer spans the whole generation, from making the file to filling it, and its
    // milliseconds are printed as seconds with one decimal.
    QElapsedTimer timer;
    timer.start();
    try {
        const bench::GeneratedCompany made = bench::GenerateCompany(QString::fromLocal8Bit(argv[1]), options);
        std::printf("%lld customers (%lld contacts), %lld services, %lld employees, %lld documents with %lld lines "
                    "and %lld payments, %lld expenses, %lld sales calls, %lld attendance rows (%lld time entries), "
                    "%lld forecasts, %lld expense forecasts, %lld tasks in %.1f s\n",
                    made.customers, made.contacts, made.services, made.employees, made.documents, made.documentLines,
                    made.payments, made.expenses, made.appointments, made.attendance, made.timeEntries, made.forecasts,
                    made.expenseForecasts, made.tasks, timer.elapsed() / 1000.0);
    } catch (const std::exception& error) {
        // Any std::exception ends the run with its message on stderr.
        std::fprintf(stderr, "make_large_company: %s\n", error.what());
        return 1;
    }
    return 0;
}
