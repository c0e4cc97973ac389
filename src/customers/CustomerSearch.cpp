#include "customers/CustomerSearch.h"

#include "core/SearchText.h"

namespace customers {

namespace {

const QString kTextTerms =
    QStringLiteral("customer_name like :search escape '\\' or customer_phone like :search escape '\\' or "
                   "customer_file like :search escape '\\'");

} // namespace

CustomerFilter SearchFilter(int pickedCustomerId, const QString& searchText)
{
    if (pickedCustomerId > 0)
        return {QStringLiteral(" and customer_id=:picked"), {{QStringLiteral(":picked"), pickedCustomerId}}};
    const QString text = searchText.trimmed();
    if (!text.isEmpty())
        return {QStringLiteral(" and (") + kTextTerms + QLatin1Char(')'),
                {{QStringLiteral(":search"), core::LikeContains(text)}}};
    return {};
}

core::SqlQuery CustomerListQuery(const CustomerFilter& filter)
{
    return core::SqlQuery(
        QStringLiteral(
            "select customer_id,customer_country,customer_file as [File #],customer_name as Name,customer_email as "
            "Email,customer_grade as [Grade],customer_phone as [Phone #],customer_fax as [Fax #],customer_address "
            "as Address,customer_city as City,customer_state as State,location_name as Country,customer_zip as "
            "Zip,customer_website as Website,customer_notes as Notes from customers a left join locations b on "
            "a.customer_country=b.location_id where 1=1") +
            filter.sql,
        filter.params);
}

core::SqlQuery CustomerPickQuery(const QString& searchText)
{
    return core::SqlQuery(QStringLiteral("select customer_id,customer_name as Name,customer_phone as [Phone #],"
                                         "customer_file as [File #] from customers where ") +
                              kTextTerms,
                          {{QStringLiteral(":search"), core::LikeContains(searchText.trimmed())}});
}

QString CustomerListFormula(int pickedCustomerId, const QString& searchText)
{
    if (pickedCustomerId > 0)
        return QStringLiteral("{customers.customer_id}=") + QString::number(pickedCustomerId);
    QString text = searchText.trimmed();
    if (text.isEmpty())
        return QString();
    text = core::FormulaText(text);
    return QStringLiteral("{customers.customer_name} like '*%1*' or {customers.customer_phone} like '*%1*' or "
                          "{customers.customer_file} like '*%1*'")
        .arg(text);
}

int CustomerListKind(const QString& groupBy)
{
    static const QStringList groupings = {QStringLiteral("None"), QStringLiteral("Grade"), QStringLiteral("Employee"),
                                          QStringLiteral("Country"), QStringLiteral("Business Field")};
    return kReportCustomerList + std::max<int>(0, int(groupings.indexOf(groupBy)));
}

QString CustomerFormula(int customerId)
{
    return QStringLiteral("{customers.customer_id}=") + QString::number(customerId);
}

} // namespace customers
