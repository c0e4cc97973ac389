/*
 * Reads and writes the services table and its service_category parents. ReadServiceList builds one
 * select whose filters are added only when set, binding a :search pattern and one :catN parameter
 * per category id. It returns rows that cells() turns into grid cells, and
 * ServicesSelectionFormula builds the same filter in the print's formula syntax. InsertService,
 * UpdateService and DeleteService each open a platform::db::Transaction and repeat their checks
 * inside it. They commit only after the write, so a failed check returns with nothing committed by
 * them.
 */
#include "masters/Services.h"

#include <QStringList>

#include "core/SearchText.h"
#include "core/AppState.h"
#include "platform/db/Db.h"
#include "platform/db/Formats.h"
#include "platform/sys/Clock.h"

namespace masters {

using platform::db::Statement;

// Only categories with status 1 are read, ordered by parent and then by name, so each parent's
// children come out together in name order.
const char* const kServiceCategoryTreeSql =
    "select srv_cat_id as cat_id, srv_cat_name as cat_name, srv_cat_parentid as parent_id from service_category "
    "where srv_cat_status = 1 order by srv_cat_parentid, srv_cat_name";

namespace {

// Ids {3,7,12} give "3,7,12". An empty vector gives an empty string, which the caller avoids by
// testing first.
QString IdList(const std::vector<int>& ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace

// Reads the typed characters from the left until one does not fit. "1,234.5x" loses its comma,
// collects 1234.5 and stops at x. "1.2.3" stops at the second point and gives 1.2. "-5" stops at
// once and gives 0. The below-128 test keeps out the digits of other scripts, which QChar::isDigit
// accepts.
double PriceValue(const QString& text)
{
    QString typed = text;
    // Commas are removed wherever they stand, so "12,5" reads as 125, not 12.5.
    typed.remove(QLatin1Char(','));
    QString number;
    bool point = false;
    for (QChar c : typed) {
        if (c.isDigit() && c.unicode() < 128)
            number += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            number += c;
        } else
            break;
    }
    return number.toDouble(); // "" and "." give 0
}

std::vector<int> SearchCategoryIds(int categoryId)
{
    std::vector<int> ids;
    if (categoryId <= 0)
        return ids;
    QString acc;
    // acc comes back as ids joined by commas. SkipEmptyParts drops the empty pieces, so an empty
    // acc gives no ids.
    core::CollectDescendantIds(QStringLiteral("service_category"), QStringLiteral("srv_cat_id"),
                               QStringLiteral("srv_cat_parentid"), categoryId, acc);
    for (const QString& part : acc.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.push_back(part.toInt());
    return ids;
}

std::vector<QVariant> ServiceListRow::cells() const
{
    // A null price stays a null cell, so the grid shows it blank rather than as a formatted zero
    // amount.
    return {serviceId, categoryId, category, name,
            price.isNull() ? QVariant() : QVariant(platform::db::FormatMoney(price.toDouble()))};
}

std::vector<ServiceListRow> ReadServiceList(const QString& searchText, const std::vector<int>& categoryIds)
{
    // Selected in the order of ServiceListColumn.
    QString sql = QStringLiteral("select service_id, service_parentid, srv_cat_name, service_name, service_price "
                                 "from services a, service_category b "
                                 "where a.service_parentid = b.srv_cat_id and service_id > 0");
    // Parameters are gathered while the text grows and bound once the statement exists, since the
    // number of :cat names varies.
    std::vector<platform::db::Param> params;
    const QString text = searchText.trimmed();
    if (!text.isEmpty()) {
        sql += QStringLiteral(" and service_name like :search escape '\\'");
        // The escape clause makes backslash the escape character of the pattern that
        // core::LikeContains builds from the text.
        params.emplace_back(QStringLiteral(":search"), core::LikeContains(text));
    }
    if (!categoryIds.empty()) {
        QStringList names;
        // Ids {4,9} give :cat0 and :cat1, bound to 4 and 9, and the clause service_parentid in
        // (:cat0,:cat1).
        for (size_t i = 0; i < categoryIds.size(); ++i) {
            names << QStringLiteral(":cat%1").arg(i);
            params.emplace_back(names.back(), categoryIds[i]);
        }
        sql += QStringLiteral(" and service_parentid in (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sql += QStringLiteral(" order by srv_cat_name, service_name");
    Statement statement(sql);
    for (const auto& [name, value] : params)
        statement.bind(name, value);
    statement.exec();
    std::vector<ServiceListRow> rows;
    // A grid column minus kSrvColId gives the select position: kSrvColName, which is 4, reads
    // position 3, service_name. The price stays a raw QVariant so that a null survives.
    while (statement.next())
        rows.push_back(
            {statement.value(kSrvColId - kSrvColId).toInt(), statement.value(kSrvColCategoryId - kSrvColId).toInt(),
             statement.value(kSrvColCategory - kSrvColId).toString(),
             statement.value(kSrvColName - kSrvColId).toString(), statement.value(kSrvColPrice - kSrvColId)});
    return rows;
}

QString ServicesSelectionFormula(const QString& searchText, const std::vector<int>& categoryIds)
{
    QString formula;
    const QString text = searchText.trimmed();
    if (!text.isEmpty())
        formula = QStringLiteral("{services.service_name} like '*") + core::FormulaText(text) + QStringLiteral("*'");
    if (!categoryIds.empty()) {
        if (!formula.isEmpty())
            formula += QStringLiteral(" and ");
        // Ids {3,7} add {services.service_parentid} in [3,7], after " and " when a name test is
        // already there.
        formula += QStringLiteral("{services.service_parentid} in [") + IdList(categoryIds) + QLatin1Char(']');
    }
    return formula;
}

bool ServiceNameTaken(const QString& name, int categoryId, int excludeId)
{
    // Both sides are trimmed and collate nocase ignores capitals, so " Oil " clashes with a stored
    // "oil". The default excludeId of 0 leaves every positive key in the test.
    Statement statement(core::DbConnection(),
                        QStringLiteral("select service_id from services where trim(service_name) = "
                                       ":name collate nocase and service_parentid = :category and service_id <> :own"));
    statement.bind({{QStringLiteral(":name"), name.trimmed()},
                    {QStringLiteral(":category"), categoryId},
                    {QStringLiteral(":own"), excludeId}});
    statement.exec();
    // Any returned row means the name is taken.
    return statement.next();
}

int InsertService(const ServiceEntry& entry)
{
    // The tests, the key and the insert share one write transaction: another
    // user adding the same service waits, and then finds this one.
    platform::db::Transaction transaction;
    core::RequireNamedRecord(core::NamedRecord::ServiceCategory, entry.categoryId);
    if (ServiceNameTaken(entry.name, entry.categoryId))
        return 0;
    const int id = core::NextId(QStringLiteral("services"), QStringLiteral("service_id"));
    // The one :today text fills both the created and the modified date, and the status is set to
    // 1.
    const QString today = platform::db::DateText(platform::sys::Today());
    platform::db::Execute(core::DbConnection(),
                          QStringLiteral("insert into services (service_id, service_name, service_price, "
                                         "service_parentid, service_status, service_date_created, "
                                         "service_date_modified) values (:id, :name, :price, :category, 1, "
                                         ":today, :today)"),
                          {{QStringLiteral(":id"), id},
                           {QStringLiteral(":name"), entry.name.trimmed()},
                           {QStringLiteral(":price"), entry.price},
                           {QStringLiteral(":category"), entry.categoryId},
                           {QStringLiteral(":today"), today}});
    transaction.commit();
    return id;
}

bool UpdateService(const ServiceEntry& entry)
{
    platform::db::Transaction transaction;
    // A service that is gone is said to be gone before anything else.
    if (!platform::db::Scalar(core::DbConnection(), QStringLiteral("select 1 from services where service_id = :id"),
                              {{QStringLiteral(":id"), entry.id}})
             .isValid())
        throw platform::db::RecordGone();
    core::RequireNamedRecord(core::NamedRecord::ServiceCategory, entry.categoryId);
    if (ServiceNameTaken(entry.name, entry.categoryId, entry.id))
        return false;
    platform::db::RequireChanged(
        platform::db::Execute(core::DbConnection(),
                              QStringLiteral("update services set service_name = :name, service_price = :price, "
                                             "service_parentid = :category, service_date_modified = :today "
                                             "where service_id = :id"),
                              {{QStringLiteral(":id"), entry.id},
                               {QStringLiteral(":name"), entry.name.trimmed()},
                               {QStringLiteral(":price"), entry.price},
                               {QStringLiteral(":category"), entry.categoryId},
                               {QStringLiteral(":today"), platform::db::DateText(platform::sys::Today())}}));
    transaction.commit();
    return true;
}

bool ServiceOnDocumentLine(int serviceId)
{
    // limit 1 stops at the first line naming the service. With no such line, Scalar's value is
    // invalid and the result is false.
    return platform::db::Scalar(core::DbConnection(),
                                QStringLiteral("select inv_services_id from inv_services where inv_service_id = :id "
                                               "limit 1"),
                                {{QStringLiteral(":id"), serviceId}})
        .isValid();
}

bool DeleteService(int serviceId)
{
    // Tested again inside the delete's transaction: another user may have
    // put the service on a document meanwhile.
    platform::db::Transaction transaction;
    if (ServiceOnDocumentLine(serviceId))
        return false;
    platform::db::RequireChanged(platform::db::Execute(core::DbConnection(),
                                                       QStringLiteral("delete from services where service_id = :id"),
                                                       {{QStringLiteral(":id"), serviceId}}));
    transaction.commit();
    return true;
}

} // namespace masters
