#pragma once

#include <array>
#include <vector>

#include <QString>
#include <QWidget>

#include "core/Numbers.h"
#include "masters/Employees.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace platform::ui {
class ComboBox;
class CommandButton;
class FlexGrid;
} // namespace platform::ui

namespace masters {

// The employees screen (screen 8): adds, edits, deletes, searches and
// prints the employees, each with the place that decides his column in the
// sales-call planner.
class frm_employees : public QWidget {
    Q_OBJECT

public:
    explicit frm_employees(QWidget* parent = nullptr);

    platform::ui::ComboBox* cmb_Title = nullptr;
    QLineEdit* txt_FirstName = nullptr;
    QLineEdit* txt_LastName = nullptr;
    platform::ui::ComboBox* cmb_Department = nullptr;
    platform::ui::ComboBox* cmb_Designation = nullptr;
    platform::ui::ComboBox* cmb_Order = nullptr;
    std::array<QLabel*, 5> lbl_Star{};
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;
    QGroupBox* fra_Search = nullptr;
    QLineEdit* txt_s_EmployeeName = nullptr;
    platform::ui::ComboBox* cmb_s_Department = nullptr;
    platform::ui::ComboBox* cmb_s_Designation = nullptr;
    platform::ui::CommandButton* cmd_Search = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;
    platform::ui::FlexGrid* grd_Employee = nullptr;

    // "ADD" or "EDIT".
    QString EntryMode() const;
    // The chosen employee's key as text (empty when none is chosen) and his
    // place when he was chosen (MaxAppEmployees + 1 for a hidden one).
    QString ChosenEmployeeTag() const { return chosenEmployee_; }
    QString PreviousPlaceTag() const { return previousPlace_; }

    void ResetEmployeeForm();
    void LoadEmployeeList(const EmployeeSearch& search = EmployeeSearch());
    void UpdateEmployeeButtons();

private slots:
    void cmd_Add_Click();
    void cmd_Save_Click();
    void cmd_Modify_Click();
    void cmd_Delete_Click();
    void cmd_Search_Click();
    void cmd_Print_Click();
    void grd_Employee_Click();
    void grd_Employee_MouseMove();
    void EntryChanged();

private:
    void buildEntry(QVBoxLayout* layout);
    void buildSearch(QVBoxLayout* layout);
    void connectHandlers();
    // The listed employee on a grid row; nullptr for the titles and the empty row.
    const EmployeeListRow* listedRow(int row) const;
    EmployeeEntry entry() const;
    EmployeeSearch search() const;
    bool entryComplete() const;
    // The place chosen in the App. Order box: 1.. or kHiddenPlace.
    int chosenPlace() const;
    // Asks whether a place held by another employee goes to this one.
    bool confirmReplace(int place, int exceptEmpId) const;
    void loadRow(const EmployeeListRow& row);

    std::vector<EmployeeListRow> rows_; // the rows the list shows, in its order
    core::EntryMode entryMode_ = core::EntryMode::Add;
    QString chosenEmployee_;
    QString previousPlace_;
    int pressedRow_ = -1;
    bool loading_ = false;
};

} // namespace masters
