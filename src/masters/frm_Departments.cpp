/*
 * The shared name-list window over the departments list, set up as quick-add: a stored name closes
 * it while a master screen is open.
 */
#include "masters/frm_Departments.h"

namespace masters {

frm_Departments::frm_Departments(QWidget* parent)
    : SingleNameScreen(DepartmentsList(),
                       {QStringLiteral("frm_Departments"), QStringLiteral("Departments"),
                        QStringLiteral("Department Name"), QStringLiteral("txt_DepartmentName"),
                        QStringLiteral("grd_Departments"), true},
                       parent)
{
    txt_DepartmentName = nameBox();
    grd_Departments = grid();
}

} // namespace masters
