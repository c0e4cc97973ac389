#include "masters/frm_expense_category.h"

namespace masters {

namespace {

CategoryScreenSetup ExpenseSetup()
{
    CategoryScreenSetup setup;
    setup.table = &ExpenseCategories();
    setup.windowName = QStringLiteral("frm_expense_category");
    setup.caption = QStringLiteral("Expense Category");
    setup.parentBoxName = QStringLiteral("txt_Exp_Category");
    setup.nameBoxName = QStringLiteral("txt_Exp_Name");
    setup.treeName = QStringLiteral("trv_Exp_Category");
    setup.usersRefusal = QStringLiteral("This category is linked with Expense(s). You can not delete");
    setup.selfRefusal = QStringLiteral("The Expenses Category should be same as the Expense Name");
    setup.focusParentAfterRefusedDelete = false;
    setup.parentRequired = true;
    setup.takesMainIcon = true;
    setup.quickAdd = true;
    setup.reportType = 4;
    return setup;
}

} // namespace

frm_expense_category::frm_expense_category(QWidget* parent)
    : CategoryTreeScreen(ExpenseSetup(), parent), txt_Exp_Category(parentBox()), txt_Exp_Name(nameBox()),
      trv_Exp_Category(categoryTree())
{
}

} // namespace masters
