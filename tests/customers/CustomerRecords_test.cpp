// The customer file's records: a save with its children in one go, the
// duplicate tests, the rewrite of the children by an edit and the delete.
#include <gtest/gtest.h>

#include "admin/DocumentNumbers.h"
#include "customers/CustomerRecords.h"
#include "platform/db/Db.h"
#include "support/CompanyFixture.h"

using namespace customers;

namespace {

// Each test starts with two employees, two business fields and one designation, the ids that
// Entry() refers to.
class CustomerRecords : public testsupport::CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        exec(
            "insert into employees (emp_id, emp_firstname, emp_lastname) values (2, 'Bea', 'Lind'), (3, 'Cy', 'Moss')");
        exec("insert into business_fields (business_field_id, business_field_name) values (1, 'Retail'), "
             "(2, 'Transport')");
        exec("insert into designations (desig_id, desig_name) values (2, 'Buyer')");
    }

    // Pads its texts and mixes their case, and lists three contacts of which only the first has
    // both a name and a mobile, so each test sees how saving normalises and filters them.
    static CustomerEntry Entry(const QString& name, const QString& fileNo = QString())
    {
        CustomerEntry entry;
        entry.name = name;
        entry.fileNo = fileNo;
        entry.fileDate = QDate(2026, 2, 1);
        entry.grade = QStringLiteral("B");
        entry.phone = QStringLiteral(" 555-100 ");
        entry.city = QStringLiteral("new  york");
        entry.website = QStringLiteral(" WWW.Acme.COM ");
        entry.email = QStringLiteral("Sales@Acme.com ");
        entry.representatives = {2, 3};
        entry.businessFields = {2};
        entry.contacts = {
            {QStringLiteral("ann  lee"), 2, 1, QStringLiteral("0700 1"), QStringLiteral(" 22"), QStringLiteral("7")},
            {QStringLiteral("no mobile"), 0, 0, QStringLiteral("  "), {}, {}},
            {QStringLiteral(" "), 0, 0, QStringLiteral("0700 2"), {}, {}}};
        return entry;
    }

    // Saves one new customer, reports a failed check with the name, and returns the id it was
    // given.
    int store(const QString& name, double numbering = admin::kNumberingAutomatic, const QString& fileNo = {})
    {
        const SaveOutcome outcome = SaveCustomer(Entry(name, fileNo), numbering);
        EXPECT_EQ(outcome.check, CustomerCheck::Passed) << name.toStdString();
        return outcome.customerId;
    }

    int childCount(const char* table, int customerId)
    {
        return scalar(QStringLiteral("select count(*) from %1 where customer_id=:id").arg(QLatin1String(table)),
                      {{":id", customerId}})
            .toInt();
    }
};

TEST_F(CustomerRecords, SaveStoresTheCustomerWithItsChildren)
{
    // The name is trimmed, inner spaces collapsed and words capitalised, so "  acme  trading "
    // becomes "Acme Trading"; automatic numbering with no file number gives 000001.
    const int id = store(QStringLiteral("  acme  trading "));
    ASSERT_EQ(id, 1);
    EXPECT_EQ(scalar("select customer_name from customers").toString(), "Acme Trading");
    EXPECT_EQ(scalar("select customer_file from customers").toString(), "000001");
    // The phone loses its outer spaces, the city is capitalised, and the website and e-mail are
    // trimmed and lower-cased; status starts at 1.
    EXPECT_EQ(scalar("select customer_phone||'|'||customer_city||'|'||customer_website||'|'||customer_email||'|'||"
                     "customer_status||'|'||customer_date||'|'||customer_date_created from customers")
                  .toString(),
              "555-100|New York|www.acme.com|sales@acme.com|1|2026-02-01|2026-03-10");
    // Both representatives are stored in the order given.
    EXPECT_EQ(scalar("select group_concat(emp_id) from customer_reps where customer_id=1").toString(), "2,3");
    EXPECT_EQ(scalar("select group_concat(business_field_id) from customer_business_fields").toString(), "2");
    // Only the contact with a name and a mobile is stored; designation and department are ids.
    EXPECT_EQ(childCount("contact_persons", id), 1);
    EXPECT_EQ(scalar("select contact_name||'|'||contact_designation||'|'||contact_department||'|'||contact_mobile||"
                     "'|'||contact_phone||'|'||contact_extension from contact_persons")
                  .toString(),
              "Ann Lee|2|1|0700 1| 22|7");

    // The next customer draws the next number, whatever was previewed.
    EXPECT_EQ(store(QStringLiteral("Beta")), 2);
    EXPECT_EQ(scalar("select customer_file from customers where customer_id=2").toString(), "000002");
}

