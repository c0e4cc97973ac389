/*
 * Builds the suppliers window on SingleNameScreen with the suppliers table and names, then points
 * txt_Name and grd_Suppliers at the base's box and grid.
 */
#include "masters/frm_Suppliers.h"

namespace masters {

frm_Suppliers::frm_Suppliers(QWidget* parent)
    : SingleNameScreen(SuppliersList(),
                       {QStringLiteral("frm_Suppliers"), QStringLiteral("Suppliers"), QStringLiteral("Suppliers Name"),
                        QStringLiteral("txt_Name"), QStringLiteral("grd_Suppliers"), true},
                       parent)
{
    txt_Name = nameBox();
    grd_Suppliers = grid();
}

} // namespace masters
