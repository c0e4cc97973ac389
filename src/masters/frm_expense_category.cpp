/*
 * Configures the shared category-tree screen for expense categories. ExpenseSetup fills one
 * CategoryScreenSetup with the table, widget names, delete-refusal texts, behaviour flags and
 * report, and the constructor passes it to CategoryTreeScreen.
 */
#include "masters/frm_expense_category.h"

namespace masters {

namespace {

CategoryScreenSetup ExpenseSetup()
{
    return {
        .table = &ExpenseCategories(),
        .windowName = QStringLiteral("frm_expense_category"),
        .caption = QStringLiteral("Expense Category"),
        .parentBoxName = QStringLiteral("txt_Exp_Category"),
        .nameBoxName = QStringLiteral("txt_Exp_Name"),
        .treeName = QStringLiteral("trv_Exp_Category"),
        .usersRefusal = QStringLiteral("This category is linked with Expense(s). You can not delete"),
        .selfRefusal = QStringLiteral("The Expenses Category should be same as the Expense Name"),
        .focusParentAfterRefusedDelete = false,
        .parentRequired = true,
        .takesMainIcon = true,
        .quickAdd = true,
        .reportType = core::Report::ExpenseCategories,
    };
}

} // namespace

// The members are initialised after the base is built, so the parent box, name box and tree they
// copy already exist.
frm_expense_category::frm_expense_category(QWidget* parent)
    : CategoryTreeScreen(ExpenseSetup(), parent), txt_Exp_Category(parentBox()), txt_Exp_Name(nameBox()),
      trv_Exp_Category(categoryTree())
{
}

} // namespace masters
