#pragma once

#include <vector>

#include <QString>
#include <QVariant>

#include "core/DataRoutines.h"

// The services and products the company sells: their rows, the checks a new
// or changed one passes, and the filters of the list and its print.
namespace masters {

// The service/product categories as the category pickers show them.
extern const char* const kServiceCategoryTreeSql;

// A service as the entry fields hold it.
struct ServiceEntry {
    int id = 0; // 0 for a new service
    QString name;
    double price = 0;
    int categoryId = 0;
};

// The price a typed text stands for: its leading digits with at most one
// decimal point, after every "," is removed; 0 when there are none.
double PriceValue(const QString& text);

// A category's id followed by the ids of every category below it, depth
// first; empty for an id of 0 or below (no category filter).
std::vector<int> SearchCategoryIds(int categoryId);

// The columns of the services list as its grid shows them (column 0 holds
// the running number).
enum ServiceListColumn {
    kSrvColId = 1,
    kSrvColCategoryId,
    kSrvColCategory,
    kSrvColName,
    kSrvColPrice,
    kSrvListColumns
};
inline const QString kServiceListHeader = QStringLiteral("No|ServiceId|CategoryId|Category|Service/Product|Price");
inline const QString kServiceListWidths = QStringLiteral("500|0|0|3000|3000|1000");

struct ServiceListRow {
    int serviceId = 0;
    int categoryId = 0;
    QString category;
    QString name;
    QVariant price; // as stored: null when the service has none

    // The cells from kSrvColId on; the price as money, blank when null.
    std::vector<QVariant> cells() const;
};

// The list of services: every service whose name holds searchText (trimmed;
// blank for any name) and whose category is one of categoryIds (empty for
// any category), ordered by category name and service name.
std::vector<ServiceListRow> ReadServiceList(const QString& searchText = QString(),
                                            const std::vector<int>& categoryIds = {});

// The selection formula of the services print for the same search; empty
// when neither is set.
QString ServicesSelectionFormula(const QString& searchText, const std::vector<int>& categoryIds);

// True when another service (not excludeId) of the category has the name,
// compared trimmed and without regard to capitals.
bool ServiceNameTaken(const QString& name, int categoryId, int excludeId = 0);

// Stores a new service (trimmed name, dated today) and returns its key; 0
// when the category has a service of the name (tested inside the insert's
// transaction), nothing stored then. A category another user deleted
// meanwhile raises platform::db::NamedRecordGone.
int InsertService(const ServiceEntry& entry);
// Changes a service's name, price and category; its status and creation date
// stay. The same tests as the insert (false: the name is taken); a service
// that is gone raises platform::db::RecordGone.
bool UpdateService(const ServiceEntry& entry);
// True when a line of any sales document (quotation, invoice or receipt) names the service.
bool ServiceOnDocumentLine(int serviceId);
// Deletes a service unless a document line names it (tested inside the
// delete's transaction): false, nothing deleted then.
bool DeleteService(int serviceId);

} // namespace masters
