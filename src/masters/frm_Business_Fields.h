#pragma once

#include "masters/SingleNameScreen.h"

namespace masters {

// Business Fields: the lines of business of the customers.
class frm_Business_Fields : public SingleNameScreen {
    Q_OBJECT
public:
    explicit frm_Business_Fields(QWidget* parent = nullptr);

    QLineEdit* txt_Name = nullptr;
    platform::ui::FlexGrid* grd_Business_Fields = nullptr;
};

} // namespace masters
