#pragma once

#include <QStringList>
#include <QWidget>

#include "finance/Forecast.h"

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace platform::ui {
class ComboBox;
class CommandButton;
class FlexGrid;
} // namespace platform::ui

namespace finance {

// The forecast window (screen 27): one financial year as a sheet of twelve
// months, sales units per service or money per expense category, the
// forecast (or a past year's actual figures) above what was actually sold or
// spent the year before. Forecasts of this year and later are typed into the
// sheet and saved; the sheet and two comparisons print.
class frm_ForeCast : public QWidget {
    Q_OBJECT

public:
    explicit frm_ForeCast(QWidget* parent = nullptr);

    platform::ui::ComboBox* cmb_Year = nullptr;
    platform::ui::ComboBox* cmb_Entries = nullptr;
    platform::ui::CommandButton* cmd_Save = nullptr;
    QGroupBox* fra_Print = nullptr;
    platform::ui::ComboBox* cmb_s_MonthFrom = nullptr;
    platform::ui::ComboBox* cmb_s_MonthTo = nullptr;
    platform::ui::ComboBox* cmb_Print = nullptr;
    platform::ui::CommandButton* cmd_Print = nullptr;
    platform::ui::FlexGrid* grd_ForeCast = nullptr;
    QLineEdit* txt_Navigate = nullptr;
    QLabel* lbl_Message = nullptr;

    // The sheet as it stands, typed figures included.
    const ForecastSheet& sheet() const { return sheet_; }

    void Lsub_LoadYearAndMonths();
    void Lsub_BuildForecastGrid();
    // Enter in the edit box: commits it and opens the next month, then the next item.
    void Lsub_EnterText();
    void Lsub_PrintForecastScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void cmb_Year_Click();
    void cmb_Entries_Click();
    void cmb_Print_Click();
    void cmd_Save_Click();
    void cmd_Print_Click();
    void grd_ForeCast_Click();
    void grd_ForeCast_EnterCell();
    void grd_ForeCast_LeaveCell();
    void grd_ForeCast_MouseMove();
    void txt_Navigate_Change();

private:
    void buildChoices();
    void buildSheet();
    void connectHandlers();
    void fillGrid();
    void openCurrentCell();
    void commitEdit();
    // Esc: the box closes and the cell and its totals stay as they were.
    void discardEdit();
    // Commits the box and opens the next month (step 1) or the one before
    // (step -1), going on across the items; the first and the last month of
    // the sheet keep the box where it is.
    void moveEdit(int step);
    // Writes the totals that follow a change of a month, formatted as every
    // total of the sheet (while the month is typed as well).
    void showTotals(int row, int slot, const ForecastTotals& totals);
    // The width of every figure column: the largest figure a user can type,
    // rounded as the sheet shows it, and each of `texts`, in the bold of the totals.
    int figureColumnWidth(const QStringList& texts = {}) const; // twips
    bool editing() const;
    ForecastEntries entries() const;
    int chosenYear() const;
    void printComparison(ForecastPrint print);

    ForecastSheet sheet_;
    QHBoxLayout* choices_ = nullptr;
    bool closingEdit_ = false;   // the box is being committed or discarded
    bool pressedOnCell_ = false; // the last press on the sheet was over a cell
};

} // namespace finance
