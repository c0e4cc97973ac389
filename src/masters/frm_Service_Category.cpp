/*
 * Fills a category-tree setup for the service/product categories, with its table, widget names,
 * refusal messages, flags and report, and builds the shared category tree window from it.
 */
#include "masters/frm_Service_Category.h"

namespace masters {

namespace {

CategoryScreenSetup ServiceSetup()
{
    return {
        .table = &ServiceCategories(),
        .windowName = QStringLiteral("frm_Service_Category"),
        .caption = QStringLiteral("Service/Product Category"),
        .parentBoxName = QStringLiteral("txt_Category"),
        .nameBoxName = QStringLiteral("txt_Name"),
        .treeName = QStringLiteral("trv_Category"),
        .usersRefusal = QStringLiteral("This category linked with Service(s). You can not delete"),
        .selfRefusal = QStringLiteral("The Service Category should be same as the Service Name"),
        .focusParentAfterRefusedDelete = true,
        .parentRequired = false,
        .quickAdd = false,
        .reportType = core::Report::ServiceCategories,
    };
}

} // namespace

// The three pointers are set from the base's accessors, which these initializers can call only
// after the base constructor has finished.
frm_Service_Category::frm_Service_Category(QWidget* parent)
    : CategoryTreeScreen(ServiceSetup(), parent), txt_Category(parentBox()), txt_Name(nameBox()),
      trv_Category(categoryTree())
{
}

} // namespace masters
