#pragma once

#include <QWidget>

#include "finance/ProfitAndLoss.h"

class QGroupBox;
class QLabel;

namespace platform::ui {
class ComboBox;
class CommandButton;
} // namespace platform::ui

namespace finance {

// The profit-and-loss window (screen 28): a period of months and years and a
// layout, two or five years, from which Print builds the statement in
// p_l_report and shows it as the profit-and-loss report.
class frm_ProfitAndLoss : public QWidget {
    Q_OBJECT

public:
    explicit frm_ProfitAndLoss(QWidget* parent = nullptr);

    QGroupBox* fra_DateFrom = nullptr;
    QLabel* lbl_from_date = nullptr;
    platform::ui::ComboBox* cmb_MonthFrom = nullptr;
    platform::ui::ComboBox* cmb_YearFrom = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lbl_to_date = nullptr;
    platform::ui::ComboBox* cmb_MonthTo = nullptr;
    platform::ui::ComboBox* cmb_YearTo = nullptr;
    platform::ui::ComboBox* cmb_Day1 = nullptr; // filled with the period lists; nothing reads them
    platform::ui::ComboBox* cmb_Day2 = nullptr;
    QLabel* Label2 = nullptr;
    platform::ui::ComboBox* cmb_Print = nullptr;
    QLabel* Label1 = nullptr;
    platform::ui::CommandButton* cmd_Add = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;

    // The period as the four lists show it.
    ProfitLossPeriod period() const;

    void Lsub_ResetPeriod();
    void Lsub_RefreshPrintButton();

private slots:
    void cmd_Add_Click();
    void cmd_Print_Click();

private:
    void buildPeriod();
    void connectHandlers();
    // Shows a refusal's box and puts the focus on the From year.
    void refuse(StatementRefusal refusal);
};

} // namespace finance
