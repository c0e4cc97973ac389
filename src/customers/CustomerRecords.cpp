/*
 * Stores, edits, deletes and reads customers together with their child rows in customer_reps,
 * customer_business_fields and contact_persons. Each write runs in one transaction: first the
 * duplicate tests on the trimmed name and File #, compared without case, then a check that every
 * record the entry names still exists, then the main row and its children. An edit deletes all
 * child rows and inserts them again from the entry, and every new row takes its key from
 * core::NextId. ReadCustomer turns the stored form back into an entry, dropping the placeholder
 * business field 0 that InsertChildren writes for a customer with none. An early return or throw
 * leaves the transaction uncommitted.
 */
#include "customers/CustomerRecords.h"

#include "admin/DocumentNumbers.h"
#include "core/DataRoutines.h"
#include "core/InputRoutines.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace customers {

using platform::db::DbError;
using platform::db::Execute;
using platform::db::Scalar;
using platform::db::Statement;

namespace {

// The stored form of a name: trimmed, each word with a capital.
QString StoredName(const QString& typed)
{
    return core::ProperCase(typed.trimmed());
}

// True when a customer other than exceptId has the name, compared trimmed and without case.
// SaveCustomer passes 0; EditCustomer passes the customer's own key, so keeping its own name is no
// clash.
bool NameTaken(const QString& name, int exceptId)
{
    return Scalar(QStringLiteral("select customer_id from customers where trim(customer_name)=:name collate nocase "
                                 "and customer_id<>:id"),
                  {{":name", name}, {":id", exceptId}})
        .isValid();
}

// The same test for the File #: it matches other customers whose stored File # trims to the same
// text, whatever its case.
bool FileTaken(const QString& fileNo, int exceptId)
{
    return Scalar(QStringLiteral("select customer_id from customers where trim(customer_file)=:file collate nocase "
                                 "and customer_id<>:id"),
                  {{":file", fileNo}, {":id", exceptId}})
        .isValid();
}

// The parent as stored, with 0 for none. An empty optional raises DbError, not NamedRecordGone,
// and RequireNamedRecords reaches it only after both duplicate tests.
int ParentOf(const CustomerEntry& entry)
{
    // A parent that no longer exists must be chosen again before the customer can be stored.
    if (!entry.parentCompany)
        throw DbError(kParentCompanyGone);
    return *entry.parentCompany;
}

// Binds every column that the insert and the update share; each caller binds :id itself. Text is
// shaped here: phone, fax and zip are trimmed, website and email are trimmed and lower-cased,
// name, address, city and state go through ProperCase, and notes are trimmed and then cut to
// kCustomerNotesLength (255) characters. On insert, :today fills both the created and the modified
// date.
void BindFields(Statement& statement, const CustomerEntry& entry, const QString& fileNo)
{
    statement.bind({{":name", StoredName(entry.name)},
                    {":parent", ParentOf(entry)},
                    {":file", fileNo},
                    {":date", platform::db::DateValue(entry.fileDate)},
                    {":grade", entry.grade},
                    {":phone", entry.phone.trimmed()},
                    {":fax", entry.fax.trimmed()},
                    {":address", core::ProperCase(entry.address)},
                    {":city", core::ProperCase(entry.city)},
                    {":state", core::ProperCase(entry.state)},
                    {":zip", entry.zip.trimmed()},
                    {":country", entry.country},
                    {":website", entry.website.trimmed().toLower()},
                    {":email", entry.email.trimmed().toLower()},
                    {":notes", entry.notes.trimmed().left(kCustomerNotesLength)},
                    {":today", platform::db::DateValue(platform::sys::Today())}});
}

// Every record the customer names must still be there (inside the save's
// transaction): its parent company, representatives, business fields and the
// designations and departments of its contact persons.
void RequireNamedRecords(const CustomerEntry& entry)
{
    // A parent of 0 (none) needs no test; any other parent must be a stored customer.
    if (ParentOf(entry) > 0 &&
        !Scalar(QStringLiteral("select 1 from customers where customer_id=:id"), {{":id", ParentOf(entry)}}).isValid())
        throw platform::db::NamedRecordGone(kParentCompanyGone);
    // The designation and department of every contact are tested, even for contacts that
    // InsertChildren later skips for a missing name or mobile.
    for (int employee : entry.representatives)
        core::RequireNamedRecord(core::NamedRecord::Employee, employee);
    for (int field : entry.businessFields)
        core::RequireNamedRecord(core::NamedRecord::BusinessField, field);
    for (const ContactPerson& contact : entry.contacts) {
        core::RequireNamedRecord(core::NamedRecord::Designation, contact.designation);
        core::RequireNamedRecord(core::NamedRecord::Department, contact.department);
    }
}

// Writes the child rows of a customer that has none yet: SaveCustomer has just made the customer,
// and EditCustomer has run DeleteChildren first. Each row takes its own key from NextId.
void InsertChildren(int customerId, const CustomerEntry& entry)
{
    for (int employee : entry.representatives)
        Execute(QStringLiteral("insert into customer_reps(customer_rep_id,customer_id,emp_id) values(:key,:id,:emp)"),
                {{":key", core::NextId(QStringLiteral("customer_reps"), QStringLiteral("customer_rep_id"))},
                 {":id", customerId},
                 {":emp", employee}});

    // A customer without a business field keeps one row with field 0.
    std::vector<int> fields = entry.businessFields;
    if (fields.empty())
        fields.push_back(0);
    for (int field : fields)
        Execute(QStringLiteral("insert into customer_business_fields(customer_business_fields_id,customer_id,"
                               "business_field_id) values(:key,:id,:field)"),
                {{":key", core::NextId(QStringLiteral("customer_business_fields"),
                                       QStringLiteral("customer_business_fields_id"))},
                 {":id", customerId},
                 {":field", field}});

    // Rows without a name or a mobile number are left out.
    for (const ContactPerson& contact : entry.contacts) {
        if (contact.name.trimmed().isEmpty() || contact.mobile.trimmed().isEmpty())
            continue;
        Execute(QStringLiteral("insert into contact_persons(contact_id,customer_id,contact_name,contact_designation,"
                               "contact_department,contact_mobile,contact_phone,contact_extension) "
                               "values(:key,:id,:name,:designation,:department,:mobile,:phone,:extension)"),
                {{":key", core::NextId(QStringLiteral("contact_persons"), QStringLiteral("contact_id"))},
                 {":id", customerId},
                 {":name", core::ProperCase(contact.name)},
                 {":designation", contact.designation},
                 {":department", contact.department},
                 {":mobile", contact.mobile},
                 {":phone", contact.phone},
                 {":extension", contact.extension}});
    }
}

// Removes all three kinds of child row, so InsertChildren can write the entry's set in their
// place.
void DeleteChildren(int customerId)
{
    for (const char* table : {"customer_reps", "customer_business_fields", "contact_persons"})
        Execute(QStringLiteral("delete from %1 where customer_id=:id").arg(QLatin1String(table)),
                {{":id", customerId}});
}

// A null column gives a null QString.
QString Text(const Statement& row, const char* column)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// The tests run in order: name, then File #, then the named records. The first to fail returns its
// check or throws, and nothing is committed.
SaveOutcome SaveCustomer(const CustomerEntry& entry, double numberingId)
{
    // The tests run inside the transaction: another user's save cannot slip in between.
    platform::db::Transaction transaction;
    if (NameTaken(StoredName(entry.name), 0))
        return {CustomerCheck::DuplicateName, 0};
    const int customerId = core::NextId(QStringLiteral("customers"), QStringLiteral("customer_id"));
    // A numberingId below 0 takes the typed File #, trimmed; 0 or above draws the next number from
    // the numbering with that id.
    const QString fileNo = numberingId < 0 ? entry.fileNo.trimmed()
                                           : admin::DrawDocumentNumber(QStringLiteral("customers"),
                                                                       QStringLiteral("customer_file"), numberingId);
    // A drawn number is tested as well, so a number that another customer already holds as a typed
    // File # gives DuplicateFile.
    if (FileTaken(fileNo, 0))
        return {CustomerCheck::DuplicateFile, 0};
    RequireNamedRecords(entry);

    Statement insert(QStringLiteral(
        "insert into customers(customer_id,customer_name,customer_parent_company,customer_file,customer_date,"
        "customer_grade,customer_phone,customer_fax,customer_address,customer_city,customer_state,customer_zip,"
        "customer_country,customer_website,customer_email,customer_notes,customer_status,customer_date_created,"
        "customer_date_modified) values(:id,:name,:parent,:file,:date,:grade,:phone,:fax,:address,:city,:state,"
        ":zip,:country,:website,:email,:notes,1,:today,:today)"));
    BindFields(insert, entry, fileNo);
    // Bound after BindFields because :id is not among its fields.
    insert.bind(QStringLiteral(":id"), customerId).exec();
    InsertChildren(customerId, entry);
    // Committed only once the main row and all its children are written.
    transaction.commit();
    return {CustomerCheck::Passed, customerId};
}

CustomerCheck EditCustomer(int customerId, const CustomerEntry& entry)
{
    platform::db::Transaction transaction;
    // A customer that is gone is said to be gone before anything else: its
    // File # may meanwhile belong to a customer another user saved.
    if (!Scalar(QStringLiteral("select 1 from customers where customer_id=:id"), {{":id", customerId}}).isValid())
        throw platform::db::RecordGone();
    // Passing customerId leaves the customer itself out, so an unchanged name or File # is no
    // clash.
    if (NameTaken(StoredName(entry.name), customerId))
        return CustomerCheck::DuplicateName;
    // An edit always keeps the typed File #; the numbering is used only for new customers.
    const QString fileNo = entry.fileNo.trimmed();
    if (FileTaken(fileNo, customerId))
        return CustomerCheck::DuplicateFile;
    RequireNamedRecords(entry);
    Statement update(QStringLiteral(
        "update customers set customer_file=:file,customer_name=:name,customer_parent_company=:parent,"
        "customer_date=:date,customer_grade=:grade,customer_phone=:phone,customer_fax=:fax,"
        "customer_address=:address,customer_city=:city,customer_state=:state,customer_zip=:zip,"
        "customer_country=:country,customer_website=:website,customer_email=:email,customer_notes=:notes,"
        "customer_date_modified=:today where customer_id=:id"));
    BindFields(update, entry, fileNo);
    update.bind(QStringLiteral(":id"), customerId).exec();
    platform::db::RequireChanged(update.numRowsAffected());
    // The children are replaced as a whole: rows the entry no longer names are gone, and rows it
    // still names get new keys.
    DeleteChildren(customerId);
    InsertChildren(customerId, entry);
    transaction.commit();
    return CustomerCheck::Passed;
}

bool CustomerHasInvoices(int customerId)
{
    return Scalar(QStringLiteral("select inv_id from invoices where inv_customer_id=:id"), {{":id", customerId}})
        .isValid();
}

// Child rows go before the customer row. The customer delete must remove a row, as RequireChanged
// checks, and only after it are the appointments and daughter companies changed.
bool DeleteCustomer(int customerId)
{
    platform::db::Transaction transaction;
    // Asked again here: another user may have invoiced the customer since the window asked.
    if (CustomerHasInvoices(customerId))
        return false;
    for (const char* table : {"contact_persons", "customer_business_fields", "customer_reps"})
        Execute(QStringLiteral("delete from %1 where customer_id=:id").arg(QLatin1String(table)),
                {{":id", customerId}});
    platform::db::RequireChanged(
        Execute(QStringLiteral("delete from customers where customer_id=:id"), {{":id", customerId}}));
    Execute(QStringLiteral("delete from appointments where app_customer_id=:id"), {{":id", customerId}});
    // Its daughter companies would otherwise name a parent that is gone.
    Execute(QStringLiteral("update customers set customer_parent_company=0 where customer_parent_company=:id"),
            {{":id", customerId}});
    transaction.commit();
    return true;
}

// Nothing when no customers row has the key. The child rows come from separate queries, with the
// contacts in contact_id order.
std::optional<StoredCustomer> ReadCustomer(int customerId)
{
    Statement row(QStringLiteral(
        "select customer_name,customer_parent_company,customer_file,customer_date,customer_grade,customer_phone,"
        "customer_fax,customer_address,customer_city,customer_state,customer_zip,customer_country,"
        "customer_website,customer_email,customer_notes from customers where customer_id=:id"));
    row.bind(QStringLiteral(":id"), customerId).exec();
    if (!row.next())
        return std::nullopt;

    StoredCustomer stored;
    CustomerEntry& entry = stored.entry;
    entry.name = Text(row, "customer_name");
    // A null parent reads as 0 (none), so after a read the optional always holds a value.
    entry.parentCompany = row.value(QStringLiteral("customer_parent_company")).toInt();
    // Tested on the raw value before Text runs, because Text's result would not show whether the
    // column was null.
    stored.fileNoMissing = row.value(QStringLiteral("customer_file")).isNull();
    entry.fileNo = Text(row, "customer_file");
    entry.fileDate = platform::db::ParseDate(row.value(QStringLiteral("customer_date")));
    entry.grade = Text(row, "customer_grade");
    entry.phone = Text(row, "customer_phone");
    entry.fax = Text(row, "customer_fax");
    entry.address = Text(row, "customer_address");
    entry.city = Text(row, "customer_city");
    entry.state = Text(row, "customer_state");
    entry.zip = Text(row, "customer_zip");
    entry.country = row.value(QStringLiteral("customer_country")).toInt();
    entry.website = Text(row, "customer_website");
    entry.email = Text(row, "customer_email");
    entry.notes = Text(row, "customer_notes");

    Statement reps(QStringLiteral("select emp_id from customer_reps where customer_id=:id"));
    for (reps.bind(QStringLiteral(":id"), customerId).exec(); reps.next();)
        entry.representatives.push_back(reps.value(0).toInt());
    Statement fields(QStringLiteral("select business_field_id from customer_business_fields where customer_id=:id"));
    // Business field 0 is the placeholder that InsertChildren writes for none, so it is skipped: a
    // customer saved with no fields reads back with an empty list.
    for (fields.bind(QStringLiteral(":id"), customerId).exec(); fields.next();)
        if (fields.value(0).toInt() != 0)
            entry.businessFields.push_back(fields.value(0).toInt());
    Statement contacts(QStringLiteral("select contact_name,contact_designation,contact_department,contact_mobile,"
                                      "contact_phone,contact_extension from contact_persons where customer_id=:id "
                                      "order by contact_id"));
    // Designation and department are read by their position (1 and 2), the text columns by name
    // through Text.
    for (contacts.bind(QStringLiteral(":id"), customerId).exec(); contacts.next();)
        entry.contacts.push_back({Text(contacts, "contact_name"), contacts.value(1).toInt(), contacts.value(2).toInt(),
                                  Text(contacts, "contact_mobile"), Text(contacts, "contact_phone"),
                                  Text(contacts, "contact_extension")});
    return stored;
}

} // namespace customers
