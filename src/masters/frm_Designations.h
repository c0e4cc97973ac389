#pragma once

#include "masters/SingleNameScreen.h"

namespace masters {

// Designations: the designations of employees and contact persons; also a quick-add window.
class frm_Designations : public SingleNameScreen {
    Q_OBJECT
public:
    explicit frm_Designations(QWidget* parent = nullptr);

    QLineEdit* txt_Name = nullptr;
    platform::ui::FlexGrid* grd_Designations = nullptr;
};

} // namespace masters
