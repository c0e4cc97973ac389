#pragma once

#include <QWidget>

#include "customers/SalesCallPlanner.h"
#include "customers/SalesCalls.h"

class QGroupBox;
class QTimer;
class QToolButton;

namespace platform::ui {
class ComboBox;
class CommandButton;
class DatePicker;
class FlexGrid;
} // namespace platform::ui

namespace customers {

// The day planner of sales calls (screen 20): one row per slot of the chosen
// day, one column per employee in a planner place, each call a block in the
// colour of its status. Releasing the mouse over free slots or over a call
// opens the sales-call dialog for them; the grid is rebuilt when the dialog
// closes and every minute. Print sends the sales-calls report of a range.
class frm_apps : public QWidget {
    Q_OBJECT

public:
    explicit frm_apps(QWidget* parent = nullptr);

    platform::ui::DatePicker* s_app_date = nullptr;
    platform::ui::ComboBox* cmb_Type = nullptr;
    platform::ui::ComboBox* cmb_Value = nullptr;
    QGroupBox* fra_s_DateFrom = nullptr;
    QGroupBox* fra_s_DateTo = nullptr;
    platform::ui::ComboBox* cmb_s_MonthFrom = nullptr;
    platform::ui::ComboBox* cmb_s_DayFrom = nullptr;
    platform::ui::ComboBox* cmb_s_YearFrom = nullptr;
    platform::ui::ComboBox* cmb_s_MonthTo = nullptr;
    platform::ui::ComboBox* cmb_s_DayTo = nullptr;
    platform::ui::ComboBox* cmb_s_YearTo = nullptr;
    platform::ui::CommandButton* cmd_applist = nullptr;
    platform::ui::FlexGrid* grd_Apps = nullptr;
    QToolButton* imgUp = nullptr;
    QToolButton* imgDown = nullptr;
    QToolButton* imgLeft = nullptr;
    QToolButton* imgRight = nullptr;
    QTimer* Timer1 = nullptr;

    // Rebuilds the grid for the picker's day; the hand-over values are reset
    // unless a hand-over to the dialog is pending.
    void BuildDayGrid();
    void ResetPrintRange();

    // The planner's state as the grid was last built.
    const PlannerLayout& layout() const { return layout_; }
    int firstEmployeeColumn() const { return firstEmployeeColumn_; }
    bool handOverPending() const { return handOverPending_; }
    const SalesCallHandOver& handOver() const { return handOver_; }

private slots:
    void s_app_date_CloseUp();
    void Timer1_Timer();
    void imgLeft_Click();
    void imgRight_Click();
    void imgUp_Click();
    void imgDown_Click();
    void grd_Apps_MouseDown(Qt::MouseButton button, const QPoint& pos);
    void grd_Apps_MouseMove();
    void grd_Apps_MouseUp(Qt::MouseButton button);
    void cmb_Type_Click();
    void cmd_applist_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTop();
    void buildGrid();
    void connectHandlers();
    void Form_Load();
    // Hands a choice to the sales-call dialog and rebuilds around it.
    void handOverToDialog(const PlannerPick& pick);
    void showLayout();

    PlannerLayout layout_;
    SalesCallHandOver handOver_;
    int firstEmployeeColumn_ = 1;
    bool handOverPending_ = false;
    bool headerPressed_ = false; // the left button went down on an employee's header
};

} // namespace customers
