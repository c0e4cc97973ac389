/*
 * The shared name-list window over the business fields list; the sixth setup value, false, keeps a
 * stored name from closing the window.
 */
#include "masters/frm_Business_Fields.h"

namespace masters {

frm_Business_Fields::frm_Business_Fields(QWidget* parent)
    : SingleNameScreen(BusinessFieldsList(),
                       {QStringLiteral("frm_Business_Fields"), QStringLiteral("Business Fields"),
                        QStringLiteral("Field Name"), QStringLiteral("txt_Name"), QStringLiteral("grd_Business_Fields"),
                        false},
                       parent)
{
    txt_Name = nameBox();
    grd_Business_Fields = grid();
}

} // namespace masters
