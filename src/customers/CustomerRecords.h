#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QString>

// The customer file: one row of `customers` with its contact persons, its
// representatives (employees who look after it) and its business fields.
// The child rows are always written as a whole, so an edit rewrites them.
namespace customers {

// The longest customer note that is kept.
inline constexpr int kCustomerNotesLength = 255;
inline const QString kCustomerExists = QStringLiteral("This customer already exists");
inline const QString kCustomerFileExistsOnSave = QStringLiteral("The Customer File Number already exists");
inline const QString kCustomerFileExistsOnEdit = QStringLiteral("This File Number already exists");
inline const QString kParentCompanyGone =
    QStringLiteral("The parent company no longer exists; choose a parent company");
inline const QString kCustomerHasInvoices = QStringLiteral("This customer linked with invoice(s). Cannot delete");

// One contact person as the screen holds it; designation and department are ids (0 for none).
struct ContactPerson {
    QString name;
    int designation = 0;
    int department = 0;
    QString mobile;
    QString phone;
    QString extension;
};

// A customer as typed on the Customer File screen.
struct CustomerEntry {
    QString name;
    std::optional<int> parentCompany = 0; // none when the chosen parent is gone
    QString fileNo;
    QDate fileDate;
    QString grade;
    QString phone;
    QString fax;
    QString address;
    QString city;
    QString state;
    QString zip;
    int country = 0;
    QString website;
    QString email;
    QString notes;
    std::vector<int> representatives; // emp_id of each ticked employee
    std::vector<int> businessFields;  // business_field_id of each ticked field
    std::vector<ContactPerson> contacts;
};

enum class CustomerCheck { Passed, DuplicateName, DuplicateFile };

struct SaveOutcome {
    CustomerCheck check = CustomerCheck::Passed;
    int customerId = 0; // the new key when stored
};

// Stores a new customer with its children in one transaction. A record the
// entry names (parent company, representative, business field, a contact's
// designation or department) that is gone raises NamedRecordGone. With a
// numbering choice of 0 or above the File # is drawn inside the transaction,
// whatever the screen previewed; below 0 the typed File # is taken.
// Throws platform::db::DbError (nothing stored).
SaveOutcome SaveCustomer(const CustomerEntry& entry, double numberingId);

// Updates a customer and rewrites its children in one transaction; the
// duplicate tests look only at the other customers. A customer another user
// deleted raises platform::db::RecordGone before any test. Throws DbError
// (nothing changed).
CustomerCheck EditCustomer(int customerId, const CustomerEntry& entry);

// True while a quotation, invoice or receipt names the customer.
bool CustomerHasInvoices(int customerId);

// Removes a customer with its children and sales calls; customers that name
// it as their parent company get none. One transaction, which refuses
// (false, nothing deleted) while a document names the customer; throws DbError.
bool DeleteCustomer(int customerId);

// A stored customer as the screen shows it. A customer made bare by the
// sales-call dialog has no File # yet (fileNoMissing) and no grade.
struct StoredCustomer {
    CustomerEntry entry;
    bool fileNoMissing = false;
};

// Nothing when the key is unknown.
std::optional<StoredCustomer> ReadCustomer(int customerId);

} // namespace customers
