#pragma once

#include "masters/SingleNameScreen.h"

namespace masters {

// Departments: the departments of employees and contact persons; also a quick-add window.
class frm_Departments : public SingleNameScreen {
    Q_OBJECT
public:
    explicit frm_Departments(QWidget* parent = nullptr);

    QLineEdit* txt_DepartmentName = nullptr;
    platform::ui::FlexGrid* grd_Departments = nullptr;
};

} // namespace masters
