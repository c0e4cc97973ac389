/*
 * The shared name-list window over the designations list, set up as quick-add; its name box takes
 * the object name txt_Name, as Business Fields does.
 */
#include "masters/frm_Designations.h"

namespace masters {

frm_Designations::frm_Designations(QWidget* parent)
    : SingleNameScreen(DesignationsList(),
                       {QStringLiteral("frm_Designations"), QStringLiteral("Designations"),
                        QStringLiteral("Designation Name"), QStringLiteral("txt_Name"),
                        QStringLiteral("grd_Designations"), true},
                       parent)
{
    txt_Name = nameBox();
    grd_Designations = grid();
}

} // namespace masters
