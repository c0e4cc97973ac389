#pragma once

#include "masters/CategoryTreeScreen.h"

namespace masters {

// The service/product categories (screen 6): the tree under which services
// and products stand.
class frm_Service_Category : public CategoryTreeScreen {
    Q_OBJECT

public:
    explicit frm_Service_Category(QWidget* parent = nullptr);

    QLineEdit* txt_Category = nullptr;
    QLineEdit* txt_Name = nullptr;
    platform::ui::TreeView* trv_Category = nullptr;
};

} // namespace masters
