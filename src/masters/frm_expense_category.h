#pragma once

#include "masters/CategoryTreeScreen.h"

namespace masters {

// The expense categories (screen 9): the tree under which expenses are
// booked. Also the quick-add window of the expenses screen: a new category
// saved there closes the window.
class frm_expense_category : public CategoryTreeScreen {
    Q_OBJECT

public:
    explicit frm_expense_category(QWidget* parent = nullptr);

    QLineEdit* txt_Exp_Category = nullptr;
    QLineEdit* txt_Exp_Name = nullptr;
    platform::ui::TreeView* trv_Exp_Category = nullptr;
};

} // namespace masters
