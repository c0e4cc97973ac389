#pragma once

#include "masters/SingleNameScreen.h"

namespace masters {

// Suppliers: the suppliers of expenses; also a quick-add window.
class frm_Suppliers : public SingleNameScreen {
    Q_OBJECT
public:
    explicit frm_Suppliers(QWidget* parent = nullptr);

    QLineEdit* txt_Name = nullptr;
    platform::ui::FlexGrid* grd_Suppliers = nullptr;
};

} // namespace masters
