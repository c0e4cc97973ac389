// Two copies of the program on one company file: both save documents,
// customers and expenses at the same moment, every save succeeds, and no key
// or document number repeats. The copies are two processes of this test
// program, each running the Writer test on the shared file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "admin/DocumentNumbers.h"
#include "core/AppState.h"
#include "customers/CustomerRecords.h"
#include "finance/Expenses.h"
#include "platform/db/Db.h"
#include "sales/SalesRecords.h"
#include "support/CompanyFixture.h"
#include "support/CopyProcess.h"

namespace {

// These are the environment variables through which SavingAtOnce hands each copy the shared file's
// path, the copy's own name (first or second) and the folder for the handshake files.
const char* const kSharedFile = "VELLMARK_SHARED_COMPANY";
const char* const kWriterName = "VELLMARK_WRITER";
const char* const kSignals = "VELLMARK_SIGNALS";
// These are the rounds per copy: with two copies, every table checked at the end expects 2 * 40 =
// 80 new rows.
constexpr int kRounds = 40;

class TwoUsers : public testsupport::CompanyFixture {};

// One copy of the program: saves kRounds documents, customers and expenses.
TEST_F(TwoUsers, Writer)
{
    const QString shared = qEnvironmentVariable(kSharedFile);
    const QString writer = qEnvironmentVariable(kWriterName);
    // The variable is empty when the runner starts this test itself, so Writer only works inside a
    // copy.
    if (shared.isEmpty())
        GTEST_SKIP() << "run by SavingAtOnce as one of its two copies";
    platform::db::OpenDatabase(shared);
    // Both copies start saving at the same moment: once both stand ready.
    const QDir handshake(qEnvironmentVariable(kSignals));
    // Touching a file named after this copy tells the parent that the copy has the file open; the
    // parent touches go only once both copies are ready.
    testsupport::TouchFile(handshake.filePath(writer));
    ASSERT_TRUE(testsupport::WaitForFile(handshake.filePath(QStringLiteral("go"))));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        sales::DocumentEntry document;
        document.customerId = 1;
        document.employeeId = 1;
        document.date = QDate(2026, 3, 10);
        document.choice = sales::Invoice;
        // Automatic numbering has to replace this text: if every document kept it, SavingAtOnce
        // would count 1 distinct number, not 80.
        document.number = QStringLiteral("preview");
        document.lines = {{1, 1, 100, true}};
        document.fees = 100;
        document.paid = 40;
        document.status = sales::PartiallyPaid;
        // SavingAtOnce expects each stored document to add exactly one row to inv_services and one
        // to inv_payments.
        const sales::SaveOutcome saved = sales::SaveDocument(document, {}, admin::kNumberingAutomatic);
        ASSERT_EQ(saved.result, sales::SaveResult::Stored);

        customers::CustomerEntry customer;
        // The copy's name keeps the two copies' customers apart and matches the '% customer %'
        // filter of the customer file check.
        customer.name = QStringLiteral("%1 customer %2").arg(writer).arg(round);
        ASSERT_EQ(customers::SaveCustomer(customer, admin::kNumberingAutomatic).check,
                  customers::CustomerCheck::Passed);

        finance::ExpenseEntry expense;
        expense.categoryId = 1;
        expense.details = QStringLiteral("%1 expense %2").arg(writer).arg(round);
        expense.quantity = 1;
        expense.price = 10;
        expense.date = QDate(2026, 3, 10);
        // A key above zero means the expense was stored.
        ASSERT_GT(finance::InsertExpense(expense), 0);
    }
    EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(TwoUsers, SavingAtOnce)
{
    if (!qEnvironmentVariable(kSharedFile).isEmpty())
        GTEST_SKIP() << "a copy does not start copies";
    // The customer, service and category every save names.
    exec("insert into customers(customer_id,customer_name,customer_file,customer_status) values(1,'Acme','F-1',1)");
    exec("insert into services(service_id,service_name,service_parentid,service_status) values(1,'Audit',0,1)");
    exec("insert into expense_category(exp_cat_id,exp_name,exp_parentid,exp_status) values(1,'Travel',0,1)");
    // The customers are counted first because the company file may already hold some; the check at
    // the end expects exactly 80 more.
    const int customersBefore = count("customers");
    std::vector<std::unique_ptr<QProcess>> copies;
    const QTemporaryDir folder;
    const QDir handshake(folder.path());
    const char* const writers[] = {"first", "second"};
    for (const char* writer : writers) {
        auto copy = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kSharedFile, databasePath());
        environment.insert(kWriterName, writer);
        environment.insert(kSignals, handshake.path());
        copy->setProcessEnvironment(environment);
        // Merged channels let readAll return everything the copy wrote, for the failure messages.
        copy->setProcessChannelMode(QProcess::MergedChannels);
        // The copy is this same test program, run on the Writer test alone.
        copy->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TwoUsers.Writer")});
        ASSERT_TRUE(copy->waitForStarted());
        copies.push_back(std::move(copy));
    }
    for (size_t copy = 0; copy < copies.size(); ++copy)
        ASSERT_TRUE(testsupport::WaitForFile(handshake.filePath(writers[copy]), copies[copy].get()))
            << copies[copy]->readAll().toStdString();
    // The go file is touched only after both ready files exist, so both copies enter their save
    // loops together.
    testsupport::TouchFile(handshake.filePath("go"));
    for (auto& copy : copies) {
        ASSERT_TRUE(copy->waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(copy->readAll());
        EXPECT_EQ(copy->exitCode(), 0) << output.toStdString();
        // A copy that skipped Writer also exits with 0, so the summary must report one passed
        // test.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }

    EXPECT_EQ(count("invoices"), 2 * kRounds);
    // As many distinct numbers as documents means no document number was given twice.
    EXPECT_EQ(scalar("select count(distinct inv_number) from invoices").toInt(), 2 * kRounds);
    EXPECT_EQ(count("inv_payments"), 2 * kRounds);
    EXPECT_EQ(count("inv_services"), 2 * kRounds);
    EXPECT_EQ(count("customers"), customersBefore + 2 * kRounds);
    // The customer files of the 80 customers the copies saved must all differ.
    EXPECT_EQ(
        scalar("select count(distinct customer_file) from customers where customer_name like '% customer %'").toInt(),
        2 * kRounds);
    EXPECT_EQ(count("expenses"), 2 * kRounds);
    // Exactly 40 expenses carry the second copy's name, so that copy stored all of its rounds.
    EXPECT_EQ(scalar("select count(*) from expenses where exp_details like 'second expense %'").toInt(), kRounds);
}

} // namespace
