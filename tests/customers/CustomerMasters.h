#pragma once

#include <QString>

#include "core/AppState.h"
#include "platform/db/Db.h"

namespace testsupport {

// What a customer chooses from (two employees, two business fields, two
// designations) and a login whose rights open every screen.
inline void AddCustomerMasters()
{
    platform::db::Execute("insert into employees (emp_id, emp_firstname, emp_lastname) values (2, 'Bea', 'Lind'), "
                          "(3, 'Cy', 'Moss')");
    platform::db::Execute("insert into business_fields (business_field_id, business_field_name) values "
                          "(1, 'Retail'), (2, 'Transport')");
    platform::db::Execute("insert into designations (desig_id, desig_name) values (2, 'Buyer'), (3, 'Manager')");
    core::App().Login.CurrentRightsId = 2;
    core::App().Login.CurrentRights = QString(32, QLatin1Char('1'));
}

} // namespace testsupport
