#pragma once

#include <vector>

#include <QDialog>

#include "admin/NumberingFormats.h"
#include "core/Numbers.h"

class QLineEdit;
class QSpinBox;

namespace platform::ui {
class CommandButton;
class FlexGrid;
} // namespace platform::ui

namespace admin {

// The numbering formats dialog: adds, changes and deletes the formats of
// document numbers, with a live sample of the number a format makes and the
// list of all formats. A format that the numbering settings use cannot be
// deleted.
class frm_Numbering : public QDialog {
    Q_OBJECT
public:
    explicit frm_Numbering(QWidget* parent = nullptr);

    QLineEdit* txt_Name = nullptr;
    QLineEdit* txt_StartingNumber = nullptr;
    QLineEdit* txt_NumberSize = nullptr;
    QSpinBox* upd_NumberSize = nullptr;
    QLineEdit* txt_Prefix = nullptr;
    QLineEdit* txt_Suffix = nullptr;
    QLineEdit* txt_Sample = nullptr;
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Modify = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    platform::ui::CommandButton* cmd_Delete = nullptr;
    platform::ui::FlexGrid* grd_Numbering = nullptr;

    // Back to adding a new format: empty fields and the list read afresh.
    void ResetNumberingForm();
    void UpdateNumberingButtons();
    void FillNumberingGrid();

    // Adding or editing, and the format being edited (0 while adding).
    core::EntryMode mode() const { return mode_; }
    int editedId() const { return id_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void cmd_Add_Click();
    void cmd_Save_Click();
    void cmd_Modify_Click();
    void cmd_Delete_Click();
    void grd_Numbering_Click();
    void txt_Name_Change();
    void txt_StartingNumber_Change();
    void txt_NumberSize_Change();
    void txt_Prefix_Change();
    void txt_Suffix_Change();
    void upd_NumberSize_Change(int value);

private:
    void buildEntry();
    void buildList();
    void connectHandlers();
    void refreshSample();
    // Says the typed name is another format's, with the focus on it.
    void refuseTakenName();
    bool entryValid() const;

    core::EntryMode mode_ = core::EntryMode::Add;
    int id_ = 0;
    // The formats grd_Numbering lists, in its order.
    std::vector<NumberingFormatRow> formats_;
};

// Shows the numbering formats dialog modally over parent (the active window
// when null) and returns when the user has closed it; the caller then rereads
// the formats.
void ShowNumberingFormats(QWidget* parent = nullptr);

} // namespace admin
