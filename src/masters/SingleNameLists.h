#pragma once

#include <vector>

#include <QString>
#include <QVariant>

#include "core/Numbers.h"

// The four lists of plain names (business fields, departments, designations,
// suppliers): what each stores, how a name is stored, the duplicate and
// in-use tests and the print request. Windows call these; so do tests.
namespace masters {

// The two families of list screens. The older one stores the name trimmed;
// the newer one stores it with a capital at each word.
enum class Generation { First, Second };

// A look for rows that refer to a list's key (a delete is refused while any exists).
struct ReferenceCheck {
    QString table;
    QString column;
};

struct SingleNameList {
    Generation generation = Generation::First;
    QString table;
    QString keyColumn;
    QString nameColumn;
    QString statusColumn;  // empty when the table has none
    QString createdColumn; // empty when the table keeps no dates
    QString modifiedColumn;
    QString header; // grid titles of an empty list
    QString widths; // grid widths in twips
    std::vector<ReferenceCheck> references;
    QString duplicateMessage;
    QString storedMessage;
    QString editedMessage;
    QString deletedMessage;
    QString inUseMessage;
    bool inUseWarns = false;   // the refusal is a warning (exclamation), not an information
    core::Report reportKind{}; // none: the list has no print
    QString reportFormula;
};

const SingleNameList& BusinessFieldsList();
const SingleNameList& DepartmentsList();
const SingleNameList& DesignationsList();
const SingleNameList& SuppliersList();

// The columns of a name list as its grid shows them (column 0 holds the
// running number).
enum NameListColumn { kNameColKey = 1, kNameColName, kNameListColumns };

struct NameListRow {
    int key = 0;
    QString name;

    std::vector<QVariant> cells() const;
};

// The list's rows with keys above 0, by name.
std::vector<NameListRow> ReadNameList(const SingleNameList& list);

// The name as the list stores it: trimmed (first generation) or ProperCase
// of the typed text (second generation).
QString StoredName(const SingleNameList& list, const QString& typed);

// True when another row (any key but exceptKey; 0 excludes none) already
// holds the name that typed would be stored as, without regard to case or
// blanks around it.
bool NameExists(const SingleNameList& list, const QString& typed, int exceptKey = 0);

// Inserts a new row with the stored form of typed and returns its key; 0
// when the name exists already (tested inside the insert's transaction),
// nothing stored then. Throws when no key could be drawn.
int InsertName(const SingleNameList& list, const QString& typed);

// Stores the new name of row key; false when another row holds the name
// (tested inside the transaction), nothing changed then.
bool RenameName(const SingleNameList& list, int key, const QString& typed);

// True while any row of the list's referring tables names key.
bool NameInUse(const SingleNameList& list, int key);

// Deletes row key; false while the name is in use (tested inside the
// delete's transaction), nothing deleted then.
bool DeleteName(const SingleNameList& list, int key);

// Fills the program's report request to print the whole list.
void RequestListReport(const SingleNameList& list);

} // namespace masters