TEST_F(CustomerRecords, SaveWithoutBusinessFieldKeepsOneRowOfFieldZero)
{
    // With no business field chosen, the save still writes one row with field 0; a read gives that
    // back as an empty list.
    CustomerEntry entry = Entry(QStringLiteral("Acme"));
    entry.businessFields.clear();
    const int id = SaveCustomer(entry, admin::kNumberingAutomatic).customerId;
    EXPECT_EQ(scalar("select group_concat(business_field_id) from customer_business_fields where customer_id=:id",
                     {{":id", id}})
                  .toString(),
              "0");
}

TEST_F(CustomerRecords, DuplicateNamesAndFileNumbersAreRefused)
{
    // Numbering by hand keeps the given file numbers F-1 and F-2.
    store(QStringLiteral("Acme Trading"), admin::kNumberingByHand, QStringLiteral("F-1"));
    const int other = store(QStringLiteral("Beta"), admin::kNumberingByHand, QStringLiteral("F-2"));

    // Names and file numbers match ignoring case and outer spaces: " ACME trading " hits Acme
    // Trading and " f-1 " hits F-1; the refused saves add no row.
    struct Case {
        const char* name;
        const char* fileNo;
        CustomerCheck check;
    } saves[] = {
        {" ACME trading ", "F-9", CustomerCheck::DuplicateName},
        {"Gamma", " f-1 ", CustomerCheck::DuplicateFile},
    };
    for (const Case& c : saves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveCustomer(Entry(c.name, c.fileNo), admin::kNumberingByHand).check, c.check);
    }
    EXPECT_EQ(count("customers"), 2);

    // An edit may keep its own name and number, but not take another's.
    struct EditCase {
        const char* name;
        const char* fileNo;
        CustomerCheck check;
    } edits[] = {
        {"beta", " F-2 ", CustomerCheck::Passed},
        {"acme trading", "F-2", CustomerCheck::DuplicateName},
        {"Beta", "f-1", CustomerCheck::DuplicateFile},
    };
    // An edit is checked against every customer but itself, so Beta may keep beta and F-2 but may
    // take neither Acme's name nor F-1.
    for (const EditCase& c : edits) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditCustomer(other, Entry(c.name, c.fileNo)), c.check);
    }
    // The passed edit stored its padded " F-2 " trimmed, and the refused edits changed nothing.
    EXPECT_EQ(scalar("select customer_file from customers where customer_id=:id", {{":id", other}}).toString(), "F-2");
}

TEST_F(CustomerRecords, EditRewritesTheChildrenAndKeepsTheCreationDate)
{
    const int id = store(QStringLiteral("Acme"));
    // An old creation date and a new clock let the edit's two dates be told apart.
    exec("update customers set customer_date_created='2020-01-01'");
    setNow(QDateTime(QDate(2026, 4, 2), QTime(9, 0)));

    // The file number " 000001 " is trimmed and is the customer's own, so it passes.
    CustomerEntry entry = Entry(QStringLiteral("Acme Two"), QStringLiteral(" 000001 "));
    entry.representatives = {3};
    entry.businessFields.clear();
    entry.contacts = {{QStringLiteral("zed"), 0, 0, QStringLiteral("1"), {}, {}},
                      {QStringLiteral("amy"), 1, 0, QStringLiteral("2"), {}, {}}};
    // The edit replaces reps, business fields and contacts wholesale: one rep, the field-0 row,
    // and two contacts with capitalised names.
    ASSERT_EQ(EditCustomer(id, entry), CustomerCheck::Passed);

    EXPECT_EQ(scalar("select customer_name||'|'||customer_file||'|'||customer_date_created||'|'||"
                     "customer_date_modified||'|'||customer_status from customers")
                  .toString(),
              "Acme Two|000001|2020-01-01|2026-04-02|1");
    EXPECT_EQ(scalar("select group_concat(emp_id) from customer_reps").toString(), "3");
    EXPECT_EQ(scalar("select group_concat(business_field_id) from customer_business_fields").toString(), "0");
    const std::optional<StoredCustomer> read = ReadCustomer(id);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->entry.contacts.size(), 2u);
    EXPECT_EQ(read->entry.contacts[0].name, "Zed");
    EXPECT_EQ(read->entry.contacts[1].designation, 1);
    EXPECT_TRUE(read->entry.businessFields.empty());
}

