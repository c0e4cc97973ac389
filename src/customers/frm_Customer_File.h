#pragma once

#include <vector>

#include <QWidget>

#include "customers/CustomerRecords.h"
#include "core/Numbers.h"
#include "customers/CustomerSearch.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace masters {
class QuickAddCaller;
}
namespace platform::ui {
class ComboBox;
class CommandButton;
class DatePicker;
class FlexGrid;
class ListBox;
} // namespace platform::ui

namespace customers {

// The Customer File: the entry of one customer with its representatives,
// business fields and a navigator over its contact persons, and the list of
// customers under it.
class frm_Customer_File : public QWidget {
    Q_OBJECT
public:
    explicit frm_Customer_File(QWidget* parent = nullptr);
    ~frm_Customer_File() override;

    QLineEdit* txt_CustomerName = nullptr;
    platform::ui::ComboBox* cmb_ParentCompany = nullptr;
    QLineEdit* txt_FileNo = nullptr;
    platform::ui::DatePicker* dtp_File = nullptr;
    platform::ui::ComboBox* cmb_Grade = nullptr;
    QLineEdit* txt_Phone = nullptr;
    platform::ui::ListBox* lst_CompanyRep = nullptr;
    QLineEdit* txt_Fax = nullptr;
    QLineEdit* txt_Address = nullptr;
    QLineEdit* txt_City = nullptr;
    QLineEdit* txt_StateProvince = nullptr;
    platform::ui::ListBox* lst_BusinessFields = nullptr;
    QLineEdit* txt_ZipPostalCode = nullptr;
    platform::ui::ComboBox* cmb_Country = nullptr;
    QLineEdit* txt_WebSite = nullptr;
    QLineEdit* txt_Email = nullptr;
    QPlainTextEdit* txt_Notes = nullptr;

    QLineEdit* txt_ContactPerson = nullptr;
    QLabel* lbl_ContactPersonNo = nullptr;
    platform::ui::ComboBox* cmb_Designation = nullptr;
    platform::ui::ComboBox* cmb_Department = nullptr;
    QLineEdit* txt_ContactPersonMobile = nullptr;
    QLineEdit* txt_ContactPersonPhone = nullptr;
    QLineEdit* txt_ContactPersonExtension = nullptr;

    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Email = nullptr;
    platform::ui::CommandButton* cmd_View = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;
    platform::ui::CommandButton* cmd_Left = nullptr;
    platform::ui::CommandButton* cmd_Right = nullptr;
    platform::ui::CommandButton* cmd_AddDesignation = nullptr;
    platform::ui::CommandButton* cmd_AddDepartment = nullptr;

    // The search frame over the list.
    QGroupBox* fra_Search = nullptr;
    QLineEdit* txt_s_CustomerName = nullptr;
    platform::ui::ComboBox* cmb_GroupBy = nullptr;
    platform::ui::CommandButton* cmd_Report = nullptr;
    platform::ui::CommandButton* cmd_Search = nullptr;

    platform::ui::FlexGrid* grd_Customers = nullptr;
    // The search-as-you-type pick list that opens under the search box.
    platform::ui::FlexGrid* grd_s_Customers = nullptr;
    // The key of the customer last picked from grd_s_Customers, as text;
    // empty when none was picked since the search text last changed.
    QString grd_s_Customers_Tag;

    // The quick-add side of the "+" buttons (its Timer1 reloads the contact lists).
    masters::QuickAddCaller* quickAdd = nullptr;

    // The key of the loaded (or last saved, edited or deleted) customer.
    int CurrentCustomerId = 0;
    double CustomerNumberingId = 0;
    int CurrentContactRow = 0;
    // Rows 1..n are the contact persons; row 0 takes the fields' changes before a row is shown.
    std::vector<ContactPerson> ContactRows;

    // What changed in the customers since the lists were filled: the lists
    // are refilled for Everything and otherwise mended for the one customer.
    enum class ListChange { Everything, Nothing, Added, Edited, Deleted };
    // Empties the fields for a new customer and brings the customer grid and
    // the parent-company list up to date.
    void ClearForNew(ListChange change = ListChange::Everything, int customerId = 0);
    void LoadCustomer();
    void ShowContactPerson(int n);
    void UpdateCustomerButtons();
    void UpdateNextContactButton();
    void ReloadContactCombos();
    // Lists the customers that the filter lets through (every one when it is empty).
    void ListCustomers(const CustomerFilter& filter = {});

    // "Add" or "Edit".
    QString entryMode() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void cmd_Add_Click();
    void cmd_Save_Click();
    void cmd_Modify_Click();
    void cmd_Delete_Click();
    void cmd_Email_Click();
    void cmd_Left_Click();
    void cmd_Right_Click();
    void cmd_AddDesignation_Click();
    void cmd_AddDepartment_Click();
    void grd_Customers_Click();
    void txt_s_CustomerName_Change();
    void grd_s_Customers_Click();
    void cmd_Search_Click();
    void cmd_Report_Click();
    void cmd_View_Click();
    void Form_Escape();

private:
    void buildEntry(QVBoxLayout* layout);
    void buildSearch(QVBoxLayout* layout);
    void orderTabs();
    void connectHandlers();
    CustomerEntry readEntry() const;
    ContactPerson& shownRow();
    void fillContactCombos();
    // Reacts to a refusal of Save or Edit; true when the operation went through.
    bool reportCheck(CustomerCheck check, const QString& duplicateFileText);

    int pickedCustomerId() const;
    void placePickList();

    // Mends the customer grid and the parent-company list for one customer
    // (stored: its row as read again, unless it was deleted); false when they
    // have to be refilled instead.
    bool mendLists(ListChange change, int customerId);
    bool mendGrid(ListChange change, int customerId, const CustomerListRow& stored);
    void mendParentList(ListChange change, int customerId, const QString& name);
    int listedRow(int customerId) const;

    core::EntryMode entryMode_ = core::EntryMode::Add;
    // The keys of the customers the list shows and the customers the pick
    // list offers, in their grids' order (grid row r shows element r - 1).
    std::vector<int> listedIds_;
    std::vector<CustomerPickRow> picks_;
    // The grid lists every customer (no search is shown).
    bool listingAll_ = false;
    // The name of the loaded customer as stored, to find it in the parent-company list.
    QString loadedName_;
};

} // namespace customers
