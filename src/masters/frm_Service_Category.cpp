#include "masters/frm_Service_Category.h"

namespace masters {

namespace {

CategoryScreenSetup ServiceSetup()
{
    CategoryScreenSetup setup;
    setup.table = &ServiceCategories();
    setup.windowName = QStringLiteral("frm_Service_Category");
    setup.caption = QStringLiteral("Service/Product Category");
    setup.parentBoxName = QStringLiteral("txt_Category");
    setup.nameBoxName = QStringLiteral("txt_Name");
    setup.treeName = QStringLiteral("trv_Category");
    setup.usersRefusal = QStringLiteral("This category linked with Service(s). You can not delete");
    setup.selfRefusal = QStringLiteral("The Service Category should be same as the Service Name");
    setup.focusParentAfterRefusedDelete = true;
    setup.parentRequired = false;
    setup.takesMainIcon = false; // keeps its own icon
    setup.quickAdd = false;
    setup.reportType = 1;
    return setup;
}

} // namespace

frm_Service_Category::frm_Service_Category(QWidget* parent)
    : CategoryTreeScreen(ServiceSetup(), parent), txt_Category(parentBox()), txt_Name(nameBox()),
      trv_Category(categoryTree())
{
}

} // namespace masters
