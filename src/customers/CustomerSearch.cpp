/*
 * Builds and runs the SQL and the report formulas for the customer list, the customer picker and
 * the code-and-name lists. A picked customer id wins over search text, and empty text means no
 * filter; the text matches name, phone or File # anywhere, through LikeContains with a backslash
 * as the LIKE escape. The row readers map each column enum to its select position by taking one
 * off, and the Cells functions give the same values back in that order. CustomerListFormula
 * follows SearchFilter's choices on the report side.
 */
#include "customers/CustomerSearch.h"

#include "core/AppState.h"
#include "core/SearchText.h"

namespace customers {

namespace {

// All three terms use :search, so one bound value serves them all; the escape clause makes a
// backslash in the bound pattern escape the character after it.
const QString kTextTerms =
    QStringLiteral("customer_name like :search escape '\\' or customer_phone like :search escape '\\' or "
                   "customer_file like :search escape '\\'");

} // namespace

CustomerFilter SearchFilter(int pickedCustomerId, const QString& searchText)
{
    // An id of 0 or below means nothing is picked, and the search text is used instead.
    if (pickedCustomerId > 0)
        return {QStringLiteral(" and customer_id=:picked"), {{QStringLiteral(":picked"), pickedCustomerId}}};
    const QString text = searchText.trimmed();
    // The fragment begins with " and" so it follows "where 1=1"; the brackets keep its ors inside
    // that and.
    if (!text.isEmpty())
        return {QStringLiteral(" and (") + kTextTerms + QLatin1Char(')'),
                {{QStringLiteral(":search"), core::LikeContains(text)}}};
    // No filter: the list shows every customer.
    return {};
}

core::SqlQuery CustomerListQuery(const CustomerFilter& filter)
{
    // The left join keeps customers whose country has no locations row; their location columns
    // come back null.
    return core::SqlQuery(QStringLiteral("select ") + core::SelectColumns(kCustomerListColumns) +
                              QStringLiteral(" from customers a left join locations b on "
                                             "a.customer_country=b.location_id where 1=1") +
                              filter.sql,
                          filter.params);
}

std::vector<CustomerListRow> ReadCustomerList(const CustomerFilter& filter)
{
    const core::SqlQuery query = CustomerListQuery(filter);
    platform::db::RowReader reader(core::DbConnection(), query.sql);
    for (const auto& [name, value] : query.params)
        reader.bind(name, value);
    // Column enums and select positions are one apart: the enum value less one is the position
    // read.
    const auto at = [&reader](CustomerCol::Column col) { return reader.value(col - 1); };
    std::vector<CustomerListRow> rows;
    while (reader.next()) {
        CustomerListRow row;
        row.id = at(CustomerCol::Id).toInt();
        // A null country id stays unset rather than turning into 0.
        if (const QVariant country = at(CustomerCol::CountryId); !country.isNull())
            row.countryId = country.toInt();
        row.fileNo = at(CustomerCol::FileNo).toString();
        row.name = at(CustomerCol::Name).toString();
        row.email = at(CustomerCol::Email).toString();
        row.grade = at(CustomerCol::Grade).toString();
        row.phone = at(CustomerCol::Phone).toString();
        row.fax = at(CustomerCol::Fax).toString();
        row.address = at(CustomerCol::Address).toString();
        row.city = at(CustomerCol::City).toString();
        row.state = at(CustomerCol::State).toString();
        row.country = at(CustomerCol::Country).toString();
        row.zip = at(CustomerCol::Zip).toString();
        row.website = at(CustomerCol::Website).toString();
        row.notes = at(CustomerCol::Notes).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Count - 1 cells in column order, with an unset country id as a null QVariant.
std::array<QVariant, CustomerCol::Count - 1> CustomerListCells(const CustomerListRow& row)
{
    return {row.id,      row.countryId ? QVariant(*row.countryId) : QVariant(),
            row.fileNo,  row.name,
            row.email,   row.grade,
            row.phone,   row.fax,
            row.address, row.city,
            row.state,   row.country,
            row.zip,     row.website,
            row.notes};
}

core::SqlQuery CustomerPickQuery(const QString& searchText)
{
    // Unlike the list, the picker always applies the text terms, even when the text is empty.
    return core::SqlQuery(QStringLiteral("select ") + core::SelectColumns(kCustomerPickColumns) +
                              QStringLiteral(" from customers where ") + kTextTerms,
                          {{QStringLiteral(":search"), core::LikeContains(searchText.trimmed())}});
}

std::vector<CustomerPickRow> ReadCustomerPicks(const core::SqlQuery& query)
{
    platform::db::RowReader reader(core::DbConnection(), query.sql);
    for (const auto& [name, value] : query.params)
        reader.bind(name, value);
    const auto at = [&reader](CustomerPickCol::Column col) { return reader.value(col - 1); };
    std::vector<CustomerPickRow> rows;
    while (reader.next())
        rows.push_back({at(CustomerPickCol::Id).toInt(), at(CustomerPickCol::Name).toString(),
                        at(CustomerPickCol::Phone).toString(), at(CustomerPickCol::FileNo).toString()});
    return rows;
}

std::array<QVariant, CustomerPickCol::Count - 1> CustomerPickCells(const CustomerPickRow& row)
{
    return {row.id, row.name, row.phone, row.fileNo};
}

QString CustomerListFormula(int pickedCustomerId, const QString& searchText)
{
    // The same order as SearchFilter: a picked id comes first, then the text, then no formula (an
    // empty string).
    if (pickedCustomerId > 0)
        return QStringLiteral("{customers.customer_id}=") + QString::number(pickedCustomerId);
    QString text = searchText.trimmed();
    if (text.isEmpty())
        return QString();
    // The prepared text goes between two asterisks in each of the three fields, so it is matched
    // anywhere in them.
    text = core::FormulaText(text);
    return QStringLiteral("{customers.customer_name} like '*%1*' or {customers.customer_phone} like '*%1*' or "
                          "{customers.customer_file} like '*%1*'")
        .arg(text);
}

int CustomerListKind(const QString& groupBy)
{
    static const QStringList groupings = {QStringLiteral("None"), QStringLiteral("Grade"), QStringLiteral("Employee"),
                                          QStringLiteral("Country"), QStringLiteral("Business Field")};
    // The grouping's place in the list is added to kReportCustomerList: "Country" gives
    // kReportCustomerList + 3, and an unknown name (index -1) is held at 0, the kind with no
    // grouping.
    return kReportCustomerList + std::max<int>(0, int(groupings.indexOf(groupBy)));
}

core::SqlQuery CustomerNamesQuery()
{
    // The text turns into a SqlQuery with no parameters.
    return QStringLiteral("select customer_id as code,customer_name as name from customers order by customer_name");
}

std::vector<core::CodeName> CustomerNames()
{
    return core::ReadCodeNames(CustomerNamesQuery());
}

std::vector<core::CodeName> BusinessFieldNames()
{
    return core::ReadCodeNames(QStringLiteral("select business_field_id as code,business_field_name as name from "
                                              "business_fields order by business_field_name"));
}

QString CustomerFormula(int customerId)
{
    return QStringLiteral("{customers.customer_id}=") + QString::number(customerId);
}

} // namespace customers