TEST_F(CustomerRecords, AFailureInsideTheSaveLeavesNothingBehind)
{
    // A parent chosen earlier that has gone since: the edit stops and changes nothing.
    const int id = store(QStringLiteral("Acme"));
    // With parentCompany and representatives cleared the edit throws DbError; the name stays Acme
    // and both old reps remain, so the edit's deletes and writes are undone together.
    CustomerEntry entry = Entry(QStringLiteral("Renamed"), QStringLiteral("000001"));
    entry.parentCompany.reset();
    entry.representatives = {};
    EXPECT_THROW(EditCustomer(id, entry), platform::db::DbError);
    EXPECT_EQ(scalar("select customer_name from customers").toString(), "Acme");
    EXPECT_EQ(childCount("customer_reps", id), 2);

    // A key collision in the children rolls the whole new customer back.
    exec("create trigger no_reps before insert on customer_reps begin select raise(abort, 'reps refused'); end");
    // The trigger aborts the reps insert; the new customer and its business field row are rolled
    // back, leaving only the first customer's single row in each table.
    EXPECT_THROW(SaveCustomer(Entry(QStringLiteral("Beta")), admin::kNumberingAutomatic), platform::db::DbError);
    EXPECT_EQ(count("customers"), 1);
    EXPECT_EQ(count("customer_business_fields"), 1);
}

TEST_F(CustomerRecords, DeleteRemovesChildrenAndCallsAndFreesDaughterCompanies)
{
    // A daughter points at the parent, and each has one appointment.
    const int parent = store(QStringLiteral("Parent"));
    CustomerEntry daughter = Entry(QStringLiteral("Daughter"));
    daughter.parentCompany = parent;
    const int daughterId = SaveCustomer(daughter, admin::kNumberingAutomatic).customerId;
    exec("insert into appointments (app_id, app_customer_id) values (1, :p), (2, :d)",
         {{":p", parent}, {":d", daughterId}});

    EXPECT_FALSE(CustomerHasInvoices(parent));
    // The delete goes ahead because the parent has no invoices.
    DeleteCustomer(parent);

    for (const char* table : {"contact_persons", "customer_business_fields", "customer_reps"})
        EXPECT_EQ(childCount(table, parent), 0) << table;
    EXPECT_EQ(scalar("select count(*) from customers where customer_id=:id", {{":id", parent}}).toInt(), 0);
    // The parent's appointment goes; the daughter's stays.
    EXPECT_EQ(scalar("select group_concat(app_id) from appointments").toString(), "2");
    // The daughter is freed: its parent becomes 0 while its own contacts stay.
    EXPECT_EQ(
        scalar("select customer_parent_company from customers where customer_id=:id", {{":id", daughterId}}).toInt(),
        0);
    EXPECT_EQ(childCount("contact_persons", daughterId), 1);
}

TEST_F(CustomerRecords, AnyDocumentKindGuardsTheCustomer)
{
    const int id = store(QStringLiteral("Acme"));
    // Invoice types 1, 2 and 3 each guard the customer alone, as the table is emptied before each.
    for (int type : {1, 2, 3}) {
        exec("delete from invoices");
        exec("insert into invoices (inv_id, inv_customer_id, inv_type) values (1, :id, :t)",
             {{":id", id}, {":t", type}});
        EXPECT_TRUE(CustomerHasInvoices(id)) << type;
    }
}

TEST_F(CustomerRecords, ReadsABareCustomerOfTheSalesCallDialog)
{
    // A bare row with only name, phone and status, and no file number.
    exec("insert into customers (customer_id, customer_name, customer_phone, customer_status) values "
         "(7, 'Walk In', '123', 1)");
    const std::optional<StoredCustomer> read = ReadCustomer(7);
    ASSERT_TRUE(read);
    // The missing file number is flagged, and the other fields read as empty or 0.
    EXPECT_TRUE(read->fileNoMissing);
    EXPECT_EQ(read->entry.grade, "");
    EXPECT_EQ(read->entry.country, 0);
    EXPECT_EQ(read->entry.parentCompany, 0);
    EXPECT_TRUE(read->entry.representatives.empty());
    // An id with no row gives an empty optional.
    EXPECT_FALSE(ReadCustomer(8));
}

} // namespace
